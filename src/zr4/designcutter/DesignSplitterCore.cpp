/*
 * Geometry for splitting a design along a closed cut line, a polyline whose last point repeats its
 * first. Much of it works in arc positions: CalculateArcPositions gives each vertex its distance
 * along the line, ArcPositionOfPoint and LocatePointOnCutLine put other points on the same scale,
 * and CyclicDistance and SkirtPath use it to go the shorter way round. The other functions find
 * where stitches cross the line, test points against its pixels, and work out the area to cut and
 * a straight line through it.
 */
#include "zr4/designcutter/DesignSplitterCore.h"

#include <cmath>
#include <cstdlib>

#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::DesignSplitting {

using Maths::DistanceBetween2Points;
using Maths::RoundHalfAwayFromZero;

namespace {

// Touching boxes count as overlapping. A horizontal or vertical segment has a box of no height or
// width, and a crossing may lie exactly on an end point, so strict comparisons would lose real
// crossings.
bool BoxesOverlap(const PointI& a1, const PointI& a2, const PointI& b1, const PointI& b2) {
  return std::max(a1.x, a2.x) >= std::min(b1.x, b2.x) &&
         std::min(a1.x, a2.x) <= std::max(b1.x, b2.x) &&
         std::max(a1.y, a2.y) >= std::min(b1.y, b2.y) &&
         std::min(a1.y, a2.y) <= std::max(b1.y, b2.y);
}

// Whether the foot of p on the segment a-b lies on it within the tolerance of p.
bool ProjectsNear(const PointI& a, const PointI& b, const PointI& p, double tolerance) {
  double distance = 0;
  const double t = GetDistancePointToLine(a, b, p, distance);
  // Outside 0 to 1 the foot lies beyond an end of the segment. For a segment of no length t is
  // 0.5, so the distance alone decides.
  return t >= 0 && t <= 1 && distance <= tolerance;
}

struct Unit {
  double x = 0, y = 0;
};

// A vector of no length stays zero.
Unit UnitVector(const PointI& from, const PointI& to) {
  const double x = static_cast<double>(to.x) - from.x, y = static_cast<double>(to.y) - from.y;
  const double length = std::hypot(x, y);
  if (length == 0) return {};
  return {x / length, y / length};
}

double Dot(const Unit& a, const Unit& b) { return a.x * b.x + a.y * b.y; }

// Summed in 64 bits so that large coordinates do not overflow; halves are cut towards zero, so -3
// and 0 give -1.
std::int32_t Middle(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(a) + b) / 2);
}

}  // namespace

// Returns where the foot of p lies on the endless line through a and b, 0 at a and 1 at b, without
// clamping. For a (0,0), b (10,0) and p (15,5) it returns 1.5 and sets the distance to 5. When a
// equals b it returns 0.5 and the distance to a.
double GetDistancePointToLine(const PointI& a, const PointI& b, const PointI& p, double& distance) {
  const double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
  const double length2 = abx * abx + aby * aby;
  double t = 0.5;
  double footX = a.x, footY = a.y;
  if (length2 != 0) {
    t = ((static_cast<double>(p.x) - a.x) * abx + (static_cast<double>(p.y) - a.y) * aby) / length2;
    footX = a.x + t * abx;
    footY = a.y + t * aby;
  }
  distance = std::hypot(footX - p.x, footY - p.y);
  return t;
}

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void CalculateArcPositions(const std::vector<PointI>& line,
                           std::vector<std::int32_t>& arcPositions) {
  arcPositions.resize(line.size());
  std::int64_t length = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Each segment is rounded before it is added, so the positions are whole numbers that never
    // decrease. Two steps of (1,1) add 1 each and end at 2, although their true length is 2.83.
    if (i > 0) length += RoundHalfAwayFromZero(DistanceBetween2Points(line[i], line[i - 1]));
    arcPositions[i] = ClampToInt32(length);
  }
}

// cutIndex must be a valid index into both vectors and name the vertex where the point's segment
// starts, as FindCutPositionsOnStitch records it in the crossing's segment.
std::int32_t ArcPositionOfPoint(const std::vector<PointI>& line,
                                const std::vector<std::int32_t>& arcPositions,
                                std::int32_t cutIndex, const PointI& point) {
  const auto k = static_cast<std::size_t>(cutIndex);
  const std::int64_t position = static_cast<std::int64_t>(arcPositions[k]) +
                                RoundHalfAwayFromZero(DistanceBetween2Points(line[k], point));
  return static_cast<std::int32_t>(std::min<std::int64_t>(position, INT32_MAX));
}

void GetSortedLinePixels(const std::vector<PointI>& line, std::vector<PointI>& pixels) {
  const std::vector<int> corners(line.size(), 1);
  Maths::KyvCurveToPixels2(pixels, line.data(), corners.data(), static_cast<int>(line.size()),
                           nullptr);
  // PointOnPixels does a binary search with the same comparison, so the order here and there must
  // change together.
  std::sort(pixels.begin(), pixels.end(), CommonTypes::LessYX);
}

bool PointOnPixels(const std::vector<PointI>& pixels, const PointI& point) {
  const auto it = std::lower_bound(pixels.begin(), pixels.end(), point, CommonTypes::LessYX);
  return it != pixels.end() && *it == point;
}

// Adds to the crossings already in the list, which is not cleared first. A crossing's fraction
// runs from 0 at the stitch's start to 1 at its end.
void FindCutPositionsOnStitch(const std::vector<PointI>& line, const PointI& from, const PointI& to,
                              VectorOfIntersects& crossings) {
  const auto n = static_cast<std::int32_t>(line.size());
  const double stitchLength = DistanceBetween2Points(from, to);
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const PointI& a = line[static_cast<std::size_t>(i)];
    const PointI& b = line[static_cast<std::size_t>(i) + 1];
    if (!BoxesOverlap(from, to, a, b)) continue;
    double x = 0, y = 0;
    if (Maths::LineIntersectExt(from, to, a, b, &x, &y) != 1) continue;
    // With a closed square of five points, a crossing at point 1 found on segment 0 is stored
    // under segment 1, and one at point 4 found on segment 3 under segment 0. Both segments that
    // meet at a vertex thus report the same segment.
    Intersect crossing{{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)}, i, 0.0};
    // A crossing at a vertex belongs to the segment starting there, the closing vertex
    // to segment 0.
    if (crossing.position == b) crossing.segment = i + 1 == n - 1 ? 0 : i + 1;
    // Measured from the unrounded crossing, so two crossings that round to neighbouring points
    // still get their exact order along the stitch.
    crossing.fraction = std::hypot(x - from.x, y - from.y) / stitchLength;

    auto it = crossings.begin();
    for (; it != crossings.end(); ++it) {
      if (it->position == crossing.position) break;
      if (!(it->fraction < crossing.fraction)) {
        crossings.insert(it, crossing);
        break;
      }
    }
    if (it == crossings.end()) crossings.push_back(crossing);
  }
}

// Finds the vertex nearest to p, accepts p if it is within the tolerance of that vertex or of a
// segment adjoining it, and measures on from the start of the better matching segment. Returns -1
// when p is too far away or the arrays do not fit together.
std::int32_t LocatePointOnCutLine(const std::vector<PointI>& line,
                                  const std::vector<std::int32_t>& arcPositions, const PointI& p,
                                  double tolerance) {
  const auto n = static_cast<std::int32_t>(line.size());
  if (n < 2 || arcPositions.size() != line.size()) return -1;
  const PointI* P = line.data();
  std::int32_t f = 0;
  int nearest = RoundHalfAwayFromZero(DistanceBetween2Points(P[0], p));
  for (std::int32_t i = 1; i < n; ++i) {
    const int distance = RoundHalfAwayFromZero(DistanceBetween2Points(P[i], p));
    // On a tie the lower index stays, so a point on the closing vertex is located at vertex 0, arc
    // position 0, and not at the full length.
    if (distance < nearest) {
      nearest = distance;
      f = i;
    }
  }
  // Points have whole coordinates, so a rounded distance of 0 means p is the vertex itself.
  // Leaving here also means p has a direction from the vertex below.
  if (nearest == 0) return arcPositions[static_cast<std::size_t>(f)];

  // The last point repeats the first, so the true neighbour before vertex 0 is n - 2, and the one
  // after the last is 1.
  const PointI& prev = f == 0 ? P[n - 2] : P[f - 1];
  const PointI& next = f == n - 1 ? P[1] : P[f + 1];
  if (nearest > tolerance && !ProjectsNear(prev, P[f], p, tolerance) &&
      !ProjectsNear(next, P[f], p, tolerance))
    return -1;

  const Unit u = UnitVector(P[f], p);
  const Unit v = UnitVector(P[f], prev);
  const Unit w = UnitVector(P[f], next);
  std::int32_t s = f;
  // The larger dot product marks the side p leans towards. On (0,0), (100,0), (100,100) with p
  // (90,1) the nearest vertex is 1, but p points back along the first segment, so s is 0 and the
  // result is 90.
  if (Dot(u, v) > Dot(u, w)) s = f == 0 ? n - 2 : f - 1;
  const double along = std::trunc(DistanceBetween2Points(P[s], p));
  return ClampToInt32(arcPositions[static_cast<std::size_t>(s)] +
                      static_cast<std::int64_t>(std::min(along, 4294967296.0)));
}

// Both positions must lie between 0 and the full length. On a line of length 400, positions 10 and
// 390 are 380 apart directly and 20 apart across the closing point, so the result is 20.
std::int64_t CyclicDistance(const std::vector<std::int32_t>& arcPositions, std::int32_t a,
                            std::int32_t b) {
  const std::int64_t length = arcPositions.empty() ? 0 : arcPositions.back();
  const std::int64_t direct = std::llabs(static_cast<std::int64_t>(a) - b);
  return std::min(direct, length - direct);
}

namespace {

// The vertex nearest to the arc position among the two around it, the lower on ties.
std::int32_t VertexIndex(const std::int32_t* arcPositions, std::int32_t count, std::int32_t a) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (arcPositions[i] < a) continue;
    if (i == 0) return 0;
    const std::int64_t before = static_cast<std::int64_t>(a) - arcPositions[i - 1];
    const std::int64_t after = static_cast<std::int64_t>(arcPositions[i]) - a;
    // With vertices at 100 and 200, position 130 picks the first of them, 170 the second, and the
    // tie at 150 the first.
    return before > after ? i : i - 1;
  }
  return 0;
}

}  // namespace

// Lists the cut line's vertices passed when going from one arc position to the other the shorter
// way round, in order of travel. The two end points themselves are not added, and equal ways go
// past the closing point.
std::vector<PointI> SkirtPath(const PointI* P, std::int32_t n, const std::int32_t* d,
                              std::int32_t from, std::int32_t to) {
  std::vector<PointI> path;
  if (n < 2 || P == nullptr || d == nullptr) return path;
  const std::int32_t ia = VertexIndex(d, n, from);
  const std::int32_t ib = VertexIndex(d, n, to);
  path.reserve(200);
  const auto addRange = [&](std::int32_t first, std::int32_t last) {  // ascending, inclusive
    for (std::int32_t i = first; i <= last; ++i) path.push_back(P[i]);
  };
  const auto addRangeDown = [&](std::int32_t first, std::int32_t last) {  // descending
    for (std::int32_t i = first; i >= last; --i) path.push_back(P[i]);
  };

  // With one nearest vertex for both positions, it is passed only if it lies strictly between
  // them.
  if (ia == ib) {
    if ((d[ia] > from && d[ia] < to) || (d[ia] > to && d[ia] < from)) path.push_back(P[ia]);
    return path;
  }
  const std::int64_t L = d[n - 1];
  const std::int64_t D = std::llabs(static_cast<std::int64_t>(from) - to);
  if (D < L - D) {
    if (ia < ib) {
      // The nearest vertex can lie behind the start, so it counts only when it is ahead in the
      // direction of travel. With vertices at 0 and 100, a start at 60 takes the one at 100, while
      // a start at 30 skips the one at 0.
      if (d[ia] > from) path.push_back(P[ia]);
      addRange(ia + 1, ib - 1);
      if (d[ib] < to) path.push_back(P[ib]);
    } else {
      if (d[ia] < from) path.push_back(P[ia]);
      addRangeDown(ia - 1, ib + 1);
      if (d[ib] > to) path.push_back(P[ib]);
    }
  } else if (ia < ib) {
    // Back past the closing point.
    if (d[ia] < from) path.push_back(P[ia]);
    // Vertices 0 and n - 1 are the same point, so the ranges stop at 1 and resume at n - 1. With
    // vertices at 0, 100, 200, 300 and 400, going from 60 to 330 is 270 directly against 130 this
    // way, and the path is vertex 4 alone.
    addRangeDown(ia - 1, 1);
    addRangeDown(n - 1, ib + 1);
    if (d[ib] > to) path.push_back(P[ib]);
  } else {
    // On past the closing point.
    if (d[ia] > from) path.push_back(P[ia]);
    addRange(ia + 1, n - 1);
    addRange(1, ib - 1);
    if (d[ib] < to) path.push_back(P[ib]);
  }
  return path;
}

RectI GrownBounds(const std::vector<PointI>& positions) {
  // With no positions the box stays inverted, its left greater than its right.
  RectI r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const PointI& p : positions) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  // Widened in 64 bits so that coordinates at the int limits stay ordered.
  const auto grow = [](std::int32_t v, int by) {
    return ClampToInt32(static_cast<std::int64_t>(v) + by);
  };
  return {grow(r.left, -1), grow(r.top, -1), grow(r.right, 1), grow(r.bottom, 1)};
}

bool PolylinesMeetIn(const std::vector<PointI>& a, const std::vector<PointI>& b,
                     const RectI& area) {
  const auto segmentsIn = [&area](const std::vector<PointI>& points) {
    std::vector<Line> segments;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const PointI& p = points[i];
      const PointI& q = points[i + 1];
      // Drops only segments wholly beyond one side. A kept segment may still pass by a corner, and
      // the meeting point itself is not tested against the area.
      if ((p.x < area.left && q.x < area.left) || (p.x > area.right && q.x > area.right) ||
          (p.y < area.top && q.y < area.top) || (p.y > area.bottom && q.y > area.bottom))
        continue;
      segments.push_back({p, q});
    }
    return segments;
  };
  const std::vector<Line> sa = segmentsIn(a);
  if (sa.empty()) return false;
  const std::vector<Line> sb = segmentsIn(b);
  for (const Line& x : sa)
    for (const Line& y : sb)
      if (Maths::LineIntersect(x.from, x.to, y.from, y.to)) return true;
  return false;
}

RectI SplitArea(const RectI& rect, int splitMethod, int intelligentTolerance, bool& topToBottom) {
  std::int64_t left = static_cast<std::int64_t>(rect.left) + 1,
               top = static_cast<std::int64_t>(rect.top) + 1;
  std::int64_t right = static_cast<std::int64_t>(rect.right) - 1,
               bottom = static_cast<std::int64_t>(rect.bottom) - 1;
  // A tall area is cut from its top to its bottom, a wide or square one from left to right.
  topToBottom = right - left < bottom - top;
  // The direction is already settled, and the tolerance narrows only the side across the cut. A
  // rectangle (0, 0, 100, 300) with tolerance 10 gives (11, 1, 89, 299). A tolerance of more than
  // half that side leaves its edges in reverse order.
  if (splitMethod == 0 && intelligentTolerance > 0) {
    if (topToBottom) {
      left += intelligentTolerance;
      right -= intelligentTolerance;
    } else {
      top += intelligentTolerance;
      bottom -= intelligentTolerance;
    }
  }
  return {ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

// A cut from top to bottom is blocked only by bounds that span the area's whole width, one from
// left to right by its whole height; equal edges count as reaching.
bool ReachesAcross(const RectI& bounds, const RectI& area, bool topToBottom) {
  return topToBottom ? bounds.left <= area.left && bounds.right >= area.right
                     : bounds.top <= area.top && bounds.bottom >= area.bottom;
}

// Appends a closed loop whose first two points are the cut through the middle of the area. The
// rest runs out to kFar, so the loop encloses what lies left of a vertical cut, or at smaller y
// than a horizontal one.
void GetStraightSplitLine(const RectI& area, bool topToBottom, std::vector<PointI>& line) {
  if (topToBottom) {
    const std::int32_t x = Middle(area.left, area.right);
    line.insert(line.end(), {{x, area.top},
                             {x, area.bottom},
                             {x, kFar},
                             {-kFar, kFar},
                             {-kFar, -kFar},
                             {x, -kFar},
                             {x, area.top}});
  } else {
    const std::int32_t y = Middle(area.top, area.bottom);
    line.insert(line.end(), {{area.left, y},
                             {area.right, y},
                             {kFar, y},
                             {kFar, -kFar},
                             {-kFar, -kFar},
                             {-kFar, y},
                             {area.left, y}});
  }
}

}  // namespace KyvSoftware::DesignSplitting
