// A float's six significant digits made in integers are the text the plain general form
// gives wherever that form takes no exponent, and nothing is made where it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "export/vectorwriting/SVGWriter.h"
#include "FloatTextChecks.h"
#include "export/vectorwriting/VectorNumberText.h"

namespace general_six_digits_test {

using namespace KyvSoftware::Graphics;

namespace {

struct Differences : float_text_checks::TextDifferences {
  std::uint64_t made = 0;
  void Check(float value) {
    const std::string plain = FormatGeneral6(value);
    std::string fast = "x";  // appended, not replaced
    const bool done = AppendGeneral6Fixed(fast, value);
    made += done ? 1 : 0;
    const bool exponent = plain.find('e') != std::string::npos || plain.find("n") != std::string::npos;
    Note(value, done ? fast == "x" + plain : exponent && fast == "x", fast, plain);
  }
};

TEST(GeneralSixDigits, EveryFloatOfSomeExponentsAndRandomOthers) {
  Differences differences;
  // Binades about 1e-5 to 1e-4 (where the exponent form begins), about one, below and
  // above 1e6, and the subnormals; each with both signs.
  float_text_checks::EachFloatOfBinadesAndRandom({0u, 109u, 110u, 112u, 113u, 114u, 127u, 145u, 146u, 147u}, 146u, 3u,
                                                 53u, 22, [&](float value) { differences.Check(value); });
  EXPECT_EQ(differences.count, 0u) << differences.first;
  EXPECT_GT(differences.made, 1000000u);
}

TEST(GeneralSixDigits, TiesOfTheSixthDigit) {
  // With d decimals kept, k / 2^(d+1) for odd k lies halfway between two texts.
  Differences differences;
  for (int decimals = 0; decimals <= 9; ++decimals) {
    const double scale = std::ldexp(1.0, decimals + 1);
    const double low = scale * std::pow(10.0, 5 - decimals), high = scale * std::pow(10.0, 6 - decimals);
    for (double k = std::floor(low) + (static_cast<std::uint64_t>(std::floor(low)) % 2 == 0 ? 1 : 0); k < high && k < 1 << 24;
         k += 2 * std::max(1.0, std::floor((high - low) / 200000))) {
      differences.Check(static_cast<float>(k / scale));
      differences.Check(static_cast<float>(-k / scale));
    }
  }
  EXPECT_EQ(differences.count, 0u) << differences.first;
}

TEST(GeneralSixDigits, ZerosSpecialsAndTheSvgCoordinates) {
  std::string text;
  EXPECT_TRUE(AppendGeneral6Fixed(text, 0.0f));
  EXPECT_TRUE(AppendGeneral6Fixed(text, -0.0f));
  EXPECT_TRUE(AppendGeneral6Fixed(text, 100000.5f));  // a tie, to the even digit
  EXPECT_TRUE(AppendGeneral6Fixed(text, 0.0001f));
  EXPECT_EQ(text, "0-01000000.0001");
  for (const float special : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 1e6f, 999999.5f, 0.0000999f}) {
    std::string none;
    EXPECT_FALSE(AppendGeneral6Fixed(none, special)) << special;
    EXPECT_EQ(none, "");
  }
  // The coordinates as the SVG writer rounds them to thousandths and writes them.
  std::mt19937 random(103);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::uniform_real_distribution<float>(-3e6f, 3e6f)(random) / (i % 2 == 0 ? 1.0f : 1000.0f);
    const float t = value * 1000.0f;
    const auto n = t > 0 ? static_cast<std::int64_t>(t + 0.5f) : -static_cast<std::int64_t>(0.5f - t);
    const float rounded = static_cast<float>(n) / 1000.0f;
    std::string plain = FormatGeneral6(rounded);
    if (plain.find('e') != std::string::npos) plain = FormatFixed(rounded, 3);
    ASSERT_EQ(FloatFormat3dp(value, 1.0f), plain) << value;
  }
}

}  // namespace

}  // namespace general_six_digits_test
