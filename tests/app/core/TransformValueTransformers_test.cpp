/*
 * Checks two transformers by calling them directly with numbers, empty values and text. One turns
 * an angle a quarter on and back, the other multiplies by a hundred and divides again; both answer
 * text with the name of its kind instead of parsing it.
 */
#include "core/TransformValueTransformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace transform_value_transformers_test {

namespace {

using Runtime::Value;

// The sum stored + 90 is reduced by whole turns, and full turns keep their side: 270 gives 360 and
// 630 gives 720, both shown as 360, while -90 gives 0 and -450 gives -360, both shown as 0. At
// 1e30 the 90 is below the precision of a double, so the expected value is the remainder of 1e30
// itself.
TEST(KyvAngleTransformer1, ShowsAQuarterTurnOnWithinZeroTo360) {
  const KyvAngleTransformer1 transformer;
  const struct {
    double stored;
    double shown;
  } cases[] = {
      {-30, 60}, {300, 30}, {270, 360}, {0, 90}, {-90, 0}, {-450, 0}, {630, 360}, {271, 1},
      {-90.5, 359.5}, {1e30 - 90, std::fmod(1e30, 360.0)}, {-1e30, std::fmod(-1e30, 360.0) + 360},
  };
  for (const auto& c : cases) {
    const Value shown = transformer.Transform(Value(c.stored));
    ASSERT_NE(Runtime::NumberOf(shown), nullptr) << c.stored;
    EXPECT_DOUBLE_EQ(*Runtime::NumberOf(shown), c.shown) << c.stored;
  }
  EXPECT_EQ(transformer.ReverseTransform(Value(90.0)), Value(0.0));
  // The way back subtracts 90 under the same reduction: 0 gives -90, stored as 270, and 450 gives
  // 360, which stays 360.
  EXPECT_EQ(transformer.ReverseTransform(Value(0.0)), Value(270.0));
  EXPECT_EQ(transformer.ReverseTransform(Value(450.0)), Value(360.0));
  EXPECT_TRUE(transformer.AllowsReverseTransformation());
}

TEST(KyvAngleTransformer1, GivesNothingForNoAngleAndTheKindOfAnotherValue) {
  const KyvAngleTransformer1 transformer;
  for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(Runtime::IsNothing(transformer.Transform(Value(odd))));
    EXPECT_TRUE(Runtime::IsNothing(transformer.ReverseTransform(Value(odd))));
  }
  EXPECT_TRUE(Runtime::IsNothing(transformer.Transform(Value())));
  EXPECT_EQ(transformer.Transform(Value(std::string("12"))), Value(Runtime::KindName(Value(std::string()))));
}

TEST(KyvPercentTransformer, ShowsScalesAsPercentagesAndTakesThemBack) {
  const KyvPercentTransformer transformer;
  EXPECT_EQ(transformer.Transform(Value(1.25)), Value(125.0));
  EXPECT_EQ(transformer.ReverseTransform(Value(125.0)), Value(1.25));
  EXPECT_EQ(transformer.ReverseTransform(Value(-50.0)), Value(-0.5));
  EXPECT_TRUE(Runtime::IsNothing(transformer.Transform(Value())));
  EXPECT_EQ(transformer.ReverseTransform(Value(std::string("x"))), Value(Runtime::KindName(Value(std::string()))));
  EXPECT_TRUE(transformer.AllowsReverseTransformation());
}

}  // namespace

}  // namespace transform_value_transformers_test
