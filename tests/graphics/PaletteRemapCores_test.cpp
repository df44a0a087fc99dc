// The nearest-colour remap of a picture of many colours and many rows, made on one core
// and on several, against the plain search of every pixel through the palette.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <vector>

#include "fundamentals/WorkPool.h"
#include "graphics/CIELabColours.h"
#include "graphics/ColourMapTesting.h"
#include "graphics/PaletteRemap.h"

namespace palette_remap_cores_test {

using GraphicsTest::PixelsOf;

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

namespace {

// The value of the first palette entry of least CIE94 difference, searched as the
// definition says, for every opaque pixel; others stay.
std::vector<std::uint32_t> PlainRemap(const CColourMap32bit& map, const ColourRange& palette) {
  const CCIELabColours lab;
  std::vector<std::uint32_t> out = PixelsOf(map);
  for (std::uint32_t& pixel : out) {
    if ((pixel >> 24) != 255) continue;
    double best = DBL_MAX;
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < palette.size(); ++k) {
      const double d = lab.ColourDifference(pixel & 0xFFFFFFu, palette[k].first.ToABGR() & 0xFFFFFFu);
      if (d < best) {
        best = d;
        chosen = k;
      }
    }
    pixel = palette[chosen].second;
  }
  return out;
}

// An antialiased-looking picture: smooth runs of colour, repeats far apart (so that the
// table of colours met is overwritten), transparent and half-transparent pixels, and more
// rows than one band.
CColourMap32bit Picture() {
  constexpr std::uint32_t kWidth = 173, kHeight = 301;
  CColourMap32bit map(kWidth, kHeight, 0u);
  std::uint32_t* pixels = map.GetData();
  std::uint32_t state = 12345;
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      std::uint32_t alpha = 0xFFu;
      if ((state >> 28) == 0) alpha = 0;
      if ((state >> 28) == 1) alpha = 0x80;
      const std::uint32_t r = (x * 3 + y) & 0xFF, g = (y * 5 + (state >> 20 & 7)) & 0xFF, b = (x ^ y) & 0xFF;
      pixels[y * kWidth + x] = alpha << 24 | b << 16 | g << 8 | r;
    }
  return map;
}

// Runs of one colour broken by transparent, half-transparent and other opaque pixels, as a
// rendered drawing's rows are: each run's answer is the one its colour gives.
CColourMap32bit PictureOfRuns() {
  constexpr std::uint32_t kWidth = 211, kHeight = 150;
  CColourMap32bit map(kWidth, kHeight, 0u);
  std::uint32_t* pixels = map.GetData();
  const std::uint32_t kinds[] = {0xFFFFFFFFu, 0u, 0xFF102030u, 0x80FFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF7F8081u};
  std::uint32_t state = 777;
  std::uint32_t value = kinds[0];
  for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
    state = state * 1664525u + 1013904223u;
    if ((state >> 27) < 3) value = kinds[(state >> 8) % 7];
    pixels[i] = value;
  }
  return map;
}

}  // namespace

TEST(RemapSrcBmpToDestBmpByNearestColourOnCores, RunsOfOneColourGiveThePlainSearch) {
  const ColourRange palette = {{ARGBu32le{0xFF000000u}, 1}, {ARGBu32le{0xFFFFFFFFu}, 2},
                               {ARGBu32le{0xFF203040u}, 3}, {ARGBu32le{0xFF808080u}, 4}};
  const CColourMap32bit map = PictureOfRuns();
  const std::vector<std::uint32_t> expected = PlainRemap(map, palette);
  for (const unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    const auto out = RemapSrcBmpToDestBmpByNearestColour(map, palette);
    ASSERT_TRUE(out);
    EXPECT_EQ(PixelsOf(*out), expected);
  }
}

TEST(RemapSrcBmpToDestBmpByNearestColourOnCores, EveryCountOfCoresGivesThePlainSearch) {
  const ColourRange palette = {
      {ARGBu32le{0xFF000000u}, 1}, {ARGBu32le{0xFFFFFFFFu}, 2}, {ARGBu32le{0xFFFF0000u}, 3},
      {ARGBu32le{0xFF00FF00u}, 4}, {ARGBu32le{0xFF0000FFu}, 5}, {ARGBu32le{0xFF808080u}, 6},
      {ARGBu32le{0xFF808080u}, 7}, {ARGBu32le{0xFFC06020u}, 8}};
  const CColourMap32bit map = Picture();
  const std::vector<std::uint32_t> expected = PlainRemap(map, palette);
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    const auto out = RemapSrcBmpToDestBmpByNearestColour(map, palette);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetSize(), map.GetSize());
    EXPECT_EQ(PixelsOf(*out), expected);
  }
}

namespace {

// Numbers of 24 bits from a linear congruence: the same cases on every machine.
struct Lcg {
  std::uint32_t state;
  std::uint32_t operator()() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// A picture of runs of one value, as drawings render: mostly the given kinds, some any
// opaque colour and, with anyValues, some any value at all.
CColourMap32bit RunsPicture(Lcg& next, const std::uint32_t (&kinds)[7], bool premultiplied, bool anyValues) {
  const std::uint32_t width = 1 + next() % 150, height = 1 + next() % 200;
  CColourMap32bit map(width, height, 0u);
  if (premultiplied) map.ConvertToPremultipliedAlpha();
  std::uint32_t* pixels = map.GetData();
  std::uint32_t value = kinds[0];
  for (std::uint32_t i = 0; i < width * height; ++i) {
    const std::uint32_t r = next();
    if (r % 8 < 2)
      value = r % 16 == 0 ? (0xFF000000u | next()) : anyValues && r % 16 == 1 ? next() : kinds[(r >> 4) % 7];
    pixels[i] = value;
  }
  return map;
}

}  // namespace

TEST(RemapByNearestColourInPlace, EachPictureWrittenOverHoldsTheCopysPixels) {
  Lcg next{99u};
  const std::uint32_t kinds[] = {0xFFFFFFFFu, 0u, 0xFF102030u, 0x80FFFFFFu, 0xFF000000u, 0xFF7F8081u, 0xFF0000FFu};
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    CColourMap32bit map = RunsPicture(next, kinds, round % 3 == 0, false);
    ColourRange palette;
    const std::size_t entries = round % 10 == 0 ? round % 20 / 10 : 2 + next() % 9;
    for (std::size_t k = 0; k < entries; ++k)
      palette.emplace_back(ARGBu32le{0xFF000000u | next()}, static_cast<std::uint32_t>(1 + next() % 40));
    const unsigned threads = round % 2 == 0 ? 1u : 4u;
    const SharedThreadsScope pool(threads);
    const auto copy = RemapSrcBmpToDestBmpByNearestColour(map, palette);
    ASSERT_TRUE(copy);
    RemapByNearestColourInPlace(map, palette);
    EXPECT_EQ(map.GetSize(), copy->GetSize());
    EXPECT_EQ(map.IsPremultiplied(), copy->IsPremultiplied());
    EXPECT_EQ(PixelsOf(map), PixelsOf(*copy));
  }
}

TEST(RemapByNearestColourThenToPaletteInPlace, EachPixelIsTheAnswerOfTheTwoStepsInTurn) {
  Lcg next{321u};
  const std::uint32_t kinds[] = {0xFFFFFFFFu, 0u, 0xFF102030u, 0x80FFFFFFu, 0xFF000000u, 0x40102030u, 0xFF0000FFu};
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    CColourMap32bit map = RunsPicture(next, kinds, false, true);
    // Colours with the value they stand for, as the area search remaps onto them, and a
    // palette of positions for the second step.
    ColourRange nearest, positions;
    const std::size_t entries = round % 10 == 0 ? round % 20 / 10 : 2 + next() % 9;
    for (std::size_t k = 0; k < entries; ++k) {
      const std::uint32_t colour = (round % 5 == 4 ? next() << 24 : 0xFF000000u) | (next() & 0xFFFFFF);
      nearest.emplace_back(ARGBu32le{colour}, round % 3 == 0 ? static_cast<std::uint32_t>(next()) : colour);
      positions.emplace_back(ARGBu32le{colour}, static_cast<std::uint32_t>(k + 1));
    }
    if (round % 7 == 6) positions.clear();
    const bool opaqueOnly = round % 4 == 1;
    const bool outputColours = round % 6 == 2;
    const SharedThreadsScope pool(round % 2 == 0 ? 1u : 4u);
    CColourMap32bit twoSteps = map;
    RemapByNearestColourInPlace(twoSteps, nearest);
    RemapToNewPaletteInPlace(twoSteps, opaqueOnly, positions, outputColours);
    RemapByNearestColourThenToPaletteInPlace(map, nearest, opaqueOnly, positions, outputColours);
    EXPECT_EQ(PixelsOf(map), PixelsOf(twoSteps));
  }
}

}  // namespace palette_remap_cores_test
