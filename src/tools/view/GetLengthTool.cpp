/*
 * Measures the distance between the two ends of a drag and shows it as a double-headed arrow with
 * a text box at the end point. The press handler clears the old measurement and hands the point to
 * the base class's drag handling; DrawPoints then works from m_start and m_end alone. Document
 * units are tenths of a millimetre, and arrow sizes are scaled so that zooming leaves them
 * unchanged on screen.
 */
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/ToolDelegatePD.h"
#include "tools/TwoPointDragTool.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::Color;
using Tools::ModifierFlags;
using Tools::PointF;

// With the decimal point whatever the user's locale.
std::string Fixed(float value, int decimals) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(decimals) << value;
  return out.str();
}

// A double-headed arrow of constant screen size; s is one view pixel in document units.
void DrawArrow(Tools::IDrawContext& context, PointF from, PointF to, float s) {
  // Keeps the direction defined when the ends meet.
  const auto nonZero = [](float v) { return std::fabs(v) < 0.0001f ? std::copysign(0.0001f, v) : v; };
  const PointF d{nonZero(to.x - from.x), nonZero(to.y - from.y)};
  const float length = std::hypot(d.x, d.y);
  // Below a tenth of a unit the direction means nothing, so the arrow lies horizontal.
  const float angle = d.x * d.x + d.y * d.y < 0.01f ? 0.0f : std::atan2(d.y, d.x);
  const float c = std::cos(angle), sn = std::sin(angle);
  const auto place = [&](float x, float y) { return PointF{from.x + x * c - y * sn, from.y + x * sn + y * c}; };

  // The shaft stops at the base of each head, 10 pixels in, so it doesn't show through the tips.
  const std::vector<PointF> shaft{place(10 * s, 0), place(length - 10 * s, 0)};
  const std::vector<PointF> heads[] = {
      {place(0, 0), place(10 * s, 7 * s), place(10 * s, -7 * s)},
      {place(length, 0), place(length - 10 * s, 7 * s), place(length - 10 * s, -7 * s)}};
  const Color light{178.0f / 255, 192.0f / 255, 192.0f / 255, 192.0f / 255};
  const Color dark{204.0f / 255, 25.0f / 255, 25.0f / 255, 25.0f / 255};

  // The light stroke is three pixels wide and the dark one on top is one, which leaves a light rim
  // of a pixel on either side.
  context.RenderShape(Tools::Shape::FromPolyline(shaft, false), Tools::RenderProperties::Stroke(light, 3 * s));
  context.RenderShape(Tools::Shape::FromPolyline(shaft, false), Tools::RenderProperties::Stroke(dark, s));
  for (const std::vector<PointF>& head : heads)
    context.RenderShape(Tools::Shape::FromPolyline(head, true), Tools::RenderProperties::Stroke(light, 3 * s));
  // Filled after both light outlines, so on a short arrow neither rim covers the other head.
  for (const std::vector<PointF>& head : heads) {
    Tools::RenderProperties fill;
    fill.fill = dark;
    context.RenderShape(Tools::Shape::FromPolyline(head, true), fill);
  }
}

// A named array because a string literal can't be a template argument.
constexpr char kGetLengthCursor[] = "get_length";

class GetLengthTool final : public TwoPointDragTool<90, kGetLengthCursor, true> {
 public:
  void DrawPoints(Tools::IDrawContext& context) override {
    const float s = delegate->GetDpiScale() / delegate->GetZoomScale();
    DrawArrow(context, m_start, m_end, s);
    // Whole tenths of a millimetre first, then converted.
    const float distance = std::hypot(m_end.x - m_start.x, m_end.y - m_start.y);
    // llround has no defined result for infinity or NaN, so those read as 0. Example: 254.3 units
    // become 254, shown as 25.4 mm and 1.000 inch.
    const auto tenths = std::isfinite(distance) ? std::llround(distance) : 0LL;
    const float mm = static_cast<float>(tenths) / 10.0f;
    const float in = mm / 25.4f;
    const std::string metric = Fixed(mm, 1) + " mm (" + Fixed(in, 3) + " \")";
    const std::string imperial = Fixed(in, 3) + " \" (" + Fixed(mm, 1) + " mm)";
    const float o = Tools::ToolViewPixels(*delegate, 2);
    // Without this interface the arrow is still drawn, only the box is left out.
    if (auto* pd = dynamic_cast<IToolDelegatePD*>(delegate))
      pd->DrawToolTipBox(context, metric, imperial, {m_end.x + o, m_end.y - o});
  }

  // A press starts a new measurement.
  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    m_hasRect = false;
    FollowDrag(p, false);
    return true;
  }
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeGetLengthTool() { return std::make_unique<GetLengthTool>(); }

}  // namespace KyvSoftware::RorodIdev
