/*
 * Checks the conversion of SVG elliptical arcs, given by end points, radii, rotation and two
 * flags, into centre form, fitted points and cubic Bezier triples, and the splitting of a cubic
 * segment. The same arc is sent through several of these routes and compared with geometry worked
 * out by hand, mostly as distances from a known centre. Tolerances differ on purpose: fitted
 * points may lie a unit or more off the arc, while Bezier anchors must be within hundredths. Zero
 * radii, coincident ends and huge coordinates have results of their own.
 */
#include "vectors/SVGArcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/KnifeSplitting.h"
#include "vectors/SVGPathObject.h"

namespace svg_arcs_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr double kPi = 3.141592653589793;

// The casts make the subtraction run in double, so large float coordinates lose nothing further
// here.
double Distance(PointF a, PointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

}  // namespace

// A chord of 20 needs a radius of at least 10, so the radii of 5 are doubled and the centre falls
// on the middle of the chord. Seen from (10, 0) the start lies at 180 degrees, and the sweep flag
// sets the sign of the half turn.
TEST(SVGArcs, RadiiTooSmallAreScaledAndTheFlagsPickTheSide) {
  for (int sweep : {0, 1}) {
    const ArcInfo info = CalculateArcInfo({0, 0}, {20, 0}, 5, 5, 0, 0, sweep);
    EXPECT_NEAR(info.centreX, 10, 1e-9);
    EXPECT_NEAR(info.centreY, 0, 1e-9);
    EXPECT_NEAR(info.axisX, 10, 1e-9);
    EXPECT_NEAR(info.axisY, 0, 1e-9);
    EXPECT_NEAR(info.axisRatio, 1, 1e-12);
    EXPECT_EQ(info.startDegrees, 180);
    EXPECT_EQ(info.sweepDegrees, sweep ? 180 : -180);
    EXPECT_NEAR(info.sweepAngle, info.sweepDegrees * kPi / 180, 1e-12);
  }
  // Negative radii are their absolute values; a rotation is taken modulo 360.
  const ArcInfo plain = CalculateArcInfo({0, 0}, {30, 10}, 20, 10, 45, 1, 0);
  // 405 is 360 + 45, so both calls describe the same ellipse.
  const ArcInfo negative = CalculateArcInfo({0, 0}, {30, 10}, -20, -10, 405, 1, 0);
  EXPECT_NEAR(plain.centreX, negative.centreX, 1e-9);
  EXPECT_NEAR(plain.centreY, negative.centreY, 1e-9);
  EXPECT_EQ(plain.startDegrees, negative.startDegrees);
  EXPECT_EQ(plain.sweepDegrees, negative.sweepDegrees);
}

// From centre (10, 0) the start is at 180 degrees and the end at 90, so the short way is -90 and
// the long way 270. Centre (0, 10) mirrors this with 90 and -270. The sweep flag gives the sign
// and the large flag the size, and together they determine the centre.
TEST(SVGArcs, FourFlagCombinationsGiveFourArcs) {
  // Radius 10 from (0, 0) to (10, 10): two centres, each with a short and a long way round.
  const struct {
    int large, sweep;
    double cx, cy, degrees;
  } cases[] = {
      {0, 0, 10, 0, -90}, {0, 1, 0, 10, 90}, {1, 0, 0, 10, -270}, {1, 1, 10, 0, 270},
  };
  for (const auto& c : cases) {
    const ArcInfo info = CalculateArcInfo({0, 0}, {10, 10}, 10, 10, 0, c.large, c.sweep);
    EXPECT_NEAR(info.centreX, c.cx, 1e-6) << c.large << c.sweep;
    EXPECT_NEAR(info.centreY, c.cy, 1e-6) << c.large << c.sweep;
    EXPECT_EQ(info.sweepDegrees, c.degrees) << c.large << c.sweep;
    std::vector<PointF> points;
    PathObjSVG::MakeArcPoints({0, 0}, {10, 10}, 10, 10, 0, c.large, c.sweep, points);
    ASSERT_GE(points.size(), 2u);
    EXPECT_LT(Distance(points.front(), {0, 0}), 1.5);
    EXPECT_LT(Distance(points.back(), {10, 10}), 1.5);
    const std::vector<PointF> triples = MakeBezierCurvesForArc({0, 0}, {10, 10}, 10, 10, 0, c.large, c.sweep);
    // Each triple is incoming handle, anchor, outgoing handle, so anchors sit at indices 1, 4, 7
    // and so on. The first and last triples have no neighbour on one side, where the handle
    // coincides with the anchor.
    ASSERT_EQ(triples.size() % 3, 0u);
    ASSERT_GE(triples.size(), 6u);
    EXPECT_EQ(triples[0], triples[1]);
    EXPECT_EQ(triples[triples.size() - 1], triples[triples.size() - 2]);
    EXPECT_LT(Distance(triples[1], {0, 0}), 0.01);
    EXPECT_LT(Distance(triples[triples.size() - 2], {10, 10}), 0.01);
    // Every anchor lies on the circle around the picked centre.
    const PointF centre{static_cast<float>(c.cx), static_cast<float>(c.cy)};
    for (std::size_t i = 1; i < triples.size(); i += 3) EXPECT_NEAR(Distance(triples[i], centre), 10, 0.01) << i;
    // The long way round holds more sections than the short.
    EXPECT_EQ(triples.size() > 9, c.large == 1) << c.large << c.sweep << " " << triples.size();
  }
}

// Angles of -2.0 and -1.8 radians are about -115 and -103 degrees, both between -180 and -90, so
// one section with two anchors is enough.
TEST(SVGArcs, BezierArcWithinOneQuarterIsTwoTriples) {
  const double r = 100;
  const PointF start{static_cast<float>(r * std::cos(-2.0)), static_cast<float>(r * std::sin(-2.0))};
  const PointF end{static_cast<float>(r * std::cos(-1.8)), static_cast<float>(r * std::sin(-1.8))};
  const std::vector<PointF> triples = MakeBezierCurvesForArc(start, end, r, r, 0, 0, 1);
  ASSERT_EQ(triples.size(), 6u);
  EXPECT_LT(Distance(triples[1], start), 0.05);
  EXPECT_LT(Distance(triples[4], end), 0.05);
}

TEST(SVGArcs, HalfTurnOfRadiusOneCentimetre) {
  // 126 sections, 127 samples, refitted to a few control points on the half circle.
  std::vector<PointF> points;
  PathObjSVG::MakeArcPoints({0, 0}, {200, 0}, 100, 100, 0, 0, 1, points);
  ASSERT_GE(points.size(), 3u);
  // Fewer points than the 127 samples shows that the fit has reduced them.
  EXPECT_LT(points.size(), 127u);
  for (const PointF& p : points) {
    EXPECT_NEAR(Distance(p, {100, 0}), 100, 2.0);
    EXPECT_LE(p.y, 1);  // sweep 1 turns the positive way: from the left end through negative y
  }
}

// The vector starts with a stale point to show that the output is replaced, not appended to.
// Coincident ends give nothing; a zero radius on either axis gives the straight line, which in
// Bezier form has every handle on its anchor.
TEST(SVGArcs, DegenerateArcsAreLinesOrNothing) {
  std::vector<PointF> points{{1, 1}};
  PathObjSVG::MakeArcPoints({0, 0}, {0, 0}, 10, 10, 0, 0, 1, points);
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(MakeBezierCurvesForArc({3, 4}, {3, 4}, 10, 10, 0, 0, 1).empty());
  for (double rx : {0.0, 10.0}) {
    const double ry = rx == 0 ? 10 : 0;
    PathObjSVG::MakeArcPoints({0, 0}, {20, 5}, rx, ry, 0, 0, 1, points);
    EXPECT_EQ(points, (std::vector<PointF>{{0, 0}, {20, 5}}));
    EXPECT_EQ(MakeBezierCurvesForArc({0, 0}, {20, 5}, rx, ry, 0, 0, 1),
              (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}, {20, 5}, {20, 5}, {20, 5}}));
  }
  // A small arc far beyond what whole units hold: the straight line, not an overflow.
  PathObjSVG::MakeArcPoints({1e12f, 0}, {1e12f + 2e5f, 0}, 1e5, 1e5, 0, 0, 1, points);
  // Floats near 1e12 are 65536 apart, so the end is really 196608 away. The expected value is
  // computed by the same expression and rounds alike.
  EXPECT_EQ(points, (std::vector<PointF>{{1e12f, 0}, {1e12f + 2e5f, 0}}));
}

// The parameter must lie strictly between 0 and 1 and the segment must have four points; otherwise
// the call returns false, and for a bad parameter the points are checked to be unchanged.
TEST(SVGArcs, SplittingACubicSegment) {
  const std::vector<PointF> original{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (float t : {0.0f, 1.0f, -0.5f, 1.5f}) {
    std::vector<PointF> segment = original;
    EXPECT_FALSE(InsertPointInCubicBezierSection(segment, t)) << t;
    EXPECT_EQ(segment, original);
  }
  std::vector<PointF> three{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(InsertPointInCubicBezierSection(three, 0.5f));
  std::vector<PointF> segment = original;
  ASSERT_TRUE(InsertPointInCubicBezierSection(segment, 0.5f));
  // Two cubics of four points share the new anchor at index 3. Halving the sides gives (0, 5), (5,
  // 10), (10, 5), then (2.5, 7.5), (7.5, 7.5), and finally (5, 7.5).
  ASSERT_EQ(segment.size(), 7u);
  EXPECT_EQ(segment[3], (PointF{5, 7.5f}));  // the curve's midpoint
  EXPECT_EQ(segment[0], original[0]);
  EXPECT_EQ(segment[6], original[3]);
  EXPECT_EQ(segment[1], (PointF{0, 5}));
  EXPECT_EQ(segment[5], (PointF{10, 5}));
}

TEST(SVGArcs, LongArcsAreFittedOnACoarserGrid) {
  // Half a circle of radius 20000: far longer than the fit's line; still on the circle.
  std::vector<PointF> points;
  PathObjSVG::MakeArcPoints({0, 0}, {40000, 0}, 20000, 20000, 0, 0, 1, points);
  ASSERT_GE(points.size(), 3u);
  // 60 units are 0.3 percent of the radius, in proportion tighter than the 2 units allowed at
  // radius 100.
  for (const PointF& p : points) EXPECT_NEAR(Distance(p, {20000, 0}), 20000, 60);
  EXPECT_LT(Distance(points.front(), {0, 0}), 60);
  EXPECT_LT(Distance(points.back(), {40000, 0}), 60);
}

}  // namespace svg_arcs_test
