#pragma once
// Exact bounds of cubic Bezier curves, end points and interior extrema per axis.
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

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

// What bounds the whole segments of a poly cubic Bezier under any map that keeps the order
// of each axis's values (a positive scale and an offset of each axis): the segment ends of
// the least and the largest x and y, and the segments whose control points reach out of
// the box of all ends. The others leave BoundsOfPolyCubicBezier as the ends have it.
struct PolyBezierReach {
  bool finite = false;  // every point read is finite; nothing else holds otherwise
  unsigned leastX = 0, mostX = 0, leastY = 0, mostY = 0;  // indices of points
  std::vector<unsigned> reaching;                          // index of each such segment's first point
};
PolyBezierReach ReachOfPolyCubicBezier(const PointF* points, unsigned count);

// BoundsOfPolyCubicBezier of the points mapped by (x, y) -> (sx x + ox, sy y + oy) as a
// matrix maps them in float, (a x + b y + c, d x + e y + f) with b and d zero, sx and sy
// above zero; from the unmapped points' reach. Nothing when that cannot be told this way
// (a mapped value not finite, an edge at zero); BoundsOfPolyCubicBezier of the mapped
// points answers then.
optional<RectF> BoundsOfMappedPolyCubicBezier(const PointF* points, const PolyBezierReach& reach, const float* abcdef);

}  // namespace KyvSoftware::Maths
