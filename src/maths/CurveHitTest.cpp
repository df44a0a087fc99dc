#include "maths/CurveHitTest.h"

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
