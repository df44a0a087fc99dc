#include "maths/CurveHitTest.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "maths/CubicBezierClosestPoint.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::Maths {

namespace {

// segment(s, out) fills the four points of segment s.
template <class Segment>
optional<CurveHit> NearestSegment(unsigned segmentCount, const PointF& p, Segment segment) {
  optional<CurveHit> best;
  PointF bezier[4];
  for (unsigned s = 0; s < segmentCount; ++s) {
    segment(s, bezier);
    // A segment lies inside the box of its points: one whose box is farther than the
    // nearest found, by more than the rounding of its points, cannot be nearer.
    if (best) {
      float x0 = bezier[0].x, x1 = x0, y0 = bezier[0].y, y1 = y0;
      for (const PointF& q : bezier)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      const double dx = std::max({double(x0) - p.x, double(p.x) - x1, 0.0});
      const double dy = std::max({double(y0) - p.y, double(p.y) - y1, 0.0});
      const double size = std::max({std::fabs(double(x0)), std::fabs(double(x1)), std::fabs(double(y0)),
                                    std::fabs(double(y1)), std::fabs(double(p.x)), std::fabs(double(p.y))});
      if (std::hypot(dx, dy) - 1e-4 * (size + 1) > double(best->distance)) continue;
    }
    const auto [distance, t] = ClosestApproachToCubicBezier(bezier, p, 0.0f, 1.0f);
    if (!best || distance < best->distance) best = CurveHit{s, distance, t};
  }
  return best;
}

}  // namespace

optional<CurveHit> KyvCurveHitTest(const std::function<PointF(unsigned)>& point,
                                   const std::function<bool(unsigned)>& isCorner, unsigned count,
                                   PointF p) {
  const std::vector<PointF> bezier = KyvCurveToPolyCubicBezier(point, isCorner, count, 0.6f);
  if (bezier.size() < 4) return {};
  const auto segments = static_cast<unsigned>((bezier.size() - 1) / 3);
  return NearestSegment(segments, p, [&bezier](unsigned s, PointF* out) {
    for (unsigned k = 0; k < 4; ++k) out[k] = bezier[3 * s + k];
  });
}

optional<CurveHit> KyvPolyCubicBezierHitTest(const std::function<PointF(unsigned)>& point,
                                             unsigned count, PointF p) {
  if (count < 4) return {};
  return NearestSegment((count - 1) / 3, p, [&point](unsigned s, PointF* out) {
    for (unsigned k = 0; k < 4; ++k) out[k] = point(3 * s + k);
  });
}

}  // namespace KyvSoftware::Maths
