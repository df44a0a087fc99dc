#pragma once
// Small integer polygon helpers of the outline-to-satin engine. Products of coordinates are
// formed in 64 bits: refined outline grids pass the 32-bit range on large pictures.
#include <cstdint>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::MathsFns {

using CommonTypes::PointI;

// One polygon edge in the sweep of IsPolygonSelfIntersecting: its x extent and the indices
// of its end points. Ordered by minX alone.
struct PolygonTestLines {
  int minX;
  int maxX;
  int first;
  int second;
  bool operator<(const PolygonTestLines& other) const { return minX < other.minX; }
};

// dx * dx + dy * dy.
std::int64_t GetDistanceSquared(const PointI& a, const PointI& b);
// Cosine of the angle at b between b->a and b->c; 0 when either side is (nearly) empty.
double GetCosAngle(const PointI& a, const PointI& b, const PointI& c);
// Whether two edges of the closed polygon that are not neighbours meet; false for n <= 2.
bool IsPolygonSelfIntersecting(const PointI* points, int n);

}  // namespace KyvSoftware::MathsFns
