#include "maths/WholeHypot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using KyvSoftware::Maths::kWholeHypotReach;
using KyvSoftware::Maths::WholeHypot;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The library's hypot is not sqrt(x * x + y * y) to the last bit (it differs for
// 17 and 27, say): the table must hold its own answers, every sign included.
TEST(WholeHypot, EveryWholePairAroundTheTableGivesTheLibrarysBits) {
  int differ = 0;
  for (int x = -kWholeHypotReach - 4; x <= kWholeHypotReach + 4; ++x) {
    for (int y = -kWholeHypotReach - 4; y <= kWholeHypotReach + 4; ++y) {
      volatile double vx = x, vy = y;
      const double dx = vx, dy = vy;
      if (!SameBits(WholeHypot(dx, dy), std::hypot(dx, dy))) ++differ;
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(SameBits(WholeHypot(-0.0, 0.0), std::hypot(-0.0, 0.0)));
  // Read at run time: the compiler's own hypot of constants is another one.
  volatile double x = 17, y = 27;
  EXPECT_FALSE(SameBits(WholeHypot(x, y), std::sqrt(x * x + y * y)));
  EXPECT_TRUE(SameBits(WholeHypot(x, y), std::hypot(double{x}, double{y})));
}

TEST(WholeHypot, FractionsLargeValuesAndNonFiniteGoToTheLibrary) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double cases[][2] = {{0.5, 3.0},       {127.25, 1.0},  {127.0, 127.0},   {128.0, 0.0}, {-1e9, 7.0},
                             {3.0, 1e-300},    {inf, 2.0},     {2.0, -inf},      {nan, 1.0},   {1.0, nan},
                             {-127.0, -127.0}, {2147483648.0, 1.0}, {-4294967296.5, 2.0}};
  for (const auto& c : cases) {
    volatile double x = c[0], y = c[1];
    const double want = std::hypot(double{x}, double{y});
    const double got = WholeHypot(x, y);
    if (std::isnan(want))
      EXPECT_TRUE(std::isnan(got)) << c[0] << ", " << c[1];
    else
      EXPECT_TRUE(SameBits(got, want)) << c[0] << ", " << c[1];
  }
}

}  // namespace
