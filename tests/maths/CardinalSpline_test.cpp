/*
 * Pins the conversion of point lists to cubic Bezier control points and the flattening of those
 * curves to integer pixels. The member, free and accessor forms are held against fixed numbers and
 * one another. Flattening goes from SplitBez4, which handles one segment, to DrawCurveToBuffer,
 * which chains segments through the given points. Both use two calls: a null buffer returns the
 * size to allocate, then a second call with the same settings fills it. For n points, from two up,
 * the control list holds 3n - 2 entries.
 */
#include "maths/CardinalSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "maths/BezierSubdivision.h"
#include "maths/Rounding.h"

namespace cardinal_spline_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;

namespace {

// The spline object only borrows the points, so pts must outlive both calls. The first call, with
// a null buffer, just reports the count; the second must get the same before and after to fill
// exactly that many.
std::vector<PointF> MemberSpline(const std::vector<PointI>& pts, optional<PointF> before = {},
                                 optional<PointF> after = {}) {
  CCardinalSpline s;
  s.points = pts.data();
  s.pointCount = static_cast<int>(pts.size());
  std::vector<PointF> out(static_cast<std::size_t>(s.GetCardinalSplinePointsEx(nullptr, before, after)));
  s.GetCardinalSplinePointsEx(out.data(), before, after);
  return out;
}

void ExpectNear(const std::vector<PointF>& got, const std::vector<PointF>& expect, float tol) {
  ASSERT_EQ(got.size(), expect.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expect[i].x, tol) << "point " << i;
    EXPECT_NEAR(got[i].y, expect[i].y, tol) << "point " << i;
  }
}

// The null call gives an upper bound to allocate, and the filling call returns how many points
// were really written, so the result is cut to that. The check is EXPECT_LE because a gtest ASSERT
// cannot be used in a function that returns a value.
std::vector<PointI> Draw(const std::vector<PointI>& pts, float tolerance, bool arch) {
  CCardinalSpline s;
  s.points = pts.data();
  s.pointCount = static_cast<int>(pts.size());
  const int bound = s.DrawCurveToBuffer(nullptr, tolerance, arch);
  std::vector<PointI> out(static_cast<std::size_t>(bound));
  const int n = s.DrawCurveToBuffer(out.data(), tolerance, arch);
  EXPECT_LE(n, bound);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

// The handles lie a fifth of the chord in from each end: (10, 5) / 5 = (2, 1), and (10, 5) - (2,
// 1) = (8, 4).
TEST(CardinalSpline, TwoPointsGiveAStraightSegmentAtFifthsOfTheChord) {
  ExpectNear(MemberSpline({{0, 0}, {10, 5}}), {{0, 0}, {2, 1}, {8, 4}, {10, 5}}, 0.0f);
  const PointF two[] = {{0, 0}, {10, 5}};
  EXPECT_EQ(CardinalSplineToCubicBezier(two, 2, false, 0.6f),
            (std::vector<PointF>{{0, 0}, {2, 1}, {8, 4}, {10, 5}}));
}

// An inner handle lies a fifth of the span between the point's two neighbours away: at 10 that is
// (20 - 0) / 5 = 4, giving 6 and 14. An end lacks one neighbour, so it is extrapolated half a step
// out, to -5 and 35: (10 + 5) / 5 = 3 gives 3 and 27.
TEST(CardinalSpline, ControlPointsOfAnEvenRun) {
  const std::vector<PointI> pts{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  ExpectNear(MemberSpline(pts), {{0, 0}, {3, 0}, {6, 0}, {10, 0}, {14, 0}, {16, 0}, {20, 0}, {24, 0}, {27, 0}, {30, 0}},
             1e-4f);
  CCardinalSpline s;
  s.points = pts.data();
  s.pointCount = 4;
  std::vector<PointI> rounded(10);
  EXPECT_EQ(s.GetCardinalSplinePoints(rounded.data()), 10);
  EXPECT_EQ(rounded, (std::vector<PointI>{{0, 0}, {3, 0}, {6, 0}, {10, 0}, {14, 0}, {16, 0}, {20, 0}, {24, 0}, {27, 0}, {30, 0}}));
  EXPECT_EQ(s.GetCardinalSplinePoints(static_cast<PointI*>(nullptr)), 10);
  s.pointCount = 1;
  EXPECT_EQ(s.GetCardinalSplinePoints(static_cast<PointF*>(nullptr)), 0);
}

// A given neighbour at -10 instead of the extrapolated -5 lengthens the first handle from 3 to (10
// + 10) / 5 = 4, and 40 does the same at the far end, 30 - 4 = 26. With three points both are
// ignored.
TEST(CardinalSpline, GivenNeighboursReplaceTheExtrapolatedOnesFromFourPoints) {
  const optional<PointF> before(PointF{-10, 0}), after(PointF{40, 0});
  const std::vector<PointI> four{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const auto with = MemberSpline(four, before, after);
  EXPECT_EQ(with[1], (PointF{4, 0}));
  EXPECT_EQ(with[8], (PointF{26, 0}));
  const std::vector<PointI> three{{0, 0}, {10, 0}, {20, 5}};
  EXPECT_EQ(MemberSpline(three, before, after), MemberSpline(three));
}

TEST(CardinalSpline, AccessorFormMatchesTheFloatForm) {
  const std::vector<PointF> pts{{0, 0}, {13, 7}, {25, -4}, {31, 9}, {50, 0}};
  std::vector<PointF> got;
  // The float tension is widened, so 0.6f rather than 0.6 gives the same bits.
  CCardinalSpline::GetCardinalSplinePoints(
      static_cast<double>(0.6f), 5, [&](unsigned i) { return pts[i]; }, [&](float x, float y) { got.push_back({x, y}); });
  EXPECT_EQ(got, CardinalSplineToCubicBezier(pts.data(), 5, false, 0.6f));
  EXPECT_EQ(got.size(), 13u);
  int calls = 0;
  CCardinalSpline::GetCardinalSplinePoints(
      0.6, 1, [&](unsigned i) { return pts[i]; }, [&](float, float) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// The arch handles are halves of the spans: (0, 5) is halfway up from the start and (2, 10)
// halfway across to the top. Four points ignore the flag and give the ordinary spline.
TEST(CardinalSpline, ArchFlagOnlyForExactlyThreePoints) {
  const PointF three[] = {{0, 0}, {4, 10}, {10, 2}};
  EXPECT_EQ(CardinalSplineToCubicBezier(three, 3, true, 0.1f),
            (std::vector<PointF>{{0, 0}, {0, 5}, {2, 10}, {4, 10}, {7, 10}, {10, 6}, {10, 2}}));
  const PointF four[] = {{0, 0}, {4, 10}, {10, 2}, {12, 12}};
  EXPECT_EQ(CardinalSplineToCubicBezier(four, 4, true, 0.6f), CardinalSplineToCubicBezier(four, 4, false, 0.6f));
  EXPECT_TRUE(CardinalSplineToCubicBezier(three, 0, false, 0.6f).empty());
  EXPECT_TRUE(CardinalSplineToCubicBezier(three, 1, false, 0.6f).empty());
}

TEST(CardinalSpline, RotatedArchHasTangentsAcrossTheChord) {
  std::vector<PointF> arch;
  CCardinalSpline::GetCardinalSplinePoints3Pts(PointI{10, 0}, PointI{5, 7}, PointI{0, 0}, arch);
  ExpectNear(arch, {{10, 0}, {10, 3.5f}, {7.5f, 7}, {5, 7}, {2.5f, 7}, {0, 3.5f}, {0, 0}}, 1e-5f);
  // Turned chord: the arch's end tangents stay perpendicular to it.
  CCardinalSpline::GetCardinalSplinePoints3Pts(PointF{0, 10}, PointF{3, 3}, PointF{10, 0}, arch);
  // The vector still held seven points from the call above, so a size of seven also shows that the
  // output is replaced, not appended to.
  ASSERT_EQ(arch.size(), 7u);
  const PointF chord{0 - 10, 10 - 0};
  const PointF t0{arch[1].x - arch[0].x, arch[1].y - arch[0].y};
  const PointF t1{arch[5].x - arch[6].x, arch[5].y - arch[6].y};
  EXPECT_NEAR(chord.x * t0.x + chord.y * t0.y, 0.0f, 1e-3f);
  EXPECT_NEAR(chord.x * t1.x + chord.y * t1.y, 0.0f, 1e-3f);
  EXPECT_NEAR(arch[3].x, 3.0f, 1e-5f);
  EXPECT_NEAR(arch[3].y, 3.0f, 1e-5f);
}

// The weights extend the parabola through abscissas 0, 1 and 2 to 2.5; for index 0 that is (1.5 *
// 0.5) / (1 * 2) = 0.375. Evenly spaced points 0, 10, 20 come out at -12.5 + 37.5 = 25, half a
// step on.
TEST(CardinalSpline, ExtrapolationUsesTheStoredWeights) {
  const double abscissas[4] = {0, 1, 2, 2.5};
  EXPECT_EQ(CCardinalSpline::GetLgMultiplx(0, abscissas), 0.375);
  EXPECT_EQ(CCardinalSpline::GetLgMultiplx(1, abscissas), -1.25);
  EXPECT_EQ(CCardinalSpline::GetLgMultiplx(2, abscissas), 1.875);
  // Exact weights would give 1.5 and 2.5 here, rounding to (2, 3).
  const PointI p[3] = {{4, 0}, {0, -2}, {0, 0}};
  EXPECT_EQ(CCardinalSpline::ExtrapolatePoint(p), (PointI{1, 2}));
  const PointI q[3] = {{0, 0}, {10, 10}, {20, 20}};
  EXPECT_EQ(CCardinalSpline::ExtrapolatePoint(q), (PointI{25, 25}));
}

// A null buffer counts the points of the subdivision, repeats included, while a real one gets a
// pixel only if it differs from the one before: four equal control points count 3 but write 1. A
// negative tolerance stands for 0.25.
TEST(CardinalSpline, SplitBez4WritesDistinctRoundedPoints) {
  const PointI same[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  PointI out[8];
  EXPECT_EQ(CCardinalSpline::SplitBez4(same, nullptr, 0.25f), 3);
  EXPECT_EQ(CCardinalSpline::SplitBez4(same, out, 0.25f), 1);
  EXPECT_EQ(out[0], (PointI{5, 5}));

  const PointI straight[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  ASSERT_EQ(CCardinalSpline::SplitBez4(straight, out, 0.25f), 3);
  EXPECT_EQ(out[1], (PointI{15, 0}));
  EXPECT_EQ(out[2], (PointI{30, 0}));

  const PointI curve[4] = {{0, 0}, {0, 40}, {40, 40}, {40, 0}};
  std::vector<PointI> a(static_cast<std::size_t>(CCardinalSpline::SplitBez4(curve, nullptr, -1.0f)));
  std::vector<PointI> b(a.size());
  EXPECT_EQ(CCardinalSpline::SplitBez4(curve, a.data(), -1.0f), CCardinalSpline::SplitBez4(curve, b.data(), 0.25f));
  EXPECT_EQ(a, b);
}

TEST(CardinalSpline, SplitBez4IsTheRoundedSubdivisionWithoutRepeats) {
  // The plain form: the points of the float subdivision, rounded, each kept unless it
  // repeats the one kept before it; sized by the points the subdivision delivers.
  std::mt19937 random(180);
  for (int round = 0; round < 3000; ++round) {
    // Within a reach of 3 pixels, rounding makes many neighbouring points fall together; the
    // larger reaches give longer curves with more points to compare.
    const int reach = round % 3 == 0 ? 3 : round % 3 == 1 ? 200 : 30000;
    PointI c[4];
    for (PointI& p : c)
      p = {static_cast<int>(random() % (2 * reach + 1)) - reach, static_cast<int>(random() % (2 * reach + 1)) - reach};
    if (round % 5 == 0) c[1] = c[0];
    if (round % 9 == 0) c[3] = c[0];
    const float tolerance = round % 4 == 0 ? -1.0f : round % 4 == 1 ? 0.25f : round % 4 == 2 ? 2.0f : 0.0f;
    std::vector<PointI> expected;
    int delivered = 0;
    auto f = [](int v) { return static_cast<float>(v); };
    SubdivideCubicBezier(
        f(c[0].x), f(c[0].y), f(c[1].x), f(c[1].y), f(c[2].x), f(c[2].y), f(c[3].x), f(c[3].y),
        [&](float x, float y) {
          ++delivered;
          const PointI p{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)};
          if (expected.empty() || !(expected.back() == p)) expected.push_back(p);
        },
        tolerance < 0.0f ? 0.25f : tolerance);
    ASSERT_EQ(CCardinalSpline::SplitBez4(c, nullptr, tolerance), delivered) << "round " << round;
    std::vector<PointI> out(static_cast<std::size_t>(delivered));
    out.resize(static_cast<std::size_t>(CCardinalSpline::SplitBez4(c, out.data(), tolerance)));
    ASSERT_EQ(out, expected) << "round " << round;
  }
}

TEST(CardinalSpline, DrawCurveToBufferCountsAndChains) {
  EXPECT_EQ(Draw({}, 0.25f, false).size(), 0u);
  EXPECT_EQ(Draw({{7, -3}}, 0.25f, false), (std::vector<PointI>{{7, -3}}));

  const std::vector<PointI> pts{{0, 0}, {40, 30}, {80, -10}, {120, 40}};
  const auto drawn = Draw(pts, 0.25f, false);
  ASSERT_GE(drawn.size(), 4u);
  EXPECT_EQ(drawn.front(), pts.front());
  EXPECT_EQ(drawn.back(), pts.back());
  for (const PointI& p : pts) EXPECT_NE(std::find(drawn.begin(), drawn.end(), p), drawn.end());
  for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]) << i;
}

TEST(CardinalSpline, DrawnArchTruncatesItsControlPoints) {
  const std::vector<PointI> pts{{10, 0}, {5, 7}, {0, 0}};
  // Arch control points (10, 0) (10, 3.5) (7.5, 7) (5, 7) (2.5, 7) (0, 3.5) (0, 0), truncated.
  const PointI truncated[7] = {{10, 0}, {10, 3}, {7, 7}, {5, 7}, {2, 7}, {0, 3}, {0, 0}};
  std::vector<PointI> expect(16);
  int n = CCardinalSpline::SplitBez4(truncated, expect.data(), 0.25f);
  // The last pixel of the first segment is also the first of the second, so the second is written
  // from n - 1, over it, and one is taken off the count.
  n += CCardinalSpline::SplitBez4(truncated + 3, expect.data() + n - 1, 0.25f) - 1;
  expect.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(Draw(pts, 0.25f, true), expect);
  EXPECT_NE(Draw(pts, 0.25f, false), expect);
}

// Tension 0 and 0.5 both give the straight run from p[1] to p[2], halfway at (15, 5). At 0.2 the
// curve still meets both points but bends: near the start its slope is 0.5, where the straight run
// has 1.
TEST(CardinalSpline, ParametricPointOfOneSegment) {
  const PointI p[4] = {{0, 0}, {10, 0}, {20, 10}, {30, 10}};
  EXPECT_EQ(GetParametricPoint(p, 0.0, 0.5), (PointF{15, 5}));
  for (double t : {0.1, 0.37, 0.5, 0.9}) EXPECT_EQ(GetParametricPoint(p, 0.5, t), GetParametricPoint(p, 0.0, t)) << t;
  EXPECT_EQ(GetParametricPoint(p, 0.2, 0.0), (PointF{10, 0}));
  EXPECT_EQ(GetParametricPoint(p, 0.2, 1.0), (PointF{20, 10}));
  // With tangents the curve leaves p[1] along p[2] - p[0]: (20, 10), slope 0.5.
  const PointF q = GetParametricPoint(p, 0.2, 0.001);
  EXPECT_NEAR((q.y - 0) / (q.x - 10), 0.5, 0.01);
}

}  // namespace cardinal_spline_test
