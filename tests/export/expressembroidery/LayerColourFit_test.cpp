#include "export/expressembroidery/LayerColourFit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::RorodIdev {
namespace layer_colour_fit_test {
namespace {

// colour holds red in its low byte.
ColourData Thread(std::uint32_t colour) {
  return ColourDataEx(static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                      static_cast<unsigned char>(colour >> 16), kCd_Weight40, kCd_MaterialRayon, "", "", "");
}

// A layer of the given thread colours, colour k (from 0) with index k + 2 after the
// transparent entry; the keys play no part here.
Layer LayerOf(const std::vector<std::uint32_t>& threadColours, std::int32_t kind = kExpressAreaLayer) {
  Layer layer;
  layer.kind = kind;
  layer.colourIndices.emplace_back(0u, 1u);
  layer.threads.push_back(Thread(0));
  for (std::size_t k = 0; k < threadColours.size(); ++k) {
    layer.colourIndices.emplace_back(0xFF000000u | static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(k + 2));
    layer.threads.push_back(Thread(threadColours[k]));
  }
  return layer;
}

void Paint(std::vector<std::uint32_t>& pixels, std::uint32_t value, int count) {
  pixels.insert(pixels.end(), static_cast<std::size_t>(count), value);
}

// Colours far apart: steps of 40 in each channel.
std::uint32_t Spread(int k) {
  const auto u = static_cast<std::uint32_t>(k);
  return (u % 7) * 40u | ((u / 7) % 7) * 40u << 8 | (u / 49) * 40u << 16;
}

}  // namespace

TEST(FitLayerColours, ColoursThatFitKeepEveryIndex) {
  struct Case {
    int colours;   // in the layer's table
    int painted;   // of them, in the picture
    bool base;     // pixels of index 1 too
  };
  const Case cases[] = {{254, 254, false}, {253, 253, true}, {300, 254, false}, {2000, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    std::vector<std::uint32_t> colours;
    for (int k = 0; k < c.colours; ++k) colours.push_back(static_cast<std::uint32_t>(k));
    const Layer layer = LayerOf(colours);
    std::vector<std::uint32_t> pixels;
    Paint(pixels, 0, 50);
    if (c.base) Paint(pixels, 1, 3);
    for (int k = 0; k < c.painted; ++k) Paint(pixels, static_cast<std::uint32_t>(k + 2), 4);
    const std::vector<std::uint32_t> before = pixels;
    EXPECT_FALSE(FitLayerColours(pixels, layer, 0).has_value());
    EXPECT_EQ(pixels, before);
  }
}

TEST(FitLayerColours, ColoursOfOneThreadShareTheIndexOfTheMostPixels) {
  // 300 colours, k and k + 150 sewn in one thread; the later of each pair has more pixels.
  std::vector<std::uint32_t> colours;
  for (int k = 0; k < 300; ++k) colours.push_back(Spread(k % 150));
  const Layer layer = LayerOf(colours);
  std::vector<std::uint32_t> pixels;
  Paint(pixels, 0, 100);
  for (int k = 0; k < 300; ++k) Paint(pixels, static_cast<std::uint32_t>(k + 2), k < 150 ? 2 : 3);
  const optional<ExpressColourMerge> merge = FitLayerColours(pixels, layer, 0);
  ASSERT_TRUE(merge.has_value());
  EXPECT_EQ(*merge, (ExpressColourMerge{kExpressAreaLayer, 300, 150}));
  std::vector<std::uint32_t> expected;
  Paint(expected, 0, 100);
  for (int k = 0; k < 300; ++k) Paint(expected, static_cast<std::uint32_t>(k % 150 + 152), k < 150 ? 2 : 3);
  EXPECT_EQ(pixels, expected);
}

TEST(FitLayerColours, TheNearestThreadsJoinUntilTheyFitBesideTheBaseIndex) {
  // 253 colours far apart, each painted 10 times, and 347 twins one step from one of them,
  // painted once; some bases have a second twin, some twins more pixels than their base.
  // With pixels of index 1 and of the background there is room for 253 colours: each twin
  // goes to its base, or its base to it where the twin has more pixels.
  constexpr int kBases = 253, kTwins = 347;
  std::vector<std::uint32_t> colours;
  for (int k = 0; k < kBases; ++k) colours.push_back(Spread(k));
  std::vector<int> baseOf;
  for (int j = 0; j < kTwins; ++j) {
    const bool second = j >= kBases;
    const int base = second ? j - kBases + 100 : j;
    baseOf.push_back(base);
    colours.push_back(Spread(base) + (second ? 0x100u : 0x1u));
  }
  const auto twinPixels = [](int j) { return j < 5 ? 20 : 1; };
  const Layer layer = LayerOf(colours, kExpressLineLayer);
  std::vector<std::uint32_t> pixels;
  Paint(pixels, 0, 100);
  Paint(pixels, 1, 7);
  for (int k = 0; k < kBases + kTwins; ++k)
    Paint(pixels, static_cast<std::uint32_t>(k + 2), k < kBases ? 10 : twinPixels(k - kBases));

  const optional<ExpressColourMerge> merge = FitLayerColours(pixels, layer, 0);
  ASSERT_TRUE(merge.has_value());
  EXPECT_EQ(*merge, (ExpressColourMerge{kExpressLineLayer, 600, 253}));
  std::vector<std::uint32_t> expected;
  Paint(expected, 0, 100);
  Paint(expected, 1, 7);
  const auto index = [](int k) { return static_cast<std::uint32_t>(k + 2); };
  for (int k = 0; k < kBases; ++k) Paint(expected, k < 5 ? index(kBases + k) : index(k), 10);
  for (int j = 0; j < kTwins; ++j) Paint(expected, j < 5 ? index(kBases + j) : index(baseOf[j]), twinPixels(j));
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(), 255u);
}

}  // namespace layer_colour_fit_test
}  // namespace KyvSoftware::RorodIdev
