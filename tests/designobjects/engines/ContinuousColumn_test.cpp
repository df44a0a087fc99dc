/*
 * Tests how a column between two sides is filled with stitches that cross from side to side. The
 * lower layers are tested directly: MakeColumnSpacing and SpacingAt for the distance between
 * needles, GetContinuousColumnNeedlePts for the needle walk over a ContinuousColumnDesc, and
 * SidePointsFromColumnPoints for splitting the input. Generate runs the whole of ContinuousColumn
 * on a fresh object and returns the stitches and threads it cached. Several tests compute the
 * needles separately and compare them with the sewn result, so StraightDesc and
 * StraightColumnPoints have to describe the same column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/base/FillDensityData.h"
#include "designobjects/engines/StitchManager.h"

namespace continuous_column_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using Properties::FillDensityData2;
using Properties::FillDensityMarker;

namespace {

// A column of two corner rungs with straight parallel sides: side 1 along y = 0, side 2
// along y = width, both length pixels long.
ContinuousColumnDesc StraightDesc(int length, int width) {
  // Each polyline has one point per pixel from 0 to length, so a position along x is also an
  // index, and the last rung sits at index length.
  ContinuousColumnDesc desc;
  for (int x = 0; x <= length; ++x) {
    desc.side1Polyline.push_back({x, 0});
    desc.side2Polyline.push_back({x, width});
  }
  desc.side1RungPoints = {{0, 0}, {length, 0}};
  desc.side2RungPoints = {{0, width}, {length, width}};
  desc.side1RungKinds = {1, 1};
  desc.side2RungKinds = {1, 1};
  desc.side1RungIndices = {0, length};
  desc.side2RungIndices = {0, length};
  return desc;
}

// The same column in input form, rung by rung with the side 1 point first.
std::vector<PointI> StraightColumnPoints(int length, int width) {
  return {{0, 0}, {0, width}, {length, 0}, {length, width}};
}

struct Generated {
  std::vector<CEmbStitch> stitches;
  std::vector<CEmbThread> threads;
};

// A negative count stands for the size of points; a test can pass a smaller one to cut the column
// short. Null kinds go through as a null pointer.
Generated Generate(const std::vector<PointI>& points, const std::vector<int>* kinds, int density,
                   const FillDensityData2* data = nullptr, int pattern = 0,
                   KyvSoftware::optional<unsigned> section = {}, int count = -1) {
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  // The object must be current while the column is sewn, as its stitches and threads are read back
  // from it afterwards. The push and pop have to stay paired.
  ctx->PushCurrentObject(&object);
  CStitchManager::ContinuousColumn(*ctx, points.data(), kinds != nullptr ? kinds->data() : nullptr,
                                   count >= 0 ? count : static_cast<int>(points.size()), density,
                                   pattern, section, data);
  ctx->PopCurrentObject();
  return {CachedStitches(object), CachedThreads(object)};
}

// Places one marker at the start (0) and one at the end (1) of the column, with differently named
// threads so that a colour change can be recognised.
FillDensityData2 TwoMarkers(std::uint32_t type, float density0, float density1, int base) {
  FillDensityData2 data;
  data.type = type;
  data.baseDensity = base;
  data.markers.resize(2);
  FillDensityData2::Initialize(data.markers[0], 0, density0, 0, NamedThread("first"));
  FillDensityData2::Initialize(data.markers[1], 1, density1, 0, NamedThread("second"));
  return data;
}

}  // namespace

TEST(ContinuousColumn, MultiDensitySpacingRunsHarmonicallyBetweenMarkers) {
  const FillDensityData2 data = TwoMarkers(FillDensityData2::eMultiDensity, 4, 8, 1);
  const ColumnSpacing spacing = MakeColumnSpacing(4, &data, -1);
  EXPECT_EQ(spacing.limit, 2000);
  EXPECT_DOUBLE_EQ(SpacingAt(spacing.map, 0), 4);
  // The reciprocals of the spacings are averaged, not the spacings: (1/4 + 1/8) / 2 = 3/16, so the
  // middle is 16/3, about 5.33 and not 6.
  EXPECT_NEAR(SpacingAt(spacing.map, 0.5), 16.0 / 3, 1e-12);
  EXPECT_DOUBLE_EQ(SpacingAt(spacing.map, 1), 8);
  // Positions outside 0 to 1 take the value of the nearer end.
  EXPECT_DOUBLE_EQ(SpacingAt(spacing.map, -1), 4);
  EXPECT_DOUBLE_EQ(SpacingAt(spacing.map, 7), 8);
  // Harmonic interpolation within a stretch: 1 / (1/4 + (3/16 - 1/4) / 2) at 0.25.
  EXPECT_NEAR(SpacingAt(spacing.map, 0.25), 1 / (0.25 + (3.0 / 16 - 0.25) / 2), 1e-12);
}

TEST(ContinuousColumn, AnEmptySpacingMapGivesTwentyThroughout) {
  FillDensityData2 data;
  data.type = FillDensityData2::eSingleDensity;
  data.markers.clear();
  const ColumnSpacing spacing = MakeColumnSpacing(4, &data, -1);
  EXPECT_TRUE(spacing.map.empty());
  // The density of 4 passed above plays no part once marker data is given without markers.
  for (const double pos : {0.0, 0.3, 1.0}) EXPECT_EQ(SpacingAt(spacing.map, pos), 20);
}

TEST(ContinuousColumn, SpacingOfOneColourPutsTheOthersOutOfRange) {
  const FillDensityData2 data = TwoMarkers(FillDensityData2::eMultiColour, 1, 1, 4);
  // The last argument picks the marker whose colour is sewn. Its own end keeps spacing 4 while the
  // other end gets 50, which lies beyond the limit of 20.
  const ColumnSpacing first = MakeColumnSpacing(4, &data, 0);
  EXPECT_EQ(first.limit, 20);
  EXPECT_DOUBLE_EQ(SpacingAt(first.map, 0), 4);
  // Harmonic mean of 4 and 50: 2 / (1/4 + 1/50), about 7.4, so the spacing stays close to the
  // dense end for longer than a linear run would.
  EXPECT_DOUBLE_EQ(SpacingAt(first.map, 0.5), 2 / (0.25 + 0.02));
  EXPECT_DOUBLE_EQ(SpacingAt(first.map, 1), 50);
  // A negative density raises the limit to 2000, and its spacing is still the positive 4. Picking
  // marker 1 swaps the dense and the open end.
  const ColumnSpacing underlay = MakeColumnSpacing(-4, &data, 1);
  EXPECT_EQ(underlay.limit, 2000);
  EXPECT_DOUBLE_EQ(SpacingAt(underlay.map, 0), 50);
  EXPECT_DOUBLE_EQ(SpacingAt(underlay.map, 1), 4);
  // Without marker data the spacing is the size of the density all along the column.
  const ColumnSpacing single = MakeColumnSpacing(-6, nullptr, -1);
  EXPECT_DOUBLE_EQ(SpacingAt(single.map, 0.2), 6);
}

TEST(ContinuousColumn, StraightColumnAlternatesSidesEverySpacing) {
  const auto needles = CStitchManager::GetContinuousColumnNeedlePts(StraightDesc(100, 20), 4, 0,
                                                                     {}, nullptr, -1);
  ASSERT_GE(needles.size(), 4u);
  // The corner rung first gives its own two points.
  EXPECT_EQ(needles[0], (PointI{0, 0}));
  EXPECT_EQ(needles[1], (PointI{0, 20}));
  std::vector<int> side1;
  std::vector<int> side2;
  for (std::size_t i = 0; i < needles.size(); ++i) {
    ASSERT_TRUE(needles[i].y == 0 || needles[i].y == 20) << i;
    // Even needles lie on side 1 and odd ones on side 2, so no two needles in a row share a side.
    EXPECT_EQ(needles[i].y, i % 2 == 0 ? 0 : 20) << i;
    (needles[i].y == 0 ? side1 : side2).push_back(needles[i].x);
  }
  // About every 4 pixels on each side, and the last rung's points at the end.
  for (const auto* side : {&side1, &side2}) {
    // Leaves out the first step and the last two, where the rung points add needles that do not
    // follow the spacing.
    for (std::size_t i = 2; i + 2 < side->size(); ++i) {
      const int step = (*side)[i] - (*side)[i - 1];
      EXPECT_GE(step, 3);
      EXPECT_LE(step, 5);
    }
    EXPECT_EQ(side->back(), 100);
  }
  // The last rung's pair ends the walk; the closing stitch to side 2 comes from the caller.
  EXPECT_EQ(needles[needles.size() - 2].x, 100);
  EXPECT_EQ(needles.back().x, 100);
  const double perSide = 100.0 / static_cast<double>(side1.size());
  // Allows 23 to 28 needles on the side: 100 / 28 is about 3.6 and 100 / 23 about 4.3. This
  // catches a drift that the tolerance of each single step would let pass.
  EXPECT_NEAR(perSide, 4, 0.5);
}

TEST(ContinuousColumn, TheShorterSideGetsShortNeedlesMoreThanHalfWayAcross) {
  // Side 1 of 20 pixels against side 2 of 100, 40 apart, as on the inside of a curve.
  ContinuousColumnDesc desc;
  for (int x = 40; x <= 60; ++x) desc.side1Polyline.push_back({x, 0});
  for (int x = 0; x <= 100; ++x) desc.side2Polyline.push_back({x, 40});
  desc.side1RungPoints = {{40, 0}, {60, 0}};
  desc.side2RungPoints = {{0, 40}, {100, 40}};
  desc.side1RungKinds = {1, 1};
  desc.side2RungKinds = {1, 1};
  // Rung indices count along the polyline, not in x: side 1 starts at x = 40 but its first rung
  // has index 0, and its 21 points end at index 20.
  desc.side1RungIndices = {0, 20};
  desc.side2RungIndices = {0, 100};
  const auto needles = CStitchManager::GetContinuousColumnNeedlePts(desc, 4, 0, {}, nullptr, -1);
  int shortNeedles = 0;
  for (const PointI& p : needles) {
    // Needles on either side line are full stitches; what remains ends between the sides. With
    // side 2 stitched every 4 pixels, about 25 needles would crowd into the 20 pixels of side 1.
    if (p.y == 0 || p.y == 40) continue;
    ++shortNeedles;
    EXPECT_GT(p.y, 0);
    // Side 2 is at y = 40, so a short needle at y = 20 or less has come at least half way towards
    // side 1.
    EXPECT_LE(p.y, 20) << p.x;
  }
  EXPECT_GT(shortNeedles, 5);
}

TEST(ContinuousColumn, MultiDensityTightensAndOpensAlongTheColumn) {
  const FillDensityData2 data = TwoMarkers(FillDensityData2::eMultiDensity, 4, 8, 1);
  const auto needles =
      CStitchManager::GetContinuousColumnNeedlePts(StraightDesc(300, 20), 4, 0, {}, &data, -1);
  std::vector<int> side1;
  for (const PointI& p : needles) {
    if (p.y == 0) side1.push_back(p.x);
  }
  ASSERT_GT(side1.size(), 10u);
  // Measured a little inside both ends, so the extra needles of the rungs do not distort the
  // steps. They should be near the marker spacings 4 and 8, give or take a pixel.
  const int early = side1[3] - side1[2];
  const int late = side1[side1.size() - 3] - side1[side1.size() - 4];
  EXPECT_NEAR(early, 4, 1);
  EXPECT_NEAR(late, 8, 1);
}

TEST(ContinuousColumn, ColumnSewsItsNeedlesAndClosesOnTheLastSideTwoRung) {
  const auto points = StraightColumnPoints(100, 20);
  const std::vector<int> kinds = {1, 1, 1, 1};
  const Generated g = Generate(points, &kinds, 4);
  ASSERT_FALSE(g.stitches.empty());
  // The polyline starts on the first side-1 rung point, so the first stitch is the second
  // needle; the walk ends on side 1 and the closing stitch goes to the last side-2 rung.
  EXPECT_EQ(g.stitches.front().position, (PointI{0, 20}));
  EXPECT_EQ(g.stitches.back().position, (PointI{100, 20}));
  const auto needles = CStitchManager::GetContinuousColumnNeedlePts(StraightDesc(100, 20), 4, 0,
                                                                     {}, nullptr, -1);
  ASSERT_EQ(needles.back(), (PointI{100, 0}));
  // The counts agree although the lists differ: the first needle is only the starting position and
  // gives no stitch, and the closing stitch makes up for it.
  EXPECT_EQ(g.stitches.size(), needles.size());
}

TEST(ContinuousColumn, NegativeDensitySewsForwardThenBackWithoutClosing) {
  const auto points = StraightColumnPoints(100, 20);
  const std::vector<int> kinds = {1, 1, 1, 1};
  const Generated g = Generate(points, &kinds, -10);
  ASSERT_GT(g.stitches.size(), 4u);
  auto desc = StraightDesc(100, 20);
  // Must be computed before SwapSides, which changes desc in place.
  auto forward = CStitchManager::GetContinuousColumnNeedlePts(desc, -10, 0, {}, nullptr, -1);
  desc.SwapSides();
  const auto back = CStitchManager::GetContinuousColumnNeedlePts(desc, -10, 0, {}, nullptr, -1);
  // Both walks are generated from the first rung to the last. Appending the second one reversed
  // turns it into the way back, ending at its own first needle, (0, 20).
  forward.insert(forward.end(), back.rbegin(), back.rend());
  // Equal neighbours, as can occur where the two walks meet, are dropped before the break-up step,
  // which then works on the joined path.
  forward.erase(std::unique(forward.begin(), forward.end()), forward.end());
  CStitchManager::BreakupForZigzagSatinUnderlay(forward, 20);
  // Sewn from the first rung point of the exchanged side 1.
  std::vector<PointI> expected;
  for (const PointI& p : forward) {
    // Skips leading points that equal the starting position and later ones that repeat the point
    // before, since these would be stitches of no length.
    if (expected.empty() ? p != PointI{0, 20} : p != expected.back()) expected.push_back(p);
  }
  std::vector<PointI> written;
  for (const auto& s : g.stitches) written.push_back(s.position);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.front(), (PointI{0, 0}));
  // No closing stitch: the walk back ends on the start of its own side 1.
  EXPECT_EQ(written.back(), (PointI{0, 20}));
}

TEST(ContinuousColumn, ColumnsWithoutAClosingPointWriteNothing) {
  const auto points = StraightColumnPoints(100, 20);
  const std::vector<int> corners = {1, 1, 1, 1};
  const std::vector<int> none = {-1, -1, -1, -1};
  // Only the first kind is unknown, and that is enough to reject the column, as the first kind
  // decides how the points are laid out.
  const std::vector<int> unknown = {7, 1, 1, 1};
  EXPECT_TRUE(Generate(points, nullptr, 4).stitches.empty());
  EXPECT_TRUE(Generate(points, &none, 4).stitches.empty());
  EXPECT_TRUE(Generate(points, &unknown, 4).stitches.empty());
  EXPECT_TRUE(Generate(points, &corners, 4, nullptr, 0, {}, 0).stitches.empty());
  // An odd curve-form count leaves side 2 a rung short.
  EXPECT_TRUE(Generate(points, &corners, 4, nullptr, 0, {}, 3).stitches.empty());
  EXPECT_TRUE(Generate(points, &corners, -4, nullptr, 0, {}, 3).stitches.empty());
  // A Bezier column whose count is not a whole number of rungs.
  const std::vector<PointI> bezier(9, PointI{5, 5});
  // A Bezier rung takes six points, a triple for each side, so nine points make one and a half
  // rungs.
  const std::vector<int> bezierKinds(9, 3);
  EXPECT_TRUE(Generate(bezier, &bezierKinds, 4).stitches.empty());
}

TEST(ContinuousColumn, OneSectionOfAThreeRungColumn) {
  const std::vector<PointI> points = {{0, 0}, {0, 20}, {50, 0}, {50, 20}, {100, 0}, {100, 20}};
  const std::vector<int> kinds = {1, 1, 1, 1, 1, 1};
  // Sections count from 0, so 1 is the stretch from the rung at x = 50 to the one at x = 100.
  const Generated second = Generate(points, &kinds, 4, nullptr, 0, 1u);
  ASSERT_FALSE(second.stitches.empty());
  for (const auto& s : second.stitches) {
    EXPECT_GE(s.position.x, 50);
    EXPECT_LE(s.position.x, 100);
  }
  EXPECT_EQ(second.stitches.back().position, (PointI{100, 20}));
  // Three rungs bound only sections 0 and 1, so asking for section 2 gives no stitches.
  EXPECT_TRUE(Generate(points, &kinds, 4, nullptr, 0, 2u).stitches.empty());
}

TEST(ContinuousColumn, BezierColumnUsesItsAnchorsAsRungs) {
  // Triples (in, anchor, out) of a straight Bezier column: side 1 y = 0, side 2 y = 20.
  const std::vector<PointI> points = {{-10, 0},  {0, 0},    {10, 0},  {-10, 20}, {0, 20},
                                      {10, 20},  {90, 0},   {100, 0}, {110, 0},  {90, 20},
                                      {100, 20}, {110, 20}};
  // The anchors are the middle points of the triples, at indices 1, 4, 7 and 10. The handles reach
  // out to x = -10 and 110, so a handle taken for a rung would move the closing stitch away from x
  // = 100.
  const std::vector<int> kinds(12, 3);
  const Generated g = Generate(points, &kinds, 4);
  ASSERT_FALSE(g.stitches.empty());
  EXPECT_EQ(g.stitches.back().position, (PointI{100, 20}));
  for (const auto& s : g.stitches) EXPECT_TRUE(s.position.y == 0 || s.position.y == 20);
}

TEST(ContinuousColumn, MultiColourSewsEachMarkerWithThreadChangeAndTies) {
  const FillDensityData2 data = TwoMarkers(FillDensityData2::eMultiColour, 1, 1, 4);
  const auto points = StraightColumnPoints(200, 20);
  const std::vector<int> kinds = {1, 1, 1, 1};
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  ctx->PushCurrentObject(&object);
  // Makes the first marker's thread current before sewing. The first pass then adds no thread of
  // its own, which is why two threads and two colour changes are expected in total.
  CStitchManager::ColourOutPut(*ctx, NamedThread("first"), {0, 0});
  CStitchManager::ContinuousColumn(*ctx, points.data(), kinds.data(), 4, 4, 0, {}, &data);
  ctx->PopCurrentObject();
  const auto stitches = CachedStitches(object);
  const auto threads = CachedThreads(object);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[1].serialNumber, "second");
  std::size_t changes = 0;
  std::size_t changeAt = 0;
  for (std::size_t i = 0; i < stitches.size(); ++i) {
    if (stitches[i].type == EmbStitchType::ColourChange) {
      ++changes;
      // Later changes overwrite earlier ones, so after the loop this is the change between the two
      // passes.
      changeAt = i;
    }
  }
  ASSERT_EQ(changes, 2u);
  // Each colour thins out away from its marker: the first toward the end of the column,
  // the second toward its start.
  std::vector<int> first;
  // Starts at 1 to leave out the opening stitch, so that it does not count as a needle of the
  // first pass.
  for (std::size_t i = 1; i < changeAt; ++i) {
    if (stitches[i].position.y == 0) first.push_back(stitches[i].position.x);
  }
  ASSERT_GT(first.size(), 10u);
  EXPECT_LE(first[2] - first[1], 5);
  // Near the far end the spacing of the first colour has grown from 4 towards 50, so steps of 8 or
  // more are expected; the last ones are left out because of the end rung.
  EXPECT_GE(first[first.size() - 3] - first[first.size() - 4], 8);
  std::vector<int> second;
  // Skips the colour change and the four tie-in stitches after it, which would otherwise count as
  // needles of the second pass.
  for (std::size_t i = changeAt + 5; i < stitches.size(); ++i) {
    if (stitches[i].position.y == 0) second.push_back(stitches[i].position.x);
  }
  ASSERT_GT(second.size(), 10u);
  // The second colour is dense at the end of the column, so its first step must be wider than one
  // near its end.
  EXPECT_GT(second[1] - second[0], second[second.size() - 2] - second[second.size() - 3]);
  // The first pass ends with a tie-off on its last needle, the second starts with a tie-in.
  const PointI lastOfFirst = stitches[changeAt - 5].position;
  // The four stitches just before the change are the tie-off. They must stay within 8 pixels of
  // the needle before them in both directions.
  for (std::size_t i = changeAt - 4; i < changeAt; ++i) {
    EXPECT_LE(std::abs(stitches[i].position.x - lastOfFirst.x), 8);
    EXPECT_LE(std::abs(stitches[i].position.y - lastOfFirst.y), 8);
  }
  // The tie-in returns to where it began, so the second pass starts from the position of the
  // colour change.
  EXPECT_EQ(stitches[changeAt + 4].position, stitches[changeAt].position);
  EXPECT_EQ(stitches.back().position, (PointI{200, 20}));
}

TEST(ContinuousColumn, PatternTextureAddsNeedlesAlongTheStitches) {
  const auto desc = StraightDesc(100, 30);
  const auto plain = CStitchManager::GetContinuousColumnNeedlePts(desc, 4, 0, {}, nullptr, -1);
  const auto patterned = CStitchManager::GetContinuousColumnNeedlePts(desc, 4, 3, {}, nullptr, -1);
  // The pattern argument, 3 here against 0 for the plain column, splits stitches with needles
  // between the sides. They may lie anywhere across the width but not outside it.
  EXPECT_GT(patterned.size(), plain.size());
  for (const PointI& p : patterned) {
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.y, 30);
  }
}

TEST(ContinuousColumn, SidePointsFollowTheFirstKindsLayout) {
  const std::vector<PointI> points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  const std::vector<int> curve = {1, 0, 0, 0, 0, 1};
  // A first kind of 1 means alternating points: indices 0, 2 and 4 go to side 1 and 1, 3 and 5 to
  // side 2. The kinds are split the same way.
  auto sides = CStitchManager::SidePointsFromColumnPoints(points.data(), curve.data(), 6);
  EXPECT_EQ(sides.side1->first, (std::vector<PointI>{{0, 0}, {2, 2}, {4, 4}}));
  EXPECT_EQ(sides.side2->first, (std::vector<PointI>{{1, 1}, {3, 3}, {5, 5}}));
  EXPECT_EQ(sides.side2->second, (std::vector<int>{0, 0, 1}));
  // The bare pointers refer to the vectors held by side1 and side2 and are not separate copies, so
  // they are usable only as long as those vectors live unchanged.
  EXPECT_EQ(sides.side1Points, sides.side1->first.data());
  EXPECT_EQ(sides.side2Kinds, sides.side2->second.data());
  EXPECT_EQ(sides.reserved, 0u);

  // A first kind of 2 switches to triples: the first three points go to side 1 and the next three
  // to side 2.
  const std::vector<int> bezier = {2, 3, 2, 2, 4, 2};
  sides = CStitchManager::SidePointsFromColumnPoints(points.data(), bezier.data(), 6);
  EXPECT_EQ(sides.side1->first, (std::vector<PointI>{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(sides.side2->second, (std::vector<int>{2, 4, 2}));

  // The first entry alone decides here too: -1 leaves both sides empty even though the other kinds
  // are ordinary curve points.
  const std::vector<int> none = {-1, 0, 0, 0, 0, 0};
  sides = CStitchManager::SidePointsFromColumnPoints(points.data(), none.data(), 6);
  EXPECT_TRUE(sides.side1->first.empty());
  EXPECT_TRUE(sides.side2->first.empty());
  // Null kinds give empty sides as well, but side1 itself still exists and can be dereferenced.
  sides = CStitchManager::SidePointsFromColumnPoints(points.data(), nullptr, 6);
  EXPECT_TRUE(sides.side1->first.empty());
}

}  // namespace continuous_column_test
