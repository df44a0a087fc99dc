/*
 * Checks the image filters pixel by pixel: 3 x 3 convolution, the numbered filter table, grey and
 * monochrome conversion, edge enhancement, subtraction and the Gaussian blur. Each test builds a
 * map, runs a filter on it in place and compares single pixels or a pixel list saved beforehand.
 * Many expected values depend on position, because border pixels are treated differently from
 * inner ones. The blur is also compared, without tolerance, with a slower version in the reference
 * namespace, so a change in its rounding or its band can fail that test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/ColourMapTesting.h"

namespace convolution_filters_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;

namespace {

// Pixel layout: red in bits 0-7, alpha in 24-31.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  // Levels are not masked, so each must be 0 to 255 or it spills into the next channel: Rgba(1, 2,
  // 0, 0) is 0x201.
  return r | g << 8 | b << 16 | a << 24;
}

// Distinct colours and alphas everywhere, so that any change shows.
CColourMap32bit Varied(std::uint32_t width, std::uint32_t height) {
  CColourMap32bit map(width, height, 0);
  for (std::uint32_t i = 0; i < width * height; ++i)
    map.GetData()[i] = Rgba((i * 37) & 0xFF, (i * 91 + 5) & 0xFF, (i * 13 + 200) & 0xFF, (i * 7 + 1) & 0xFF);
  return map;
}

const std::uint32_t kFlat = Rgba(90, 140, 30, 77);

}  // namespace

// A zero divisor and a null map are reported as failures. A map too small to have inner pixels is
// still a success with nothing to do, so callers can't read true as "something changed".
TEST(ConvolutionFilters, Conv3x3DivisorZeroAndSmallMaps) {
  CColourMap32bit map = Varied(5, 5);
  const auto before = PixelsOf(map);
  EXPECT_FALSE(CImageEnhance::Conv3x3(&map, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 0}));
  EXPECT_EQ(PixelsOf(map), before);

  CColourMap32bit narrow = Varied(2, 5);
  const auto narrowBefore = PixelsOf(narrow);
  EXPECT_TRUE(CImageEnhance::Conv3x3(&narrow, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}));
  EXPECT_EQ(PixelsOf(narrow), narrowBefore);

  CColourMap32bit empty;
  EXPECT_TRUE(CImageEnhance::Conv3x3(&empty, {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0}));
  EXPECT_FALSE(CImageEnhance::Conv3x3(nullptr, {{0}, 0, 0}));
}

TEST(ConvolutionFilters, Conv3x3TruncatesTowardZeroThenOffsets) {
  CColourMap32bit map(3, 3, Rgba(0, 0, 0, 255));
  At(map, 1, 1) = Rgba(5, 9, 0, 255);
  // Sum -5 / 3 = -1 (not -2), plus 2 gives 1; green -9 / 3 + 2 = -1 clamps to 0.
  EXPECT_TRUE(CImageEnhance::Conv3x3(&map, {{0, 0, 0, 0, -1, 0, 0, 0, 0}, 3, 2}));
  // Blue has a sum of 0, so 0 / 3 + 2 leaves 2: the offset is added even where the source is
  // black. Alpha keeps its 255.
  EXPECT_EQ(At(map, 1, 1), Rgba(1, 0, 2, 255));
  EXPECT_EQ(At(map, 0, 0), Rgba(0, 0, 0, 255));
}

TEST(ConvolutionFilters, TableOnFlatAreasKeepsBordersAndAlpha) {
  for (std::uint32_t type = 1; type <= 15; ++type) {
    for (bool luminanceOnly : {false, true}) {
      CColourMap32bit map(6, 5, kFlat);
      CImageEnhance::ApplyConvolutionFilters(&map, CImageEnhance::ConvFilterType(type), luminanceOnly);
      // Types 5 to 7 are the ones expected to cancel out on a flat area; the others must return
      // the flat colour exactly.
      const bool sumsToZero = type >= 5 && type <= 7;
      // In luminance mode green becomes 140 - 116 = 24, while red (90 - 116) and blue (30 - 116)
      // fall below zero and clamp to 0. Alpha stays 77 in both modes.
      std::uint32_t inside = kFlat;
      if (sumsToZero) {
        // Whole-channel filtering gives black; on the luminance the grey level (116) is
        // taken from each channel.
        inside = luminanceOnly ? Rgba(0, 24, 0, 77) : Rgba(0, 0, 0, 77);
      }
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
          const bool border = x == 0 || y == 0 || x == 5 || y == 4;
          EXPECT_EQ(At(map, x, y), border ? kFlat : inside)
              << "type " << type << " luminance " << luminanceOnly << " at " << x << "," << y;
        }
    }
  }
  // Type 0 lies outside the 1 to 15 range tested above and must leave the map alone.
  CColourMap32bit map = Varied(5, 5);
  const auto before = PixelsOf(map);
  CImageEnhance::ApplyConvolutionFilters(&map, CImageEnhance::ConvFilterType(0), false);
  EXPECT_EQ(PixelsOf(map), before);
}

TEST(ConvolutionFilters, BoxBlurOfOneBrightPixel) {
  CColourMap32bit map(5, 5, Rgba(0, 0, 0, 255));
  At(map, 2, 2) = Rgba(90, 180, 255, 255);
  CImageEnhance::ApplyConvolutionFilters(&map, CImageEnhance::ConvFilterType(1), false);
  // The window around (1, 1) takes in the bright pixel at (2, 2), so each level is one ninth of
  // it: 90 / 9 = 10, 180 / 9 = 20.
  EXPECT_EQ(At(map, 1, 1), Rgba(10, 20, 28, 255));  // 255 / 9 truncated
  EXPECT_EQ(At(map, 2, 2), Rgba(10, 20, 28, 255));
  EXPECT_EQ(At(map, 0, 2), Rgba(0, 0, 0, 255));
}

TEST(ConvolutionFilters, GreyAndMonochrome) {
  CColourMap32bit map(2, 1, 0);
  At(map, 0, 0) = Rgba(255, 0, 0, 12);
  At(map, 1, 0) = Rgba(0, 0, 255, 0);
  CImageEnhance::MakeGrayscaleBitmap(&map);
  EXPECT_EQ(At(map, 0, 0), Rgba(79, 79, 79, 12));  // 78.693 rounds up
  EXPECT_EQ(At(map, 1, 0), Rgba(21, 21, 21, 0));   // 20.91

  struct Case {
    std::uint32_t pixel;
    unsigned char threshold;
    std::uint32_t expected;
  };
  // Only a grey level strictly above the threshold turns white, so with 255 even pure white
  // becomes black. The result is opaque whatever alpha came in.
  const Case cases[] = {
      {Rgba(255, 255, 255, 0), 255, Rgba(0, 0, 0, 255)},
      {Rgba(79, 79, 79, 3), 79, Rgba(0, 0, 0, 255)},  // equal to the threshold: black
      {Rgba(80, 80, 80, 3), 79, Rgba(255, 255, 255, 255)},
      {Rgba(255, 0, 0, 0), 78, Rgba(255, 255, 255, 255)},  // grey 79
  };
  for (const Case& c : cases) {
    CColourMap32bit mono(1, 1, c.pixel);
    CImageEnhance::MakeMonochromeBitmap(&mono, c.threshold);
    EXPECT_EQ(At(mono, 0, 0), c.expected) << std::hex << c.pixel << " threshold " << std::dec << int(c.threshold);
  }
}

TEST(ConvolutionFilters, GaussianBlurBand) {
  // Radius 3 needs 2r below both sides: a 6 x 6 map is left as it is.
  CColourMap32bit small = Varied(6, 6);
  const auto smallBefore = PixelsOf(small);
  CImageEnhance::GaussianBlur(small, 1.0f);
  EXPECT_EQ(PixelsOf(small), smallBefore);

  // On 7 x 7 only the centre can change: one bright pixel keeps 0.399^2 of its level.
  CColourMap32bit map(7, 7, Rgba(0, 0, 0, 200));
  At(map, 3, 3) = Rgba(255, 0, 100, 9);
  At(map, 0, 3) = Rgba(255, 255, 255, 255);
  CImageEnhance::GaussianBlur(map, 1.0f);
  // The centre weight is about 0.399, so red gets 255 * 0.159 = 40.6 and blue 15.9. The white
  // pixel at the left edge, three columns away, adds about 0.45 to each channel: red rounds to 41,
  // blue to 16 and green back to 0.
  EXPECT_EQ(At(map, 3, 3), Rgba(41, 0, 16, 9));
  EXPECT_EQ(At(map, 0, 3), Rgba(255, 255, 255, 255));
  EXPECT_EQ(At(map, 2, 3), Rgba(0, 0, 0, 200));

  // A uniform picture stays uniform.
  CColourMap32bit flat(20, 11, kFlat);
  // Sigma 1.5 gives radius 5, and 2 * 5 < 11 leaves a single row, y = 5, to be blurred.
  CImageEnhance::GaussianBlur(flat, 1.5f);
  EXPECT_EQ(PixelsOf(flat), PixelsOf(CColourMap32bit(20, 11, kFlat)));
}

TEST(ConvolutionFilters, GaussianBlurWithoutPositiveSigmaChangesNothing) {
  // 1e-30: 2 sigma^2 underflows to 0, so the centre weight would be 0 / 0.
  for (float sigma : {0.0f, -0.2f, -1.0f / 3.0f, -1.0f, -1e30f, std::nanf(""), 1e30f, 1e-30f}) {
    CColourMap32bit map = Varied(40, 40);
    const auto before = PixelsOf(map);
    CImageEnhance::GaussianBlur(map, sigma);
    EXPECT_EQ(PixelsOf(map), before) << sigma;
  }
}

TEST(ConvolutionFilters, EdgeEnhancement) {
  CColourMap32bit flat(5, 4, Rgba(60, 70, 80, 255));
  At(flat, 2, 2) = Rgba(60, 70, 80, 0);  // transparent: ends with the raw response, 0 on a flat area
  CImageEnhance::ApplyEdgeEnhance1(&flat);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(At(flat, x, y), x == 2 && y == 2 ? Rgba(0, 0, 0, 0) : Rgba(60, 70, 80, 255)) << x << "," << y;

  // Bright rows above dark ones: the rows on both sides of the edge darken.
  CColourMap32bit edge(5, 5, Rgba(50, 50, 50, 255));
  for (int x = 0; x < 5; ++x) At(edge, x, 0) = At(edge, x, 1) = Rgba(200, 200, 200, 255);
  CImageEnhance::ApplyEdgeEnhance2(&edge);
  EXPECT_EQ(At(edge, 2, 1), Rgba(0, 0, 0, 255));
  // Rows 1 and 2 each have the other side of the step as a neighbour; row 3 touches only rows that
  // start at 50, and (0, 1) is on the border.
  EXPECT_EQ(At(edge, 2, 2), Rgba(0, 0, 0, 255));
  EXPECT_EQ(At(edge, 2, 3), Rgba(50, 50, 50, 255));
  EXPECT_EQ(At(edge, 0, 1), Rgba(200, 200, 200, 255));
}

TEST(ConvolutionFilters, SubtractNeedsMatchingSizes) {
  CColourMap32bit destination = Varied(4, 4);
  const auto before = PixelsOf(destination);
  const CColourMap32bit source = Varied(4, 3);
  CImageEnhance::BitmapSubstractFrom(&destination, &source, false);
  EXPECT_EQ(PixelsOf(destination), before);
  CImageEnhance::BitmapSubstractFrom(&destination, nullptr, false);
  EXPECT_EQ(PixelsOf(destination), before);

  CColourMap32bit to(3, 3, Rgba(10, 200, 0, 1));
  const CColourMap32bit from(3, 3, Rgba(30, 100, 0, 0));
  CImageEnhance::BitmapSubstractFrom(&to, &from, false);
  // The inner pixel is source minus destination: 30 - 10 = 20, and 100 - 200 clamps to 0. It keeps
  // the destination alpha, while the border pixel checked next takes the source pixel whole, alpha
  // included.
  EXPECT_EQ(At(to, 1, 1), Rgba(20, 0, 0, 1));
  EXPECT_EQ(At(to, 0, 1), Rgba(30, 100, 0, 0));
}

namespace reference {

// The blur as first written: whole float planes per channel, summed across and then down.
void GaussianBlur(CColourMap32bit& map, float sigma) {
  // Written as a negated comparison so that NaN returns here too.
  if (!(sigma > 0.0f)) return;
  const std::int64_t width = map.GetSize().width, height = map.GetSize().height;
  if (width == 0 || height == 0) return;
  const float radius = std::ceil(3.0f * sigma);
  // Checked while the radius is still a float, because converting a huge value to int would be
  // undefined. The strict comparison leaves at least one pixel in the band in both directions.
  if (!(2.0f * radius < static_cast<float>(std::min(width, height)))) return;
  const int r = static_cast<int>(radius);
  std::vector<float> kernel(2 * static_cast<std::size_t>(r) + 1);
  const float denominator = (sigma * 2.0f) * sigma;
  float sum = 0.0f;
  for (int i = 0; i <= 2 * r; ++i) {
    kernel[i] = std::exp(-static_cast<float>((i - r) * (i - r)) / denominator);
    sum += kernel[i];
  }
  // A tiny sigma makes the denominator 0 and the centre term 0 / 0; the NaN reaches the sum and
  // stops the blur before any pixel is written.
  if (!std::isfinite(sum) || !(sum > 0.0f)) return;
  const float scale = 1.0f / sum;
  for (float& k : kernel) k *= scale;
  const std::size_t count = static_cast<std::size_t>(width * height);
  std::vector<float> plane(count), horizontal(count), vertical(count);
  std::uint32_t* pixels = map.GetData();
  for (int c = 0; c < 3; ++c) {
    for (std::size_t i = 0; i < count; ++i) plane[i] = static_cast<float>((pixels[i] >> (8 * c)) & 0xFFu);
    // Starting from a copy keeps the original levels in the outer r rows and columns. The vertical
    // pass reads those rows, so near the band's edge it mixes blurred and unblurred values.
    horizontal = plane;
    for (std::int64_t y = r; y < height - r; ++y)
      for (std::int64_t x = r; x < width - r; ++x) {
        float s = 0.0f;
        for (int j = -r; j <= r; ++j) s += plane[y * width + x + j] * kernel[j + r];
        horizontal[y * width + x] = s;
      }
    vertical = horizontal;
    for (std::int64_t y = r; y < height - r; ++y)
      for (std::int64_t x = r; x < width - r; ++x) {
        float s = 0.0f;
        for (int j = -r; j <= r; ++j) s += horizontal[(y + j) * width + x] * kernel[j + r];
        vertical[y * width + x] = s;
      }
    for (std::size_t i = 0; i < count; ++i) {
      const float v = vertical[i];
      const std::uint32_t level = v < 0.0f ? 0u : v > 255.0f ? 255u : static_cast<std::uint32_t>(v + 0.5f);
      // Clears and refills only the byte of channel c; as c stops at 2, alpha is never changed.
      pixels[i] = (pixels[i] & ~(0xFFu << (8 * c))) | level << (8 * c);
    }
  }
}

}  // namespace reference

TEST(ConvolutionFilters, GaussianBlurMatchesThePlaneByPlaneBlur) {
  struct Case {
    std::uint32_t width, height;
    float sigma;
  };
  // Several sizes sit just above the limit: 13 x 13 with sigma 2 has radius 6, and 12 < 13 leaves
  // one pixel to blur.
  const Case cases[] = {{7, 7, 1.0f},   {13, 13, 2.0f}, {14, 40, 2.0f}, {64, 9, 1.3f}, {50, 37, 0.4f},
                        {41, 60, 3.3f}, {120, 80, 2.0f}, {31, 31, 5.0f}, {8, 300, 0.9f}};
  // Carried over from case to case, so the maps differ, yet the fixed start gives the same pixels
  // in every run.
  std::uint32_t state = 99;
  for (const Case& c : cases) {
    CColourMap32bit map(c.width, c.height, 0);
    for (std::uint32_t i = 0; i < c.width * c.height; ++i) {
      state = state * 1664525u + 1013904223u;
      // Areas of one colour with noisy edges, and some saturated channels.
      map.GetData()[i] = (i / 5 % 3 == 0 ? 0xFF00FFu : 0u) ^ (state >> 4);
    }
    // Copied before either blur runs, so that both start from the same pixels.
    CColourMap32bit expected(map);
    reference::GaussianBlur(expected, c.sigma);
    CImageEnhance::GaussianBlur(map, c.sigma);
    EXPECT_EQ(PixelsOf(map), PixelsOf(expected)) << c.width << "x" << c.height << " sigma " << c.sigma;
  }
}

}  // namespace convolution_filters_test
