// The run scan and fill of pixel values against a pixel-by-pixel walk, at every offset and
// length around the width of one comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/PixelRuns.h"

namespace pixel_runs_test {

using KyvSoftware::Graphics::EndOfValueRun;
using KyvSoftware::Graphics::FillValueRun;

TEST(PixelRuns, TheRunEndsWhereAWalkPixelByPixelEndsIt) {
  std::mt19937 random(180);
  for (int trial = 0; trial < 20000; ++trial) {
    const std::size_t n = random() % 70;
    // Few values, so that runs are long and break at every place of an eight-pixel step.
    const std::uint32_t values[] = {0u, 0xFF000000u, 0xFFFFFFFFu, 0x80000000u};
    std::vector<std::uint32_t> pixels(n + 1);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = random() % 6 == 0 ? values[random() % 4] : (i > 0 ? pixels[i - 1] : values[0]);
    const std::size_t from = n == 0 ? 0 : random() % (n + 1);
    const std::size_t to = from + random() % (n + 1 - from);
    const std::uint32_t value = random() % 3 == 0 ? values[random() % 4] : pixels[from];
    std::size_t walked = from;
    while (walked < to && pixels[walked] == value) ++walked;
    ASSERT_EQ(EndOfValueRun(pixels.data(), from, to, value), walked) << "trial " << trial;

    std::vector<std::uint32_t> filled = pixels, expected = pixels;
    for (std::size_t i = from; i < to; ++i) expected[i] = 0x12345678u;
    FillValueRun(filled.data(), from, to, 0x12345678u);
    ASSERT_EQ(filled, expected) << "trial " << trial;
  }
}

TEST(PixelRuns, ARunToTheEndOfAMillionPixelsEndsThere) {
  std::vector<std::uint32_t> pixels(1000003, 0xFFFFFFFFu);
  EXPECT_EQ(EndOfValueRun(pixels.data(), 3, pixels.size(), 0xFFFFFFFFu), pixels.size());
  pixels[999999] = 0xFF000000u;
  EXPECT_EQ(EndOfValueRun(pixels.data(), 3, pixels.size(), 0xFFFFFFFFu), 999999u);
  EXPECT_EQ(EndOfValueRun(pixels.data(), 3, pixels.size(), 0xFF000000u), 3u);
}

}  // namespace pixel_runs_test
