/*
 * Paints a Bezier line being edited and its handles as pairs of strokes in opposite colours, so
 * one shows where the other matches what lies beneath, with sizes converted from view pixels on
 * every call.
 */
#include "tools/BezierCurveDrawing.h"

#include <utility>
#include <vector>

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::Color;
using Tools::RenderProperties;
using Tools::Shape;

// Components run alpha, red, green, blue: the leading 1 makes each colour opaque.
const Color kWhite{1, 1, 1, 1};
const Color kBlack{1, 0, 0, 0};
const Color kOrange{1, 1, 165 / 255.0f, 0};

RenderProperties DashedStroke(Color colour, float width, Tools::EDashPattern dash) {
  RenderProperties properties = RenderProperties::Stroke(colour, width);
  properties.dash = dash;
  return properties;
}

}  // namespace

void DrawBezierOutline(Tools::IDrawContext& context, const std::function<float(float)>& pixels,
                       const Tools::CBezierCurveManager& manager) {
  const float w1 = pixels(1), w2 = pixels(2);
  std::vector<Tools::PointF> points = manager.GetDrawPoints(true);
  if (points.empty()) return;
  const Shape outline = Shape::FromPolyBezier(std::move(points), manager.IsClosed());
  // The wider stroke goes first: 1 pixel of black over 2 of white leaves half a pixel of white on
  // either side.
  context.RenderShape(outline, RenderProperties::Stroke(kWhite, w2));
  context.RenderShape(outline, RenderProperties::Stroke(kBlack, w1));
}

void DrawBezierHandles(Tools::IDrawContext& context, const std::function<float(float)>& pixels,
                       const Tools::CBezierCurveManager& manager) {
  using Drawable = Tools::BezierManagerDrawable;
  const float w1 = pixels(1), w2 = pixels(2), s = pixels(7);
  for (const Drawable& item : manager.GetDrawThings(s)) {
    if (item.line) {
      const Shape line = Shape::FromPolyline({item.line->from, item.line->to}, false);
      context.RenderShape(line, DashedStroke(kWhite, w1, 2));
      // Pattern 3 is pattern 2 shifted by one dash, so black falls into the gaps of the white.
      context.RenderShape(line, DashedStroke(kBlack, w1, 3));
      continue;
    }
    Shape marker;
    if (item.circle)
      marker.ellipse = Tools::DCEllipse{item.circle->centre, {s, s}, {}};
    else if (item.square)
      marker.rectCtr = Tools::DCRectCtr{item.square->centre, {s, s}, {}};
    else
      continue;
    marker.closed = true;
    if (item.style) {
      RenderProperties fill;
      if (*item.style == Drawable::kPlainAnchor)
        fill.fill = kWhite;
      else if (*item.style == Drawable::kStartAnchor)
        fill.fill = kOrange;
      else if (*item.style == Drawable::kHandle)
        fill.fill = kBlack;
      // A missing or unlisted style leaves the fill unset, and the marker is drawn as edges alone.
      if (fill.fill) context.RenderShape(marker, fill);
    }
    const bool handle = item.style && *item.style == Drawable::kHandle;
    // A handle is filled black, so its edge colours swap and the thin stroke on top is white.
    context.RenderShape(marker, RenderProperties::Stroke(handle ? kBlack : kWhite, w2));
    context.RenderShape(marker, RenderProperties::Stroke(handle ? kWhite : kBlack, w1));
  }
}

}  // namespace KyvSoftware::RorodIdev
