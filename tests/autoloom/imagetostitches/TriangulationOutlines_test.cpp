// The outline list an area is triangulated from.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/imagetostitches/DetermineStitchType.h"

namespace triangulation_outlines_test {

using namespace AreaListFixture;
using KyvSoftware::ImageToStitches_DTS::CheckBordersToThin;
using KyvSoftware::ImageToStitches_DTS::GetOutlines;
using KyvSoftware::ImageToStitches_DTS::OutlineInfo_t;
using Outline = std::vector<PointI>;
using Outlines = std::vector<Outline>;

namespace {

// Copies the points, so the outline stays valid whatever the tracer does next. info must not be
// null.
Outline Traced(const KyvSoftware::Maths::CBorderTracer::BorderInfo* info) {
  return Outline(info->points, info->points + info->count);
}

// The outer outline and the holes as the tracer gives them.
Outlines TracerOutlines(KyvSoftware::Maths::CBorderTracer& tracer) {
  Outlines out{Traced(tracer.GetBorderPoints())};
  // GetFirstHole only moves to the start; the first hole itself comes from the first GetNextHole
  // call, so the loop misses none.
  if (tracer.GetFirstHole())
    while (const auto* hole = tracer.GetNextHole()) out.push_back(Traced(hole));
  return out;
}

// A square outline of corner points, clockwise on screen.
Outline Square(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

}  // namespace

TEST(TriangulationOutlines, RecordBoxAndSortedPoints) {
  const Outline points{{5, 1}, {2, 7}, {2, 3}, {9, 4}};
  const OutlineInfo_t info(points.begin(), points.end());
  // The box reaches 2 beyond the points on every side: x runs from 2 to 9 and y from 1 to 7, which
  // gives (0, -1) and (11, 9).
  EXPECT_EQ(info.topLeft, (PointI{0, -1}));
  EXPECT_EQ(info.bottomRight, (PointI{11, 9}));
  EXPECT_EQ(info.sortedPoints, (Outline{{2, 3}, {2, 7}, {5, 1}, {9, 4}}));

  const OutlineInfo_t near(points.data() + 3, points.data() + 4);  // (9, 4) alone
  EXPECT_TRUE(info.BoxOverlaps(near));
  EXPECT_TRUE(info.Touches(near));
  const Outline other{{14, 4}};
  const OutlineInfo_t far(other.begin(), other.end());
  EXPECT_FALSE(info.BoxOverlaps(far));
  EXPECT_FALSE(info.Touches(far));
}

TEST(TriangulationOutlines, WithoutHolesOnlyTheOuterOutline) {
  const auto grid = GridFromRows({"#####", "#####", "#####"});
  for (bool checkThin : {true, false}) {
    auto tracer = Trace(5, 3, grid);
    // Old entries that must be gone afterwards: the call replaces the list instead of adding to
    // it.
    Outlines outlines{{{1, 1}}, {{2, 2}}};
    GetOutlines(tracer.get(), outlines, checkThin);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0], Traced(tracer->GetBorderPoints()));
  }
}

TEST(TriangulationOutlines, RingTwoPixelsThickKeepsItsHole) {
  const auto grid = GridFromRows({"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"});
  auto tracer = Trace(7, 7, grid);
  const Outlines traced = TracerOutlines(*tracer);
  ASSERT_EQ(traced.size(), 2u);
  std::vector<int> touching;
  // Above the hole the outer outline runs along row 0 and the hole's border along row 1, so they
  // share no point. The 2 returned counts the outer outline and the hole, touching or not.
  EXPECT_EQ(CheckBordersToThin(tracer.get(), touching), 2);
  EXPECT_TRUE(touching.empty());
  Outlines outlines;
  GetOutlines(tracer.get(), outlines, true);
  EXPECT_EQ(outlines, traced);
}

TEST(TriangulationOutlines, HoleTouchingTheOuterBorderBecomesItsSideRow) {
  // The band above the hole is one pixel thick.
  const auto grid = GridFromRows({"#######", "##...##", "##...##", "##...##", "#######", "#######"});
  auto tracer = Trace(7, 6, grid);
  // The 5 is put in beforehand to show that the call keeps what is there and leaves the list
  // sorted. 0 stands for the outer outline, 1 for the first hole.
  std::vector<int> touching{5};
  EXPECT_EQ(CheckBordersToThin(tracer.get(), touching), 2);
  EXPECT_EQ(touching, (std::vector<int>{0, 1, 5}));
  Outlines outlines;
  GetOutlines(tracer.get(), outlines, true);
  ASSERT_EQ(outlines.size(), 2u);
  EXPECT_EQ(outlines[0], Traced(tracer->GetBorderPoints()));
  // The ring of hole pixels along the hole's border.
  EXPECT_EQ(outlines[1], (Outline{{2, 1}, {2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 2}, {4, 1}, {3, 1}}));

  // Without the thin check the hole stays as traced.
  GetOutlines(tracer.get(), outlines, false);
  EXPECT_EQ(outlines, TracerOutlines(*tracer));
}

TEST(TriangulationOutlines, TwoTouchingHolesAreBothReplaced) {
  // The wall in column 4 and the top row are one pixel thick, so each hole touches both the other
  // and the outer outline. Their side rows keep column 4 between them, so both survive.
  const auto grid = GridFromRows({"#########", "##..#..##", "##..#..##", "#########", "#########"});
  auto tracer = Trace(9, 5, grid, 1);
  std::vector<int> touching;
  EXPECT_EQ(CheckBordersToThin(tracer.get(), touching), 3);
  EXPECT_EQ(touching, (std::vector<int>{0, 1, 2}));
  Outlines outlines;
  GetOutlines(tracer.get(), outlines, true);
  ASSERT_EQ(outlines.size(), 3u);
  EXPECT_EQ(outlines[1], (Outline{{2, 1}, {2, 2}, {3, 2}, {3, 1}}));
  EXPECT_EQ(outlines[2], (Outline{{5, 1}, {5, 2}, {6, 2}, {6, 1}}));
}

TEST(TriangulationOutlines, SideRowsAreTestedAndDropped) {
  // This hole's side row is the single point (6, 5), whatever its direction.
  const Outline hole{{7, 5}, {7, 4}, {6, 4}, {5, 4}, {5, 5}, {7, 5}};
  Outline reversed(hole.rbegin(), hole.rend());
  // The same hole starting elsewhere: it touches the first everywhere.
  const Outline rotated{{6, 4}, {5, 4}, {5, 5}, {7, 5}, {7, 4}, {6, 4}};
  // Outer outlines through the hole's point (5, 4); the first keeps (6, 5) inside.
  const Outline around{{0, 0}, {12, 0}, {12, 12}, {0, 12}, {0, 5}, {5, 4}, {0, 3}, {0, 0}};
  // Passes through (6, 5) itself, so the row would touch the outer outline.
  const Outline throughRow{{0, 0}, {12, 0}, {12, 12}, {0, 12}, {0, 6}, {6, 5}, {5, 4}, {0, 3}, {0, 0}};
  // Meets the hole at (5, 4) but turns back upwards there, which leaves (6, 5) below it and
  // outside.
  const Outline beside{{0, 0}, {5, 4}, {10, 0}, {10, -10}, {0, -10}, {0, 0}};
  struct Case {
    const char* name;
    Outlines traced;
    Outlines expected;
  };
  // Each hole shares (5, 4) with the outer outline, so it is up for replacement; what varies is
  // whether its row (6, 5) may stay. In the last case both holes yield that same point, and the
  // second is dropped for touching the first.
  const Case cases[] = {
      {"a one-point row inside is kept", {around, hole}, {around, {{6, 5}}}},
      {"the hole's direction does not matter", {around, reversed}, {around, {{6, 5}}}},
      {"a row on the outer outline is dropped", {throughRow, hole}, {throughRow}},
      {"a row outside the outer outline is dropped", {beside, hole}, {beside}},
      {"a later row is tested against the earlier row", {around, hole, rotated}, {around, {{6, 5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tracer = FakeTrace(c.traced);
    Outlines outlines;
    GetOutlines(tracer.get(), outlines, true);
    EXPECT_EQ(outlines, c.expected);
  }
}

TEST(TriangulationOutlines, RepeatedPointsComeOutOnce) {
  const Outline outer{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {2, 2}, {2, 2}, {0, 2}, {0, 0}};
  // Lies far outside the outer outline and is still kept, because a hole that touches nothing is
  // not tested for being inside. Only repeats in a row are removed, so the closing (20, 20) stays.
  const Outline hole{{20, 20}, {21, 20}, {21, 20}, {21, 21}, {20, 20}};
  auto tracer = FakeTrace({outer, hole});
  Outlines outlines;
  GetOutlines(tracer.get(), outlines, true);
  EXPECT_EQ(outlines, (Outlines{{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 0}},
                                {{20, 20}, {21, 20}, {21, 21}, {20, 20}}}));
}

TEST(TriangulationOutlines, NoOuterOutline) {
  auto empty = FakeTrace({});
  std::vector<int> touching{3};
  // Without an outer outline nothing is counted and the given list keeps its 3, whereas
  // GetOutlines empties its own list.
  EXPECT_EQ(CheckBordersToThin(empty.get(), touching), 0);
  EXPECT_EQ(touching, (std::vector<int>{3}));
  Outlines outlines{Square(0, 0, 3, 3)};
  GetOutlines(empty.get(), outlines, true);
  EXPECT_TRUE(outlines.empty());

  // A null tracer leaves the list alone.
  outlines = {Square(0, 0, 3, 3)};
  GetOutlines(nullptr, outlines, true);
  EXPECT_EQ(outlines.size(), 1u);
}

TEST(TriangulationOutlines, PositionsAreHoleNumbersEvenPastAShortHole) {
  // Hole 1 has a single point and no record; hole 2 touches the outer outline at (4, 0).
  const Outline outer{{0, 0}, {4, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const Outline shortHole{{50, 50}};
  const Outline touchingHole{{4, 0}, {5, 1}, {4, 2}, {3, 1}, {4, 0}};
  auto tracer = FakeTrace({outer, shortHole, touchingHole});
  std::vector<int> touching;
  EXPECT_EQ(CheckBordersToThin(tracer.get(), touching), 3);
  // Every hole is counted, so the touching one is 2 although the short one has no record.
  // Numbering by records would give 1 and point at the wrong hole.
  EXPECT_EQ(touching, (std::vector<int>{0, 2}));
  Outlines outlines;
  GetOutlines(tracer.get(), outlines, true);
  // The short hole stays as it is; the touching one has no side row and is dropped.
  EXPECT_EQ(outlines, (Outlines{outer, shortHole}));
}

}  // namespace triangulation_outlines_test
