/*
 * Checks squared distances and cosines at the sizes refined grids reach, where 32-bit products
 * would overflow, and a crossing test on small closed polygons, with degenerate input for the last
 * two.
 */
#include "autoloom/outlinetosatin/MathsFns.h"

#include <gtest/gtest.h>

#include <vector>

namespace maths_fns_test {

using KyvSoftware::CommonTypes::PointI;
using namespace KyvSoftware::MathsFns;

TEST(MathsFns, DistanceSquaredPassesThe32BitRange) {
  EXPECT_EQ(GetDistanceSquared({0, 0}, {3, 4}), 25);
  // 5 x 10^9: refined grids of large pictures get here.
  EXPECT_EQ(GetDistanceSquared({0, 0}, {50000, 50000}), 5'000'000'000LL);
  EXPECT_EQ(GetDistanceSquared({-100000, 7}, {100000, 7}), 40'000'000'000LL);
}

TEST(MathsFns, CosAngle) {
  EXPECT_DOUBLE_EQ(GetCosAngle({1, 0}, {0, 0}, {0, 1}), 0.0);   // right angle
  // An arm of length zero has no direction; the answer is 0.0 instead of zero divided by zero.
  EXPECT_DOUBLE_EQ(GetCosAngle({0, 0}, {0, 0}, {5, 5}), 0.0);   // coinciding points
  EXPECT_DOUBLE_EQ(GetCosAngle({-3, 0}, {0, 0}, {7, 0}), -1.0); // straight on
  EXPECT_DOUBLE_EQ(GetCosAngle({3, 4}, {0, 0}, {3, 4}), 1.0);
  // The dot product 10^10 + 1 would wrap in 32 bits.
  const double c = GetCosAngle({100000, 0}, {0, 0}, {100000, 1});
  EXPECT_GT(c, 0.99999);
  // The exact value is about 1 - 5e-11, and rounding must not lift it above 1.
  EXPECT_LE(c, 1.0);
}

TEST(MathsFns, SelfIntersection) {
  const std::vector<PointI> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<PointI> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const std::vector<PointI> figureEight{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  const std::vector<PointI> triangle{{0, 0}, {10, 0}, {5, 8}};
  // The closing edge crosses the second one.
  const std::vector<PointI> closingCrosses{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {12, 5}};
  // Neighbouring edges share a corner, which must not count as a crossing.
  EXPECT_FALSE(IsPolygonSelfIntersecting(square.data(), 4));
  EXPECT_FALSE(IsPolygonSelfIntersecting(reversed.data(), 4));
  // The first and third edges cross at (5, 5).
  EXPECT_TRUE(IsPolygonSelfIntersecting(figureEight.data(), 4));
  EXPECT_FALSE(IsPolygonSelfIntersecting(triangle.data(), 3));
  EXPECT_TRUE(IsPolygonSelfIntersecting(closingCrosses.data(), 5));
  // Two points only make a line there and back, which counts as no crossing.
  EXPECT_FALSE(IsPolygonSelfIntersecting(figureEight.data(), 2));
  EXPECT_FALSE(IsPolygonSelfIntersecting(nullptr, 0));
}

}  // namespace maths_fns_test
