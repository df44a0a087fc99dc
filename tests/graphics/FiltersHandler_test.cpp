// Growing the object colour by one pixel, against a plain reading of the rule over the
// original picture: a pixel becomes A when A is anywhere in its 3 x 3 square.
#include "graphics/FiltersHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/ColourMap32bit.h"
#include "graphics/MyRGB.h"

namespace filters_handler_test {

using namespace KyvSoftware::Graphics;

namespace {

// Words compared whole; same(a, b) says whether two of them are the one colour.
template <class Same>
std::vector<std::uint32_t> ReferenceGrow(const std::vector<std::uint32_t>& in, std::int64_t width, std::int64_t height,
                                         std::uint32_t object, Same same) {
  std::vector<std::uint32_t> out(in);
  for (std::int64_t y = 0; y < height; ++y)
    for (std::int64_t x = 0; x < width; ++x)
      for (std::int64_t dy = -1; dy <= 1; ++dy)
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
          const std::int64_t cx = x + dx, cy = y + dy;
          if (cx >= 0 && cy >= 0 && cx < width && cy < height && same(in[std::size_t(cy * width + cx)], object))
            out[std::size_t(y * width + x)] = object;
        }
  return out;
}

struct Size {
  std::uint32_t width, height;
};

constexpr Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {5, 3}, {31, 17}, {64, 64}, {3, 100}};

std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

}  // namespace

TEST(FiltersHandler, GrowingTheObjectColourMatchesTheRuleOnMaps) {
  const CFiltersHandler grow(1, 4);
  std::uint32_t state = 5;
  for (const Size& size : kSizes)
    for (std::uint32_t density : {2u, 9u, 60u}) {
      const std::uint32_t object = 0x102030u;
      CColourMap32bit map(size.width, size.height, 0);
      for (std::uint32_t i = 0; i < size.width * size.height; ++i) {
        const std::uint32_t r = Next(state);
        // The object colour under any alpha, white, and colours one bit away from it.
        map.GetData()[i] = r % density == 0 ? object | (r << 8 & 0xFF000000u)
                           : r % 3 == 0     ? 0xFFFFFFFFu
                                            : (object ^ (1u << (r % 24))) | 0xFF000000u;
      }
      std::vector<std::uint32_t> original(map.GetData(), map.GetData() + std::size_t(size.width) * size.height);
      auto expected = ReferenceGrow(original, size.width, size.height, object,
                                    [](std::uint32_t a, std::uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
      for (std::uint32_t& p : expected) p = (p & 0xFFFFFFu) | 0xFF000000u;
      ASSERT_TRUE(grow.ApplyFilter(&map, object | 0x7F000000u, 0xFFFFFF));
      const std::vector<std::uint32_t> actual(map.GetData(), map.GetData() + original.size());
      EXPECT_EQ(actual, expected) << size.width << "x" << size.height << " one in " << density;
    }
}

TEST(FiltersHandler, GrowingTheObjectColourComparesMarksInArrays) {
  const CFiltersHandler grow(1, 4);
  std::uint32_t state = 11;
  for (const Size& size : kSizes) {
    const CMyRGB object(0x0000FFu);
    std::vector<CMyRGB> pixels(std::size_t(size.width) * size.height);
    for (CMyRGB& p : pixels) {
      const std::uint32_t r = Next(state);
      p = r % 5 == 0 ? object : CMyRGB(r % 2 == 0 ? 0xFFFFFFu : 0x00FF00u);
      // A marked pixel of the object colour is not the object colour.
      if (r % 7 == 0) p.mark = 1;
    }
    std::vector<std::uint32_t> words(pixels.size());
    std::memcpy(words.data(), pixels.data(), 4 * pixels.size());
    std::uint32_t objectWord;
    std::memcpy(&objectWord, &object, 4);
    const auto expected = ReferenceGrow(words, size.width, size.height, objectWord,
                                        [](std::uint32_t a, std::uint32_t b) { return a == b; });
    grow.ApplyFilter(pixels.data(), {std::int32_t(size.width), std::int32_t(size.height)}, 0x0000FFu, 0xFFFFFF);
    std::vector<std::uint32_t> actual(pixels.size());
    std::memcpy(actual.data(), pixels.data(), 4 * pixels.size());
    EXPECT_EQ(actual, expected) << size.width << "x" << size.height;
  }
}

}  // namespace filters_handler_test
