/*
 * Checks the transformers between stored values and what controls show: integer tests, angles,
 * text colours, zoom percentages and lengths. Each test calls Transform or ReverseTransform
 * directly and compares the resulting Value, whose kind matters as much as its number. Three kinds
 * of odd input recur: an empty value, text where a number belongs, and numbers that are not finite
 * or too large. The answers to them differ between the classes, so each class has its own
 * expectations.
 */
#include "core/ValueTransformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/MmToInchTransformer.h"

namespace value_transformers_test {

namespace {

using Runtime::Value;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// The answer is a number, 1.0 or 0.0, and an empty value counts as 0. The fraction is dropped
// before comparing: 2.5 becomes 2, so IsNot2 gives 0, and 4.9 becomes 4, so Is4 gives 1.
TEST(IntegerTestTransformerTest, ComparesTheIntegerPartWithTheClassInteger) {
  EXPECT_EQ(KYVTransformerIs0().Transform(Value()), Value(1.0));
  EXPECT_EQ(KYVTransformerIs0().Transform(Value(0.0)), Value(1.0));
  EXPECT_EQ(KYVTransformerIs0().Transform(Value(1.0)), Value(0.0));
  EXPECT_EQ(KYVTransformerIsNot2().Transform(Value(2.0)), Value(0.0));
  EXPECT_EQ(KYVTransformerIsNot2().Transform(Value(2.5)), Value(0.0));
  EXPECT_EQ(KYVTransformerIsNot2().Transform(Value(3.0)), Value(1.0));
  EXPECT_EQ(KYVTransformerIs4().Transform(Value(4.9)), Value(1.0));
  EXPECT_EQ(KYVTransformerIsNot0().Transform(Value()), Value(0.0));
  // Not finite: equal to no integer.
  EXPECT_EQ(KYVTransformerIs3().Transform(Value(kNaN)), Value(0.0));
  EXPECT_EQ(KYVTransformerIsNot1().Transform(Value(kInfinity)), Value(1.0));
  EXPECT_FALSE(KYVTransformerIs1().AllowsReverseTransformation());
}

TEST(IntegerTestTransformerTest, BaseClassesUsedDirectlyThrowOnTheFirstTransformation) {
  const auto expectNotImplemented = [](const Runtime::ValueTransformer& transformer) {
    try {
      transformer.Transform(Value(1.0));
      // Reached only when Transform returns; without it a base class that quietly gave a value
      // would pass.
      ADD_FAILURE() << "no exception";
    } catch (const TransformNotImplemented& exception) {
      EXPECT_STREQ(TransformNotImplemented::Name(), "KYVTransformNotImplemented");
      EXPECT_STREQ(exception.what(), "You should not use KYVTransformerIsX or KYVTransformerIsNotX directly");
    }
  };
  expectNotImplemented(KYVTransformerIsX());
  expectNotImplemented(KYVTransformerIsNotX());
}

// Quarter 5 adds 450 degrees, a quarter turn plus a full one, and quarter 7 adds 630, three
// quarters plus a full one. The remainder by 360 keeps the sign of the sum: 300 gives 750 and
// shows 30, -100 gives 350, but -500 gives -50. Fractions are dropped, so 45.9 shows 135.
TEST(FillAngleTransformerTest, ShowsStoredPlusNinetyAndStoresShownPlusTwoHundredSeventy) {
  const KyvFillAngleTransformer transformer;
  EXPECT_EQ(transformer.Forward().sign, 1);
  EXPECT_EQ(transformer.Forward().quarter, 5);
  EXPECT_EQ(transformer.Reverse().sign, 1);
  EXPECT_EQ(transformer.Reverse().quarter, 7);
  struct Case {
    double in;
    double shown;
  };
  for (const Case c : {Case{0, 90}, Case{300, 30}, Case{-100, 350}, Case{-500, -50}, Case{45.9, 135}}) {
    EXPECT_EQ(transformer.Transform(Value(c.in)), Value(c.shown)) << c.in;
  }
  // Here 90 + 630 = 720 leaves 0, and 0 + 630 leaves 270, so a stored 0 shown as 90 comes back as
  // 0.
  EXPECT_EQ(transformer.ReverseTransform(Value(90.0)), Value(0.0));
  EXPECT_EQ(transformer.ReverseTransform(Value(0.0)), Value(270.0));
  EXPECT_EQ(transformer.Transform(Value()), Value());
  EXPECT_EQ(transformer.Transform(Value(std::string("north"))), Value(std::string("text")));
}

TEST(FillAngleTransformerTest, HugeAnglesAreReducedAndNonFiniteOnesGiveNothing) {
  const KyvFillAngleTransformer transformer;
  // Reduced before any conversion to int: a whole angle within one turn, of the sign of
  // the turned angle.
  for (const double huge : {1e30, -1e300, 3e9, -3e9}) {
    const Value shown = transformer.Transform(Value(huge));
    ASSERT_NE(Runtime::NumberOf(shown), nullptr) << huge;
    const double angle = *Runtime::NumberOf(shown);
    EXPECT_EQ(angle, std::trunc(angle)) << huge;
    EXPECT_LT(std::fabs(angle), 360.0) << huge;
  }
  // Within the int range the answer is the exact one.
  EXPECT_EQ(transformer.Transform(Value(2147483000.0)), Value(290.0));
  for (const double bad : {kInfinity, -kInfinity, kNaN}) {
    EXPECT_EQ(transformer.Transform(Value(bad)), Value()) << bad;
    EXPECT_EQ(transformer.ReverseTransform(Value(bad)), Value()) << bad;
  }
}

TEST(AngleMappingTest, FindsSignAndQuarterTurnsFromTwoDirectionPairs) {
  // 0 -> 1 and 1 -> 2: a quarter turn forward.
  const AngleMapping turn(0, 1, 1, 2);
  // Both directions step by one, so the sign is 1; the first pair moves 0 to 1, and a full turn of
  // four quarters is added to that: 1 + 4 = 5.
  EXPECT_EQ(turn.sign, 1);
  EXPECT_EQ(turn.quarter, 5);
  // 0 -> 0 and 1 -> 3: a mirror.
  const AngleMapping mirror(0, 0, 1, 3);
  // From 0 to 3 is one step back modulo 4, hence the sign -1. The offset is 0 + 4 quarters, so 30
  // maps to -30 + 360 = 330.
  EXPECT_EQ(mirror.sign, -1);
  EXPECT_EQ(mirror.quarter, 4);
  EXPECT_EQ(mirror.Map(30.0), 330);
}

TEST(TextColorTransformerTest, TruthGivesControlTextColour) {
  const KyvTextEnabledColorForBool transformer;
  EXPECT_EQ(transformer.Transform(Value(1.0)), Value(Runtime::TextColor::Control));
  EXPECT_EQ(transformer.Transform(Value(0.0)), Value(Runtime::TextColor::DisabledControl));
  EXPECT_EQ(transformer.Transform(Value()), Value());
  EXPECT_EQ(transformer.Transform(Value(std::string("yes"))), Value(std::string("text")));
}

// The slider runs from 1000 to 3000 and positions outside are held at its ends. Around the middle
// it sticks to 100: 1900, 2000 and 2100 give the same percentage. The template argument changes
// the percentages at the ends, here to 25 and 400.
TEST(ZoomPercentageTransformerTest, SliderPositionsGiveTheKnownPercentages) {
  struct Case {
    float slider;
    float percentage;
  };
  for (const Case c : {Case{1000, 8}, Case{2000, 100}, Case{1900, 100}, Case{2100, 100}, Case{3000, 800},
                       Case{500, 8}, Case{3500, 800}}) {
    EXPECT_EQ(SliderToPercentage(c.slider), c.percentage) << c.slider;
  }
  EXPECT_EQ(SliderToPercentage<KYVZoomPercentageTransformer25to400>(1000), 25.0f);
  EXPECT_EQ(SliderToPercentage<KYVZoomPercentageTransformer25to400>(3000), 400.0f);
  const float hundred = PercentageToSlider(100);
  // Since 1900 and 2100 both read back as 100, only a position between them is asked for, not an
  // exact one.
  EXPECT_GT(hundred, 1900.0f);
  EXPECT_LT(hundred, 2100.0f);
  EXPECT_EQ(PercentageToSlider(1000), 3000.0f);
  EXPECT_EQ(PercentageToSlider(1), 1000.0f);
}

// The scale is logarithmic and in single precision, so the way back has to land on the whole
// number again; 99 and 101 lie right beside the sticky 100.
TEST(ZoomPercentageTransformerTest, RoundTripsAWholePercentageThroughTheSlider) {
  const KYVZoomPercentageTransformer transformer;
  for (const float percentage : {8.0f, 12.0f, 33.0f, 99.0f, 101.0f, 250.0f, 799.0f}) {
    EXPECT_EQ(transformer.sliderToPercentage(transformer.percentageToSlider(percentage)), percentage);
  }
}

// Transform takes the percentage and gives the slider position, the reverse of what the name of
// the percentage side may suggest; swapping the two calls would put 800 where 3000 belongs.
TEST(ZoomPercentageTransformerTest, ForwardGivesTheSliderReverseThePercentage) {
  const KYVZoomPercentageTransformer transformer;
  const Value slider = transformer.Transform(Value(800.0));
  EXPECT_EQ(slider, Value(3000.0));
  EXPECT_EQ(transformer.ReverseTransform(Value(1000.0)), Value(8.0));
  EXPECT_EQ(transformer.Transform(Value()), Value());
  EXPECT_EQ(transformer.Transform(Value(std::string("x"))), Value(std::string("text")));
  // Beyond the float range, infinite; NaN has no slider and no percentage.
  EXPECT_EQ(transformer.Transform(Value(1e300)), Value(3000.0));
  EXPECT_EQ(transformer.ReverseTransform(Value(-1e300)), Value(8.0));
  EXPECT_EQ(transformer.Transform(Value(kNaN)), Value());
  EXPECT_EQ(transformer.ReverseTransform(Value(kNaN)), Value());
  EXPECT_EQ(transformer.Transform(Value(-5.0)), Value());  // no logarithm
}

// Text and an empty value give an empty string, while an infinite, NaN or too large number such as
// 3e9 gives an empty Value; the two are not equal. ReverseTransform formats as well and does not
// parse: 12 gives "12%".
TEST(ZoomStringPercentageTransformerTest, RoundsHalfAwayFromZeroAndGivesEmptyTextForNonNumbers) {
  const KYVZoomStringPercentageTransformer transformer;
  EXPECT_EQ(transformer.Transform(Value(99.5)), Value(std::string("100%")));
  EXPECT_EQ(transformer.Transform(Value(-0.5)), Value(std::string("-1%")));
  EXPECT_EQ(transformer.Transform(Value(33.4)), Value(std::string("33%")));
  EXPECT_EQ(transformer.Transform(Value(std::string("50"))), Value(std::string()));
  EXPECT_EQ(transformer.Transform(Value()), Value(std::string()));
  EXPECT_EQ(transformer.ReverseTransform(Value(12.0)), Value(std::string("12%")));
  for (const double bad : {kInfinity, kNaN, 3e9}) EXPECT_EQ(transformer.Transform(Value(bad)), Value()) << bad;
}

TEST(MmToMmTransformerTest, ReverseRoundsToWholeUnitsOrTenthsHalfAwayFromZero) {
  const KyvMmToMmTransformer whole;
  const KyvMmToMmTransform_Hi tenths;
  // Floats: 12.3 and 12.4 to single precision, whose tenths reach the drawing whole.
  const auto number = [](const Value& value) { return Runtime::NumberOf(value) ? *Runtime::NumberOf(value) : -1.0; };
  EXPECT_FLOAT_EQ(static_cast<float>(number(tenths.ReverseTransform(Value(12.34)))), 12.3f);
  EXPECT_FLOAT_EQ(static_cast<float>(number(tenths.ReverseTransform(Value(12.35)))), 12.4f);
  // 12.4 in single precision lies slightly below 12.4, so the added 0.5 keeps the cast to int from
  // cutting 123.99 down to 123.
  EXPECT_EQ(static_cast<int>(number(tenths.ReverseTransform(Value(12.35))) * 10 + 0.5), 124);
  EXPECT_EQ(whole.ReverseTransform(Value(2.5)), Value(3.0));
  EXPECT_EQ(whole.ReverseTransform(Value(-2.5)), Value(-3.0));
  // The value passes through a float even on the way forward, so 0.1 comes back as the widened
  // 0.1f, which differs from the double 0.1.
  EXPECT_EQ(whole.Transform(Value(0.1)), Value(static_cast<double>(0.1f)));
  EXPECT_EQ(whole.Transform(Value()), Value());
  EXPECT_EQ(whole.ReverseTransform(Value()), Value());
  // Text is answered with the name of the class itself, here and in the inch transformers, not
  // with "text" as in the angle, colour and zoom ones.
  EXPECT_EQ(whole.Transform(Value(std::string("x"))), Value(std::string("KyvMmToMmTransformer")));
  EXPECT_EQ(tenths.ReverseTransform(Value(std::string("x"))), Value(std::string("KyvMmToMmTransform_Hi")));
  for (const double bad : {kInfinity, kNaN, 1e30}) {
    EXPECT_EQ(whole.ReverseTransform(Value(bad)), Value()) << bad;
    EXPECT_EQ(tenths.ReverseTransform(Value(bad)), Value()) << bad;
  }
}

TEST(MmToInchTransformerTest, InchesBackToTenthsOrWholeMillimetres) {
  const MmToInchTransformer_Hi hi;
  const MmToInchTransformer_Lo lo;
  EXPECT_EQ(hi.Transform(Value(25.4)), Value(1.0));
  const Value shown = hi.Transform(Value(28.0));
  ASSERT_NE(Runtime::NumberOf(shown), nullptr);
  EXPECT_NEAR(*Runtime::NumberOf(shown), 1.10236, 1e-5);
  // 28 / 25.4 is about 1.10236 inches; times 25.4 and rounded to tenths, that is 28.0 again, so
  // showing and storing a length does not shift it.
  EXPECT_EQ(hi.ReverseTransform(shown), Value(28.0));
  EXPECT_EQ(hi.ReverseTransform(Value(1.0)), Value(static_cast<double>(25.4f)));
  // The Lo class rounds to whole millimetres: 25.4 becomes 25, and -0.5 inch is -12.7, which
  // becomes -13.
  EXPECT_EQ(lo.ReverseTransform(Value(1.0)), Value(25.0));
  EXPECT_EQ(lo.ReverseTransform(Value(-0.5)), Value(-13.0));
  EXPECT_EQ(hi.Transform(Value()), Value());
  EXPECT_EQ(lo.Transform(Value(std::string("x"))), Value(std::string("MmToInchTransformer_Lo")));
  EXPECT_EQ(hi.ReverseTransform(Value(kNaN)), Value());
  EXPECT_EQ(lo.ReverseTransform(Value(1e12)), Value());
}

}  // namespace

}  // namespace value_transformers_test
