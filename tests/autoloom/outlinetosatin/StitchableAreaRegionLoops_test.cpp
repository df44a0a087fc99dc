#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "maths/BorderTracer.h"

namespace stitchable_area_region_loops_test {

using namespace AreaFixture;
using Edge = CStitchableArea::Edge;

namespace {

const Outline kHexagon{{0, 10}, {10, 0}, {20, 0}, {30, 10}, {20, 20}, {10, 20}};

Outline Closed(Outline o) {
  o.push_back(o.front());
  return o;
}

void Fan(CStitchableArea& area, int count) {
  std::vector<std::array<int, 3>> corners;
  for (int i = 1; i + 1 < count; ++i) corners.push_back({0, i, i + 1});
  SetTriangles(area, corners);
}

bool InBox(const Outline& loop, int x0, int y0, int x1, int y1) {
  return std::all_of(loop.begin(), loop.end(),
                     [&](PointI p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; });
}

}  // namespace

TEST(RegionLoop, FewerThanFourTrianglesGiveNoOutline) {
  CStitchableArea area;
  Load(area, {{{0, 10}, {10, 0}, {20, 5}, {20, 15}, {10, 20}}});
  Fan(area, 5);
  Outline loop{{9, 9}};
  EXPECT_FALSE(area.CalculateRegionLoop({}, All(area), loop));
  EXPECT_EQ(loop, (Outline{{9, 9}}));
}

TEST(RegionLoop, HexagonWalksItsCorners) {
  CStitchableArea area;
  Load(area, {kHexagon});
  Fan(area, 6);
  Outline loop;
  ASSERT_TRUE(area.CalculateRegionLoop({}, All(area), loop));
  EXPECT_EQ(loop, Closed(kHexagon));

  // Walked the other way around when the outline is stored the other way.
  Outline reversed(kHexagon.rbegin(), kHexagon.rend());
  Load(area, {reversed});
  Fan(area, 6);
  ASSERT_TRUE(area.CalculateRegionLoop({}, All(area), loop));
  EXPECT_EQ(loop, (Outline{{10, 20}, {0, 10}, {10, 0}, {20, 0}, {30, 10}, {20, 20}, {10, 20}}));
}

TEST(RegionLoop, RefinedGridIsDividedBackAndRepeatsMerged) {
  // The hexagon four times larger, shifted by less than one pixel, with an extra point
  // that falls on the next corner's pixel.
  Outline fine;
  for (PointI p : kHexagon) fine.push_back({p.x * 4 + 3, p.y * 4 + 3});
  fine.insert(fine.begin() + 2, PointI{81, 1});
  CStitchableArea area;
  area.coordDivide = 4;
  Load(area, {fine});
  Fan(area, 7);
  Outline loop;
  ASSERT_TRUE(area.CalculateRegionLoop({}, All(area), loop));
  EXPECT_EQ(loop, Closed(kHexagon));
}

TEST(RegionLoop, AllCornersOnSplitEdgesGoToTheRaster) {
  CStitchableArea area;
  Load(area, {kHexagon});
  Fan(area, 6);
  const std::vector<Edge> split{{0, 3}, {1, 4}, {2, 5}, {7, 9}};  // the last is not local
  Outline loop;
  ASSERT_TRUE(area.CalculateRegionLoop(split, All(area), loop));
  ASSERT_GT(loop.size(), 6u);
  EXPECT_NE(loop.front(), loop.back());  // the traced border is open
  EXPECT_TRUE(InBox(loop, 0, 0, 30, 20));
  // The far corners are on the map too.
  EXPECT_TRUE(std::any_of(loop.begin(), loop.end(), [](PointI p) { return p.x == 30; }));
  EXPECT_TRUE(std::any_of(loop.begin(), loop.end(), [](PointI p) { return p.y == 20; }));
}

TEST(RegionLoop, RasterCutsARingOpenAlongItsSplitEdge) {
  for (int divide : {1, 5}) {
    Engine engine;
    ASSERT_TRUE(Prepare(engine, {Rectangle(0, 0, 40 * divide, 40 * divide, 10 * divide),
                                 Rectangle(10 * divide, 10 * divide, 30 * divide, 30 * divide, 10 * divide)},
                        divide));
    CStitchableArea& area = engine.area();
    auto index = [&](PointI p) {
      const auto at = std::find(area.outlinePoints.begin(), area.outlinePoints.end(), p);
      return static_cast<int>(at - area.outlinePoints.begin());
    };
    // From the middle of the outer bottom side straight up to the hole.
    const Edge cut = CStitchableArea::MakeEdge(index({20 * divide, 40 * divide}), index({20 * divide, 30 * divide}));
    Outline loop{{1, 1}};
    EXPECT_FALSE(area.CalculateRegionLoopSlow(All(area), {}, loop));  // a hole either time
    EXPECT_TRUE(loop.empty());
    ASSERT_TRUE(area.CalculateRegionLoopSlow(All(area), {cut}, loop)) << divide;
    EXPECT_TRUE(InBox(loop, 0, 0, 40, 40));
    EXPECT_GT(loop.size(), 150u);
  }
}

TEST(RegionLoop, OverlongWalkGoesToTheRaster) {
  // A band 3 high and 5000 long: 10002 outline points, walked only up to 10000.
  Outline band;
  for (int x = 0; x <= 5000; ++x) band.push_back({x, 0});
  for (int x = 5000; x >= 0; --x) band.push_back({x, 3});
  CStitchableArea area;
  Load(area, {band});
  const int n = static_cast<int>(band.size());
  std::vector<std::array<int, 3>> corners;
  for (int i = 0; i < 5000; ++i) {
    const int top = i, nextTop = i + 1, bottom = n - 1 - i, nextBottom = n - 2 - i;
    corners.push_back({top, nextTop, bottom});
    corners.push_back({nextTop, nextBottom, bottom});
  }
  SetTriangles(area, corners);
  Outline loop;
  ASSERT_TRUE(area.CalculateRegionLoop({}, All(area), loop));
  EXPECT_NE(loop.front(), loop.back());
  EXPECT_TRUE(InBox(loop, 0, 0, 5000, 3));
  EXPECT_EQ(loop.front(), (PointI{0, 0}));
}

TEST(RegionLoop, OutsideEdges) {
  CStitchableArea area;
  Load(area, {kHexagon});
  SetTriangles(area, {{0, 1, 2}, {2, 1, 3}});
  std::vector<Edge> edges{{9, 9}};
  area.PrepareOutsideEdgeContainer(All(area), edges);
  EXPECT_EQ(edges, (std::vector<Edge>{{0, 1}, {0, 2}, {1, 0}, {1, 3}, {2, 0}, {2, 3}, {3, 1}, {3, 2}}));
}

TEST(RegionLoop, DirectionChoiceTurnsFromTheWayBack) {
  CStitchableArea area;
  const PointI cur{0, 0}, prev{-1, 0};
  const PointI south{0, 1}, east{1, 0}, north{0, -1}, farSouth{0, 2}, west{-3, 0};
  // Turning from the way back (west) toward decreasing mathematical angle with these
  // raw coordinates: south first (pi/2), then east (pi), then north (3 pi/2).
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {&north, &east, &south}), &south);
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {&north, &east}), &east);
  // Equal angles: the earlier candidate.
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {&farSouth, &south}), &farSouth);
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {&south, &farSouth}), &south);
  // Straight back toward the previous point has angle 0 and wins.
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {&south, &west}), &west);
  // Without a way back no angle is defined: the first candidate.
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &cur, {&east, &south}), &east);
  EXPECT_EQ(area.GetBestLoopDirection(&cur, nullptr, {&east, &south}), &east);
  EXPECT_EQ(area.GetBestLoopDirection(&cur, &prev, {}), nullptr);
}

TEST(RegionLoop, Nudge) {
  CStitchableArea area;
  struct Case {
    int divide;
    PointI point, target, moved;
  } cases[] = {
      {1, {0, 0}, {10, 0}, {2, 0}},    // 1.5 rounded half away from zero
      {1, {0, 0}, {1, 0}, {1, 0}},     // 0.8 of the way at most
      {1, {0, 0}, {-10, 0}, {-2, 0}},
      {1, {4, 4}, {4, 4}, {4, 4}},     // no distance, no move
      {5, {0, 0}, {100, 0}, {8, 0}},   // 1.5 pixels of the refined grid
  };
  for (const Case& c : cases) {
    area.coordDivide = c.divide;
    PointI p = c.point;
    area.MovePointTowardsPoint(p, c.target);
    EXPECT_EQ(p, c.moved) << c.target.x;
  }
}

TEST(RegionLoop, BeefedUpLine) {
  CStitchableArea area;
  Outline line{{7, 7}};
  area.GetBeefedUpLine(line, {0, 0}, {2, 2});
  EXPECT_EQ(line, (Outline{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {2, 2}}));
  area.GetBeefedUpLine(line, {0, 0}, {3, 0});
  EXPECT_EQ(line, (Outline{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}}));
  area.GetBeefedUpLine(line, {5, 5}, {5, 5});
  EXPECT_EQ(line, (Outline{{5, 5}, {5, 5}}));
}

TEST(RegionLoop, BorderToPolygon) {
  CStitchableArea area;
  const Outline points{{1, 1}, {2, 1}, {2, 2}, {1, 1}, {1, 1}};
  KyvSoftware::Maths::CBorderTracer::BorderInfo border{points.data(), nullptr, 5};
  Outline loop{{0, 0}};
  area.ExtractOutlinePoints({10, 20}, &border, loop);
  EXPECT_EQ(loop, (Outline{{0, 0}, {11, 21}, {12, 21}, {12, 22}}));
  border.count = 2;
  loop.clear();
  area.ExtractOutlinePoints({0, 0}, &border, loop);
  EXPECT_EQ(loop, (Outline{{1, 1}, {2, 1}}));
}

}  // namespace stitchable_area_region_loops_test
