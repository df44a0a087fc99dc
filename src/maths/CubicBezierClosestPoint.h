#pragma once
// Nearest point of one cubic Bezier to a given point, in single precision.
#include <utility>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

// bezier: start, first control, second control, end. Returns (distance, t). t0 and t1
// are the first candidates, in this order, and win ties with the stationary points
// found by scanning t over 0 .. 1; callers pass 0 and 1.
std::pair<float, float> ClosestApproachToCubicBezier(const PointF* bezier, const PointF& point,
                                                     float t0, float t1);

}  // namespace KyvSoftware::Maths
