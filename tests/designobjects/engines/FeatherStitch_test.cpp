/*
 * Sews feather stitches between two sides and checks the zigzag, the shifted side points and the
 * handling of small steps and unequal sides. Some tests call FeatherStitch directly with a random
 * state of 0, which makes the shifts repeatable; the column tests go through FeatherContinuous,
 * which writes to the object that is current on a stitch context. FeatherStitch changes the side
 * arrays it is given, so every call needs a fresh pair.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/engines/StitchManager.h"

namespace feather_stitch_test {

using namespace DesignObjectTests;

namespace {

struct FeatherCase {
  int selector;
  bool omitFinal;
  std::vector<PointI> expected;
  std::vector<PointI> sideB;  // after the call
};

// Two sides of two steps, 10 apart, sewn with a pixel step beyond every leg so that legs
// add only their ends.
std::vector<PointI> Feather(int selector, bool omitFinal, std::vector<PointI>& a,
                            std::vector<PointI>& b, int step = 1, int pixelStep = 1000) {
  std::vector<PointI> out;
  CStitchManager::ChangeLineRand state = 0;
  // The two counts are steps, not points, so each side must hold one point more: 2 steps use three
  // points.
  CStitchManager::FeatherStitch(out, 2, 2, a.data(), b.data(), step, pixelStep, selector, state,
                                omitFinal);
  return out;
}

std::vector<PointI> SideA() { return {{0, 0}, {10, 0}, {20, 0}}; }
std::vector<PointI> SideB() { return {{0, 10}, {10, 10}, {20, 10}}; }

std::vector<PointI> Generate(const std::vector<PointI>& points, const std::vector<int>& kinds,
                             int step, int pixelStep, int side) {
  // Declared before the context, the object outlives the context that is handed its address. Its
  // stitches are read after the pop.
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  ctx->PushCurrentObject(&object);
  CStitchManager::FeatherContinuous(*ctx, points.data(), kinds.data(),
                                    static_cast<int>(points.size()), step, pixelStep, side);
  ctx->PopCurrentObject();
  std::vector<PointI> out;
  for (const auto& s : CachedStitches(object)) out.push_back(s.position);
  return out;
}

}  // namespace

// Pins the random sequence apart from the geometry, so a failure here separates a changed
// generator from changed stitch placement.
TEST(FeatherStitch, TheRandomSequenceFromZeroStartsWithItsKnownIndices) {
  CStitchManager::ChangeLineRand state = 0;
  std::vector<int> indices;
  for (int i = 0; i < 4; ++i) indices.push_back(CStitchManager::NextFeatherIndex(state));
  EXPECT_EQ(indices, (std::vector<int>{14, 15, 22, 13}));
}

// Selector 1 moves side B alone: its middle point goes from (10, 10) to (10, 14). Selector 0 moves
// both sides, and A's middle point lands on (14, -4). Omitting the final point drops (20, 10) from
// the output but leaves side B with the same shifts.
TEST(FeatherStitch, KnownZigzagsOfEachSideSelector) {
  const std::vector<FeatherCase> cases = {
      {1, false, {{0, 0}, {0, 10}, {10, 0}, {10, 14}, {20, 0}, {20, 10}}, {{0, 10}, {10, 14}, {20, 10}}},
      {0, false, {{0, 0}, {0, 10}, {14, -4}, {8, 18}, {19, 2}, {20, 10}}, {{0, 10}, {8, 18}, {20, 10}}},
      {1, true, {{0, 0}, {0, 10}, {10, 0}, {10, 14}, {20, 0}}, {{0, 10}, {10, 14}, {20, 10}}},
  };
  for (const FeatherCase& c : cases) {
    SCOPED_TRACE(c.selector);
    auto a = SideA();
    auto b = SideB();
    EXPECT_EQ(Feather(c.selector, c.omitFinal, a, b), c.expected);
    EXPECT_EQ(b, c.sideB);
  }
}

TEST(FeatherStitch, SelectorBelowZeroFeathersOnlySideA) {
  auto a = SideA();
  auto b = SideB();
  const auto out = Feather(-1, false, a, b);
  EXPECT_EQ(b, SideB());
  EXPECT_NE(a, SideA());
  EXPECT_EQ(out.front(), (PointI{0, 0}));
  EXPECT_EQ(out.back(), (PointI{20, 10}));
}

TEST(FeatherStitch, LegsKeepEveryPixelStepOfTheirLine) {
  std::vector<PointI> out = {{0, 0}};
  // The output already holds the start of the leg, which is not added again. A leg of 7 with step
  // 3 adds 3 and 6, then its end at 7.
  CStitchManager::FeatherStitchOutPut(out, {0, 0}, {7, 0}, 3);
  EXPECT_EQ(out, (std::vector<PointI>{{0, 0}, {3, 0}, {6, 0}, {7, 0}}));
  CStitchManager::FeatherStitchOutPut(out, {7, 0}, {7, 4}, 0);  // a step below 1 counts as 1
  EXPECT_EQ(out.size(), 9u);
}

TEST(FeatherStitch, StepsBelowOneCountAsOneInsteadOfLoopingForEver) {
  auto a = SideA();
  auto b = SideB();
  const auto withOne = Feather(1, false, a, b, 1, 1);
  for (const int step : {0, -3}) {
    // New sides are built for each step because the earlier call has already shifted a and b.
    auto a2 = SideA();
    auto b2 = SideB();
    EXPECT_EQ(Feather(1, false, a2, b2, step, step), withOne);
  }
}

// Side A has 30 steps and side B 10, yet the last leg must still join both ends, (30, 0) to (10,
// 20).
TEST(FeatherStitch, UnequalSidesReachBothEnds) {
  std::vector<PointI> a;
  std::vector<PointI> b;
  for (int x = 0; x <= 30; ++x) a.push_back({x, 0});
  for (int x = 0; x <= 10; ++x) b.push_back({x, 20});
  std::vector<PointI> out;
  CStitchManager::ChangeLineRand state = 0;
  CStitchManager::FeatherStitch(out, 30, 10, a.data(), b.data(), 4, 1000, 1, state, false);
  EXPECT_EQ(out.front(), (PointI{0, 0}));
  EXPECT_EQ(out.back(), (PointI{10, 20}));
  EXPECT_EQ(out[out.size() - 2], (PointI{30, 0}));
}

TEST(FeatherStitch, ContinuousColumnFeathersTheSameWayEveryTime) {
  // Corner-and-curve column of three rungs, straight sides 40 apart.
  const std::vector<PointI> points = {{0, 0}, {0, 40}, {100, 0}, {100, 40}, {200, 0}, {200, 40}};
  const std::vector<int> kinds = {1, 1, 0, 0, 1, 1};
  const auto first = Generate(points, kinds, 6, 4, 0);
  ASSERT_FALSE(first.empty());
  // The caller passes no random state, so equal results show that a second call does not continue
  // the sequence of the first.
  EXPECT_EQ(first, Generate(points, kinds, 6, 4, 0));
  EXPECT_EQ(first.front(), (PointI{0, 0}));
  EXPECT_EQ(first.back(), (PointI{200, 40}));
  for (std::size_t i = 1; i < first.size(); ++i) EXPECT_NE(first[i], first[i - 1]);
  // A different side setting changes the stitches.
  EXPECT_NE(first, Generate(points, kinds, 6, 4, 2));
}

// A leading kind of -1, a null kind array and a count of 0 all leave the object without stitches.
// The two null calls share one object, so the final check covers both.
TEST(FeatherStitch, ContinuousColumnWithoutKindsOrPointsWritesNothing) {
  EXPECT_TRUE(Generate({{0, 0}, {0, 40}}, {-1, -1}, 6, 4, 0).empty());
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  ctx->PushCurrentObject(&object);
  const PointI points[2] = {{0, 0}, {0, 40}};
  CStitchManager::FeatherContinuous(*ctx, points, nullptr, 2, 6, 4, 0);
  CStitchManager::FeatherContinuous(*ctx, points, nullptr, 0, 6, 4, 0);
  ctx->PopCurrentObject();
  EXPECT_TRUE(CachedStitches(object).empty());
}

}  // namespace feather_stitch_test
