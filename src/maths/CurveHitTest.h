#pragma once
// The cubic segment of a curve nearest to a point. No distance limit applies: callers
// compare the distance with their own tolerance.
#include <functional>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

struct CurveHit {
  unsigned segmentIndex;  // cubic segments counted from 0
  float distance;
  float t;  // within that segment
};

// A corner/curve point list, smoothed as drawn (tension 0.6). Nothing for fewer than
// two points. The earlier segment wins a tie.
optional<CurveHit> KyvCurveHitTest(const std::function<PointF(unsigned)>& point,
                                   const std::function<bool(unsigned)>& isCorner, unsigned count,
                                   PointF p);

// A poly cubic Bezier of count points: segment s is points 3s .. 3s + 3; trailing points
// that complete no segment are ignored. Nothing for fewer than four points. The
// earlier segment wins a tie. An empty accessor throws std::bad_function_call.
optional<CurveHit> KyvPolyCubicBezierHitTest(const std::function<PointF(unsigned)>& point,
                                             unsigned count, PointF p);

}  // namespace KyvSoftware::Maths
