/*
 * Answers questions about points, segments, rings and rectangles by way of cross and dot products.
 * Integer inputs mostly pass through Diff into double, and the yes-or-no segment crossings share
 * SegmentsMeet, which the ring test and the chain untangling both call. Even-odd containment and
 * ring crossing each split off a single-edge function, so the loops only pair up neighbouring
 * points. The integer and float overloads of winding and area run one template in float. Sign3
 * sits at global scope and supplies the half-plane test behind the triangle and rectangle checks.
 */
#include "maths/PlanarGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "maths/Angles.h"

namespace KyvSoftware::Maths {

namespace {

constexpr double kDegenerate = 1e-8;
// Integer input makes den a whole number, so this threshold only separates zero from nonzero.
constexpr double kParallel = 1e-32;

// Differences of integer coordinates are 32-bit machine differences.
double Diff(std::int32_t a, std::int32_t b) {
  // Unsigned subtraction gives wraparound a defined result where signed overflow would be
  // undefined: 2147483647 minus -1 yields -2147483648. Points less than 2^31 apart on each axis
  // get their true difference.
  return static_cast<double>(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b)));
}

// Inclusive crossing test of P->Q against R->S; parallel and collinear pairs never meet.
bool SegmentsMeet(const PointI& P, const PointI& Q, const PointI& R, const PointI& S) {
  const double d1x = Diff(Q.x, P.x), d1y = Diff(Q.y, P.y);
  const double d2x = Diff(S.x, R.x), d2y = Diff(S.y, R.y);
  const double wx = Diff(P.x, R.x), wy = Diff(P.y, R.y);
  // s / den is the position of the crossing along P->Q and u / den the one along R->S; comparing
  // numerators with den avoids the division. For (0,0)->(4,4) against (0,4)->(4,0), den is -32 and
  // s and u are both -16, so they meet halfway.
  const double den = d1x * d2y - d2x * d1y;
  const double s = d2x * wy - d2y * wx;
  const double u = d1x * wy - d1y * wx;
  if (den > kParallel) return 0 <= s && s <= den && 0 <= u && u <= den;
  // A negative den turns the inequalities round, so the same 0 to 1 range reads from den up to 0.
  if (den < -kParallel) return den <= s && s <= 0 && den <= u && u <= 0;
  return false;
}

// Sends a ray from the point towards smaller x and adds up signed crossings. One sum runs over all
// the rings, so a hole wound against its outer ring cancels to 0, while one wound the same way
// stays inside.
template <class P>
bool WindingTest(const std::vector<std::pair<const P*, unsigned>>& rings, float px, float py) {
  int sum = 0;
  for (const auto& [ring, n] : rings) {
    if (ring == nullptr || n < 3) continue;
    const bool closedAlready = ring[0].x == ring[n - 1].x && ring[0].y == ring[n - 1].y;
    const unsigned edges = closedAlready ? n - 1 : n;
    for (unsigned i = 0; i < edges; ++i) {
      const P& a = ring[i];
      // The wrap to point 0 is reached only by an open ring; a ring that repeats its first point
      // stops one edge earlier.
      const P& b = ring[i + 1 == n ? 0 : i + 1];
      const float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
      const float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
      if (ay == by) continue;
      // An end exactly at py counts as not below it, so a vertex shared by two edges at the ray's
      // height is not counted twice as the ring passes through.
      if ((ay < py) == (by < py)) continue;
      const float lhs = (py - ay) * (bx - ax);
      const float rhs = (by - ay) * (px - ax);
      // Multiplying out keeps division away, but the comparison flips with the sign of by - ay. An
      // edge of growing y counts when it crosses at or left of px, one of falling y only when
      // strictly left.
      if (by > ay) {
        if (lhs <= rhs) --sum;
      } else {
        if (lhs > rhs) ++sum;
      }
    }
  }
  return sum != 0;
}

// Twice the area is the sum of cross products of neighbouring points. The square (0,0), (10,0),
// (10,10), (0,10) gives 0 + 100 + 100 + 0, hence an area of 100; the reverse order gives -100
// unless absolute is set.
template <class P>
float ShoelaceArea(const P* ring, unsigned count, bool absolute) {
  if (ring == nullptr || count < 3) return 0.0f;
  unsigned n = count;
  if (ring[n - 1].x == ring[0].x && ring[n - 1].y == ring[0].y) --n;
  float sum = 0.0f;
  for (unsigned i = 0; i < n; ++i) {
    const unsigned j = i + 1 == n ? 0 : i + 1;
    const float xi = static_cast<float>(ring[i].x), yi = static_cast<float>(ring[i].y);
    const float xj = static_cast<float>(ring[j].x), yj = static_cast<float>(ring[j].y);
    sum += xi * yj - xj * yi;
  }
  const float area = sum * 0.5f;
  return absolute ? std::fabs(area) : area;
}

}  // namespace

double DistanceBetween2Points(const PointI& a, const PointI& b) {
  return std::hypot(Diff(b.x, a.x), Diff(b.y, a.y));
}

double GetSmallestDistanceToLine(double x1, double y1, double x2, double y2, double px, double py,
                                 double notFound, double* t) {
  if (t) *t = 0.5;
  const double len = std::hypot(x2 - x1, y2 - y1);
  // Written as a negation so that a NaN length also ends here, before anything is divided by it.
  if (!(len > kDegenerate)) return notFound;
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const double pos = ((px - x1) * ux + (py - y1) * uy) / len;
  // Stored before the range check, so the caller learns the foot even when the result is notFound.
  // For (0,0)->(10,0), the point (4,3) gives t 0.4 and distance 3, while (12,3) gives t 1.2 and
  // notFound.
  if (t) *t = pos;
  if (pos >= 0.0 && pos <= 1.0) return std::fabs((px - x1) * uy - (py - y1) * ux);
  return notFound;
}

// The initialisers build on one another: m_len reads m_x1 and m_y1, and m_usable reads m_len. This
// relies on the declaration order in the class, so keep that order when adding or moving fields.
SegmentDistance::SegmentDistance(const PointI& a, const PointI& b)
    : m_x1(a.x), m_y1(a.y), m_len(std::hypot(double(b.x) - m_x1, double(b.y) - m_y1)), m_usable(m_len > kDegenerate) {
  if (!m_usable) return;
  m_ux = (double(b.x) - m_x1) / m_len;
  m_uy = (double(b.y) - m_y1) / m_len;
}

double GetSmallestDistanceToLine(const PointI& a, const PointI& b, const PointI& p,
                                 double notFound) {
  return GetSmallestDistanceToLine(a.x, a.y, b.x, b.y, p.x, p.y, notFound, nullptr);
}

optional<DistanceAndPosition> GetSmallestDistanceToLine2(double x1, double y1, double x2, double y2,
                                                         double px, double py) {
  const double len = std::hypot(x2 - x1, y2 - y1);
  // Unlike the segment version, a length of exactly 1e-8 is accepted here, and a foot beyond
  // either end still gives a result.
  if (!(len >= kDegenerate)) return {};
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
  const double t = ((px - x1) * ux + (py - y1) * uy) / len;
  return DistanceAndPosition{std::fabs((px - x1) * uy - (py - y1) * ux), t};
}

optional<DistanceAndPosition> GetSmallestDistanceToLine2(PointI a, PointI b, PointI p) {
  return GetSmallestDistanceToLine2(a.x, a.y, b.x, b.y, p.x, p.y);
}

optional<DistanceAndPosition> GetSmallestDistanceToLine(PointF a, PointF b, PointF p) {
  return GetSmallestDistanceToLine2(a.x, a.y, b.x, b.y, p.x, p.y);
}

double GetInternalAngleAtMidPoint(const PointI& a, const PointI& m, const PointI& b) {
  // A zero arm would make the divisor below zero.
  if (m == a || m == b) return 0.0;
  const double ax = Diff(m.x, a.x), ay = Diff(m.y, a.y);
  const double bx = Diff(b.x, m.x), by = Diff(b.y, m.y);
  const double cx = Diff(b.x, a.x), cy = Diff(b.y, a.y);
  const double p = ax * ax + ay * ay;
  const double q = bx * bx + by * by;
  const double r = cx * cx + cy * cy;
  // Law of cosines on squared side lengths. With a (1,0), m (0,0) and b (0,1), p and q are 1 and r
  // is 2, so the cosine is 0 and the angle about 90.
  const double cosine = (p + q - r) / (2.0 * std::sqrt(p * q));
  // Rounding can push the cosine of collinear points slightly past 1 or -1, where acos would
  // return NaN.
  if (cosine > 1.0) return 0.0;
  if (cosine < -1.0) return 180.0;
  return std::acos(cosine) * 180.0 / kPiTenDigits;
}

double SignedDotProductSquared(const PointI& a, const PointI& m, const PointI& b) {
  const double ux = Diff(a.x, m.x), uy = Diff(a.y, m.y);
  const double vx = Diff(b.x, m.x), vy = Diff(b.y, m.y);
  const double dot = ux * vx + uy * vy;
  // Multiplying dot by its own magnitude squares it without losing the sign, and no square root is
  // needed. Arms (1,0) and (-1,1) give dot -1 and a product of 2, so the result is -0.5.
  return std::fabs(dot) * dot / ((vx * vx + vy * vy) * (ux * ux + uy * uy));
}

bool IsLineSameAngle(int angle, const PointI& a, const PointI& b, int tolerance) {
  const double theta = angle * kPiTenDigits / 180.0;
  const double dx = Diff(b.x, a.x), dy = Diff(b.y, a.y);
  const double c = std::cos(theta), s = std::sin(theta);
  const double xr = c * dx - s * dy;
  const double yr = s * dx + c * dy;
  // The ratio drops the direction, so b->a matches whenever a->b does. A line turned exactly
  // upright divides by zero and a zero-length one gives NaN; both compare false. The strict
  // comparison means a tolerance of 0 never matches.
  return std::tan(tolerance * kPiTenDigits / 180.0) > std::fabs(yr / xr);
}

bool LineIntersect(const PointI& a, const PointI& b, const PointI& c, const PointI& d) {
  return SegmentsMeet(a, b, c, d);
}

int LineIntersectExt(const PointI& a, const PointI& b, const PointI& c, const PointI& d, double* x,
                     double* y) {
  const double d1x = Diff(b.x, a.x), d1y = Diff(b.y, a.y);
  if (d1x * d1x + d1y * d1y < kDegenerate) return 0;
  const double d2x = Diff(d.x, c.x), d2y = Diff(d.y, c.y);
  if (d2x * d2x + d2y * d2y < kDegenerate) return 0;
  const double den = d1x * d2y - d1y * d2x;
  if (den == 0.0) return 0;
  const double acy = Diff(a.y, c.y), acx = Diff(a.x, c.x);
  const double t2 = (d1x * acy + d1y * Diff(c.x, a.x)) / den;
  const double t1 = (acy * d2x - acx * d2y) / den;
  // The crossing is measured from c along c->d and written even when it lies off the segments. For
  // (0,0)->(2,0) and (4,-1)->(4,1), t2 is 0.5 and t1 is 2, so (4,0) is written and 2 returned.
  if (x) *x = c.x + d2x * t2;
  if (y) *y = c.y + d2y * t2;
  return (t1 >= 0.0 && t1 <= 1.0 && t2 >= 0.0 && t2 <= 1.0) ? 1 : 2;
}

bool SegmentCrossesRingEdge(const PointI& P, const PointI& Q, const PointI& a, const PointI& b) {
  const int minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
  const int minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
  // A cheap bounding box rejection; the strict comparisons let boxes that only touch go on to the
  // exact test.
  if ((P.x < minX && Q.x < minX) || (P.x > maxX && Q.x > maxX) || (P.y < minY && Q.y < minY) ||
      (P.y > maxY && Q.y > maxY))
    return false;
  // A segment drawn from a ring vertex would otherwise always meet the two edges that join there.
  if (P == a || P == b || Q == a || Q == b) return false;
  return SegmentsMeet(P, Q, a, b);
}

bool LineIntersectWithPolyline(const PointI* ring, const int& count, const PointI& a,
                               const PointI& b) {
  if (a == b || count <= 0 || ring == nullptr) return false;
  // Index 0 stands for the closing edge from the last point. If the ring repeats its first point,
  // that edge has zero length and never meets anything.
  for (int i = 0; i < count; ++i)
    if (SegmentCrossesRingEdge(ring[i == 0 ? count - 1 : i - 1], ring[i], a, b)) return true;
  return false;
}

bool HandleIntersectedPolygon(PointI* points, int count) {
  if (points == nullptr || count < 2) return false;
  for (int i = 0; i + 3 < count - 2; ++i) {
    for (int j = i + 3; j < count - 2; ++j) {
      if (SegmentsMeet(points[i], points[i + 1], points[j], points[j + 1])) {
        // Reversing points i + 1 to j swaps the two crossing segments for i to j and i + 1 to j +
        // 1: with i 0 and j 3, the order 0 1 2 3 4 becomes 0 3 2 1 4. Both end points of the chain
        // stay in place. The search ends here because the order it was walking has changed.
        std::reverse(points + i + 1, points + j + 1);
        return true;
      }
    }
  }
  return false;
}

bool LineCrossRectangle(const PointF& a, const PointF& b, const RectF& r) {
  const float right = r.x + r.width, bottom = r.y + r.height;
  auto inside = [&](const PointF& p) {
    return r.x <= p.x && p.x < right && r.y <= p.y && p.y < bottom;
  };
  if (inside(a) || inside(b)) return true;
  if ((a.x <= r.x && b.x <= r.x) || (a.x >= right && b.x >= right) || (a.y <= r.y && b.y <= r.y) ||
      (a.y >= bottom && b.y >= bottom))
    return false;
  const float fx = b.x - a.x, fy = b.y - a.y;
  // With both ends outside, a segment through the interior must cut at least one diagonal, so two
  // tests replace four sides. Strict limits leave out contact at a corner, where the diagonals
  // end.
  auto crossesDiagonal = [&](float d0x, float d0y, float ex, float ey) {
    const float den = ey * fx - ex * fy;
    if (den == 0.0f) return false;
    const float sNum = fx * (a.y - d0y) - fy * (a.x - d0x);
    const float uNum = ex * (a.y - d0y) - ey * (a.x - d0x);
    const double s = static_cast<double>(sNum) / static_cast<double>(den);
    const double u = static_cast<double>(uNum) / static_cast<double>(den);
    return s > 0.0 && s < 1.0 && u > 0.0 && u < 1.0;
  };
  if (crossesDiagonal(r.x, r.y, r.width, r.height)) return true;
  return crossesDiagonal(r.x, bottom, r.width, -r.height);
}

bool RingEdgeCrossesRayRight(const PointI& to, const PointI& from, const PointI& p) {
  const int yi = to.y, yj = from.y;
  // The lower y is included and the higher one excluded, so a vertex is not counted for both edges
  // of a passing ring. Horizontal edges fail both halves, which keeps the division below from
  // dividing by zero.
  if ((yi <= p.y && p.y < yj) || (yj <= p.y && p.y < yi)) {
    const double cross = Diff(p.y, yi) * Diff(from.x, to.x) / Diff(yj, yi) + static_cast<double>(to.x);
    return p.x < cross;
  }
  return false;
}

// Each crossing to the right flips the answer. In a square from x 0 to 10, a point at x 0 crosses
// only the right side and is inside; at x 10 it crosses neither and is outside.
bool CheckPointInPolygon(const PointI* ring, int count, const PointI& p) {
  if (ring == nullptr || count <= 0) return false;
  bool inside = false;
  for (int i = 0, j = count - 1; i < count; j = i++)
    if (RingEdgeCrossesRayRight(ring[i], ring[j], p)) inside = !inside;
  return inside;
}

bool PointInPolygons_Winding(std::vector<std::pair<const PointI*, unsigned>> rings, const PointI& p) {
  // Float holds whole numbers exactly up to 16777216; larger coordinates are rounded before the
  // test.
  return WindingTest(rings, static_cast<float>(p.x), static_cast<float>(p.y));
}

bool PointInPolygons_Winding(std::vector<std::pair<const PointF*, unsigned>> rings, const PointF& p) {
  return WindingTest(rings, p.x, p.y);
}

// Accepts either vertex order, since only agreement of the three signs matters. Zero counts as not
// negative, so a point on an edge is inside for the order with positive signs and outside for the
// other.
bool IsPointInTri(PointF p, PointF a, PointF b, PointF c) {
  const bool s1 = Sign3(p, a, b) < 0.0f;
  const bool s2 = Sign3(p, b, c) < 0.0f;
  const bool s3 = Sign3(p, c, a) < 0.0f;
  return s1 == s2 && s2 == s3;
}

bool IsPointInsideRect(PointF c1, PointF c2, PointF c3, PointF c4, PointI p) {
  const PointF q{static_cast<float>(p.x), static_cast<float>(p.y)};
  return IsPointInTri(q, c1, c2, c3) || IsPointInTri(q, c1, c3, c4);
}

bool IsPointInsideRect(RectF r, PointI p) {
  const float right = r.x + r.width, bottom = r.y + r.height;
  // For positive extents this corner order gives Sign3 positive values inside, so all four borders
  // count as inside, unlike the far edges in LineCrossRectangle.
  return IsPointInsideRect(PointF{r.x, r.y}, PointF{right, r.y}, PointF{right, bottom},
                           PointF{r.x, bottom}, p);
}

float AreaOfPolygon(const PointI* ring, unsigned count, bool absolute) {
  return ShoelaceArea(ring, count, absolute);
}

float AreaOfPolygon(const PointF* ring, unsigned count, bool absolute) {
  return ShoelaceArea(ring, count, absolute);
}

RectI GetBoundingRectangle(const PointI* points, int count) {
  // These limits keep right - left of an empty result at -2147483646, which still fits in 32 bits.
  RectI r{1073741823, 1073741823, -1073741823, -1073741823};
  if (points == nullptr) return r;
  for (int i = 0; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  return r;
}

RectI FitRectInsideRect(const RectI& inner, const RectI& outer) {
  // Sides and products in 64 and 128 bits: a drawing of millions of units a side fitted to
  // a page of hundreds of points wraps in 32 bits. Where 32 bits hold the products, the
  // answers are the same.
  using Wide = __int128;
  const std::int64_t iw = std::int64_t{inner.right} - inner.left, ih = std::int64_t{inner.bottom} - inner.top;
  const std::int64_t ow = std::int64_t{outer.right} - outer.left, oh = std::int64_t{outer.bottom} - outer.top;
  // A < B is ow / iw < oh / ih multiplied out: the width is the tighter limit. An inner 200 by 100
  // in an outer 100 by 100 gives 10000 < 20000, so the height becomes 50, from 25 to 75.
  const Wide A = Wide{ow} * ih, B = Wide{oh} * iw;
  // Halves away from zero, the half added in double as RoundHalfAwayFromZero does; the
  // quotient is at most a side of the outer rectangle.
  const auto round = [](double v) {
    return v > 0 ? static_cast<std::int64_t>(v + 0.5) : -static_cast<std::int64_t>(0.5 - v);
  };
  const auto edge = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  RectI r = outer;
  if (A < B) {
    const std::int64_t h = round(static_cast<double>(A) / static_cast<double>(iw));
    const std::int64_t top = (std::int64_t{outer.top} + outer.bottom) / 2 - h / 2;
    r.top = edge(top);
    // Taken from top rather than from the centre, so an odd height keeps its full size: 51 around
    // 50 runs from 25 to 76.
    r.bottom = edge(top + h);
  } else {
    const std::int64_t w = round(static_cast<double>(B) / static_cast<double>(ih));
    const std::int64_t left = (std::int64_t{outer.left} + outer.right) / 2 - w / 2;
    r.left = edge(left);
    r.right = edge(left + w);
  }
  return r;
}

double GetScaleForImageMinMaxDimension(double width, double height, double minDimension,
                                       double maxDimension) {
  const double sx = maxDimension / width, sy = maxDimension / height;
  // Shrinking comes first: once either side exceeds the maximum, the minimum is no longer
  // considered.
  if (sx < 1.0 || sy < 1.0) return std::min(sx, sy);
  const double ux = minDimension / width, uy = minDimension / height;
  if (!(ux > 1.0) && !(uy > 1.0)) return 1.0;
  // Aims for both sides to reach the minimum, then backs off to the maximum. For 100 by 20 with
  // limits 50 and 200, s starts at 2.5, the width would be 250, and the result is 2.
  double s = std::max(ux, uy);
  if (width * s > maxDimension) s = sx;
  return height * s > maxDimension ? sy : s;
}

// Moves the origin by the negative extent before flipping its sign: x 10 with width -4 becomes x 6
// with width 4.
RectF WithPositiveExtent(RectF rect) {
  if (rect.height < 0) {
    rect.y += rect.height;
    rect.height = -rect.height;
  }
  if (rect.width < 0) {
    rect.x += rect.width;
    rect.width = -rect.width;
  }
  return rect;
}

}  // namespace KyvSoftware::Maths

// Twice the signed area of the triangle, so its sign tells the side of the line p2-p3 on which p1
// lies, and 0 means the three are collinear.
float Sign3(KyvSoftware::CommonTypes::PointF p1, KyvSoftware::CommonTypes::PointF p2,
            KyvSoftware::CommonTypes::PointF p3) {
  return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}
