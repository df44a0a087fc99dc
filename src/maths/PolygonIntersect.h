#pragma once
// Crossings of the edges of two integer polygons found with a sweep over their vertices,
// and the intersection, union and difference outlines built on those crossings.
// Polygons are implicitly closed and stored with a shoelace sum of 0 or less.
#include <deque>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

class CPolygonIntersect {
 public:
  struct PolygonPoint {
    int vertexIndex;
    PointI point;
  };

  struct IntersectionPoint {
    PointI point;  // rounded half away from zero
    double paramP;  // edge index on polygon1 plus the fraction along it, in [0, n)
    double paramQ;  // likewise on polygon2
    bool exitsPolygon1;  // polygon2 leaves polygon1 here (false: enters)
    int rankP;  // position in paramP order, set by the outline builders
    int rankQ;
  };

  // By y, then x.
  static bool ComparePolygonPoint(const PolygonPoint& a, const PolygonPoint& b);
  static bool CompareIntersectionPointP(const IntersectionPoint& a, const IntersectionPoint& b);
  static bool CompareIntersectionPointQ(const IntersectionPoint& a, const IntersectionPoint& b);

  // Store a copy without repeated neighbours or closing point, with the vertices after
  // the first reversed when the input's signed area is positive.
  void SetPolygonData1(const PointI* points, const int& count);
  void SetPolygonData2(const PointI* points, const int& count);
  const std::vector<PointI>& GetPolygon1() const { return m_polygon1; }
  const std::vector<PointI>& GetPolygon2() const { return m_polygon2; }

  // The sweep. The vertex vectors receive the sorted vertices of each polygon. Without
  // collect it stops at the first crossing; false when either polygon is empty or
  // nothing crosses. Edges touching at an end count; collinear overlaps do not.
  bool CheckIntersection(std::vector<PolygonPoint>& sorted1, std::vector<PolygonPoint>& sorted2,
                         bool collect, std::vector<IntersectionPoint>& crossings) const;
  bool CheckIntersectionOnly() const;
  // Crossings that are not a vertex of both polygons, with their positions; false (and
  // the outputs untouched) when nothing crosses.
  bool CollectNewIntersectPoints(std::vector<PointI>& points, std::vector<double>& paramsP,
                                 std::vector<double>& paramsQ) const;
  // Rings of the intersection (true) or union (false); each ring repeats its first point
  // at the end. False when either polygon is empty or nothing crosses.
  bool CalculateIntersectionPolygon(std::deque<std::vector<PointI>>& rings,
                                    bool followPolygon1WhenExiting) const;
  // The pieces of polygon1 outside polygon2, closed like the rings above.
  bool CutPolygon1WithPolygon2(std::vector<std::vector<PointI>>& pieces) const;

  // No two edges that share no vertex meet. False for n < 1.
  static bool IsPolygonSimple(const PointI* points, int n);
  // Sweep step at one vertex: edges are named by their first vertex; active holds the
  // non-horizontal edges spanning the sweep height, started those beginning at it.
  static void UpdateActiveSegmentArray(std::vector<int>& active, std::vector<int>& started,
                                       const PointI* points, const int& n, const int& vertex);

 private:
  enum class RingMode { Intersection, Union, Difference };
  bool BuildRings(RingMode mode, std::vector<std::vector<PointI>>& rings) const;

  std::vector<PointI> m_polygon1;
  std::vector<PointI> m_polygon2;
};

// Inserts every crossing into both polygons at its place. The positions refer to the
// normalised copies, so the vectors should already be in normal form. False (vectors
// unchanged) when nothing crosses.
bool UpdateTwoPolygonWithIntersectPoints(std::vector<PointI>& polygon1,
                                         std::vector<PointI>& polygon2);

// Do the outlines of the two polygons meet? False when either is empty; one wholly
// inside the other does not meet it.
bool CheckPolygonIntersectsPolygon(const PointI* p, int n, const PointI* q, int m);

// The pieces of polygon outside cutter; no value when nothing crosses.
optional<std::vector<std::vector<PointI>>> CutPolygonWithPolygon(
    const std::vector<PointI>& polygon, const std::vector<PointI>& cutter);

}  // namespace KyvSoftware::Maths
