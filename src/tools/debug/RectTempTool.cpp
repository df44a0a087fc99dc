/*
 * Draws a rectangle spanned by two dragged points, with a text label of its edges and size, as a
 * debugging aid. The base class supplies the drag and holds the two corners; this code decides on
 * a press which corner moves, and paints fill, stroke, two handles and label from one normalised
 * rectangle. The label is built by a free function that takes just the two points, so it needs
 * neither a tool nor a view.
 */
#include <algorithm>
#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "draw/FillProperties.h"
#include "draw/LineProperties.h"
#include "draw/render/GraphicsContext.h"
#include "tools/TwoPointDragTool.h"
#include "tools/VectorText.h"
#include "tools/debug/DebugTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::Color;
using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;

// Accepts the corners in either order, so width and height do not go negative: (30, 10) and (10,
// 50) give x 10, y 10, width 20, height 40.
RectF NormalRect(PointF start, PointF end) {
  return {std::min(start.x, end.x), std::min(start.y, end.y), std::fabs(end.x - start.x), std::fabs(end.y - start.y)};
}

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

constexpr char kRectTempCursor[] = "default_one";

class RectTempTool final : public TwoPointDragTool<50, kRectTempCursor, false> {
 public:
  void DrawPoints(Tools::IDrawContext& context) override {
    const RectF r = NormalRect(m_start, m_end);
    const float w2 = Tools::ToolViewPixels(*delegate, 2), h5 = Tools::ToolViewPixels(*delegate, 5);

    Tools::Shape rect;
    rect.rectTL = Tools::DCRectTL{{r.x, r.y}, {r.width, r.height}, {}};
    rect.closed = true;
    Tools::RenderProperties area;
    area.fill = Color{64.0f / 255, 128.0f / 255, 128.0f / 255, 128.0f / 255};
    context.RenderShape(rect, area);
    context.RenderShape(rect, Tools::RenderProperties::Stroke({192.0f / 255, 0, 0, 0}, w2));

    for (const PointF corner : {PointF{r.x, r.y}, PointF{r.x + r.width, r.y + r.height}}) {
      Tools::Shape handle;
      handle.rectCtr = Tools::DCRectCtr{corner, {h5, h5}, {}};
      handle.closed = true;
      Tools::RenderProperties inside;
      inside.fill = Color{64.0f / 255, 64.0f / 255, 64.0f / 255, 64.0f / 255};
      context.RenderShape(handle, inside);
      context.RenderShape(handle, Tools::RenderProperties::Stroke({64.0f / 255, 0, 0, 0}, w2));
    }

    // Text needs the graphics interface; in another context the rectangle is still drawn, without
    // its label.
    if (auto* graphics = dynamic_cast<IGraphicsContext*>(&context)) {
      FillProperties fill;
      fill.m_colour = 0xFF000000;
      fill.m_type = FillSolid;
      LineProperties line;
      line.m_visible = false;
      RenderSomeText(*graphics, fill, line, r.x, r.y - 20, Tools::ToolViewPixels(*delegate, 10),
                     RectTempLabel(m_start, m_end));
    }
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    // Near the moving corner the drag goes on; near the fixed one the two swap roles;
    // elsewhere a new rectangle begins.
    if (m_hasRect) {
      // Without a delegate the radius is -1, which no distance can meet, so the press begins a new
      // rectangle.
      const float r = delegate != nullptr ? Tools::ToolViewPixels(*delegate, 5) : -1.0f;
      if (!(Distance(m_end, p) <= r)) {
        // With m_start (0, 0), m_end (100, 50) and a radius of 5, a press at (1, 1) is about 1.4
        // from m_start, so the swap makes (0, 0) the moving corner.
        if (Distance(m_start, p) <= r)
          std::swap(m_start, m_end);
        else
          m_hasRect = false;
      }
    }
    FollowDrag(p, true);
    return true;
  }
};

// Half away from zero, in single precision as the label always was.
float Rounded2(float v) { return std::round(v * 100.0f) / 100.0f; }

}  // namespace

std::string RectTempLabel(PointF start, PointF end) {
  const RectF r = NormalRect(start, end);
  std::ostringstream out;
  // Keeps the decimal point a point and adds no digit grouping, whatever the global locale is.
  out.imbue(std::locale::classic());
  out << "LTRB: " << Rounded2(r.x) << ", " << Rounded2(r.y) << ", " << Rounded2(r.x + r.width) << ", "
      << Rounded2(r.y + r.height) << " ~ |" << Rounded2(r.width) << ", " << Rounded2(r.height);
  return out.str();
}

std::unique_ptr<Tools::ITool> MakeRectTempTool() { return std::make_unique<RectTempTool>(); }

}  // namespace KyvSoftware::RorodIdev
