/*
 * Checks a fill that covers a shape with one or two families of arcs, from the geometry helpers up
 * to the written stitches. Most cases build a fill over a square, run it through
 * MakeCanvasStitchPoints and compare the points with positions worked out by hand. That call also
 * sets the fill's rowEnds, so the tests read rowEnds only after it. The last cases go on to the
 * motif canvas and to stitches written to a sink, where the shape and its hole limit the result.
 */
#include "designobjects/specialityfills/CurvedCrossHatchFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "CanvasFillTestSupport.h"

namespace curved_cross_hatch_fill_test {

using namespace CanvasFillTests;
using KyvSoftware::CCurvedCrossHatchFill;
using KyvSoftware::CommonTypes::RectI;
using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;

namespace {

constexpr double kPi = 3.141592653589793;
// The fill object's degree factor.
constexpr double kDegree = 0.017453292522222223;

// One family of horizontal rows over a 200 square, margin 20, rows 50 apart.
CCurvedCrossHatchFill Rows(int size = 200) {
  // The negative second angle switches the second family off, so a test that wants columns must
  // set secondAngle itself.
  CCurvedCrossHatchFill fill;
  Shape().Add(Square(0, 0, size)).GiveTo(fill);
  fill.firstAngle = 0.0;
  fill.secondAngle = -1.0;
  fill.spacing = 50;
  fill.stitchLength = 20;
  return fill;
}

// Takes the fill by non-const reference because the call updates rowEnds, which callers then use
// to split the returned points into rows.
std::vector<PointI> Canvas(CCurvedCrossHatchFill& fill) {
  std::vector<PointI> canvas;
  fill.MakeCanvasStitchPoints(canvas);
  return canvas;
}

bool SameRect(const RectI& a, const RectI& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// A quarter turn takes (x, y) to (-y, x), so (100, 50) lands on (-50, 100). At 45 degrees the
// square's corners reach 70.7 sideways and 141.4 down, and the expected 71 and 141 show rounding
// to nearest.
TEST(CurvedCrossHatchFill, RotatedRectBoundsTheTurnedCorners) {
  struct Case {
    RectI rect;
    double angle;
    RectI expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, 0.0, {0, 0, 100, 50}},
      {{0, 0, 100, 50}, kPi / 2, {-50, 0, 0, 100}},
      {{0, 0, 100, 100}, kPi / 4, {-71, 0, 71, 141}},
  };
  for (const Case& c : cases) {
    const RectI r = CCurvedCrossHatchFill::RotatedRect(c.rect, c.angle);
    EXPECT_TRUE(SameRect(r, c.expected))
        << c.angle << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }
}

TEST(CurvedCrossHatchFill, ArcFormulas) {
  // Radius from chord c and height h is ((c/2)^2 + h^2) / (2h): (2500 + 100) / 20 = 130. The sign
  // of the bulge drops out, and a height under 1 is raised to 1: 2501 / 2 = 1250.5.
  EXPECT_DOUBLE_EQ(CCurvedCrossHatchFill::CircleRadius(100, 10), 130.0);
  EXPECT_DOUBLE_EQ(CCurvedCrossHatchFill::CircleRadius(100, -10), 130.0);
  EXPECT_DOUBLE_EQ(CCurvedCrossHatchFill::CircleRadius(100, 0.5), 1250.5);  // height 1
  double angle = 0.0;
  // The third argument is an output: the arc's opening angle, 2 * asin(50 / 130) = 0.789582. Times
  // the radius of 130 this gives the length.
  EXPECT_NEAR(CCurvedCrossHatchFill::ArcLength(100, 130, angle), 102.6457, 1e-3);
  EXPECT_NEAR(angle, 0.789582, 1e-5);
  // The y axis points down, so a quarter turn gives a negative y.
  EXPECT_EQ(CCurvedCrossHatchFill::FromPolar(kPi / 2, 10), P(0, -10));
  EXPECT_EQ(CCurvedCrossHatchFill::FromPolar(kPi, 10.7), P(-10, 0));  // truncated
}

TEST(CurvedCrossHatchFill, ArcsStartAtTheirFromEndAndBulgeTowardLargerCoordinates) {
  struct Case {
    PointI from, to;
    double bulge;
    PointI outward;  // unit direction of the arc's middle from the chord
  };
  // The first two cases share an outward direction although they run opposite ways: the sign of
  // the bulge picks the side, not the direction of travel.
  const Case cases[] = {
      {{0, 0}, {100, 0}, 10, {0, 1}},    {{100, 0}, {0, 0}, 10, {0, 1}},
      {{0, 0}, {100, 0}, -10, {0, -1}},  {{0, 0}, {0, 100}, 10, {1, 0}},
      {{0, 100}, {0, 0}, -10, {-1, 0}},  {{0, 100}, {0, 0}, 25, {1, 0}},
  };
  CCurvedCrossHatchFill fill;
  fill.stitchLength = 10;
  for (const Case& c : cases) {
    std::vector<PointI> arc;
    fill.AddCurvedLine(arc, c.from, c.to, c.bulge);
    ASSERT_GE(arc.size(), 10u) << c.from.x << "," << c.from.y << " " << c.bulge;
    // A point rounded by one unit in both coordinates is 1.41 away, which 1.5 allows. The far end
    // gets 11 because the last whole stitch can stop almost a stitch length of 10 short.
    EXPECT_LE(Distance(arc.front(), c.from), 1.5);
    EXPECT_LE(Distance(arc.back(), c.to), 11.0);
    double height = -1e9;
    for (std::size_t i = 0; i < arc.size(); ++i) {
      const PointI p = arc[i];
      // Projects the point onto the outward direction, so the largest value is the arc's height
      // over the chord whichever way it bulges.
      height = std::max(height, static_cast<double>((p.x - c.from.x) * c.outward.x +
                                                    (p.y - c.from.y) * c.outward.y));
      if (i > 0) {
        const double step = Distance(arc[i - 1], p);
        EXPECT_TRUE(step >= 8.5 && step <= 11.5) << i << ": " << step;
      }
    }
    EXPECT_NEAR(height, std::fabs(c.bulge), 1.0);
  }
  // A bulge below 1 gives an arc of height 1 with its middle on the chord.
  std::vector<PointI> flat;
  fill.AddCurvedLine(flat, {0, 0}, {100, 0}, 0.4);
  ASSERT_FALSE(flat.empty());
  for (const PointI& p : flat) EXPECT_TRUE(p.y >= -1 && p.y <= 0) << p.x << "," << p.y;
  EXPECT_TRUE(std::any_of(flat.begin(), flat.end(), [](PointI p) { return p.y == 0; }));
  // A slanted chord gives nothing.
  std::vector<PointI> slanted;
  fill.AddCurvedLine(slanted, {0, 0}, {50, 50}, 10);
  EXPECT_TRUE(slanted.empty());
}

TEST(CurvedCrossHatchFill, FirstRowMakesRoomForAPositiveStartBulgeInWholeSpacings) {
  struct Case {
    int startBulge;
    int firstY;  // the widened top is -20
  };
  // The start moves up by the bulge rounded up to whole spacings of 50: 30 needs one, giving -20 -
  // 50 = -70, and 51 needs two, giving -120.
  for (const Case& c : {Case{30, -70}, Case{0, -20}, Case{51, -120}}) {
    CCurvedCrossHatchFill fill = Rows();
    fill.firstStartBulge = c.startBulge;
    const std::vector<PointI> canvas = Canvas(fill);
    ASSERT_FALSE(canvas.empty());
    EXPECT_NEAR(canvas[0].y, c.firstY, 1) << c.startBulge;
    EXPECT_NEAR(canvas[0].x, -20, 1) << c.startBulge;
  }
}

TEST(CurvedCrossHatchFill, NegativeEndBulgeLetsRowsContinueBelowTheBottom) {
  struct Case {
    int endBulge;
    std::size_t rows;
    int lastY;  // the widened bottom is 220
  };
  // Without a bulge the rows lie at -20, 30, 80, 130 and 180, as 230 is past 220. A bulge of -70
  // moves the limit to 290, which lets in 230 and 280.
  for (const Case& c : {Case{0, 5, 180}, Case{-70, 7, 280}}) {
    CCurvedCrossHatchFill fill = Rows();
    fill.firstEndBulge = c.endBulge;
    const std::vector<PointI> canvas = Canvas(fill);
    ASSERT_EQ(fill.rowEnds.size(), c.rows) << c.endBulge;
    EXPECT_EQ(static_cast<std::size_t>(fill.rowEnds.back()), canvas.size());
    // An entry of rowEnds is the index just past its row, so the next-to-last entry is where the
    // last row starts.
    const PointI lastRowStart = canvas[static_cast<std::size_t>(fill.rowEnds[c.rows - 2])];
    EXPECT_NEAR(lastRowStart.y, c.lastY, 1) << c.endBulge;
    EXPECT_NEAR(lastRowStart.x, -20, 1) << c.endBulge;  // an odd-numbered row: left to right
  }
}

TEST(CurvedCrossHatchFill, RowsRunBackAndForthNearlyStraightWithoutBulges) {
  CCurvedCrossHatchFill fill = Rows();
  const std::vector<PointI> canvas = Canvas(fill);
  std::size_t begin = 0;
  for (std::size_t row = 0; row < fill.rowEnds.size(); ++row) {
    const auto end = static_cast<std::size_t>(fill.rowEnds[row]);
    ASSERT_GT(end, begin + 1);
    const int y = -20 + 50 * static_cast<int>(row);
    for (std::size_t i = begin; i < end; ++i) {
      // A row without a bulge is still an arc of height 1, with its middle on the chord and its
      // ends one unit above, hence the range from y - 1 to y.
      EXPECT_TRUE(canvas[i].y >= y - 1 && canvas[i].y <= y) << row << ": " << canvas[i].y;
    }
    const bool rightward = row % 2 == 0;
    EXPECT_EQ(canvas[begin].x < canvas[end - 1].x, rightward) << row;
    begin = end;
  }
}

TEST(CurvedCrossHatchFill, StitchTypesDoubleAndTripleTheCanvas) {
  // One row over a 20 square: three points along a chord of 100 at 40 apart.
  const auto canvasOf = [](int type) {
    CCurvedCrossHatchFill fill = Rows(20);
    // The spacing is far larger than the shape, so only one row fits. The margin grows with the
    // stitch length, making the chord 20 + 2 * 40 = 100, with points at 0, 40 and 80 along it.
    fill.spacing = 1000;
    fill.stitchLength = 40;
    fill.stitchType = type;
    std::vector<PointI> canvas = Canvas(fill);
    // rowEnds counts the plain points, before a stitch type repeats them: type 3 returns seven
    // points and rowEnds still holds 3. It can't be used to index a repeated canvas.
    EXPECT_EQ(fill.rowEnds, std::vector<int>{3});
    return canvas;
  };
  const std::vector<PointI> plain = canvasOf(0);
  ASSERT_EQ(plain.size(), 3u);
  const PointI p0 = plain[0], p1 = plain[1], p2 = plain[2];
  // Type 3 sews a segment forward, back and forward again. Type 1 runs to the end and then back,
  // so the turning point appears twice.
  EXPECT_EQ(canvasOf(3), (std::vector<PointI>{p0, p1, p0, p1, p2, p1, p2}));
  EXPECT_EQ(canvasOf(1), (std::vector<PointI>{p0, p1, p2, p2, p1, p0}));
  EXPECT_EQ(canvasOf(2), plain);
}

TEST(CurvedCrossHatchFill, AnglesLeaveOutTheirFamilies) {
  CCurvedCrossHatchFill none = Rows();
  none.firstAngle = -1.0;
  EXPECT_TRUE(Canvas(none).empty());
  EXPECT_TRUE(none.rowEnds.empty());
  Sink sink;
  none.MakeStitches(*sink.ctx);
  EXPECT_TRUE(sink.Written().empty());

  CCurvedCrossHatchFill second = Rows();
  second.firstAngle = -1.0;
  second.secondAngle = 0.0;
  const std::vector<PointI> canvas = Canvas(second);
  ASSERT_GE(second.rowEnds.size(), 3u);
  // The -1 marks the change of family and the next entry is the index where the second family
  // starts, here 0 because no rows or join points come before it.
  EXPECT_EQ(second.rowEnds[0], -1);
  EXPECT_EQ(second.rowEnds[1], 0);
  // Columns from the widened left, top to bottom first.
  EXPECT_NEAR(canvas[0].x, -20, 1);
  EXPECT_NEAR(canvas[0].y, -20, 1);
}

TEST(CurvedCrossHatchFill, NothingForASpacingOrStitchLengthOfZero) {
  for (const int bad : {0, -5}) {
    CCurvedCrossHatchFill spacing = Rows();
    spacing.spacing = bad;
    // Turns the second family on as well, so that neither family may yield rows with a bad
    // spacing.
    spacing.secondAngle = 1.0;
    EXPECT_TRUE(Canvas(spacing).empty()) << bad;
    EXPECT_TRUE(spacing.rowEnds.empty()) << bad;
    CCurvedCrossHatchFill length = Rows();
    length.stitchLength = bad;
    EXPECT_TRUE(Canvas(length).empty()) << bad;
    std::vector<PointI> arc;
    length.AddCurvedLine(arc, {0, 0}, {100, 0}, 10);
    EXPECT_TRUE(arc.empty()) << bad;
  }
}

TEST(CurvedCrossHatchFill, FamiliesAreJoinedRoundTheOutside) {
  CCurvedCrossHatchFill fill = Rows();
  fill.secondAngle = 0.0;
  const std::vector<PointI> canvas = Canvas(fill);
  // Five rows, then the marker and the start index of the second family, then five columns.
  ASSERT_EQ(fill.rowEnds.size(), 5u + 2u + 5u);
  const auto joinStart = static_cast<std::size_t>(fill.rowEnds[4]);
  EXPECT_EQ(fill.rowEnds[5], -1);
  // The second family starts two points after the last row ends, because the two join points sit
  // between them.
  EXPECT_EQ(fill.rowEnds[6], fill.rowEnds[4] + 2);
  // From the right side, where the last row ends, round the bottom right and bottom left
  // corners of the box of the shape, that point and the widened top left.
  const PointI last = canvas[joinStart - 1];
  EXPECT_EQ(canvas[joinStart], P(std::max(last.x, 200), 200));
  EXPECT_EQ(canvas[joinStart + 1], P(-20, 200));
}

TEST(CurvedCrossHatchFill, MotifCanvasKeepsTheJoinAndInvertsFlagsOnEverySecondRow) {
  struct Case {
    int secondEndBulge;
    bool reverse, mirror;  // after the last of the second family's columns
  };
  // Five columns end on an odd-numbered one, six on an even-numbered one.
  for (const Case& c : {Case{0, true, false}, Case{-50, false, true}}) {
    CCurvedCrossHatchFill fill = Rows();
    fill.secondAngle = 0.0;
    fill.secondEndBulge = c.secondEndBulge;
    std::vector<PointI> plain = Canvas(fill);
    const auto joinStart = static_cast<std::size_t>(fill.rowEnds[4]);
    // Copies the two join points, which directly follow the first family's last row. The second
    // end bulge doesn't move them.
    const std::vector<PointI> join(plain.begin() + static_cast<std::ptrdiff_t>(joinStart),
                                   plain.begin() + static_cast<std::ptrdiff_t>(joinStart + 2));

    MotifLineParams params;
    params.reverse = true;
    params.mirror = false;
    std::vector<PointI> canvas;
    // Changes the caller's params in place. Counting columns from 0, the flags are inverted on odd
    // ones: five columns end on column 4 with the flags as given, six end on column 5 with both
    // inverted.
    fill.MakeMotifCanvas(canvas, params);
    EXPECT_EQ(canvas, join) << c.secondEndBulge;  // no motif is found: only the join is left
    EXPECT_EQ(params.reverse, c.reverse) << c.secondEndBulge;
    EXPECT_EQ(params.mirror, c.mirror) << c.secondEndBulge;
  }
}

TEST(CurvedCrossHatchFill, StitchesTwoCurvedFamiliesAroundAHole) {
  const auto stitch = [](int type) {
    CCurvedCrossHatchFill fill;
    Shape().Add(Square(0, 0, 200)).Add(Square(70, 70, 60)).GiveTo(fill, 0, 2);
    fill.firstAngle = 45 * kDegree;
    // This is 405 degrees, a full turn plus 45, so an angle beyond 360 is covered too.
    fill.secondAngle = (135 + 270) * kDegree;
    fill.spacing = 30;
    fill.stitchLength = 20;
    fill.stitchType = type;
    fill.firstStartBulge = 25;
    fill.firstEndBulge = -25;
    fill.secondStartBulge = 40;
    Sink sink;
    fill.MakeStitches(*sink.ctx);
    return PositionsOf(sink.Written());
  };
  for (const int type : {0, 1, 3}) {
    const std::vector<PointI> stitches = stitch(type);
    ASSERT_GT(stitches.size(), 100u) << type;
    // Stitching a newly built fill with the same settings must give identical points.
    EXPECT_EQ(stitches, stitch(type)) << type;
    for (std::size_t i = 0; i < stitches.size(); ++i) {
      const PointI p = stitches[i];
      EXPECT_TRUE(p.x >= -1 && p.x <= 201 && p.y >= -1 && p.y <= 201) << type << " " << i;
      // The hole spans 70 to 130, and points may stray one unit over its edge, as they may over
      // the outline.
      EXPECT_FALSE(p.x > 71 && p.x < 129 && p.y > 71 && p.y < 129) << type << " " << i;
    }
  }
}

}  // namespace curved_cross_hatch_fill_test
