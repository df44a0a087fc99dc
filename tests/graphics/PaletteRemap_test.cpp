/*
 * Checks the palette remaps by feeding small colour maps and short palettes and comparing whole
 * pixel vectors. Palette entries are written as ARGB, while map pixels hold red in the lowest
 * byte, so an expected colour has red and blue swapped against its entry. The first tests pin down
 * single answers worked out by hand. The later ones build large seeded pictures and compare the
 * remap with itself, in place against fresh or run against lone pixel, so they catch disagreement
 * between paths rather than a wrong rule shared by both.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "fundamentals/WorkPool.h"
#include "graphics/PaletteRemap.h"
#include "graphics/ColourMapTesting.h"

namespace palette_remap_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::SizeI;

namespace {

ColourAndCount Entry(std::uint32_t argb, std::uint32_t value) { return {ARGBu32le{argb}, value}; }

// Colour-map pixel with the given blue, opaque.
std::uint32_t Blue(std::uint32_t b) { return 0xFF000000u | b << 16; }

}  // namespace

TEST(RemapToNewPalette, OneEntryGivesItsColourOrValue) {
  // The three alphas are 0xFF, 0 and 0x80. With opaque-only off all three pixels are remapped, and
  // the output is opaque although the entry's own alpha is 0.
  const CColourMap32bit map = MapOf(3, 1, {0xFF000000u, 0x00FFFFFFu, 0x80102030u});
  const ColourRange palette = {Entry(0x00112233u, 7)};
  EXPECT_EQ(PixelsOf(*RemapToNewPalette(map, false, palette, true)),
            (std::vector<std::uint32_t>{0xFF332211u, 0xFF332211u, 0xFF332211u}));
  EXPECT_EQ(PixelsOf(*RemapToNewPalette(map, false, palette, false)), (std::vector<std::uint32_t>{7, 7, 7}));
}

TEST(RemapToNewPalette, DescendsTheTreeOfThePalette) {
  struct Case {
    const char* name;
    ColourRange palette;
    std::uint32_t pixel;
    bool colours;
    std::uint32_t expected;
  };
  // With equal values the split is the weighted mean, (10 * 1 + 200 * 1) / 2 = 105. A pixel equal
  // to the split goes to the upper side, so 105 gives blue 200 and 104 gives blue 10.
  const ColourRange even = {Entry(0xFF00000Au, 1), Entry(0xFF0000C8u, 1)};  // blue 10 and 200
  const ColourRange weighted = {Entry(0xFF00000Au, 0), Entry(0xFF0000C8u, 1)};
  const Case cases[] = {
      {"split at 105, upper", even, Blue(105), true, Blue(200)},
      {"split at 105, lower", even, Blue(104), true, Blue(10)},
      {"split at 105, lower value", even, Blue(104), false, 1},
      // A box whose values sum to 1 splits at its maximum; the zero-valued leaf keeps black.
      {"split at 200, lower", weighted, Blue(199), true, 0xFF000000u},
      {"split at 200, lower value", weighted, Blue(199), false, 0},
      {"split at 200, upper", weighted, Blue(200), true, Blue(200)},
  };
  for (const Case& c : cases) {
    // Two equal pixels also check that the second of a run gets the same answer as the first.
    const CColourMap32bit map = MapOf(2, 1, {c.pixel, c.pixel});
    const auto out = RemapToNewPalette(map, false, c.palette, c.colours);
    EXPECT_EQ(PixelsOf(*out), (std::vector<std::uint32_t>{c.expected, c.expected})) << c.name;
  }
}

TEST(RemapToNewPalette, OpaqueOnlyLeavesOtherPixelsZero) {
  // Red and white differ most in blue (ties go to blue): black goes the red way.
  const ColourRange palette = {Entry(0xFFFF0000u, 1), Entry(0xFFFFFFFFu, 1)};
  // Alpha 0x80 counts as not opaque, just like alpha 0: in the opaque-only pass both white pixels
  // become 0, and in the other pass both become opaque white.
  const CColourMap32bit map = MapOf(4, 1, {0xFF000000u, 0x00FFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu});
  EXPECT_EQ(PixelsOf(*RemapToNewPalette(map, true, palette, true)),
            (std::vector<std::uint32_t>{0xFF0000FFu, 0, 0xFFFFFFFFu, 0}));
  EXPECT_EQ(PixelsOf(*RemapToNewPalette(map, false, palette, true)),
            (std::vector<std::uint32_t>{0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}));

  CColourMap32bit premultiplied = map;
  premultiplied.ConvertToPremultipliedAlpha();
  // The remapped picture does not inherit the premultiplied flag from its source.
  EXPECT_FALSE(RemapToNewPalette(premultiplied, true, palette, true)->IsPremultiplied());
}

// Written over the picture itself, on four cores in bands of rows, the pixels are those a
// fresh picture gets, translucent ones included.
TEST(RemapToNewPalette, InPlaceOnTheCoresGivesTheFreshPicturesPixels) {
  const KyvSoftware::SharedThreadsScope pool(4);
  const ColourRange palette = {Entry(0xFF102030u, 3), Entry(0xFFA0B0C0u, 5), Entry(0xFF00FF00u, 9),
                               Entry(0xFFFFFFFFu, 1)};
  CColourMap32bit map(37, 300, 0);
  std::uint32_t seed = 3;
  std::uint32_t* pixels = map.GetData();
  for (std::size_t i = 0; i < 37u * 300u; ++i) {
    // The seed moves on at every pixel but is used at every fifth. Its low three bits repeat after
    // eight steps, so one run in eight is translucent. Index 0 draws a fresh colour, so pixels[i -
    // 1] never reads before the buffer. Runs of 5 in rows of 37 also cross row ends.
    seed = seed * 1664525u + 1013904223u;
    // Runs of a colour, now and then translucent.
    pixels[i] = i % 5 == 0 || i == 0 ? ((seed >> 8) & 0x00FFFFFFu) | ((seed & 7) == 0 ? 0x40000000u : 0xFF000000u)
                                     : pixels[i - 1];
  }
  for (const bool opaqueOnly : {false, true}) {
    for (const bool colours : {false, true}) {
      SCOPED_TRACE(opaqueOnly * 2 + colours);
      const auto fresh = RemapToNewPalette(map, opaqueOnly, palette, colours);
      // Work on a copy, because map is the source for all four combinations of flags.
      CColourMap32bit inPlace(map);
      RemapToNewPaletteInPlace(inPlace, opaqueOnly, palette, colours);
      EXPECT_EQ(PixelsOf(inPlace), PixelsOf(*fresh));
    }
  }
}

// Long runs of one colour, translucent runs between them and runs that end on a band's
// edge: every pixel takes the answer it takes alone.
TEST(RemapToNewPalette, RunsOfAColourTakeTheAnswerOfEachPixelAlone) {
  const ColourRange palette = {Entry(0xFF102030u, 3), Entry(0xFFA0B0C0u, 5), Entry(0xFFFFFFFFu, 1)};
  CColourMap32bit map(53, 140, 0);
  std::uint32_t* pixels = map.GetData();
  const std::uint32_t kinds[] = {0xFFFFFFFFu, 0x40FFFFFFu, 0xFF000000u, 0u, 0xFFA0B0C1u, 0x80102030u};
  std::uint32_t seed = 11;
  std::uint32_t value = kinds[0];
  for (std::size_t i = 0; i < 53u * 140u; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The top six bits give 0 to 63, so about one pixel in 32 draws a new kind, and it may draw
    // the one already running. Most runs are therefore long, and many cross the end of a 53-pixel
    // row.
    if ((seed >> 26) < 2) value = kinds[(seed >> 8) % 6];
    pixels[i] = value;
  }
  for (const unsigned threads : {1u, 3u}) {
    // The pool lives for one pass of the loop, so the same picture is remapped under a setting of
    // one thread and then of three.
    const KyvSoftware::SharedThreadsScope pool(threads);
    for (const bool opaqueOnly : {false, true}) {
      for (const bool colours : {false, true}) {
        // The trace number is different for each combination: 4 to 7 for one thread, 12 to 15 for
        // three.
        SCOPED_TRACE(threads * 4 + opaqueOnly * 2 + colours);
        const std::vector<std::uint32_t> got = PixelsOf(*RemapToNewPalette(map, opaqueOnly, palette, colours));
        for (std::size_t i = 0; i < got.size(); ++i) {
          // A picture of one pixel has no earlier pixel whose answer could be reused, so it serves
          // as the reference for the long picture.
          const CColourMap32bit alone = MapOf(1, 1, {pixels[i]});
          ASSERT_EQ(got[i], PixelsOf(*RemapToNewPalette(alone, opaqueOnly, palette, colours))[0]) << i;
        }
      }
    }
  }
}

TEST(RemapToNewPalette, ColoursMetAgainAmongManyTakeTheAnswerOfEachPixelAlone) {
  // More colours than the remap remembers, so that remembered answers are met, displaced
  // and met again; in short runs and long, opaque and not.
  const ColourRange palette = {Entry(0xFF102030u, 3), Entry(0xFFA0B0C0u, 5), Entry(0xFFFFFFFFu, 1),
                               Entry(0xFF00FF00u, 7)};
  std::mt19937 random(180);
  std::vector<std::uint32_t> colours(600);
  for (std::uint32_t& colour : colours) colour = (random() % 5 == 0 ? 0x7F000000u : 0xFF000000u) | (random() & 0xFFFFFFu);
  CColourMap32bit map(40, 100, 0);
  std::uint32_t* pixels = map.GetData();
  std::uint32_t value = colours[0];
  for (std::size_t i = 0; i < 40u * 100u; ++i) {
    // A new colour is drawn for about a third of the 4000 pixels, some 1333 draws from 600
    // colours, so a colour comes up about twice on average with others in between.
    if (random() % 3 == 0) value = colours[random() % colours.size()];
    pixels[i] = value;
  }
  for (const bool opaqueOnly : {false, true}) {
    for (const bool outputColours : {false, true}) {
      SCOPED_TRACE(opaqueOnly * 2 + outputColours);
      const std::vector<std::uint32_t> got = PixelsOf(*RemapToNewPalette(map, opaqueOnly, palette, outputColours));
      for (std::size_t i = 0; i < got.size(); ++i) {
        const CColourMap32bit alone = MapOf(1, 1, {pixels[i]});
        ASSERT_EQ(got[i], PixelsOf(*RemapToNewPalette(alone, opaqueOnly, palette, outputColours))[0]) << i;
      }
    }
  }
}

TEST(RemapToColourRangeMedianQuant, PointerFormsForwardOrAnswerNull) {
  const ColourRange palette = {Entry(0xFFFF0000u, 1), Entry(0xFFFFFFFFu, 1)};
  const CColourMap32bit map = MapOf(2, 1, {0xFF000000u, 0x00FFFFFFu});
  // A null picture gives a null result instead of a failure.
  EXPECT_EQ(RemapToColourRangeMedianQuant(nullptr, palette, ECICRMedianQuantOptimizationNone, false), nullptr);
  EXPECT_EQ(PixelsOf(*RemapToColourRangeMedianQuant(&map, palette, ECICRMedianQuantOptimizationBlock8, true)),
            (std::vector<std::uint32_t>{0xFF0000FFu, 0}));

  CICRMedianQuant quantizer(ECICRMedianQuantOptimizationNone);
  // The quantizer starts without a picture and answers null until bitmap is set. It holds a plain
  // pointer, so map has to outlive its use.
  EXPECT_EQ(RemapToColourRangeMedianQuant(&quantizer, palette), nullptr);
  quantizer.bitmap = &map;
  quantizer.opaqueOnly = true;
  EXPECT_EQ(PixelsOf(*RemapToColourRangeMedianQuant(&quantizer, palette)),
            (std::vector<std::uint32_t>{0xFF0000FFu, 0}));
}

TEST(RemapToColourRangeErrorDiffusion, ShrinksOnlyToFitTheMaximum) {
  const CColourMap32bit map(400, 200, 0xFF808080u);
  // Black and white read the same in ARGB and in pixel layout, so the output can be compared with
  // these words directly.
  const unsigned int colours[] = {0xFF000000u, 0xFFFFFFFFu};
  struct Case {
    SizeI maxSize;
    bool hasResult;
    SizeI size;
  };
  // 400 x 200 in 100 x 100 is scaled by the smaller of 0.25 and 0.5, giving 100 x 50. A box of 800
  // x 800 would allow doubling, but the size stays as it is. A zero width gives no picture.
  const Case cases[] = {{{100, 100}, true, {100, 50}}, {{800, 800}, true, {400, 200}}, {{0, 100}, false, {}}};
  for (const Case& c : cases) {
    const auto out = RemapToColourRangeErrorDiffusion(&map, colours, 2, &c.maxSize);
    ASSERT_EQ(out != nullptr, c.hasResult) << c.maxSize.width << " x " << c.maxSize.height;
    if (!out) continue;
    EXPECT_EQ(out->GetSize(), c.size) << c.maxSize.width << " x " << c.maxSize.height;
    for (std::uint32_t p : PixelsOf(*out)) ASSERT_TRUE(p == colours[0] || p == colours[1]) << std::hex << p;
  }
  EXPECT_EQ(RemapToColourRangeErrorDiffusion(nullptr, colours, 2, nullptr), nullptr);
}

TEST(RemapToColourRangeErrorDiffusion, CopiesWithTheFlagAndAcceptsAnEmptyPalette) {
  CColourMap32bit map = MapOf(2, 1, {0x80402010u, 0xFF102040u});
  map.ConvertToPremultipliedAlpha();
  const auto undithered = RemapToColourRangeErrorDiffusion(&map, ColourRange{}, nullptr);
  ASSERT_TRUE(undithered);
  EXPECT_TRUE(undithered->IsPremultiplied());
  EXPECT_EQ(PixelsOf(*undithered), PixelsOf(map));

  // Palette colours arrive in pixel layout: ARGB red is colour-map 0xFF0000FF.
  const auto red = RemapToColourRangeErrorDiffusion(&map, ColourRange{Entry(0xFFFF0000u, 9)}, nullptr);
  // The source alphas 0x80 and 0xFF survive, while the colour is the full palette red even at
  // alpha 0x80. The entry's value 9 plays no part.
  EXPECT_EQ(PixelsOf(*red), (std::vector<std::uint32_t>{0x800000FFu, 0xFF0000FFu}));
}

TEST(RemapSrcBmpToDestBmpWithColourBlending, WorksOnAtMost350Pixels) {
  const ColourRange palette = {Entry(0xFF000000u, 0), Entry(0xFFFFFFFFu, 1)};
  const struct {
    SizeI from, to;
  } cases[] = {{{700, 350}, {350, 175}}, {{200, 100}, {200, 100}}};
  for (const auto& c : cases) {
    const CColourMap32bit map(std::uint32_t(c.from.width), std::uint32_t(c.from.height), 0xFF606060u);
    const auto out = RemapSrcBmpToDestBmpWithColourBlending(map, palette);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetSize(), c.to) << c.from.width;
    for (std::uint32_t p : PixelsOf(*out)) ASSERT_TRUE(p == 0xFF000000u || p == 0xFFFFFFFFu) << std::hex << p;
  }
}

TEST(RemapSrcBmpToDestBmpByNearestColour, MapsOpaquePixelsToValues) {
  const ColourRange palette = {Entry(0xFF000000u, 10), Entry(0xFFFF0000u, 11), Entry(0xFFFF0000u, 12),
                               Entry(0xFFFFFFFFu, 13)};
  // Pixels that are not opaque pass through unchanged here, where the opaque-only tree remap sets
  // them to 0. The pixel 0xFF0000F0 is a red of 240, nearest to the two equal red entries, and it
  // comes twice to cover a repeated colour.
  const CColourMap32bit map =
      MapOf(6, 1, {0xFF000000u, 0x80FFFFFFu, 0xFF0000F0u, 0xFF0000F0u, 0xFFF0F0F0u, 0x00000000u});
  const auto out = RemapSrcBmpToDestBmpByNearestColour(map, palette);
  // Equal distances take the first entry: red maps to 11, never 12.
  EXPECT_EQ(PixelsOf(*out), (std::vector<std::uint32_t>{10, 0x80FFFFFFu, 11, 11, 13, 0}));

  const auto single = RemapSrcBmpToDestBmpByNearestColour(map, {Entry(0xFF123456u, 5)});
  EXPECT_EQ(PixelsOf(*single), (std::vector<std::uint32_t>{5, 0x80FFFFFFu, 5, 5, 5, 0}));

  CColourMap32bit premultiplied = map;
  premultiplied.ConvertToPremultipliedAlpha();
  // An empty palette gives a plain copy, premultiplied flag included. With a palette the flag is
  // kept as well.
  const auto copy = RemapSrcBmpToDestBmpByNearestColour(premultiplied, {});
  EXPECT_TRUE(copy->IsPremultiplied());
  EXPECT_EQ(PixelsOf(*copy), PixelsOf(premultiplied));
  EXPECT_TRUE(RemapSrcBmpToDestBmpByNearestColour(premultiplied, palette)->IsPremultiplied());
}

}  // namespace palette_remap_test
