/*
 * Checks that a seed and two inclusive bounds fix the numbers drawn, that the draws stay inside
 * the bounds, and that ranges wider than an int can measure still work.
 */
#include "maths/RandomNumberInIntegerRange.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace random_number_in_integer_range_test {

using namespace KyvSoftware::Maths;

TEST(RandomNumberInIntegerRange, StandardTwisterScaledIntoTheRange) {
  // The standard engine's first outputs for seed 5489 are 3499211612, 581869302,
  // 3890346734, 3586334585, 545404204.
  CRandomNumberInIntegerRange r(5489, 0, 9);
  // The expected values are the engine outputs scaled by width / 2^32 and rounded down: 3499211612
  // * 10 / 2^32 is 8.15, hence 8, where a remainder by 10 would give 2.
  std::vector<int> got;
  for (int i = 0; i < 5; ++i) got.push_back(r.GetRandomNumber());
  EXPECT_EQ(got, (std::vector<int>{8, 1, 9, 8, 1}));

  r.SetSeed(5489);
  EXPECT_EQ(r.GetRandomNumber(), 8);

  CRandomNumberInIntegerRange shifted(5489, -100, -91);
  EXPECT_EQ(shifted.GetRandomNumber(), -92);
}

TEST(RandomNumberInIntegerRange, StaysInsideTheRange) {
  CRandomNumberInIntegerRange r(12345, -3, 4);
  std::vector<int> seen(8, 0);
  for (int i = 0; i < 2000; ++i) {
    const int v = r.GetRandomNumber();
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 4);
    ++seen[static_cast<std::size_t>(v + 3)];
  }
  for (int n : seen) EXPECT_GT(n, 150);
  CRandomNumberInIntegerRange single(1, 7, 7);
  EXPECT_EQ(single.GetRandomNumber(), 7);
}

TEST(RandomNumberInIntegerRange, RangesWiderThanHalfTheIntegers) {
  CRandomNumberInIntegerRange full(5489, INT_MIN, INT_MAX);
  // The range holds 2^32 values, so scaling leaves the output unchanged and the result is
  // 3499211612 - 2147483648 = 1351727964.
  EXPECT_EQ(full.GetRandomNumber(), static_cast<int>(3499211612LL + INT_MIN));
  CRandomNumberInIntegerRange wide(77, -2000000000, 2000000000);
  for (int i = 0; i < 1000; ++i) {
    const int v = wide.GetRandomNumber();
    ASSERT_GE(v, -2000000000);
    ASSERT_LE(v, 2000000000);
  }
}

}  // namespace random_number_in_integer_range_test
