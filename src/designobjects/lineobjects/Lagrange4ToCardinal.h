#pragma once
// Fitting cardinal-spline sides to the two four-point Lagrange sides of a legacy curved
// column: a bounded, deterministic search over 4, 5 and 6 points per side taken from
// the sampled curves, keeping the candidate whose cardinal curves lie closest to them.
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointI;

// outA and outB are replaced by lists of equal length (4 to 6) that begin and end with
// the first and fourth point of their side; when no candidate can be measured they are
// the four given points.
void Lagrange4ToCardinal(const PointI (&sideA)[4], const PointI (&sideB)[4], std::vector<PointI>& outA,
                         std::vector<PointI>& outB);

// (average, maximum) distance of the first count reference points from the cardinal
// curve through candidate, in units of about half a pixel step (|dx| + |dy| + max of the
// two, halved); both 1e300 when the candidate gives no curve.
std::pair<double, double> CalculateError(const PointI* reference, int count, const std::vector<PointI>& candidate);

}  // namespace ShapeListObjects
