/*
 * Checks the counting of distinct colours in CColorCount and in the picture path of
 * CICRMedianQuant. Results are compared as whole ranges, so the colours, their stored words, their
 * counts and their order must agree. The yardsticks are a simple octree, insertion pixel by pixel,
 * and a run on one thread against a run on four. The random pictures come from fixed seeds, so a
 * failure can be repeated.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "fundamentals/NTree.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColorCount.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/MedianQuant.h"

namespace color_count_test {

using namespace KyvSoftware::Graphics;

TEST(ColorCount, AlphaTakesNoPartAndTheFirstWordIsKept) {
  CColorCount count;
  count.InsertColor({0xFF102030u});
  // Differs from the first word in alpha only, so it raises that entry's count to 2 and its own
  // alpha is lost.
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
  // Adds five to the one already counted, which gives the 6 expected below.
  count.InsertColor({0xFF000001u}, 5);
  // The entry already in the range must survive at the front, because FillColorRange appends
  // without clearing.
  ColourRange out{{ARGBu32le{7}, 7u}};
  count.FillColorRange(out);
  const ColourRange expected{{ARGBu32le{7}, 7u},
                             {ARGBu32le{0xFF000001u}, 6u},
                             {ARGBu32le{0xFF000080u}, 3u},
                             {ARGBu32le{0xFF008000u}, 1u},
                             {ARGBu32le{0xFF800000u}, 2u}};
  EXPECT_EQ(out, expected);
}

namespace reference {

// The counter as first written: one heap node per octree level.
class ColourOctree {
 public:
  void Insert(const ARGBu32le& colour, std::uint32_t times = 1) {
    auto add = [times](std::uint32_t& count) {
      // Saturates instead of wrapping: comparing with max - times avoids an overflow in the test
      // itself. With times 0x20, a count of 0xFFFFFFF0 exceeds 0xFFFFFFDF and becomes 0xFFFFFFFF.
      count = count > std::numeric_limits<std::uint32_t>::max() - times ? std::numeric_limits<std::uint32_t>::max()
                                                                         : count + times;
    };
    // Shortcut for runs. The null check matters for a first insertion of 0xFF000000, which equals
    // the initial m_lastColour before there is a leaf.
    if (m_lastLeaf != nullptr && colour == m_lastColour) {
      add(m_lastLeaf->m_value->second);
      return;
    }
    Node* node = &m_root;
    for (int d = 0; d < 8; ++d) {
      const unsigned mask = 1u << (7 - d);
      // One bit of each channel, from the highest down, picks the child: red counts 4, green 2,
      // blue 1. Red 0x80 alone goes to child 4 first and then to child 0 seven times. Alpha is not
      // used, so colours that differ only in alpha share a leaf.
      const unsigned index = ((colour.red() & mask) ? 4 : 0) + ((colour.green() & mask) ? 2 : 0) +
                             ((colour.blue() & mask) ? 1 : 0);
      auto& child = node->m_children[index];
      if (!child) child = std::make_unique<Node>();
      node = child.get();
    }
    // Only the first colour to arrive is stored, so its alpha stays; later ones just add to the
    // count.
    if (!node->m_value)
      node->m_value = std::make_unique<ColourAndCount>(colour, times);
    else
      add(node->m_value->second);
    m_lastLeaf = node;
    m_lastColour = colour;
  }
  ColourRange Range() const {
    ColourRange out;
    Append(m_root, out);
    return out;
  }

 private:
  using Node = KyvSoftware::CNTree<ColourAndCount, 8>;
  // Visiting children by rising index lists the leaves in order of the interleaved key, the order
  // CColorCount has to produce.
  static void Append(const Node& node, ColourRange& out) {
    if (node.m_value) out.push_back(*node.m_value);
    for (const auto& child : node.m_children)
      if (child) Append(*child, out);
  }
  Node m_root;
  // Points into a node owned by the tree. Nodes are never removed, so it stays valid while the
  // tree lives.
  Node* m_lastLeaf = nullptr;
  ARGBu32le m_lastColour{0xFF000000u};
};

}  // namespace reference

namespace {

std::uint32_t NextRandom(std::uint32_t& state) {
  // Unsigned arithmetic wraps at 32 bits, as this generator needs. Its lowest bits repeat after
  // few steps, so the shift drops four of them.
  state = state * 1664525u + 1013904223u;
  return state >> 4;
}

}  // namespace

TEST(ColorCount, MatchesTheNodePerLevelOctree) {
  std::uint32_t state = 3;
  // Few colours with many repeats, colours spread over the cube, and clusters that share
  // long key prefixes; runs, alpha variants and counts near saturation.
  for (std::uint32_t spread : {0x00030307u, 0x00FFFFFFu, 0x000F0F0Fu}) {
    CColorCount count;
    reference::ColourOctree expected;
    for (int i = 0; i < 20000; ++i) {
      const std::uint32_t r = NextRandom(state);
      // The spreads stay within the colour bits, so the addition cannot carry into alpha. Alpha is
      // 0x40, or 0xC0 when r is a multiple of 11.
      ARGBu32le colour{(0x40000000u + (r & spread)) ^ (r % 11 == 0 ? 0x80000000u : 0u)};
      // After one count of 0xFFFFFFF0, sixteen more single insertions of that colour are enough to
      // reach the limit and be clamped.
      const std::uint32_t times = r % 13 == 0 ? 1u + r % 5 : r % 997 == 0 ? 0xFFFFFFF0u : 1u;
      const int repeats = r % 7 == 0 ? 3 : 1;
      for (int k = 0; k < repeats; ++k) {
        count.InsertColor(colour, times);
        expected.Insert(colour, times);
      }
    }
    ColourRange actual;
    count.FillColorRange(actual);
    EXPECT_EQ(actual, expected.Range()) << std::hex << spread;
  }
}

TEST(ColorCount, EveryPixelOfAPictureIsCountedAsByTheOctree) {
  std::uint32_t state = 8;
  CColourMap32bit map(97, 61, 0);
  for (std::uint32_t i = 0; i < 97 * 61; ++i) {
    const std::uint32_t r = NextRandom(state);
    // About two pixels in three copy the one before, also across row ends; the first has none
    // before it and always gets a new value.
    map.GetData()[i] = i > 0 && r % 3 != 0 ? map.GetData()[i - 1] : (r & 0x1F3F7Fu) | (r % 5 == 0 ? 0x7F000000u : 0xFF000000u);
  }
  reference::ColourOctree expected;
  // The map's words have red in the low byte, so they are converted before insertion.
  for (std::uint32_t i = 0; i < 97 * 61; ++i) expected.Insert(ARGBu32le::FromABGR(map.GetData()[i]));
  CICRMedianQuant quantizer(&map, ECICRMedianQuantOptimizationNone);
  quantizer.FillRangeFromBitmapABGR(&map);
  EXPECT_EQ(quantizer.global.colours, expected.Range());
}

// A large picture is counted in stretches on the cores: the colours and counts of one core,
// runs that cross the stretches' ends included.
TEST(ColorCount, ALargePictureCountedOnTheCoresGivesTheCountsOfOneCore) {
  std::uint32_t state = 5;
  CColourMap32bit map(3001, 2999, 0);
  std::uint32_t* pixels = map.GetData();
  const std::size_t n = std::size_t{3001} * 2999;
  // The inner loop advances i, and its check against n cuts the last run at the picture's end.
  for (std::size_t i = 0; i < n;) {
    const std::uint32_t r = NextRandom(state);
    const std::uint32_t value = (r & 0x0F0F0Fu) | (r % 7 == 0 ? 0x7F000000u : 0xFF000000u);
    // Mostly short runs, now and then one across millions of pixels.
    const std::size_t length = r % 997 == 0 ? 3000000 : 1 + r % 40;
    for (std::size_t k = 0; k < length && i < n; ++k, ++i) pixels[i] = value;
  }
  ColourRange seen[2];
  for (const unsigned threads : {1u, 4u}) {
    // The pool is declared before the quantizer, so it outlives it within each pass; the colours
    // are copied out before both go.
    const KyvSoftware::SharedThreadsScope pool(threads);
    CICRMedianQuant quantizer(&map, ECICRMedianQuantOptimizationNone);
    quantizer.FillRangeFromBitmapABGR(&map);
    seen[threads == 1 ? 0 : 1] = quantizer.global.colours;
  }
  // Guards against two empty or trivial results agreeing. The mask allows 4096 colours.
  EXPECT_GT(seen[0].size(), 1000u);
  EXPECT_EQ(seen[1], seen[0]);
}

// The plain form: every pixel inserted one by one. Pictures of every small width, runs of
// every length, and a large one counted in stretches on the cores.
TEST(ColorCount, PicturesCountedByRunsGiveTheCountsPixelByPixel) {
  std::mt19937 random(180);
  auto fill = [&](CColourMap32bit& map, std::size_t n, std::uint32_t longest) {
    std::uint32_t* pixels = map.GetData();
    for (std::size_t i = 0; i < n;) {
      // The mask leaves 2 + 3 + 2 bits, so at most 128 colours occur and each tends to return in
      // many separate runs.
      const std::uint32_t value = (random() & 0x030703u) | (random() % 9 == 0 ? 0x40000000u : 0xFF000000u);
      const std::size_t length = 1 + random() % longest;
      for (std::size_t k = 0; k < length && i < n; ++k, ++i) pixels[i] = value;
    }
  };
  auto pixelByPixel = [](const CColourMap32bit& map, std::size_t n) {
    CColorCount counter;
    for (std::size_t i = 0; i < n; ++i) counter.InsertColor(ARGBu32le::FromABGR(map.GetData()[i]));
    ColourRange range;
    counter.FillColorRange(range);
    return range;
  };
  for (int round = 0; round < 300; ++round) {
    const std::uint32_t width = 1 + random() % 70, height = 1 + random() % 40;
    CColourMap32bit map(width, height, 0);
    const std::size_t n = std::size_t{width} * height;
    // Longest runs of 2, 9 and 200 take turns; with widths up to 70, the last kind can span
    // several rows.
    fill(map, n, round % 3 == 0 ? 2 : round % 3 == 1 ? 9 : 200);
    CICRMedianQuant quantizer(&map, ECICRMedianQuantOptimizationNone);
    quantizer.FillRangeFromBitmapABGR(&map);
    ASSERT_EQ(quantizer.global.colours, pixelByPixel(map, n)) << "round " << round;
  }
  // Lives to the end of the test, so the large picture is counted with four threads.
  const KyvSoftware::SharedThreadsScope pool(4);
  CColourMap32bit large(2900, 2900, 0);
  const std::size_t n = std::size_t{2900} * 2900;
  fill(large, n, 11);
  CICRMedianQuant quantizer(&large, ECICRMedianQuantOptimizationNone);
  quantizer.FillRangeFromBitmapABGR(&large);
  EXPECT_EQ(quantizer.global.colours, pixelByPixel(large, n));
}

}  // namespace color_count_test
