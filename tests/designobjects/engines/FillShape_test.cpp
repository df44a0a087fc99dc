/*
 * Checks the steps that turn an outline into linked groups of scan-line spans, along with the span
 * storage of ScanLineGroup. An outline becomes pixels, is turned and widened, becomes spans in
 * scanLines, and these are joined into groups that are then thinned to the rows a spacing asks
 * for. Prepare takes an outline as far as the groups, while SetSpans, PutGroup and Link let a test
 * begin at a later stage with known data. Two tests compare pixel outlines and turned stitches
 * with a direct calculation on generated input.
 */
#include "designobjects/engines/FillShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "designobjects/FillShapeTestSupport.h"
#include "maths/KyvCurveFlattening.h"

namespace FillShapeTests {
namespace fill_shape_test {
namespace {

// Contours of corners only, drawn straight from their steps, give the pixels the curve
// flattening gives them: steps to neighbours, steps that stay, long steps, contours of one
// point and contours that add nothing after the one before, next to contours with curves.
TEST(FillShapePixelOutline, CornerContoursGiveThePixelsOfTheCurveFlattening) {
  std::uint64_t state = 0x853c49e6748fea9bull;
  // The product wraps in 64 bits and the shift leaves 31, so the cast to int cannot turn negative;
  // n has to be positive. The fixed seed gives the same cases on each run.
  auto next = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  for (int c = 0; c < 2000; ++c) {
    std::vector<PointI> points;
    std::vector<std::int32_t> kinds, sizes;
    const int contours = 1 + next(3);
    for (int k = 0; k < contours; ++k) {
      const int n = 1 + next(c % 9 == 0 ? 3 : 40);
      PointI p{next(50) - 25, next(50) - 25};
      // Starting on the last point of the contour before makes it possible for a contour to add no
      // pixel of its own.
      if (k > 0 && next(3) == 0) p = points.back();
      const bool curves = next(6) == 0;
      for (int i = 0; i < n; ++i) {
        points.push_back(p);
        kinds.push_back(curves && next(3) == 0 ? 0 : (i == 0 && next(2) == 0 ? 0 : 1));
        // Six steps in ten go to a neighbour or stay, two jump up to 10 along each axis and two
        // stay put.
        const int step = next(10);
        if (step < 6) p = {p.x + next(3) - 1, p.y + next(3) - 1};
        else if (step < 8) p = {p.x + next(21) - 10, p.y + next(21) - 10};
      }
      sizes.push_back(n);
    }
    std::vector<PointI> expected;
    std::vector<std::int32_t> counts;
    std::size_t offset = 0;
    for (const std::int32_t n : sizes) {
      const std::size_t before = expected.size();
      KyvSoftware::Maths::KyvCurveToPixels2(expected, points.data() + offset, kinds.data() + offset, n, nullptr);
      // One list is filled for all contours, so a contour that merely repeats the last pixel may
      // add nothing, and then it gets no count.
      if (expected.size() > before) counts.push_back(static_cast<std::int32_t>(expected.size() - before));
      offset += static_cast<std::size_t>(n);
    }
    const auto outline = KyvSoftware::GetShapePixelOnKyvOrBezierCurve(points, kinds, sizes);
    ASSERT_EQ(outline.first, expected) << "case " << c;
    ASSERT_EQ(outline.second, counts) << "case " << c;
  }
}

// A stitch that starts where the last ended reuses its turned point: the needle points
// are those of each stitch turned on its own, across changes of angle and centre.
TEST(FillShapeNeedles, StitchesTurnBackAsEachAloneTurnsBack) {
  std::uint64_t state = 0xda3e39cb94b95bdbull;
  auto next = [&](int n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
  };
  for (int c = 0; c < 200; ++c) {
    FillShape fill;
    fill.stitchAngle = 1 + next(359);
    fill.rotationCentre = {next(200) - 100, next(200) - 100};
    std::vector<PointI> expected;
    PointI at{next(100), next(100)};
    for (int k = 0; k < 60; ++k) {
      if (next(10) == 0) fill.stitchAngle = next(4) == 0 ? 0 : 1 + next(359);
      if (next(10) == 0) fill.rotationCentre = {next(200) - 100, next(200) - 100};
      // About three stitches in four start at the last end, which is where a turned point can be
      // reused; a change of angle or centre in between must not let an old one through.
      const PointI from = next(4) == 0 ? PointI{next(100), next(100)} : at;
      const PointI to{next(100), next(100)};
      FillShape alone;
      alone.stitchAngle = fill.stitchAngle;
      alone.rotationCentre = fill.rotationCentre;
      alone.RotateStitch(from.x, from.y, to.x, to.y, 10.0);
      ASSERT_EQ(alone.needlePoints.size(), 2u);
      // The turned start is compared, not the raw one: after a change of angle the same raw point
      // can land elsewhere and then has to be stored again.
      if (expected.empty() || !(expected.back() == alone.needlePoints[0])) expected.push_back(alone.needlePoints[0]);
      expected.push_back(alone.needlePoints[1]);
      fill.RotateStitch(from.x, from.y, to.x, to.y, 10.0);
      at = to;
    }
    ASSERT_EQ(fill.needlePoints, expected) << "case " << c;
  }
}

TEST(ScanLineGroupTest, SpansGrowInStepsAndKeepTheirOrder) {
  ScanLineGroup group;
  for (int y = 0; y < 101; ++y) group.AddScanLine(ScanLineCenter::FromSpan(0, 9, y));
  EXPECT_EQ(group.lineCount, 101);
  EXPECT_EQ(group.lineCapacity, 200);
  // lines is sized to the capacity, not to the 101 spans held, so its size does not tell how many
  // are valid; lineCount does.
  EXPECT_EQ(group.lines.size(), 200u);
  EXPECT_EQ(group.lastLine, ScanLineCenter::FromSpan(0, 9, 100));
  EXPECT_EQ(group.lastLine.centre, 4);

  group.InsertScanLineTop(ScanLineCenter::FromSpan(2, 3, -1));
  EXPECT_EQ(group.lineCount, 102);
  EXPECT_EQ(group.GetScanLine(0).y, -1);
  EXPECT_EQ(group.GetScanLine(1).y, 0);
  EXPECT_EQ(group.GetScanLine(101).y, 100);
  EXPECT_EQ(group.lastLine.y, 100);

  ScanLineGroup one;
  one.AddScanLine(ScanLineCenter::FromSpan(0, 1, 5));
  one.DeleteLastScanLine();
  EXPECT_EQ(one.lineCount, 1) << "the last span stays";
  group.DeleteLastScanLine();
  EXPECT_EQ(group.lastLine.y, 99);
}

TEST(ScanLineGroupTest, CopyTakesSpansButNotLinks) {
  ScanLineGroup a, b;
  a.AddScanLine(ScanLineCenter::FromSpan(0, 4, 3));
  a.AddConnection(7, 1);
  b.AddConnection(3, 0);
  b.visited = 1;
  // The copy replaces the spans and also clears b's own link and visited mark.
  b.CopyScanLines(a);
  EXPECT_EQ(b.lineCount, 1);
  EXPECT_EQ(b.lastLine, a.lastLine);
  EXPECT_EQ(b.connectionCount, 0);
  EXPECT_EQ(b.visited, 0);
  // Copying a group onto itself must leave it alone, or clearing the links would lose them.
  a.CopyScanLines(a);
  EXPECT_EQ(a.connectionCount, 1);
  EXPECT_EQ(a.FindConnectedPosition(7), 1);
  // 0 is returned for a group that is not linked as well as for a link at the bottom.
  EXPECT_EQ(a.FindConnectedPosition(8), 0);
  // With its last span on row 3 the group is alive for row 4, the row right below, and not for row
  // 3.
  EXPECT_TRUE(a.CheckAliveGroup(4));
  EXPECT_FALSE(a.CheckAliveGroup(3));
}

TEST(FillShapeTest, ConstructedEmpty) {
  FillShape fill;
  EXPECT_EQ(fill.travelRowStep, 2);
  EXPECT_EQ(fill.groupCount, 0);
  EXPECT_TRUE(fill.shortRowEndStitch);
  EXPECT_EQ(fill.GetPointInShape(0, 0), 1) << "an empty bitmap reads as inside";
}

TEST(FillShapeTest, TurnsTheAreaAboutTheCentreOfItsBounds) {
  FillShape fill;
  std::vector<PointI> points{{-20, -5}, {20, 5}, {10, 0}};
  fill.patternOrigin = {0, 4};
  fill.startIndex = 2;
  fill.endIndex = 0;
  // The bounds are centred on (0, 0), and 90 takes (x, y) to (-y, x): (10, 0) becomes (0, 10) and
  // the pattern origin (0, 4) becomes (-4, 0). The start and end points are the turned ones.
  ASSERT_TRUE(fill.RotateFillArea(points, {3}, 90));
  EXPECT_EQ(points[2], (PointI{0, 10}));
  EXPECT_EQ(points[0], (PointI{5, -20}));
  EXPECT_EQ(fill.patternOrigin, (PointI{-4, 0}));
  EXPECT_EQ(fill.startPoint, (PointI{0, 10}));
  EXPECT_EQ(fill.endPoint, (PointI{5, -20}));
  EXPECT_EQ(fill.shapeRect, (KyvSoftware::CommonTypes::RectI{-5, -20, 5, 20}));

  std::vector<PointI> unchanged{{1, 2}};
  EXPECT_FALSE(fill.RotateFillArea(unchanged, {}, 45));
  EXPECT_EQ(unchanged[0], (PointI{1, 2}));
}

TEST(FillShapeTest, AnIndexBeyondThePointsTakesTheLastPoint) {
  FillShape fill;
  std::vector<PointI> points{{0, 0}, {10, 0}, {10, 10}};
  fill.startIndex = 7;
  // A negative index takes the first point.
  fill.endIndex = -3;
  ASSERT_TRUE(fill.RotateFillArea(points, {3}, 0));
  EXPECT_EQ(fill.startPoint, (PointI{10, 10}));
  EXPECT_EQ(fill.endPoint, (PointI{0, 0}));
}

TEST(FillShapeTest, CompensationWidensEverySpanAndMergesTouchingOnes) {
  struct Case {
    std::vector<Sline> spans;
    int compensation;
    std::vector<Sline> expected;
  };
  // Every span grows by compensation + 1 at both ends. With 0 the spans 0 to 5 and 9 to 12 become
  // -1 to 6 and 8 to 13, leaving 7 free; with 1 they become -2 to 7 and 7 to 14 and merge.
  const Case cases[] = {
      {{{0, 5, 0}, {7, 10, 0}}, 0, {{-1, 11, 0}}},              // one pixel apart
      {{{0, 5, 0}, {9, 12, 0}}, 0, {{-1, 6, 0}, {8, 13, 0}}},   // three apart
      {{{0, 5, 0}, {9, 12, 0}}, 1, {{-2, 14, 0}}},
      {{{0, 5, 0}, {9, 12, 1}}, 2, {{-3, 8, 0}, {6, 15, 1}}},  // other rows stay apart
      {{{0, 5, 0}, {7, 10, 0}}, -4, {{-1, 11, 0}}},             // never less than one
  };
  for (const Case& c : cases) {
    FillShape fill;
    fill.scanLines = c.spans;
    fill.shapeRect = {0, 0, 12, 1};
    fill.ApplyCompensation(c.compensation);
    EXPECT_EQ(fill.scanLines, c.expected) << c.compensation;
    // The rectangle grows on all four sides, though the spans widen along x alone.
    const int d = std::max(c.compensation, 0) + 1;
    EXPECT_EQ(fill.shapeRect, (KyvSoftware::CommonTypes::RectI{-d, -d, 12 + d, 1 + d}));
  }
}

TEST(FillShapeTest, ANarrowingNotchIsFilledIn) {
  // Rows 0 to 5 have a notch 11, 9, 7, 5, 3 and 1 pixels wide; it closes on row 6.
  std::vector<Sline> spans;
  for (int y = 0; y <= 5; ++y) {
    spans.push_back({0, 44 + y, y});
    spans.push_back({56 - y, 100, y});
  }
  for (int y = 6; y <= 12; ++y) spans.push_back({0, 100, y});
  FillShape fill;
  fill.scanLines = spans;
  fill.CloseNarrowGaps();
  for (int y = 0; y <= 12; ++y) {
    std::vector<Sline> row;
    for (const Sline& s : fill.scanLines)
      if (s.y == y) row.push_back(s);
    // The gap of 7 on row 2 stays; from the gap of 5 on row 3 downwards the two spans become one.
    if (y <= 2)
      EXPECT_EQ(row, (std::vector<Sline>{{0, 44 + y, y}, {56 - y, 100, y}})) << y;
    else
      EXPECT_EQ(row, (std::vector<Sline>{{0, 100, y}})) << y;
  }
}

TEST(FillShapeTest, ASlotOpenToTheBottomStaysOpenOnItsLowest19Rows) {
  // A slot 4 pixels wide on rows 10 to 59, the last rows of the area.
  const std::vector<Sline> spans = SpansWithNotch(0, 100, 0, 59, 49, 52, 10, 59);
  FillShape fill;
  fill.scanLines = spans;
  int j = -1, w = -1;
  const int gapAt10 = 10;  // span index of the left span of row 10
  // Rows 0 to 9 hold one span each, so row 10 starts at index 10.
  ASSERT_EQ(fill.scanLines[gapAt10].y, 10);
  EXPECT_EQ(fill.FindConnectedGapInNextY(gapAt10, j, w), 1);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(fill.scanLines[static_cast<std::size_t>(j)].y, 11);
  EXPECT_TRUE(fill.CheckRestOfRange(gapAt10, 19, 5));
  EXPECT_FALSE(fill.CheckRestOfRange(gapAt10, 19, 3)) << "wider than the limit";

  fill.CloseNarrowGaps();
  for (int y = 10; y <= 59; ++y) {
    std::vector<Sline> row;
    for (const Sline& s : fill.scanLines)
      if (s.y == y) row.push_back(s);
    // A slot row is filled while the slot can be followed 19 rows further down: row 40 reaches the
    // last row, 59, but row 41 would need row 60.
    if (y <= 40)
      EXPECT_EQ(row, (std::vector<Sline>{{0, 100, y}})) << y;
    else
      EXPECT_EQ(row, (std::vector<Sline>{{0, 48, y}, {54, 100, y}})) << y;
  }
}

TEST(FillShapeTest, ScanLinesOfARectangle) {
  FillShape fill;
  fill.patternOrigin = {10, 10};
  ASSERT_TRUE(Prepare(fill, Outline().Rect(0, 0, 100, 50)));
  // Widened by one pixel a side; the bitmap starts one pixel up and left of the area.
  EXPECT_EQ(fill.bitmapOrigin, (PointI{-1, -1}));
  // Widening takes x from 0..100 to -1..101, and the shift by (1, 1) makes that 0 to 102. Spans
  // are not added above or below, so the 51 rows lie on 1 to 51 and rows 0 and 52 of the rectangle
  // stay empty, which is why (50, 0) reads as outside.
  EXPECT_EQ(fill.shapeRect, (KyvSoftware::CommonTypes::RectI{0, 0, 102, 52}));
  ASSERT_EQ(fill.scanLines.size(), 51u);
  EXPECT_EQ(fill.scanLines.front(), (Sline{0, 102, 1}));
  EXPECT_EQ(fill.scanLines.back(), (Sline{0, 102, 51}));
  EXPECT_EQ(fill.startPoint, (PointI{1, 1}));
  EXPECT_EQ(fill.endPoint, (PointI{101, 51}));
  EXPECT_EQ(fill.patternOrigin, (PointI{11, 11}));
  EXPECT_EQ(fill.rotationCentre, (PointI{51, 26}));
  EXPECT_EQ(fill.GetPointInShape(50, 20), 1);
  EXPECT_EQ(fill.GetPointInShape(50, 0), 0);
  EXPECT_EQ(fill.GetPointInShape(-1, 0), 1) << "outside the bitmap reads as inside";
  // The outline is traced again from the spans: one ring round them.
  ASSERT_EQ(fill.contourSizes.size(), 1u);
  EXPECT_EQ(fill.contourSizes[0], static_cast<int>(fill.shapePixelPoints.size()));
  for (const PointI& p : fill.shapePixelPoints) {
    EXPECT_TRUE(p.y == 1 || p.y == 51 || p.x == 0 || p.x == 102) << p.x << "," << p.y;
  }
  ASSERT_EQ(fill.groupCount, 1);
  EXPECT_EQ(fill.groups[0].lineCount, 51);
}

TEST(FillShapeTest, RefusesAreasThatCannotBeRasterised) {
  FillShape empty;
  Outline none;
  none.points = {{0, 0}};
  none.kinds = {-1};
  none.sizes = {1};
  EXPECT_FALSE(Prepare(empty, none)) << "no pixels";

  FillShape huge;
  // Width, position and compensation are each enough for a refusal on their own: the second area
  // is just 10 wide but lies near the end of the int range.
  EXPECT_FALSE(Prepare(huge, Outline().Rect(0, 0, 2000000, 10)));
  FillShape far;
  EXPECT_FALSE(Prepare(far, Outline().Rect(2000000000, 0, 2000000010, 10)));
  FillShape compensated;
  EXPECT_FALSE(Prepare(compensated, Outline().Rect(0, 0, 10, 10), 0, 2000000000));

  // A pattern origin far off the area moves into the bitmap frame without wrapping.
  FillShape farOrigin;
  farOrigin.patternOrigin = {INT32_MIN, INT32_MAX};
  ASSERT_TRUE(Prepare(farOrigin, Outline().Rect(100, -100, 110, -90)));
  EXPECT_EQ(farOrigin.bitmapOrigin, (PointI{99, -101}));
  // Moving into the bitmap frame subtracts bitmapOrigin. INT32_MIN - 99 and INT32_MAX + 101 both
  // leave the int range, so each coordinate stops at its limit.
  EXPECT_EQ(farOrigin.patternOrigin, (PointI{INT32_MIN, INT32_MAX}));

  // Counts past the points are cut short.
  FillShape cut;
  Outline shortCounts = Outline().Rect(0, 0, 20, 20);
  shortCounts.sizes = {5, 9, 1000};
  EXPECT_TRUE(Prepare(cut, shortCounts));
}

TEST(FillShapeTest, PixelOutlinesOfCornerAndBezierContours) {
  Outline outline = Outline().Rect(0, 0, 10, 10);
  // A Bezier contour: anchors (20, 0), (30, 10), (20, 20) with their controls on them.
  const std::vector<PointI> bezier{{20, 0}, {20, 0}, {20, 0}, {30, 10}, {30, 10}, {30, 10},
                                   {20, 20}, {20, 20}, {20, 20}};
  outline.points.insert(outline.points.end(), bezier.begin(), bezier.end());
  // Points come in threes of control, anchor, control, with kind 3 on the anchor and 2 on the
  // controls.
  for (int i = 0; i < 9; ++i) outline.kinds.push_back(i % 3 == 1 ? 3 : 2);
  outline.sizes.push_back(9);
  // Skipped: an empty contour and one without kinds.
  outline.sizes.push_back(0);
  outline.points.push_back({50, 50});
  outline.kinds.push_back(-1);
  outline.sizes.push_back(1);

  const auto [pixels, counts] = KyvSoftware::GetShapePixelOnKyvOrBezierCurve(outline.points, outline.kinds,
                                                                            outline.sizes);
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0], 41);  // the square's ring, its first pixel again at the end
  EXPECT_EQ(counts[0] + counts[1], static_cast<int>(pixels.size()));
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    // The step from one contour to the next may be a jump, so it is left out.
    if (i == static_cast<std::size_t>(counts[0])) continue;
    EXPECT_LE(std::abs(pixels[i].x - pixels[i - 1].x), 1);
    EXPECT_LE(std::abs(pixels[i].y - pixels[i - 1].y), 1);
  }
  EXPECT_EQ(pixels[static_cast<std::size_t>(counts[0])], (PointI{20, 0}));
  EXPECT_TRUE(std::find(pixels.begin(), pixels.end(), PointI{30, 10}) != pixels.end());

  const auto closed = KyvSoftware::GetShapePixelPointsVC2Closed(outline.points, outline.kinds, {5});
  ASSERT_EQ(closed.second.size(), 1u);
  EXPECT_EQ(closed.first.front(), (PointI{0, 0}));
  EXPECT_EQ(closed.second[0], static_cast<int>(closed.first.size()));
}

TEST(FillShapeTest, GroupsOfABarWithARoundHole) {
  FillShape fill;
  ASSERT_TRUE(Prepare(fill, Outline().Rect(0, 0, 200, 60).Circle(100, 30, 15)));
  ASSERT_EQ(fill.groupCount, 4);
  const ScanLineGroup& above = fill.groups[0];
  const ScanLineGroup& left = fill.groups[1];
  const ScanLineGroup& right = fill.groups[2];
  const ScanLineGroup& below = fill.groups[3];
  // The parent ends where the hole starts; two branches start there.
  EXPECT_EQ(left.GetScanLine(0).y, above.lastLine.y + 1);
  EXPECT_EQ(right.GetScanLine(0).y, above.lastLine.y + 1);
  EXPECT_LT(left.lastLine.x2, right.lastLine.x1);
  EXPECT_EQ(below.GetScanLine(0).y, left.lastLine.y + 1);
  // Every row between the first and last lies in exactly one group per side.
  EXPECT_EQ(above.GetScanLine(0).y, fill.scanLines.front().y);
  EXPECT_EQ(below.lastLine.y, fill.scanLines.back().y);

  EXPECT_EQ(above.connectionCount, 2);
  EXPECT_EQ(above.FindConnection(1), 0);
  EXPECT_EQ(above.FindConnectedPosition(1), 0);
  EXPECT_EQ(above.FindConnectedPosition(2), 0);
  // The value tells at which end of the asking group the link sits, 1 for its top and 0 for its
  // bottom. The same link therefore reads 0 from above and 1 from left.
  EXPECT_EQ(left.FindConnectedPosition(0), 1);
  EXPECT_EQ(left.FindConnectedPosition(3), 0);
  EXPECT_EQ(right.FindConnectedPosition(0), 1);
  EXPECT_EQ(right.FindConnectedPosition(3), 0);
  EXPECT_EQ(below.connectionCount, 2);
  EXPECT_EQ(below.FindConnectedPosition(1), 1);
  EXPECT_EQ(below.FindConnectedPosition(2), 1);
  EXPECT_EQ(fill.contourSizes.size(), 2u) << "outline and hole traced again";
}

TEST(FillShapeTest, OneSpanIsOneAliveGroup) {
  FillShape fill;
  SetSpans(fill, {{3, 9, 2}}, 12, 5);
  ASSERT_EQ(fill.groupCount, 1);
  EXPECT_EQ(fill.groups[0].alive, 1);
  EXPECT_EQ(fill.groups[0].lastLine, ScanLineCenter::FromSpan(3, 9, 2));

  FillShape none;
  none.GroupScanLines();
  EXPECT_EQ(none.groupCount, 0);
}

TEST(FillShapeTest, SpansTouchingNothingStartUnconnectedGroups) {
  FillShape fill;
  // Two spans on row 0, then a row gap, then one span.
  SetSpans(fill, {{0, 3, 0}, {10, 13, 0}, {0, 13, 2}}, 14, 3);
  ASSERT_EQ(fill.groupCount, 3);
  for (int g = 0; g < 3; ++g) EXPECT_EQ(fill.groups[static_cast<std::size_t>(g)].connectionCount, 0) << g;
}

// Groups are made as grouping needs them, past any number made before.
TEST(FillShapeTest, AsManyGroupsAsTheSpansNeed) {
  FillShape fill;
  std::vector<Sline> spans;
  // Spans 2 pixels wide with 2 free pixels between them never touch, so each needs a group of its
  // own.
  for (int k = 0; k < 450; ++k) spans.push_back({4 * k, 4 * k + 1, 0});
  spans.push_back({0, 1799, 2});
  SetSpans(fill, spans, 1800, 3);
  ASSERT_EQ(fill.groupCount, 451);
  // The vector may hold more entries than are in use; groupCount tells how many are valid.
  ASSERT_GE(fill.groups.size(), 451u);
  for (int k = 0; k < 450; ++k) {
    const ScanLineGroup& group = fill.groups[static_cast<std::size_t>(k)];
    EXPECT_EQ(group.lineCount, 1) << k;
    EXPECT_EQ(group.lastLine, ScanLineCenter::FromSpan(4 * k, 4 * k + 1, 0)) << k;
    EXPECT_EQ(group.connectionCount, 0) << k;
  }
  EXPECT_EQ(fill.groups[450].lastLine, ScanLineCenter::FromSpan(0, 1799, 2));
}

TEST(FillShapeTest, KeepsEverySpacingthRowFromTheTop) {
  struct Case {
    int spacing;
    int travelRowStep;
    int every;
  };
  // The travel steps match 15 / spacing in whole numbers with 1 as the least: 15 / 4 gives 3 and
  // 15 / 20 gives 1. Spacings below 1 work like 1.
  for (const Case& c : {Case{4, 3, 4}, Case{20, 1, 20}, Case{1, 15, 1}, Case{0, 15, 1}, Case{-7, 15, 1}}) {
    FillShape fill;
    ASSERT_TRUE(Prepare(fill, Outline().Rect(0, 0, 100, 50)));
    const int top = fill.scanLines.front().y;
    fill.RemoveUnusedLineFromGroupsNormal(c.spacing);
    EXPECT_EQ(fill.travelRowStep, c.travelRowStep) << c.spacing;
    int rows = 0;
    for (int g = 0; g < fill.groupCount; ++g) {
      const ScanLineGroup& group = fill.groups[static_cast<std::size_t>(g)];
      for (int i = 0; i < group.lineCount; ++i) {
        EXPECT_EQ((group.GetScanLine(i).y - top) % c.every, 0) << c.spacing;
        ++rows;
      }
    }
    EXPECT_GE(rows, 51 / c.every) << c.spacing;
  }
}

// Groups above, between and below: the middle one covers rows 5 to 7 only.
void ThreeStackedGroups(FillShape& fill, bool pathBlocked) {
  // Rows are counted from this scan line at y 0, so spacing 4 keeps rows 0, 4, 8 and 12, and the
  // middle group has none of them. Pixel (50, 6) lies on the straight line between the centres
  // (50, 4) and (50, 8), so clearing it blocks a direct link. The notch rows of -1 leave the spans
  // whole.
  fill.scanLines = {{10, 90, 0}};
  fill.shapeBitmap->SetSizeAndClear(100, 20);
  fill.shapeBitmap->DrawFilledRectangle(0, 0, 99, 19);
  if (pathBlocked) fill.shapeBitmap->ResetPixel(50, 6);
  PutGroup(fill, 0, GroupOf(SpansWithNotch(10, 90, 0, 4, 0, 0, -1, -1)));
  PutGroup(fill, 1, GroupOf(SpansWithNotch(10, 90, 5, 7, 0, 0, -1, -1)));
  PutGroup(fill, 2, GroupOf(SpansWithNotch(10, 90, 8, 12, 0, 0, -1, -1)));
  fill.groupCount = 3;
  Link(fill, 0, 1);
  Link(fill, 1, 2);
}

TEST(FillShapeTest, AGroupWithoutRowsIsRemovedWhenItsNeighboursCanBeLinked) {
  FillShape fill;
  ThreeStackedGroups(fill, false);
  fill.RemoveUnusedLineFromGroupsNormal(4);
  ASSERT_EQ(fill.groupCount, 2);
  const ScanLineGroup& upper = fill.groups[0];
  const ScanLineGroup& lower = fill.groups[1];
  EXPECT_EQ(upper.lineCount, 2);
  EXPECT_EQ(upper.lastLine.y, 4);
  EXPECT_EQ(lower.lineCount, 2);
  EXPECT_EQ(lower.GetScanLine(0).y, 8);
  EXPECT_EQ(lower.lastLine.y, 12);
  ASSERT_EQ(upper.connectionCount, 1);
  // The lower group was number 2 and moved up to 1 when the middle one went, and the links were
  // rewritten to match.
  EXPECT_EQ(upper.connectedGroup[0], 1);
  EXPECT_EQ(upper.connectedAtTop[0], 0);
  ASSERT_EQ(lower.connectionCount, 1);
  EXPECT_EQ(lower.connectedGroup[0], 0);
  EXPECT_EQ(lower.connectedAtTop[0], 1);
}

TEST(FillShapeTest, AGroupWithoutRowsKeepsItsMiddleSpanWhenTheLinkWouldLeaveTheArea) {
  FillShape fill;
  ThreeStackedGroups(fill, true);
  fill.RemoveUnusedLineFromGroupsNormal(4);
  ASSERT_EQ(fill.groupCount, 3);
  const ScanLineGroup& middle = fill.groups[1];
  ASSERT_EQ(middle.lineCount, 1);
  // The span kept is the middle one of rows 5 to 7, shrunk to its centre, and the group's two
  // links stay in place with it.
  EXPECT_EQ(middle.GetScanLine(0), (ScanLineCenter{50, 50, 50, 6}));
  EXPECT_EQ(middle.connectionCount, 2);
  EXPECT_EQ(fill.groups[0].FindConnection(1), 0);
  EXPECT_EQ(fill.groups[2].FindConnection(1), 0);
}

TEST(FillShapeTest, RemovingGroupsRenumbersTheLinks) {
  FillShape fill;
  ThreeStackedGroups(fill, false);
  PutGroup(fill, 3, GroupOf({{0, 5, 14}}));
  fill.groupCount = 4;
  Link(fill, 2, 3);

  fill.RemoveSingleConnectedGroup(2);  // two links: nothing
  EXPECT_EQ(fill.groupCount, 4);
  fill.RemoveSingleConnectedGroup(9);
  EXPECT_EQ(fill.groupCount, 4);
  // Group 0 has one link, not two, and -1 is no group, so both calls refuse and change nothing.
  EXPECT_FALSE(fill.RemoveDualConnectedGroup(0));
  EXPECT_FALSE(fill.RemoveDualConnectedGroup(-1));

  fill.RemoveSingleConnectedGroup(0);
  ASSERT_EQ(fill.groupCount, 3);
  // Groups behind the removed one move down by one: old 1, 2 and 3 are now 0, 1 and 2, and the
  // numbers in the links follow.
  EXPECT_EQ(fill.groups[0].GetScanLine(0).y, 5);
  EXPECT_EQ(fill.groups[0].connectionCount, 1);
  EXPECT_EQ(fill.groups[0].connectedGroup[0], 1);
  EXPECT_EQ(fill.groups[1].FindConnection(0), 0);
  EXPECT_EQ(fill.groups[1].FindConnection(2), 1);
  EXPECT_EQ(fill.groups[2].connectedGroup[0], 1);

  // Group 1 has a link up and a link down, so its neighbours are linked to each other when it
  // goes; old group 2 is then group 1.
  EXPECT_TRUE(fill.RemoveDualConnectedGroup(1));
  ASSERT_EQ(fill.groupCount, 2);
  EXPECT_EQ(fill.groups[0].connectedGroup[0], 1);
  EXPECT_EQ(fill.groups[1].connectedGroup[0], 0);
  EXPECT_EQ(fill.groups[1].connectedAtTop[0], 1);
}

TEST(FillShapeTest, SpacingListsInterpolateDownTheArea) {
  bool rising = false;
  const int rise[] = {2, 6};
  // Row 50 of 100 is halfway from 2 to 6. Rows past the area count as the last one, 99, hence the
  // 0.99 below, and rows above it count as 0.
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(rise, 2, 50, 100, rising), 4.0f);
  EXPECT_TRUE(rising);
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(rise, 2, 500, 100, rising), 2.0f + 0.99f * 4.0f);
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(rise, 2, -5, 100, rising), 2.0f);
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(rise, 1, 50, 100, rising), 2.0f);
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(rise, 2, 50, 0, rising), 2.0f);
  const int fall[] = {9, 3, 3};
  // Three entries make two stretches of 50 rows; row 25 is halfway through the first, from 9 to 3.
  EXPECT_FLOAT_EQ(FillShape::GapBetweenScanlines(fall, 3, 25, 100, rising), 6.0f);
  EXPECT_FALSE(rising);

  FillShape fill;
  ASSERT_TRUE(Prepare(fill, Outline().Rect(0, 0, 40, 200)));
  std::vector<char> keep;
  const int same[] = {4, 4};
  fill.GetRequiredYsForGradientEffect(same, 2, keep);
  ASSERT_EQ(keep.size(), 201u);
  for (std::size_t r = 0; r < keep.size(); ++r) EXPECT_EQ(keep[r] != 0, r % 4 == 0) << r;

  fill.GetRequiredYsForGradientEffect(rise, 2, keep);
  std::vector<int> steps;
  int last = -1;
  for (int r = 0; r < static_cast<int>(keep.size()); ++r) {
    if (keep[static_cast<std::size_t>(r)] == 0) continue;
    if (last >= 0) steps.push_back(r - last);
    last = r;
  }
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), 2);
  for (int s : steps) {
    EXPECT_GE(s, 2);
    EXPECT_LE(s, 6);
  }
  // Steps are whole rows, so near the bottom, where the spacing approaches 6, the last one is 5 or
  // 6.
  EXPECT_GE(steps.back(), 5);

  // keep still holds the marks from the last call, made with the same list, so the rows left in
  // the group can be checked against it.
  fill.RemoveUnusedLines(rise, 2);
  for (int i = 0; i < fill.groups[0].lineCount; ++i)
    EXPECT_NE(keep[static_cast<std::size_t>(fill.groups[0].GetScanLine(i).y - fill.scanLines.front().y)], 0);
}

}  // namespace
}  // namespace fill_shape_test
}  // namespace FillShapeTests
