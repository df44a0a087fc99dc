/*
 * Checks how the fill engine keeps travel stitches inside a shape. Outlines lie one after another
 * in shapePixelPoints, with contourSizes giving the length of each run; routes along an outline,
 * the sorted copy and the search for an outline all rest on these two. A line that leaves the
 * shape is led along the outline from the pixel where it goes out to the one where it comes back
 * in. Small gaps, and on request long detours round short gaps, are crossed straight instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "designobjects/FillShapeTestSupport.h"
#include "designobjects/engines/FillShape.h"

namespace FillShapeTests {
namespace fill_shape_inside_test {
namespace {

// A ring of 100 distinct pixels round the rectangle (0, 0) - (30, 20), clockwise from
// the top left corner.
std::vector<PointI> Ring100() {
  std::vector<PointI> ring;
  // Each side stops one pixel before the corner that begins the next, so no corner is met twice:
  // 30 + 20 + 30 + 20 = 100. The corners sit at places 0, 30, 50 and 80.
  for (int x = 0; x < 30; ++x) ring.push_back({x, 0});
  for (int y = 0; y < 20; ++y) ring.push_back({30, y});
  for (int x = 30; x > 0; --x) ring.push_back({x, 20});
  for (int y = 20; y > 0; --y) ring.push_back({0, y});
  return ring;
}

TEST(FillShapeInsideTest, OutlineRoutesTakeTheShorterWayRound) {
  FillShape fill;
  const std::vector<PointI> ring = Ring100();
  ASSERT_EQ(ring.size(), 100u);
  // The outline is put in by hand, so the size must match the number of pixels.
  fill.shapePixelPoints = ring;
  fill.contourSizes = {100};

  std::vector<PointI> route;
  fill.GetShortestRoute(0, ring[10], ring[70], route);
  // From 10 up to 70 is 60 steps, but backwards through 0 only 40. With both ends counted that
  // makes 41 pixels: place 0 comes after ten steps, place 99 after eleven.
  ASSERT_EQ(route.size(), 41u);
  EXPECT_EQ(route.front(), ring[10]);
  EXPECT_EQ(route.back(), ring[70]);
  EXPECT_TRUE(std::find(route.begin(), route.end(), ring[0]) != route.end()) << "through the closing point";
  EXPECT_EQ(route[11], ring[99]);

  fill.GetShortestRoute(0, ring[70], ring[10], route);
  ASSERT_EQ(route.size(), 41u);
  // The same way in the other direction: 29 steps lead from 70 to 99, and the thirtieth to 0.
  EXPECT_EQ(route[30], ring[0]);

  fill.GetShortestRoute(0, ring[10], ring[60], route);
  ASSERT_EQ(route.size(), 51u);
  // Both ways are 50 steps long here, and the tie goes to the one that stays within the run.
  EXPECT_EQ(route[1], ring[11]);
  EXPECT_EQ(route.back(), ring[60]);

  fill.GetShortestRoute(0, ring[10], PointI{5, 5}, route);
  EXPECT_EQ(route.size(), 51u) << "a pixel off the outline leaves the route as it was";
  // There is no outline 3. The route is left as it was too, so a caller that reuses its vector
  // still holds the earlier result.
  fill.GetShortestRoute(3, ring[10], ring[60], route);
  EXPECT_EQ(route.size(), 51u);

  EXPECT_EQ(FillShape::FindPositionOfPointOnContour(ring.data(), 100, ring[42]), 42);
  EXPECT_EQ(FillShape::FindPositionOfPointOnContour(ring.data(), 100, {5, 5}), -1);
  EXPECT_EQ(FillShape::FindPositionOfPointOnContour(nullptr, 100, {5, 5}), -1);

  fill.GetSortedContourPoints();
  EXPECT_TRUE(std::is_sorted(fill.sortedContourPoints.begin(), fill.sortedContourPoints.end(),
                             KyvSoftware::CommonTypes::LessYX));
  EXPECT_EQ(fill.sortedContourPoints.size(), 100u);
}

// The sorted copy of the outlines is each run sorted by row, column and place, and a
// route starts from a pixel's first place in its run: over random runs with pixels met
// more than once, runs tall and sparse or short and crowded, counts past the pixels and
// pixels past the counts.
TEST(FillShapeInsideTest, TheSortedOutlinesAreEachRunSortedWhole) {
  // A fixed start value makes each run of the test draw the same cases, so a failing case number
  // can be looked at again.
  std::uint64_t state = 0x2545f4914f6cdd1dull;
  auto next = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The upper bits are used because the low bits of such a generator repeat after few draws. The
    // result lies in 0 .. n - 1, and n must be above zero.
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  for (int c = 0; c < 300; ++c) {
    FillShape fill;
    const int runs = 1 + next(4);
    for (int r = 0; r < runs; ++r) {
      // Each seventh case has runs of at most two pixels, including empty ones.
      const int n = next(c % 7 == 0 ? 3 : 120);
      const int rows = c % 3 == 0 ? 1000 + next(5000) : 1 + next(40);
      const int columns = 1 + next(c % 2 == 0 ? 8 : 60);
      for (int t = 0; t < n; ++t) {
        // The offsets bring in negative rows and columns. Braces fix the order of the two draws,
        // so the cases do not depend on the compiler.
        const PointI p{next(columns) - 5, next(rows) - 20};
        // About one pixel in five repeats one of the last four. The limit of t keeps the copy
        // within the current run, so duplicates do not come from the run before.
        fill.shapePixelPoints.push_back(t > 0 && next(5) == 0 ? fill.shapePixelPoints[fill.shapePixelPoints.size() - 1 - next(std::min(t, 4))] : p);
      }
      // Some last runs claim seven pixels more than were added, and some runs one too few, which
      // for an empty run means -1.
      fill.contourSizes.push_back(r + 1 == runs && c % 5 == 0 ? n + 7 : (c % 11 == 0 ? n - 1 : n));
    }
    if (c % 4 == 0)
      for (int t = 0; t < 5; ++t) fill.shapePixelPoints.push_back({next(9), next(9)});
    fill.GetSortedContourPoints();
    if (fill.shapePixelPoints.empty()) continue;
    const std::size_t total = fill.shapePixelPoints.size();
    ASSERT_EQ(fill.sortedContourPoints.size(), total) << "case " << c;
    // Works out separately which pixels belong to which run. Empty runs are entered as well, so
    // that k stays equal to the number of the outline.
    std::vector<std::size_t> starts, sizes;
    std::size_t offset = 0;
    for (const std::int32_t size : fill.contourSizes) {
      if (offset >= total) break;
      // A negative count becomes 0, and a count past the end is cut down to the pixels that are
      // left.
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), total - offset);
      starts.push_back(offset);
      sizes.push_back(n);
      offset += n;
    }
    // Pixels that no count covers form a last run of their own, which is expected to be sorted as
    // well.
    if (offset < total) {
      starts.push_back(offset);
      sizes.push_back(total - offset);
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const auto first = fill.shapePixelPoints.begin() + static_cast<std::ptrdiff_t>(starts[k]);
      std::vector<PointI> expected(first, first + static_cast<std::ptrdiff_t>(sizes[k]));
      std::stable_sort(expected.begin(), expected.end(), KyvSoftware::CommonTypes::LessYX);
      const auto got = fill.sortedContourPoints.begin() + static_cast<std::ptrdiff_t>(starts[k]);
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), got)) << "case " << c << " run " << k;
      // The uncovered run has no outline number to ask a route for, and a run needs two pixels to
      // have two ends.
      if (k >= fill.contourSizes.size() || sizes[k] < 2) continue;
      // A route between two pixels of the run begins at the first place of the one and
      // ends at the first place of the other.
      const PointI* run = fill.shapePixelPoints.data() + starts[k];
      const auto n = static_cast<std::int64_t>(sizes[k]);
      for (int q = 0; q < 4; ++q) {
        const std::int64_t a = next(static_cast<int>(n)), b = next(static_cast<int>(n));
        // A pixel may occur several times, so the drawn places are replaced by the first place of
        // each pixel; the expected length is counted between those.
        const std::int64_t i = std::find(run, run + n, run[a]) - run, j = std::find(run, run + n, run[b]) - run;
        std::vector<PointI> route;
        fill.GetShortestRoute(static_cast<int>(k), run[a], run[b], route);
        ASSERT_FALSE(route.empty()) << "case " << c;
        const std::int64_t d = std::llabs(i - j);
        // The direct way has d + 1 pixels, the way round n - d + 1, and the second is taken only
        // when it is shorter. For n = 100, d = 60 gives 41 and d = 50 gives 51.
        EXPECT_EQ(route.size(), static_cast<std::size_t>(n < 2 * d ? n - d + 1 : d + 1)) << "case " << c;
        if (n >= 2 * d) {
          // The direct way steps towards the other end, up or down the run. When both ends are the
          // same pixel, d is 0 and the route is that pixel alone.
          const std::int64_t s = i <= j ? 1 : -1;
          EXPECT_EQ(route.size() > 1 ? route[1] : route[0], run[i + (d > 0 ? s : 0)]) << "case " << c;
        }
      }
    }
  }
}

TEST(FillShapeInsideTest, OutlinesAreFoundFromTheirPixelsAndNeighbours) {
  FillShape fill;
  // A 20 by 20 hole in rows 20 to 39.
  SetSpans(fill, SpansWithNotch(0, 99, 0, 59, 40, 59, 20, 39), 100, 60);
  ASSERT_EQ(fill.contourSizes.size(), 2u);
  PointI found{};
  // Outline 0 is the outer edge and 1 the hole. Column 39 is the last one before the hole, so the
  // pixel is itself on outline 1.
  EXPECT_EQ(fill.GetContourNumber({39, 30}, found), 1);
  EXPECT_EQ(found, (PointI{39, 30}));
  EXPECT_EQ(fill.GetContourNumber({38, 30}, found), 1);
  // (38, 30) is not on an outline. Its neighbours (37, 29) and (38, 29) are not either, and (39,
  // 29) is the third to be tried.
  EXPECT_EQ(found, (PointI{39, 29})) << "the neighbours are tried from the top left, clockwise";
  EXPECT_EQ(fill.GetContourNumber({0, 30}, found), 0);
  // Ten rows or more from either outline, the pixel has no neighbour on one.
  EXPECT_EQ(fill.GetContourNumber({20, 50}, found), -1);

  FillShape empty;
  EXPECT_EQ(empty.GetContourNumber({0, 0}, found), -1);
}

TEST(FillShapeInsideTest, LinesAreTestedAtTheirSampleSteps) {
  FillShape fill;
  SetSpans(fill, SpansWithNotch(0, 99, 0, 19, 50, 50, 10, 10), 100, 20);
  struct Case {
    PointI a, b;
    int step;
    bool inside;
  };
  // The hole is the single pixel (50, 10). The results fit a line of 20 cut into whole parts: step
  // 3 gives six parts, with x 50 in the middle, while step 4 gives five, at 44, 48, 52 and 56, and
  // passes over the hole. A line that starts on the hole still counts as inside, and step 0 does
  // not.
  const Case cases[] = {
      {{40, 10}, {60, 10}, 1, false}, {{40, 10}, {60, 10}, 3, false}, {{40, 10}, {60, 10}, 4, true},
      {{40, 5}, {60, 5}, 1, true},    {{50, 9}, {50, 11}, 1, false},  {{50, 10}, {51, 10}, 1, true},
      {{40, 10}, {60, 10}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fill.CheckLineInShape(c.a, c.b, c.step), c.inside) << c.a.x << "," << c.a.y << " step " << c.step;
}

TEST(FillShapeInsideTest, StraightStitchesStayWhenNothingIsInTheWay) {
  FillShape fill;
  SetSpans(fill, SpansWithNotch(0, 99, 0, 59, 40, 59, 20, 39), 100, 60);
  // Long, but inside all the way.
  fill.RotateStitchInShape(0, 0, 99, 10, 40);
  // The end point lies in the hole: laid straight.
  fill.RotateStitchInShape(20, 30, 50, 30, 40);
  // The first stitch is about 99 long and still stays in one piece: the length of 40 is only
  // recorded with each needle point, not used to split the line.
  EXPECT_EQ(fill.needlePoints, (std::vector<PointI>{{0, 0}, {99, 10}, {20, 30}, {50, 30}}));
  EXPECT_EQ(fill.needleMaxLengths, (std::vector<double>{40, 40, 40, 40}));
}

TEST(FillShapeInsideTest, ANotchOfTwoPixelsIsCrossedStraightAndAWiderOneFollowsTheOutline) {
  FillShape two;
  SetSpans(two, SpansWithNotch(0, 99, 0, 59, 50, 51, 0, 30), 100, 60);
  two.RotateStitchInShape(20, 10, 80, 10, 40);
  EXPECT_EQ(two.needlePoints, (std::vector<PointI>{{20, 10}, {80, 10}}));

  FillShape three;
  SetSpans(three, SpansWithNotch(0, 99, 0, 59, 50, 52, 0, 30), 100, 60);
  three.RotateStitchInShape(20, 10, 80, 10, 40);
  const std::vector<PointI>& needles = three.needlePoints;
  ASSERT_GT(needles.size(), 4u);
  EXPECT_EQ(needles.front(), (PointI{20, 10}));
  EXPECT_EQ(needles.back(), (PointI{80, 10}));
  int deepest = 0;
  for (const PointI& p : needles) {
    EXPECT_EQ(three.GetPointInShape(p.x, p.y), 1) << p.x << "," << p.y;
    deepest = std::max(deepest, p.y);
  }
  // The notch ends at row 30. Stitches along the outline may cut its corners a little, so a few
  // rows are allowed for.
  EXPECT_GE(deepest, 28) << "round the bottom of the notch";
  // Along the outline the detour runs in stitches of 10; the straight parts before and
  // after it are laid as they are.
  for (std::size_t i = 2; i + 1 < needles.size(); ++i)
    EXPECT_LE(std::hypot(needles[i].x - needles[i - 1].x, needles[i].y - needles[i - 1].y), 15.0) << i;
}

TEST(FillShapeInsideTest, WithTheEndDistanceCheckALongDetourRoundAShortGapIsSkipped) {
  // A notch 19 pixels wide and 25 deep: the gap across it at row 5 is 20 pixels, the way
  // round its bottom about 60.
  const std::vector<Sline> spans = SpansWithNotch(0, 99, 0, 59, 40, 58, 0, 24);
  FillShape fill;
  SetSpans(fill, spans, 100, 60);
  PointI onP{}, onQ{};
  // The last pixel before the gap and the first one after it lie on the same outline, which a
  // route along it needs.
  ASSERT_EQ(fill.GetContourNumber({39, 5}, onP), 0);
  ASSERT_EQ(fill.GetContourNumber({59, 5}, onQ), 0);
  std::vector<PointI> detour;
  fill.GetShortestRoute(0, onP, onQ, detour);
  // Makes sure that the shape gives the detour the test is about: 20 rows down, 20 columns across
  // and 20 rows up.
  ASSERT_GT(detour.size(), 50u);
  ASSERT_LT(detour.size(), 70u);

  std::vector<PointI> route;
  fill.endDistanceChecked = true;
  fill.GetRouteInsideShape({20, 5}, {80, 5}, route);
  // With the check on, the route goes straight from edge to edge across the gap, although that
  // part lies outside the shape.
  EXPECT_EQ(route, (std::vector<PointI>{{20, 5}, {39, 5}, {59, 5}, {80, 5}}));

  fill.endDistanceChecked = false;
  fill.GetRouteInsideShape({20, 5}, {80, 5}, route);
  // The same vector is used again, and the route replaces what it held.
  ASSERT_GT(route.size(), 6u);
  EXPECT_EQ(route.front(), (PointI{20, 5}));
  EXPECT_EQ(route.back(), (PointI{80, 5}));
  for (const PointI& p : route) EXPECT_EQ(fill.GetPointInShape(p.x, p.y), 1) << p.x << "," << p.y;
  EXPECT_GE(std::max_element(route.begin(), route.end(),
                             [](PointI a, PointI b) { return a.y < b.y; })->y,
            23);

  // An end outside: the two points alone.
  fill.GetRouteInsideShape({20, 5}, {50, 5}, route);
  // (50, 5) lies within the notch, so there is no way inside the shape that could reach it.
  EXPECT_EQ(route, (std::vector<PointI>{{20, 5}, {50, 5}}));
}

TEST(FillShapeInsideTest, NeedlePointsAlongAPixelLine) {
  std::vector<PointI> pixels;
  for (int x = 0; x <= 100; ++x) pixels.push_back({x, 3});
  // The point put in beforehand must be gone afterwards: the output is replaced, not added to.
  std::vector<PointI> out{{9, 9}};
  FillShape::GetNeedlePtsFromPixelLine(out, pixels, 10);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front(), (PointI{0, 3}));
  EXPECT_EQ(out.back(), (PointI{100, 3}));
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(out[i].x - out[i - 1].x, 10);
  // No pixels give no needle points, and the earlier ones are cleared here as well.
  FillShape::GetNeedlePtsFromPixelLine(out, {}, 10);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace fill_shape_inside_test
}  // namespace FillShapeTests
