#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "AreaFixture.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "maths/PlanarGeometry.h"

namespace stitchable_area_simplification_test {

using namespace AreaFixture;
using Edge = CStitchableArea::Edge;
using Triangle = CStitchableArea::CTriangleEx;

namespace {

// A strip of triangles hanging below the edge (0,0)-(10,0) of a root triangle above it:
// rungs at y = -d, -2d, ...; two triangles per rung.
struct Strip {
  CStitchableArea area;
  explicit Strip(int rungs, int d) {
    Outline points{{0, 0}, {10, 0}, {5, 5}};  // 0, 1 and the root's apex 2
    for (int i = 1; i <= rungs; ++i) {
      points.push_back({0, -i * d});
      points.push_back({10, -i * d});
    }
    Load(area, {points});
    std::vector<std::array<int, 3>> corners{{0, 1, 2}};
    int left = 0, right = 1;
    for (int i = 1; i <= rungs; ++i) {
      const int nextLeft = 1 + 2 * i, nextRight = 2 + 2 * i;
      corners.push_back({left, right, nextLeft});
      corners.push_back({right, nextRight, nextLeft});
      left = nextLeft;
      right = nextRight;
    }
    SetTriangles(area, corners);
  }
  bool Significant(int minTriangles = 6) const {
    return area.IsBranchSignificant(area.triangles[0], Edge{0, 1}, minTriangles);
  }
};

// Every triangle in at most one sub-area; the four lists agree; vertex lists sorted.
void ExpectConsistentSubAreas(const CStitchableArea& area) {
  const std::size_t n = area.subAreaTriangles.size();
  EXPECT_EQ(area.subAreaOutlines.size(), n);
  EXPECT_EQ(area.subAreaIsThin.size(), n);
  EXPECT_EQ(area.subAreaVertices.size(), n);
  std::set<const Triangle*> seen;
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_GE(area.subAreaTriangles[i].size(), 4u);
    EXPECT_FALSE(area.subAreaOutlines[i].empty());
    std::set<int> corners;
    for (const Triangle* t : area.subAreaTriangles[i]) {
      EXPECT_TRUE(seen.insert(t).second);
      corners.insert(t->vertices, t->vertices + 3);
    }
    EXPECT_EQ(area.subAreaVertices[i], std::vector<int>(corners.begin(), corners.end()));
    EXPECT_TRUE(std::is_sorted(area.subAreaTriangles[i].begin(), area.subAreaTriangles[i].end()));
  }
}

// A hexagon of corners only, fanned from corner 0: four triangles.
const Outline kHexagon{{0, 10}, {10, 0}, {20, 0}, {30, 10}, {20, 20}, {10, 20}};

}  // namespace

TEST(Simplification, BranchesNeedSixTrianglesReachingOutOfTheCircle) {
  EXPECT_TRUE(Strip(3, 10).Significant());   // 6 triangles, far out
  EXPECT_FALSE(Strip(3, 10).Significant(7));
  EXPECT_FALSE(Strip(2, 10).Significant(5));
  EXPECT_TRUE(Strip(2, 10).Significant(4));
  // 5 triangles: never significant however far they reach.
  Strip five(3, 40);
  five.area.triangles.pop_back();
  five.area.ConnectTriangulation();
  EXPECT_FALSE(five.Significant());
  // Within L / sqrt(2) of the edge's midpoint (5, 0): rungs of 1 down to y = -5.
  EXPECT_FALSE(Strip(5, 1).Significant());
  EXPECT_TRUE(Strip(6, 1).Significant());
  // No triangle across the edge.
  Strip lone(0, 1);
  EXPECT_FALSE(lone.Significant());
}

TEST(Simplification, CornerExactlyOnTheCircleIsInside) {
  Strip strip(5, 1);
  const auto& t = strip.area.triangles.back();  // corners down to (0, -5), (10, -5)
  const double radius = 10 * 0.7071067811865476;
  ASSERT_EQ(KyvSoftware::Maths::DistanceBetween2Points({0, -5}, {5, 0}), radius);
  EXPECT_TRUE(strip.area.IsTriangleInsideCircle(t, {5, 0}, radius));
  EXPECT_FALSE(strip.area.IsTriangleInsideCircle(t, {5, 0}, std::nextafter(radius, 0.0)));
}

TEST(Simplification, DecisionTriangleNeedsThreeSignificantBranches) {
  // A root triangle with a strip under each of its three edges.
  CStitchableArea area;
  Outline points{{0, 0}, {40, 0}, {20, 34}};
  std::vector<std::array<int, 3>> corners{{0, 1, 2}};
  // Strips pushed outward from each edge (a, b) along its outward normal.
  auto strip = [&](int a, int b, int rungs) {
    const PointI pa = points[static_cast<std::size_t>(a)], pb = points[static_cast<std::size_t>(b)];
    const double dx = pb.x - pa.x, dy = pb.y - pa.y, len = std::hypot(dx, dy);
    const double nx = dy / len * 30, ny = -dx / len * 30;
    int left = a, right = b;
    for (int i = 1; i <= rungs; ++i) {
      points.push_back({pa.x + int(nx * i), pa.y + int(ny * i)});
      points.push_back({pb.x + int(nx * i), pb.y + int(ny * i)});
      const int nl = static_cast<int>(points.size()) - 2, nr = nl + 1;
      corners.push_back({left, right, nl});
      corners.push_back({right, nr, nl});
      left = nl;
      right = nr;
    }
  };
  strip(0, 1, 3);
  strip(1, 2, 3);
  strip(2, 0, 3);
  Load(area, {points});
  SetTriangles(area, corners);
  std::vector<const Triangle*> decision;
  area.CollectDecisionTriangles(decision);
  ASSERT_EQ(decision.size(), 1u);
  EXPECT_EQ(decision[0], &area.triangles[0]);
  EXPECT_TRUE(area.IsGoodDecisionTriangle(area.triangles[0]));

  // The third branch cut to 5 triangles: no decision.
  corners.pop_back();
  SetTriangles(area, corners);
  decision.clear();
  area.CollectDecisionTriangles(decision);
  EXPECT_TRUE(decision.empty());
}

TEST(Simplification, DecisionEdges) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 100, 100, 10)});  // 40 points
  std::vector<Edge> edges;
  EXPECT_EQ(area.CollectDecisionEdges(edges, {}), 1.0);
  EXPECT_TRUE(edges.empty());

  // Two decision triangles sharing the edge (5, 25): it is a candidate twice and taken
  // first (the smallest first index); both triangles leave the list.
  SetTriangles(area, {{5, 25, 15}, {25, 5, 35}});
  std::vector<Edge> taken;
  const double mean = area.CollectDecisionEdges(taken, {&area.triangles[0], &area.triangles[1]});
  ASSERT_EQ(taken, (std::vector<Edge>{{5, 15}, {25, 35}}));
  std::pair<Edge, double> m1{{5, 15}, 0}, m2{{25, 35}, 0};
  area.CalculateEdgeMeasures(m1);
  area.CalculateEdgeMeasures(m2);
  EXPECT_DOUBLE_EQ(mean, (m1.second + m2.second) / 2);

  // One triangle: its smallest edge (5, 15) is taken, and nothing remains.
  taken.clear();
  area.CollectDecisionEdges(taken, {&area.triangles[0]});
  EXPECT_EQ(taken, (std::vector<Edge>{{5, 15}}));
}

TEST(Simplification, EdgeMeasure) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 100, 100, 10)});
  // (5, 25): from (50, 0) straight down to (50, 100), square to the outline at both ends.
  std::pair<Edge, double> square{{5, 25}, 0};
  area.CalculateEdgeMeasures(square);
  EXPECT_DOUBLE_EQ(square.second, 0.25);
  // A slanted edge meets the outline at a sharper angle on one side: larger.
  std::pair<Edge, double> slanted{{5, 27}, 0};
  area.CalculateEdgeMeasures(slanted);
  EXPECT_GT(slanted.second, 0.25);
  EXPECT_LE(slanted.second, 1.0);
}

TEST(Simplification, ShapeWithoutHolesOrJunctionsIsOneSubArea) {
  Engine engine;
  ASSERT_TRUE(Prepare(engine, {Rectangle(0, 0, 100, 30, 10)}));
  CStitchableArea& area = engine.area();
  std::vector<int> groups;
  std::vector<Edge> none;
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, none), 0);
  EXPECT_EQ(groups, std::vector<int>{0});
  EXPECT_EQ(area.GetFastSplitEdgeCount(), 0);
  area.Simplify();
  EXPECT_TRUE(area.splitEdges.empty());
  ASSERT_EQ(area.subAreaTriangles.size(), 1u);
  EXPECT_EQ(area.subAreaTriangles[0].size(), area.triangles.size());
  ExpectConsistentSubAreas(area);
  EXPECT_EQ(area.subAreaIsThin[0], 0);
}

TEST(Simplification, ThreeTrianglesMakeNoSubArea) {
  Engine engine;
  ASSERT_TRUE(Prepare(engine, {{{0, 10}, {10, 0}, {20, 5}, {20, 15}, {10, 20}}}));
  ASSERT_EQ(engine.area().triangles.size(), 3u);
  engine.area().Simplify();
  EXPECT_TRUE(engine.area().subAreaTriangles.empty());
  EXPECT_TRUE(engine.area().subAreaVertices.empty());
}

TEST(Simplification, OneHoleOneConnectingEdge) {
  Engine engine;
  ASSERT_TRUE(Prepare(engine, {Rectangle(0, 0, 40, 40), Rectangle(10, 10, 30, 30)}));
  CStitchableArea& area = engine.area();
  ASSERT_EQ(area.triangles.size(), 8u);
  std::vector<int> groups;
  std::vector<Edge> none;
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, none), 1);
  EXPECT_EQ(area.GetFastSplitEdgeCount(), 1);

  area.Simplify();
  ASSERT_EQ(area.splitEdges.size(), 1u);
  const Edge e = area.splitEdges[0];
  EXPECT_EQ(area.GetOutlineNumber(e.first), 0);
  EXPECT_EQ(area.GetOutlineNumber(e.second), 1);
  // It is the best-scoring triangle edge between the two outlines.
  Edge best{-1, -1};
  std::vector<Edge> empty;
  EXPECT_GT(area.GetBestConnectionEdge(0, 1, empty, best), 0);
  EXPECT_EQ(best, e);
  // The ring is one sub-area on both sides of that edge: the walk passes the edge twice,
  // and the two passes are pulled apart into a slit of about 1.5 pixels.
  ASSERT_EQ(area.subAreaTriangles.size(), 1u);
  EXPECT_EQ(area.subAreaTriangles[0].size(), 8u);
  ExpectConsistentSubAreas(area);
  const auto& loop = area.subAreaOutlines[0];
  ASSERT_EQ(loop.size(), 8u + 2 + 1);
  EXPECT_EQ(loop.front(), loop.back());
  for (PointI end : {area.outlinePoints[static_cast<std::size_t>(e.first)],
                     area.outlinePoints[static_cast<std::size_t>(e.second)]}) {
    int near = 0;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
      if (KyvSoftware::Maths::DistanceBetween2Points(loop[i], end) <= 2.0) ++near;
    EXPECT_EQ(near, 2);
    EXPECT_EQ(std::find(loop.begin(), loop.end(), end), loop.end());
  }
}

TEST(Simplification, TwoHolesTwoConnectingEdges) {
  Engine engine;
  ASSERT_TRUE(Prepare(engine, {Rectangle(0, 0, 90, 40, 5), Rectangle(10, 10, 35, 30, 5),
                               Rectangle(55, 10, 80, 30, 5)}));
  CStitchableArea& area = engine.area();
  std::vector<int> groups;
  std::vector<Edge> edges;
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, edges), 2);
  EXPECT_EQ(groups, (std::vector<int>{0, 1, 2}));
  area.AddInCyclicEdges(edges);
  ASSERT_EQ(edges.size(), 2u);
  std::vector<Edge> first{edges[0]};
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, first), 1);
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, edges), 0);
  for (const Edge& e : edges) {
    EXPECT_LT(e.first, e.second);
    EXPECT_NE(area.GetOutlineNumber(e.first), area.GetOutlineNumber(e.second));
  }

  // With the junctions between the holes: decision edges first, then the connections
  // still missing; every triangle lands in a sub-area with its outline.
  area.Simplify();
  std::vector<const Triangle*> decision;
  area.CollectDecisionTriangles(decision);
  std::vector<Edge> decisionEdges;
  area.CollectDecisionEdges(decisionEdges, decision);
  ASSERT_GE(area.splitEdges.size(), decisionEdges.size());
  EXPECT_TRUE(std::equal(decisionEdges.begin(), decisionEdges.end(), area.splitEdges.begin()));
  EXPECT_EQ(area.GetOutlineConnectivityData(groups, area.splitEdges), 0);
  EXPECT_EQ(static_cast<std::size_t>(area.GetFastSplitEdgeCount()), area.splitEdges.size());
  ExpectConsistentSubAreas(area);
  std::size_t covered = 0;
  for (const auto& piece : area.subAreaTriangles) covered += piece.size();
  EXPECT_EQ(covered, area.triangles.size());
}

TEST(Simplification, NoConnectionBetweenOutlinesScoresMinusOne) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 40, 40), Rectangle(10, 10, 30, 30)});
  SetTriangles(area, {{0, 1, 2}});
  Edge best{7, 7};
  std::vector<Edge> none;
  EXPECT_EQ(area.GetBestConnectionEdge(0, 1, none, best), -1.0);
  EXPECT_EQ(best, (Edge{7, 7}));
  area.AddInCyclicEdges(none);
  EXPECT_TRUE(none.empty());
}

TEST(Simplification, ThinTest) {
  // Every point its own outline, so that every triangle side is a width segment.
  auto thin = [](int triangles, bool shareOne) {
    CStitchableArea area;
    std::vector<Outline> outlines;
    std::vector<std::array<int, 3>> corners;
    for (int i = 0; i < triangles; ++i) {
      const int x = 100 * i;
      const int base = static_cast<int>(outlines.size());
      outlines.push_back({{x, 0}});
      outlines.push_back({{x + 50, 0}});
      outlines.push_back({{x, 50}});
      corners.push_back({base, base + 1, base + 2});
    }
    // One side 1 long: the only narrow segment.
    outlines[1][0] = {1, 0};
    if (shareOne) corners.back() = {0, 2, 5};  // shares the side 0-2 with the first
    Load(area, outlines);
    SetTriangles(area, corners);
    std::vector<std::pair<PointI, PointI>> widths;
    area.GetTriangulationWidthEdges(widths, 1e10);
    EXPECT_EQ(widths.size(), shareOne ? 14u : 15u);
    return area.IsTriangleRegionThin(All(area));
  };
  EXPECT_FALSE(thin(5, false));  // 1 in 15
  EXPECT_TRUE(thin(5, true));    // 1 in 14
  CStitchableArea none;
  EXPECT_FALSE(none.IsTriangleRegionThin({}));
}

TEST(Simplification, ThinUsesPixelLengths) {
  CStitchableArea area;
  Load(area, {{{0, 0}}, {{7, 0}}, {{0, 7}}});
  SetTriangles(area, {{0, 1, 2}});
  EXPECT_FALSE(area.IsTriangleRegionThin(All(area)));
  area.coordDivide = 4;  // 7 / 4 < 2 pixels
  EXPECT_TRUE(area.IsTriangleRegionThin(All(area)));
}

TEST(Simplification, SubRegionVertices) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10, 1)});
  SetTriangles(area, {{9, 3, 7}, {7, 3, 1}});
  area.subAreaTriangles = {All(area)};
  area.SetupSubRegionVertices(0);
  EXPECT_EQ(area.subAreaVertices, (std::vector<std::vector<int>>{{1, 3, 7, 9}}));
}

TEST(Simplification, FillInPoints) {
  CStitchableArea area;
  Load(area, {Rectangle(0, 0, 10, 10, 2), Rectangle(3, 3, 6, 6)});  // 20 and 4 points
  std::vector<int> points{5, 18};
  area.FillInPoints(points, 1, 1);
  EXPECT_EQ(points, (std::vector<int>{5, 18, 19, 0, 1}));
  points = {2};
  area.FillInPoints(points, 18, -1);
  EXPECT_EQ(points, (std::vector<int>{2, 1, 0, 19, 18}));
  points = {21};
  area.FillInPoints(points, 21, 0);
  EXPECT_EQ(points, (std::vector<int>{21, 21}));
  points = {21};
  area.FillInPoints(points, 21, 1);  // a whole round
  EXPECT_EQ(points, (std::vector<int>{21, 22, 23, 20, 21}));
  // Targets that cannot be reached are refused instead of walked for ever.
  points = {3};
  area.FillInPoints(points, 21, 1);
  area.FillInPoints(points, 7, 0);
  area.FillInPoints(points, 99, -1);
  EXPECT_EQ(points, std::vector<int>{3});
  std::vector<int> empty;
  area.FillInPoints(empty, 3, 1);
  EXPECT_TRUE(empty.empty());
}

TEST(Simplification, SmallTests) {
  EXPECT_EQ(CStitchableArea::MakeEdge(7, 3), (Edge{3, 7}));
  EXPECT_EQ(CStitchableArea::MakeEdge(3, 7), (Edge{3, 7}));
  EXPECT_TRUE(CStitchableArea::IsPointOnSplitEdge({3, 7}, 7));
  EXPECT_FALSE(CStitchableArea::IsPointOnSplitEdge({3, 7}, 5));
  Triangle t;
  t.vertices[0] = 4;
  t.vertices[1] = 8;
  t.vertices[2] = 2;
  EXPECT_TRUE(CStitchableArea::IsPointOnTriangle(&t, 2));
  EXPECT_FALSE(CStitchableArea::IsPointOnTriangle(&t, 3));
}

}  // namespace stitchable_area_simplification_test
