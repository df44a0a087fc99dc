/*
 * Checks the bars laid across a column between two rails and the travel stitches that run along
 * the rails from one bar to the next. GetRichelieuBars yields three lists that belong together:
 * bar ends in pairs, travel points of all runs in a row, and the number of points in each run.
 * Bars alternate in direction, so each run follows the rail on which the bar before it ended. The
 * later tests cover rejected input and the helpers that collect runs, place stitch points and
 * measure the centre line.
 */
#include "designobjects/engines/RichelieuBars.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "../PointPrinter.h"

namespace richelieu_bars_test {

using namespace KyvSoftware;
using Points = std::vector<PointI>;
using Counts = std::vector<int>;

namespace {

// Rail A along y = 0 and rail B along y = 20 from x = 0 to 100: a centre of length 100.
CRichelieuBars StraightColumn() {
  CRichelieuBars engine;
  // Points come in rungs, a rail A point followed by its rail B point, so their number must be
  // even. A kind of 1 makes a corner and 0 a smooth point.
  engine.columnPoints = {{0, 0}, {0, 20}, {100, 0}, {100, 20}};
  engine.columnKinds = {1, 1, 1, 1};
  return engine;
}

// The counts cut the travel list into runs. Three inner bars separate four runs, so there are four
// counts, and their sum is the length of the travel list.
struct Result {
  Points bars, travel;
  Counts counts;
};

bool OnPixels(const Points& pixels, const PointI& p) {
  return std::find(pixels.begin(), pixels.end(), p) != pixels.end();
}

}  // namespace

TEST(CRichelieuBars, SpacingAndCountGiveEvenBarsAcrossTheColumn) {
  const Points bars{{0, 0},  {0, 20},  {25, 20}, {25, 0},  {50, 0},
                    {50, 20}, {75, 20}, {75, 0},  {100, 0}, {100, 20}};
  // Each run leaves out its start, which is the end of the bar before it, and ends on the start of
  // the next bar. From x = 0 a step of 20 gives 20, then the bar at 25 cuts the second step short.
  const Points travel{{20, 20}, {25, 20}, {45, 0}, {50, 0}, {70, 20}, {75, 20}, {95, 0}, {100, 0}};
  const Counts counts{2, 2, 2, 2};

  Result spacing;
  // The literal's type picks the overload: 30.0 is a gap between bars, while the plain 3 below is
  // a number of inner bars. Writing 30 here would ask for thirty bars.
  StraightColumn().GetRichelieuBars(30.0, spacing.bars, spacing.travel, spacing.counts);
  EXPECT_EQ(spacing.bars, bars);  // 100 / (trunc(100 / 30) + 1): a gap of 25, 3 inner bars
  EXPECT_EQ(spacing.travel, travel);
  EXPECT_EQ(spacing.counts, counts);

  Result count;
  StraightColumn().GetRichelieuBars(3, count.bars, count.travel, count.counts);
  EXPECT_EQ(count.bars, bars);
  EXPECT_EQ(count.travel, travel);
  EXPECT_EQ(count.counts, counts);
}

TEST(CRichelieuBars, StartSideBPutsTheStartBarTheOtherWayRound) {
  CRichelieuBars engine = StraightColumn();
  // The low byte of 0x100 is 0, which selects side B, although the whole value is not 0.
  engine.startSide = 0x100;  // only the low byte counts
  Result r;
  engine.GetRichelieuBars(1, r.bars, r.travel, r.counts);
  EXPECT_EQ(r.bars, (Points{{0, 20}, {0, 0}, {50, 0}, {50, 20}, {100, 20}, {100, 0}}));
  EXPECT_EQ(r.travel, (Points{{20, 0}, {40, 0}, {50, 0}, {70, 20}, {90, 20}, {100, 20}}));
  EXPECT_EQ(r.counts, (Counts{3, 3}));
}

TEST(CRichelieuBars, NoInnerBarAndNoEndBarsLeaveOneRunAlongTheFirstRail) {
  CRichelieuBars engine = StraightColumn();
  engine.includeFirstLastBar = false;
  Result r;
  // A gap longer than the column gives trunc(100 / 1000) + 1 = 1 interval, hence no inner bar.
  engine.GetRichelieuBars(1000.0, r.bars, r.travel, r.counts);
  EXPECT_TRUE(r.bars.empty());
  // Ends exactly on the last pixel, once, although the last step lands on it.
  EXPECT_EQ(r.travel, (Points{{20, 0}, {40, 0}, {60, 0}, {80, 0}, {100, 0}}));
  EXPECT_EQ(r.counts, Counts{5});

  // A count of -1 is an endless gap: no inner bar either.
  Result endless;
  StraightColumn().GetRichelieuBars(-1, endless.bars, endless.travel, endless.counts);
  // The start bar ends on rail B, so the only run follows B and the end bar goes from there back
  // to A.
  EXPECT_EQ(endless.bars, (Points{{0, 0}, {0, 20}, {100, 20}, {100, 0}}));
  EXPECT_EQ(endless.counts, Counts{5});
}

TEST(CRichelieuBars, ACornerWithinARunIsANeedlePoint) {
  CRichelieuBars engine;
  // Both rails turn by a right angle, A at (53, 0) and B at (33, 20).
  engine.columnPoints = {{0, 0}, {0, 20}, {53, 0}, {33, 20}, {53, 53}, {33, 53}};
  engine.columnKinds = {1, 1, 1, 1, 1, 1};
  engine.includeFirstLastBar = false;
  Result r;
  engine.GetRichelieuBars(0, r.bars, r.travel, r.counts);  // one interval, no inner bar
  EXPECT_TRUE(r.bars.empty());
  // The corner at 53 comes before the third step is complete and gets its own point. The step then
  // starts over from it, giving y 20 and 40, and the rest of 13 ends the run.
  EXPECT_EQ(r.travel, (Points{{20, 0}, {40, 0}, {53, 0}, {53, 20}, {53, 40}, {53, 53}}));
  EXPECT_EQ(r.counts, Counts{6});
}

TEST(CRichelieuBars, BarThatCrossesNoPixelOfARailTakesTheFractionalEnds) {
  // Rail B is one pixel, so the bar line crosses no pixel of it after its first.
  CRichelieuBars engine;
  engine.columnPoints = {{0, 0}, {80, 40}, {100, 0}, {80, 40}};
  engine.columnKinds = {1, 1, 1, 1};
  engine.includeFirstLastBar = false;
  Result r;
  // Rail A has 101 pixels, so a quarter, a half and three quarters of it are x 25, 50 and 75.
  // Every bar meets rail B at its one pixel, and the order of the two ends still alternates.
  engine.GetRichelieuBars(3, r.bars, r.travel, r.counts);
  // Where the bar line would cross rail A (x = 25.5) does not count: the ends sit at a
  // quarter, half and three quarters of each rail's pixels.
  ASSERT_EQ(r.bars.size(), 6u);
  EXPECT_EQ(r.bars[0], (PointI{25, 0}));
  EXPECT_EQ(r.bars[1], (PointI{80, 40}));
  EXPECT_EQ(r.bars[2], (PointI{80, 40}));
  EXPECT_EQ(r.bars[3], (PointI{50, 0}));
  EXPECT_EQ(r.bars[4], (PointI{75, 0}));
}

TEST(CRichelieuBars, CurvedColumnBarsEndOnTheRailsAndRunsFollowThem) {
  CRichelieuBars engine;
  // Seven rungs 18 degrees apart make an arc of 108 degrees, with rail A at radius 300 and rail B
  // at 240.
  for (int r = 0; r <= 6; ++r) {
    const double angle = r * 3.14159265 / 10;
    engine.columnPoints.push_back({static_cast<int>(std::lround(300 * std::cos(angle))),
                                   static_cast<int>(std::lround(300 * std::sin(angle)))});
    engine.columnPoints.push_back({static_cast<int>(std::lround(240 * std::cos(angle))),
                                   static_cast<int>(std::lround(240 * std::sin(angle)))});
  }
  engine.columnKinds.assign(engine.columnPoints.size(), 0);
  Result r;
  engine.GetRichelieuBars(60.0, r.bars, r.travel, r.counts);

  ASSERT_GE(r.counts.size(), 5u);
  EXPECT_EQ(r.bars.size(), 2 * (r.counts.size() - 1) + 4);  // inner bars plus both end bars
  for (std::size_t b = 0; b + 1 < r.bars.size(); b += 2) {
    // The rails lie 60 apart and share no pixel, so finding a bar's first end among rail A's
    // pixels tells which way the bar runs. The engine must be the one that made the bars, as its
    // pixel lists are read here.
    const bool aFirst = OnPixels(engine.railAPixels, r.bars[b]);
    EXPECT_TRUE(aFirst ? OnPixels(engine.railBPixels, r.bars[b + 1])
                       : OnPixels(engine.railBPixels, r.bars[b]) &&
                             OnPixels(engine.railAPixels, r.bars[b + 1]))
        << "bar " << b / 2;
    // Two bars in a row must start on opposite rails.
    if (b > 0) {
      EXPECT_NE(aFirst, OnPixels(engine.railAPixels, r.bars[b - 2])) << "bar " << b / 2;
    }
  }
  int total = 0;
  for (int c : r.counts) total += c;
  EXPECT_EQ(static_cast<std::size_t>(total), r.travel.size());
  // Travel stitches lie on the rails, the step apart but where a run ends (within a pixel
  // where no pixel lies exactly the step away).
  std::size_t k = 0;
  for (int c : r.counts) {
    for (int i = 0; i < c; ++i, ++k) {
      EXPECT_TRUE(OnPixels(engine.railAPixels, r.travel[k]) ||
                  OnPixels(engine.railBPixels, r.travel[k]));
      // The first point of a run is skipped because the point before it lies on the other rail;
      // the last is skipped because the run may end before a full step.
      if (i > 0 && i + 1 < c) {
        const double d = std::hypot(r.travel[k].x - r.travel[k - 1].x,
                                    r.travel[k].y - r.travel[k - 1].y);
        EXPECT_NEAR(d, 20.0, 1.5) << "travel point " << k;
      }
    }
  }
}

TEST(CRichelieuBars, UnusableInputLeavesTheOutputsAsTheyWere) {
  // Each list holds a value no case would produce, so clearing, adding or overwriting would be
  // seen.
  const Result before{{{1, 2}}, {{3, 4}}, {7}};
  struct Case {
    const char* name;
    Points column;
    bool byCount;
    double spacing;
    int count;
  };
  const Case cases[] = {
      {"no column", {}, false, 30.0, 0},
      {"one rung", {{0, 0}, {0, 20}}, false, 30.0, 0},
      {"odd count", {{0, 0}, {0, 20}, {100, 0}}, false, 30.0, 0},
      {"spacing 0", {{0, 0}, {0, 20}, {100, 0}, {100, 20}}, false, 0.0, 0},
      {"negative spacing", {{0, 0}, {0, 20}, {100, 0}, {100, 20}}, false, -30.0, 0},
      {"count -2", {{0, 0}, {0, 20}, {100, 0}, {100, 20}}, true, 0.0, -2},
      {"count below a pixel apart", {{0, 0}, {0, 20}, {100, 0}, {100, 20}}, true, 0.0, 1000000000},
      {"column of one spot", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, true, 0.0, 3},
  };
  for (const Case& c : cases) {
    CRichelieuBars engine;
    engine.columnPoints = c.column;
    engine.columnKinds.assign(c.column.size(), 1);
    Result r = before;
    // A billion bars on a length of 100 must be turned down before any work is done for them;
    // looping over them would miss the limit of one second.
    const auto started = std::chrono::steady_clock::now();
    // Two calls are needed: choosing between an int and a double in a single expression would turn
    // the count into a double and reach the wrong overload.
    if (c.byCount)
      engine.GetRichelieuBars(c.count, r.bars, r.travel, r.counts);
    else
      engine.GetRichelieuBars(c.spacing, r.bars, r.travel, r.counts);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.name;
    EXPECT_EQ(r.bars, before.bars) << c.name;
    EXPECT_EQ(r.travel, before.travel) << c.name;
    EXPECT_EQ(r.counts, before.counts) << c.name;
  }
}

TEST(CRichelieuBars, CollectTravelingPixelsRefusesRunsThatGoBack) {
  CRichelieuBars engine = StraightColumn();
  Points centre;
  Counts counts;
  engine.MakeCardinalCentreCurve(engine.columnPoints, engine.columnKinds, centre, counts);
  Points run{{9, 9}};
  // The numbers are a start section and pixel, then an end section and pixel. This run goes back
  // from section 1 to 0 and the next from pixel 50 to 40; both must fail without touching the
  // list.
  EXPECT_FALSE(engine.CollectTravelingPixels(true, 1, 0, 0, 50, run));
  EXPECT_FALSE(engine.CollectTravelingPixels(true, 0, 50, 0, 40, run));
  EXPECT_EQ(run, (Points{{9, 9}}));
  EXPECT_TRUE(engine.CollectTravelingPixels(false, 0, 10, 0, 45, run));
  // New points go after those already there. From x = 10 on rail B the step of 20 gives 30, and
  // the run ends at 45.
  EXPECT_EQ(run, (Points{{9, 9}, {30, 20}, {45, 20}}));
}

TEST(CRichelieuBars, StitchPointsAlongAPixelLine) {
  Points diagonal;
  for (int i = 0; i <= 40; ++i) diagonal.push_back({i, i});
  struct Case {
    const char* name;
    Points pixels;
    Counts corners;
    int step;
    bool includeFirst;
    Points expected;
  };
  // The corners are indexes into the pixels, and the step starts over at each: with a step of 4
  // and a corner at 1 the points are 1, 5 and the last pixel 6. The last pixel always closes the
  // line, but once only, even when a step lands on it. A single pixel has no line to follow and
  // gives nothing.
  const Case cases[] = {
      {"one pixel", {{4, 4}}, {}, 20, true, {}},
      {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, {}, 2, true,
       {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
      {"corner before the step", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, {1}, 4,
       false, {{1, 0}, {5, 0}, {6, 0}}},
      // Diagonal pixels are sqrt(2) apart: 14 of them make a step of 20 (19.8).
      {"diagonal", diagonal, {}, 20, false, {{14, 14}, {28, 28}, {40, 40}}},
      {"step 0 counts as 1", {{0, 0}, {1, 0}, {2, 0}}, {}, 0, false, {{1, 0}, {2, 0}}},
      {"jump wider than the step", {{0, 0}, {50, 0}, {51, 0}, {52, 0}}, {}, 2, false,
       {{50, 0}, {52, 0}}},
  };
  for (const Case& c : cases) {
    Points out;
    CRichelieuBars::AddStitchPointAlongPixelLine(c.pixels, c.corners, out, c.step, c.includeFirst);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(CRichelieuBars, CentreLengthsBySection) {
  const Points centre{{0, 0}, {1, 1}, {2, 1}, {2, 1}, {3, 1}};
  std::vector<double> lengths{9.0};
  EXPECT_DOUBLE_EQ(CRichelieuBars::CalculateCentreLineLength(centre, {3, 2}, lengths),
                   std::sqrt(2.0) + 2.0);
  // The first three pixels form one section of sqrt(2) + 1 and the last two another of 1. Section
  // lengths are added behind the 9.0 already there, which the returned total leaves out.
  EXPECT_EQ(lengths, (std::vector<double>{9.0, std::sqrt(2.0) + 1.0, 1.0}));

  Points stairs{{0, 0}, {1, 0}, {1, 1}};
  // The pixel at the bend goes, because its neighbours already touch diagonally. The step then
  // measures sqrt(2) instead of 2.
  CRichelieuBars::RemoveStairs(stairs);
  EXPECT_EQ(stairs, (Points{{0, 0}, {1, 1}}));
}

}  // namespace richelieu_bars_test
