/*
 * Checks how CPolylineMorphing fills the band between two polylines with stitches that run back
 * and forth along intermediate lines. The whole-fill tests load both polylines, choose a spacing,
 * call Process and then read the stitches; some also read the transition paths left in the object,
 * so Process has to come first. Those paths lead from a point on the first polyline to one on the
 * second, and each intermediate line takes its points at one fraction of the way along them. The
 * static steps, such as path sharing, resampling, smoothing and randomized stitching, are called
 * directly on small inputs whose rounded integer results can be worked out by hand.
 */
#include "designobjects/specialityfills/PolylineMorphing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace polyline_morphing_test {

using KyvSoftware::CPolylineMorphing;
using KyvSoftware::CommonTypes::PointI;

namespace {

using Points = std::vector<PointI>;

// Both polylines as given (no resampling), all points corners.
void SetLines(CPolylineMorphing& morph, const Points& first, const Points& second) {
  // With resampling off, the polylines keep exactly the points passed in, which lets the tests
  // compare results with coordinates computed by hand.
  morph.resamplePolylines = false;
  const std::vector<int> k0(first.size(), 1), k1(second.size(), 1);
  morph.SetPolyline0(first.data(), k0.data(), static_cast<int>(first.size()));
  morph.SetPolyline1(second.data(), k1.data(), static_cast<int>(second.size()));
}

// Converting a to double first makes the subtraction run in floating point, so far-apart points
// cannot overflow int.
double Distance(const PointI& a, const PointI& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The index of the first point of out with the given y, or out.size().
std::size_t FirstWithY(const Points& out, int y) {
  // Callers treat the result as the start of a new row and the index before it as the end of the
  // previous row, so they compare it with out.size() before indexing.
  return static_cast<std::size_t>(
      std::find_if(out.begin(), out.end(), [y](const PointI& p) { return p.y == y; }) - out.begin());
}

}  // namespace

TEST(PolylineMorphing, TwoPointPolylinesGiveOnlyTheEndPaths) {
  CPolylineMorphing morph;
  SetLines(morph, {{0, 0}, {100, 0}}, {{0, 100}, {100, 100}});
  Points out;
  ASSERT_TRUE(morph.Process(out));
  const auto& paths = morph.TransitionPaths();
  ASSERT_EQ(paths.size(), 2u);
  // Each row is one path: it starts at an end of the first polyline (side 0) and finishes at the
  // matching end of the second (side 1).
  const struct {
    double x0, y0, x1, y1;
  } expected[] = {{0, 0, 0, 100}, {100, 0, 100, 100}};
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(paths[i].size(), 2u);
    EXPECT_EQ(paths[i][0].side, 0);
    EXPECT_EQ(paths[i][1].side, 1);
    EXPECT_EQ(paths[i][0].x, expected[i].x0);
    EXPECT_EQ(paths[i][0].y, expected[i].y0);
    EXPECT_EQ(paths[i][1].x, expected[i].x1);
    EXPECT_EQ(paths[i][1].y, expected[i].y1);
  }
  EXPECT_EQ(morph.CrossFlags(), (std::vector<int>{1, 1}));
  // Apex-to-base distances 100 and 141.42 in both triangles.
  EXPECT_NEAR(morph.GetAverageCrossTriangleWidth(), (100 + std::sqrt(20000.0)) / 2, 1e-9);
}

TEST(PolylineMorphing, RefusedInputLeavesTheOutputAlone) {
  const struct {
    Points first, second;
  } cases[] = {
      {{{0, 0}}, {{0, 100}, {100, 100}}},
      {{{0, 0}, {100, 0}}, {{0, 100}}},
      {{{0, 0}, {50, 0}, {0, 0}}, {{0, 100}, {100, 100}}},   // repeat within one
      {{{0, 0}, {100, 0}}, {{0, 100}, {100, 0}}},            // repeat across both
      {{}, {{0, 100}, {100, 100}}},
  };
  for (const auto& c : cases) {
    CPolylineMorphing morph;
    SetLines(morph, c.first, c.second);
    // The (7, 7) entry is a marker: it must survive, which shows that a refused Process neither
    // clears nor appends to the caller's vector.
    Points out = {{7, 7}};
    EXPECT_FALSE(morph.Process(out));
    EXPECT_EQ(out, (Points{{7, 7}}));
  }
}

TEST(PolylineMorphing, HasDuplicatePointLooksWithinAndAcross) {
  // Points of a and b agree in x at 5 and 9 but differ in y, so a check on one coordinate alone
  // would wrongly report a duplicate.
  const Points a = {{0, 0}, {5, 1}, {9, 9}};
  const Points b = {{5, 2}, {9, 8}};
  EXPECT_FALSE(CPolylineMorphing::HasDuplicatePoint(a.data(), 3, b.data(), 2));
  const Points c = {{3, 3}, {9, 9}};
  EXPECT_TRUE(CPolylineMorphing::HasDuplicatePoint(a.data(), 3, c.data(), 2));
  // The repeated point is not adjacent to its twin, so comparing neighbours only would miss it. A
  // null array is accepted when its count is 0.
  const Points d = {{1, 1}, {2, 2}, {1, 1}};
  EXPECT_TRUE(CPolylineMorphing::HasDuplicatePoint(d.data(), 3, nullptr, 0));
  EXPECT_FALSE(CPolylineMorphing::HasDuplicatePoint(nullptr, 0, nullptr, 0));
}

TEST(PolylineMorphing, StitchPathRunsBackAndForth) {
  // The square's average cross-triangle width is 120.7: spacing 50 gives three levels
  // (two intermediate lines), spacing 100 two.
  for (const bool random : {false, true}) {
    SCOPED_TRACE(random);
    CPolylineMorphing morph;
    morph.randomStitchLengths = random;
    // The width 120.7 / 50 = 2.41 rounds up to 3 levels, which puts the intermediate lines at 1/3
    // and 2/3 of the 100 high band: y 33 and y 67.
    morph.spacing = 50;
    SetLines(morph, {{0, 0}, {100, 0}}, {{0, 100}, {100, 100}});
    Points out;
    ASSERT_TRUE(morph.Process(out));
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out.front(), (PointI{0, 0}));
    EXPECT_EQ(out[1], (PointI{0, 33}));
    const std::size_t second = FirstWithY(out, 67);
    ASSERT_LT(second, out.size());
    EXPECT_EQ(out[second - 1], (PointI{100, 33}));
    EXPECT_EQ(out[second], (PointI{100, 67}));
    // Starts at 2 because the step from point 0 to point 1 is the crossing from the first
    // polyline, not part of the row. Only the direction is checked, so it holds for fixed and
    // random stitch lengths alike.
    for (std::size_t i = 2; i < second; ++i) EXPECT_GE(out[i].x, out[i - 1].x);
    // Stops before the last point, which has already left the row for the second polyline at y
    // 100.
    for (std::size_t i = second + 1; i + 1 < out.size(); ++i) {
      EXPECT_EQ(out[i].y, 67);
      EXPECT_LE(out[i].x, out[i - 1].x);
    }
    EXPECT_EQ(out[out.size() - 2], (PointI{0, 67}));
    EXPECT_EQ(out.back(), (PointI{0, 100}));

    CPolylineMorphing two;
    two.randomStitchLengths = random;
    // 120.7 / 100 rounds up to 2 levels, so one line at y 50. A single row ends on the right, so
    // the last point is (100, 100), while two rows return to the left and finish at (0, 100).
    two.spacing = 100;
    SetLines(two, {{0, 0}, {100, 0}}, {{0, 100}, {100, 100}});
    // out still holds the previous fill here; finding (0, 50) at index 1 shows that Process
    // replaces the old contents.
    ASSERT_TRUE(two.Process(out));
    EXPECT_EQ(out.front(), (PointI{0, 0}));
    EXPECT_EQ(out[1], (PointI{0, 50}));
    EXPECT_EQ(out[out.size() - 2], (PointI{100, 50}));
    EXPECT_EQ(out.back(), (PointI{100, 100}));
  }
}

TEST(PolylineMorphing, WideSpacingGivesOnlyTheEnds) {
  CPolylineMorphing morph;
  // 120.7 / 500 rounds up to a single level, which leaves no intermediate line: the result just
  // joins the starts of the two polylines.
  morph.spacing = 500;
  SetLines(morph, {{0, 0}, {100, 0}}, {{0, 100}, {100, 100}});
  Points out;
  ASSERT_TRUE(morph.Process(out));
  EXPECT_EQ(out, (Points{{0, 0}, {0, 100}}));

  CPolylineMorphing both;
  both.spacing = 500;
  both.stitchBothPolylines = true;
  both.randomStitchLengths = false;
  SetLines(both, {{0, 0}, {100, 0}}, {{0, 100}, {100, 100}});
  ASSERT_TRUE(both.Process(out));
  EXPECT_EQ(out.front(), (PointI{0, 0}));
  const std::size_t second = FirstWithY(out, 100);
  ASSERT_LT(second, out.size());
  EXPECT_EQ(out[second - 1], (PointI{100, 0}));
  // The second polyline runs back, since the first ran forward.
  EXPECT_EQ(out[second], (PointI{100, 100}));
  EXPECT_EQ(out.back(), (PointI{0, 100}));
}

TEST(PolylineMorphing, CloseIntermediatePointsAreMerged) {
  const std::deque<Points> paths = {
      {{0, 0}, {0, 100}}, {{6, 0}, {6, 100}}, {{100, 0}, {100, 100}}};
  // Holds one entry for each pair of neighbouring paths, so three paths give two.
  const auto sharing = CPolylineMorphing::GetPathSharing(paths);
  ASSERT_EQ(sharing.size(), 2u);
  // At fraction 0.5 the first two paths reach (0, 50) and (6, 50), only 6 apart, so both move to
  // their midpoint (3, 50). The point appears twice because the line keeps one entry per path
  // here; the third, 94 away, stays put.
  EXPECT_EQ(sharing[0].sharedStart + sharing[0].sharedEnd, 0);
  EXPECT_EQ(CPolylineMorphing::GetIntermediateLine(paths, sharing, 0.5),
            (Points{{3, 50}, {3, 50}, {100, 50}}));
}

TEST(PolylineMorphing, PathsSharingTheirEndGiveOnePoint) {
  const std::deque<Points> paths = {{{0, 0}, {50, 50}, {50, 100}}, {{100, 0}, {50, 50}, {50, 100}}};
  const auto sharing = CPolylineMorphing::GetPathSharing(paths);
  ASSERT_EQ(sharing.size(), 1u);
  // Counts shared segments, not points: the paths have their last two points in common, which is
  // one segment of length 50.
  EXPECT_EQ(sharing[0].sharedEnd, 1);
  EXPECT_EQ(sharing[0].sharedStart, 0);
  // Each path is 70.71 + 50 = 120.71 long. Fraction 0.8 lies at 96.57, which is 25.86 into the
  // shared segment and rounds to y 76. Fraction 0.25 lies at 30.18 on the diagonals, 21.34 along
  // each axis, giving (21, 21) and (79, 21).
  EXPECT_DOUBLE_EQ(sharing[0].sharedEndLength, 50);
  // On the shared end the first path's point stands for both.
  EXPECT_EQ(CPolylineMorphing::GetIntermediateLine(paths, sharing, 0.8), (Points{{50, 76}}));
  // Before it the middle parts map in proportion.
  EXPECT_EQ(CPolylineMorphing::GetIntermediateLine(paths, sharing, 0.25), (Points{{21, 21}, {79, 21}}));
}

TEST(PolylineMorphing, PathsSharingTheirStartGiveOnePoint) {
  const std::deque<Points> paths = {{{50, 0}, {50, 50}, {0, 100}}, {{50, 0}, {50, 50}, {100, 100}}};
  const auto sharing = CPolylineMorphing::GetPathSharing(paths);
  ASSERT_EQ(sharing.size(), 1u);
  EXPECT_EQ(sharing[0].sharedStart, 1);
  EXPECT_EQ(sharing[0].sharedEnd, 0);
  EXPECT_DOUBLE_EQ(sharing[0].sharedStartLength, 50);
  // 0.2 * 120.71 = 24.14 falls inside the shared first 50, so one point stands for both paths. At
  // 0.8 the position is 46.57 past the fork, 32.93 along each axis, so the line has two points
  // again.
  EXPECT_EQ(CPolylineMorphing::GetIntermediateLine(paths, sharing, 0.2), (Points{{50, 24}}));
  const Points late = CPolylineMorphing::GetIntermediateLine(paths, sharing, 0.8);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0], (PointI{17, 83}));
  EXPECT_EQ(late[1], (PointI{83, 83}));
}

TEST(PolylineMorphing, TransitionPathsCrossFromFirstToSecondInOrder) {
  const struct {
    Points first, second;
  } cases[] = {
      {{{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}}, {{0, 100}, {70, 110}, {200, 100}}},
      {{{0, 0}, {40, 30}, {80, 0}, {120, 30}, {160, 0}}, {{0, 120}, {80, 90}, {160, 120}}},
      {{{0, 0}, {100, 0}, {200, 0}}, {{0, 50}, {30, 60}, {60, 50}, {90, 60}, {120, 50}, {150, 60}, {200, 50}}},
  };
  for (const auto& c : cases) {
    CPolylineMorphing morph;
    morph.spacing = 10;
    SetLines(morph, c.first, c.second);
    Points out;
    ASSERT_TRUE(morph.Process(out));
    const auto& paths = morph.TransitionPaths();
    EXPECT_GT(paths.size(), 2u);
    for (const auto& path : paths) {
      ASSERT_GE(path.size(), 2u);
      EXPECT_EQ(path.front().side, 0);
      EXPECT_EQ(path.back().side, 1);
    }
    const auto& orders = morph.PathOrders();
    ASSERT_EQ(orders.size(), paths.size());
    // ComparePath acts as a strict "comes before", so a later path must never come before its
    // predecessor; paths of equal order are allowed.
    for (std::size_t i = 1; i < orders.size(); ++i) {
      EXPECT_FALSE(CPolylineMorphing::ComparePath(orders[i], orders[i - 1]));
    }
    EXPECT_EQ(out.front(), c.first.front());
    // Which end comes last depends on how many rows were sewn, as each row reverses direction.
    EXPECT_TRUE(out.back() == c.second.front() || out.back() == c.second.back());
    // Every stitch stays near the band.
    for (const PointI& p : out) {
      // The inputs span y 0 to 120, so this allows 5 units of overshoot on either side.
      EXPECT_GE(p.y, -5);
      EXPECT_LE(p.y, 125);
    }
  }
}

TEST(PolylineMorphing, ResampleCurveAtTheStep) {
  const Points line = {{0, 0}, {100, 0}};
  const std::vector<int> kinds = {1, 1};
  Points points;
  std::vector<int> outKinds;
  CPolylineMorphing::ResampleCurve(line.data(), kinds.data(), 2, 10, points, outKinds);
  // 100 in steps of at most 10 needs at least 10 segments, hence 11 points.
  ASSERT_GE(points.size(), 11u);
  EXPECT_EQ(points.front(), (PointI{0, 0}));
  EXPECT_EQ(points.back(), (PointI{100, 0}));
  ASSERT_EQ(outKinds.size(), points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_LE(Distance(points[i - 1], points[i]), 10.0);
    EXPECT_EQ(outKinds[i], 1);
  }

  // A curved section: kinds 0 inside, 1 at its end.
  const Points curve = {{0, 0}, {30, 40}, {60, 50}, {90, 40}, {120, 0}};
  const std::vector<int> curveKinds = {1, 0, 0, 0, 1};
  CPolylineMorphing::ResampleCurve(curve.data(), curveKinds.data(), 5, 10, points, outKinds);
  ASSERT_GT(points.size(), 5u);
  EXPECT_EQ(points.back(), (PointI{120, 0}));
  EXPECT_EQ(outKinds.back(), 1);
  // The first call left 1 at this index, so a 0 also shows that the output vectors are refilled
  // rather than appended to.
  EXPECT_EQ(outKinds[1], 0);
}

TEST(PolylineMorphing, SetPolylineMakesBothEndsCorners) {
  CPolylineMorphing morph;
  morph.resamplePolylines = false;
  const Points line = {{0, 0}, {10, 5}, {20, 0}};
  // No point is marked as a corner, so the 1s expected for the end paths can only come from
  // SetPolyline0 and SetPolyline1 marking the ends themselves.
  const std::vector<int> kinds = {0, 0, 0};
  morph.SetPolyline0(line.data(), kinds.data(), 3);
  // An empty polyline may be set with null arrays, and the next call replaces it.
  morph.SetPolyline1(nullptr, nullptr, 0);
  const Points second = {{0, 50}, {20, 50}};
  morph.SetPolyline1(second.data(), kinds.data(), 2);
  Points out;
  ASSERT_TRUE(morph.Process(out));
  std::deque<Points> paths;
  std::vector<int> pathKinds;
  morph.GetPaths(paths, pathKinds);
  ASSERT_EQ(paths.size(), pathKinds.size());
  // The end paths take the corner kind of their ends.
  EXPECT_EQ(pathKinds.front(), 1);
  EXPECT_EQ(pathKinds.back(), 1);
}

TEST(PolylineMorphing, SmootherPolylineUsesTheOldNeighbours) {
  Points points = {{0, 0}, {10, 10}, {20, 0}, {31, 11}};
  CPolylineMorphing::SmootherPolyline(points.data(), 4);
  // Each inner point becomes the mean of its neighbours, and the ends stay. Point 2 is the mean of
  // (10, 10) and (31, 11), (20.5, 10.5), cut to (20, 10); using the already smoothed (10, 0) would
  // give y 5.
  EXPECT_EQ(points, (Points{{0, 0}, {10, 0}, {20, 10}, {31, 11}}));
  Points negative = {{0, 0}, {5, 5}, {-3, -3}};
  CPolylineMorphing::SmootherPolyline(negative.data(), 3);
  // The mean is -1.5, which truncates to -1, where rounding down would give -2.
  EXPECT_EQ(negative[1], (PointI{-1, -1}));  // toward zero
  Points two = {{0, 0}, {9, 9}};
  CPolylineMorphing::SmootherPolyline(two.data(), 2);
  EXPECT_EQ(two, (Points{{0, 0}, {9, 9}}));
}

TEST(PolylineMorphing, RandomizedStitchesRepeatForTheSameSeed) {
  const Points line = {{0, 0}, {300, 0}, {300, 200}};
  const std::vector<int> kinds = {1, 1, 1};
  Points first, second, other;
  CPolylineMorphing::RunningStitchRandomized(line.data(), kinds.data(), 3, 20, 40, first, true, 1000);
  CPolylineMorphing::RunningStitchRandomized(line.data(), kinds.data(), 3, 20, 40, second, true, 1000);
  CPolylineMorphing::RunningStitchRandomized(line.data(), kinds.data(), 3, 20, 40, other, true, 7);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  ASSERT_GE(first.size(), 12u);
  EXPECT_EQ(first.front(), (PointI{0, 0}));
  EXPECT_EQ(first.back(), (PointI{300, 200}));
  // The corner must be hit exactly, or a stitch would cut across the bend.
  EXPECT_NE(std::find(first.begin(), first.end(), PointI{300, 0}), first.end());
  for (std::size_t i = 1; i < first.size(); ++i) {
    // The maximum is 40; the extra 1 covers rounding to integer points.
    EXPECT_LE(Distance(first[i - 1], first[i]), 41.0);
    EXPECT_TRUE(first[i].x == 300 || first[i].y == 0);
  }
}

TEST(PolylineMorphing, RandomizedStitchesOfAShortLine) {
  Points out;
  const Points dot = {{5, 5}, {5, 5}};
  const std::vector<int> kinds = {1, 1};
  CPolylineMorphing::RunningStitchRandomized(dot.data(), kinds.data(), 2, 10, 20, out, true, 1000);
  // A line of zero length yields no stitches at all, not even its start point, and neither does a
  // single point.
  EXPECT_TRUE(out.empty());
  CPolylineMorphing::RunningStitchRandomized(dot.data(), kinds.data(), 1, 10, 20, out, true, 1000);
  EXPECT_TRUE(out.empty());
}

TEST(PolylineMorphing, ShortStitchLengthsStillAdvance) {
  const Points line = {{0, 0}, {100, 0}};
  const std::vector<int> kinds = {1, 1};
  for (const int length : {5, 1, 0, -4}) {
    SCOPED_TRACE(length);
    CPolylineMorphing morph;
    Points out;
    morph.MakeNeedlePoints(line.data(), kinds.data(), 2, length, out, true);
    // Lengths 0 and -4 are held to the same bounds as 1, so a length that is not positive must
    // still move along the line and end.
    const int step = std::max(length, 1);
    EXPECT_GE(out.size(), static_cast<std::size_t>(100 / step));
    EXPECT_EQ(out.back(), (PointI{100, 0}));
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(Distance(out[i - 1], out[i]), step + 1.0);
  }
  // A minimum above the maximum counts as the maximum.
  Points out;
  CPolylineMorphing::RunningStitchRandomized(line.data(), kinds.data(), 2, 10, 4, out, false, 1000);
  // The maximum of 4 needs at least 100 / 4 = 25 stitches; stepping by the minimum of 10 would
  // give far fewer.
  EXPECT_GE(out.size(), 25u);
}

}  // namespace polyline_morphing_test
