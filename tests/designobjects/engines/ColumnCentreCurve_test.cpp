/*
 * Checks the pixel lines that run down a column and along its two rails, first through the helpers
 * that measure, collect and thin such lines, then through MakeColumnCentreCurve as a whole. A
 * column arrives as a flat list of points, two per rung, with rail A at even indices and rail B at
 * odd ones, and a parallel list of kinds where 1 marks a corner and 0 a curve point. The
 * whole-column tests mostly go through Build, which gathers the outputs in a Curve, and
 * ExpectSections, which checks the rules for the centre section by section.
 */
#include "designobjects/engines/ColumnCentreCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "../PointPrinter.h"
#include "maths/LinePoints.h"

namespace column_centre_curve_test {

using namespace KyvSoftware;
using Points = std::vector<PointI>;

namespace {

// Owns the output vectors of one run. Targets() hands out pointers to these members, so the Curve
// has to stay in place until the call that fills them has returned.
struct Curve {
  Points centre, railAPixels, railBPixels, centreRailA, centreRailB;
  std::vector<int> centreCounts, railACounts, railBCounts;

  ColumnCentreCurveTargets Targets() {
    ColumnCentreCurveTargets t;
    t.centre = &centre;
    t.centreCounts = &centreCounts;
    t.railAPixels = &railAPixels;
    t.railACounts = &railACounts;
    t.railBPixels = &railBPixels;
    t.railBCounts = &railBCounts;
    t.centreRailA = &centreRailA;
    t.centreRailB = &centreRailB;
    return t;
  }
};

// Kinds are taken by value because MakeColumnCentreCurve rewrites them in place; the adjusted
// kinds are dropped here, and tests that need them call the function directly.
Curve Build(const Points& points, std::vector<int> kinds) {
  Curve c;
  MakeColumnCentreCurve(points, kinds, c.Targets());
  return c;
}

// Equal pixels are rejected, so a chain that passes this check pair by pair has no standstill as
// well as no gap.
bool Neighbours(const PointI& a, const PointI& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && !(a == b);
}

// Each section of the centre is an 8-connected line without repeats from the midpoint of
// its first rung to the midpoint of its second, and the section counts add up.
void ExpectSections(const Points& column, const Curve& c) {
  // Two points make a rung and two rungs bound a section, so 6 points give 3 rungs and 2 sections.
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_EQ(c.centreCounts.size(), column.size() / 2 - 1);
  std::size_t offset = 0;
  for (std::size_t s = 0; s < c.centreCounts.size(); ++s) {
    const auto n = static_cast<std::size_t>(c.centreCounts[s]);
    ASSERT_LE(offset + n, c.centre.size());
    auto mid = [](PointI a, PointI b) {
      // lround rounds halves away from zero, so the expected pixel is exact: the rung (60, 10),
      // (50, 40) gives (55, 25).
      return PointI{static_cast<int>(std::lround((a.x + b.x) * 0.5)),
                    static_cast<int>(std::lround((a.y + b.y) * 0.5))};
    };
    EXPECT_EQ(c.centre[offset], mid(column[2 * s], column[2 * s + 1])) << "section " << s;
    EXPECT_EQ(c.centre[offset + n - 1], mid(column[2 * s + 2], column[2 * s + 3])) << "section " << s;
    // Starts at the second pixel of the section. The last pixel of one section and the first of
    // the next are both the midpoint of their shared rung, so comparing across the border would
    // fail as a repeat.
    for (std::size_t i = offset + 1; i < offset + n; ++i)
      ASSERT_TRUE(Neighbours(c.centre[i - 1], c.centre[i])) << "pixel " << i;
    offset += n;
  }
  // Catches pixels left over after the last counted section.
  EXPECT_EQ(offset, c.centre.size());
}

}  // namespace

// A straight step adds 1, a diagonal step the square root of 2 and a repeated pixel 0; fewer than
// two pixels have no step to count.
TEST(PixelStepLength, StepsCountByTheirKind) {
  const struct {
    Points pixels;
    double length;
  } cases[] = {
      {{}, 0.0},
      {{{3, 3}}, 0.0},
      {{{0, 0}, {0, 0}}, 0.0},
      {{{0, 0}, {1, 0}, {1, 1}}, 2.0},
      {{{0, 0}, {1, 1}, {2, 0}}, 2 * std::sqrt(2.0)},
      {{{0, 0}, {5, 7}}, 1.0},  // a jump still counts as one step
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(PixelStepLength(c.pixels.data(), c.pixels.size()), c.length)
        << c.pixels.size() << " pixels";
}

TEST(CollectCurvePixels, StraightSegmentIsThePixelLineAndItsLength) {
  // The segment runs from the second control point to the third. Doubling both ends and passing
  // 0.0 makes it straight.
  const PointI control[4] = {{0, 0}, {0, 0}, {30, 40}, {30, 40}};
  // The entries present beforehand must survive, since the function appends its pixels and one
  // count instead of clearing the vectors.
  Points pixels{{7, 7}};
  std::vector<int> counts{1};
  // This is the straight distance, the root of 30² + 40², and not the step length: 40 steps with
  // 30 diagonals would add up to about 52.4.
  EXPECT_DOUBLE_EQ(CollectCurvePixels(control, 0.0, pixels, counts), 50.0);
  Points expected{{7, 7}};
  // GetPointsInLine writes through a bare pointer, so room is made first: the larger extent is 40,
  // which gives 41 pixels after the one already there.
  expected.resize(1 + 41);
  Maths::GetPointsInLine({0, 0}, {30, 40}, expected.data() + 1);
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(counts, (std::vector<int>{1, 41}));
}

TEST(CollectCurvePixels, CurvedSegmentRunsBetweenItsControlPointsAndOverestimates) {
  const PointI control[4] = {{-40, 30}, {0, 0}, {60, 10}, {100, 60}};
  Points pixels;
  std::vector<int> counts;
  const double estimate = CollectCurvePixels(control, 0.2, pixels, counts);
  ASSERT_EQ(counts, std::vector<int>{static_cast<int>(pixels.size())});
  EXPECT_EQ(pixels.front(), control[1]);
  EXPECT_EQ(pixels.back(), control[2]);
  for (std::size_t i = 1; i < pixels.size(); ++i)
    ASSERT_TRUE(Neighbours(pixels[i - 1], pixels[i])) << "pixel " << i;
  // The estimate may be too long but not too short for the pixels actually collected.
  EXPECT_GE(estimate, PixelStepLength(pixels.data(), pixels.size()));
  EXPECT_DOUBLE_EQ(std::fmod(estimate, 2.0), 0.0);  // twice the bounds' width plus height
}

TEST(CreateMiddlePixelLine, StraightRailsGiveTheMiddleRowAndTheirRailPoints) {
  const PointI a[4] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}};
  const PointI b[4] = {{0, 10}, {0, 10}, {10, 10}, {10, 10}};
  Points middle{{99, 99}}, railA, railB;
  // The step is one over the rail length of 10 pixels, which gives one middle pixel for each x
  // from 0 to 10. The pixel (99, 99) put in beforehand must be gone, so the middle line is
  // replaced, not extended.
  CreateMiddlePixelLine(a, 0.0, b, 0.0, 1.0 / 10, middle, &railA, &railB);
  ASSERT_EQ(middle.size(), 11u);
  for (int x = 0; x <= 10; ++x) {
    const auto i = static_cast<std::size_t>(x);
    EXPECT_EQ(middle[i], (PointI{x, 5}));
    EXPECT_EQ(railA[i], (PointI{x, 0}));
    EXPECT_EQ(railB[i], (PointI{x, 10}));
  }
}

TEST(RemoveStairs, StaircaseBecomesADiagonal) {
  Points line{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}};
  Points railA{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
  Points railB = railA;
  // Pixels 1, 3 and 5 are the stair corners. The rail lists run parallel to the line and lose the
  // same indices, so x = 0, 2, 4 and 6 remain.
  RemoveStairs(line, &railA, &railB);
  EXPECT_EQ(line, (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(railA, (Points{{0, 0}, {2, 0}, {4, 0}, {6, 0}}));
  EXPECT_EQ(railB, railA);
}

TEST(RemoveStairs, ThePixelAfterARemovedOneIsNotExamined) {
  // (0, 1) would go too if it were examined against its new neighbours.
  Points line{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // (1, 0) goes because the pixels on either side of it, (0, 0) and (0, 1), already touch.
  RemoveStairs(line);
  EXPECT_EQ(line, (Points{{0, 0}, {0, 1}, {1, 1}}));

  // Nothing goes here: the neighbours of each inner pixel are two apart in x, so removing one
  // would tear the line.
  Points straight{{0, 0}, {1, 0}, {2, 0}, {3, 1}};
  RemoveStairs(straight);
  EXPECT_EQ(straight, (Points{{0, 0}, {1, 0}, {2, 0}, {3, 1}}));
}

TEST(MakeColumnCentreCurve, TooFewOrOddPointsGiveNothingAndClearTheTargets) {
  // Two rungs, so four points, are the least that makes a section, and an odd count leaves a rung
  // unfinished.
  const Points cases[] = {
      {},
      {{0, 0}, {0, 20}},
      {{0, 0}, {0, 20}, {50, 0}},
      {{0, 0}, {0, 20}, {50, 0}, {50, 20}, {90, 0}},
  };
  for (const Points& column : cases) {
    Curve c;
    // Old content is put in so that the test can tell a cleared target from one left alone.
    c.centre = {{1, 1}};
    c.railACounts = {4};
    std::vector<int> kinds(column.size(), 0);
    MakeColumnCentreCurve(column, kinds, c.Targets());
    EXPECT_TRUE(c.centre.empty()) << column.size() << " points";
    EXPECT_TRUE(c.railACounts.empty());
    EXPECT_EQ(kinds, std::vector<int>(column.size(), 0)) << "kinds untouched";
  }
}

TEST(MakeColumnCentreCurve, KindsAreAdjusted) {
  // Eight rungs. Rail A: corners at rungs 2 and 4, so the lone curve points at rungs 1
  // and 3 become corners, while rungs 5 and 6 (two curve points) stay; rail B: all curve
  // points but the forced ends.
  const Points column = [] {
    Points p;
    for (int r = 0; r < 8; ++r) {
      p.push_back({r * 20, 0});
      p.push_back({r * 20, 30});
    }
    return p;
  }();
  std::vector<int> kinds(16, 0);
  // Index 2r is rail A at rung r and 2r + 1 is rail B, so 4 and 8 are rail A at rungs 2 and 4.
  kinds[4] = kinds[8] = 1;
  // No target is set here, yet the kinds are still adjusted.
  MakeColumnCentreCurve(column, kinds, ColumnCentreCurveTargets{});
  std::vector<int> expected(16, 0);
  expected[0] = expected[1] = expected[14] = expected[15] = 1;
  expected[2] = expected[4] = expected[6] = expected[8] = 1;
  EXPECT_EQ(kinds, expected);

  // Two kinds for four points: the list is grown to match, and since both rungs are ends, all four
  // entries become corners.
  std::vector<int> shortKinds{0, 0};
  MakeColumnCentreCurve(Points{{0, 0}, {0, 9}, {9, 0}, {9, 9}}, shortKinds, {});
  EXPECT_EQ(shortKinds, (std::vector<int>{1, 1, 1, 1}));
}

TEST(MakeColumnCentreCurve, AllCornerColumnHasStraightRails) {
  const Points column{{0, 0}, {0, 20}, {60, 10}, {50, 40}, {70, 90}, {40, 80}};
  const Curve c = Build(column, std::vector<int>(column.size(), 1));
  ExpectSections(column, c);

  Points railA, railB;
  for (std::size_t i = 0; i + 2 < column.size(); i += 2) {
    // Each section contributes its full line including both ends, so the shared rung point appears
    // twice in a row. Rail A goes from (0, 0) to (60, 10) to (70, 90), which gives 61 and 81
    // pixels.
    Points a(static_cast<std::size_t>(Maths::GetPointsInLineCount(column[i], column[i + 2])));
    Maths::GetPointsInLine(column[i], column[i + 2], a.data());
    railA.insert(railA.end(), a.begin(), a.end());
    Points b(static_cast<std::size_t>(Maths::GetPointsInLineCount(column[i + 1], column[i + 3])));
    Maths::GetPointsInLine(column[i + 1], column[i + 3], b.data());
    railB.insert(railB.end(), b.begin(), b.end());
  }
  EXPECT_EQ(c.railAPixels, railA);
  EXPECT_EQ(c.railBPixels, railB);
  EXPECT_EQ(c.railACounts, (std::vector<int>{61, 81}));
  EXPECT_EQ(c.railBCounts, (std::vector<int>{51, 41}));
}

TEST(MakeColumnCentreCurve, CurvedColumnCentreLiesMidwayBetweenItsRailPoints) {
  // A column bending through a quarter turn, its inner points curve points.
  Points column;
  // Seven rungs 15 degrees apart, with rail A on radius 200 and rail B on 150. The ideal centre is
  // the arc of radius 175, hence the band from 170 to 180 below.
  for (int r = 0; r <= 6; ++r) {
    const double angle = r * 3.14159265 / 12;
    column.push_back({static_cast<int>(std::lround(200 * std::cos(angle))),
                      static_cast<int>(std::lround(200 * std::sin(angle)))});
    column.push_back({static_cast<int>(std::lround(150 * std::cos(angle))),
                      static_cast<int>(std::lround(150 * std::sin(angle)))});
  }
  const Curve c = Build(column, std::vector<int>(column.size(), 0));
  ExpectSections(column, c);
  ASSERT_EQ(c.centreRailA.size(), c.centre.size());
  ASSERT_EQ(c.centreRailB.size(), c.centre.size());
  for (std::size_t i = 0; i < c.centre.size(); ++i) {
    const double mx = (c.centreRailA[i].x + c.centreRailB[i].x) * 0.5;
    const double my = (c.centreRailA[i].y + c.centreRailB[i].y) * 0.5;
    ASSERT_LE(std::fabs(c.centre[i].x - mx), 1.0) << "pixel " << i;
    ASSERT_LE(std::fabs(c.centre[i].y - my), 1.0) << "pixel " << i;
    const double r = std::hypot(c.centre[i].x, c.centre[i].y);
    ASSERT_GT(r, 170.0) << "pixel " << i;
    ASSERT_LT(r, 180.0) << "pixel " << i;
  }
  // Rail pixel lines: connected, from rung to rung.
  for (const Points* rail : {&c.railAPixels, &c.railBPixels}) {
    EXPECT_EQ(rail->front(), rail == &c.railAPixels ? column[0] : column[1]);
    EXPECT_EQ(rail->back(), rail == &c.railAPixels ? column[12] : column[13]);
  }
}

TEST(MakeColumnCentreCurve, RungsOfOneSpotGiveACentreThatRepeatsNoPixel) {
  const Points column{{0, 0}, {0, 0}, {37, 15}, {37, 15}};
  const Curve c = Build(column, {1, 1, 1, 1});
  ExpectSections(column, c);
  // Both rails coincide, so the centre is the plain line to (37, 15), with 37 + 1 pixels.
  ASSERT_EQ(c.centre.size(), 38u);
  // Compares all pairs, because the neighbour check would miss a line that returns to an earlier
  // pixel.
  for (std::size_t i = 0; i < c.centre.size(); ++i)
    for (std::size_t j = i + 1; j < c.centre.size(); ++j)
      ASSERT_FALSE(c.centre[i] == c.centre[j]) << i << " and " << j;
}

TEST(MakeColumnCentreCurve, ColumnWiderThanAnyDesignGetsNoCentre) {
  // The limit is inclusive: one pixel more gives an empty centre, while the exact extent still
  // gives a pixel for each x from 0 on.
  const Points column{{0, 0}, {0, 20}, {kMaxColumnExtent + 1, 0}, {kMaxColumnExtent + 1, 20}};
  EXPECT_TRUE(Build(column, {1, 1, 1, 1}).centre.empty());
  const Points wide{{0, 0}, {0, 20}, {kMaxColumnExtent, 0}, {kMaxColumnExtent, 20}};
  EXPECT_EQ(Build(wide, {1, 1, 1, 1}).centre.size(), static_cast<std::size_t>(kMaxColumnExtent) + 1);
}

}  // namespace column_centre_curve_test
