/*
 * Pins down the plane geometry helpers with tables of hand-worked cases, each run in a loop that
 * streams the failing case into the message. SegmentDistance is instead compared with the
 * one-point function on seeded random input, so a failure can be repeated. Many rows sit exactly
 * on a boundary, because the helpers treat edges differently: some count only the near sides of a
 * shape, others count the whole border. The tests share nothing but one constant square, so they
 * can run in any order.
 */
#include "maths/PlanarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace planar_geometry_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

// The ring is left open: the edge from (0, 10) back to (0, 0) is implied, and the tests below rely
// on the helpers adding it.
const PointI kSquare[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

}  // namespace

TEST(PlanarGeometry, SegmentDistanceGivesTheDistanceToLineOfEveryPoint) {
  // Short, long, degenerate and far-off segments; points on the ends, beyond them and
  // across the segment, each answered as the one-point function answers it.
  std::mt19937 random(4);
  // Gives values from -reach to reach. At the largest reach used, 1 << 29, the modulus is 2^30 + 1
  // and the difference of two coordinates is at most 2^30, so both still fit an int.
  const auto coordinate = [&](int reach) { return static_cast<int>(random() % (2 * reach + 1)) - reach; };
  for (int k = 0; k < 4000; ++k) {
    // Four scales take turns: a reach of 3 makes coincidences and points on the segment common,
    // while the largest one tests the arithmetic on huge differences.
    const int reach = k % 4 == 0 ? 3 : k % 4 == 1 ? 60 : k % 4 == 2 ? 5000 : 1 << 29;
    const PointI a{coordinate(reach), coordinate(reach)};
    // One segment in fifty has both ends equal, so the degenerate branch is met 80 times in 4000.
    const PointI b = k % 50 == 0 ? a : PointI{coordinate(reach), coordinate(reach)};
    const SegmentDistance segment(a, b);
    for (int j = 0; j < 20; ++j) {
      const PointI p = j == 0 ? a : j == 1 ? b : PointI{coordinate(reach), coordinate(reach)};
      // Two different defaults are used in turn, so an answer that ignored the argument and
      // returned a fixed value would be noticed.
      const double notFound = j % 2 == 0 ? 1000.0 : -1.0;
      const double expected = GetSmallestDistanceToLine(a, b, p, notFound);
      // The comparison is exact, not within a tolerance: both routes have to round in the same
      // way. Reordering the arithmetic in just one of them can break this.
      ASSERT_EQ(segment.To(p, notFound), expected) << k << " " << j;
    }
  }
  // A default-constructed segment has no line to measure to and hands back the default it is
  // given.
  EXPECT_EQ(SegmentDistance().To(PointI{1, 2}, 7.0), 7.0);
}

TEST(PlanarGeometry, DistanceToSegmentUsesPerpendicularOrDefault) {
  // The foot of the perpendicular lies at fraction t along the segment. For (15, 3) against (0,
  // 0)-(10, 0), t is 15 * 10 / 100 = 1.5, which is past 1, so the distance is the default -1.
  struct Case {
    double x1, y1, x2, y2, px, py;
    double expect;
    double expectT;
  } cases[] = {
      {0, 0, 10, 0, 5, 3, 3.0, 0.5},
      {0, 0, 10, 0, 15, 3, -1.0, 1.5},   // foot beyond the end: default, t still stored
      {0, 0, 10, 0, -5, -3, -1.0, -0.5},
      {2, 2, 2, 2, 5, 3, -1.0, 0.5},     // degenerate: default with t = 0.5
      {0, 0, 10, 0, 10, 4, 4.0, 1.0},    // foot on the end point counts
  };
  for (const Case& c : cases) {
    // 99 is no expected result, so the check on t also proves that it is written when the default
    // distance is returned.
    double t = 99;
    const double d = GetSmallestDistanceToLine(c.x1, c.y1, c.x2, c.y2, c.px, c.py, -1.0, &t);
    EXPECT_DOUBLE_EQ(d, c.expect) << c.px << "," << c.py;
    EXPECT_DOUBLE_EQ(t, c.expectT) << c.px << "," << c.py;
  }
  EXPECT_DOUBLE_EQ(GetSmallestDistanceToLine(PointI{0, 0}, PointI{10, 0}, PointI{5, -3}, 7.0), 3.0);
  // The point lies on the line itself but at t = 1.1, so the answer is the default and not 0.
  EXPECT_DOUBLE_EQ(GetSmallestDistanceToLine(PointI{0, 0}, PointI{10, 0}, PointI{11, 0}, 7.0), 7.0);
}

TEST(PlanarGeometry, DistanceToUnboundedLine) {
  // The same point that got the default from the bounded version has a distance here, since t may
  // lie outside 0 to 1.
  auto r = GetSmallestDistanceToLine2(0, 0, 10, 0, 15, 3);
  ASSERT_TRUE(r.has_value());
  EXPECT_DOUBLE_EQ(r->distance, 3.0);
  EXPECT_DOUBLE_EQ(r->t, 1.5);
  // Ends only 1e-9 apart are already too close to define a direction, so there is no result.
  EXPECT_FALSE(GetSmallestDistanceToLine2(1, 1, 1 + 1e-9, 1, 5, 5).has_value());
  // On this vertical line the foot is (0, -4), one whole length before the start, which gives t =
  // -1.
  auto ri = GetSmallestDistanceToLine2(PointI{0, 0}, PointI{0, 4}, PointI{-3, -4});
  ASSERT_TRUE(ri.has_value());
  EXPECT_DOUBLE_EQ(ri->distance, 3.0);
  EXPECT_DOUBLE_EQ(ri->t, -1.0);
  auto rf = GetSmallestDistanceToLine(PointF{0, 0}, PointF{2, 0}, PointF{1, 0.5f});
  ASSERT_TRUE(rf.has_value());
  EXPECT_DOUBLE_EQ(rf->distance, 0.5);
  EXPECT_DOUBLE_EQ(rf->t, 0.5);
}

TEST(PlanarGeometry, AnglesAtMidPoint) {
  struct Case {
    PointI a, m, b;
    double angle;
  } cases[] = {
      {{10, 0}, {0, 0}, {0, 10}, 90.0},
      {{10, 0}, {0, 0}, {-10, 0}, 180.0},
      {{10, 0}, {0, 0}, {20, 0}, 0.0},
      {{0, 0}, {0, 0}, {5, 5}, 0.0},  // m equals a
      {{10, 0}, {0, 0}, {10, 10}, 45.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(GetInternalAngleAtMidPoint(c.a, c.m, c.b), c.angle, 1e-6) << c.angle;

  // The value is the squared cosine of the angle at the middle point, with the sign of the dot
  // product kept. Here the dot product is 100 and the squared lengths are 100 and 200, so 100 *
  // 100 / (100 * 200) = 0.5. An angle of 135 degrees gives the same size with a minus sign.
  EXPECT_DOUBLE_EQ(SignedDotProductSquared({10, 0}, {0, 0}, {10, 10}), 0.5);
  EXPECT_DOUBLE_EQ(SignedDotProductSquared({10, 0}, {0, 0}, {-10, 10}), -0.5);
  EXPECT_DOUBLE_EQ(SignedDotProductSquared({10, 0}, {0, 0}, {0, 7}), 0.0);
  // An arm of length zero gives NaN here, whereas GetInternalAngleAtMidPoint answers 0 for it;
  // callers comparing the result must allow for that.
  EXPECT_TRUE(std::isnan(SignedDotProductSquared({0, 0}, {0, 0}, {0, 7})));
}

TEST(PlanarGeometry, LineSameAngleTurnsByTheAngle) {
  // Direction (10, -10) is -45 degrees; turned by +45 it lies on the x axis.
  EXPECT_TRUE(IsLineSameAngle(45, {0, 0}, {10, -10}, 5));
  // This direction is already at 45 degrees, so turning it by 45 more makes it vertical.
  EXPECT_FALSE(IsLineSameAngle(45, {0, 0}, {10, 10}, 5));
  EXPECT_TRUE(IsLineSameAngle(45, {0, 0}, {-10, 10}, 5));  // modulo 180
  // The slope 1 in 10 is about 5.7 degrees and falls within the tolerance of 10; 3 in 10 below is
  // about 16.7 and does not.
  EXPECT_TRUE(IsLineSameAngle(0, {0, 0}, {10, 1}, 10));
  EXPECT_FALSE(IsLineSameAngle(0, {0, 0}, {10, 3}, 10));
  // Two equal points have no direction and match no angle.
  EXPECT_FALSE(IsLineSameAngle(0, {4, 4}, {4, 4}, 10));
}

TEST(PlanarGeometry, SegmentIntersectionIsInclusiveButNotForParallels) {
  struct Case {
    PointI a, b, c, d;
    bool meet;
  } cases[] = {
      {{0, 0}, {10, 0}, {10, 0}, {10, 5}, true},   // touching ends
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},  // proper crossing
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},   // collinear overlap
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},   // parallel
      {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false},
      {{0, 0}, {10, 0}, {5, 0}, {5, 5}, true},     // T junction
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineIntersect(c.a, c.b, c.c, c.d), c.meet) << c.c.x << "," << c.c.y;
    // Swapping the two segments must not change the answer, which matters for the touching and
    // T-shaped cases.
    EXPECT_EQ(LineIntersect(c.c, c.d, c.a, c.b), c.meet) << c.c.x << "," << c.c.y;
  }
}

TEST(PlanarGeometry, LineIntersectExtReportsCrossingAndWhereItLies) {
  double x = -7, y = -7;
  EXPECT_EQ(LineIntersectExt({0, 0}, {10, 0}, {5, -5}, {5, 5}, &x, &y), 1);
  EXPECT_DOUBLE_EQ(x, 5.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  // The code 2 means that the lines meet outside at least one of the segments; the crossing is
  // still stored, here at x = 20, beyond the end at 10.
  EXPECT_EQ(LineIntersectExt({0, 0}, {10, 0}, {20, -5}, {20, 5}, &x, &y), 2);
  EXPECT_DOUBLE_EQ(x, 20.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  // The outputs are reset to a marker so that the checks after both 0 results show that they are
  // left untouched.
  x = y = -7;
  EXPECT_EQ(LineIntersectExt({0, 0}, {10, 0}, {0, 3}, {10, 3}, &x, &y), 0);
  EXPECT_EQ(LineIntersectExt({0, 0}, {0, 0}, {0, 3}, {10, 3}, &x, &y), 0);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
}

TEST(PlanarGeometry, SegmentAgainstClosedRing) {
  const int n = 4;
  EXPECT_TRUE(LineIntersectWithPolyline(kSquare, n, {5, 5}, {15, 5}));
  EXPECT_TRUE(LineIntersectWithPolyline(kSquare, n, {-5, 5}, {5, 5}));  // closing edge
  // A segment wholly inside meets no edge, so this asks about crossing the outline and not about
  // containment.
  EXPECT_FALSE(LineIntersectWithPolyline(kSquare, n, {2, 2}, {8, 8}));
  EXPECT_FALSE(LineIntersectWithPolyline(kSquare, n, {5, 5}, {5, 5}));
  EXPECT_FALSE(LineIntersectWithPolyline(kSquare, 0, {5, 5}, {15, 5}));
  // Shares the end (10, 0) with two edges: those never count.
  EXPECT_FALSE(LineIntersectWithPolyline(kSquare, n, {10, 0}, {20, 0}));
}

TEST(PlanarGeometry, HandleIntersectedPolygonUndoesOneCrossing) {
  // Segment 0-1 crosses segment 3-4 of the open chain.
  std::vector<PointI> chain{{0, 0}, {10, 10}, {10, 20}, {0, 20}, {10, 0}, {20, 0}, {30, 0}};
  ASSERT_TRUE(HandleIntersectedPolygon(chain.data(), static_cast<int>(chain.size())));
  // Points 1 to 3 are reversed in place. The crossing edges (0, 0)-(10, 10) and (0, 20)-(10, 0)
  // are replaced by (0, 0)-(0, 20) and (10, 10)-(10, 0), while the chain keeps its ends and its
  // number of points.
  const std::vector<PointI> expect{{0, 0}, {0, 20}, {10, 20}, {10, 10}, {10, 0}, {20, 0}, {30, 0}};
  EXPECT_EQ(chain, expect);
  // Nothing crosses any more, so false tells a caller that repeats the call when to stop.
  EXPECT_FALSE(HandleIntersectedPolygon(chain.data(), static_cast<int>(chain.size())));
  EXPECT_FALSE(HandleIntersectedPolygon(chain.data(), 1));
}

TEST(PlanarGeometry, LineCrossRectangle) {
  const RectF r{0, 0, 10, 10};
  struct Case {
    PointF a, b;
    bool cross;
  } cases[] = {
      {{5, 5}, {20, 20}, true},     // one end inside
      {{0, 0}, {-5, -5}, true},     // near corner is inside
      {{10, 5}, {20, 5}, false},    // far edge excluded, both beyond it
      {{-5, 5}, {15, 5}, true},     // straight through
      {{-5, 20}, {20, -5}, true},   // cuts across, both ends outside
      {{-5, -5}, {-1, 20}, false},  // both left
      {{-5, 5}, {5, 15}, false},    // passes the corner (0, 10) only
      {{-5, 0}, {15, 0}, false},    // along the top edge
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineCrossRectangle(c.a, c.b, r), c.cross) << c.a.x << "," << c.a.y;
}

TEST(PlanarGeometry, EvenOddContainmentOfTheSquare) {
  // Points on the sides x = 0 and y = 0 count as inside, those on x = 10 and y = 10 do not.
  struct Case {
    PointI p;
    bool inside;
  } cases[] = {
      {{5, 5}, true}, {{0, 5}, true}, {{10, 5}, false}, {{5, 0}, true}, {{5, 10}, false},
      {{-1, 5}, false}, {{11, 5}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckPointInPolygon(kSquare, 4, c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(CheckPointInPolygon(kSquare, 0, {5, 5}));
}

TEST(PlanarGeometry, WindingOverOutlineAndHoles) {
  const PointI outline[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // The hole runs the other way round, so at its centre the windings cancel, 1 - 1 = 0, and the
  // point is outside. With holeSame they add up to 2, which is not zero and therefore inside.
  const PointI holeOpposite[] = {{40, 40}, {40, 60}, {60, 60}, {60, 40}};
  // This ring repeats its first point, which adds an edge of length zero and must not change the
  // winding.
  const PointI holeSame[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
  const PointI inHole{50, 50}, inBody{20, 20}, outside{150, 50};
  EXPECT_FALSE(PointInPolygons_Winding({{outline, 4}, {holeOpposite, 4}}, inHole));
  EXPECT_TRUE(PointInPolygons_Winding({{outline, 4}, {holeOpposite, 4}}, inBody));
  EXPECT_TRUE(PointInPolygons_Winding({{outline, 4}, {holeSame, 5}}, inHole));
  EXPECT_FALSE(PointInPolygons_Winding({{outline, 4}}, outside));
  EXPECT_FALSE(PointInPolygons_Winding({{outline, 2}}, inBody));  // too short: skipped

  const PointF outlineF[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  EXPECT_TRUE(PointInPolygons_Winding({{outlineF, 4}}, PointF{0.5f, 99.5f}));
  EXPECT_FALSE(PointInPolygons_Winding({{outlineF, 4}}, PointF{-0.5f, 50}));
}

TEST(PlanarGeometry, TrianglesAndQuadrilaterals) {
  // The result is the cross product, twice the triangle's area of 50.
  EXPECT_EQ(Sign3({0, 0}, {10, 0}, {0, 10}), 100.0f);
  EXPECT_TRUE(IsPointInTri({2, 2}, {0, 0}, {10, 0}, {0, 10}));
  // The same triangle with its corners in the opposite order: containment must not depend on
  // orientation.
  EXPECT_TRUE(IsPointInTri({2, 2}, {0, 0}, {0, 10}, {10, 0}));
  EXPECT_FALSE(IsPointInTri({8, 8}, {0, 0}, {10, 0}, {0, 10}));
  const RectF r{0, 0, 10, 10};
  // All four sides belong to the rectangle here, so (10, 10) is inside, unlike in
  // CheckPointInPolygon.
  for (PointI p : {PointI{0, 0}, PointI{10, 10}, PointI{5, 10}, PointI{5, 5}})
    EXPECT_TRUE(IsPointInsideRect(r, p)) << p.x << "," << p.y;
  EXPECT_FALSE(IsPointInsideRect(r, {11, 5}));
  EXPECT_TRUE(IsPointInsideRect({0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 7}));
}

TEST(PlanarGeometry, AreaIsSignedByOrientation) {
  EXPECT_EQ(AreaOfPolygon(kSquare, 4, false), 100.0f);
  // Repeating the first point adds only a zero term to the sum, so open and closed rings have the
  // same area.
  const PointI closed[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(AreaOfPolygon(closed, 5, false), 100.0f);
  const PointI reversed[] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  EXPECT_EQ(AreaOfPolygon(reversed, 4, false), -100.0f);
  // The last argument asks for the area without its sign.
  EXPECT_EQ(AreaOfPolygon(reversed, 4, true), 100.0f);
  EXPECT_EQ(AreaOfPolygon(kSquare, 2, false), 0.0f);
  const PointF tri[] = {{0, 0}, {4, 0}, {0, 3}};
  EXPECT_EQ(AreaOfPolygon(tri, 3, false), 6.0f);
}

TEST(PlanarGeometry, BoundingRectangle) {
  // With no points the rectangle comes back inverted, left greater than right, so it must not be
  // used as a real extent.
  EXPECT_EQ(GetBoundingRectangle(kSquare, 0), (RectI{1073741823, 1073741823, -1073741823, -1073741823}));
  const PointI pts[] = {{3, -2}, {-7, 5}, {4, 1}};
  EXPECT_EQ(GetBoundingRectangle(pts, 3), (RectI{-7, -2, 4, 5}));
}

TEST(PlanarGeometry, FitRectInsideRectKeepsAspectAndCentres) {
  // The third row scales 10 x 10 by 4 to fit the height of 40. The spare width is 100 - 40 = 60,
  // half of it goes on each side, and left becomes 10 + 30 = 40.
  struct Case {
    RectI inner, outer, expect;
  } cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}},
      {{0, 0, 100, 200}, {0, 0, 100, 100}, {25, 0, 75, 100}},
      {{5, 5, 15, 15}, {10, 20, 110, 60}, {40, 20, 80, 60}},
      {{0, 0, 3, 1}, {0, 0, 10, 10}, {0, 4, 10, 7}},  // 10/3 = 3.33 rounds to 3
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitRectInsideRect(c.inner, c.outer), c.expect) << c.inner.right << "x" << c.inner.bottom;
}

// Products beyond 32 bits: a drawing of millions of units on a page, a picture over such
// a drawing, and the widest edges a rectangle can have.
TEST(PlanarGeometry, FitRectInsideRectOfLargeSides) {
  // In the first row 3000000 * 756 = 2268000000 is already above INT32_MAX. A side may also shrink
  // to nothing, as in the fifth row, where left and right are both 500. In the last row even the
  // outer width, 2^32 - 1, does not fit an int.
  struct Case {
    RectI inner, outer, expect;
  } cases[] = {
      {{0, 0, 3000000, 3000000}, {18, 18, 594, 774}, {18, 108, 594, 684}},
      {{0, 0, 3000000, 1000000}, {18, 18, 594, 774}, {18, 300, 594, 492}},
      {{0, 0, 4000, 3000}, {-1500000, -1500000, 1500000, 1500000}, {-1500000, -1125000, 1500000, 1125000}},
      {{0, 0, INT32_MAX, INT32_MAX}, {0, 0, 100, 100}, {0, 0, 100, 100}},
      {{0, 0, 1, INT32_MAX}, {0, 0, 1000, 1000}, {500, 0, 500, 1000}},
      {{0, 0, 2, 1}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, -1073741824, INT32_MAX, 1073741824}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitRectInsideRect(c.inner, c.outer), c.expect) << c.inner.right << "x" << c.inner.bottom;
}

TEST(PlanarGeometry, ScaleForImageMinMaxDimension) {
  // The larger side is brought down to the maximum, 300 / 400 = 0.75, or the smaller one up to the
  // minimum, 100 / 50 = 2. In the last row the minimum would need a factor of 5, but 290 may only
  // grow to 300.
  struct Case {
    double w, h, mn, mx, expect;
  } cases[] = {
      {50, 400, 100, 300, 0.75},
      {50, 80, 100, 300, 2.0},
      {150, 200, 100, 300, 1.0},
      {20, 290, 100, 300, 300.0 / 290.0},  // growing stops at the largest dimension
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(GetScaleForImageMinMaxDimension(c.w, c.h, c.mn, c.mx), c.expect) << c.w << "x" << c.h;
}

}  // namespace planar_geometry_test
