/*
 * Checks how a satin column is filled with stitches running between two pixel lines, its sides.
 * Three output methods with one signature take the sides, a spacing and a PatternInfo, and append
 * points that cross from side to side. The tests also call their building blocks directly: the
 * shortening of a stitch, the double short stitches, the search for the next pair of positions and
 * the splitting of long stitches by a pattern. Shortening and patterns carry state from one stitch
 * to the next in a CStitchManagerContext, so the order of calls and the resets between them decide
 * the expected points.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "designobjects/PointPrinter.h"
#include "designobjects/engines/StitchManager.h"
#include "maths/LinePoints.h"

namespace satin_column_output_test {

using namespace ShapeListObjects;

namespace {

using Sides = CStitchManager::TwoSidePixels;
using Info = CStitchManager::PatternInfo;

// A straight pixel line from (x0, y) to (x1, y), x1 >= x0.
std::vector<PointI> Row(int x0, int x1, int y) {
  // Both ends are included: Row(0, 40, y) has 41 pixels, and Row(0, 0, y) is the single pixel that
  // makes a side without a segment.
  std::vector<PointI> line;
  for (int x = x0; x <= x1; ++x) line.push_back({x, y});
  return line;
}

// The sides hold pointers into the two vectors, so both must stay alive and unchanged while the
// result is in use. last1 and last2 are indices of the last pixel and not counts; a single pixel
// gives 0.
Sides SidesOf(const std::vector<PointI>& a, const std::vector<PointI>& b) {
  Sides sides;
  sides.side1 = a.data();
  sides.last1 = static_cast<int>(a.size()) - 1;
  sides.side2 = b.data();
  sides.last2 = static_cast<int>(b.size()) - 1;
  return sides;
}

class SatinColumnTest : public ::testing::Test {
 protected:
  // The returned info points into the fixture's block and owns nothing. Two infos made in one test
  // therefore share the shortening phase and the pattern state, and assigning to block resets both
  // for infos that already exist.
  Info InfoFor(std::uint32_t pattern) {
    Info info;
    info.pattern = pattern;
    info.state = &block;
    info.shorteningPhase = &block.shorteningPhase;
    return info;
  }

  CStitchManagerContext block{};
};

using Method = bool (*)(std::vector<PointI>&, const Sides&, int, const Info&, bool);
// The order matters, because ParallelSidesAreEnteredEverySpacingByTheCurvedMethod picks the first
// two by index.
const Method kMethods[] = {&CStitchManager::SatinCurvedStitchOutput,
                           &CStitchManager::SatinStitchOutput,
                           &CStitchManager::SatinBadCurveStitchOutput};

}  // namespace

TEST_F(SatinColumnTest, ShortSidesCloseWithOneShortStitchAtOnce) {
  const auto s1 = Row(0, 3, 0);
  const auto s2 = Row(0, 5, 10);
  std::vector<PointI> points;
  EXPECT_TRUE(CStitchManager::SatinStitchOutput(points, SidesOf(s1, s2), 4, InfoFor(0), false));
  // S1[0] -> S2[0]; 65 % of the way from S2[0] toward S1[2] and back to S2[5]; S2[5] ->
  // S1[3] -> S2[5].
  const std::vector<PointI> expected = {{0, 0}, {0, 10}, {1, 3}, {5, 10}, {3, 0}, {5, 10}};
  // The short point is (0, 10) plus 65 % of (2, -10), which is (1.3, 3.5); the fractions are
  // dropped and (1, 3) remains.
  EXPECT_EQ(points, expected);
  EXPECT_EQ(block.shorteningPhase, 1);
}

TEST_F(SatinColumnTest, EveryMethodFailsOnASideWithoutASegment) {
  const auto single = Row(0, 0, 0);
  const auto line = Row(0, 10, 10);
  for (const Method method : kMethods) {
    // The side without a segment is tried in both places. Each method must refuse it before it has
    // written any point.
    for (const Sides& sides : {SidesOf(single, line), SidesOf(line, single)}) {
      std::vector<PointI> points;
      EXPECT_FALSE(method(points, sides, 4, InfoFor(0), false));
      EXPECT_TRUE(points.empty());
    }
  }
}

TEST_F(SatinColumnTest, ParallelSidesAreEnteredEverySpacingByTheCurvedMethod) {
  const auto s1 = Row(0, 40, 0);
  const auto s2 = Row(0, 40, 20);
  std::vector<PointI> expected;
  for (int x = 0; x <= 40; x += 4) {
    expected.push_back({x, 0});
    expected.push_back({x, 20});
  }
  // Only the curved and the straight method are held to these pairs. The block is not reset
  // between them, so the phase checked below covers both runs.
  for (const Method method : {kMethods[0], kMethods[1]}) {
    std::vector<PointI> points;
    EXPECT_TRUE(method(points, SidesOf(s1, s2), 4, InfoFor(0), false));
    EXPECT_EQ(points, expected);
  }
  EXPECT_EQ(block.shorteningPhase, 0);  // no short stitch
}

TEST_F(SatinColumnTest, SkipFirstLeavesOutTheOpeningStitch) {
  const auto s1 = Row(0, 8, 0);
  const auto s2 = Row(0, 8, 20);
  std::vector<PointI> points;
  EXPECT_TRUE(CStitchManager::SatinCurvedStitchOutput(points, SidesOf(s1, s2), 4, InfoFor(0), true));
  // Only (0, 0) is missing. The output starts with the arrival on side 2 at (0, 20), as if the
  // needle already stood at the start of side 1.
  const std::vector<PointI> expected = {{0, 20}, {4, 0}, {4, 20}, {8, 0}, {8, 20}};
  EXPECT_EQ(points, expected);
}

TEST_F(SatinColumnTest, BadCurvePairsEvenlySpreadPositionsWithShortStitchesOnTheLongSide) {
  const auto s1 = Row(0, 10, 0);
  const auto s2 = Row(0, 50, 20);
  std::vector<PointI> points;
  EXPECT_TRUE(
      CStitchManager::SatinBadCurveStitchOutput(points, SidesOf(s1, s2), 4, InfoFor(0), false));
  // Side 2 every 5 pixels (10 intervals), side 1 every 2 (5 intervals); each of the five
  // passes has one short stitch from side 2, shortened 65, 90, 75, 85, 65 %.
  const std::vector<PointI> expected = {
      {0, 0},  {0, 20},  {1, 7},   {5, 20},  {2, 0},  {10, 20}, {5, 2},  {15, 20},
      {4, 0},  {20, 20}, {9, 5},   {25, 20}, {6, 0},  {30, 20}, {11, 3}, {35, 20},
      {8, 0},  {40, 20}, {20, 7},  {45, 20}, {10, 0}, {50, 20}};
  // The heights of the short points show the rotation: going 65, 90, 75, 85 and again 65 % of the
  // way down from 20 leaves 7, 2, 5, 3 and 7.
  EXPECT_EQ(points, expected);
}

TEST_F(SatinColumnTest, BadCurveWithTheLongerSideFirstMirrors) {
  const auto s1 = Row(0, 50, 20);
  const auto s2 = Row(0, 10, 0);
  std::vector<PointI> points;
  EXPECT_TRUE(
      CStitchManager::SatinBadCurveStitchOutput(points, SidesOf(s1, s2), 4, InfoFor(0), false));
  EXPECT_EQ(points.front(), (PointI{0, 20}));
  EXPECT_EQ(points.back(), (PointI{10, 0}));
  int onSide2 = 0;
  // Short points come from the long side and stop before y = 0, so counting the points at y = 0
  // counts just the full stitches.
  for (const PointI& p : points) onSide2 += p.y == 0 ? 1 : 0;
  EXPECT_EQ(onSide2, 6);  // positions 0, 2, 4, 6, 8, 10
}

TEST_F(SatinColumnTest, TightCurveFailsTheCurvedMethodAndTheStraightOneShortensInRotation) {
  // An outer side of 60 pixels against an inner side of 12 over the same stretch.
  const auto outer = Row(0, 60, 0);
  const auto inner = Row(24, 36, 30);
  std::vector<PointI> points;
  EXPECT_FALSE(
      CStitchManager::SatinCurvedStitchOutput(points, SidesOf(outer, inner), 4, InfoFor(0), false));
  points.clear();
  // The points and the block are reset so that nothing from the failed curved run, neither output
  // nor shortening phase, enters the straight method's result.
  block = {};
  CStitchManager::SatinStitchOutput(points, SidesOf(outer, inner), 4, InfoFor(0), false);
  // Short stitches end neither on side 1 nor on side 2; their depths follow the table.
  int shortPoints = 0;
  for (const PointI& p : points) shortPoints += (p.y != 0 && p.y != 30) ? 1 : 0;
  EXPECT_GT(shortPoints, 0);
  EXPECT_EQ(points.front(), (PointI{0, 0}));
  EXPECT_EQ(points.back(), (PointI{36, 30}));
}

TEST_F(SatinColumnTest, ShortenLineRotatesThroughItsTable) {
  std::int32_t phase = 0;
  const PointI a{0, 0};
  const PointI b{100, -20};
  const std::vector<PointI> expected = {{65, -13}, {90, -18}, {75, -15}, {85, -17}, {65, -13}};
  // The table has four entries, so the fifth call is back at 65 %. Five steps from 0 leave the
  // phase at 1.
  for (const PointI& e : expected) EXPECT_EQ(CStitchManager::ShortenLine(a, b, phase, false), e);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(CStitchManager::ShortenLine(a, a, phase, false), a);
  EXPECT_EQ(phase, 1);  // equal ends keep the phase
  // The last argument starts the rotation again: phase 1 would give 90 %, yet the result is 65 %.
  // With equal ends there is nothing to shorten, and the same argument just sets the phase back to
  // 0.
  EXPECT_EQ(CStitchManager::ShortenLine(a, b, phase, true), (PointI{65, -13}));
  EXPECT_EQ(CStitchManager::ShortenLine(a, a, phase, true), a);
  EXPECT_EQ(phase, 0);
}

TEST_F(SatinColumnTest, DoubleShortStitchesStartAgainAtSixtyFivePercent) {
  const auto s1 = Row(0, 40, 0);
  const auto s2 = Row(0, 40, 20);
  // Phase 3 would go on with 85 %. The results at 65 and 90 % and the final phase of 2 show that
  // the pair starts the table again. From (0, 20) toward (34, 0), 65 % gives 22.1 and 7; from (4,
  // 20), 90 % gives 31 and 2.
  block.shorteningPhase = 3;
  std::vector<PointI> points = {{0, 20}};
  int i2 = 4;
  int j = 0;
  // Near the end of side 1 every search moves side 2 on by the spacing.
  CStitchManager::CreatDoubleShortSide1(points, SidesOf(s1, s2), 38, i2, 30, j, 4, InfoFor(0));
  // Both aim at S1[34]: 65 % then 90 % of the way from the current side-2 point.
  const std::vector<PointI> expected = {{0, 20}, {22, 7}, {4, 20}, {31, 2}, {8, 20}};
  EXPECT_EQ(points, expected);
  EXPECT_EQ(j, 8);
  EXPECT_EQ(i2, 12);
  EXPECT_EQ(block.shorteningPhase, 2);
}

TEST_F(SatinColumnTest, ParallelSearchAdvancesBothSidesBySpacingWhereTheyMeet) {
  std::vector<PointI> s1 = Row(0, 10, 0);
  std::vector<PointI> s2 = Row(0, 10, 0);
  s2[2] = s1[2];
  int i1 = 2;
  int i2 = 2;
  // Both sides lie on the same pixels, so each index just moves on by the spacing, from 2 to 6.
  // The second call would reach 14 and stops at 10, the last pixel.
  CStitchManager::GetNextPointParallel(SidesOf(s1, s2), i1, i2, 4);
  EXPECT_EQ(i1, 6);
  EXPECT_EQ(i2, 6);
  CStitchManager::GetNextPointParallel(SidesOf(s1, s2), i1, i2, 8);
  EXPECT_EQ(i1, 10);
  EXPECT_EQ(i2, 10);
}

TEST_F(SatinColumnTest, PatternOneAlternatesItsSplitsAcrossFullStitches) {
  // The info itself is constant; the alternation lives in the block it points to. Each full stitch
  // below therefore depends on the ones before it, and clearing points does not restart it.
  const Info info = InfoFor(1);
  const PointI p{0, 0};
  const PointI q{100, 0};
  std::vector<PointI> points;
  CStitchManager::PatternStitchOutPut(points, p, q, false, info);
  EXPECT_EQ(points, (std::vector<PointI>{{10, 0}, {30, 0}, {50, 0}, {70, 0}, {90, 0}, q}));
  EXPECT_EQ(block.storedCount, 5);

  // A short stitch copies the stored positions, offset by half a pattern length, and
  // leaves the alternation alone.
  points.clear();
  CStitchManager::PatternStitchOutPut(points, {0, 5}, {50, 5}, true, info);
  EXPECT_EQ(points, (std::vector<PointI>{{20, 5}, {40, 5}, {50, 5}}));

  // The second full stitch has its splits at 20, 40, 60 and 80, measured from its own start at
  // (100, 0). The third is back at 10, 30, 50, 70 and 90.
  points.clear();
  CStitchManager::PatternStitchOutPut(points, q, p, false, info);
  EXPECT_EQ(points, (std::vector<PointI>{{80, 0}, {60, 0}, {40, 0}, {20, 0}, p}));

  points.clear();
  CStitchManager::PatternStitchOutPut(points, p, q, false, info);
  EXPECT_EQ(points, (std::vector<PointI>{{10, 0}, {30, 0}, {50, 0}, {70, 0}, {90, 0}, q}));
}

TEST_F(SatinColumnTest, PatternFiveAlternatesInPairs) {
  const Info info = InfoFor(5);
  std::vector<int> firstSplits;
  for (int k = 0; k < 5; ++k) {
    std::vector<PointI> points;
    CStitchManager::PatternStitchOutPut(points, {0, 0}, {100, 0}, false, info);
    firstSplits.push_back(points.front().x);
  }
  EXPECT_EQ(firstSplits, (std::vector<int>{10, 10, 20, 20, 10}));
}

TEST_F(SatinColumnTest, PatternNineSplitsSymmetricallyAndShortStitchesCopyWithoutOffset) {
  const Info info = InfoFor(9);
  struct Case {
    PointI q;
    std::vector<PointI> expected;
  };
  // The stitch of 100 must come last, because the short stitch after the loop copies the positions
  // it stored: 10, 30 and 50 fit into a length of 60, and 70 does not.
  const std::vector<Case> cases = {
      {{1, 0}, {{1, 0}}},
      {{2, 0}, {{1, 0}, {2, 0}}},
      {{100, 0}, {{10, 0}, {30, 0}, {50, 0}, {70, 0}, {90, 0}, {100, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<PointI> points;
    CStitchManager::PatternStitchOutPut(points, {0, 0}, c.q, false, info);
    EXPECT_EQ(points, c.expected) << c.q.x;
  }
  std::vector<PointI> points;
  CStitchManager::PatternStitchOutPut(points, {0, 9}, {60, 9}, true, info);
  EXPECT_EQ(points, (std::vector<PointI>{{10, 9}, {30, 9}, {50, 9}, {60, 9}}));
}

TEST_F(SatinColumnTest, AVeryLongPatternStitchStoresOnlyTheFirstTwoHundredPositions) {
  std::vector<PointI> points;
  CStitchManager::PatternStitchOutPut(points, {0, 0}, {4999, 0}, false, InfoFor(1));
  // Splits at 19, 39, ... 4979: 249 of them, then the end.
  ASSERT_EQ(points.size(), 250u);
  EXPECT_EQ(points.front(), (PointI{19, 0}));
  EXPECT_EQ(points[248], (PointI{4979, 0}));
  // Storing stops at 200 positions while the output still gets all 249 splits. The last stored one
  // is 19 + 199 * 20 = 3999.
  EXPECT_EQ(block.storedCount, 200);
  EXPECT_EQ(block.storedPositions[0], 19);
  EXPECT_EQ(block.storedPositions[199], 3999);
}

TEST_F(SatinColumnTest, PatternNumbersWithoutATableEntrySewPlainSatin) {
  for (const std::uint32_t pattern : {0u, 13u, 500u, 0xFFFFFFFFu}) {
    std::vector<PointI> points = {{0, 0}};
    // Both functions must add just the end of the stitch for these numbers, and the checks after
    // the loop make sure that neither touched the pattern state.
    CStitchManager::CreateSatinStitch(points, {0, 0}, {100, 0}, false, InfoFor(pattern));
    CStitchManager::PatternStitchOutPut(points, {100, 0}, {0, 10}, false, InfoFor(pattern));
    EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {100, 0}, {0, 10}})) << pattern;
  }
  EXPECT_EQ(block.patternPhase, 0);
  EXPECT_EQ(block.storedCount, 0);
}

TEST_F(SatinColumnTest, ZeroSpacingCountsAsOne) {
  const auto s1 = Row(0, 6, 0);
  const auto s2 = Row(0, 6, 5);
  for (const Method method : kMethods) {
    std::vector<PointI> zero;
    std::vector<PointI> one;
    CStitchManager::PatternInfo info = InfoFor(0);
    // The reset gives both runs the same shortening phase to start from. Assigning to block keeps
    // its address, so the pointers in info remain valid.
    block = {};
    const bool a = method(zero, SidesOf(s1, s2), 0, info, false);
    block = {};
    const bool b = method(one, SidesOf(s1, s2), 1, info, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(zero, one);
  }
}

TEST_F(SatinColumnTest, PatternInfoReadsTheContextBlock) {
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  const Info info = Info::From(*ctx, 7);
  EXPECT_EQ(info.pattern, 7u);
  // The info must point at the context's own block and not at a copy, so that phases carry on from
  // one stitch operation to the next in that context.
  EXPECT_EQ(info.state, ctx->GetStitchManagerContext());
  EXPECT_EQ(info.shorteningPhase, &ctx->GetStitchManagerContext()->shorteningPhase);
}

TEST_F(SatinColumnTest, EveryMethodEndsOnArbitraryPixelSides) {
  // Sides through random corners: every method must stop and stay on its sides' ends.
  std::mt19937 random(48);
  std::uniform_int_distribution<int> coordinate(-60, 60);
  std::uniform_int_distribution<int> spacing(-1, 9);
  const auto pixelSide = [&](int corners) {
    std::vector<PointI> side;
    PointI from{coordinate(random), coordinate(random)};
    side.push_back(from);
    for (int c = 0; c < corners; ++c) {
      const PointI to{coordinate(random), coordinate(random)};
      std::vector<PointI> line(static_cast<std::size_t>(KyvSoftware::Maths::GetPointsInLineCount(from, to)));
      KyvSoftware::Maths::GetPointsInLine(from, to, line.data());
      // The first pixel of each line is the corner that already ends the side, so it is skipped to
      // avoid a repeated pixel at every corner.
      side.insert(side.end(), line.begin() + 1, line.end());
      from = to;
    }
    return side;
  };
  for (int round = 0; round < 300; ++round) {
    // Sixteen rounds in a row go through every pairing of one to four lines on either side. The
    // block is not reset between rounds, so the methods also meet phases left by earlier sides.
    const auto s1 = pixelSide(1 + round % 4);
    const auto s2 = pixelSide(1 + (round / 4) % 4);
    const int d = spacing(random);
    for (const Method method : kMethods) {
      std::vector<PointI> points;
      // A method may refuse such sides, and then nothing more is asked of it. If it reports
      // success, its last point must be the end of side 2.
      if (method(points, SidesOf(s1, s2), d, InfoFor(1 + round % 12), false)) {
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.back(), s2.back()) << round;
      }
    }
  }
}

}  // namespace satin_column_output_test
