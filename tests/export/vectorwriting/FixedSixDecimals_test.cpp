// A float's six decimals made in integers are the text the plain fixed form gives, for
// every kind of float: ties, the smallest and the largest the integers take, and beyond.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "FloatTextChecks.h"
#include "export/vectorwriting/VectorNumberText.h"

namespace fixed_six_decimals_test {

using namespace KyvSoftware::Graphics;

namespace {

std::string Fast(float value) {
  std::string text = "x";  // appended, not replaced
  AppendFixed6(text, value);
  return text.substr(1);
}

struct Differences : float_text_checks::TextDifferences {
  void Check(float value) {
    const std::string plain = FormatFixed(value, 6);
    const std::string fast = Fast(value);
    Note(value, plain == fast, fast, plain);
  }
};

TEST(FixedSixDecimals, EveryFloatOfSomeExponentsAndRandomOthers) {
  Differences differences;
  // Whole binades: the subnormals' first, those about a millionth, near one, and the last
  // two the integers take and the first beyond them; each with both signs.
  float_text_checks::EachFloatOfBinadesAndRandom({0u, 1u, 107u, 108u, 126u, 127u, 150u, 168u, 169u, 170u}, 127u, 13u,
                                                 97u, 180, [&](float value) { differences.Check(value); });
  EXPECT_EQ(differences.count, 0u) << differences.first;
}

TEST(FixedSixDecimals, EveryTieOfTheSeventhDecimal) {
  // The seventh decimal of m / 128 is a 5 with nothing after it for every odd m.
  Differences differences;
  for (std::uint32_t m = 1; m < (1u << 20); m += 2) {
    differences.Check(static_cast<float>(m) / 128.0f);
    differences.Check(-static_cast<float>(m) / 128.0f);
  }
  EXPECT_EQ(differences.count, 0u) << differences.first;
}

TEST(FixedSixDecimals, TiesAndEdges) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.000000"},
      {-0.0f, "-0.000000"},
      {1.5f, "1.500000"},
      {0.0078125f, "0.007812"},   // a tie: to the even digit
      {0.0234375f, "0.023438"},   // a tie, up to the even digit
      {-0.0078125f, "-0.007812"},
      {0.0000004f, "0.000000"},
      {-0.0000004f, "-0.000000"},
      {0.0000006f, "0.000001"},
      {std::numeric_limits<float>::denorm_min(), "0.000000"},
      {8796093022208.0f, "8796093022208.000000"},  // 2^43, beyond the integers
      {8796092497920.0f, "8796092497920.000000"},  // the largest below it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fast(c.value), c.text) << c.text;
    EXPECT_EQ(FormatFixed(c.value, 6), c.text) << c.text;
  }
  for (const float special : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()})
    EXPECT_EQ(Fast(special), FormatFixed(special, 6));
}

}  // namespace

}  // namespace fixed_six_decimals_test
