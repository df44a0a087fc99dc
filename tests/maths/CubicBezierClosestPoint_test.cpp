/*
 * Checks the search for the nearest point on a cubic Bezier, which returns a distance and a
 * parameter, against exact geometry and dense sampling. At evaluates a curve on its own, and
 * BruteForceDistance walks it for a reference distance. The last two arguments of the search are
 * the ends of the parameter range, and the one given first wins when both ends are equally near.
 */
#include "maths/CubicBezierClosestPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cubic_bezier_closest_point_test {

using namespace KyvSoftware::Maths;

namespace {

PointF At(const PointF* b, double t) {
  const double s = 1 - t;
  return {float(s * s * s * b[0].x + 3 * s * s * t * b[1].x + 3 * s * t * t * b[2].x +
                t * t * t * b[3].x),
          float(s * s * s * b[0].y + 3 * s * s * t * b[1].y + 3 * s * t * t * b[2].y +
                t * t * t * b[3].y)};
}

// With 20001 samples the result can lie slightly above the true distance but, rounding aside,
// never below it, hence the tolerance where it is compared.
double BruteForceDistance(const PointF* b, PointF p) {
  double best = 1e300;
  for (int i = 0; i <= 20000; ++i) {
    const PointF q = At(b, i / 20000.0);
    best = std::fmin(best, std::hypot(double(q.x) - p.x, double(q.y) - p.y));
  }
  return best;
}

}  // namespace

TEST(CubicBezierClosestPoint, PointOnTheCurve) {
  const PointF arch[4] = {{0, 0}, {30, 100}, {70, 100}, {100, 0}};
  const PointF p = At(arch, 0.3);
  const auto [distance, t] = ClosestApproachToCubicBezier(arch, p, 0, 1);
  EXPECT_NEAR(distance, 0.0f, 1e-3f);
  EXPECT_NEAR(t, 0.3f, 1e-4f);
}

TEST(CubicBezierClosestPoint, BeyondTheEndOfAStraightCubic) {
  const PointF line[4] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  const auto [distance, t] = ClosestApproachToCubicBezier(line, {40, 0}, 0, 1);
  EXPECT_FLOAT_EQ(distance, 10.0f);
  EXPECT_EQ(t, 1.0f);
  const auto before = ClosestApproachToCubicBezier(line, {-3, 4}, 0, 1);
  EXPECT_FLOAT_EQ(before.first, 5.0f);
  EXPECT_EQ(before.second, 0.0f);
}

TEST(CubicBezierClosestPoint, DegenerateCubicGivesTheFirstCandidate) {
  const PointF dot[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  const auto [distance, t] = ClosestApproachToCubicBezier(dot, {8, 9}, 0, 1);
  EXPECT_FLOAT_EQ(distance, 5.0f);
  EXPECT_EQ(t, 0.0f);
}

TEST(CubicBezierClosestPoint, EqualEndsGoToTheFirstCandidate) {
  // Nearer to both ends than to the middle, and exactly as near to each.
  const PointF arch[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // Both ends are sqrt(50 * 50 + 200 * 200), about 206, away, while the top of the arch, at y =
  // 75, is 275 away. Swapping the last two arguments moves the win to t = 1.
  const auto r = ClosestApproachToCubicBezier(arch, {50, -200}, 0, 1);
  EXPECT_FLOAT_EQ(r.first, std::hypot(50.0f, 200.0f));
  EXPECT_EQ(r.second, 0.0f);
  EXPECT_EQ(ClosestApproachToCubicBezier(arch, {50, -200}, 1, 0).second, 1.0f);
}

TEST(CubicBezierClosestPoint, AgreesWithDenseSampling) {
  struct Case {
    PointF bezier[4];
    PointF p;
  } cases[] = {
      {{{0, 0}, {30, 100}, {70, 100}, {100, 0}}, {50, 40}},
      {{{0, 0}, {30, 100}, {70, 100}, {100, 0}}, {-20, 60}},
      {{{0, 0}, {100, 100}, {0, 100}, {100, 0}}, {50, 70}},  // self-intersecting loop
      {{{10, -5}, {-40, 30}, {80, 90}, {20, 20}}, {0, 0}},
      {{{0, 0}, {0, 0}, {50, 50}, {50, 50}}, {60, 10}},
      {{{-100, 200}, {300, -50}, {-200, -50}, {150, 200}}, {25, 40}},
  };
  for (const Case& c : cases) {
    const auto [distance, t] = ClosestApproachToCubicBezier(c.bezier, c.p, 0, 1);
    const double expect = BruteForceDistance(c.bezier, c.p);
    EXPECT_NEAR(distance, expect, 1e-2 + 1e-4 * expect) << c.p.x << "," << c.p.y;
    // The parameter is checked by going back to the curve, not against an expected t, since a
    // symmetric arch or a loop can have two parameters equally near.
    const PointF q = At(c.bezier, t);
    EXPECT_NEAR(std::hypot(q.x - c.p.x, q.y - c.p.y), distance, 1e-2) << "t " << t;
    EXPECT_TRUE(t >= 0 && t <= 1) << t;
  }
}

}  // namespace cubic_bezier_closest_point_test
