/*
 * Cuts curves held in memory and checks the resulting pieces point by point, without building a
 * document. The cut functions take a curve, a matrix that places it on the page and a line or
 * point, and return open pieces whose new ends are pulled back from the cut. The lower steps are
 * also tested alone: splitting one cubic section, applying a map of cuts, and shortening an end.
 * Bezier curves are stored as triples of handle, anchor, handle, so anchors sit at indexes 1, 4, 7
 * and so on; point curves hold plain points with a corner state.
 */
#include "document/KnifeSplitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KnifeTestSupport.h"

namespace knife_splitting_test {

using namespace KyvSoftware::RorodIdev;
using KnifeTest::StraightTriples;
using KyvSoftware::CommonTypes::PointF;
using S = StatesBezierPoint;
using C = StatesCornerNonCorner;

namespace {

using BezierPieces = std::vector<CCurve<StatesBezierPoint>>;

// The tolerance applies to x and y separately, not to the distance between the points.
void ExpectNear(const PointF& actual, const PointF& expected, const std::string& what, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

template <class States>
CCurve<States> Curve(const std::vector<PointF>& points, const std::vector<States>& states) {
  CCurve<States> curve;
  curve.m_points = points;
  curve.m_states = states;
  return curve;
}

}  // namespace

TEST(KnifeSplitting, InsertPointSplitsTheSectionInTwo) {
  std::vector<PointF> section{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  // Repeated halving gives the numbers: the side midpoints are (0,2), (2,4), (4,2), the midpoints
  // of those are (1,3), (3,3), and the point on the curve is (2,3). Four points become seven in
  // the same vector, with the new anchor at index 3.
  EXPECT_TRUE(InsertPointInCubicBezierSection(section, 0.5f));
  EXPECT_EQ(section, (std::vector<PointF>{{0, 0}, {0, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 2}, {4, 0}}));

  const std::vector<PointF> original{{0, 0}, {0, 4}, {4, 4}, {4, 0}};
  // The parameter must lie strictly between 0 and 1. NaN compares false with everything, so it
  // needs its own case here. A refused call must leave the vector as it was.
  for (const float t : {0.0f, 1.0f, -0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN()}) {
    std::vector<PointF> copy = original;
    EXPECT_FALSE(InsertPointInCubicBezierSection(copy, t)) << t;
    EXPECT_EQ(copy, original) << t;
  }
  std::vector<PointF> three{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(InsertPointInCubicBezierSection(three, 0.5f));
}

TEST(KnifeSplitting, OpenCurveCutOnceGivesTwoShortenedPieces) {
  const CCurve<StatesBezierPoint> curve = StraightTriples({{0, 0}, {30, 0}});
  // The section runs over x = 0, 10, 20, 30 and is halved at 15 into 0, 5, 10, 15 and 15, 20, 25,
  // 30. Pulling back the first piece then moves its last triple 10, 15, 20 to 9, 14, 19.
  const BezierPieces pieces = CutKyvBezierCurveByLine(curve, CMatrix3x3(), {15, -10}, {15, 10}, {});
  ASSERT_EQ(pieces.size(), 2u);
  // The new anchor is smooth with a handle on each side in both pieces; the cut ends
  // moved one unit away from the cut, the curve's own ends not at all.
  EXPECT_EQ(pieces[0].m_points.items(), (std::vector<PointF>{{0, 0}, {0, 0}, {5, 0}, {9, 0}, {14, 0}, {19, 0}}));
  EXPECT_EQ(pieces[0].m_states.items(),
            (std::vector<S>{S::Handle, S::Corner, S::Handle, S::Handle, S::Smooth, S::Handle}));
  EXPECT_EQ(pieces[1].m_points.items(), (std::vector<PointF>{{11, 0}, {16, 0}, {21, 0}, {25, 0}, {30, 0}, {30, 0}}));
  EXPECT_EQ(pieces[1].m_states.items(),
            (std::vector<S>{S::Handle, S::Smooth, S::Handle, S::Handle, S::Corner, S::Handle}));

  // In document coordinates: a path moved by (100, 0) is cut by a line at x = 115.
  const BezierPieces moved =
      CutKyvBezierCurveByLine(curve, CMatrix3x3::MakeTranslation(100, 0), {115, -10}, {115, 10}, {});
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].m_points[4], (PointF{114, 0}));
  // With the identity matrix the curve spans x = 0 to 30, so a line at 115 misses it. A miss gives
  // an empty result, not the uncut curve.
  EXPECT_TRUE(CutKyvBezierCurveByLine(curve, CMatrix3x3(), {115, -10}, {115, 10}, {}).empty());
}

TEST(KnifeSplitting, LaterCutsOfASectionSplitWhatIsLeftOfIt) {
  const CCurve<StatesBezierPoint> curve = StraightTriples({{0, 0}, {30, 0}});
  CutPositionMap map;
  map[0] = {{{7.5f, 0}, 0.25f}, {{22.5f, 0}, 0.75f}};
  // Applying the map does not shorten anything: the pieces meet exactly at 7.5 and 22.5. The key
  // is the section's index, and each entry pairs a position with its parameter on the uncut
  // section.
  const BezierPieces pieces = makeAllCutsOnBezierCurve(curve, curve.m_points.items(), map);
  ASSERT_EQ(pieces.size(), 3u);
  // The rest of the section after 0.25 is split at (0.75 - 0.25) / (1 - 0.25) = 2/3.
  ASSERT_EQ(pieces[1].m_points.size(), 6u);
  ExpectNear(pieces[1].m_points[1], {7.5f, 0}, "second piece starts at the first cut");
  ExpectNear(pieces[1].m_points[4], {22.5f, 0}, "and ends at the second");
  ExpectNear(pieces[1].m_points[2], {12.5f, 0}, "a third of the rest");
  ExpectNear(pieces[2].m_points[1], {22.5f, 0}, "third piece");
  EXPECT_EQ(pieces[2].m_points.back(), (PointF{30, 0}));

  CutPositionMap falling;
  falling[0] = {{{22.5f, 0}, 0.75f}, {{7.5f, 0}, 0.25f}};
  // Cuts of one section must come in rising order, since each later parameter is rescaled to the
  // rest of the section. Falling ones yield no pieces at all.
  EXPECT_TRUE(makeAllCutsOnBezierCurve(curve, curve.m_points.items(), falling).empty());
}

TEST(KnifeSplitting, ClosedCurveCutOnceBecomesOneOpenPiece) {
  const CCurve<StatesBezierPoint> square = StraightTriples({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}});
  const BezierPieces pieces = CutKyvBezierCurveByPoint(square, CMatrix3x3(), {15, 1}, 3, {});
  ASSERT_EQ(pieces.size(), 1u);
  const auto& p = pieces[0].m_points;
  // Six triples: the cut's two ends plus the four corners. The first and last triples of the
  // closed curve share the anchor (0, 0) and are merged into one.
  ASSERT_EQ(p.size(), 18u);
  ExpectNear(p[1], {16, 0}, "starts one step after the cut");
  ExpectNear(p[16], {14, 0}, "ends one step before it");
  EXPECT_EQ(p[4], (PointF{30, 0}));
  EXPECT_EQ(p[13], (PointF{0, 0}));
  EXPECT_EQ(p[12], (PointF{0, 10})) << "the closing side keeps its handle";
}

TEST(KnifeSplitting, ClosingCutWithCutsOfTheFirstSectionLeadsThem) {
  const CCurve<StatesBezierPoint> square = StraightTriples({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}});
  // Crosses the left side near (0, 0) and the top side at x = 15.
  const BezierPieces pieces = CutKyvBezierCurveByLine(square, CMatrix3x3(), {-3, 2.4f}, {18, -0.4f}, {});
  ASSERT_EQ(pieces.size(), 2u);
  // Both ends of the curve are cuts: every end is pulled in, and no stretch is repeated.
  ASSERT_EQ(pieces[0].m_points.size(), 6u);
  ExpectNear(pieces[0].m_points[1], {1, 0}, "first piece starts after the corner");
  ExpectNear(pieces[0].m_points[4], {14, 0}, "and ends before the top cut");
  ASSERT_EQ(pieces[1].m_points.size(), 15u);
  ExpectNear(pieces[1].m_points[1], {16, 0}, "second piece starts after the top cut");
  ExpectNear(pieces[1].m_points[13], {0, 1}, "and ends before the corner");
}

TEST(KnifeSplitting, ShorteningMovesTheEndAlongItsTangent) {
  auto piece = Curve<S>({{5, 5}, {10, 10}, {20, 15}, {30, 30}, {40, 40}, {50, 50}},
                        {S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle});
  // The tangent from the anchor to its handle is (10, 5). It is scaled so that its larger
  // component becomes 1, giving a step of (1, 0.5), and the whole triple moves by it so the end
  // keeps its shape.
  ShortendKyvBezierCurveAtFront(piece);
  EXPECT_EQ(piece.m_points[0], (PointF{6, 5.5f}));
  EXPECT_EQ(piece.m_points[1], (PointF{11, 10.5f}));
  EXPECT_EQ(piece.m_points[2], (PointF{21, 15.5f}));
  ShortendKyvBezierCurveAtBack(piece);  // tangent (-10, -10): equal sizes take the y rule
  EXPECT_EQ(piece.m_points[4], (PointF{39, 39}));

  // A retracted handle: the tangent runs to the next handle instead.
  auto retracted = Curve<S>({{0, 0}, {0, 0}, {0, 0}, {0, 8}, {0, 10}, {0, 10}},
                            {S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle});
  ShortendKyvBezierCurveAtFront(retracted);
  EXPECT_EQ(retracted.m_points[1], (PointF{0, 1}));

  // Without any tangent the end stays.
  auto collapsed = Curve<S>({{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}},
                            {S::Handle, S::Corner, S::Handle, S::Handle, S::Corner, S::Handle});
  ShortendKyvBezierCurveAtFront(collapsed);
  ShortendKyvBezierCurveAtBack(collapsed);
  EXPECT_EQ(collapsed.m_points[1], (PointF{3, 3}));
  EXPECT_EQ(collapsed.m_points[4], (PointF{3, 3}));

  auto points = Curve<C>({{0, 0}, {0, -8}, {2, -9}}, {C::Corner, C::NonCorner, C::Corner});
  ShortendPointCurveAtFront(points);
  EXPECT_EQ(points.m_points[0], (PointF{0, -1}));
  // A point curve has no handles, so the neighbouring point gives the tangent: from (2, -9) to (0,
  // -8) is (-2, 1), which scales to (-1, 0.5).
  ShortendPointCurveAtBack(points);
  EXPECT_EQ(points.m_points[2], (PointF{1, -8.5f}));
}

TEST(KnifeSplitting, PointCurvePiecesStartAndEndWithCorners) {
  // The first point is a curve point; the cut falls in the second section.
  const auto open = Curve<C>({{0, 0}, {30, 10}, {60, 0}}, {C::NonCorner, C::NonCorner, C::Corner});
  const auto pieces = CutPointCurveByLine(open, CMatrix3x3(), {45, -20}, {45, 30}, 5);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].m_points[0], (PointF{0, 0}));
  EXPECT_EQ(pieces[0].m_states.items(), (std::vector<C>{C::Corner, C::NonCorner, C::Corner}));
  // The section is curved next to a curve point, so the end is checked to half a unit.
  EXPECT_NEAR(pieces[0].m_points[2].x, 44, 0.5f);
  EXPECT_EQ(pieces[1].m_states.items(), (std::vector<C>{C::Corner, C::Corner}));
  EXPECT_EQ(pieces[1].m_points[1], (PointF{60, 0}));

  // A closed curve cut once keeps its first point inside its one piece, as a corner.
  const auto closed = Curve<C>({{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}},
                               {C::NonCorner, C::Corner, C::Corner, C::Corner, C::NonCorner});
  const auto one = CutPointCurveByPoint(closed, CMatrix3x3(), {31, 15}, 3, 5);
  ASSERT_EQ(one.size(), 1u);
  const auto& p = one[0].m_points;
  // The two cut ends and the four distinct corners; the repeated closing point is dropped where
  // the old ends join.
  ASSERT_EQ(p.size(), 6u);
  ExpectNear(p[0], {30, 16}, "starts one step after the cut");
  ExpectNear(p[5], {30, 14}, "ends one step before it");
  EXPECT_EQ(p[3], (PointF{0, 0}));
  EXPECT_EQ(one[0].m_states[3], C::Corner);
}

}  // namespace knife_splitting_test
