// The bounds of the feedback shapes, so that tools invalidate exactly what a shape covers.
#include <algorithm>
#include <cmath>

#include "document/canvas/DrawContext.h"
#include "maths/Angles.h"
#include "maths/BezierBounds.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::Tools {

namespace {

// Rotations are held in degrees, while std::sin and std::cos take radians.
constexpr double kRadiansPerDegree = Maths::kDegreesToRadians;

// The axis-aligned box of the four corners, turned by rotation degrees about the centre.
RectF RotatedRectBounds(PointF topLeft, SizeF size, const optional<float>& rotation) {
  // The rectangle turns about its own centre, so the corners are measured from there. Without a
  // rotation, c = 1 and s = 0 leave them unchanged. Example: topLeft (0, 0), size 4 x 2, 90
  // degrees: the centre is (2, 1), each offset (dx, dy) becomes (-dy, dx), and the result is x 1,
  // y -1, width 2, height 4.
  const double cx = topLeft.x + size.width / 2.0;
  const double cy = topLeft.y + size.height / 2.0;
  const double xs[4] = {topLeft.x, topLeft.x + size.width, topLeft.x + size.width, topLeft.x};
  const double ys[4] = {topLeft.y, topLeft.y, topLeft.y + size.height, topLeft.y + size.height};
  double c = 1, s = 0;
  if (rotation) {
    c = std::cos(*rotation * kRadiansPerDegree);
    s = std::sin(*rotation * kRadiansPerDegree);
  }
  // Starting from the infinities lets the first corner set all four limits.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    const double dx = xs[i] - cx, dy = ys[i] - cy;
    const double x = cx + dx * c - dy * s;
    const double y = cy + dx * s + dy * c;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
          static_cast<float>(maxY - minY)};
}

RectF PolylineBounds(const PointSpan& span) {
  // A null or empty span gives a zero box at the origin. The check has to come first because the
  // limits start from points[0].
  if (span.points == nullptr || span.count == 0) return {0, 0, 0, 0};
  float minX = span.points[0].x, maxX = minX, minY = span.points[0].y, maxY = minY;
  for (std::size_t i = 1; i < span.count; ++i) {
    minX = std::min(minX, span.points[i].x);
    maxX = std::max(maxX, span.points[i].x);
    minY = std::min(minY, span.points[i].y);
    maxY = std::max(maxY, span.points[i].y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

RectF DCEllipse::GetBounds() const {
  if (!rotation) return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
  // The furthest x of a turned ellipse lies sqrt(a²cos² + b²sin²) from its centre, and the
  // furthest y the same with sin and cos exchanged. That is tighter than turning the box of the
  // unrotated ellipse. Example: size 6 x 8 at 90 degrees has a = 3 and b = 4, so hx = 4, hy = 3
  // and the box is 8 wide and 6 high.
  const double r = *rotation * kRadiansPerDegree;
  const double a = size.width / 2.0, b = size.height / 2.0;
  const double s = std::sin(r), c = std::cos(r);
  const double hx = std::sqrt(b * b * s * s + a * a * c * c);
  const double hy = std::sqrt(b * b * c * c + a * a * s * s);
  return {static_cast<float>(centre.x - hx), static_cast<float>(centre.y - hy), static_cast<float>(2 * hx),
          static_cast<float>(2 * hy)};
}

RectF DCRectTL::GetBounds() const { return RotatedRectBounds(topLeft, size, rotation); }

RectF DCRectCtr::GetBounds() const {
  return RotatedRectBounds({centre.x - size.width / 2, centre.y - size.height / 2}, size, rotation);
}

optional<RectF> GetBounds(const Shape& shape, optional<float> strokeWidth) {
  // Stays empty when the shape holds none of the kinds below. The first kind present decides, in
  // this order.
  optional<RectF> bounds;
  if (shape.ellipse) {
    bounds = shape.ellipse->GetBounds();
  } else if (shape.rectTL) {
    bounds = shape.rectTL->GetBounds();
  } else if (shape.rectCtr) {
    bounds = shape.rectCtr->GetBounds();
  } else if (shape.polyBezier) {
    const PointSpan& span = *shape.polyBezier;
    bounds = span.points == nullptr ? RectF{0, 0, 0, 0}
                                    : Maths::BoundsOfPolyCubicBezier(span.points, static_cast<unsigned>(span.count));
  } else if (shape.polyline) {
    bounds = PolylineBounds(*shape.polyline);
  } else if (shape.kyvCurve) {
    // Converted exactly as the draw context converts it, so the bounds cover the drawing.
    const auto& entries = *shape.kyvCurve;
    const std::vector<PointF> curve = Maths::KyvCurveToPolyCubicBezier2(
        [&](unsigned i) { return entries[i].first; }, [&](unsigned i) { return entries[i].second != 0; },
        static_cast<unsigned>(entries.size()), Maths::EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet);
    bounds = Maths::BoundsOfPolyCubicBezier(curve.data(), static_cast<unsigned>(curve.size()));
  }
  // Half the stroke lies on each side of the outline, so the box moves by w / 2 and grows by w: x
  // 0 and width 10 with w = 2 become x -1 and width 12.
  if (bounds && strokeWidth) {
    const float w = *strokeWidth;
    bounds = RectF{bounds->x - w / 2, bounds->y - w / 2, bounds->width + w, bounds->height + w};
  }
  return bounds;
}

void ShowDirtyRect(IDrawContext& context, const DrawParams& params) {
  if (!params.dirtyRect) return;
  const RectF r = *params.dirtyRect;
  // Open lines from the centre to each corner mark the rectangle with a cross.
  const PointF centre{r.x + r.width / 2, r.y + r.height / 2};
  const PointF corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const RenderProperties properties = RenderProperties::Stroke(Color{64 / 255.0f, 0, 0, 0}, 1.0f);
  for (const PointF& corner : corners) context.RenderShape(Shape::FromPolyline({centre, corner}, false), properties);
}

}  // namespace KyvSoftware::Tools
