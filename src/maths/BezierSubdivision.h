#pragma once
// Adaptive subdivision of one cubic Bezier into points on the curve, in curve order:
// the start, the parametric midpoint of every accepted piece, then the end. A piece is
// accepted when tolerance * |chord|^2 >= (e1 + e2)^2, e1 and e2 the distances of its
// inner points from the chord times its length, or below eleven halvings (at most
// 2048 pieces). A negative tolerance therefore splits every non-degenerate piece fully.
#include <functional>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

// Replaces out by a new array of x then y per point. Returns the number of doubles.
int SubdivideCubicBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                         double y3, std::unique_ptr<double[]>& out, double tolerance);
void SubdivideCubicBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                          double y3, const std::function<void(double, double)>& sink,
                          double tolerance);
void SubdivideCubicBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                          float y3, const std::function<void(float, float)>& sink, float tolerance);
// Before each point the vector sink receives an unnormalised tangent direction.
void SubdivideCubicBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                          float y3, const std::function<void(float, float)>& pointSink,
                          const std::function<void(float, float)>& vectorSink, float tolerance);

// Splits every whole segment of a poly cubic Bezier at t = 0.5, in place: m segments
// become 2m. Points after the last whole segment are dropped; fewer than four leave
// the list empty.
void SubdividePolyCubicBezier(std::vector<PointF>& polyBezier);

}  // namespace KyvSoftware::Maths
