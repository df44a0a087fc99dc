/*
 * Checks how CStitchableArea turns outlines into triangles, width edges and a graph of linked
 * sub-areas. The stored outlines lie back to back in one point array, and triangles and sub-area
 * vertices refer to it by index. Tests of a single stage fill its inputs by hand through Load,
 * SetTriangles or the public members, while the two covering tests call Prepare on an Engine and
 * inspect the triangles it leaves. Expected values come from small shapes, so a changed rule for
 * order, rounding or orientation shows up as a different number or pair.
 */
#include "autoloom/outlinetosatin/StitchableArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "AreaFixture.h"
#include "fundamentals/CommonTypes.h"
#include "maths/TriangulationShapes.h"

namespace stitchable_area_test {

using namespace AreaFixture;
using KyvSoftware::CommonTypes::LessXY;
using Edge = CStitchableArea::Edge;
using WidthEdges = std::vector<std::pair<PointI, PointI>>;

namespace {

// Takes its argument by value, so the caller's outline keeps its order.
Outline Reversed(Outline o) {
  std::reverse(o.begin(), o.end());
  return o;
}

}  // namespace

TEST(StitchableAreaOutlines, ShortOutlines) {
  const Outline square = Rectangle(0, 0, 10, 10);
  {
    Engine engine;
    // The outer outline comes first. With only two points it fails the whole call, and the valid
    // square behind it is not stored in its place.
    auto source = Source({{{0, 0}, {5, 5}}, square});
    EXPECT_FALSE(engine.area().Initialize(source.get(), engine.impl.get()));
    EXPECT_TRUE(engine.area().outlinePoints.empty());
  }
  Engine engine;
  auto source = Source({Rectangle(0, 0, 40, 40), {{1, 1}, {2, 2}}, Rectangle(20, 20, 30, 30)});
  ASSERT_TRUE(engine.area().Initialize(source.get(), engine.impl.get()));
  EXPECT_EQ(engine.area().numberOfHoles, 1u);  // the 2-point hole is not stored
  EXPECT_EQ(engine.area().outlineSizes, (std::vector<int>{4, 4}));
  EXPECT_EQ(engine.area().outlineStarts, (std::vector<int>{0, 4}));

  // No engine or no source: nothing to read from.
  CStitchableArea bare;
  EXPECT_FALSE(bare.Initialize(source.get(), nullptr));
  EXPECT_FALSE(bare.Initialize(nullptr, engine.impl.get()));
}

TEST(StitchableAreaOutlines, StoredWithNegativeOrientationSum) {
  // Clockwise on screen has a negative sum and stays as given.
  const Outline clockwise = Rectangle(0, 0, 10, 10);
  // Coordinates whose products pass 32 bits.
  const Outline large = Rectangle(100000, 100000, 200000, 200000);
  // Zero does not count as negative, so the flat outline is reversed like a counter-clockwise one.
  const Outline flat{{0, 0}, {1, 0}, {2, 0}};  // a sum of zero
  struct Case {
    Outline given;
    Outline stored;
  } cases[] = {
      {clockwise, clockwise},
      {Reversed(clockwise), clockwise},
      {large, large},
      {Reversed(large), large},
      {flat, Reversed(flat)},
  };
  for (const Case& c : cases) {
    Engine engine;
    auto source = Source({c.given});
    ASSERT_TRUE(engine.area().Initialize(source.get(), engine.impl.get()));
    EXPECT_EQ(engine.area().outlinePoints, c.stored) << "first point " << c.given[0].x;
    // An outline is stored unchanged exactly when it already counts as clockwise, so comparing
    // given with stored yields the expected answer.
    EXPECT_EQ(engine.area().IsOutlineClockwise(c.given), c.given == c.stored);
  }
  CStitchableArea area;
  EXPECT_FALSE(area.IsOutlineClockwise({{0, 0}}));
}

TEST(StitchableAreaOutlines, SourceWithoutOutlines) {
  Engine engine;
  CImageDataSource::CImageIDS empty;
  EXPECT_TRUE(engine.area().Initialize(&empty, engine.impl.get()));
  // The hole count is the number of outlines less one, which wraps to the largest size_t when
  // there are none. Initialize still succeeds here, so its result alone does not promise that
  // Triangulate has something to work on.
  EXPECT_EQ(engine.area().numberOfHoles, static_cast<std::size_t>(-1));
  EXPECT_FALSE(engine.area().Triangulate());
}

TEST(StitchableAreaOutlines, Indexing) {
  CStitchableArea area;
  // A perimeter of 40 at step 2 gives indexes 0 to 19, and the hole takes 20 to 23. Next and
  // previous wrap inside their own outline and never cross from 19 to 20.
  Load(area, {Rectangle(0, 0, 10, 10, 2), Rectangle(3, 3, 6, 6)});  // 20 and 4 points
  EXPECT_EQ(area.GetOutlineNumber(0), 0);
  EXPECT_EQ(area.GetOutlineNumber(19), 0);
  EXPECT_EQ(area.GetOutlineNumber(20), 1);
  EXPECT_EQ(area.GetOutlineNumber(23), 1);
  EXPECT_EQ(area.GetNextPointInOutline(19), 0);
  EXPECT_EQ(area.GetNextPointInOutline(23), 20);
  EXPECT_EQ(area.GetNextPointInOutline(21), 22);
  EXPECT_EQ(area.GetPrevPointInOutline(0), 19);
  EXPECT_EQ(area.GetPrevPointInOutline(20), 23);
  // The arguments are outline, direction, start and end. Equal start and end count as a full lap,
  // not as zero.
  EXPECT_EQ(area.GetOutlineDistance(0, 1, 5, 5), 20);
  // Direction 0 takes the shorter way round: 0 to 19 is one step back rather than 19 forward.
  EXPECT_EQ(area.GetOutlineDistance(0, 0, 0, 19), 1);
  // Forward from 18 the walk is 19, 0, 1, 2, which is 4 steps; backward it is the remaining 16 of
  // 20.
  EXPECT_EQ(area.GetOutlineDistance(0, 1, 18, 2), 4);
  EXPECT_EQ(area.GetOutlineDistance(0, -1, 18, 2), 16);
  EXPECT_EQ(area.GetOutlineDistance(1, -1, 21, 21), 4);
}

TEST(StitchableAreaTriangles, SharedEdges) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10, 1)});
  SetTriangles(area, {{5, 1, 2}, {2, 5, 7}, {1, 2, 5}});
  Edge edge{-1, -1};
  EXPECT_TRUE(area.triangles[0].ShareAnEdge(area.triangles[1], edge));
  // The shared edge comes back with the smaller index first, whatever the corner order in either
  // triangle.
  EXPECT_EQ(edge, (Edge{2, 5}));
  EXPECT_FALSE(area.triangles[0].ShareAnEdge(area.triangles[2], edge));  // all three corners
}

TEST(StitchableAreaTriangles, AdjacencyIgnoresEdgesOfThreeTriangles) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10, 1)});
  // (0, 1) lies on three triangles; (1, 2) on the first and the last.
  SetTriangles(area, {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}, {2, 1, 5}});
  // The link over (1, 2) survives, but (0, 1) links nobody. Triangles 1 and 2 have no other shared
  // edge and stay isolated, so the whole is not connected.
  EXPECT_EQ(area.triangles[0].neighbourCount, 1);
  EXPECT_EQ(area.triangles[0].neighbours[0], 3);
  EXPECT_EQ(area.triangles[1].neighbourCount, 0);
  EXPECT_EQ(area.triangles[2].neighbourCount, 0);
  EXPECT_EQ(area.triangles[3].neighbourCount, 1);
  EXPECT_FALSE(area.IsTriangulationConnected());

  SetTriangles(area, {{0, 1, 2}, {2, 1, 5}});
  EXPECT_TRUE(area.IsTriangulationConnected());
  // An empty triangulation counts as not connected.
  SetTriangles(area, {});
  EXPECT_FALSE(area.IsTriangulationConnected());
}

TEST(StitchableAreaTriangles, ShapeWithHoleIsCoveredAndConnected) {
  Engine engine;
  const Outline outer = Rectangle(0, 0, 60, 40, 5);
  const Outline hole = Rectangle(20, 10, 40, 30, 5);
  ASSERT_TRUE(Prepare(engine, {outer, hole}));
  const CStitchableArea& area = engine.area();
  ASSERT_FALSE(area.triangles.empty());
  EXPECT_TRUE(area.IsTriangulationConnected());
  // Every outline point is a corner; the triangles cover the ring exactly.
  std::set<int> corners;
  double total = 0;
  for (const auto& t : area.triangles) {
    corners.insert(t.vertices, t.vertices + 3);
    total += TriangleArea(area, t);
    EXPECT_LE(t.neighbourCount, 3);
  }
  // The set drops repeated corners, so equal sizes mean that no outline point was left out: 40 on
  // the outside and 16 on the hole.
  EXPECT_EQ(corners.size(), area.outlinePoints.size());
  EXPECT_DOUBLE_EQ(total, 60.0 * 40 - 20.0 * 20);
}

// An outline of 16,000 points with a hole of 4,000, more than a circle test in floating
// point could triangulate: one triangle per point, covering the ring exactly.
TEST(StitchableAreaTriangles, LargeShapeWithHoleIsCovered) {
  Engine engine;
  const triangulation_shapes::Outlines shape = triangulation_shapes::OutlineWithHole(20000);
  // The points of both outlines share one array, the outer ones first, so counts[0] is where the
  // hole begins.
  const auto split = shape.points.begin() + shape.counts[0];
  const Outline outer(shape.points.begin(), split), hole(split, shape.points.end());
  ASSERT_TRUE(Prepare(engine, {outer, hole}));
  const CStitchableArea& area = engine.area();
  // Triangulating n points with h holes takes n + 2h - 2 triangles, which is exactly n for one
  // hole.
  EXPECT_EQ(area.triangles.size(), area.outlinePoints.size());
  double total = 0;
  for (const auto& t : area.triangles) total += TriangleArea(area, t);
  // Shoelace formula. The absolute value makes the result independent of the direction in which
  // the outline runs.
  auto areaOf = [](const Outline& o) {
    double twice = 0;
    for (std::size_t k = 0; k < o.size(); ++k) {
      const PointI& a = o[k];
      const PointI& b = o[(k + 1) % o.size()];
      twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
  };
  // Exact comparison works because integer corners give areas in multiples of one half, which
  // doubles add without rounding at this size.
  EXPECT_EQ(total, areaOf(outer) - areaOf(hole));
  EXPECT_TRUE(area.IsTriangulationConnected());
}

TEST(StitchableAreaGraph, TouchingSubAreasLinkAtTheirSmallestCommonPoint) {
  CStitchableArea area;
  area.subAreaOutlines = {
      {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}, {0, 0}},
      {{10, 10}, {20, 0}, {10, 5}, {10, 0}},
      {{20, 0}, {30, 0}, {30, 10}},
  };
  ASSERT_TRUE(area.GetConnectivity());
  // Each link is entered under both orders of the pair, so the two links 0-1 and 1-2 make four
  // entries.
  EXPECT_EQ(area.areaLinkPoints.size(), 4u);
  // The first two outlines share (10, 0), (10, 5) and (10, 10). The smallest by x and then y wins,
  // not the first one met.
  EXPECT_EQ(area.areaLinkPoints.at({0, 1}), (PointI{10, 0}));
  EXPECT_EQ(area.areaLinkPoints.at({1, 0}), (PointI{10, 0}));
  EXPECT_EQ(area.areaLinkPoints.at({1, 2}), (PointI{20, 0}));
  EXPECT_EQ(area.areaLinkPoints.count({0, 2}), 0u);

  CStitchableArea none;
  EXPECT_FALSE(none.GetConnectivity());
  EXPECT_EQ(none.areaGraph, nullptr);
}

TEST(StitchableAreaGraph, SeparateSubAreaIsJoinedThroughTheClosestPair) {
  CStitchableArea area;
  Load(area, {{{0, 0}, {10, 0}, {10, 10}, {20, 0}, {20, 10}, {41, 3}, {60, 20}, {50, 50}}});
  area.subAreaOutlines = {
      {{0, 0}, {10, 0}, {10, 10}},
      {{10, 0}, {20, 0}, {20, 10}},
      {{41, 3}, {60, 20}, {50, 50}},
  };
  // These are indexes into the loaded points. The closest-pair search needs them, whereas touching
  // sub-areas are matched by their outline points alone.
  area.subAreaVertices = {{0, 1, 2}, {1, 3, 4}, {5, 6, 7}};
  ASSERT_TRUE(area.GetConnectivity());
  // (20, 0) of the second is nearest to (41, 3): the midpoint, truncated.
  EXPECT_EQ(area.areaLinkPoints.at({1, 2}), (PointI{30, 1}));
  EXPECT_EQ(area.areaLinkPoints.at({2, 1}), (PointI{30, 1}));
  EXPECT_EQ(area.areaLinkPoints.count({0, 2}), 0u);
  area.areaGraph->BreadthFirstSearch(0, 1 << 30);
  EXPECT_TRUE(area.areaGraph->IsNodeConnected(2));
}

TEST(StitchableAreaGraph, SubAreaWithoutVerticesCannotBeJoined) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10)});
  area.subAreaOutlines = {{{0, 0}, {10, 0}, {10, 10}}, {{50, 50}, {60, 50}, {60, 60}}};
  // The second sub-area touches nothing and lists no vertices, so there is no pair to measure and
  // the call fails.
  area.subAreaVertices = {{0, 1, 2}, {}};
  EXPECT_FALSE(area.GetConnectivity());
}

TEST(StitchableAreaWidths, InnerEdgesAndExtraPairs) {
  // One outline of 12 points whose corners 0, 4 and 8 lie 4 steps apart: no side is an
  // outline edge. The short side 0-4 is 7 long.
  Outline outline(12, PointI{100, 100});
  outline[0] = {0, 0};
  outline[4] = {7, 0};
  outline[8] = {3, 20};
  CStitchableArea area;
  Load(area, {outline});
  SetTriangles(area, {{0, 4, 8}});
  // Pairs follow the order of their point indexes: 0-4, 0-8, then 4-8.
  const WidthEdges inner{{{0, 0}, {7, 0}}, {{0, 0}, {3, 20}}, {{7, 0}, {3, 20}}};

  WidthEdges out;
  area.GetTriangulationWidthEdges(out, 2.0);  // 3.5 spacings: k = 3
  // Cutting the short side into k = 3 parts gives k - 1 = 2 inner points, at x = 4.67 and 2.33,
  // each paired with the opposite corner.
  WidthEdges expected = inner;
  expected.push_back({{5, 0}, {3, 20}});  // 2/3 of the way from (7, 0), rounded half away
  expected.push_back({{2, 0}, {3, 20}});
  EXPECT_EQ(out, expected);

  out.clear();
  area.GetTriangulationWidthEdges(out, 1e10);
  EXPECT_EQ(out, inner);
  // Dividing by zero gives infinity and NaN compares false with everything, so no usable count of
  // parts exists; just the inner edges remain.
  for (double spacing : {0.0, -1.0, std::nan("")}) {
    out.clear();
    area.GetTriangulationWidthEdges(out, spacing);
    EXPECT_EQ(out, inner);
  }
}

TEST(StitchableAreaWidths, OutlineEdgesAndSharedEdges) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10, 1)});  // 40 points
  // 0-3 and 3-6 are within 4 steps: outline edges. 0-6 is inner, 6-20 too, once each.
  SetTriangles(area, {{0, 3, 6}, {0, 6, 20}});
  // The dummy pair shows that results are appended and earlier contents stay.
  WidthEdges out{{{-1, -1}, {-1, -1}}};
  area.GetTriangulationWidthEdges(out, 1.0);
  const PointI p0 = area.outlinePoints[0], p6 = area.outlinePoints[6], p20 = area.outlinePoints[20];
  // The second triangle's short side 0-6 (6 long) has inner sides: 5 extra pairs toward 20.
  ASSERT_EQ(out.size(), 1u + 3 + 5);
  EXPECT_EQ(out[1], std::pair(p0, p6));
  EXPECT_EQ(out[2], std::pair(p0, p20));
  EXPECT_EQ(out[3], std::pair(p6, p20));
  for (std::size_t i = 4; i < out.size(); ++i) EXPECT_EQ(out[i].second, p20);
}

}  // namespace stitchable_area_test
