#pragma once
// Curves through every point of an integer point list: the piece between two
// neighbours is the cubic Lagrange polynomial through four consecutive points, taken
// at the nodes -1, 0, 1 and 2. Sampled as float points or as a connected pixel path.
#include <memory>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectI;

// Keeps a working cursor during each call: one object serves one thread at a time.
class IInterpolatedCurve {
 public:
  virtual ~IInterpolatedCurve() = default;
  // Room GetPoints needs for the same input.
  virtual int GetPointCount(const PointI* points, int count) = 0;
  // Writes the first point at entry 0, then from entry 1 the connected pixel path from
  // the first point to the last; returns the index of the last entry written (-1 for
  // no input). Fewer than four points, or no samples per piece, give the straight
  // pixel line between the first and last point.
  virtual int GetPoints(const PointI* points, int count, PointI* out) = 0;
  // (count - 1) * n samples along the curve, starting at the first point and stopping
  // short of the last; 0 below four points. A null out only counts.
  virtual int GetPointsF(const PointI* points, int count, PointF* out) = 0;
};

// n samples per piece; 0 or less gives no samples.
std::unique_ptr<IInterpolatedCurve> MakeInterpolatedCurve(int samplesPerPiece);

// Two-point Gauss-Legendre estimate per piece; 0 for a null array or a count of 1 or
// less, the polyline length for two or three points.
double ApproximateInterpolatedCurveLength(const PointI* points, int count);

// Rounded outward; below two points the inverted rectangle (536870911, 536870911,
// -536870912, -536870912); two or three points give the bounds of the points.
RectI GetInterpolatedCurveBound(const PointI* points, int count);

}  // namespace KyvSoftware::Maths
