#pragma once
// Exact bounds of cubic Bezier curves, end points and interior extrema per axis.
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectF;
using CommonTypes::RectI;

// Widens the bounds (never resets them) to take in the cubic with the four x
// values xs and the four y values ys: each extreme is the float nearest the curve's, for
// any finite values.
void UpdateBoundsWithCubicBezier(const float* xs, const float* ys, float& minX, float& minY,
                                 float& maxX, float& maxY);
// The same for four integer control points; the rectangle grows to whole units.
void UpdateBoundsWithCubicBezier(const PointI* controlPoints, RectI& bounds);

// Bounds (x, y, width, height) of the whole segments of a poly cubic Bezier, starting
// from the first point; (0, 0, 0, 0) for no points.
RectF BoundsOfPolyCubicBezier(const PointF* points, unsigned count);

}  // namespace KyvSoftware::Maths
