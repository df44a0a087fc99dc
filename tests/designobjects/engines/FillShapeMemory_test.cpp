/*
 * Checks that an engine working in memory left by another engine sews exactly what a new one does.
 * Cases draws up a fixed set of shapes and settings, Sew takes one of them through the stages from
 * turning the area to the finished needles, and ExpectSame compares the copied results. One memory
 * object is passed from engine to engine, so anything left over that is read by mistake shows up
 * as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "designobjects/FillShapeTestSupport.h"
#include "designobjects/PointPrinter.h"

namespace FillShapeTests {
namespace {

using KyvSoftware::FillShapeMemory;
using KyvSoftware::PathNode;

struct Case {
  Outline outline;
  int angle = 0;
  int spacing = 4;
  int compensation = 0;
  bool defer = false;
  bool underlay = false;
};

// Holds copies, because the engine gives its memory back before the comparison. When a stage
// refuses the shape, made stays false and the later fields stay empty.
struct Sewn {
  bool made = false;
  std::vector<Sline> scanLines;
  int groupCount = 0;
  std::vector<ScanLineCenter> groupLines;
  std::vector<PathNode> route;
  std::vector<PointI> needles;
  std::vector<double> lengths;
  std::vector<PointI> pixelOutline;
};

// A ring of corners about (cx, cy) whose radius wanders between r / 2 and r.
std::vector<PointI> Ring(std::mt19937& random, int cx, int cy, int r, int corners) {
  std::uniform_real_distribution<double> reach(0.5, 1.0);
  std::vector<PointI> ring;
  for (int i = 0; i < corners; ++i) {
    const double a = i * 6.283185307179586 / corners;
    // The distance is drawn anew for each corner, which makes ragged outlines with inward corners.
    const double d = r * reach(random);
    ring.push_back({static_cast<int>(std::lround(cx + d * std::cos(a))),
                    static_cast<int>(std::lround(cy + d * std::sin(a)))});
  }
  return ring;
}

std::vector<Case> Cases() {
  // The fixed seed keeps the cases the same from run to run. Both sides of the comparison use the
  // same list, so the exact shapes do not matter to it.
  std::mt19937 random(180);
  std::vector<Case> cases;
  // A large area first and last, so that later engines meet room and slots left by it.
  Case big;
  big.outline.Add(Ring(random, 0, 0, 900, 40)).Add(Ring(random, 0, 0, 200, 9));
  big.angle = 35;
  cases.push_back(big);
  Case dot;
  dot.outline.Rect(5, 5, 6, 6);
  cases.push_back(dot);
  Case refused;  // beyond the raster's limits: the engine stops at its spans
  refused.outline.Rect(0, 0, 40000, 10);
  cases.push_back(refused);
  Case bar;
  bar.outline.Rect(-30, 10, 500, 18);
  bar.spacing = 1;
  cases.push_back(bar);
  std::uniform_int_distribution<int> radius(3, 400), corners(3, 30), angle(0, 359), spacing(1, 9),
      compensation(0, 4), coin(0, 1), shift(-2000, 2000);
  for (int k = 0; k < 40; ++k) {
    Case c;
    const int cx = shift(random), cy = shift(random), r = radius(random);
    c.outline.Add(Ring(random, cx, cy, r, corners(random)));
    // An inner outline is added only where r / 4 comes to at least 10.
    if (coin(random) != 0 && r > 40) c.outline.Add(Ring(random, cx, cy, r / 4, corners(random)));
    c.angle = angle(random);
    c.spacing = spacing(random);
    c.compensation = compensation(random);
    c.defer = coin(random) != 0;
    c.underlay = coin(random) != 0;
    cases.push_back(std::move(c));
  }
  cases.push_back(big);
  return cases;
}

Sewn Sew(FillShape& fill, const Case& c) {
  Sewn sewn;
  fill.deferPixelOutline = c.defer;
  fill.startIndex = 0;
  fill.endIndex = 2;
  // A copy is turned, so that the case is unchanged when it is sewn again in the later passes.
  Outline outline = c.outline;
  if (!fill.RotateFillArea(outline.points, outline.sizes, c.angle)) return sewn;
  const bool scanned = fill.GetScanLines(outline.points, outline.kinds, outline.sizes, c.compensation, false);
  // The spans are kept before the answer is looked at, so a refused shape has something to compare
  // too.
  sewn.scanLines = fill.scanLines;
  if (!scanned) return sewn;
  fill.GroupScanLines();
  fill.RemoveUnusedLineFromGroupsNormal(c.spacing);
  // Only the first groupCount groups and their first lineCount lines count as results. In memory
  // used before, slots past them may hold rows of an earlier shape.
  for (int g = 0; g < fill.groupCount; ++g) {
    const ScanLineGroup& group = fill.groups[static_cast<std::size_t>(g)];
    for (int i = 0; i < group.lineCount; ++i) sewn.groupLines.push_back(group.GetScanLine(i));
  }
  fill.SetUpPattern(3, c.spacing);
  // The area was turned by the angle for scanning, and the rest of the full circle turns the
  // stitches back.
  fill.StitchGroups(360 - c.angle, c.spacing, c.underlay);
  sewn.made = true;
  sewn.groupCount = fill.groupCount;
  sewn.route = fill.route;
  sewn.needles = fill.needlePoints;
  sewn.lengths = fill.needleMaxLengths;
  sewn.pixelOutline = fill.shapePixelPoints;
  return sewn;
}

void ExpectSame(const Sewn& kept, const Sewn& fresh, std::size_t k) {
  SCOPED_TRACE(testing::Message() << "case " << k);
  EXPECT_EQ(kept.made, fresh.made);
  EXPECT_EQ(kept.scanLines, fresh.scanLines);
  EXPECT_EQ(kept.groupCount, fresh.groupCount);
  EXPECT_EQ(kept.groupLines, fresh.groupLines);
  EXPECT_EQ(kept.route, fresh.route);
  EXPECT_EQ(kept.needles, fresh.needles);
  EXPECT_EQ(kept.lengths, fresh.lengths);
  EXPECT_EQ(kept.pixelOutline, fresh.pixelOutline);
}

TEST(FillShapeMemory, EnginesHandedOneMemoryInTurnSewAsFreshEngines) {
  const std::vector<Case> cases = Cases();
  std::vector<Sewn> fresh;
  for (const Case& c : cases) {
    FillShape fill;
    // These results come from engines that have never taken over memory and serve as the measure
    // for both passes.
    fresh.push_back(Sew(fill, c));
  }
  ASSERT_TRUE(fresh.front().made);
  // Case 2 is the shape that is too large. The checks make sure that the list really has a refused
  // case and one with several groups.
  ASSERT_FALSE(fresh[2].made);
  ASSERT_GT(fresh.front().groupCount, 1);

  // Forwards, then backwards: every case after every kind of leftover.
  FillShapeMemory memory;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The second pass counts down from the last case, so shapes that followed a smaller one now
      // follow a larger one.
      const std::size_t k = pass == 0 ? i : cases.size() - 1 - i;
      FillShape fill;
      // The memory has to be taken before the first stage and given back after the last. The
      // results are copies by then and are not touched by the return.
      fill.TakeMemory(memory);
      const Sewn kept = Sew(fill, cases[k]);
      fill.GiveBackMemory(memory);
      ExpectSame(kept, fresh[k], k);
    }
  }
  // Without any held memory the engines would have started empty, and the equal results would say
  // nothing about reuse.
  EXPECT_GT(memory.HeldBytes(), 0u);
}

}  // namespace
}  // namespace FillShapeTests
