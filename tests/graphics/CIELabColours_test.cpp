/*
 * Checks the conversion of packed colours to L, a, b and the colour differences built on it
 * against known numbers. RGBtoLABv2 maps white to a neutral 100, RGBtoLABv1 does not, and a stored
 * lookup colour must leave the differences unchanged.
 */
#include <gtest/gtest.h>

#include "graphics/CIELabColours.h"

namespace cie_lab_colours_test {

using namespace KyvSoftware::Graphics;

namespace {
// Red sits in the low byte, blue in bits 16-23.
constexpr unsigned kWhite = 0xFFFFFFu, kBlack = 0, kRed = 0x0000FFu, kBlue = 0xFF0000u;
}

TEST(CIELabColours, SRGBConversion) {
  struct Case {
    unsigned colour;
    double L, a, b, tolerance;
  };
  const Case cases[] = {
      {kWhite, 100.0, 0.0, 0.0, 0.02},
      {kBlack, 0.0, 0.0, 0.0, 1e-12},
      {kRed, 53.23, 80.11, 67.22, 0.01},
      {kBlue, 32.30, 79.20, -107.86, 0.01},
      {0xFF0000FFu, 53.23, 80.11, 67.22, 0.01},  // bits 24-31 are ignored
  };
  for (const Case& c : cases) {
    double L, a, b;
    CCIELabColours::RGBtoLABv2(c.colour, L, a, b);
    EXPECT_NEAR(L, c.L, c.tolerance) << std::hex << c.colour;
    EXPECT_NEAR(a, c.a, c.tolerance) << std::hex << c.colour;
    EXPECT_NEAR(b, c.b, c.tolerance) << std::hex << c.colour;
  }
  double L, a, b;
  CCIELabColours::RGBtoLABv2(kWhite, L, a, b);
  // Lightness alone is held far tighter than in the table, where 0.02 also has to cover a and b.
  EXPECT_NEAR(L, 100.0, 1e-9);
}

TEST(CIELabColours, PlainConversionHasNoWhitePoint) {
  double L, a, b;
  CCIELabColours::RGBtoLABv1(kWhite, L, a, b);
  EXPECT_NEAR(L, 100.0, 0.01);
  EXPECT_NEAR(a, -8.3, 0.05);
  EXPECT_NEAR(b, -5.8, 0.05);
  CCIELabColours::RGBtoLABv1(kBlack, L, a, b);
  EXPECT_EQ(L, 0.0);
}

TEST(CIELabColours, DifferencesAreAsymmetric) {
  struct Case {
    unsigned from, to;
    double expected;
  };
  const Case cases[] = {
      {kWhite, kBlack, 100.0},
      {kRed, kBlue, 70.58},
      {kBlue, kRed, 61.24},
      {kRed, kRed, 0.0},
  };
  // Red is set, replaced and set again, so values left over from blue would show up. Rows starting
  // from another colour must not use the stored red.
  CCIELabColours cached;
  cached.SetLookupColour(kRed);
  cached.SetLookupColour(kBlue);
  cached.SetLookupColour(kRed);
  const CCIELabColours uncached;
  for (const Case& c : cases) {
    EXPECT_NEAR(uncached.ColourDifference(c.from, c.to), c.expected, 0.01) << std::hex << c.from << " " << c.to;
    // Exact equality: the lookup may not change even the last bit.
    EXPECT_EQ(cached.ColourDifference(c.from, c.to), uncached.ColourDifference(c.from, c.to))
        << std::hex << c.from << " " << c.to;
  }
  double L1, a1, b1, L2, a2, b2;
  CCIELabColours::RGBtoLABv2(kRed, L1, a1, b1);
  CCIELabColours::RGBtoLABv2(kBlue, L2, a2, b2);
  EXPECT_NEAR(CCIELabColours::cielab(L1, a1, b1, L2, a2, b2), 176.33, 0.01);
  // Matches the red-to-blue row above, while the plain distance is 176.33.
  EXPECT_NEAR(CCIELabColours::cielab94(L1, a1, b1, L2, a2, b2), 70.58, 0.01);
}

}  // namespace cie_lab_colours_test
