/*
 * Checks the double and float forms of the rounding function against a table of halves, values at
 * the edges of the int range, infinities and NaN.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "maths/Rounding.h"

namespace rounding_test {

using KyvSoftware::Maths::RoundHalfAwayFromZero;

TEST(Rounding, HalvesAwayFromZeroAndSaturatesOutsideTheIntRange) {
  struct Case {
    double value;
    int expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2147483646.6 reaches INT_MAX by plain rounding, while 2147483647.5 would round to 2^31 and has
  // to saturate. NaN is expected to give INT_MIN.
  const Case cases[] = {
      {2.5, 3},          {-2.5, -3},         {2.4999, 2},         {-0.4, 0},
      {0.0, 0},          {2147483646.6, INT_MAX}, {-2147483647.6, INT_MIN},
      {2147483647.4, INT_MAX}, {2147483647.5, INT_MAX}, {-2147483648.4, INT_MIN},
      {1e30, INT_MAX},   {-1e30, INT_MIN},   {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
      {nan, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfAwayFromZero(c.value), c.expected) << c.value;
    const float f = static_cast<float>(c.value);
    // Floats near 2^31 are whole numbers; only the saturation matters there.
    if (std::fabs(c.value) < 1e9 || !std::isfinite(c.value)) {
      EXPECT_EQ(RoundHalfAwayFromZero(f), c.expected) << c.value << " as float";
    }
  }
  // Floats just below 2^31 are 128 apart, so 2147483520 is the last one that fits an int and must
  // come back unchanged.
  EXPECT_EQ(RoundHalfAwayFromZero(2147483520.0f), 2147483520);
  EXPECT_EQ(RoundHalfAwayFromZero(2147483648.0f), INT_MAX);
  EXPECT_EQ(RoundHalfAwayFromZero(-2147483648.0f), INT_MIN);
  EXPECT_EQ(RoundHalfAwayFromZero(-2147483904.0f), INT_MIN);
}

}  // namespace rounding_test
