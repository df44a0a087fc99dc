#pragma once
// Planar geometry on integer and float points: distances, angles, segment crossings,
// containment, areas, bounds and rectangle fitting. Pure functions, safe on any thread.
// Degrees and radians convert with pi taken as 3.141592654.
#include <cmath>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::RectF;
using CommonTypes::RectI;

// Distance of a point from an unbounded line and the position t of its foot
// (0 at the first end, 1 at the second, not clamped).
struct DistanceAndPosition {
  double distance;
  double t;
  friend bool operator==(const DistanceAndPosition&, const DistanceAndPosition&) = default;
};

// ---- Distances and projections

double DistanceBetween2Points(const PointI& a, const PointI& b);

// Perpendicular distance of p from the segment when its foot lies on the segment
// (0 <= t <= 1), else notFound; notFound too for a segment of length <= 1e-8.
// t, when given, receives the foot position (0.5 for a degenerate segment).
double GetSmallestDistanceToLine(double x1, double y1, double x2, double y2, double px, double py,
                                 double notFound, double* t = nullptr);
double GetSmallestDistanceToLine(const PointI& a, const PointI& b, const PointI& p,
                                 double notFound);

// GetSmallestDistanceToLine(a, b, p, notFound) for one segment and many points: the
// segment's length and direction are worked out once rather than for every point.
class SegmentDistance {
 public:
  SegmentDistance() = default;  // of no segment: notFound for every point
  SegmentDistance(const PointI& a, const PointI& b);
  double To(const PointI& p, double notFound) const {
    if (!m_usable) return notFound;
    const double px = p.x, py = p.y;
    const double pos = ((px - m_x1) * m_ux + (py - m_y1) * m_uy) / m_len;
    if (pos >= 0.0 && pos <= 1.0) return std::fabs((px - m_x1) * m_uy - (py - m_y1) * m_ux);
    return notFound;
  }

 private:
  double m_x1 = 0, m_y1 = 0, m_len = 0, m_ux = 0, m_uy = 0;
  bool m_usable = false;
};

// Distance from the unbounded line; empty for a line shorter than 1e-8.
optional<DistanceAndPosition> GetSmallestDistanceToLine2(double x1, double y1, double x2, double y2,
                                                         double px, double py);
optional<DistanceAndPosition> GetSmallestDistanceToLine2(PointI a, PointI b, PointI p);
optional<DistanceAndPosition> GetSmallestDistanceToLine(PointF a, PointF b, PointF p);

// ---- Angles

// Angle at m between m->a and m->b, 0 to 180 degrees; 0 when m equals a or b.
double GetInternalAngleAtMidPoint(const PointI& a, const PointI& m, const PointI& b);
// Squared cosine of that angle with the cosine's sign; not a number for a zero arm.
double SignedDotProductSquared(const PointI& a, const PointI& m, const PointI& b);
// Whether a->b turned by angle degrees lies within tolerance degrees of the x axis.
bool IsLineSameAngle(int angle, const PointI& a, const PointI& b, int tolerance);

// ---- Intersections

// Segments a-b and c-d meet; touching ends count, parallel segments never do.
bool LineIntersect(const PointI& a, const PointI& b, const PointI& c, const PointI& d);
// 0 for a degenerate or parallel pair (x, y untouched); else writes the crossing of
// the two lines and returns 1 when it lies on both segments, 2 otherwise.
int LineIntersectExt(const PointI& a, const PointI& b, const PointI& c, const PointI& d, double* x,
                     double* y);
// Segment a-b crosses an edge of the closed ring; edges sharing an end with it never count.
bool LineIntersectWithPolyline(const PointI* ring, const int& count, const PointI& a,
                               const PointI& b);
// One edge P->Q of that test (the edge ending at ring point i starts at point i - 1).
bool SegmentCrossesRingEdge(const PointI& P, const PointI& Q, const PointI& a, const PointI& b);
// Removes one self-crossing of an open chain by reversing the run between the
// crossing segments; true when one was found.
bool HandleIntersectedPolygon(PointI* points, int count);
// Segment a-b enters the rectangle (far edges excluded); corner or edge contact is no crossing.
bool LineCrossRectangle(const PointF& a, const PointF& b, const RectF& r);

// ---- Containment

// Even-odd rule; a point on a left-hand edge is inside, on a right-hand edge outside.
bool CheckPointInPolygon(const PointI* ring, int count, const PointI& p);
// One edge of that test, from ring point i - 1 to point i: whether it crosses the ray from
// p towards growing x (half-open in y).
bool RingEdgeCrossesRayRight(const PointI& to, const PointI& from, const PointI& p);
// Nonzero winding over all rings together; rings of fewer than 3 points are skipped.
bool PointInPolygons_Winding(std::vector<std::pair<const PointI*, unsigned>> rings, const PointI& p);
bool PointInPolygons_Winding(std::vector<std::pair<const PointF*, unsigned>> rings, const PointF& p);

bool IsPointInTri(PointF p, PointF a, PointF b, PointF c);
bool IsPointInsideRect(RectF r, PointI p);
// c1..c4 in order around the quadrilateral.
bool IsPointInsideRect(PointF c1, PointF c2, PointF c3, PointF c4, PointI p);

// The same area with a width and height that are not negative.
RectF WithPositiveExtent(RectF rect);

// ---- Areas, bounds and fitting

// Shoelace area in float over the closed ring (a repeated first point is not counted
// twice); positive for clockwise vertices with y pointing down. 0 below 3 points.
float AreaOfPolygon(const PointI* ring, unsigned count, bool absolute);
float AreaOfPolygon(const PointF* ring, unsigned count, bool absolute);

// Largest coordinates as right and bottom; no points give the inverted
// (1073741823, 1073741823, -1073741823, -1073741823).
RectI GetBoundingRectangle(const PointI* points, int count);

// The inner rectangle's shape, as large as fits, centred in the outer one.
// The inner rectangle must have positive width and height.
RectI FitRectInsideRect(const RectI& inner, const RectI& outer);

// Scale that brings a picture within the largest dimension, or up towards the
// smallest one without passing the largest. Sizes must be positive.
double GetScaleForImageMinMaxDimension(double width, double height, double minDimension,
                                       double maxDimension);

}  // namespace KyvSoftware::Maths

// (p1.x - p3.x)*(p2.y - p3.y) - (p2.x - p3.x)*(p1.y - p3.y)
float Sign3(KyvSoftware::CommonTypes::PointF p1, KyvSoftware::CommonTypes::PointF p2,
            KyvSoftware::CommonTypes::PointF p3);
