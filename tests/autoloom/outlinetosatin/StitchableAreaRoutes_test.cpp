/*
 * Checks how a stitchable area plans a walk over its sub-areas and turns it into stitches. Row
 * builds squares side by side by hand, with points, triangles, sub-area lists and triangle graph
 * that agree with each other, so the expected distances can be worked out on paper. Tests of
 * routes and link distances call GetConnectivity first, because Row does not set the sub-area
 * graph and link points they rely on. The route decides the order of the sub-areas, and the shape
 * list receives the objects in stitching order.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "designobjects/base/MyObjectWithHoles.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/shapelist/ShapeList.h"

namespace stitchable_area_routes_test {

using namespace KyvSoftware;
using AreaFixture::Engine;
using CommonTypes::PointI;
using Node = CStitchableArea::StitchRouteNode;
using ShapeListObjects::CShapeList;
using ShapeListObjects::MyObject;

namespace {

std::vector<std::shared_ptr<MyObject>> Objects(const CShapeList& list) {
  std::vector<std::shared_ptr<MyObject>> out;
  for (const auto& entry : list) out.push_back(entry->object);
  return out;
}

// Squares of 10 pixels side by side; columns[i] is the x of sub-area i's left side, each
// square split into two triangles that the triangle graph joins.
struct Row {
  Engine engine;
  CStitchableArea& area = engine.area();

  explicit Row(const std::vector<int>& columns) {
    // Corner k of the row at x = 10k: top (10k, 0) is point 2k, bottom (10k, 10) is 2k + 1.
    int last = 0;
    // One column of corners more than the rightmost square needs on its left: {0, 10, 20} gives
    // last = 3 and so 8 points. Columns may come in any order but must be multiples of 10, or c /
    // 10 would not name a corner.
    for (int c : columns) last = std::max(last, c / 10 + 1);
    area.outlinePoints.clear();
    for (int k = 0; k <= last; ++k) {
      area.outlinePoints.push_back({10 * k, 0});
      area.outlinePoints.push_back({10 * k, 10});
    }
    area.outlineSizes = {static_cast<int>(area.outlinePoints.size())};
    area.outlineStarts = {0};
    area.parameters = &engine.parameters;
    area.triangles.reserve(2 * columns.size());
    for (int c : columns) {
      const int k = c / 10;
      // Neighbours share points: tr and br of square k have the same indices as tl and bl of
      // square k + 1. The square at x = 10 uses points 2 to 5, and its two triangles share the
      // diagonal from tl to br.
      const int tl = 2 * k, bl = 2 * k + 1, tr = 2 * k + 2, br = 2 * k + 3;
      for (const std::array<int, 3>& corners : {std::array<int, 3>{tl, tr, br}, std::array<int, 3>{tl, br, bl}}) {
        CStitchableArea::CTriangleEx t;
        std::copy(corners.begin(), corners.end(), t.vertices);
        area.triangles.push_back(t);
      }
      area.subAreaVertices.push_back({tl, bl, tr, br});
      std::sort(area.subAreaVertices.back().begin(), area.subAreaVertices.back().end());
      area.subAreaOutlines.push_back({{c, 0}, {c + 10, 0}, {c + 10, 10}, {c, 10}, {c, 0}});
      area.subAreaIsThin.push_back(0);
    }
    area.triangleGraph = std::make_unique<CGraphAlgorithms>();
    area.triangleGraph->SetNumberOfNodes(area.triangles.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      // Pointers into area.triangles are taken only now that the vector is full; adding a triangle
      // later could move the storage and leave them dangling. Graph edges join the two triangles
      // of one square only, so no path in this graph leaves a sub-area.
      area.subAreaTriangles.push_back({&area.triangles[2 * i], &area.triangles[2 * i + 1]});
      area.triangleGraph->AddEdge(2 * i, 2 * i + 1, 1, false);
    }
    area.triangleGraph->PrepareEdgesForOptimization();
  }
};

std::vector<int> Areas(const std::vector<Node>& route) {
  std::vector<int> out;
  for (const Node& n : route) out.push_back(n.area);
  return out;
}

}  // namespace

TEST(StitchableAreaRoutes, FirstNodeOfEachAreaGetsTheType) {
  std::vector<Node> route;
  for (int a : {0, 1, 0, 2, 1}) route.push_back({a, Node::StitchUndecided});
  // The reverse iterators turn the first node found into the last visit. For 0, 1, 0, 2, 1 the
  // indices 4, 3 and 2 get satin, and the earlier visits to 0 and 1 stay undecided.
  Node::SetFirstNodeType(route.rbegin(), route.rend(), Node::StitchSatin);
  const Node::StitchType expected[] = {Node::StitchUndecided, Node::StitchUndecided, Node::StitchSatin,
                                       Node::StitchSatin, Node::StitchSatin};
  for (std::size_t i = 0; i < route.size(); ++i) EXPECT_EQ(route[i].nodeType, expected[i]) << i;
}

TEST(StitchableAreaRoutes, ClosestArea) {
  Row row({0, 10, 20});
  EXPECT_EQ(row.area.GetClosestArea({-5, 3}), 0);
  EXPECT_EQ(row.area.GetClosestArea({26, 30}), 2);
  // (10, 0) is a corner of sub-areas 0 and 1: the first wins.
  EXPECT_EQ(row.area.GetClosestArea({10, 0}), 0);
  // A sub-area without vertices is passed over; when none has any, the answer is -1.
  row.area.subAreaVertices[0].clear();
  EXPECT_EQ(row.area.GetClosestArea({-5, 3}), 1);
  for (auto& v : row.area.subAreaVertices) v.clear();
  EXPECT_EQ(row.area.GetClosestArea({-5, 3}), -1);
}

TEST(StitchableAreaRoutes, WalkLeavesAndReturnsToTheEndArea) {
  Row row({0, 10, 20});
  ASSERT_TRUE(row.area.GetConnectivity());
  std::vector<Node> route;
  // An end area of 0 brings the walk back there, while -1 sets no end and the walk stops once the
  // last new sub-area is reached.
  row.area.GetRouteThruShape(0, 0, route);
  EXPECT_EQ(Areas(route), (std::vector<int>{0, 1, 2, 1, 0}));
  route.clear();
  row.area.GetRouteThruShape(0, -1, route);
  EXPECT_EQ(Areas(route), (std::vector<int>{0, 1, 2}));

  // Start and end beside sub-area 0: satin on the last visit of each, inward out.
  CShapeList list;
  row.area.StitchShape(list, {-3, 5}, {-3, 6}, false);
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 3u);
  const int left[] = {20, 10, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& shape = dynamic_cast<const ShapeListObjects::MyObjectWithHoles&>(*objects[i]);
    for (const PointI& p : shape.GetShape()->outline->points) {
      EXPECT_GE(p.x, left[i]) << i;
      EXPECT_LE(p.x, left[i] + 10) << i;
    }
  }
}

TEST(StitchableAreaRoutes, OfTwoNeighboursTheLowerComesFirst) {
  // Sub-area 0 in the middle, 1 on its left, 2 on its right.
  Row row({10, 0, 20});
  ASSERT_TRUE(row.area.GetConnectivity());
  std::vector<Node> route;
  // Sub-areas 1 and 2 do not touch, so the way from one to the other passes through 0 a second
  // time.
  row.area.GetRouteThruShape(0, -1, route);
  EXPECT_EQ(Areas(route), (std::vector<int>{0, 1, 0, 2}));
}

TEST(StitchableAreaRoutes, OneSubAreaIsOneSatinStep) {
  Row row({0});
  ASSERT_TRUE(row.area.GetConnectivity());
  std::vector<Node> route;
  row.area.GetRouteThruShape(0, 0, route);
  EXPECT_EQ(Areas(route), (std::vector<int>{0}));
  CShapeList list;
  row.area.StitchShape(list, {0, 0}, {10, 10}, true);
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 1u);  // the pen is at the start already: no jump
  EXPECT_NE(objects[0]->ObjectName(), ShapeListObjects::eJumpStitch);
  EXPECT_EQ(*objects[0]->GetLastPoint(nullptr), (PointI{10, 10}));
}

TEST(StitchableAreaRoutes, LinkDistanceIsCachedForBothDirections) {
  Row row({0, 10, 20});
  ASSERT_TRUE(row.area.GetConnectivity());
  // Through sub-area 1 from (10, 0) to (20, 0) by the centre of its first triangle (16, 3).
  EXPECT_DOUBLE_EQ(row.area.GetLinkDistance(0, 1, 2, true), 10.0);
  EXPECT_TRUE(row.area.linkDistanceCache.empty());
  const double there = row.area.GetLinkDistance(0, 1, 2, false);
  // (10, 0) to (16, 3) is sqrt(36 + 9) and (16, 3) to (20, 0) is 5, together about 11.7 against 10
  // in a straight line. Only this longer, exact length enters the cache.
  EXPECT_NEAR(there, std::sqrt(45.0) + 5.0, 1e-12);
  EXPECT_EQ(row.area.linkDistanceCache.size(), 1u);
  EXPECT_EQ(row.area.GetLinkDistance(2, 1, 0, false), there);
  EXPECT_EQ(row.area.linkDistanceCache.size(), 1u);
}

TEST(StitchableAreaRoutes, TravellingRouteThroughTriangles) {
  Row row({0, 10});
  std::vector<PointI> points;
  std::vector<int> types;
  // Across both triangles of sub-area 0: centre of the first, midpoint of the shared edge.
  ASSERT_TRUE(row.area.GetTravellingRoute(0, {9, 1}, {1, 9}, points, types));
  EXPECT_EQ(points, (std::vector<PointI>{{9, 1}, {6, 3}, {5, 5}, {0, 10}, {1, 9}}));
  EXPECT_EQ(types, (std::vector<int>(5, 0)));

  // The triangles of sub-area 1 are still there: the empty vertex list alone makes the call fail,
  // and no point is written.
  row.area.subAreaVertices[1].clear();
  points.clear();
  EXPECT_FALSE(row.area.GetTravellingRoute(1, {15, 5}, {12, 5}, points, types));
  EXPECT_TRUE(points.empty());
}

TEST(StitchableAreaRoutes, LongFirstTravelHopBecomesAJump) {
  const struct {
    PointI from;
    bool jump;
  } cases[] = {{{40, 20}, false}, {{40, 21}, true}};  // 20.0 and just over from the centre
  // The single triangle has its centre at (20, 20). From (40, 20) the hop is exactly 20 and stays
  // part of the run; from (40, 21) it is sqrt(401), about 20.02, and becomes a jump, after which
  // the run starts at the centre.
  for (const auto& c : cases) {
    Engine engine;
    CStitchableArea& area = engine.area();
    AreaFixture::Load(area, {{{0, 0}, {60, 0}, {0, 60}}});
    AreaFixture::SetTriangles(area, {{0, 1, 2}});
    area.parameters = &engine.parameters;
    area.subAreaVertices = {{0, 1, 2}};
    area.subAreaTriangles = {{&area.triangles[0]}};
    area.triangleGraph = std::make_unique<CGraphAlgorithms>();
    area.triangleGraph->SetNumberOfNodes(1);
    CShapeList list;
    area.shapeList = &list;
    area.currentPosition = c.from;
    // With false nothing is added and the pen stays, which the second call relies on to start from
    // the same place.
    area.AddTravellingObjects(0, {5, 50}, false);
    EXPECT_TRUE(list.empty());
    area.AddTravellingObjects(0, {5, 50}, true);
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), c.jump ? 2u : 1u) << c.from.y;
    const auto& run = dynamic_cast<const ShapeListObjects::SRunningStitch&>(*objects.back());
    const PointI first = c.jump ? PointI{20, 20} : c.from;
    EXPECT_EQ(run.GetPoints()[0], first);
    EXPECT_EQ(run.stitchLength, 15u);
    if (c.jump) {
      EXPECT_EQ(dynamic_cast<const ShapeListObjects::SJumpStitch&>(*objects[0]).from, c.from);
    }
    EXPECT_EQ(area.currentPosition, (PointI{5, 50}));
  }
}

TEST(StitchableAreaRoutes, NearestPointHelpers) {
  const std::vector<PointI> points{{0, 0}, {5, 0}, {0, 0}};
  EXPECT_EQ(CStitchableArea::GetNearestPoint({1, 0}, points.data(), 3), 2);  // ties: highest index
  EXPECT_EQ(CStitchableArea::GetNearestPoint({1, 0}, points.data(), 0), 0);
  Row row({0});
  PointI nearest;
  int index = -1;
  ASSERT_TRUE(row.area.GetClosestPointInArea(0, {12, 8}, nearest, index));
  EXPECT_EQ(nearest, (PointI{10, 10}));
  EXPECT_EQ(index, 3);
  // The mean (6.67, 3.33) is cut to whole coordinates, not rounded.
  EXPECT_EQ(row.area.GetTriangleCentre(row.area.triangles[0]), (PointI{6, 3}));
}

TEST(StitchableAreaRoutes, NoSubAreasNoOutput) {
  Engine engine;
  CShapeList list;
  engine.area().StitchShape(list, {0, 0}, {1, 1}, true);
  EXPECT_TRUE(list.empty());
}

TEST(StitchableAreaRoutes, ExactLengthsOnlyWhileEstimatesCanWin) {
  Row row({0, 10, 20, 30, 40});
  ASSERT_TRUE(row.area.GetConnectivity());
  row.area.areaGraph->BreadthFirstSearch(2, 1 << 30);
  // Equal estimates: both exact lengths are equal too, and the lower sub-area wins.
  EXPECT_EQ(row.area.ChooseBestNextNode(2, {4, 0}), 0u);
  EXPECT_EQ(row.area.linkDistanceCache.size(), 2u);

  // Moving the link into sub-area 0 further away makes its estimate 20 against 10: the
  // exact length towards 4 (about 11.7) is below 20, so 0 is never measured.
  row.area.linkDistanceCache.clear();
  // Both key orders are set because a link may be looked up from either side. The cache had to be
  // emptied first, or the two lengths from the call above would still be counted.
  row.area.areaLinkPoints[{0, 1}] = {0, 0};
  row.area.areaLinkPoints[{1, 0}] = {0, 0};
  EXPECT_EQ(row.area.ChooseBestNextNode(2, {0, 4}), 4u);
  ASSERT_EQ(row.area.linkDistanceCache.size(), 1u);
  EXPECT_EQ(row.area.linkDistanceCache.begin()->first.viaArea, 3u);
}

}  // namespace stitchable_area_routes_test
