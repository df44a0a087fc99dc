/*
 * Works out where a knife line or point meets a curve, from single sections up to a cut map for
 * the whole curve. Curves are arrays of triples (incoming handle, anchor, outgoing handle), and
 * key k of a map stands for the section from the anchor at k + 1 to that at k + 4, so keys go up
 * in threes. The single-section searches can leave out section ends or report a place twice; the
 * map builders snap cuts to nearby anchors and file them under one section.
 */
#include "document/KnifeCutPositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "KnifeTestSupport.h"

namespace knife_cut_positions_test {

using namespace KyvSoftware::RorodIdev;
using KnifeTest::StraightTriples;
using KyvSoftware::CommonTypes::PointF;

namespace {

using Positions = std::vector<CutPositionOnCubicBezierSections>;

std::vector<PointF> StraightPoints(const std::vector<PointF>& anchors) {
  return StraightTriples(anchors).m_points.items();
}

// An entry of a cut map as expected: section key, position, t (within 1e-4).
struct Cut {
  std::size_t section;
  PointF position;
  float t;
};

// The total is compared first, so that cuts in unexpected sections are noticed too. Entries are
// then matched in order within their section: the second expected cut with key 0 is held against
// the second in that list. A failed ASSERT leaves this helper only, and the calling test goes on.
void ExpectMap(const CutPositionMap& map, const std::vector<Cut>& expected, const std::string& what) {
  std::size_t count = 0;
  for (const auto& [key, list] : map) count += list.size();
  ASSERT_EQ(count, expected.size()) << what;
  std::vector<std::size_t> used;
  for (const Cut& cut : expected) {
    const Positions list = collectCutPositionsForSection(map, cut.section);
    const std::size_t i = static_cast<std::size_t>(std::count(used.begin(), used.end(), cut.section));
    used.push_back(cut.section);
    ASSERT_LT(i, list.size()) << what << ": section " << cut.section;
    EXPECT_NEAR(list[i].position.x, cut.position.x, 1e-3) << what;
    EXPECT_NEAR(list[i].position.y, cut.position.y, 1e-3) << what;
    EXPECT_NEAR(list[i].t, cut.t, 1e-4) << what;
  }
}

}  // namespace

TEST(KnifeCutPositions, TransformedPointArrayMapsEveryPoint) {
  const CMatrix3x3 m({0, -2, 5, 1, 0, -1, 7, 7, 7});  // the third row plays no part
  // The first two rows give x and y with no division: (1, 2) becomes x = 0 * 1 - 2 * 2 + 5 = 1 and
  // y = 1 * 1 + 0 * 2 - 1 = 0.
  EXPECT_EQ(TransformedPointArrayImpl({{1, 2}, {-3, 0.5f}}, m), (std::vector<PointF>{{1, 0}, {4, -4}}));
  EXPECT_TRUE(TransformedPointArrayImpl({}, m).empty());
}

TEST(KnifeCutPositions, LineCrossesAStraightSectionInItsMiddle) {
  const std::array<PointF, 4> section{PointF{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const auto crossings = LineIntersectCubicBezierSection({15, -10}, {15, 10}, section);
  ASSERT_TRUE(crossings.has_value());
  ASSERT_EQ(crossings->size(), 1u);
  EXPECT_EQ((*crossings)[0].t, 0.5f);
  EXPECT_EQ((*crossings)[0].position, (PointF{15, 0}));

  // No crossing means an empty optional, not an empty vector. That holds as well for a line along
  // the section, which shares endless points with it.
  EXPECT_FALSE(LineIntersectCubicBezierSection({15, 10}, {15, 10}, section).has_value()) << "zero length";
  EXPECT_FALSE(LineIntersectCubicBezierSection({15, -10}, {15, -1}, section).has_value()) << "stops short";
  EXPECT_FALSE(LineIntersectCubicBezierSection({-5, 0}, {35, 0}, section).has_value()) << "along the section";
}

TEST(KnifeCutPositions, CrossingsAtTheSectionEndsAreNotFound) {
  // y = 90 t (1 - t) (1 - 2t): zero at t = 0, 0.5 and 1.
  const std::array<PointF, 4> section{PointF{0, 0}, {10, 30}, {20, -30}, {30, 0}};
  const auto crossings = LineIntersectCubicBezierSection({-5, 0}, {35, 0}, section);
  ASSERT_TRUE(crossings.has_value());
  ASSERT_EQ(crossings->size(), 1u);
  EXPECT_NEAR((*crossings)[0].t, 0.5f, 1e-5f);
  EXPECT_NEAR((*crossings)[0].position.x, 15.0f, 1e-3f);

  // A line crossing an S three times.
  const auto three = LineIntersectCubicBezierSection({0, 7.5f}, {30, -7.5f}, section);
  ASSERT_TRUE(three.has_value());
  ASSERT_EQ(three->size(), 3u);
  // With x = 30t the line is y = 7.5 (1 - 2t). Besides t = 0.5 this leaves 90 t (1 - t) = 7.5, so
  // t is about 0.092 or 0.908; the results must come in rising t.
  EXPECT_LT((*three)[0].t, (*three)[1].t);
  EXPECT_LT((*three)[1].t, (*three)[2].t);
}

TEST(KnifeCutPositions, NearPlacesOfAPointLieWithinTheTolerance) {
  const std::array<PointF, 4> section{PointF{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  // The foot at t = 0.5 is a sample point: both intervals beside it find it.
  const Positions near = CubicBezierLocationsWithinRange(section, {15, 3}, 5.0f);
  ASSERT_EQ(near.size(), 2u);
  for (const auto& p : near) {
    EXPECT_NEAR(p.t, 0.5f, 1e-6f);
    EXPECT_NEAR(p.position.x, 15.0f, 1e-4f);
    EXPECT_EQ(p.position.y, 0.0f);
  }
  EXPECT_TRUE(CubicBezierLocationsWithinRange(section, {15, 3}, 3.0f).empty()) << "exactly at the tolerance";
}

// A crossing within the snap distance of an inner anchor moves onto it and counts as t = 0 of the
// section starting there: x = 27 lies in section 0 but is filed under 3. Near the first or last
// anchor of an open curve the cut is dropped. With a snap of 1, x = 2 is a plain cut at t = 2 /
// 30.
TEST(KnifeCutPositions, LineCutsOfAnOpenCurve) {
  // Sections 0 (from (0, 0) to (30, 0)) and 3 (to (60, 0)); snap distance 5 unless said.
  const std::vector<PointF> points = StraightPoints({{0, 0}, {30, 0}, {60, 0}});
  struct Case {
    const char* what;
    float x;
    float snap;
    std::vector<Cut> expected;
  };
  const Case cases[] = {
      {"middle of the first section", 15, 5, {{0, {15, 0}, 0.5f}}},
      {"exactly through the inner anchor", 30, 5, {{3, {30, 0}, 0}}},
      {"near the inner anchor, before it: handed on", 27, 5, {{3, {30, 0}, 0}}},
      {"near the inner anchor, after it", 32, 5, {{3, {30, 0}, 0}}},
      {"near the first anchor", 2, 5, {}},
      {"near the last anchor", 58, 5, {}},
      {"near the first anchor, small snap", 2, 1, {{0, {2, 0}, 1.0f / 15}}},
      {"beyond the curve", 70, 5, {}},
  };
  for (const Case& c : cases) {
    const CutPositionMap map = collectAllLineCutPositions(points, false, {c.x, -10}, {c.x, 10}, c.snap);
    ExpectMap(map, c.expected, c.what);
  }
  EXPECT_TRUE(collectAllLineCutPositions(points, false, {15, 0}, {15, 0}, 5).empty()) << "zero length";
}

TEST(KnifeCutPositions, ClosingAnchorCutsGoToTheFirstSection) {
  // A closed square; section 9 closes it at (0, 0).
  const std::vector<PointF> points = StraightPoints({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}});
  // The line at y = 2 crosses the left side at (0, 2), within 5 of the closing anchor, where
  // section 0 starts. The second line falls 0.4 in y for 3 in x, so it also passes (0, 2) and
  // meets y = 0 at x = 15. Its first cut lies on section 9, yet must lead the list of section 0.
  ExpectMap(collectAllLineCutPositions(points, true, {-10, 2}, {10, 2}, 5), {{0, {0, 0}, 0}},
            "near the closing anchor only");
  // Crossing the left side near (0, 0) and the top side at x = 15: the closing cut leads.
  ExpectMap(collectAllLineCutPositions(points, true, {-3, 2.4f}, {18, -0.4f}, 5), {{0, {0, 0}, 0}, {0, {15, 0}, 0.5f}},
            "closing cut and a cut of the first section");
}

TEST(KnifeCutPositions, PointCutsFindTheFootOfThePerpendicular) {
  const std::vector<PointF> points = StraightPoints({{0, 0}, {30, 0}, {60, 0}});
  float tolerance = 5;
  ExpectMap(collectAllPointCutPositions(points, false, {15, 3}, tolerance, 5), {{0, {15, 0}, 0.5f}}, "near");
  ExpectMap(collectAllPointCutPositions(points, false, {15, 6}, tolerance, 5), {}, "too far");
  // The foot (30, 0) ends section 0 and starts section 3; it is filed under the later one with t =
  // 0, as for line cuts.
  ExpectMap(collectAllPointCutPositions(points, false, {30, 1}, tolerance, 5), {{3, {30, 0}, 0}},
            "at the inner anchor, found from both sections once");
}

TEST(KnifeCutPositions, SectionWithoutEntryHasNoPositions) {
  CutPositionMap map;
  map[3] = {{{1, 2}, 0.25f}};
  EXPECT_TRUE(collectCutPositionsForSection(map, 0).empty());
  ASSERT_EQ(collectCutPositionsForSection(map, 3).size(), 1u);
}

TEST(KnifeCutPositions, PreTestsUseTheWidenedBounds) {
  // The bounds of (0, 0)..(30, 0) widened by 2.5: x in [-2.5, 32.5), y in [-2.5, 2.5).
  const std::vector<PointF> points = StraightPoints({{0, 0}, {30, 0}});
  const auto bounds = GetBoundsOfKyvBezierCurve(points);
  ASSERT_TRUE(bounds.has_value());
  // The last two values are width and height: 30 + 2 * 2.5 = 35 and 0 + 2 * 2.5 = 5.
  EXPECT_EQ(*bounds, (KyvSoftware::CommonTypes::RectF{-2.5f, -2.5f, 35, 5}));
  EXPECT_FALSE(GetBoundsOfKyvBezierCurve({{0, 0}, {1, 1}, {2, 2}}).has_value());

  // The lower edge belongs to the bounds and the upper one does not; a tolerance of 1 is enough to
  // take in y = 2.5.
  EXPECT_TRUE(PointCutMayTouch(points, {-2.5f, 0}, 0));
  EXPECT_FALSE(PointCutMayTouch(points, {15, 2.5f}, 0));
  EXPECT_TRUE(PointCutMayTouch(points, {15, 2.5f}, 1));
  EXPECT_FALSE(PointCutMayTouch({{0, 0}, {1, 1}, {2, 2}}, {1, 1}, 10));
  EXPECT_TRUE(LineCutMayTouch(points, {15, -10}, {15, 10}));
  EXPECT_FALSE(LineCutMayTouch(points, {15, 10}, {15, 20}));
}

TEST(KnifeCutPositions, BezierDataOfCornerPointsHasOneTriplePerPoint) {
  const CCurve<StatesBezierPoint> data =
      makeBezierCurveData({{0, 0}, {30, 0}}, {StatesCornerNonCorner::Corner, StatesCornerNonCorner::Corner});
  ASSERT_EQ(data.m_points.size(), 6u);
  using S = StatesBezierPoint;
  EXPECT_EQ(data.m_states.items(), (std::vector<S>{S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle}));
  EXPECT_EQ(data.m_points[1], (PointF{0, 0}));
  EXPECT_EQ(data.m_points[4], (PointF{30, 0}));

  // One point makes no section, and the result is empty rather than a lone triple.
  EXPECT_TRUE(makeBezierCurveData({{0, 0}}, {StatesCornerNonCorner::Corner}).m_points.empty());
}

}  // namespace knife_cut_positions_test
