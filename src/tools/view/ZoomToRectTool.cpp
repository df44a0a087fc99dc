/*
 * Turns a dragged rectangle into a zoom request to the delegate, then pops the action tool. The
 * outline drawn and the rectangle sent both come from NormalRect, so they are worked out alike
 * whichever way the drag went.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "tools/ToolDelegatePD.h"
#include "tools/TwoPointDragTool.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;

constexpr char kZoomCursor[] = "zoom_in";

class ZoomToRectTool final : public TwoPointDragTool<90, kZoomCursor, true> {
 public:
  void DrawPoints(Tools::IDrawContext& context) override {
    const RectF rect = NormalRect();
    Tools::Shape shape;
    shape.rectTL = Tools::DCRectTL{{rect.x, rect.y}, {rect.width, rect.height}, {}};
    shape.closed = true;
    context.RenderShape(shape, Tools::RenderProperties::Stroke({192.0f / 255, 0, 0, 0}, Tools::ToolViewPixels(*delegate, 2)));
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    m_hasRect = false;
    FollowDrag(p, false);
    if (delegate != nullptr) {
      // Copied out while the tool is still the action tool; popping it comes last, after the zoom
      // has been requested.
      const RectF rect = NormalRect();
      m_hasRect = false;
      delegate->InvalidateView({});
      // Only the canvas zooms; with another delegate the gesture still ends the tool.
      if (auto* pd = dynamic_cast<IToolDelegatePD*>(delegate)) pd->ZoomToRect(rect);
      delegate->PopActionTool();
    }
    return true;
  }

 private:
  // Orders the corners so that width and height are not negative: a drag from (50, 40) to (20,
  // 100) gives x 20, y 40, width 30, height 60. Equal corners give a rectangle of zero size.
  RectF NormalRect() const {
    return {std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::fabs(m_end.x - m_start.x),
            std::fabs(m_end.y - m_start.y)};
  }
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeZoomToRectTool() { return std::make_unique<ZoomToRectTool>(); }

}  // namespace KyvSoftware::RorodIdev
