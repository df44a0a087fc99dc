/*
 * Checks the stages of the skeleton tracer, on small drawn bitmaps with known pixel counts and on
 * seeded random ones against a slow, plain version of the same stage written out in the test.
 * Stage tests begin with Load, which sizes the map, copies the bitmap in and keeps the region at a
 * seed. The stages then run in the order notch filling, clean, acute angles, thinning, Simplify
 * and paths. Bitmaps and seeds use input coordinates while the map has a margin of 12 pixels on
 * each side, so positions are shifted on the way in and back. Several random tests also count the
 * work the pictures gave, so that comparing two untouched maps cannot pass for success.
 */
#include "designobjects/satintrace/QuickSatin.h"
#include "designobjects/satintrace/QuickSatinPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "designobjects/satintrace/SatinTraceTestSupport.h"

namespace SatinTraceTests {
namespace quick_satin_test {
namespace {

using KyvSoftware::CQuickSatin;
using KyvSoftware::CStructuringElement;
using KyvSoftware::CommonTypes::RectI;

// A tracer with the input loaded and the seed's region kept.
void Load(CQuickSatin& tracer, const Bitmap& bitmap, PointI seed) {
  // The size comes first because it fixes the map that the next two calls write to. A failed
  // ASSERT leaves this helper alone, not the test that called it.
  ASSERT_TRUE(tracer.SetInputSize(bitmap.size));
  tracer.InitBWMap(bitmap.bits.data());
  tracer.CopyUnprocessedPath(seed.x + CQuickSatin::kMargin, seed.y + CQuickSatin::kMargin);
}

// Lists the set pixels in raster order, row by row from the top, shifted back to input
// coordinates. Tests that compare the whole list rely on that order.
std::vector<PointI> SetPixels(const CQuickSatin& tracer) {
  std::vector<PointI> out;
  const SizeI size = tracer.MapSize();
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (tracer.IsSet(x, y)) out.push_back({x - CQuickSatin::kMargin, y - CQuickSatin::kMargin});
  return out;
}

TEST(QuickSatinTables, NotchTableHoldsTheFifteenMasks) {
  const int* begin = nullptr;
  const int* end = nullptr;
  CQuickSatin::GetPreProcess3x3Filter(begin, end);
  // Read as nine bits from the upper left to the lower right pixel, each mask has the centre bit,
  // 16, clear: 495 is a hole with its eight neighbours set. The values must stay sorted, since the
  // notch test below looks them up with a binary search.
  EXPECT_EQ(std::vector<int>(begin, end),
            (std::vector<int>{231, 237, 238, 239, 363, 366, 399, 427, 429, 431, 462, 483, 491, 494, 495}));
}

TEST(QuickSatinTables, BinaryAndBitSwaps) {
  EXPECT_EQ(CQuickSatin::ToBinary("111101011"), 491);
  // A character other than 1 counts as a zero but keeps its place, so 1x1 reads as 101, which is
  // 5.
  EXPECT_EQ(CQuickSatin::ToBinary("1x1"), 5);
  EXPECT_EQ(CQuickSatin::ToBinary(""), 0);
  int v = 0b100;
  // Bit positions count from 1 at the low end: swapping 3 and 1 moves the 4 bit of 0b100 to the 1
  // bit.
  CQuickSatin::SwapBits(v, 3, 1);
  EXPECT_EQ(v, 0b001);
  CQuickSatin::SwapBits(v, 2, 3);  // both clear: unchanged
  EXPECT_EQ(v, 0b001);
}

TEST(QuickSatinTables, StructuringElementsAreTheThreeByThreeConditions) {
  CQuickSatin tracer;
  const auto& elements = tracer.Elements();
  for (int i = 0; i < 40; ++i) {
    const CStructuringElement& e = elements[static_cast<std::size_t>(i)];
    ASSERT_EQ(e.Count(), 9) << i;
    const int* conditions = CQuickSatin::GetSimpInitInfoList(i);
    for (int k = 0; k < 9; ++k) {
      // Offsets run in reading order about the centre: k = 0 is (-1, -1), k = 4 is the pixel
      // itself and k = 5 is (1, 0).
      EXPECT_EQ(e.Offsets()[static_cast<std::size_t>(k)], (PointI{k % 3 - 1, k / 3 - 1})) << i;
      EXPECT_EQ(e.Conditions()[static_cast<std::size_t>(k)], conditions[k]) << i;
    }
  }
  // An index outside 0 to 39 gives null rather than a read past the table, so a caller with an
  // unchecked index has to test the result.
  EXPECT_EQ(CQuickSatin::GetSimpInitInfoList(40), nullptr);
  EXPECT_EQ(CQuickSatin::GetSimpInitInfoList(-1), nullptr);
  // Entries 24 to 27 repeat 12, 11, 14 and 9; 28 is a thick corner.
  const int repeats[4][2] = {{24, 12}, {25, 11}, {26, 14}, {27, 9}};
  // A repeat placed after its twin cannot change a Simplify pass, because a pixel that matches it
  // has already matched the earlier element and been cleared.
  for (const auto& r : repeats)
    EXPECT_TRUE(std::equal(CQuickSatin::GetSimpInitInfoList(r[0]), CQuickSatin::GetSimpInitInfoList(r[0]) + 9,
                           CQuickSatin::GetSimpInitInfoList(r[1])));
  // By the offsets above, the sixth value asks for a clear pixel on the right and the seventh, 2,
  // accepts either state at the lower left.
  EXPECT_EQ(std::vector<int>(CQuickSatin::GetSimpInitInfoList(28), CQuickSatin::GetSimpInitInfoList(28) + 9),
            (std::vector<int>{1, 1, 1, 1, 1, 0, 2, 1, 0}));
}

TEST(QuickSatinTables, StructuringElementSetters) {
  CStructuringElement e;
  const int offsets[] = {1, 2, -3, 4};
  // Offsets are flat x, y pairs, so a count of two reads four ints. Without conditions each one
  // becomes 4, which is neither 1 nor 0 and so matches a pixel in any state.
  e.Set(2, offsets, nullptr);
  EXPECT_EQ(e.Offsets(), (std::vector<PointI>{{1, 2}, {-3, 4}}));
  EXPECT_EQ(e.Conditions(), (std::vector<int>{4, 4}));
  const int conditions[] = {1, 0};
  // SetInfo replaces the conditions and keeps count and offsets, so the array passed must hold one
  // value for each offset already set, here two.
  e.SetInfo(conditions);
  EXPECT_EQ(e.Conditions(), (std::vector<int>{1, 0}));
  e.SetSimple();
  EXPECT_EQ(e.Count(), 9);
  EXPECT_EQ(e.Conditions(), std::vector<int>(9, 4));
}

TEST(QuickSatinLimit, IterationLimitFollowsMapSizeAndMode) {
  struct Case {
    int width, height, mode, limit;
  };
  // Modes 0, 1 and 3 get the short limits here, 9 to 45, and modes 2 and 4 the long ones, 60 to
  // 300. The limit follows a side and not the area: 1400 by 20 gives 30, twice the 15 of 700 by
  // 700, though it holds far fewer pixels.
  const Case cases[] = {
      {700, 700, 3, 15}, {224, 26, 3, 9},  {224, 26, 0, 9},   {224, 26, 2, 60},
      {224, 26, 4, 60},  {1400, 20, 1, 30}, {5000, 5000, 3, 45}, {5000, 5000, 2, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CQuickSatin::IterationLimit(c.width, c.height, c.mode), c.limit)
        << c.width << " x " << c.height << " mode " << c.mode;

  CQuickSatin tracer;
  // The map is the input plus 12 pixels on each side: 676 + 24 = 700, and 200 by 2 becomes 224 by
  // 26. These are two of the map sizes in the cases above.
  ASSERT_TRUE(tracer.SetInputSize({676, 676}));
  EXPECT_EQ(tracer.MapSize(), (SizeI{700, 700}));
  ASSERT_TRUE(tracer.SetInputSize({200, 2}));
  EXPECT_EQ(tracer.MapSize(), (SizeI{224, 26}));
  // An empty side is refused, and so is an input of 4,900,000,000 pixels, a count that does not
  // fit a 32-bit int.
  EXPECT_FALSE(tracer.SetInputSize({0, 5}));
  EXPECT_FALSE(tracer.SetInputSize({70000, 70000}));
}

TEST(QuickSatinRegion, KeepsOnlyTheSeedsComponent) {
  Bitmap bitmap(60, 20);
  // Fill takes inclusive corners, so this is 39 columns by 3 rows.
  bitmap.Fill(2, 2, 40, 4);    // 117 pixels, the seed's stroke
  bitmap.Set(41, 5);           // touches diagonally: same component
  bitmap.Fill(2, 10, 50, 17);  // 392 pixels, a separate stroke
  CQuickSatin tracer;
  Load(tracer, bitmap, {5, 3});
  const auto pixels = SetPixels(tracer);
  EXPECT_EQ(pixels.size(), 118u);
  for (const PointI& p : pixels) EXPECT_LT(p.y, 6);
  // The rectangle is in map coordinates and is the region's bounds widened by 10: columns 2 to 41
  // become 14 to 53 in the map, then 4 to 63. As the margin is 12, the widened rectangle still
  // lies inside the map.
  EXPECT_EQ(tracer.RegionRect(), (KyvSoftware::CommonTypes::RectI{2 + 12 - 10, 2 + 12 - 10, 41 + 12 + 10, 5 + 12 + 10}));
  // Nothing of the input but the region stays in the map.
  std::set<int> values(tracer.Map().begin(), tracer.Map().end());
  EXPECT_EQ(values, (std::set<int>{0, 128}));

  // A region of more than one fill pass is filled whole.
  CQuickSatin big;
  Load(big, bitmap, {20, 12});
  EXPECT_EQ(SetPixels(big).size(), 392u);
}

TEST(QuickSatinRegion, SeedOffTheRegionLeavesNothing) {
  Bitmap bitmap(20, 10);
  bitmap.Fill(2, 2, 15, 5);
  // The seeds are a clear pixel, the map's own corner (-12 + 12 = 0), two points outside the map
  // and the last pixel of the input. None of them may start a fill or read outside the map.
  const PointI seeds[] = {{0, 0}, {-12, -12}, {-100, 3}, {200, 200}, {19, 9}};
  for (const PointI& seed : seeds) {
    CQuickSatin tracer;
    Load(tracer, bitmap, seed);
    EXPECT_TRUE(SetPixels(tracer).empty()) << seed.x << ", " << seed.y;
    // A right edge left of the left edge marks an empty region, and a loop from left to right then
    // has no steps.
    EXPECT_LT(tracer.RegionRect().right, tracer.RegionRect().left);
    tracer.ProcessForGoodThinning();
    // Nothing to thin counts as success; false is kept for thinning that reaches its limit.
    EXPECT_TRUE(tracer.ProcessSThin());
    EXPECT_TRUE(SetPixels(tracer).empty());
  }
}

TEST(QuickSatinNotches, OnePixelHoleIsFilled) {
  Bitmap bitmap({
      ".......",
      ".#####.",
      ".#####.",
      ".##.##.",
      ".#####.",
      ".#####.",
      ".......",
  });
  CQuickSatin tracer;
  Load(tracer, bitmap, {1, 1});
  EXPECT_FALSE(tracer.IsSet(3 + 12, 3 + 12));
  tracer.ProcessForGoodThinning();
  EXPECT_TRUE(tracer.IsSet(3 + 12, 3 + 12));
  // 24 drawn pixels and the hole. The outline gains nothing, so the straight sides and the corners
  // of a block are no notches.
  EXPECT_EQ(SetPixels(tracer).size(), 25u);
}

// Noisy bands and blobs of many notches, the seed on the first set pixel.
Bitmap NoisyRegion(unsigned seed) {
  std::mt19937 random(seed);
  Bitmap bitmap(70, 40);
  for (int y = 4; y < 36; ++y)
    for (int x = 3; x < 67; ++x) {
      // Blocks of 9 by 7 pixels alternate like a chessboard, and the full-width strip in rows 16
      // to 21 ties them together. One pixel in about eight is missing inside the bands, and one in
      // about eleven is set outside them.
      const bool band = (x / 9 + y / 7) % 2 == 0 || (y > 15 && y < 22);
      if (band && random() % 8 != 0) bitmap.Set(x, y);
      else if (!band && random() % 11 == 0) bitmap.Set(x, y);
    }
  return bitmap;
}

// Gives the topmost set pixel, the leftmost in its row. It may be a loose speck, and then the
// region that Load keeps is tiny.
PointI FirstSet(const Bitmap& bitmap) {
  for (int y = 0; y < bitmap.size.height; ++y)
    for (int x = 0; x < bitmap.size.width; ++x)
      if (bitmap.At(x, y) != 0) return {x, y};
  return {0, 0};
}

TEST(QuickSatinNotches, FillingFromOneScanFillsAsTheScanThatStartsAgainAboveEachFill) {
  const int* begin = nullptr;
  const int* end = nullptr;
  CQuickSatin::GetPreProcess3x3Filter(begin, end);
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const Bitmap bitmap = NoisyRegion(seed);
    CQuickSatin tracer;
    Load(tracer, bitmap, FirstSet(bitmap));
    // The plain scan: the first notch in raster order filled, then again from the row above.
    std::vector<unsigned char> map = tracer.Map();
    const SizeI size = tracer.MapSize();
    const auto r = tracer.RegionRect();
    const auto set = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < size.width && y < size.height && map[static_cast<std::size_t>(y * size.width + x)] == 128;
    };
    int filled = 0;
    // The loop has no step of its own: y moves on when a row has no notch left. It ends because
    // each fill sets a pixel that was clear and none is cleared.
    for (int y = r.top; y <= r.bottom;) {
      bool again = false;
      for (int x = r.left; x <= r.right && !again; ++x) {
        // Each of the fifteen masks contains 32 or 8, the left or the right neighbour, so a pixel
        // with neither can be skipped before its mask is built.
        if (set(x, y) || (!set(x - 1, y) && !set(x + 1, y))) continue;
        // Weights fall from 256 at the upper left to 1 at the lower right. The centre's 16 is left
        // out, since the pixel is known to be clear here.
        const int mask = (set(x - 1, y - 1) ? 256 : 0) | (set(x, y - 1) ? 128 : 0) | (set(x + 1, y - 1) ? 64 : 0) |
                         (set(x - 1, y) ? 32 : 0) | (set(x + 1, y) ? 8 : 0) | (set(x - 1, y + 1) ? 4 : 0) |
                         (set(x, y + 1) ? 2 : 0) | (set(x + 1, y + 1) ? 1 : 0);
        if (!std::binary_search(begin, end, mask)) continue;
        map[static_cast<std::size_t>(y * size.width + x)] = 128;
        ++filled;
        // A fill changes the masks of its own row and the rows next to it, so going back one row
        // is enough: after a fill in row 20 the scan resumes at the left end of row 19.
        y = std::max(r.top, y - 1);
        again = true;
      }
      if (!again) ++y;
    }
    tracer.ProcessForGoodThinning();
    // The first twelve regions are known to hold several notches; the others may hold few.
    if (seed <= 12) {
      EXPECT_GT(filled, 3) << seed;
    }
    EXPECT_EQ(tracer.Map(), map) << seed;
  }
}

// Rings, crosses and noisy bands of widths 1 to 7, the seed on the first set pixel.
Bitmap RingsAndCrosses(unsigned seed) {
  std::mt19937 random(seed);
  Bitmap bitmap(90, 70);
  const int cx = 30 + static_cast<int>(random() % 30), cy = 25 + static_cast<int>(random() % 20);
  const int outer = 12 + static_cast<int>(random() % 12), width = 1 + static_cast<int>(random() % 7);
  for (int y = 1; y < 69; ++y)
    for (int x = 1; x < 89; ++x) {
      const int dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
      const bool ring = d2 <= outer * outer && d2 > (outer - width) * (outer - width);
      // The vertical bar is 2 * width - 1 columns wide and the horizontal one 2 * (width / 2) + 1
      // rows high: for width 7 that is 13 columns and 7 rows, for width 1 a single line each.
      const bool cross = (std::abs(dx) < width && std::abs(dy) < outer + 8) || (std::abs(dy) < width / 2 + 1 && std::abs(dx) < outer + 15);
      if ((ring || cross) && random() % 13 != 0) bitmap.Set(x, y);
    }
  return bitmap;
}

TEST(QuickSatinSkeleton, TheKeptPixelListGivesTheCleanUpAndPathsOfScanningTheRectangle) {
  // The trace keeps the thinned pixels in a list for the clean-up passes and the path
  // tracing; the stages run one by one on a copy of the map that the tracer does not own
  // scan the rectangle instead. Both must leave the same skeleton, junction centres and
  // paths.
  int traced = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    const Bitmap bitmap = seed % 2 == 0 ? NoisyRegion(seed) : RingsAndCrosses(seed);
    const PointI first = FirstSet(bitmap);
    CQuickSatin kept;
    kept.SetSingleTraceParams(15);
    // TraceSkeleton takes the seed in input coordinates and does the loading itself, whereas Load
    // adds the margin before it calls the tracer.
    const bool traces = kept.TraceSkeleton(bitmap.bits.data(), bitmap.size, first);

    CQuickSatin plain;
    plain.SetSingleTraceParams(15);
    Load(plain, bitmap, first);
    plain.ProcessForGoodThinning();
    plain.clean();
    plain.acuteAngleEmphasis();
    // When thinning gives up, the whole trace must report failure too. There is then no skeleton
    // to compare, so the seed ends here.
    if (!plain.ZSThinning()) {
      EXPECT_FALSE(traces) << seed;
      continue;
    }
    // The copy matters: given a pointer to a map that is not its own, Simplify cannot use the kept
    // pixel list and has to scan.
    std::vector<unsigned char> map = plain.Map();
    for (int pass = 0; pass < 4; ++pass) plain.Simplify(map.data(), 36);
    // The skeletons are compared before the paths, so a difference in clean-up is not reported as
    // one in path tracing.
    ASSERT_EQ(kept.Map(), map) << seed;

    KyvSoftware::CQuickSatin_Impl paths;
    const bool found = paths.GetPaths(map.data(), plain.RegionRect(), plain.MapSize(), 5000);
    ASSERT_EQ(traces, found) << seed;
    if (!found) continue;
    ++traced;
    // GetPaths works in map coordinates, while the finished trace holds its paths in input
    // coordinates, so these are moved back by the margin.
    paths.OffsetPaths({-CQuickSatin::kMargin, -CQuickSatin::kMargin});
    EXPECT_EQ(kept.PathGraph().Paths(), paths.Paths()) << seed;
    EXPECT_EQ(kept.PathGraph().NodeMap(), paths.NodeMap()) << seed;

    // The junction centres from a list of the junction pixels, as from a scan of every count.
    const SizeI size = plain.MapSize();
    std::vector<unsigned char> counts(map.size(), 0);
    std::vector<std::size_t> junctions;
    // The outermost rows and columns are left out so that the eight neighbours can be read without
    // bounds checks. A set pixel with three or more set neighbours counts as a junction.
    for (int y = 1; y + 1 < size.height; ++y)
      for (int x = 1; x + 1 < size.width; ++x) {
        const auto i = static_cast<std::size_t>(y * size.width + x);
        if (map[i] == 0) continue;
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            n += (dx != 0 || dy != 0) && map[static_cast<std::size_t>((y + dy) * size.width + x + dx)] != 0 ? 1 : 0;
        counts[i] = static_cast<unsigned char>(n);
        if (n >= 3) junctions.push_back(i);
      }
    KyvSoftware::CQuickSatin_Impl scanned, listed;
    scanned.DetermineInterconnectedNodes(counts.data(), size, {5, 7});
    listed.DetermineInterconnectedNodes(counts.data(), size, {5, 7}, &junctions);
    EXPECT_EQ(scanned.NodeMap(), listed.NodeMap()) << seed;
    // Without a junction pixel there must be no node, and with at least one there must be some.
    EXPECT_EQ(junctions.empty(), scanned.NodeMap().empty()) << seed;
  }
  EXPECT_GT(traced, 60);
}

TEST(QuickSatinSimplify, APassJudgesEachPixelAsTheElementsOneByOneJudgeIt) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const Bitmap bitmap = NoisyRegion(seed);
    CQuickSatin tracer;
    Load(tracer, bitmap, FirstSet(bitmap));
    const SizeI size = tracer.MapSize();
    const auto r = tracer.RegionRect();
    for (const int count : {36, 40, 17}) {
      std::vector<unsigned char> fast = tracer.Map();
      std::vector<unsigned char> plain = fast;
      for (int pass = 0; pass < 4; ++pass) {
        // Each pass continues from the result of the one before, and both maps are compared after
        // each, so a difference shows in the pass where it first arises.
        tracer.Simplify(fast.data(), count);
        // The elements tried one by one on each pixel set when the pass starts.
        std::vector<PointI> candidates;
        // The bottom row and right column of the rectangle are not candidates here, as the loops
        // stop before them.
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, size.height); ++y)
          for (int x = std::max(r.left, 0); x < std::min(r.right, size.width); ++x)
            if (plain[static_cast<std::size_t>(y * size.width + x)] == 128) candidates.push_back({x, y});
        // This reads the map as it changes: a pixel cleared earlier in the pass is clear for those
        // judged later, unlike in clean and thinning. Points outside the map read as clear.
        const auto set = [&](int x, int y) {
          return x >= 0 && y >= 0 && x < size.width && y < size.height &&
                 plain[static_cast<std::size_t>(y * size.width + x)] == 128;
        };
        for (const PointI& p : candidates) {
          if (!set(p.x, p.y)) continue;
          for (int e = 0; e < count; ++e) {
            const CStructuringElement& element = tracer.Elements()[static_cast<std::size_t>(e)];
            bool match = true;
            for (int k = 0; k < element.Count() && match; ++k) {
              const PointI o = element.Offsets()[static_cast<std::size_t>(k)];
              const int condition = element.Conditions()[static_cast<std::size_t>(k)];
              const bool on = set(p.x + o.x, p.y + o.y);
              // 1 asks for a set pixel and 0 for a clear one; other values accept both.
              if ((condition == 1 && !on) || (condition == 0 && on)) match = false;
            }
            if (match) {
              plain[static_cast<std::size_t>(p.y * size.width + p.x)] = 0;
              break;
            }
          }
        }
        ASSERT_EQ(fast, plain) << seed << " " << count << " pass " << pass;
      }
      // At least one pixel must have gone, or the comparison would prove nothing.
      EXPECT_NE(fast, tracer.Map()) << seed << " " << count;
    }
  }
}

TEST(QuickSatinNoise, CleaningTakesThePixelsOfFewNeighboursAndOneCrossing) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const Bitmap bitmap = NoisyRegion(seed);
    CQuickSatin tracer;
    Load(tracer, bitmap, FirstSet(bitmap));
    // Judged all at once on the map as it stands, then cleared.
    std::vector<unsigned char> expected = tracer.Map();
    const SizeI size = tracer.MapSize();
    int noisy = 0;
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        if (tracer.IsSet(x, y) && tracer.Neighbours(x, y) <= 2 && tracer.SSConectivity(x, y) <= 1) {
          expected[static_cast<std::size_t>(y * size.width + x)] = 0;
          ++noisy;
        }
    tracer.clean();
    EXPECT_GT(noisy, 3) << seed;
    EXPECT_EQ(tracer.Map(), expected) << seed;
  }
}

TEST(QuickSatinNoise, CrossingNumbersAndNeighbours) {
  Bitmap bitmap({
      "..........",
      ".######...",
      "..........",
  });
  CQuickSatin tracer;
  Load(tracer, bitmap, {1, 1});
  const int y = 1 + 12;
  EXPECT_EQ(tracer.SSConectivity(1 + 12, y), 1);  // end
  // A middle pixel has a set neighbour on each side, with clear pixels between them both ways
  // round, hence two crossings. That second crossing saves it from clean, as its two neighbours
  // alone would not.
  EXPECT_EQ(tracer.SSConectivity(3 + 12, y), 2);  // middle
  EXPECT_EQ(tracer.Neighbours(3 + 12, y), 2);
  EXPECT_EQ(tracer.Neighbours(1 + 12, y), 1);
  // The line's end pixels are noise; the rest stays.
  tracer.clean();
  EXPECT_EQ(SetPixels(tracer), (std::vector<PointI>{{2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST(QuickSatinAcuteAngles, VerticalSlotIsDeepenedTwiceHorizontalStays) {
  Bitmap vertical(13, 13);
  vertical.Fill(1, 1, 11, 11);
  vertical.Set(6, 1, 0);
  vertical.Set(6, 2, 0);
  CQuickSatin tracer;
  Load(tracer, vertical, {1, 1});
  tracer.acuteAngleEmphasis();
  const auto pixels = SetPixels(tracer);
  // The two pixels drawn clear and two more: the first sweep takes row 3 and the second row 4,
  // which leaves row 5 as the new floor of the slot.
  EXPECT_EQ(pixels.size(), 121u - 4u);
  for (int y = 1; y <= 4; ++y) EXPECT_FALSE(tracer.IsSet(6 + 12, y + 12)) << y;
  EXPECT_TRUE(tracer.IsSet(6 + 12, 5 + 12));

  Bitmap horizontal(13, 13);
  horizontal.Fill(1, 1, 11, 11);
  horizontal.Set(1, 6, 0);
  horizontal.Set(2, 6, 0);
  CQuickSatin across;
  Load(across, horizontal, {1, 1});
  across.acuteAngleEmphasis();
  // The pixel at the slot's inner end, (3, 6), has clear pixels to its left, and a candidate needs
  // two set pixels on both sides in its row. The slot therefore stays two pixels deep.
  EXPECT_EQ(SetPixels(across).size(), 121u - 2u);
}

TEST(QuickSatinAcuteAngles, ASweepMarksThePixelsThatTheSlotsOneByOneMatch) {
  // Regions of wide bands with specks and slots, against each set pixel of the rectangle
  // tried slot by slot: a sweep's marks are cleared inside the rectangle, and when the
  // first sweep clears any, a second sweep of the first six slots follows.
  // Solid blocks with slots one or two pixels wide cut in from above and below at random
  // depths, and a little noise, meet every slot from either side.
  const auto slottedBlock = [](unsigned seed) {
    std::mt19937 random(seed);
    Bitmap bitmap(80, 50);
    bitmap.Fill(4, 4, 75, 45);
    for (int x = 6; x < 74; x += 2 + static_cast<int>(random() % 4)) {
      const int width = 1 + static_cast<int>(random() % 2);
      const bool fromTop = random() % 2 == 0;
      const int depth = 1 + static_cast<int>(random() % 12);
      for (int d = 0; d < depth; ++d)
        for (int k = 0; k < width; ++k) {
          // Slots from above start at row 4 and those from below at row 45, the block's first and
          // last rows, and run 1 to 12 pixels in.
          const int y = fromTop ? 4 + d : 45 - d;
          // Some slots lean a pixel sideways on their way in.
          const int lean = d > depth / 2 && random() % 3 == 0 ? 1 : 0;
          bitmap.Set(std::min(x + k + lean, 75), y, 0);
        }
    }
    for (int n = 0; n < 40; ++n) bitmap.Set(4 + static_cast<int>(random() % 72), 4 + static_cast<int>(random() % 42), 0);
    return bitmap;
  };
  std::size_t clearedInAll = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const Bitmap bitmap = seed <= 40 ? NoisyRegion(seed) : slottedBlock(seed);
    CQuickSatin tracer;
    Load(tracer, bitmap, FirstSet(bitmap));
    const SizeI size = tracer.MapSize();
    const auto r = tracer.RegionRect();
    std::vector<unsigned char> plain = tracer.Map();
    const auto set = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < size.width && y < size.height &&
             plain[static_cast<std::size_t>(y) * size.width + x] == CQuickSatin::kSet;
    };
    const auto matches = [&](const int* slot, int x, int y) {
      for (int k = 0; k < 25; ++k) {
        // The slot is a grid of 5 by 5 about the pixel: k = 2 is (0, -2), two rows above, and k =
        // 12 is the pixel itself.
        const bool on = set(x + k % 5 - 2, y + k / 5 - 2);
        // 1 asks for a set pixel, 2 and 3 both ask for a clear one, and other values accept
        // either.
        if ((slot[k] == 1 && !on) || ((slot[k] == 2 || slot[k] == 3) && on)) return false;
      }
      return true;
    };
    const auto sweep = [&](int slots) {
      std::vector<std::size_t> cleared;
      for (int y = std::max(r.top, 0); y <= std::min(r.bottom, size.height - 1); ++y)
        for (int x = std::max(r.left, 0); x <= std::min(r.right, size.width - 1); ++x) {
          // A candidate needs two set pixels on each side in its row, and a clear one two rows
          // above or below. The rest are not tried against the slots.
          if (!set(x, y) || !set(x - 2, y) || !set(x - 1, y) || !set(x + 1, y) || !set(x + 2, y) ||
              (set(x, y - 2) && set(x, y + 2)))
            continue;
          for (int i = 0; i < slots; ++i)
            if (matches(CQuickSatin::GetAcuteAngleSlot(i), x, y)) {
              // A match on the rectangle's own edge ends the search like any other but clears
              // nothing.
              if (x > r.left && x < r.right && y > r.top && y < r.bottom)
                cleared.push_back(static_cast<std::size_t>(y) * size.width + x);
              break;
            }
        }
      // Clearing waits until the sweep is over, so one sweep cannot dig along a slot by reacting
      // to its own changes.
      for (const std::size_t i : cleared) plain[i] = 0;
      clearedInAll += cleared.size();
      return !cleared.empty();
    };
    // The second sweep depends on the first having cleared something and leaves out the last four
    // slots.
    if (sweep(10)) sweep(6);
    tracer.acuteAngleEmphasis();
    EXPECT_EQ(tracer.Map(), plain) << seed;
  }
  EXPECT_GT(clearedInAll, 20u);
}

TEST(QuickSatinThinning, PassesOverTheListOfSetPixelsThinAsPassesOverEveryPixel) {
  // The plain thinning: both passes judge every set pixel strictly inside the rectangle on
  // the map as the pass found it, then clear what they marked.
  const auto plainThinning = [](std::vector<unsigned char>& map, SizeI size, RectI r, int limit) {
    // No bounds check is needed: the region starts 12 pixels inside the map and its rectangle is
    // widened by 10, so neighbours of pixels within it stay in the map.
    const auto set = [&](int x, int y) { return map[static_cast<std::size_t>(y * size.width + x)] == 128; };
    for (int iteration = 0;; ++iteration) {
      bool unchanged[2] = {true, true};
      for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::size_t> marks;
        for (int y = r.top + 1; y < r.bottom; ++y)
          for (int x = r.left + 1; x < r.right; ++x) {
            if (!set(x, y)) continue;
            // The ring runs from the right neighbour by way of the top, and its ninth entry
            // repeats the first, so that the eight pairs below close the circle. A step from set
            // to clear marks the end of one stretch of set neighbours.
            const bool ring[9] = {set(x + 1, y), set(x + 1, y - 1), set(x, y - 1), set(x - 1, y - 1), set(x - 1, y),
                                  set(x - 1, y + 1), set(x, y + 1), set(x + 1, y + 1), set(x + 1, y)};
            int b = 0, crossings = 0;
            for (int k = 0; k < 8; ++k) {
              b += ring[k] ? 1 : 0;
              crossings += ring[k] && !ring[k + 1] ? 1 : 0;
            }
            const bool e = ring[0], n = ring[2], wst = ring[4], s = ring[6];
            // The first pass spares a pixel with left, upper and either lower or right neighbours
            // set; the second spares one with lower, right and either left or upper neighbours
            // set.
            const bool conditions = pass == 0 ? !(s && wst && n) && !(wst && e && n) : !(wst && s && e) && !(s && e && n);
            // At least three neighbours keeps the ends of one pixel lines, at most six keeps the
            // inside of thick parts, and one crossing keeps pixels that join two stretches.
            if (b >= 3 && b <= 6 && crossings == 1 && conditions) marks.push_back(static_cast<std::size_t>(y * size.width + x));
          }
        for (const std::size_t i : marks) map[i] = 0;
        unchanged[pass] = marks.empty();
      }
      // One pass without marks ends the thinning, even if the other still cleared something.
      // Rounds count from 0, so with a limit of 9 it succeeds when it settles in rounds 0 to 8;
      // settling in round 9 is already a failure.
      if (unchanged[0] || unchanged[1]) return iteration < limit;
      if (iteration >= limit) return false;
    }
  };
  int thinned = 0, failed = 0;
  for (unsigned seed = 1; seed <= 90; ++seed) {
    Bitmap bitmap = seed % 3 == 0 ? NoisyRegion(seed) : RingsAndCrosses(seed);
    if (seed % 10 == 0) bitmap.Fill(8, 8, bitmap.size.width - 9, bitmap.size.height - 9);  // too thick to thin in time
    CQuickSatin tracer;
    // Both kinds of parameters are used, and the limit below is taken from the mode they set.
    if (seed % 4 == 0) tracer.SetBorderParams(4, 20, 0, 15);
    else tracer.SetSingleTraceParams(15);
    Load(tracer, bitmap, FirstSet(bitmap));
    tracer.ProcessForGoodThinning();
    tracer.clean();
    tracer.acuteAngleEmphasis();
    std::vector<unsigned char> map = tracer.Map();
    const SizeI size = tracer.MapSize();
    const bool expected =
        plainThinning(map, size, tracer.RegionRect(), CQuickSatin::IterationLimit(size.width, size.height, tracer.Mode()));
    ASSERT_EQ(tracer.ZSThinning(), expected) << seed;
    // The maps must agree after a failure as well, when they hold a half-thinned region.
    ASSERT_EQ(tracer.Map(), map) << seed;
    ++(expected ? thinned : failed);
  }
  EXPECT_GT(thinned, 60);
  EXPECT_GT(failed, 3);
}

TEST(QuickSatinThinning, TwoPixelBandBecomesOneLine) {
  Bitmap bitmap(40, 6);
  bitmap.Fill(3, 2, 34, 3);
  CQuickSatin tracer;
  tracer.SetSingleTraceParams(20);
  Load(tracer, bitmap, {3, 2});
  tracer.ProcessForGoodThinning();
  ASSERT_TRUE(tracer.ProcessSThin());
  const auto pixels = SetPixels(tracer);
  // The band is 32 columns long and its ends may shrink, so at least 25 pixels must remain.
  ASSERT_GE(pixels.size(), 25u);
  std::set<int> rows, columns;
  for (const PointI& p : pixels) {
    rows.insert(p.y);
    columns.insert(p.x);
  }
  EXPECT_EQ(rows.size(), 1u);
  // As many columns as pixels means that no column holds two, so the line has no steps or doubled
  // places.
  EXPECT_EQ(columns.size(), pixels.size());
}

TEST(QuickSatinThinning, OnePixelRegionVanishes) {
  Bitmap bitmap(5, 5);
  bitmap.Set(2, 2);
  CQuickSatin tracer;
  Load(tracer, bitmap, {2, 2});
  tracer.ProcessForGoodThinning();
  // A lone pixel has no neighbours and no crossing, which puts it within the limits of clean. The
  // empty result is still reported as success.
  EXPECT_TRUE(tracer.ProcessSThin());
  EXPECT_TRUE(SetPixels(tracer).empty());
}

TEST(QuickSatinThinning, TwoByTwoBlockVanishesInTheFirstPass) {
  Bitmap bitmap(6, 6);
  bitmap.Fill(2, 2, 3, 3);
  CQuickSatin tracer;
  Load(tracer, bitmap, {2, 2});
  tracer.ProcessForGoodThinning();
  tracer.clean();
  EXPECT_EQ(SetPixels(tracer).size(), 4u);
  // Each pixel of the block has three neighbours in one stretch, and none has three of its four
  // side neighbours set, so the first pass marks all four at once on the unchanged map.
  EXPECT_TRUE(tracer.ZSThinning());
  EXPECT_TRUE(SetPixels(tracer).empty());
}

TEST(QuickSatinThinning, ThickBlobNeedsTheLongerLimitOfSatinModes) {
  Bitmap bitmap(44, 44);
  bitmap.Fill(2, 2, 41, 41);
  CQuickSatin single;
  single.SetSingleTraceParams(20);
  Load(single, bitmap, {2, 2});
  // A solid block has no notches, so filling is left out here. Thinning takes about one pixel from
  // each side a round, so 40 by 40 needs some twenty rounds: more than the 9 seen above for a
  // small map, fewer than the 60 of the long limits.
  EXPECT_FALSE(single.ProcessSThin());

  CQuickSatin border;
  border.SetBorderParams(4, 20, 0, 20);
  Load(border, bitmap, {2, 2});
  EXPECT_TRUE(border.ProcessSThin());
  EXPECT_FALSE(SetPixels(border).empty());
}

// The region fill as it was: each pixel's eight neighbours tried in turn, a pass deferring
// what lies beyond its first 300 pixels to a stack.
struct PlainRegionFill {
  std::vector<unsigned char>& map;
  int width, height;
  RectI& rect;
  std::vector<PointI> deferred;
  int filled = 0;
  void Fill(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char& pixel = map[static_cast<std::size_t>(y) * width + x];
    if (pixel != CQuickSatin::kUnfilled) return;
    // A deferred pixel stays unfilled, so several neighbours may push it. The later copies return
    // at the test above once it has been set.
    if (filled >= 300) {
      deferred.push_back({x, y});
      return;
    }
    // The pixel is set before its neighbours are tried; otherwise they would call back to it
    // without end.
    pixel = CQuickSatin::kSet;
    ++filled;
    // The bounds grow with filled pixels alone, so a start off the region leaves the rectangle as
    // it was.
    rect.left = std::min(rect.left, x);
    rect.top = std::min(rect.top, y);
    rect.right = std::max(rect.right, x);
    rect.bottom = std::max(rect.bottom, y);
    Fill(x + 1, y);
    Fill(x - 1, y);
    Fill(x, y + 1);
    Fill(x, y - 1);
    Fill(x + 1, y - 1);
    Fill(x - 1, y - 1);
    Fill(x + 1, y + 1);
    Fill(x - 1, y + 1);
  }
  void Run(int x, int y) {
    Fill(x, y);
    while (!deferred.empty()) {
      const PointI p = deferred.back();
      deferred.pop_back();
      // Each deferred pixel gets a fresh allowance of 300. Without this the fill would defer it
      // again for ever.
      filled = 0;
      Fill(p.x, p.y);
    }
  }
};

TEST(QuickSatinRegion, AGridOfIntsLoadsAsItsRowsOneByOne) {
  // Any int but 0 is region, whatever its sign or size; widths about sixteen, rows ragged.
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    const SizeI size{1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 20)};
    std::vector<int> bits(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    const unsigned density = random() % 100;
    for (int& b : bits) {
      const unsigned roll = random() % 100;
      // The extremes catch shortcuts: the lowest int has a low byte of 0, so cutting to a byte
      // would lose it, and a test for greater than 0 would lose both negatives. It is written as a
      // difference because 2147483648 does not fit an int.
      b = roll >= density ? 0 : roll % 4 == 0 ? -1 : roll % 4 == 1 ? 1 : roll % 4 == 2 ? 2147483647 : -2147483647 - 1;
    }
    CQuickSatin grid, rows;
    ASSERT_TRUE(grid.SetInputSize(size));
    ASSERT_TRUE(rows.SetInputSize(size));
    grid.InitBWMap(bits.data());
    // The row form hands over a row and the value to write; the callback writes region pixels and
    // leaves the others as they stand.
    rows.InitBWMap([&](int y, unsigned char* out, unsigned char value) {
      for (int x = 0; x < size.width; ++x)
        if (bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + x] != 0) out[x] = value;
    });
    ASSERT_EQ(grid.Map(), rows.Map()) << "trial " << trial;
  }
}

TEST(QuickSatinRegion, FillingByRowStretchesSetsThePixelsAndBoundsOfTheNeighbourByNeighbourFill) {
  std::mt19937 random(180);
  for (int trial = 0; trial < 3000; ++trial) {
    const int width = 1 + static_cast<int>(random() % 60), height = 1 + static_cast<int>(random() % 60);
    // Densities from sparse specks to nearly full, with other values the fill must pass by.
    const unsigned density = 20 + random() % 80;
    std::vector<unsigned char> map(static_cast<std::size_t>(width) * height);
    for (unsigned char& pixel : map) {
      const unsigned roll = random() % 100;
      pixel = roll < density ? CQuickSatin::kUnfilled : (roll % 7 == 0 ? CQuickSatin::kSet : 0);
    }
    // Starts run from -1 to one past the last column or row, so some lie just outside the map.
    const int x = static_cast<int>(random() % (width + 2)) - 1, y = static_cast<int>(random() % (height + 2)) - 1;
    // Both fills begin with the start point as their rectangle, and it must stay so when nothing
    // is filled.
    const RectI start{x, y, x, y};
    std::vector<unsigned char> plainMap = map;
    RectI plainRect = start;
    PlainRegionFill plain{plainMap, width, height, plainRect, {}};
    plain.Run(x, y);
    RectI rect = start;
    std::vector<PointI> seeds;
    // The fill works in place, so the map is copied first to check that the returned count is the
    // number of pixels that changed.
    const std::vector<unsigned char> before = map;
    const std::size_t filled = KyvSoftware::FillJoinedPixels(map.data(), width, height, x, y, CQuickSatin::kUnfilled,
                                                             CQuickSatin::kSet, rect, seeds);
    ASSERT_EQ(map, plainMap) << "trial " << trial;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < map.size(); ++i) changed += map[i] != before[i] ? 1 : 0;
    ASSERT_EQ(filled, changed) << "trial " << trial;
    ASSERT_EQ(rect.left, plainRect.left) << "trial " << trial;
    ASSERT_EQ(rect.top, plainRect.top) << "trial " << trial;
    ASSERT_EQ(rect.right, plainRect.right) << "trial " << trial;
    ASSERT_EQ(rect.bottom, plainRect.bottom) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quick_satin_test
}  // namespace SatinTraceTests
