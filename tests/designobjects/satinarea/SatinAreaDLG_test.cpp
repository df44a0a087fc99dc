#include "designobjects/satinarea/SatinAreaDLG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/satinarea/SatinAreaImpl.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/TriangulationShapes.h"

namespace satin_area_dlg_test {

using namespace ShapeListObjects;
using Triangle = CSatinAreaDLG::CTriangleEx;
using CLine = CSatinAreaDLG::CLine;

namespace {

// A satin area that keeps what it is offered by a rule, and records every offer.
class FakeArea : public ISatinAreaDLG::ISatinArea {
 public:
  FakeArea(const std::vector<PointI>& points, const std::vector<ECurvePointType>& kinds) {
    m_outline.points = points;
    m_outline.kinds = kinds;
  }

  const MyObjPtsWithCorners* GetOutline() const override { return &m_outline; }
  void ClearDirectionLines() override {
    ++clears;
    kept.clear();
  }
  bool AddDirectionLine(const PointI& first, const PointI& second) override {
    offers.push_back({first, second});
    const bool keep = !accept || accept(offers.size() - 1, first, second);
    if (keep) kept.push_back({first, second});
    return keep;
  }
  SatinAreaDirectionLine GetDirectionLine0() const override {
    SatinAreaDirectionLine line;
    line.edgePoint1 = line.point1 = kept.at(0).first;
    line.edgePoint2 = line.point2 = kept.at(0).second;
    return line;
  }
  void ReplaceDirectionLine0(const SatinAreaDirectionLine& line) override { replaced.push_back(line); }

  std::function<bool(std::size_t, const PointI&, const PointI&)> accept;
  std::vector<CLine> offers;
  std::vector<CLine> kept;
  std::vector<SatinAreaDirectionLine> replaced;
  int clears = 0;

 private:
  MyObjPtsWithCorners m_outline;
};

std::vector<ECurvePointType> Corners(std::size_t n) { return std::vector<ECurvePointType>(n, eCornerPoint); }

// A strip 400 long and 40 wide.
const std::vector<PointI> kStrip{{0, 0}, {400, 0}, {400, 40}, {0, 40}};

// A strip bent into a U: two arms 240 long joined by a bottom, 40 wide; closed by a copy
// of its first point, so that its pixel line comes round.
const std::vector<PointI> kU{{0, 0},   {40, 0},    {40, 200}, {160, 200}, {160, 0},
                             {200, 0}, {200, 240}, {0, 240},  {0, 0}};

Triangle Tri(int a, int b, int c) {
  Triangle t;
  t.points[0] = a;
  t.points[1] = b;
  t.points[2] = c;
  return t;
}

// count triangles in a strip: (k, k+1, k+2) from first on.
std::vector<Triangle> StripOfTriangles(int first, int count) {
  std::vector<Triangle> triangles;
  for (int k = 0; k < count; ++k) triangles.push_back(Tri(first + k, first + k + 1, first + k + 2));
  return triangles;
}

std::vector<int> Neighbours(const Triangle& t) { return {t.neighbours, t.neighbours + t.count}; }

// The generator's angle and line lists set directly: parallel vertical lines 10 apart.
void SetAngles(CSatinAreaDLG& generator, const std::vector<int>& angles) {
  generator.angles = angles;
  generator.lines.clear();
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const int x = static_cast<int>(i) * 10;
    generator.lines.push_back({{x, 0}, {x, 60}});
  }
}

// Angles with peaks (0) at the given indices, falling by one per index away from them.
std::vector<int> Peaks(int n, std::vector<int> peaks) {
  std::vector<int> angles;
  for (int i = 0; i < n; ++i) {
    int d = n;
    for (const int p : peaks) d = std::min(d, std::abs(i - p));
    angles.push_back(-d);
  }
  return angles;
}

}  // namespace

TEST(CSatinAreaDLG, TrianglesSharingAnEdgeAreNeighbours) {
  std::vector<Triangle> pair{Tri(0, 1, 2), Tri(2, 1, 3)};
  CSatinAreaDLG::GetTriangleConnectivity(pair.data(), 2);
  EXPECT_EQ(Neighbours(pair[0]), std::vector<int>{1});
  EXPECT_EQ(Neighbours(pair[1]), std::vector<int>{0});

  // The edge 0-1 is used by three triangles: none of them is joined over it.
  std::vector<Triangle> three{Tri(0, 1, 2), Tri(1, 0, 3), Tri(0, 4, 1)};
  CSatinAreaDLG::GetTriangleConnectivity(three.data(), 3);
  for (const Triangle& t : three) EXPECT_EQ(t.count, 0);
}

TEST(CSatinAreaDLG, SecondLargestGroupOfTriangles) {
  struct Case {
    std::vector<int> groups;
    int answer;
  };
  const Case cases[] = {{{9}, 0}, {{7, 3}, 3}, {{6, 6}, 6}, {{2, 8, 4}, 4}, {{}, 0}};
  for (const Case& c : cases) {
    std::vector<Triangle> triangles;
    int first = 0;
    for (const int size : c.groups) {
      const std::vector<Triangle> group = StripOfTriangles(first, size);
      triangles.insert(triangles.end(), group.begin(), group.end());
      first += 100;
    }
    const int count = static_cast<int>(triangles.size());
    CSatinAreaDLG::GetTriangleConnectivity(triangles.data(), count);
    EXPECT_EQ(CSatinAreaDLG::GetLargestUnconnectedChunk(triangles.data(), count), c.answer)
        << ::testing::PrintToString(c.groups);
  }
}

TEST(CSatinAreaDLG, SmallSpursAreCutLongArmsStay) {
  // A strip of thin triangles (k, k + 1, k + 2) zig-zagging between y = 0 and y = 10;
  // triangle 8 is a flat spur on the free edge of triangle 2, triangle 9 a long arm on
  // the free edge of triangle 5.
  std::vector<PointI> points;
  for (int i = 0; i < 10; ++i) points.push_back({i * 10, (i % 2) * 10});
  points.push_back({30, -1});
  points.push_back({60, 300});
  std::vector<Triangle> triangles = StripOfTriangles(0, 8);
  triangles.push_back(Tri(2, 4, 10));
  triangles.push_back(Tri(5, 7, 11));
  const int count = static_cast<int>(triangles.size());
  CSatinAreaDLG::GetTriangleConnectivity(triangles.data(), count);
  ASSERT_EQ(triangles[2].count, 3);
  ASSERT_EQ(triangles[5].count, 3);
  // Neighbours are listed by their shared edge: 2-3, 2-4 (the spur), 3-4.
  EXPECT_EQ(Neighbours(triangles[2]), (std::vector<int>{1, 8, 3}));
  EXPECT_FALSE(CSatinAreaDLG::IsBranchInsignificant(points.data(), triangles.data(), 2, count, 1, 4.0));
  EXPECT_TRUE(CSatinAreaDLG::IsBranchInsignificant(points.data(), triangles.data(), 2, count, 1, 100.0));
  EXPECT_FALSE(CSatinAreaDLG::IsBranchInsignificant(points.data(), triangles.data(), 2, count, 0, 1e9));
  CSatinAreaDLG::RemoveInsignificantBranches(points.data(), triangles.data(), count);
  EXPECT_EQ(triangles[8].count, 0);
  EXPECT_EQ(triangles[2].count, 2);
  EXPECT_EQ(triangles[9].count, 1);
  EXPECT_EQ(triangles[5].count, 3);
}

TEST(CSatinAreaDLG, ShortStripsGiveShortRoutes) {
  for (const int count : {1, 2}) {
    std::vector<Triangle> triangles = StripOfTriangles(0, count);
    CSatinAreaDLG::GetTriangleConnectivity(triangles.data(), count);
    CSatinAreaDLG::Route route;
    CSatinAreaDLG::GetLongestRoute(triangles.data(), count, route);
    EXPECT_LE(route.size(), 2u);
  }
  CSatinAreaDLG::Route route;
  CSatinAreaDLG::GetLongestRoute(nullptr, 0, route);
  EXPECT_TRUE(route.empty());
}

TEST(CSatinAreaDLG, TheLongestRouteRunsThroughTheCentre) {
  // A plain strip: the route joins the plain triangles furthest from the centre on
  // either side, which are next to the two end triangles.
  std::vector<Triangle> triangles = StripOfTriangles(0, 60);
  CSatinAreaDLG::GetTriangleConnectivity(triangles.data(), 60);
  CSatinAreaDLG::Route route;
  CSatinAreaDLG::GetLongestRoute(triangles.data(), 60, route);
  ASSERT_EQ(route.size(), 58u);
  const long front = route.front() - triangles.data();
  const long back = route.back() - triangles.data();
  EXPECT_EQ(std::min(front, back), 1);
  EXPECT_EQ(std::max(front, back), 58);
  for (std::size_t k = 1; k < route.size(); ++k) EXPECT_EQ(std::abs(route[k] - route[k - 1]), 1);

}

TEST(CSatinAreaDLG, ChoosesLinesAtTheEndsOfAStraightStrip) {
  CSatinAreaDLG generator;
  SetAngles(generator, std::vector<int>(20, 5));
  std::vector<int> indices;
  generator.GetSignificantDirectionLines(indices);
  EXPECT_EQ(indices, (std::vector<int>{1, 18}));
  // Too few lines give none.
  SetAngles(generator, std::vector<int>(3, 5));
  generator.GetSignificantDirectionLines(indices);
  EXPECT_TRUE(indices.empty());
  // Far apart ends get evenly spaced lines between them.
  SetAngles(generator, std::vector<int>(300, 5));
  generator.GetSignificantDirectionLines(indices);
  EXPECT_EQ(indices, (std::vector<int>{1, 100, 199, 298}));
}

TEST(CSatinAreaDLG, TheFirstChosenLineMovesToTheStart) {
  struct Case {
    int n;
    std::vector<int> peaks;
    std::vector<int> chosen;
  };
  const Case cases[] = {
      // Turning points 7, 18, 30: the first becomes 4, the last moves to n - 5.
      {40, {7, 30}, {4, 18, 35}},
      // Turning points 12, 24, 36: 4 goes in before 12.
      {46, {12, 36}, {4, 12, 24, 41}},
  };
  for (const Case& c : cases) {
    CSatinAreaDLG generator;
    SetAngles(generator, Peaks(c.n, c.peaks));
    std::vector<int> indices;
    generator.GetSignificantDirectionLines(indices);
    EXPECT_EQ(indices, c.chosen) << c.n;
  }
}

TEST(CSatinAreaDLG, CloseLinesOfOneDirectionMerge) {
  CSatinAreaDLG generator;
  SetAngles(generator, std::vector<int>(40, 0));
  std::vector<int> indices{0, 10, 13, 30};
  generator.MergeCloseIndices(indices);
  EXPECT_EQ(indices, (std::vector<int>{0, 11, 30}));
  indices = {0, 10, 15, 30};
  generator.MergeCloseIndices(indices);
  EXPECT_EQ(indices, (std::vector<int>{0, 10, 15, 30}));
  // Lines at right angles stay apart however close.
  generator.lines[13] = {{0, 0}, {60, 0}};
  indices = {0, 10, 13, 30};
  generator.MergeCloseIndices(indices);
  EXPECT_EQ(indices, (std::vector<int>{0, 10, 13, 30}));
  // Next to the first index the first stays; next to the last the last wins.
  indices = {0, 2, 20, 23};
  generator.MergeCloseIndices(indices);
  EXPECT_EQ(indices, (std::vector<int>{0, 23}));
}

TEST(CSatinAreaDLG, TurningPointsCloseInAngleAndPlaceMerge) {
  CSatinAreaDLG generator;
  std::vector<int> angles(60, 0);
  angles[10] = 1;
  angles[13] = 2;
  angles[40] = 20;
  SetAngles(generator, angles);
  std::vector<int> turningPoints{10, 13, 40};
  generator.RemoveInsignificantTurningPoints(turningPoints);
  EXPECT_EQ(turningPoints, (std::vector<int>{12, 40}));
}

TEST(CSatinAreaDLG, SharpCornersAreMarkedOnBothSides) {
  CSatinAreaDLG generator;
  // A turn of 32 units within 8 lines after a straight run.
  std::vector<int> angles(10, 0);
  for (int k = 1; k <= 8; ++k) angles.push_back(4 * k);
  angles.insert(angles.end(), 10, 32);
  SetAngles(generator, angles);
  std::vector<int> indices;
  generator.ExtractLinesForSharpCorners(indices);
  EXPECT_EQ(indices, (std::vector<int>{10, 18}));
  // A turn of 16 units (about 60 degrees) is no sharp corner.
  for (int k = 1; k <= 8; ++k) angles[static_cast<std::size_t>(9 + k)] = 2 * k;
  for (std::size_t i = 18; i < angles.size(); ++i) angles[i] = 16;
  SetAngles(generator, angles);
  indices.clear();
  generator.ExtractLinesForSharpCorners(indices);
  EXPECT_TRUE(indices.empty());
}

TEST(CSatinAreaDLG, RouteAnalysisNeedsThreeTriangles) {
  CSatinAreaDLG generator;
  std::vector<Triangle> triangles = StripOfTriangles(0, 2);
  const std::vector<PointI> points{{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  std::vector<CLine> out;
  EXPECT_FALSE(generator.AnalyseTriangulationRoute({&triangles[0], &triangles[1]}, points, out));
  EXPECT_TRUE(out.empty());
}

TEST(CSatinAreaDLG, StripsGiveLinesAcrossThem) {
  for (const auto* outline : {&kStrip, &kU}) {
    CSatinAreaDLG generator;
    const auto pixels =
        EdoCurveToPixels(outline->data(), {nullptr, Corners(outline->size()).data()},
                         static_cast<int>(outline->size()), eEdoCurveClosed, eEdoCurvePixels);
    ASSERT_TRUE(pixels.has_value());
    std::vector<CLine> lines;
    ASSERT_TRUE(generator.ExtractDirectionLinesByTriangulation(pixels->data(),
                                                               static_cast<int>(pixels->size()), lines));
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(generator.lines.size(), generator.angles.size());
  }
}

// An outline of 12,000 points, more than a circle test in floating point could
// triangulate: the triangles are valid and give lines.
TEST(CSatinAreaDLG, LargeOutlinesGiveLines) {
  const std::vector<PointI> outline = triangulation_shapes::WavyOutline(12000, 1.0, false);
  CSatinAreaDLG generator;
  std::vector<CLine> lines;
  EXPECT_TRUE(generator.ExtractDirectionLinesByTriangulation(outline.data(), static_cast<int>(outline.size()), lines));
  EXPECT_GE(lines.size(), 2u);
}

TEST(CSatinAreaDLG, OutlinesOfNoFormChangeNothing) {
  for (const ECurvePointType first : {static_cast<ECurvePointType>(6), eNoPointKind}) {
    std::vector<ECurvePointType> kinds = Corners(kStrip.size());
    kinds[0] = first;
    FakeArea area(kStrip, kinds);
    EXPECT_FALSE(MakeSatinAreaDLG()->GenerateDirectionLines(area));
    EXPECT_EQ(area.clears, 0);
    EXPECT_TRUE(area.offers.empty());
  }
  FakeArea empty({}, {});
  EXPECT_FALSE(MakeSatinAreaDLG()->GenerateDirectionLines(empty));
  EXPECT_EQ(empty.clears, 0);
}

TEST(CSatinAreaDLG, AtMostFourRefusedCandidatesCompleteTheLines) {
  FakeArea all(kU, Corners(kU.size()));
  ASSERT_TRUE(MakeSatinAreaDLG()->GenerateDirectionLines(all));
  const std::size_t n = all.offers.size();
  ASSERT_GE(n, 6u);
  EXPECT_EQ(all.clears, 1);
  EXPECT_EQ(n, 10u);
  for (const std::size_t refused : {4u, 5u}) {
    FakeArea area(kU, Corners(kU.size()));
    area.accept = [refused](std::size_t i, const PointI&, const PointI&) { return i >= refused; };
    EXPECT_EQ(MakeSatinAreaDLG()->GenerateDirectionLines(area), refused <= 4) << refused;
    ASSERT_GE(area.offers.size(), n);
    EXPECT_TRUE(std::equal(all.offers.begin(), all.offers.end(), area.offers.begin()));
    EXPECT_GE(area.kept.size(), n - refused);
  }
}

TEST(CSatinAreaDLG, OneKeptLineGetsAParallelOne) {
  FakeArea probe(kU, Corners(kU.size()));
  MakeSatinAreaDLG()->GenerateDirectionLines(probe);
  const std::size_t n = probe.offers.size();

  // Only the first candidate is kept, then the parallel lines 32 and 16 away are refused
  // on both sides and the one 8 away on its first side; the second side is kept.
  FakeArea area(kU, Corners(kU.size()));
  area.accept = [n](std::size_t i, const PointI&, const PointI&) { return i == 0 || i == n + 5; };
  EXPECT_EQ(MakeSatinAreaDLG()->GenerateDirectionLines(area), n <= 5);
  ASSERT_EQ(area.offers.size(), n + 6);
  ASSERT_EQ(area.kept.size(), 2u);
  const CLine first = area.kept[0];
  const double dx = first.second.x - first.first.x;
  const double dy = first.second.y - first.first.y;
  const double length = std::hypot(dx, dy);
  const int sizes[] = {32, 32, 16, 16, 8, 8};
  for (std::size_t k = 0; k < 6; ++k) {
    const int s = sizes[k];
    const int sign = k % 2 == 0 ? 1 : -1;
    const int ox = static_cast<int>(std::lround(dy * s / length));
    const int oy = static_cast<int>(std::lround(dx * s / length));
    const CLine& offer = area.offers[n + k];
    SCOPED_TRACE(k);
    EXPECT_EQ(offer.first, (PointI{first.first.x - sign * ox, first.first.y + sign * oy}));
    EXPECT_EQ(offer.second, (PointI{first.second.x - sign * ox, first.second.y + sign * oy}));
  }
}

TEST(CSatinAreaDLG, WithoutAKeptCandidateAChordIsAdded) {
  FakeArea probe(kU, Corners(kU.size()));
  MakeSatinAreaDLG()->GenerateDirectionLines(probe);
  const std::size_t n = probe.offers.size();

  // Chords between outline points: (0, 1), (0, 2), ... The first kept is (0, 3).
  FakeArea area(kU, Corners(kU.size()));
  area.accept = [&](std::size_t i, const PointI& a, const PointI& b) {
    return i >= n && a == kU[0] && b == kU[3];
  };
  EXPECT_FALSE(MakeSatinAreaDLG()->GenerateDirectionLines(area));
  ASSERT_GE(area.offers.size(), n + 3);
  EXPECT_EQ(area.offers[n], (CLine{kU[0], kU[1]}));
  EXPECT_EQ(area.offers[n + 2], (CLine{kU[0], kU[3]}));
  ASSERT_EQ(area.kept.size(), 1u);
  // The parallel lines were tried: 5 sizes on two sides.
  EXPECT_EQ(area.offers.size(), n + 3 + 10);
}

TEST(CSatinAreaDLG, AnOutlineTouchingItselfIsTraced) {
  // Two lobes that meet in one point.
  const std::vector<PointI> bowTie{{0, 0}, {150, 30}, {300, 0}, {300, 60}, {150, 30}, {0, 60}};
  const auto pixels = EdoCurveToPixels(bowTie.data(), {nullptr, Corners(bowTie.size()).data()},
                                       static_cast<int>(bowTie.size()), eEdoCurveClosed, eEdoCurvePixels);
  ASSERT_TRUE(pixels.has_value());
  CSatinAreaDLG generator;
  std::vector<CLine> lines;
  EXPECT_FALSE(generator.ExtractDirectionLinesByTriangulation(pixels->data(),
                                                              static_cast<int>(pixels->size()), lines));
  std::vector<PointI> ring = *pixels;
  EXPECT_TRUE(generator.ExtractDirectionLinesByTracing(ring, lines));
  EXPECT_FALSE(lines.empty());
  EXPECT_NE(ring, *pixels);
  // The traced ring starts next to where the outline does.
  EXPECT_LE(std::abs(ring.front().x - pixels->front().x) + std::abs(ring.front().y - pixels->front().y), 2);
}

TEST(CSatinAreaDLG, ArbitraryLineRunsToTheMiddlePoint) {
  std::vector<PointI> seven;
  for (int i = 0; i < 7; ++i) seven.push_back({i * 10, i % 2 * 50});
  FakeArea area(seven, Corners(7));
  MakeSatinAreaDLG()->GenerateArbitraryDirectionLine(area);
  ASSERT_EQ(area.replaced.size(), 1u);
  EXPECT_EQ(area.replaced[0].segment1, 0);
  EXPECT_EQ(area.replaced[0].fraction1, 0.0);
  EXPECT_EQ(area.replaced[0].segment2, 3);
  EXPECT_EQ(area.replaced[0].fraction2, 0.0);

  FakeArea two({{0, 0}, {10, 10}}, Corners(2));
  MakeSatinAreaDLG()->GenerateArbitraryDirectionLine(two);
  EXPECT_TRUE(two.replaced.empty());
}

namespace {

class TestSatinArea : public DesignObjectTests::FinishedArea<SSatinArea> {
 public:
  explicit TestSatinArea(const std::vector<PointI>& outline) {
    const std::vector<ECurvePointType> kinds = Corners(outline.size());
    SetFillPoints(outline.data(), {nullptr, kinds.data()}, static_cast<int>(outline.size()));
  }
};

}  // namespace

TEST(SSatinAreaDirectionLines, GeneratesValidLinesThroughTheObject) {
  TestSatinArea area(kU);
  area.SetDirty(false);
  EXPECT_TRUE(area.GenerateDirectionLines());
  EXPECT_TRUE(area.IsDirty());
  const std::vector<SatinAreaDirectionLine>& lines = area.satinAreaImpl->directionLines;
  ASSERT_GE(lines.size(), 2u);
  const std::vector<ECurvePointType> kinds = Corners(kU.size());
  EXPECT_TRUE(CSatinArea_Initialize(kU.data(), {nullptr, kinds.data()}, static_cast<int>(kU.size()), lines));
  for (const SatinAreaDirectionLine& line : lines) {
    EXPECT_NE(line.edgePoint1, line.edgePoint2);
    EXPECT_EQ(line.edgePoint1, line.point1);
  }
  ASSERT_TRUE(area.GetDirectionLine(0).has_value());
  EXPECT_FALSE(area.GetDirectionLine(lines.size()).has_value());

  area.GenerateArbitraryDirectionLine();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].edgePoint1, kU[0]);
  EXPECT_EQ(lines[0].edgePoint2, kU[4]);
}

TEST(SSatinAreaDirectionLines, DrawnLinesAreKeptOnlyWhenTheyFormALadder) {
  TestSatinArea area(kStrip);
  area.SetDirty(false);
  EXPECT_TRUE(area.AddDirectionLine(PointI{100, -10}, PointI{100, 50}));
  EXPECT_TRUE(area.IsDirty());
  EXPECT_TRUE(area.AddDirectionLine(PointI{300, -10}, PointI{300, 50}));
  // A line crossing the second one is taken back.
  EXPECT_FALSE(area.AddDirectionLine(PointI{250, -10}, PointI{350, 50}));
  EXPECT_EQ(area.satinAreaImpl->directionLines.size(), 2u);
  EXPECT_FALSE(area.AddDirectionLine(PointI{500, 0}, PointI{600, 40}));

  EXPECT_TRUE(area.AddDirectionLine(0.25, 2.5));
  EXPECT_EQ(area.satinAreaImpl->directionLines.back().segment2, 2);
  EXPECT_EQ(area.satinAreaImpl->directionLines.back().edgePoint2, (PointI{200, 40}));
  area.ClearDirectionLines();
  EXPECT_FALSE(area.GetDirectionLine(0).has_value());
}

TEST(SSatinAreaDirectionLines, EndsMoveByPointName) {
  TestSatinArea area(kStrip);
  ASSERT_TRUE(area.AddDirectionLine(PointI{100, -10}, PointI{100, 50}));
  const EnumPointParameters parameters;
  const PointI target{150, 0};
  area.SetDirty(false);
  for (const char* refused : {"directionLine.1.0", "directionLine.0.2", "directionLine.0", "directionLine.x.0"}) {
    area.SetPoint(refused, &target, eCornerPoint, parameters);
    EXPECT_FALSE(area.IsDirty()) << refused;
  }
  EXPECT_EQ(area.satinAreaImpl->directionLines[0].edgePoint1, (PointI{100, 0}));
  area.SetPoint("directionLine.0.0", &target, eCornerPoint, parameters);
  EXPECT_TRUE(area.IsDirty());
  EXPECT_EQ(area.satinAreaImpl->directionLines[0].edgePoint1, target);
}

}  // namespace satin_area_dlg_test
