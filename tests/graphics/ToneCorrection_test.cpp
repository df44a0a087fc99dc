/*
 * Runs the CImageEnhance adjustments on tiny pictures and compares the pixels with fixed answers.
 * Contrast, brightness, saturation, hue and sharpness go through ProcessImage with one parameter
 * changed from its default; gamma, colour matrix, auto colour and colorizing are called directly.
 * The maps are changed in place, so a test that calls twice on one map builds on the first result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/ColourMapTesting.h"

namespace tone_correction_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using Params = CImageEnhance::ImageEnhanceParams;

namespace {

// Pixel layout: red in bits 0-7, alpha in 24-31.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | g << 8 | b << 16 | a << 24;
}
constexpr std::uint32_t Grey(std::uint32_t level, std::uint32_t alpha = 255) {
  return Rgba(level, level, level, alpha);
}

std::uint32_t Processed(std::uint32_t pixel, const Params& params) {
  CColourMap32bit map(1, 1, pixel);
  CImageEnhance::ProcessImage(&map, params);
  return map.GetData()[0];
}

// The centre of a 3 x 3 picture: one pixel of the given level among black ones.
std::uint32_t SharpenedCentre(double sharpness, std::uint32_t level) {
  // Black neighbours add nothing to the weighted sum, so the centre comes out as level * centre
  // weight / divisor.
  CColourMap32bit map(3, 3, Grey(0));
  At(map, 1, 1) = Grey(level);
  Params params;
  params.sharpness = sharpness;
  CImageEnhance::ProcessImage(&map, params);
  return At(map, 1, 1) & 0xFF;
}

}  // namespace

TEST(ToneCorrection, NeutralParametersTouchNothing) {
  CColourMap32bit map(4, 4, 0);
  for (std::uint32_t i = 0; i < 16; ++i) map.GetData()[i] = Rgba(i * 17, 255 - i * 9, i * 3, i * 16);
  const auto before = PixelsOf(map);
  CImageEnhance::ProcessImage(&map, Params{});
  EXPECT_EQ(PixelsOf(map), before);
  // A null map only has to be survived; there is nothing to compare.
  CImageEnhance::ProcessImage(nullptr, Params{0, 50, 0, 1, 0, 1});
}

TEST(ToneCorrection, ContrastTurnsAboutTheMiddle) {
  struct Case {
    double contrast;
    std::uint32_t level, expected;
  };
  // At full contrast a level is worth about 8: from 127 to 120 the result falls from 123 to 67. At
  // 111 the same slope would give 123 - 128 = -5, which stops at 0.
  const Case cases[] = {
      {-100, 0, 127}, {-100, 255, 127}, {-250, 31, 127},  // clamped to -100
      {100, 128, 131}, {100, 127, 123}, {100, 120, 67},   {100, 111, 0}, {100, 255, 255},
      {400, 128, 131},  // clamped to 100
  };
  for (const Case& c : cases) {
    Params params;
    params.contrast = c.contrast;
    EXPECT_EQ(Processed(Grey(c.level, 200), params), Grey(c.expected, 200))
        << "contrast " << c.contrast << " level " << c.level;
  }
}

TEST(ToneCorrection, BrightnessAddsLevels) {
  Params params;
  params.brightness = 10;
  for (std::uint32_t level : {0u, 50u, 100u, 200u, 245u}) {
    const std::uint32_t out = Processed(Grey(level), params);
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t got = (out >> (8 * c)) & 0xFF;
      // One level less is accepted, as the sum may be rounded down.
      EXPECT_TRUE(got == level + 10 || got == level + 9) << level << " gave " << got;
    }
    EXPECT_EQ(out >> 24, 255u);
  }
  // 246 + 10 would be 256, which must stop at 255 and not wrap to 0.
  EXPECT_EQ(Processed(Grey(246), params), Grey(255));
}

TEST(ToneCorrection, SaturationAndHueThroughProcessImage) {
  Params grey;
  grey.saturation = 0;
  // Red weighs about 0.31 in the grey; an even third would give 85.
  EXPECT_EQ(Processed(Rgba(255, 0, 0, 255), grey), Rgba(78, 78, 78, 255));
  Params hue;
  hue.hue = 180;
  EXPECT_EQ(Processed(Rgba(255, 0, 0, 255), hue), Rgba(0, 157, 157, 255));
}

TEST(ToneCorrection, SharpnessKernels) {
  struct Case {
    double sharpness;
    std::uint32_t level, expected;
  };
  // Fractions are dropped: 100 * 230 / 238 is 96.6 and gives 96. At 100 the factor is 12 / 4 = 3,
  // so 50 becomes 150 and 90 would be 270, capped at 255. Not a number leaves the level alone.
  const Case cases[] = {
      {-100, 90, 10},   // box average
      {-1, 100, 96},    // centre 230, divisor 238
      {1, 100, 103},    // centre 241, divisor 233
      {50, 50, 55},     // centre 87, divisor 79
      {100, 50, 150},   // centre 12, divisor 4
      {100, 90, 255},
      // Out of range values act as the nearest end of -100..100.
      {150, 50, 150},
      {1000, 50, 150},
      {-101, 90, 10},
      {-1e9, 90, 10},
      {std::nan(""), 90, 90},
  };
  for (const Case& c : cases) EXPECT_EQ(SharpenedCentre(c.sharpness, c.level), c.expected) << c.sharpness;
}

TEST(ToneCorrection, Gamma) {
  CColourMap32bit map(3, 1, 0);
  At(map, 0, 0) = Rgba(128, 0, 255, 7);
  At(map, 1, 0) = Rgba(64, 200, 1, 0);
  // Each colour channel becomes 255 * (v / 255)^2, rounded to nearest, while alpha stays. The
  // second pixel shows that alpha 0 does not exempt a pixel.
  CImageEnhance::ApplyGammaCorrection(&map, 2.0);
  EXPECT_EQ(At(map, 0, 0), Rgba(64, 0, 255, 7));  // 64.25
  EXPECT_EQ(At(map, 1, 0), Rgba(16, 157, 0, 0));  // 16.06, 156.86, 0.004
  CImageEnhance::ApplyGammaCorrection(&map, std::nan(""));
  EXPECT_EQ(At(map, 0, 0), Rgba(64, 0, 255, 7));
  CImageEnhance::ApplyGammaCorrection(&map, -1.0);  // brightens everything to white but 0
  // Green stood at 0 before this call and is expected at full level too: zero to a negative power
  // is infinite.
  EXPECT_EQ(At(map, 0, 0), Rgba(255, 255, 255, 7));
}

TEST(ToneCorrection, ColorMatrixApplied) {
  CColourMap32bit map(2, 1, Rgba(10, 20, 30, 40));
  ColorMatrix matrix;
  matrix.Scale(2, 3, 4, 1, ColorMatrix::MatrixOrderAppend);
  CImageEnhance::ApplyColorMatrix(&map, &matrix);
  EXPECT_EQ(At(map, 1, 0), Rgba(20, 60, 120, 40));
  CImageEnhance::ApplyColorMatrix(&map, nullptr);
  EXPECT_EQ(At(map, 1, 0), Rgba(20, 60, 120, 40));
}

TEST(ToneCorrection, AutoColourStretchesBetweenOnePercentTails) {
  for (bool perChannel : {true, false}) {
    // 10 x 10 pixels: the tails must hold more than 1 pixel each.
    CColourMap32bit map(10, 10, Grey(120));
    // Three pixels at each end exceed the one pixel that makes up 1 percent of 100, so neither end
    // is skipped as a tail.
    for (int x = 0; x < 3; ++x) {
      At(map, x, 0) = Grey(100);
      At(map, x, 9) = Grey(150);
    }
    CImageEnhance::ApplyAutoColour(&map, perChannel);
    EXPECT_EQ(At(map, 0, 0), Grey(5)) << perChannel;    // low level 99 goes to 1
    EXPECT_EQ(At(map, 0, 9), Grey(250)) << perChannel;  // high level 151 goes to 255
    // The slope is 254 / 52, about 4.88 per level, so 120 gives 1 + 21 * 4.88 = 103.6, cut to 103.
    EXPECT_EQ(At(map, 5, 5), Grey(103)) << perChannel;
  }

  // With alpha 0 everywhere the picture must come back untouched.
  CColourMap32bit transparent(10, 10, Grey(120, 0));
  At(transparent, 3, 3) = Grey(7, 0);
  const auto before = PixelsOf(transparent);
  CImageEnhance::ApplyAutoColour(&transparent, false);
  EXPECT_EQ(PixelsOf(transparent), before);

  CColourMap32bit full(10, 10, Grey(120));
  // Two pixels each of 0 and 255 are more than 1 percent, so the range is already full and nothing
  // may move.
  for (int x = 0; x < 2; ++x) {
    At(full, x, 0) = Grey(0);
    At(full, x, 9) = Grey(255);
  }
  const auto fullBefore = PixelsOf(full);
  CImageEnhance::ApplyAutoColour(&full, true);
  EXPECT_EQ(PixelsOf(full), fullBefore);
}

TEST(ToneCorrection, ColorizeKnownAnswers) {
  struct Case {
    float overlay, solid;
    std::uint32_t expected;
  };
  // With both at 0 the colour is multiplied by the grey, 128 * 255 / 255 = 128; solid 1 gives the
  // pure colour whatever the overlay.
  const Case cases[] = {
      {0, 0, Rgba(128, 0, 0, 255)},
      {1, 0, Rgba(175, 0, 0, 255)},
      {0.5f, 0.5f, Rgba(211, 0, 0, 255)},
      {0, 1, Rgba(255, 0, 0, 255)},
      {0.3f, 1, Rgba(255, 0, 0, 255)},
      {1, 1, Rgba(255, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    CColourMap32bit map(1, 1, Grey(128));
    CImageEnhance::Colorize(map, 0xFF0000FFu, c.overlay, c.solid);  // red; alpha ignored
    EXPECT_EQ(map.GetData()[0], c.expected) << c.overlay << ", " << c.solid;
  }
}

TEST(ToneCorrection, ColorizeWithWhiteKeepsLevelsWithinOne) {
  CColourMap32bit map(256, 1, 0);
  for (std::uint32_t level = 0; level < 256; ++level) map.GetData()[level] = Rgba(level, level, level, level);
  CImageEnhance::Colorize(map, 0xFFFFFF, 0, 0);
  int lower = 0;
  for (std::uint32_t level = 0; level < 256; ++level) {
    const std::uint32_t out = map.GetData()[level];
    EXPECT_EQ(out >> 24, level);
    const std::uint32_t red = out & 0xFF;
    EXPECT_TRUE(red == level || red + 1 == level) << level;
    lower += red != level;
  }
  // Losing one level to rounding is allowed, but for fewer than half of the levels.
  EXPECT_LT(lower, 128);
}

TEST(ToneCorrection, ColorizePremultiplied) {
  CColourMap32bit map(3, 1, 0);
  At(map, 0, 0) = Rgba(64, 64, 64, 128);  // grey 128 at half alpha
  At(map, 1, 0) = Rgba(0, 0, 0, 0);
  At(map, 2, 0) = Rgba(200, 30, 90, 0);  // not a valid premultiplied pixel: treated as alpha 0
  map.ConvertToPremultipliedAlpha();
  ASSERT_TRUE(map.IsPremultiplied());
  // The conversion scaled the colours by alpha, so the intended premultiplied values are written
  // again.
  At(map, 0, 0) = Rgba(64, 64, 64, 128);
  At(map, 2, 0) = Rgba(200, 30, 90, 0);
  CImageEnhance::Colorize(map, 0x0000FF, 1, 0);
  // Straight 127 tints like grey 127 (174 for overlay), then 174 * 128 / 255 = 87.
  EXPECT_EQ(At(map, 0, 0), Rgba(87, 0, 0, 128));
  EXPECT_EQ(At(map, 1, 0), Rgba(0, 0, 0, 0));
  EXPECT_EQ(At(map, 2, 0), Rgba(0, 0, 0, 0));

  // Channels above alpha are not capped when un-premultiplied: red 200 at alpha 100 is
  // straight 510, which multiplied by grey 128 still exceeds full level (255, back to 100);
  // capped at 255 it would have given 49.
  At(map, 0, 0) = Rgba(200, 30, 90, 100);
  CImageEnhance::Colorize(map, 0x808080, 0, 0);
  // Green: 30 * 255 / 100 gives 76, times 128 / 255 gives 38, times 100 / 255 gives 14, cut down
  // at each step.
  EXPECT_EQ(At(map, 0, 0), Rgba(100, 14, 44, 100));

  CColourMap32bit empty;
  CImageEnhance::Colorize(empty, 0x0000FF, 1, 0);
  EXPECT_EQ(empty.GetSize().width, 0);
}

}  // namespace tone_correction_test
