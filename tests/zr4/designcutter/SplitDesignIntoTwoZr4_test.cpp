// Splitting a design in two across the overlap area of two hoopings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace split_design_into_two_zr4_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::Zr4::EGetBounds;
using KyvSoftware::Zr4::GetBounds;

namespace {

RectI Bounds(const KyvSoftware::Zr4::IEmbSubDesign& design) { return GetBounds(design, EGetBounds::Stitches); }

// Running stitches every 10 units along a row from x0 to x1.
CEmbSubDesign Row(int x0, int x1, int y) {
  DesignBuilder b;
  b.Colour("A", {x0, y});
  // The strict bound leaves x1 to the line after the loop, so the end is reached exactly and not
  // stitched twice, even when the last step is short: Row(1, 30, 10) gives 1, 11, 21, 30.
  for (int x = x0 + 10; x < x1; x += 10) b.Stitch({x, y});
  b.Stitch({x1, y});
  return b.design;
}

CEmbSubDesign Column(int x, int y0, int y1) {
  DesignBuilder b;
  b.Colour("A", {x, y0});
  for (int y = y0 + 10; y < y1; y += 10) b.Stitch({x, y});
  b.Stitch({x, y1});
  return b.design;
}

// Rows of running stitches from x0 to x1, back and forth, rows 4 apart.
CEmbSubDesign Fill(int x0, int x1, int y0, int y1) {
  DesignBuilder b;
  b.Colour("A", {x0, y0});
  bool right = true;
  for (int y = y0; y <= y1; y += 4, right = !right) {
    // The count truncates, so x1 - x0 must be a multiple of 20 for a row to reach its far edge.
    // Fill(0, 400, 0, 100) makes 26 rows of 20 stitches, 25 steps between rows and one colour
    // stitch, 546 in all.
    for (int i = 1; i <= (x1 - x0) / 20; ++i) b.Stitch({right ? x0 + 20 * i : x1 - 20 * i, y});
    // The step down is made at the edge where this row ended, because the next row runs the other
    // way from there; the last row has none.
    if (y + 4 <= y1) b.Stitch({right ? x1 : x0, y + 4});
  }
  return b.design;
}

}  // namespace

// Points are appended, so the {1, 1} already in the vector stays in front. The cut runs through
// the middle, (11 + 30) / 2 = 20, and a path out to 6000 and -6000 closes the contour at the point
// where the cut began.
TEST(SplitDesignIntoTwo, TheStraightLineEnclosesTheLeftOrTheTopPart) {
  std::vector<PointI> line{{1, 1}};
  CDesignSplitter::GetStraightSplitLine({11, 21, 30, 81}, true, line);
  EXPECT_EQ(line, (std::vector<PointI>{{1, 1}, {20, 21}, {20, 81}, {20, 6000}, {-6000, 6000},
                                       {-6000, -6000}, {20, -6000}, {20, 21}}));
  line.clear();
  CDesignSplitter::GetStraightSplitLine({11, 21, 30, 80}, false, line);
  EXPECT_EQ(line, (std::vector<PointI>{{11, 50}, {30, 50}, {6000, 50}, {6000, -6000},
                                       {-6000, -6000}, {-6000, 50}, {11, 50}}));
  // Halves truncate toward zero.
  line.clear();
  // (-31 + 0) / 2 gives -15, where rounding down would give -16.
  CDesignSplitter::GetStraightSplitLine({-31, 0, 0, 10}, true, line);
  EXPECT_EQ(line.front(), (PointI{-15, 0}));
}

// The last argument decides on closing: false leaves just the two points on the area's edges, true
// adds the outer path back to the start. The third argument is true for a vertical cut.
TEST(SplitDesignIntoTwo, WithoutStitchesInTheAreaTheAutomaticLineIsStraight) {
  const CEmbSubDesign far = Row(1000, 1100, 500);
  std::vector<PointI> line;
  CDesignSplitter::GetAutoSplitLine(far, {10, 20, 30, 80}, true, line, false);
  EXPECT_EQ(line, (std::vector<PointI>{{20, 20}, {20, 80}}));
  line.clear();
  CDesignSplitter::GetAutoSplitLine(far, {10, 20, 30, 80}, false, line, true);
  EXPECT_EQ(line, (std::vector<PointI>{{10, 50}, {30, 50}, {6000, 50}, {6000, -6000},
                                       {-6000, -6000}, {-6000, 50}, {10, 50}}));
}

TEST(SplitDesignIntoTwo, TheAutomaticLineIsClosedRoundTheLeftPart) {
  const CEmbSubDesign row = Row(0, 200, 50);
  std::vector<PointI> line;
  CDesignSplitter::GetAutoSplitLine(row, {90, 0, 110, 100}, true, line, true);
  ASSERT_GE(line.size(), 7u);
  // Five closing points follow the route, so its last point is the sixth from the end; the size
  // check above ensures that the route has at least two points.
  const PointI first = line.front(), last = line[line.size() - 6];
  // The route crosses the row's band from the margin row above to the one below.
  EXPECT_EQ(first.y, 46);
  EXPECT_EQ(last.y, 54);
  for (std::size_t i = 0; i + 5 < line.size(); ++i) {
    EXPECT_GE(line[i].x, 90);
    EXPECT_LT(line[i].x, 110);
  }
  EXPECT_EQ(std::vector<PointI>(line.end() - 5, line.end()),
            (std::vector<PointI>{{last.x, 6000}, {-6000, 6000}, {-6000, -6000}, {first.x, -6000}, first}));
}

TEST(SplitDesignIntoTwo, ATallAreaIsCutTopToBottomAndASquareOneLeftToRight) {
  // Working areas 10 x 20 and 20 x 20 (the rectangle less one on every side).
  const auto tall = SplitDesignIntoTwo(Row(-10, 30, 10), {0, 0, 12, 22}, 2, 0, 0);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(Bounds(*tall->first), (RectI{-10, 10, 6, 10}));
  EXPECT_EQ(Bounds(*tall->second), (RectI{6, 10, 30, 10}));

  // Equal sides do not count as tall, so the cut is horizontal, at (1 + 21) / 2 = 11.
  const auto square = SplitDesignIntoTwo(Column(10, -10, 30), {0, 0, 22, 22}, 2, 0, 0);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(Bounds(*square->first), (RectI{10, -10, 10, 11}));
  EXPECT_EQ(Bounds(*square->second), (RectI{10, 11, 10, 30}));
}

// A split needs a design that reaches both opposite edges of the working area, here 1 and 11
// across or 1 and 21 down. Touching is enough: a row starting at 1 is cut, one starting at 2 gives
// null. With zero tolerance the three methods must agree.
TEST(SplitDesignIntoTwo, ADesignNotReachingAcrossTheAreaNeedsNoCut) {
  const struct {
    const char* label;
    CEmbSubDesign design;
    RectI rect;
    bool split;
  } cases[] = {
      {"reaching the left edge", Row(1, 30, 10), {0, 0, 12, 22}, true},
      {"short of the left edge", Row(2, 30, 10), {0, 0, 12, 22}, false},
      {"short of the right edge", Row(-10, 10, 10), {0, 0, 12, 22}, false},
      {"reaching the top edge", Column(10, 1, 30), {0, 0, 22, 22}, true},
      {"short of the top edge", Column(10, 2, 30), {0, 0, 22, 22}, false},
      {"without stitches", CEmbSubDesign(), {0, 0, 22, 22}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const int method : {0, 1, 2})
      EXPECT_EQ(SplitDesignIntoTwo(c.design, c.rect, method, 0, 0) != nullptr, c.split) << method;
  }
}

TEST(SplitDesignIntoTwo, TheToleranceNarrowsOnlyTheAutomaticSplit) {
  // A tall working area (1, 1, 201, 401): narrowed by 50 it runs from 51 to 151.
  const RectI rect{0, 0, 202, 402};
  // The row covers 51 to 151 but not the full 1 to 201, so a split here depends on the narrowing.
  // Methods 1 and 2 ignore the 50 and return null.
  const CEmbSubDesign row = Row(40, 160, 200);
  EXPECT_NE(SplitDesignIntoTwo(row, rect, 0, 50, 0), nullptr);
  EXPECT_EQ(SplitDesignIntoTwo(row, rect, 0, 0, 0), nullptr);
  EXPECT_EQ(SplitDesignIntoTwo(row, rect, 2, 50, 0), nullptr);
  EXPECT_EQ(SplitDesignIntoTwo(row, rect, 1, 50, 0), nullptr);

  // The automatic cut lies in the narrowed area.
  const auto parts = SplitDesignIntoTwo(row, rect, 0, 50, 0);
  ASSERT_NE(parts, nullptr);
  const RectI left = Bounds(*parts->first), right = Bounds(*parts->second);
  EXPECT_EQ(left.left, 40);
  EXPECT_EQ(right.right, 160);
  EXPECT_GE(left.right, 51);
  EXPECT_LE(left.right, 151);
  EXPECT_EQ(right.left, left.right);
}

TEST(SplitDesignIntoTwo, CompensationWidensEachStraightPartAtItsCut) {
  // Working area (41, 1, 61, 201): the straight cut runs at x = 51.
  const CEmbSubDesign row = Row(0, 100, 50);
  const RectI rect{40, 0, 62, 202};
  // Method 2 ignores the compensation of 5. Method 1 applies it and moves each cut edge outward by
  // 10, from 51 to 61 on the left part and from 51 to 41 on the right, while the outer edges 0 and
  // 100 stay put.
  const auto plain = SplitDesignIntoTwo(row, rect, 2, 0, 5);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Bounds(*plain->first), (RectI{0, 50, 51, 50}));
  EXPECT_EQ(Bounds(*plain->second), (RectI{51, 50, 100, 50}));

  const auto widened = SplitDesignIntoTwo(row, rect, 1, 0, 5);
  ASSERT_NE(widened, nullptr);
  EXPECT_EQ(Bounds(*widened->first), (RectI{0, 50, 61, 50}));
  EXPECT_EQ(Bounds(*widened->second), (RectI{41, 50, 100, 50}));
  // Stitches in between are scaled about the outer edge: 50 * 61 / 51 = 59.8.
  const std::vector<S> first = Stitches(*widened->first);
  // The last stitch is the cut point, now at 61, so the one before it is the source stitch from x
  // = 50. Expecting 60 means rounding to nearest, not truncating.
  EXPECT_EQ(first[first.size() - 2].at, (PointI{60, 50}));

  // A part taller than wide in a wide area is scaled vertically.
  const auto tall = SplitDesignIntoTwo(Column(50, 0, 100), {0, 40, 202, 62}, 1, 0, 5);
  ASSERT_NE(tall, nullptr);
  EXPECT_EQ(Bounds(*tall->first), (RectI{50, 0, 50, 61}));
  EXPECT_EQ(Bounds(*tall->second), (RectI{50, 41, 50, 100}));
  // Without compensation nothing is widened.
  EXPECT_EQ(Bounds(*SplitDesignIntoTwo(row, rect, 1, 0, 0)->first), (RectI{0, 50, 51, 50}));
}

TEST(SplitDesignIntoTwo, APartWithoutExtentIsNotRescaled) {
  CEmbSubDesign column = Column(10, 0, 50);
  const std::vector<S> before = Stitches(column);
  // The column is 0 wide, so there is no width to derive a scale from and it must come back
  // unchanged.
  Private::RescaleDesign(column, true, 5, 0);
  EXPECT_EQ(Stitches(column), before);
  // Now the height of 50 is scaled. Side 1 stands for the second part, whose cut edge is the top:
  // it moves from 0 to -10 while the bottom stays at 50.
  Private::RescaleDesign(column, false, 5, 1);
  EXPECT_EQ(Bounds(column), (RectI{10, -10, 10, 50}));
  CEmbSubDesign empty;
  Private::RescaleDesign(empty, true, 5, 0);
  EXPECT_EQ(empty.GetStitchCount(), 0u);
}

TEST(SplitDesignIntoTwo, AWideFillSplitsIntoTwoSewablePartsByBothMethods) {
  const CEmbSubDesign fill = Fill(0, 400, 0, 100);
  // Less one on every side this is 98 wide and 118 high, so the cut is vertical, at (151 + 249) /
  // 2 = 200 for the straight method.
  const RectI rect{150, -10, 250, 110};
  for (const int method : {0, 2}) {
    SCOPED_TRACE(method);
    const auto parts = SplitDesignIntoTwo(fill, rect, method, 0, 0);
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(parts->first, nullptr);
    ASSERT_NE(parts->second, nullptr);
    for (const auto* part : {parts->first.get(), parts->second.get()}) {
      const std::vector<S> stitches = Stitches(*part);
      ASSERT_GT(stitches.size(), 100u);
      EXPECT_EQ(stitches.front().type, EmbStitchType::ColourChange);
      EXPECT_EQ(part->GetColourCount(), 1u);
      EXPECT_EQ(ThreadCodes(*part), (std::vector<std::string>{"A"}));
    }
    const RectI left = Bounds(*parts->first), right = Bounds(*parts->second);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(right.right, 400);
    EXPECT_EQ(left.top, 0);
    EXPECT_EQ(right.bottom, 100);
    EXPECT_GT(left.right, 150);
    EXPECT_LT(left.right, 250);
    EXPECT_GT(right.left, 150);
    EXPECT_LT(right.left, 250);
    // The straight cut has a known position; the automatic route may run elsewhere in the area, so
    // it is held to the range alone.
    if (method == 2) {
      EXPECT_EQ(left.right, 200);
      EXPECT_EQ(right.left, 200);
    }
    // Every visible stitch of the fill survives on one side or the other: the parts
    // together hold at least as many as the source.
    EXPECT_GE(parts->first->GetStitchCount() + parts->second->GetStitchCount(), fill.GetStitchCount());
  }
}

}  // namespace split_design_into_two_zr4_test
