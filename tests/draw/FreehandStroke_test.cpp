/*
 * Feeds mouse strokes to the stroke functions and checks the points and the corner or curve states
 * that arrive in a CKyvCurvePath. One test takes PixelLineThroughPoints alone; the others call
 * AddCurveFromMousePointsWithSmoothing with a fit value and a method, then read back the path's
 * curves. Fit values are cast from plain integers: 0 to 3 are run as fitted strokes, while values
 * past those keep the rounded mouse points. A refused stroke has to return false and leave the
 * path without a curve, so each call gets a fresh path.
 */
#include "draw/FreehandStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "draw/KyvCurvePath.h"

namespace freehand_stroke_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;

namespace {

constexpr auto C = StatesCornerNonCorner::Corner;
constexpr auto N = StatesCornerNonCorner::NonCorner;
constexpr auto kPolyline = EAddCurveStraightLineMethod::CornerPolyline;
constexpr auto kFit = EAddCurveStraightLineMethod::FitCurve;

// Spells out the element type, so that nested braces such as {{0, 0}, {3, 1}} become a list of two
// points and cannot select another vector constructor.
std::vector<PointI> Pts(std::initializer_list<PointI> l) { return l; }

}  // namespace

TEST(FreehandStroke, PixelLine) {
  struct Case {
    std::vector<PointI> in;
    std::vector<PointI> out;
  };
  // The line takes one step per pixel along its longer axis and rounds the other coordinate: from
  // (0, 0) to (3, 1), y is 0.33 at x = 1 and 0.67 at x = 2, which gives 0 and 1. Joints and
  // repeated points appear once. A single point gives an empty line, whereas two equal points give
  // one pixel.
  const Case cases[] = {
      {Pts({{0, 0}, {3, 1}}), Pts({{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
      {Pts({{3, 1}, {0, 0}}), Pts({{3, 1}, {2, 1}, {1, 0}, {0, 0}})},
      {Pts({{0, 0}, {1, 3}}), Pts({{0, 0}, {0, 1}, {1, 2}, {1, 3}})},
      {Pts({{0, 0}, {0, 0}}), Pts({{0, 0}})},
      {Pts({{0, 0}, {2, 2}, {2, 2}, {2, 0}}), Pts({{0, 0}, {1, 1}, {2, 2}, {2, 1}, {2, 0}})},
      {Pts({{5, 5}}), Pts({})},
  };
  for (const Case& c : cases) {
    const std::vector<PointI> got = PixelLineThroughPoints(c.in);
    // Has to stop the test on a mismatch, because the loop below indexes c.out by the size of got.
    ASSERT_EQ(got.size(), c.out.size()) << "from " << c.in.front().x << "," << c.in.front().y;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.out[i].x) << i;
      EXPECT_EQ(got[i].y, c.out[i].y) << i;
    }
  }
}

TEST(FreehandStroke, CornerPolylineCutsLongStraights) {
  struct Case {
    PointF end;
    std::vector<PointF> corners;
  };
  // Inner corners lie at equal shares with the fraction dropped: 25 in three parts gives 8.33 and
  // 16.67, hence 8 and 16; 11 in two parts gives 5.5, hence 5. An end at 10.4 is rounded to 10
  // first and stays in one piece.
  const Case cases[] = {
      {{25, 0}, {{0, 0}, {8, 0}, {16, 0}, {25, 0}}},
      {{9, 0}, {{0, 0}, {9, 0}}},
      {{10.4f, 0}, {{0, 0}, {10, 0}}},
      {{11, 0}, {{0, 0}, {5, 0}, {11, 0}}},
  };
  for (const Case& c : cases) {
    CKyvCurvePath p;
    // The middle mouse point lies on the straight line and must not become a corner itself: for an
    // end at 25 it is 12.5, which the expected corners do not contain.
    ASSERT_TRUE(AddCurveFromMousePointsWithSmoothing(p, {{0, 0}, {c.end.x / 2, 0}, c.end}, EKyvCurveFit::Tight,
                                                     kPolyline))
        << c.end.x;
    ASSERT_EQ(p.GetCurveCount(), 1u);
    EXPECT_EQ(p.GetCurves()[0].m_points.items(), c.corners) << c.end.x;
    EXPECT_EQ(p.GetCurves()[0].m_states.items(), std::vector<StatesCornerNonCorner>(c.corners.size(), C));
  }
}

TEST(FreehandStroke, RoundsHalvesAwayFromZero) {
  // A fit value outside the table keeps the rounded mouse points as curve points.
  CKyvCurvePath p;
  // The negative half tells the rounding modes apart: -2.5 must become -3, where rounding up or to
  // the even neighbour would give -2. The values 2.49 and -2.49 stay just short of a half and go
  // to 2 and -2.
  ASSERT_TRUE(AddCurveFromMousePointsWithSmoothing(p, {{0.5f, -0.5f}, {2.49f, -2.5f}, {-2.49f, 7.5f}},
                                                   static_cast<EKyvCurveFit>(7), kFit));
  EXPECT_EQ(p.GetCurves()[0].m_points.items(), (std::vector<PointF>{{1, -1}, {2, -3}, {-2, 8}}));
  EXPECT_EQ(p.GetCurves()[0].m_states.items(), (std::vector{N, N, N}));
}

TEST(FreehandStroke, StrokesThatShrinkAddNothing) {
  const std::vector<std::vector<PointF>> strokes = {
      {},
      {{3, 3}},
      {{3, 3}, {3.2f, 2.9f}, {2.6f, 3.4f}},  // one lattice point
  };
  for (std::size_t s = 0; s < strokes.size(); ++s) {
    // Fit 4 is left out on purpose: it accepts three equal points, as
    // UnfittedStrokeNeedsTwoDistinctPoints shows.
    for (int fit = 0; fit <= 3; ++fit) {
      for (const auto method : {kFit, kPolyline}) {
        CKyvCurvePath p;
        EXPECT_FALSE(AddCurveFromMousePointsWithSmoothing(p, strokes[s], static_cast<EKyvCurveFit>(fit), method))
            << "stroke " << s << " fit " << fit;
        EXPECT_EQ(p.GetCurveCount(), 0u);
      }
    }
  }
}

TEST(FreehandStroke, PointsOffTheLatticeAddNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Converting NaN, an infinity or 3e9 to a 32-bit integer is undefined in C++, so such points
  // must be caught before rounding. The last value is the first float beyond -2^24, where floats
  // no longer hold every integer. The bad point follows two good ones, so the whole stroke has to
  // be refused.
  for (const PointF bad : {PointF{nan, 0}, PointF{0, -inf}, PointF{3e9f, 0}, PointF{0, -16777218.0f}}) {
    for (const auto method : {kFit, kPolyline}) {
      // One value for the fitted route and one for the unfitted, since both must refuse the point.
      for (const int fit : {1, 4}) {
        CKyvCurvePath p;
        EXPECT_FALSE(AddCurveFromMousePointsWithSmoothing(p, {{0, 0}, {10, 0}, bad}, static_cast<EKyvCurveFit>(fit),
                                                          method))
            << bad.x << "," << bad.y << " fit " << fit;
        EXPECT_EQ(p.GetCurveCount(), 0u);
      }
    }
  }
}

TEST(FreehandStroke, UnfittedStrokeNeedsTwoDistinctPoints) {
  struct Case {
    std::vector<PointF> stroke;
    bool added;
  };
  // Points are compared after rounding: (3.2, 2.9) lands on (3, 3), so the second stroke counts as
  // a pair of equal points.
  const Case cases[] = {
      {{{3, 3}}, false},
      {{{3, 3}, {3.2f, 2.9f}}, false},
      {{{3, 3}, {4, 3}}, true},
      {{{3, 3}, {3, 3}, {3, 3}}, true},  // only a pair of equal points is refused
  };
  for (const Case& c : cases) {
    CKyvCurvePath p;
    EXPECT_EQ(AddCurveFromMousePointsWithSmoothing(p, c.stroke, static_cast<EKyvCurveFit>(4), kFit), c.added)
        << c.stroke.size();
    EXPECT_EQ(p.GetCurveCount(), c.added ? 1u : 0u);
  }
}

TEST(FreehandStroke, FittedStrokeKeepsItsEnds) {
  std::vector<PointF> stroke;
  for (int i = 0; i <= 60; ++i) {
    // Runs from 0 to pi in 60 steps, so the 61 points trace a half circle of radius 100. The sine
    // at the end is a tiny remainder that rounds to 0, which lets the last point be compared
    // exactly.
    const double a = i * 3.14159265358979 / 60;
    stroke.push_back({static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))});
  }
  for (int fit = 0; fit <= 3; ++fit) {
    CKyvCurvePath p;
    ASSERT_TRUE(AddCurveFromMousePointsWithSmoothing(p, stroke, static_cast<EKyvCurveFit>(fit), kFit)) << fit;
    const auto& pts = p.GetCurves()[0].m_points;
    ASSERT_GE(pts.size(), 2u);
    EXPECT_EQ(pts.front(), (PointF{100, 0})) << fit;
    EXPECT_EQ(pts.back(), (PointF{-100, 0})) << fit;
    // A half circle is smooth: fewer points than pixels, some of them curve points.
    EXPECT_LT(pts.size(), 40u) << fit;
    bool anyCurvePoint = false;
    for (const auto s : p.GetCurves()[0].m_states) anyCurvePoint |= s == N;
    EXPECT_TRUE(anyCurvePoint) << fit;
  }
}

}  // namespace freehand_stroke_test
