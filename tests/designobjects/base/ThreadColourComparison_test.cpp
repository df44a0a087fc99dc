/*
 * Checks colour distances and the searches built on them. CdbCompareColours gives a value from 0
 * for equal colours to 1 for black against white, CompareVariegatedColours packs up to four such
 * distances into one word, and the two nearest-colour functions return the index of the closest
 * palette entry. Colours are packed with red in the low byte, then green, then blue.
 */
#include "designobjects/base/ThreadColourComparison.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace thread_colour_comparison_test {

using namespace KyvSoftware;

namespace {

// The callback holds its own copy of the colours, so it may outlive the argument. at() throws for
// an index past the end, which would expose a search that reads too far.
PaletteColourAt Palette(const std::vector<std::uint32_t>& colours) {
  return [colours](std::uint32_t i, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
    r = static_cast<std::uint8_t>(colours.at(i));
    g = static_cast<std::uint8_t>(colours.at(i) >> 8);
    b = static_cast<std::uint8_t>(colours.at(i) >> 16);
  };
}

ColourData Thread(std::uint32_t colour) {
  ColourData thread;
  thread.count = 1;
  thread.colours[0] = colour;
  return thread;
}

}  // namespace

TEST(ThreadColourComparison, KnownDistances) {
  EXPECT_NEAR(CdbCompareColours(0x000000, 0xFFFFFF), 1.0, 1e-6);
  EXPECT_NEAR(CdbCompareColours(0xFFFFFF, 0x000000), 1.0, 1e-6);
  EXPECT_EQ(CdbCompareColours(0x123456, 0x123456), 0.0);
  // The top byte is not part of the colour.
  EXPECT_EQ(CdbCompareColours(0xFF123456, 0x00123456), 0.0);
  // Pure red, green and blue against black carry the brightness weights 0.349, 0.537, 0.114.
  const struct {
    std::uint32_t colour;
    double weight;
  } cases[] = {{0x0000FF, 0.349}, {0x00FF00, 0.537}, {0xFF0000, 0.114}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    // Half the weighted brightness difference is added to the straight-line distance, which is 255
    // for a single channel. For white against black the same sum is 127.5 + 255 * sqrt(3), about
    // 569.173, so dividing by that gives 1.
    EXPECT_NEAR(CdbCompareColours(c.colour, 0), (0.5 * 255 * c.weight + 255) / 569.173, 1e-12);
  }
}

TEST(ThreadColourComparison, VariegatedBytes) {
  const std::uint32_t a[] = {0x102030, 0x000000, 0x000000};
  const std::uint32_t b[] = {0x102030, 0xFFFFFF, 0x0000FF};
  // Pair 0 equal, pair 1 black against white, pairs 2 and 3 beyond the shorter list.
  EXPECT_EQ(CompareVariegatedColours(a, 2, b, 3), 0x00FFFFFFu);
  // Pure red against black gives about 0.526, which scales and rounds to 134, or 0x86. Pair 0 sits
  // in the top byte and pair 3 in the lowest, so pair 2 is shifted by 8 and the expected word is
  // 0x00FF86FF.
  const std::uint32_t red = static_cast<std::uint32_t>(((0.5 * 255 * 0.349 + 255) / 569.173) * 255 + 0.5);
  EXPECT_EQ(CompareVariegatedColours(a, 3, b, 3), 0x00FF00FFu | red << 8);
  EXPECT_EQ(CompareVariegatedColours(a, 0, b, 3), 0xFFFFFFFFu);
  // The word has room for four pairs, so the fifth colour has no byte of its own.
  const std::uint32_t five[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(CompareVariegatedColours(five, 5, five, 5), 0u);
}

TEST(ThreadColourComparison, NearestColourSearch) {
  EXPECT_EQ(CdbGetNearestColour2(1, 2, 3, Palette({}), 0), 0xFFFFFFFFu);
  // With size 0 the callback is not called, so an empty one does no harm; with size 1 calling it
  // throws.
  EXPECT_EQ(CdbGetNearestColour2(1, 2, 3, PaletteColourAt(), 0), 0xFFFFFFFFu);
  EXPECT_THROW(CdbGetNearestColour2(1, 2, 3, PaletteColourAt(), 1), std::bad_function_call);
  EXPECT_EQ(CdbGetNearestColour2(9, 9, 9, Palette({0x808080, 0x808080}), 2), 0u);
  // Ties keep the lower index; the nearest wins wherever it stands.
  const std::vector<std::uint32_t> palette = {0xFFFFFF, 0x0000F0, 0x00F000, 0x0000F0};
  // Entries 1 and 3 are the same red, 240, so index 1 is expected.
  EXPECT_EQ(CdbGetNearestColour2(255, 0, 0, Palette(palette), 4), 1u);
  EXPECT_EQ(CdbGetNearestColour2(0, 250, 0, Palette(palette), 4), 2u);
  EXPECT_EQ(CdbGetNearestColour2(250, 250, 250, Palette(palette), 4), 0u);
  // Only as many entries as the size says are asked for.
  EXPECT_EQ(CdbGetNearestColour2(0, 250, 0, Palette(palette), 2), 1u);
}

TEST(ThreadColourComparison, NearestThreadRecord) {
  const ColourData palette[] = {Thread(0xFFFFFF), Thread(0x00FF00), Thread(0x0000FF)};
  EXPECT_EQ(CdbGetNearestColour(Thread(0x0000F0), palette, 3), 2);
  EXPECT_EQ(CdbGetNearestColour(Thread(0x00E000), palette, 3), 1);
  // A zero or negative count gives -1, and the null palette is accepted together with count 0. The
  // callback version reports the same case as 0xFFFFFFFF.
  EXPECT_EQ(CdbGetNearestColour(Thread(0x0000F0), palette, 0), -1);
  EXPECT_EQ(CdbGetNearestColour(Thread(0x0000F0), palette, -3), -1);
  EXPECT_EQ(CdbGetNearestColour(Thread(0x0000F0), nullptr, 0), -1);
}

}  // namespace thread_colour_comparison_test
