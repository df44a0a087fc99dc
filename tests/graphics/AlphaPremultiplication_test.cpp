#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/AlphaPremultiplication.h"

namespace alpha_premultiplication_test {

using namespace KyvSoftware::Graphics;

namespace {

// Image service layout: blue in bits 0-7, red in 16-23.
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

std::vector<std::uint8_t> BytesOf(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

}  // namespace

TEST(AlphaPremultiplication, PixelRoundTrips) {
  struct Case {
    std::uint32_t straight, premultiplied, back;
  };
  const Case cases[] = {
      {Argb(128, 255, 0, 0), Argb(128, 128, 0, 0), Argb(128, 255, 0, 0)},
      {Argb(255, 1, 2, 3), Argb(255, 1, 2, 3), Argb(255, 1, 2, 3)},
      {Argb(0, 9, 9, 9), 0, 0},
      {Argb(100, 200, 50, 7), Argb(100, 78, 20, 3), Argb(100, 199, 51, 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PremultiplyARGB(c.straight), c.premultiplied) << std::hex << c.straight;
    EXPECT_EQ(UnPremultiplyARGB(c.premultiplied), c.back) << std::hex << c.straight;
  }
  // Samples above alpha (not a valid premultiplied pixel) are limited to 255.
  EXPECT_EQ(UnPremultiplyARGB(Argb(100, 200, 0, 0)), Argb(100, 255, 0, 0));
  EXPECT_EQ(UnPremultiplyARGB(Argb(0, 200, 0, 0)), 0u);
}

TEST(AlphaPremultiplication, ConvertToNonPMAKeepsRowPaddingZero) {
  // 2 x 2 pixels, rows of 12 bytes: 4 bytes of padding that must come out 0.
  std::vector<std::uint32_t> words{Argb(128, 128, 0, 0), Argb(255, 1, 2, 3), 0xDEADBEEFu,
                                   Argb(0, 5, 5, 5), Argb(64, 64, 32, 0), 0xDEADBEEFu};
  const auto out = ConvertToNonPMA(BytesOf(words).data(), 2, 2, 12);
  EXPECT_EQ(out, BytesOf({Argb(128, 255, 0, 0), Argb(255, 1, 2, 3), 0, 0, Argb(64, 255, 128, 0), 0}));
  // A stride too small for the width: only whole pixels inside each row are touched.
  const auto narrow = ConvertToNonPMA(BytesOf(words).data(), 5, 2, 6);
  ASSERT_EQ(narrow.size(), 12u);
}

TEST(AlphaPremultiplication, MakeOpaqueOverBackground) {
  const std::uint32_t white = 0xFFFFFFu, red = 0x0000FFu;  // red in bits 0-7
  struct Case {
    std::uint32_t background;
    bool premultiplied;
    std::uint32_t pixel, expected;
  };
  const Case cases[] = {
      {white, false, Argb(0, 0, 0, 0), Argb(255, 255, 255, 255)},
      {white, false, Argb(255, 1, 2, 3), Argb(255, 1, 2, 3)},
      {white, false, Argb(200, 200, 0, 100), Argb(255, 212, 55, 133)},
      {red, true, Argb(128, 100, 0, 0), Argb(255, 227, 0, 0)},
      {red, false, Argb(0, 0, 0, 0), Argb(255, 255, 0, 0)},
      {red, true, Argb(0, 200, 0, 0), Argb(255, 255, 0, 0)},
  };
  for (const Case& c : cases) {
    const auto out = MakeOpaqueARGBPixels(c.background, 1, 1, BytesOf({c.pixel}).data(), 4, c.premultiplied);
    EXPECT_EQ(out, BytesOf({c.expected})) << std::hex << c.pixel << " over " << c.background;
  }
  // Padding bytes are copied as they are.
  const auto padded = MakeOpaqueARGBPixels(white, 1, 1, BytesOf({Argb(0, 0, 0, 0), 0x12345678u}).data(), 8, false);
  EXPECT_EQ(padded, BytesOf({Argb(255, 255, 255, 255), 0x12345678u}));
}

}  // namespace alpha_premultiplication_test
