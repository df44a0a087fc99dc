/*
 * Checks the resizing of colour maps and their reduction to a palette against exact pixel values.
 * Resizing is examined through sizes and refusals first, then through pictures small enough for
 * each output level to be worked out by hand in linear light. Error diffusion works on the map in
 * place and can also report the chosen palette indices, so its tests look at both results
 * together. Nearest-colour remapping changes only the pixels and makes them opaque.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/ColourMapTesting.h"

namespace resample_and_dither_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::SizeI;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Equal samples make the word independent of the order of red and blue, so only the alpha has a
// fixed place.
std::uint32_t Grey(std::uint32_t v, std::uint32_t alpha = 255) { return v | v << 8 | v << 16 | alpha << 24; }

}  // namespace

TEST(ResampleBitmap, SameSizeIsAnExactCopyWithTheFlag) {
  CColourMap32bit map = MapOf(3, 2, {0x80102030u, 0xFF405060u, 0x00000000u, 0x11223344u, 0xFFFFFFFFu, 0x7F7F7F7Fu});
  // The conversion sets the flag that is followed below: an exact copy takes it over, a resized
  // picture comes back without it.
  map.ConvertToPremultipliedAlpha();
  const auto copy = CImageEnhance::ResampleBitmap(&map, {3, 2}, false, true);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsPremultiplied());
  EXPECT_EQ(PixelsOf(*copy), PixelsOf(map));

  const auto resized = CImageEnhance::ResampleBitmap(&map, {6, 4}, false, true);
  ASSERT_TRUE(resized);
  EXPECT_FALSE(resized->IsPremultiplied());
}

TEST(ResampleBitmap, FitsTheShapeAndRefusesHugeOrEmptySources) {
  const CColourMap32bit map(100, 50, 0xFF336699u);
  const auto fitted = CImageEnhance::ResampleBitmap(&map, {200, 200}, true, true);
  ASSERT_TRUE(fitted);
  // The sides allow factors of 200 / 100 = 2 and 200 / 50 = 4; the smaller one is used so that
  // both fit.
  EXPECT_EQ(fitted->GetSize(), (SizeI{200, 100}));
  // A uniform opaque picture stays uniform.
  for (std::uint32_t p : PixelsOf(*fitted)) ASSERT_EQ(p, 0xFF336699u);

  // The source is refused for its width alone, although it is one pixel high and the target is
  // small.
  const CColourMap32bit wide(16385, 1, 0xFF000000u);
  EXPECT_EQ(CImageEnhance::ResampleBitmap(&wide, {100, 1}, false, false), nullptr);
  const CColourMap32bit empty;
  EXPECT_EQ(CImageEnhance::ResampleBitmap(&empty, {10, 10}, true, true), nullptr);
  EXPECT_EQ(CImageEnhance::ResampleBitmap(&map, {0, 10}, false, true), nullptr);
  EXPECT_EQ(CImageEnhance::ResampleBitmap(nullptr, {10, 10}, false, true), nullptr);
  // Fitting into sides of 0 or less, or sides whose products with the source's run past
  // 32 bits, has no target.
  const CColourMap32bit tall(1, 4096, 0xFF000000u);
  // The first size is chosen for its product: 524288 * 4096 is 2 to the power of 31, one more than
  // a signed 32-bit number holds.
  const SizeI hostile[] = {{524288, 10}, {INT32_MAX, 1}, {-5, INT32_MIN}, {0, 0}, {INT32_MIN, 7}};
  for (const SizeI& size : hostile)
    EXPECT_EQ(CImageEnhance::ResampleBitmap(&tall, size, true, true), nullptr) << size.width << "x" << size.height;
  // A target beyond any memory fails as out of memory before any resampling work.
  const CColourMap32bit one(1, 1, 0xFF000000u);
  // At four bytes a pixel this is just below 2 to the power of 64, so the byte count itself does
  // not wrap round to something small that could be allocated.
  EXPECT_THROW(CImageEnhance::ResampleBitmap(&one, {INT32_MAX, INT32_MAX}, false, false), std::bad_alloc);
}

TEST(ResampleBitmap, GammaTablesInvertEachOther) {
  // Doubling with the box filter gives every output pixel one source pixel at weight 1,
  // so each byte passes through the linear table and back through the output table.
  std::vector<std::uint32_t> pixels(256);
  // Red and blue rise while green falls, so every byte value passes through the tables in a single
  // row. Alpha rises too, which includes a fully transparent pixel whose green of 255 must
  // survive.
  for (std::uint32_t i = 0; i < 256; ++i) pixels[i] = i | (255 - i) << 8 | i << 16 | i << 24;
  const CColourMap32bit map = MapOf(256, 1, pixels);
  const auto doubled = CImageEnhance::ResampleBitmap(&map, {512, 2}, false, false);
  ASSERT_TRUE(doubled);
  const std::vector<std::uint32_t> out = PixelsOf(*doubled);
  // Byte 1 is the one level that does not come back: it is so dark in linear light that the output
  // table gives 0. Alpha is expected unchanged, even at 1.
  auto back = [](std::uint32_t b) { return b == 1 ? 0u : b; };
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t x = 0; x < 512; ++x) {
      // Two neighbouring output pixels share one source pixel: columns 0 and 1 come from 0, and
      // 510 and 511 from 255.
      const std::uint32_t i = x / 2;
      const std::uint32_t expected = back(i) | back(255 - i) << 8 | back(i) << 16 | i << 24;
      ASSERT_EQ(out[y * 512 + x], expected) << "x " << x << " y " << y;
    }
}

TEST(ResampleBitmap, FilterFollowsDirectionAndSmoothing) {
  // Columns 0, 255, 0, 0 in linear light 0, 1, 0, 0.
  struct Case {
    const char* name;
    SizeI from, to;
    bool smooth;
    std::vector<std::uint32_t> firstRow;  // grey levels of the first output row
  };
  // In linear light the box averages 0 and 1 to 1/2, the tent gives 3/8 and 1/8, and the B-spline
  // 1/6, 2/3 and 1/6. The levels fit an exponent of 1 / 1.75: 255 * 0.5^(1 / 1.75) is about 172,
  // where a mean of the plain bytes would be 128.
  const Case cases[] = {
      {"box shrink", {4, 4}, {2, 2}, false, {172, 0}},
      {"tent shrink", {4, 4}, {2, 2}, true, {146, 78}},
      {"b-spline taller", {4, 1}, {4, 2}, true, {92, 202, 92, 0}},
      {"box taller", {4, 1}, {4, 2}, false, {0, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> pixels;
    // All rows are alike, so the vertical filter has nothing to change and the first output row
    // shows the horizontal weights alone.
    for (int y = 0; y < c.from.height; ++y)
      for (std::uint32_t v : {0u, 255u, 0u, 0u}) pixels.push_back(Grey(v));
    const CColourMap32bit map = MapOf(4, std::uint32_t(c.from.height), pixels);
    const auto out = CImageEnhance::ResampleBitmap(&map, c.to, false, c.smooth);
    ASSERT_TRUE(out) << c.name;
    ASSERT_EQ(out->GetSize(), c.to) << c.name;
    const std::vector<std::uint32_t> got = PixelsOf(*out);
    for (std::size_t x = 0; x < c.firstRow.size(); ++x)
      EXPECT_EQ(got[x], Grey(c.firstRow[x])) << c.name << " x " << x;
  }
}

TEST(ColourErrorDiffusion, GreyBecomesABlackAndWhitePattern) {
  CColourMap32bit map(8, 8, Grey(128, 200));
  const unsigned int palette[] = {kBlack, kWhite};
  std::vector<int> indices;
  CImageEnhance::ColourErrorDiffusion(&map, palette, 2, true, &indices);
  ASSERT_EQ(indices.size(), 64u);
  // Level 128 lies between the two colours, so the spread error must bring both into use; without
  // it every pixel would take the same one.
  EXPECT_EQ(std::set<int>(indices.begin(), indices.end()), (std::set<int>{0, 1}));
  const std::vector<std::uint32_t> pixels = PixelsOf(map);
  // Only the colour comes from the palette. The pixel keeps its alpha of 200, although both
  // entries are opaque.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    ASSERT_EQ(pixels[i], (indices[i] == 0 ? 0x000000u : 0xFFFFFFu) | 200u << 24) << i;
}

TEST(ColourErrorDiffusion, SpreadsFloydSteinbergShares) {
  // Only pixel (1, 0) is opaque; the transparent ones are skipped but keep what it spreads
  // into them: right 7e>>4, below-left 3e>>4, below 5e>>4, below-right e>>4, clamped.
  struct Case {
    std::uint32_t opaque, palette, others;
    std::uint32_t right, belowLeft, below, belowRight;
  };
  // A palette of one colour fixes the error as the pixel minus that colour. In the second case the
  // right neighbour would be 100 - 112 = -12 and is clamped to 0; in the last one 200 + 111 = 311
  // becomes 255.
  const Case cases[] = {
      {254, kWhite, 100, 99, 99, 99, 99},    // e = -1 floors every share to -1
      {0, kWhite, 100, 0, 52, 20, 84},       // e = -255: -112, -48, -80, -16
      {255, kBlack, 100, 211, 147, 179, 115},  // e = 255: 111, 47, 79, 15
      {255, kBlack, 200, 255, 247, 255, 215},  // sums above 255 are clamped
  };
  for (const Case& c : cases) {
    const std::uint32_t t = Grey(c.others, 0);
    // The opaque pixel is in the middle of the upper row, so all four neighbours that receive a
    // share exist.
    CColourMap32bit map = MapOf(3, 2, {t, Grey(c.opaque), t, t, t, t});
    // The old content must go: the list is expected to have one entry per pixel, with -1 for those
    // skipped.
    std::vector<int> indices{42};
    CImageEnhance::ColourErrorDiffusion(&map, &c.palette, 1, true, &indices);
    const std::vector<std::uint32_t> expected = {t, c.palette, Grey(c.right, 0), Grey(c.belowLeft, 0),
                                                 Grey(c.below, 0), Grey(c.belowRight, 0)};
    EXPECT_EQ(PixelsOf(map), expected) << "opaque " << c.opaque << " others " << c.others;
    EXPECT_EQ(indices, (std::vector<int>{-1, 0, -1, -1, -1, -1})) << "opaque " << c.opaque;
  }
}

TEST(ColourErrorDiffusion, KeepsAlphaAndPrefersTheFirstOfEqualColours) {
  // Here transparent pixels are not skipped, so they get an index instead of -1. The palette
  // entries differ only in alpha, which does not count when colours are compared, and the tie goes
  // to the lower index.
  CColourMap32bit map = MapOf(2, 1, {Grey(250, 0), Grey(240, 0)});
  const unsigned int palette[] = {0x00FFFFFFu, kWhite};
  std::vector<int> indices;
  CImageEnhance::ColourErrorDiffusion(&map, palette, 2, false, &indices);
  EXPECT_EQ(indices, (std::vector<int>{0, 0}));
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{0x00FFFFFFu, 0x00FFFFFFu}));
}

TEST(ColourErrorDiffusion, EmptyPaletteDoesNothing) {
  const std::vector<std::uint32_t> pixels = {Grey(10), Grey(20), Grey(30), Grey(40)};
  CColourMap32bit map = MapOf(2, 2, pixels);
  // The old entry shows that the list is neither cleared nor resized when there is no colour to
  // choose.
  std::vector<int> indices{7};
  CImageEnhance::ColourErrorDiffusion(&map, nullptr, 0, true, &indices);
  EXPECT_EQ(PixelsOf(map), pixels);
  EXPECT_EQ(indices, std::vector<int>{7});
  const unsigned int one = kWhite;
  // A negative count is treated like an empty palette, even with a valid pointer, and the list of
  // indices may be left out.
  CImageEnhance::ColourErrorDiffusion(&map, &one, -1, false, nullptr);
  EXPECT_EQ(PixelsOf(map), pixels);
}

TEST(RemapNearestColour, PicksTheNearestColourOpaque) {
  const unsigned int palette[] = {0x00000000u, 0x00FFFFFFu, 0x000000FFu};  // black, white, red
  // Equal colours with different alpha stand next to each other, as in 230 with 255 and with 7.
  // Alpha must affect neither the choice nor the result, which is opaque although the palette
  // entries have alpha 0.
  CColourMap32bit map = MapOf(3, 2, {Grey(20, 0), Grey(20, 0), 0x801010F0u, Grey(230), Grey(230, 7), 0xFF0000E0u});
  CImageEnhance::RemapNearestColour(&map, palette, 3);
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{kBlack, kBlack, 0xFF0000FFu, kWhite, kWhite,
                                                       0xFF0000FFu}));

  CColourMap32bit single = MapOf(2, 1, {Grey(3, 0), 0x12345678u});
  const unsigned int green = 0x0000FF00u;
  // With one entry there is no nearer colour to find, so every pixel becomes that green.
  CImageEnhance::RemapNearestColour(&single, &green, 1);
  EXPECT_EQ(PixelsOf(single), (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u}));

  // A count of 0 has to win over a valid pointer; the pixels stay as the call before left them.
  CImageEnhance::RemapNearestColour(&single, &green, 0);
  EXPECT_EQ(PixelsOf(single), (std::vector<std::uint32_t>{0xFF00FF00u, 0xFF00FF00u}));
  CColourMap32bit untouched = MapOf(1, 1, {0x12345678u});
  CImageEnhance::RemapNearestColour(&untouched, nullptr, 0);
  EXPECT_EQ(PixelsOf(untouched), std::vector<std::uint32_t>{0x12345678u});
}

}  // namespace resample_and_dither_test
