/*
 * Checks the median cut colour quantiser from its parts up to a finished palette: the statistics
 * that choose an axis and a split value, the tree of colour ranges, the sampling of pixels and the
 * choice of a colour count. Tests of the tree fill the colours of a CNodeGlobalData by hand and
 * build from them; tests of pictures go through a Quant, which samples its bitmap in RunMedianQ
 * before palettes and errors are read. Tree nodes hold iterators into the colours list, so that
 * list must stay unchanged once a tree is built. The last test builds the same input by a plain
 * walk and expects identical splits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "graphics/MedianQuant.h"

namespace median_quant_test {

using namespace KyvSoftware::Graphics;
using Quant = CICRMedianQuant;

namespace {

// Opaque colour with red in bits 16-23 and blue in the low byte. The channels are not masked, so
// each must be at most 255 or it spills into its neighbour.
constexpr ARGBu32le Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return {0xFF000000u | r << 16 | g << 8 | b};
}

// Counts by recursion. Both children are followed whenever HasChildren holds, so a node must have
// two children or none.
std::size_t LeafCount(const Quant::CColorBinaryTree& node) {
  return node.HasChildren() ? LeafCount(*node.child0) + LeafCount(*node.child1) : 1;
}

// Follows root and value unchecked, so a tree has to be built first.
const CICRColorStat& RootStat(const Quant::CNodeGlobalData& global) { return global.root->value->stat; }

}  // namespace

TEST(MedianQuant, StatFinalizeChoosesAxisAndSplit) {
  struct Case {
    ColourRange colours;
    std::int32_t axis;
    std::uint8_t split;
    std::uint32_t mean;
  };
  // In the first case red spans 0 to 255, so the split is 127 and the mean is (0 * 1 + 255 * 3) /
  // 4 = 191 rounded down. Between 10 and 11 the middle rounds to 10, which would leave nothing
  // below it, so the split moves up to 11. In the last case the colour of count 0 still widens the
  // range to 90 but has no weight in the mean.
  const Case cases[] = {
      {{{Rgb(0, 5, 5), 1}, {Rgb(255, 5, 5), 3}}, 0, 127, Rgb(191, 5, 5).value},
      {{{Rgb(10, 0, 10), 1}, {Rgb(50, 0, 50), 1}}, 2, 30, Rgb(30, 0, 30).value},      // ties go to blue
      {{{Rgb(10, 10, 0), 1}, {Rgb(50, 50, 0), 1}}, 1, 30, Rgb(30, 30, 0).value},      // then green
      {{{Rgb(10, 0, 0), 1}, {Rgb(11, 0, 0), 1}}, 0, 11, Rgb(10, 0, 0).value},         // middle = min
      {{{Rgb(10, 0, 0), 1}, {Rgb(90, 0, 0), 0}}, 0, 90, Rgb(10, 0, 0).value},         // count 1
  };
  for (const Case& c : cases) {
    CICRColorStat stat;
    for (const auto& colour : c.colours) stat.AddColorInfo(colour);
    stat.Finalize();
    EXPECT_EQ(stat.axis, c.axis) << std::hex << c.colours[0].first.value;
    EXPECT_EQ(stat.splitValue, c.split) << std::hex << c.colours[0].first.value;
    EXPECT_EQ(stat.mean.value, c.mean) << std::hex << c.colours[0].first.value;
  }
  CICRColorStat none;
  // A total count of zero gives nothing to divide by: the statistic stays unfinalized and its mean
  // is opaque black.
  none.AddColorInfo({Rgb(1, 2, 3), 0});
  none.Finalize();
  EXPECT_FALSE(none.IsFinalized());
  EXPECT_EQ(none.mean.value, 0xFF000000u);
  EXPECT_EQ(CICRColorStat::SquareColorDistance(Rgb(1, 2, 3), Rgb(4, 6, 3)), 25u);
}

TEST(MedianQuant, TwoColoursSplitOnRed) {
  Quant::CNodeGlobalData global;
  // The higher red comes first on purpose: child0 must get the colour below the split whatever the
  // input order.
  global.colours = {{Rgb(255, 7, 7), 3}, {Rgb(0, 7, 7), 1}};
  ASSERT_TRUE(global.BuildTree(256));
  const auto& root = *global.root;
  EXPECT_EQ(root.value->stat.axis, 0);
  EXPECT_EQ(root.value->stat.splitValue, 127);
  ASSERT_TRUE(root.HasChildren());
  EXPECT_EQ(root.child0->value->stat.mean, Rgb(0, 7, 7));
  EXPECT_EQ(root.child1->value->stat.mean, Rgb(255, 7, 7));
  EXPECT_EQ(root.child0->parent, &root);
  EXPECT_EQ(root.child1->depth, 1u);
  EXPECT_EQ(root.child0->value->level, 1u);

  ColourAndCount match;
  // A red equal to the split value belongs to child1, so 126 goes left and 127 goes right. Green
  // and blue differ from both leaves here, which shows that matching follows the splits and needs
  // no equal colour.
  root.MatchColor(Rgb(126, 0, 0), match);
  EXPECT_EQ(match, (ColourAndCount{Rgb(0, 7, 7), 1u}));
  root.MatchColor(Rgb(127, 0, 0), match);
  EXPECT_EQ(match, (ColourAndCount{Rgb(255, 7, 7), 3u}));

  // Cut at one colour: the root's mean and squared error.
  ColourRange one;
  root.FillColorRange(one, 1);
  EXPECT_EQ(one, (ColourRange{{Rgb(191, 7, 7), 1u}}));
  // The error is taken from the rounded mean 191: one pixel is 191 away and three are 64 away,
  // giving 36481 + 12288 = 48769. GetSE then divides by the four pixels.
  EXPECT_EQ(root.value->squaredError, 191u * 191u + 3u * 64u * 64u);
  EXPECT_FLOAT_EQ(global.GetSE(1), float(191 * 191 + 3 * 64 * 64) / 4.0f);
  EXPECT_EQ(global.GetSE(2), 0.0f);
}

TEST(MedianQuant, TreeSizes) {
  struct Case {
    std::size_t colours, maxLeaves, leaves;
  };
  for (const Case c : {Case{300, 256, 256}, Case{5, 256, 5}, Case{1, 256, 1}, Case{300, 10, 10}, Case{0, 256, 1}}) {
    Quant::CNodeGlobalData global;
    // Red repeats after 256 colours, so green steps from 0 to 40 there and all 300 colours stay
    // distinct.
    for (std::uint32_t i = 0; i < c.colours; ++i) global.colours.push_back({Rgb(i % 256, i / 256 * 40, 3), 1});
    ASSERT_TRUE(global.BuildTree(c.maxLeaves));
    EXPECT_EQ(LeafCount(*global.root), c.leaves) << c.colours << " colours";

    // Each cut of the tree gives exactly n colours up to the leaf count.
    for (std::size_t n = 1; n <= c.leaves; n += 37) {
      ColourRange palette;
      global.root->FillColorRange(palette, n);
      EXPECT_EQ(palette.size(), n) << c.colours << " colours cut at " << n;
    }
    // Errors never grow with more colours.
    for (std::size_t n = 2; n <= c.leaves; ++n) ASSERT_LE(global.GetSE(n), global.GetSE(n - 1)) << n;
  }
}

TEST(MedianQuant, EmptyPictureGivesOneBlackLeafAndNoError) {
  CColourMap32bit empty;
  Quant quant(&empty, ECICRMedianQuantOptimizationNone);
  ASSERT_TRUE(quant.RunMedianQ(256));
  ColourRange palette;
  EXPECT_EQ(quant.GetAutoColorRange(palette, 256), 1u);
  EXPECT_EQ(palette, (ColourRange{{ARGBu32le{0xFF000000u}, 1u}}));
  // The value already in the vector must survive, as FillMSEPerLevel appends one error per level
  // and does not clear.
  std::vector<float> mse{-1.0f};
  quant.FillMSEPerLevel(mse, 2);
  EXPECT_EQ(mse, (std::vector<float>{-1.0f, 0.0f, 0.0f}));
}

TEST(MedianQuant, LargeSumsDoNotOverflow) {
  // 300 x 300, half black, half white: the squared error is 4,389,255,000, above 2^32.
  CColourMap32bit map(300, 300, 0xFF000000u);
  std::fill_n(map.GetData(), 45000, 0xFFFFFFFFu);
  Quant quant(&map, ECICRMedianQuantOptimizationNone);
  ASSERT_TRUE(quant.RunMedianQ(256));
  const CICRColorStat& stat = RootStat(quant.global);
  EXPECT_EQ(stat.count, 90000u);
  // The exact mean is 127.5, rounded down to 127. A black pixel then adds 3 * 127 * 127 = 48387
  // and a white one 3 * 128 * 128 = 49152; 45000 of each make the total below, and dividing by
  // 90000 gives 48769.5.
  EXPECT_EQ(stat.mean, Rgb(127, 127, 127));
  EXPECT_EQ(quant.global.root->value->squaredError, 4389255000u);
  std::vector<float> mse;
  quant.FillMSEPerLevel(mse, 2);
  ASSERT_EQ(mse.size(), 2u);
  EXPECT_FLOAT_EQ(mse[0], 48769.5f);
  EXPECT_EQ(mse[1], 0.0f);
}

// One sample is taken per block, and a partial block at the edge counts as one: 20 x 17 in blocks
// of 8 gives 3 x 3 = 9. With optimisation 2 the block size depends on the picture, so 2000 x 1000
// gives 1000 x 500 samples. The unlisted value 7 collects nothing, yet the run still succeeds.
TEST(MedianQuant, SamplingByOptimisation) {
  struct Case {
    std::uint32_t width, height;
    std::int32_t optimisation;
    std::uint64_t samples;
  };
  const Case cases[] = {
      {2000, 1000, 2, 500000},  // blocks of 2
      {1000, 999, 2, 999000},   // every pixel
      {4000, 4000, 2, 250000},  // blocks of 8
      {20, 17, 1, 9},           // 3 x 3 blocks of 8
      {20, 17, 0, 340},
      {20, 17, 7, 0},
  };
  for (const Case& c : cases) {
    // The picture has a single colour, so the root's count is the number of samples.
    CColourMap32bit map(c.width, c.height, 0xFF123456u);
    Quant quant(&map, ECICRMedianQuantOptimization(c.optimisation));
    ASSERT_TRUE(quant.RunMedianQ(256));
    const std::uint64_t counted = quant.global.colours.empty() ? 0 : RootStat(quant.global).count;
    EXPECT_EQ(counted, c.samples) << c.width << " x " << c.height << " optimisation " << c.optimisation;
  }
}

TEST(MedianQuant, JitterStaysInsideNarrowPictures) {
  // Five columns told apart by their red; one block of 8 per row of blocks. Jitter past
  // the right edge reads the last column.
  CColourMap32bit map(5, 64, 0);
  for (std::uint32_t y = 0; y < 64; ++y)
    for (std::uint32_t x = 0; x < 5; ++x) map.GetData()[y * 5 + x] = 0xFF000000u | (x + 1);
  Quant quant(&map, ECICRMedianQuantOptimizationBlock8);
  quant.FillRangeFromBitmapABGR(&map);
  std::uint64_t total = 0;
  std::set<std::uint32_t> columns;
  for (const auto& [colour, count] : quant.global.colours) {
    EXPECT_EQ(colour.value & 0xFF00FFFFu, 0xFF000000u);  // red moved to bits 16-23
    // The stored red is the column plus one, so taking one off gives back the column that was
    // read.
    columns.insert(colour.red() - 1u);
    total += count;
  }
  EXPECT_EQ(total, 8u);
  // These are the columns that the jitter reaches in its eight samples; column 2 is not among
  // them. Changing how the offsets are made can change this set.
  EXPECT_EQ(columns, (std::set<std::uint32_t>{0, 1, 3, 4}));
}

TEST(MedianQuant, OpaqueOnlySkipsTransparentSamples) {
  CColourMap32bit clear(16, 16, 0x00FFFFFFu);
  Quant quant(&clear, ECICRMedianQuantOptimizationBlock8);
  quant.opaqueOnly = true;
  quant.FillRangeFromBitmapABGR(&clear);
  EXPECT_TRUE(quant.global.colours.empty());
  // Every-pixel collection ignores the flag.
  quant.optimization = ECICRMedianQuantOptimizationNone;
  quant.FillRangeFromBitmapABGR(&clear);
  ASSERT_EQ(quant.global.colours.size(), 1u);
  EXPECT_EQ(quant.global.colours[0].second, 256u);
}

TEST(MedianQuant, WeightedSamplesCountWeightTimes) {
  CColourMap32bit map(16, 8, 0xFF0000FFu);
  std::vector<int> weights(16 * 8, 0);
  for (int y = 0; y < 8; ++y) std::fill_n(weights.begin() + y * 16 + 8, 8, 1);  // right half
  Quant quant(&map, ECICRMedianQuantOptimizationNone);
  // A weight of 2 or more samples blocks of 8 even though the optimisation asks for every pixel.
  quant.FillRangeFromBitmapABGR(&map, weights.data(), 5);
  ASSERT_EQ(quant.global.colours.size(), 1u);
  EXPECT_EQ(quant.global.colours[0].second, 1u + 5u);  // two blocks: left once, right 5 times
  // The result is 16 * 8 = 128 and not 134, because each fill replaces the colours of the one
  // before.
  quant.FillRangeFromBitmapABGR(&map, weights.data(), 1);
  EXPECT_EQ(quant.global.colours[0].second, 128u);  // weight below 2: the plain collection
}

TEST(MedianQuant, AutoColourCountRule) {
  // Makes n errors of which the entries 0 to lastAbove are high and falling, and the rest a flat
  // 400. So falling(40, 14) has 15 high entries and the expected count is 15.
  auto falling = [](std::size_t n, std::size_t lastAbove) {
    std::vector<float> e(n);
    for (std::size_t i = 0; i < n; ++i) e[i] = i < lastAbove + 1 ? 900.0f - float(i) : 400.0f;
    return e;
  };
  struct Case {
    std::vector<float> errors;
    std::size_t count;
  };
  // A long list gives at least ten colours, even with four high errors or none that falls. Short
  // lists give their own length, down to 0 for an empty one.
  const Case cases[] = {
      {falling(40, 14), 15},
      {falling(40, 3), 10},
      {std::vector<float>(40, 500.0f), 10},
      {falling(8, 7), 8},
      {falling(11, 10), 11},
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AutoColourCount(c.errors), c.count) << c.errors.size();
}

TEST(MedianQuant, FillAutoColourRange) {
  // Five colours: fewer than eleven errors, so all five colours.
  CColourMap32bit map(5, 2, 0);
  for (std::uint32_t i = 0; i < 10; ++i) map.GetData()[i] = 0xFF000000u | (i % 5) * 50;
  Quant quant(ECICRMedianQuantOptimizationNone);
  int autoColours = 0, levels = 0;
  // This old entry must be gone afterwards. Its red is 0, which is also an expected red, so only
  // the comparison with a freshly filled range at the end can show it left behind.
  ColourRange palette{{ARGBu32le{1}, 1u}};
  ASSERT_TRUE(FillAutoColourRange(&map, nullptr, 0, &quant, autoColours, levels, palette));
  EXPECT_EQ(quant.bitmap, &map);
  EXPECT_EQ(autoColours, 5);
  EXPECT_EQ(levels, 5);
  std::set<std::uint32_t> reds;
  for (const auto& entry : palette) reds.insert(entry.first.red());
  EXPECT_EQ(reds, (std::set<std::uint32_t>{0, 50, 100, 150, 200}));
  ColourRange again;
  EXPECT_EQ(quant.GetAutoColorRange(again, 5), 5u);
  EXPECT_EQ(again, palette);
}

namespace {

// The tree built by walking every leaf before each split, as the median cut is defined.
void BuildTreeByWalking(Quant::CNodeGlobalData& global, std::size_t maxLeaves) {
  global.ResetRoot();
  global.root->CreateNodeValue(global.colours.begin(), global.colours.end(), global, 0);
  for (;;) {
    Quant::CColorBinaryTree* best = nullptr;
    std::size_t leafCount = 0;
    // Both arguments are results of the walk, so they start afresh on each pass. A null best means
    // that no leaf can be split further.
    global.root->FindNextToSplit(best, leafCount);
    if (best == nullptr || leafCount >= maxLeaves) break;
    // The number of leaves before the split becomes the level of the new children, 1 for the
    // children of the root.
    best->Split(leafCount);
  }
}

// The two trees point into different vectors, whose iterators must not be compared directly, so
// offsets from each vector's start are compared. A failed ASSERT leaves only the current call; the
// callers go on with the other branches.
void ExpectSameTree(const Quant::CColorBinaryTree& a, const ColourRange& ca, const Quant::CColorBinaryTree& b,
                    const ColourRange& cb) {
  ASSERT_EQ(a.HasChildren(), b.HasChildren());
  ASSERT_EQ(a.value->begin - ca.begin(), b.value->begin - cb.begin());
  ASSERT_EQ(a.value->end - ca.begin(), b.value->end - cb.begin());
  ASSERT_EQ(a.value->level, b.value->level);
  if (!a.HasChildren()) return;
  ExpectSameTree(*a.child0, ca, *b.child0, cb);
  ExpectSameTree(*a.child1, ca, *b.child1, cb);
}

}  // namespace

TEST(MedianQuant, BuildTreeSplitsTheLeavesTheWalkWouldChoose) {
  // Few channel values and counts, so that ranges and counts tie often.
  const std::uint32_t levels[] = {0, 1, 40, 41, 128, 255};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped before the
    // remainder is taken.
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 60; ++round) {
    Quant::CNodeGlobalData heap, walk;
    const std::uint32_t n = next(200);
    for (std::uint32_t i = 0; i < n; ++i)
      heap.colours.push_back({Rgb(levels[next(6)], levels[next(6)], levels[next(6)]), next(4)});
    // Copied before building, because a build may reorder the colours it works on.
    walk.colours = heap.colours;
    const std::size_t maxLeaves[] = {0, 1, 2, 7, 256, 1000};
    const std::size_t leaves = maxLeaves[round % 6];
    heap.BuildTree(leaves);
    BuildTreeByWalking(walk, leaves);
    SCOPED_TRACE(testing::Message() << "round " << round << " colours " << n << " max " << leaves);
    EXPECT_EQ(heap.colours, walk.colours);
    ExpectSameTree(*heap.root, heap.colours, *walk.root, walk.colours);
    // Goes one level past the leaf count, so that both trees must also agree on a cut larger than
    // they can give.
    for (std::size_t level = 1; level <= LeafCount(*walk.root) + 1; ++level)
      EXPECT_EQ(heap.GetSE(level), walk.GetSE(level)) << level;
  }
}

}  // namespace median_quant_test
