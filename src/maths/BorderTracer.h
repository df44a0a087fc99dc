#pragma once
// Border tracer of labelled bitmaps. Its static corner finder serves any pixel line or
// outline: a line whose last point equals its first is closed, any other is open.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

class CBorderTracer {
 public:
  // Ascending indices of the corners. An open line always has its two ends as corners,
  // unless it has no more than 2 * window + 1 points, when it has none at all. Every point
  // of a bend at or below lowAngle degrees is a corner; a bend whose sharpest point lies
  // between lowAngle and highAngle gives that point and its exact ties.
  static void FindCorners(const CommonTypes::PointI* points, int n, std::vector<int>& corners,
                          int window, double lowAngle, double highAngle);
  static void FindCorners(const CommonTypes::PointI* points, int n, std::vector<int>& corners);

  // Angle in degrees between the summed vectors to the window points behind and ahead
  // (indices wrap around n): 180 on a straight run or when either sum is zero, small at a
  // sharp tip. An index not below n throws std::out_of_range.
  static double GetInsideAngleOnContour(unsigned int index, const CommonTypes::PointI* points,
                                        int n, int window);

  // Of two neighbouring indices the earlier stays, except in the last pair, where the
  // later one (an open line's end) stays.
  static void RemoveAdjacentCorners(std::vector<int>& corners);
};

}  // namespace KyvSoftware::Maths
