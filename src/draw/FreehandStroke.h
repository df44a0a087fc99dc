#pragma once
// Turning a freehand mouse stroke into one smoothed sub-path of a KyvCurve path.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

class CKyvCurvePath;

// Fit tolerances (largest / average distance of a pixel from the curve, lattice units).
enum class EKyvCurveFit : std::int32_t {
  Tightest = 0,  // 2 / 1
  Tight = 1,     // 6 / 1.5
  Loose = 2,     // 8 / 3
  Loosest = 3,   // 15 / 6
};

enum class EAddCurveStraightLineMethod : std::uint8_t {
  FitCurve = 0,        // fitted with the tolerances of the fit value
  CornerPolyline = 1,  // corner points at the pixel line's corners and at most 10 apart
};

// Appends at most one sub-path made from the stroke (path coordinates) and answers
// whether it did: nothing for a stroke that shrinks to fewer than two points or to two
// equal points, and nothing for a stroke with a point that is not finite or lies beyond
// +-2^24. Points are first rounded to the integer lattice, halves away from zero.
// A fit value outside 0 to 3 without the polyline method keeps the rounded points as
// curve points.
bool AddCurveFromMousePointsWithSmoothing(CKyvCurvePath& path, const std::vector<CommonTypes::PointF>& points,
                                          EKyvCurveFit fit, EAddCurveStraightLineMethod method);

// The 8-connected lattice points along the polyline, both ends of every segment
// included, consecutive duplicates removed. Empty for fewer than two points.
std::vector<CommonTypes::PointI> PixelLineThroughPoints(const std::vector<CommonTypes::PointI>& points);

}  // namespace KyvSoftware::RorodIdev
