#pragma once
// Poly cubic Beziers (start point, then two control points and an end point per
// segment) flattened into integer polylines or pixel lines, or into float points
// with direction vectors.
#include <cstddef>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;

// Corner bookkeeping: input holds indices of segment end points (0, 3, 6, ...) that
// are corners; output receives their positions in the flattened result.
struct InputOutputCornerIndices {
  const std::vector<std::size_t>* input = nullptr;
  std::vector<std::size_t>* output = nullptr;
};

// Each segment subdivided at the tolerance (0.25 when absent) and rounded; segment
// joints appear twice. With pixelLine the points are joined by 8-connected steps,
// each pixel once; with closed the first point is appended when the last differs.
// Fewer than four points give an empty result.
std::vector<PointI> PolyBezierToPolyline(const std::vector<PointI>& polyBezier, bool pixelLine,
                                         bool closed, optional<double> tolerance = {},
                                         optional<InputOutputCornerIndices> corners = {});
std::vector<PointI> PolyBezierToPolyline(const std::vector<PointF>& polyBezier, bool pixelLine,
                                         bool closed);

// PolyBezierToPolyline of the one segment's four points as a pixel line, not closed, into
// pixels (whatever it held is replaced).
void CubicSegmentToPixelLine(const PointI* segment, std::vector<PointI>& pixels);

// Pixels past which callers draw a pixel line at a coarser step. Above any outline of
// ordinary size (a square of side 10^5 takes 4 x 10^5, a circle of radius 10^5 less than
// 9 x 10^5), and small enough that one line costs a fraction of a second and some 8 MB.
inline constexpr double kPixelLineBudget = 1048576.0;

// An upper bound of the pixels of the pixel line of a poly-Bezier: a cubic lies within its
// control polygon, so its 8-connected pixels number at most that polygon's Chebyshev length
// plus one per point. Infinite for non-finite points.
double PolyBezierPixelBound(const std::vector<PointF>& polyBezier);
double PolyBezierPixelBound(const std::vector<PointI>& polyBezier);

// The smallest power of two (1, 2, 4, ...) by which coordinates are divided so that a line
// of at most pixels pixels keeps within the budget; 0 when no step does (non-finite pixels).
int PixelLineStep(double pixels, double budget = kPixelLineBudget);

// Points at tolerance 0.25 with one unnormalised direction per point; a joint equal
// to the point before it is kept once, with the mean of the two unit directions.
std::pair<std::vector<PointF>, std::vector<PointF>> PolyBezierToPolylineAndVectors(
    const std::vector<PointF>& polyBezier);
// Its points alone, into points (whatever it held is replaced), count the points of the
// poly-Bezier.
void PolyBezierToPolylinePoints(const PointF* polyBezier, std::size_t count, std::vector<PointF>& points);

}  // namespace KyvSoftware::Maths
