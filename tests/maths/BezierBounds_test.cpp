#include "maths/BezierBounds.h"

#include <gtest/gtest.h>

namespace bezier_bounds_test {

using namespace KyvSoftware::Maths;

TEST(BezierBounds, CubicExtremaWidenTheBounds) {
  struct Case {
    float xs[4], ys[4];
    float minX, minY, maxX, maxY;
  } cases[] = {
      {{0, 10, 10, 0}, {0, 0, 10, 10}, 0, 0, 7.5f, 10},      // x peaks at t = 0.5
      {{0, 1, 2, 3}, {5, 5, 5, 5}, 0, 5, 3, 5},              // straight: the ends alone
      {{0, -8, 8, 0}, {0, 0, 0, 0}, -2.309401f, 0, 2.309401f, 0},
      // Ends a hair apart leave a square term of rounding: the peak still counts.
      {{-2.57e-39f, 10, 10, 0}, {0, 0, 10, 10}, -2.57e-39f, 0, 7.5f, 10},
      {{1e-7f, -40, -40, 0}, {0, 0, 0, 0}, -30, 0, 1e-7f, 0},
  };
  for (const Case& c : cases) {
    float minX = c.xs[0], minY = c.ys[0], maxX = c.xs[0], maxY = c.ys[0];
    UpdateBoundsWithCubicBezier(c.xs, c.ys, minX, minY, maxX, maxY);
    EXPECT_NEAR(minX, c.minX, 1e-5) << c.xs[1];
    EXPECT_NEAR(minY, c.minY, 1e-5) << c.xs[1];
    EXPECT_NEAR(maxX, c.maxX, 1e-5) << c.xs[1];
    EXPECT_NEAR(maxY, c.maxY, 1e-5) << c.xs[1];
  }
  // Bounds are only ever widened.
  const float xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
  float minX = -50, minY = -50, maxX = 50, maxY = 50;
  UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, -50);
  EXPECT_EQ(maxY, 50);
}

TEST(BezierBounds, IntegerFormGrowsToWholeUnits) {
  const PointI c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  RectI r{0, 0, 0, 0};
  UpdateBoundsWithCubicBezier(c, r);
  EXPECT_EQ(r, (RectI{0, 0, 8, 10}));
  const PointI d[4] = {{0, 0}, {-10, 0}, {-10, -10}, {0, -10}};
  RectI s{0, 0, 1, 1};
  UpdateBoundsWithCubicBezier(d, s);
  EXPECT_EQ(s, (RectI{-8, -10, 1, 1}));
}

TEST(BezierBounds, PolyBezierBounds) {
  EXPECT_EQ(BoundsOfPolyCubicBezier(nullptr, 0), (RectF{0, 0, 0, 0}));
  const PointF pts[] = {{3, 4}, {100, 100}, {-50, 7}, {0, 10}, {0, 20}, {10, 20}, {10, 10}};
  EXPECT_EQ(BoundsOfPolyCubicBezier(pts, 3), (RectF{3, 4, 0, 0}));
  const PointF arc[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 20}, {0, 20}};
  EXPECT_EQ(BoundsOfPolyCubicBezier(arc, 7), (RectF{-7.5f, 0, 15, 20}));
  EXPECT_EQ(BoundsOfPolyCubicBezier(arc, 6), (RectF{0, 0, 7.5f, 10}));  // partial segment ignored
}

}  // namespace bezier_bounds_test
