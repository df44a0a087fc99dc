#include <gtest/gtest.h>

#include "graphics/ColorCount.h"

using namespace KyvSoftware::Graphics;

TEST(ColorCount, AlphaTakesNoPartAndTheFirstWordIsKept) {
  CColorCount count;
  count.InsertColor({0xFF102030u});
  count.InsertColor({0x80102030u});
  ColourRange out;
  count.FillColorRange(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].first.value, 0xFF102030u);
  EXPECT_EQ(out[0].second, 2u);
}

TEST(ColorCount, OrderIsByInterleavedBitsAndCountsAppend) {
  CColorCount count;
  // red 0x80 puts its key's top bit first; blue 0x80 only third.
  const std::uint32_t words[] = {0xFF800000u, 0xFF000080u, 0xFF008000u, 0xFF000001u,
                                 0xFF000080u, 0xFF000080u, 0xFF800000u};
  for (std::uint32_t w : words) count.InsertColor({w});
  count.InsertColor({0xFF000001u}, 5);
  ColourRange out{{ARGBu32le{7}, 7u}};
  count.FillColorRange(out);
  const ColourRange expected{{ARGBu32le{7}, 7u},
                             {ARGBu32le{0xFF000001u}, 6u},
                             {ARGBu32le{0xFF000080u}, 3u},
                             {ARGBu32le{0xFF008000u}, 1u},
                             {ARGBu32le{0xFF800000u}, 2u}};
  EXPECT_EQ(out, expected);
}
