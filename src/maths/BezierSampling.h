#pragma once
// Even sampling of poly cubic Beziers by estimated arc length, with unit tangents.
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/PointFAndDirection.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

// Three-point Gauss-Legendre estimate of the length of one cubic (four points).
float ApproxLengthOfCubicBezier(const PointF* controlPoints);

// Each whole segment sampled at ceil(length / spacing) + 1 even parameter steps;
// consecutive segments share their joint sample, whose direction bisects the two
// tangents. A segment of zero length gives its start point with direction (1, 0).
// A spacing of 0 or less gives nothing.
std::vector<PointFAndDirection> SubdividePolyCubicBezier(const PointF* polyBezier, unsigned count,
                                                         float spacing);

}  // namespace KyvSoftware::Maths
