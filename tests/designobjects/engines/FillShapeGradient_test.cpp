/*
 * Exercises the parts of the fill engine that sew gradients: thinning the rows of each group to a
 * plan, shortening the route, travelling along edges and sewing a single colour pass. Most tests
 * build groups from spans, change them with a row plan and then read the needle points. The
 * thinning works on the groups in place, so a further pass over the same shape needs the backup
 * taken before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "designobjects/FillShapeTestSupport.h"
#include "designobjects/engines/FillShape.h"

namespace FillShapeTests {
namespace fill_shape_gradient_test {
namespace {

using KyvSoftware::PathNode;

// One group of rows y 0 .. rows - 1 spanning x left .. right; no needle points of the
// pattern fall on x 0 .. 59.
void RectEngine(FillShape& fill, int left, int right, int rows) {
  // The notch given here lies wholly at negative coordinates, so the rectangle keeps all its
  // pixels and forms one group.
  SetSpans(fill, SpansWithNotch(left, right, 0, rows - 1, -10, -10, -1, -1), 200, rows + 10);
  fill.SetUpPattern(16, 1);
}

TEST(FillShapeGradientTest, TieTypeByDirection) {
  const struct {
    double angle;
    int type;
  } cases[] = {{0, 2}, {10, 2}, {350, 2}, {45, 6}, {180, 1}, {300, 8}, {-315, 6}, {405, 6}, {90, 3}};
  // Angles are taken round the full circle: -315 and 405 both mean 45 and give type 6, and 350 is
  // as near to 0 as 10 is.
  for (const auto& c : cases) EXPECT_EQ(FillShape::DecideTieStitchType(c.angle), c.type) << c.angle;
}

TEST(FillShapeGradientTest, RowReductionKeepsPlannedRows) {
  FillShape fill;
  RectEngine(fill, 0, 40, 10);
  EXPECT_EQ(fill.GetScanlineYRange(), 10);
  fill.travelRowStep = 7;
  // The plan has one entry per row, and only rows planned with the given number 2 stay. Row 4 is
  // planned with 1 and goes, as do rows 7 to 9, which lie past the end of the plan.
  fill.RemoveUnusedLineFromGroupsGradient2({2, 0, 2, 0, 1, 0, 2}, 2);
  EXPECT_EQ(fill.travelRowStep, 2);
  ASSERT_EQ(fill.groupCount, 1);
  const ScanLineGroup& g = fill.groups[0];
  ASSERT_EQ(g.lineCount, 3);
  EXPECT_EQ(g.GetScanLine(0).y, 0);
  EXPECT_EQ(g.GetScanLine(1).y, 2);
  EXPECT_EQ(g.GetScanLine(2).y, 6);
  // The copy of the last line has to follow the thinning; otherwise it would still name row 9.
  EXPECT_EQ(g.lastLine.y, 6);

  FillShape empty;
  EXPECT_EQ(empty.GetScanlineYRange(), 0);
}

TEST(FillShapeGradientTest, GroupWithoutPlannedRowAndThreeLinksBecomesTransit) {
  // A bar over three legs.
  std::vector<Sline> spans;
  for (int y = 0; y < 10; ++y) spans.push_back({0, 99, y});
  for (int y = 10; y < 20; ++y) {
    spans.push_back({0, 19, y});
    spans.push_back({40, 59, y});
    spans.push_back({80, 99, y});
  }
  FillShape fill;
  SetSpans(fill, spans, 110, 25);
  fill.SetUpPattern(16, 1);
  // The bar is found by its three links, one to each leg, so the test does not depend on the order
  // in which groups are numbered.
  int bar = -1;
  for (int g = 0; g < fill.groupCount; ++g)
    if (fill.groups[static_cast<std::size_t>(g)].connectionCount == 3) bar = g;
  ASSERT_GE(bar, 0);
  std::vector<std::int32_t> plan(20, 0);
  // Only rows 10, 12, 14, 16 and 18 are planned, all of them on the legs, so the bar is left
  // without a row.
  for (int y = 10; y < 20; y += 2) plan[static_cast<std::size_t>(y)] = 1;
  fill.RemoveUnusedLineFromGroupsGradient2(plan, 1);
  // The bar must remain as a group, because the legs are linked only through it. It shrinks to one
  // point near its middle, at row 5 and column 49.
  ASSERT_EQ(fill.groupCount, 4);
  EXPECT_TRUE(fill.IsTransitGroup(bar));
  const ScanLineCenter& passage = fill.groups[static_cast<std::size_t>(bar)].GetScanLine(0);
  EXPECT_EQ(passage.y, 5);
  EXPECT_EQ(passage.x1, 49);
  EXPECT_EQ(passage.x2, 49);

  // Start and end lie in the two outer legs, which forces the path across the bar.
  fill.startPoint = {5, 19};
  fill.endPoint = {95, 19};
  fill.StitchGroupsOutside(0);
  EXPECT_FALSE(fill.needlePoints.empty());
  EXPECT_TRUE(fill.route.empty());
  // Rows are only sewn on the legs: the bar is crossed by travel stitches only.
  for (std::size_t i = 0; i < fill.needlePoints.size(); ++i) {
    if (fill.needlePoints[i].y < 10) {
      // Needle points and maximum lengths run in parallel, so the length at the same index tells a
      // travel stitch from a sewn row.
      EXPECT_EQ(fill.needleMaxLengths[i], FillShape::kTravelLength) << i;
    }
  }
}

TEST(FillShapeGradientTest, RouteLosesTransitReturnAndTheNodeBeforeIt) {
  FillShape fill;
  fill.groups.resize(2);
  fill.groupCount = 2;
  fill.groups[0].AddScanLine(ScanLineCenter::FromSpan(0, 40, 0));
  fill.groups[0].AddScanLine(ScanLineCenter::FromSpan(0, 40, 2));
  // One line whose two ends meet makes a transit group. Index 2, past the last group, is simply
  // not one.
  fill.groups[1].AddScanLine(ScanLineCenter::FromSpan(20, 20, 8));
  EXPECT_TRUE(fill.IsTransitGroup(1));
  EXPECT_FALSE(fill.IsTransitGroup(0));
  EXPECT_FALSE(fill.IsTransitGroup(2));
  // The route leaves group 0, visits transit group 1 and returns to the very same node. The visit
  // leads nowhere, so it goes together with one of the two equal nodes.
  fill.route = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 0, 1}};
  EXPECT_TRUE(fill.IsNodeDeadEnd(1));
  EXPECT_FALSE(fill.IsNodeDeadEnd(0));
  EXPECT_EQ(fill.OptimizeRouteGradientFill(), 2);
  EXPECT_EQ(fill.route, (std::vector<PathNode>{{0, 1, 0}, {0, 0, 1}}));

  // A travel node between two visits of the same end is folded away, handing on a stitch.
  fill.route = {{0, 1, 1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}};
  EXPECT_EQ(fill.OptimizeRouteGradientFill(), 2);
  EXPECT_EQ(fill.route, (std::vector<PathNode>{{0, 1, 1}, {0, 0, 0}}));
}

TEST(FillShapeGradientTest, BackupAndRestoreBringBackEveryRow) {
  FillShape fill;
  RectEngine(fill, 0, 40, 10);
  std::vector<ScanLineGroup> backup;
  fill.BackupScanlineGroups(backup);
  // An empty plan is the hardest case for the backup, as no row of the group is wanted.
  fill.RemoveUnusedLineFromGroupsGradient2(std::vector<std::int32_t>(10, 0), 1);
  fill.RestoreScanlineGroups(backup);
  ASSERT_EQ(fill.groupCount, 1);
  EXPECT_EQ(fill.groups[0].lineCount, 10);
  EXPECT_EQ(fill.groups[0].lastLine.y, 9);
}

TEST(FillShapeGradientTest, EdgeTravelTakesRightEdgeOnEqualMeasures) {
  FillShape fill;
  RectEngine(fill, 40, 60, 5);
  // Column 50 is 10 away from both edges, 40 and 60, and the tie goes to the right one.
  const PointI end = fill.StitchDownOutside(fill.groups[0], {50, -10});
  EXPECT_EQ(end, (PointI{60, 4}));
  for (const PointI& p : fill.needlePoints)
    if (p.y >= 0) {
      // Points above row 0 are left out because the travel begins at (50, -10), outside the shape.
      EXPECT_EQ(p.x, 60);
    }

  FillShape up;
  RectEngine(up, 40, 60, 5);
  EXPECT_EQ(up.StitchUpOutside(up.groups[0], {35, 9}), (PointI{40, 0}));
  // From column 35 the left edge is nearer, 5 against 25. The start point comes first, then each
  // second row from 4 up to 0.
  EXPECT_EQ(up.needlePoints, (std::vector<PointI>{{35, 9}, {40, 4}, {40, 2}, {40, 0}}));
}

TEST(FillShapeGradientTest, GroupWithoutTuckInEndsOnTheFarSideForOddRows) {
  FillShape fill;
  RectEngine(fill, 0, 40, 3);
  // Rows are sewn to and fro: left to right, back, and left to right again, so three rows end at
  // the right edge.
  EXPECT_EQ(fill.StitchOneGroupNoTuckIn(fill.groups[0], 1, {-5, 0}), (PointI{40, 2}));
  EXPECT_EQ(fill.needlePoints.front(), (PointI{-5, 0}));
  EXPECT_EQ(fill.needlePoints[1], (PointI{0, 0}));
}

TEST(FillShapeGradientTest, ColourPassStartsAtLeftEndOfFirstStitchedRow) {
  FillShape fill;
  RectEngine(fill, 10, 50, 10);
  fill.RemoveUnusedLineFromGroupsGradient2(std::vector<std::int32_t>(10, 1), 1);
  fill.startPoint = {30, 0};
  fill.endPoint = {30, 0};
  // Values that the pass cannot produce itself, so the checks below show that both were written.
  PointI first{-1, -1};
  int tie = -1;
  ASSERT_TRUE(fill.StitchGroupsOutside(0, first, tie));
  // The only stitched node sews the group from its bottom end.
  EXPECT_EQ(first, (PointI{10, 9}));
  // The tie type matches that of angle 0 in the table of directions above.
  EXPECT_EQ(tie, 2);
  ASSERT_FALSE(fill.needlePoints.empty());
  // The pass begins right at its first row, with no travel from the start point (30, 0) put before
  // it.
  EXPECT_EQ(fill.needlePoints.front(), (PointI{10, 9}));

  FillShape none;
  PointI untouched{7, 7};
  int type = 5;
  // An engine without groups answers false and leaves both outputs alone, so the caller may keep
  // what it had.
  EXPECT_FALSE(none.StitchGroupsOutside(30, untouched, type));
  EXPECT_EQ(untouched, (PointI{7, 7}));
  EXPECT_EQ(type, 5);
}

}  // namespace
}  // namespace fill_shape_gradient_test
}  // namespace FillShapeTests
