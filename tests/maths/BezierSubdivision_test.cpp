/*
 * Checks cubic Bezier subdivision through the forms it can be called in: a point sink, an owned
 * array, a second sink for directions, and the template body. Small curves with known answers pin
 * down the count, order and end points. Random curves are then compared bit for bit with a plain
 * recursion written here as the reference, so even a changed order of floating-point operations
 * makes a test fail. The last test covers halving a whole poly-Bezier in place.
 */
#include "maths/BezierSubdivision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "maths/BezierSubdivisionT.h"

namespace bezier_subdivision_test {

using namespace KyvSoftware::Maths;

namespace {

std::vector<PointF> SubdivideF(const float (&c)[8], float tolerance) {
  std::vector<PointF> out;
  SubdivideCubicBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                       [&out](float x, float y) { out.push_back({x, y}); }, tolerance);
  return out;
}

}  // namespace

TEST(BezierSubdivision, PointsRunFromStartToEnd) {
  const float straight[8] = {0, 0, 10, 0, 20, 0, 30, 0};
  EXPECT_EQ(SubdivideF(straight, 0.25f), (std::vector<PointF>{{0, 0}, {15, 0}, {30, 0}}));
  // The control points have no distance from the chord, so the flatness test compares 0 >= 0 and
  // accepts the whole curve at the first try.
  EXPECT_EQ(SubdivideF(straight, 0.0f).size(), 3u);  // inner points on the chord

  const float curve[8] = {0, 0, 0, 40, 40, 40, 40, 0};
  const auto pts = SubdivideF(curve, 0.25f);
  // Both control points lie 40 from the chord, and (40 + 40)^2 = 6400 is far above 0.25, so at
  // least one split must happen.
  ASSERT_GT(pts.size(), 3u);
  EXPECT_EQ(pts.front(), (PointF{0, 0}));
  EXPECT_EQ(pts.back(), (PointF{40, 0}));
  for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(pts[i].x, pts[i - 1].x) << i;
  // Every point is on the curve: x(t) is monotonic here, so check against y(t).
  for (const PointF& p : pts) EXPECT_LE(p.y, 30.0f + 1e-4f);
}

TEST(BezierSubdivision, NegativeToleranceSplitsToTheDepthLimit) {
  const float curve[8] = {0, 0, 0, 40, 40, 40, 40, 0};
  // A piece is accepted unconditionally at depth 11, so 2^11 = 2048 pieces give one point each;
  // the start and end points make 2050.
  EXPECT_EQ(SubdivideF(curve, -1.0f).size(), 2050u);
  std::vector<double> doubles;
  SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0,
                       [&](double x, double) { doubles.push_back(x); }, -1.0);
  EXPECT_EQ(doubles.size(), 2050u);
  const float same[8] = {3, 3, 9, 9, -4, 2, 3, 3};  // end points coincide: accepted at once
  // With a chord of length 0 both sides of the flatness test are zero, so even a negative
  // tolerance accepts: start, one middle point, end.
  EXPECT_EQ(SubdivideF(same, -1.0f).size(), 3u);
}

TEST(BezierSubdivision, ArrayFormHoldsTheSamePoints) {
  std::unique_ptr<double[]> owned;
  const int n = SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0, owned, 0.25);
  std::vector<double> viaSink;
  SubdivideCubicBezier(0.0, 0.0, 0.0, 40.0, 40.0, 40.0, 40.0, 0.0,
                       [&](double x, double y) { viaSink.insert(viaSink.end(), {x, y}); }, 0.25);
  // The returned count is of doubles, not points: x and y are stored in turn, so it is twice the
  // number of points.
  ASSERT_EQ(n, static_cast<int>(viaSink.size()));
  EXPECT_EQ(std::vector<double>(owned.get(), owned.get() + n), viaSink);
}

TEST(BezierSubdivision, DirectionsPrecedeEveryPoint) {
  std::vector<PointF> pts, dirs;
  auto run = [&](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    pts.clear();
    dirs.clear();
    SubdivideCubicBezier(x0, y0, x1, y1, x2, y2, x3, y3, [&](float x, float y) { pts.push_back({x, y}); },
                         [&](float x, float y) { dirs.push_back({x, y}); }, 0.25f);
  };
  run(0, 0, 1, 0, 2, 0, 3, 0);
  EXPECT_EQ(pts, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}}));
  EXPECT_EQ(dirs, (std::vector<PointF>{{1, 0}, {1, 0}, {1, 0}}));

  // First control point on the start: the tangent comes from the derivative just after it.
  run(0, 0, 0, 0, 10, 5, 20, 0);
  ASSERT_EQ(dirs.size(), pts.size());
  EXPECT_GT(dirs[0].x, 0.0f);
  // The slope near the start follows the second control point, (10, 5), hence 5 / 10 = 0.5.
  // Checking the ratio leaves the length of the direction open.
  EXPECT_NEAR(dirs[0].y / dirs[0].x, 0.5f, 1e-3f);

  // A curve shrunk to one point has no tangent; a zero direction is still delivered for each
  // point, so both lists stay in step.
  run(4, 4, 4, 4, 4, 4, 4, 4);
  EXPECT_EQ(dirs, (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}}));
}

// The subdivision written plainly, by recursion: left half, then right half.
template <class T>
void PlainSubdivision(int depth, T x0, T y0, T x1, T y1, T x2, T y2, T x3, T y3, T tolerance,
                      std::vector<T>& out) {
  const T half = T(0.5);
  const T x01 = (x0 + x1) * half, y01 = (y0 + y1) * half;
  const T x12 = (x1 + x2) * half, y12 = (y1 + y2) * half;
  const T x23 = (x2 + x3) * half, y23 = (y2 + y3) * half;
  const T x012 = (x01 + x12) * half, y012 = (y01 + y12) * half;
  const T x123 = (x12 + x23) * half, y123 = (y12 + y23) * half;
  const T x0123 = (x012 + x123) * half, y0123 = (y012 + y123) * half;
  // The depth limit bounds the recursion when the tolerance can't be met, as with a negative or
  // NaN one.
  bool accept = depth > 10;
  if (!accept) {
    const T dx = x3 - x0, dy = y3 - y0;
    // Each cross product is a control point's distance from the chord times the chord's length.
    // Comparing squares needs no root, and the length cancels out: the tolerance bounds the
    // squared sum of both distances, so 0.25 allows a sum of 0.5.
    const T e1 = std::fabs((x1 - x3) * dy - (y1 - y3) * dx);
    const T e2 = std::fabs((x2 - x3) * dy - (y2 - y3) * dx);
    accept = tolerance * (dx * dx + dy * dy) >= (e1 + e2) * (e1 + e2);
  }
  if (accept) {
    // A piece contributes its middle point, not its ends, so the caller has to add the curve's own
    // start and end.
    out.insert(out.end(), {x0123, y0123});
    return;
  }
  // Left before right keeps the points in order along the curve.
  PlainSubdivision(depth + 1, x0, y0, x01, y01, x012, y012, x0123, y0123, tolerance, out);
  PlainSubdivision(depth + 1, x0123, y0123, x123, y123, x23, y23, x3, y3, tolerance, out);
}

template <class T>
std::vector<T> Plain(const T (&c)[8], T tolerance) {
  std::vector<T> out{c[0], c[1]};
  PlainSubdivision(0, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], tolerance, out);
  out.insert(out.end(), {c[6], c[7]});
  return out;
}

// Equal to the bit, NaNs included.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  // Comparing with == would reject equal NaNs and let 0 pass for -0. The sizes are compared first
  // so that memcmp stays inside both buffers, and empty vectors skip it because their data may be
  // null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
void ExpectEveryFormLikeThePlainOne(std::uint32_t seed) {
  std::mt19937 random(seed);
  // A NaN tolerance makes the flatness comparison false, so these curves are split to the depth
  // limit, even closed ones.
  const T tolerances[] = {T(0.25), T(1), T(0.01), T(0), T(-1), std::numeric_limits<T>::quiet_NaN()};
  for (int round = 0; round < 1500; ++round) {
    const double reach = round % 4 == 0 ? 3.0 : round % 4 == 1 ? 100.0 : round % 4 == 2 ? 5000.0 : 1e7;
    std::uniform_real_distribution<double> coordinate(-reach, reach);
    T c[8];
    for (T& v : c) v = static_cast<T>(coordinate(random));
    // Whole coordinates, repeated points and closed curves, as drawn shapes give.
    if (round % 3 == 0)
      for (T& v : c) v = std::round(v);
    if (round % 7 == 0) {
      c[2] = c[0];
      c[3] = c[1];
    }
    // A closed curve has a zero chord, which ends the subdivision at once unless the tolerance is
    // NaN.
    if (round % 11 == 0) {
      c[6] = c[0];
      c[7] = c[1];
    }
    const T tolerance = tolerances[round % 6];
    const std::vector<T> expected = Plain(c, tolerance);
    std::vector<T> withTemplate, withFunction;
    SubdivideCubicBezierWith(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                             [&](T x, T y) { withTemplate.insert(withTemplate.end(), {x, y}); }, tolerance);
    SubdivideCubicBezier(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                         [&](T x, T y) { withFunction.insert(withFunction.end(), {x, y}); }, tolerance);
    ASSERT_TRUE(SameBits(withTemplate, expected)) << "round " << round;
    ASSERT_TRUE(SameBits(withFunction, expected)) << "round " << round;
    if constexpr (std::is_same_v<T, float>) {
      // The form with directions, against the scalar body, degenerate legs included.
      if (round % 13 == 0) {
        // This changes the curve after the expected points were worked out, so in these rounds the
        // points are compared with the scalar body alone and the check against the plain recursion
        // is left out below.
        c[4] = c[6];
        c[5] = c[7];
      }
      std::vector<T> points, directions, scalarPoints, scalarDirections;
      SubdivideCubicBezier(
          c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], [&](T x, T y) { points.insert(points.end(), {x, y}); },
          [&](T x, T y) { directions.insert(directions.end(), {x, y}); }, tolerance);
      auto toPoints = [&](T x, T y) { scalarPoints.insert(scalarPoints.end(), {x, y}); };
      auto toDirections = [&](T x, T y) { scalarDirections.insert(scalarDirections.end(), {x, y}); };
      SubdivisionDetail::SubdivideScalarT<true>(Private::Subdivide<T>{0, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]},
                                                tolerance, toPoints, toDirections);
      ASSERT_TRUE(SameBits(points, scalarPoints)) << "round " << round;
      ASSERT_TRUE(SameBits(directions, scalarDirections)) << "round " << round;
      if (round % 13 != 0) {
        ASSERT_TRUE(SameBits(points, expected)) << "round " << round;
      }
    }
  }
}

TEST(BezierSubdivision, EveryFormGivesThePointsOfThePlainRecursion) {
  ExpectEveryFormLikeThePlainOne<float>(180);
  ExpectEveryFormLikeThePlainOne<double>(181);
}

TEST(BezierSubdivision, PolyBezierHalving) {
  std::vector<PointF> three{{0, 0}, {1, 1}, {2, 2}};
  SubdividePolyCubicBezier(three);
  // Fewer than four points hold no segment, so the list is emptied rather than left as it was.
  EXPECT_TRUE(three.empty());

  std::vector<PointF> one{{0, 0}, {3, 0}, {6, 0}, {9, 0}};
  SubdividePolyCubicBezier(one);
  EXPECT_EQ(one, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}, {4.5f, 0}, {6, 0}, {7.5f, 0}, {9, 0}}));

  std::vector<PointF> two{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {4, -4}, {8, -4}, {8, 0}, {99, 99}};
  SubdividePolyCubicBezier(two);
  // Seven points make two segments; each halved segment adds six points to the first one: 6 * 2 +
  // 1 = 13.
  ASSERT_EQ(two.size(), 13u);  // the trailing partial point is dropped
  EXPECT_EQ(two[3], (PointF{2, 3}));
  // The joint of the two segments is kept unchanged at index 6 and appears once.
  EXPECT_EQ(two[6], (PointF{4, 0}));
  EXPECT_EQ(two[12], (PointF{8, 0}));
}

}  // namespace bezier_subdivision_test
