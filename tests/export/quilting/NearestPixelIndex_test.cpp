/*
 * Checks a nearest-pixel search over parts of set pixels against a plain search that looks at
 * every pixel, using random parts from fixed seeds. In the main test both sides are told of the
 * same taken parts and asked for the same position, then the found part is taken and the search
 * goes on until no part is left. Shorter tests fix the order among equal distances, the answer
 * when there are no pixels, and the per-part lists of places, row starts and box.
 */
#include "export/quilting/NearestPixelIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace nearest_pixel_index_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::ExportQuilting;

namespace {

// Every pixel of every part not taken looked at: least squared distance, then distance,
// then earliest part, then first place in the region.
NearestPixel PlainNearest(const std::vector<TracePart>& parts, const std::vector<bool>& taken, PointI position) {
  NearestPixel best;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (taken[k]) continue;
    const TracePart& part = parts[k];
    if (part.size.width <= 0 || part.size.height <= 0) continue;
    // A region may hold fewer values than its size promises, so the smaller count bounds the loop.
    // The casts rely on the check above: a negative width would turn into a huge unsigned number.
    const std::size_t count =
        std::min(part.region.size(), static_cast<std::size_t>(part.size.width) * static_cast<std::size_t>(part.size.height));
    for (std::size_t i = 0; i < count; ++i) {
      if (part.region[i] == 0) continue;
      const PointI local{static_cast<std::int32_t>(i % static_cast<std::size_t>(part.size.width)),
                         static_cast<std::int32_t>(i / static_cast<std::size_t>(part.size.width))};
      const PointI p{local.x + part.offset.x, local.y + part.offset.y};
      // The differences are taken in 64 bits, so neither they nor their squares are cut to 32 bits
      // for parts a million pixels apart.
      const std::int64_t dx = std::int64_t{p.x} - position.x, dy = std::int64_t{p.y} - position.y;
      const std::int64_t sq = dx * dx + dy * dy;
      const double d = Maths::DistanceBetween2Points(position, p);
      // Parts and places are visited in rising order and a full tie does not replace the best, so
      // the first one met stays. That gives the earliest part and, within it, the first place.
      const bool better = !best.part || sq < best.squared ||
                          (sq == best.squared && (d < best.distance || (d == best.distance && k < *best.part)));
      if (!better) continue;
      best.part = k;
      best.index = i;
      best.pixel = local;
      best.squared = sq;
      best.distance = d;
    }
  }
  return best;
}

struct Spread {
  std::int32_t offsets;   // offsets drawn from [-offsets, offsets]
  std::int32_t largest;   // region sides drawn from [0, largest]
  int mostParts;
  double density;         // of set pixels
};

// Makes 0 to mostParts parts, some of them irregular on purpose. Of ten equally likely shapes, 0
// drops the region's last value, 1 gives a negative width with a region that must then be ignored,
// and 2 writes 7 for set pixels, since any value but 0 counts as set. A side of 0 gives an empty
// region.
std::vector<TracePart> RandomParts(std::mt19937& random, const Spread& spread) {
  std::uniform_int_distribution<int> partCount(0, spread.mostParts);
  std::uniform_int_distribution<std::int32_t> offset(-spread.offsets, spread.offsets);
  std::uniform_int_distribution<std::int32_t> side(0, spread.largest);
  std::bernoulli_distribution set(spread.density);
  std::uniform_int_distribution<int> shape(0, 9);
  std::vector<TracePart> parts(static_cast<std::size_t>(partCount(random)));
  for (TracePart& part : parts) {
    part.offset = {offset(random), offset(random)};
    part.size = {side(random), side(random)};
    // Counted while both sides are still 0 or more; the width is negated only afterwards.
    std::size_t count = static_cast<std::size_t>(part.size.width) * static_cast<std::size_t>(part.size.height);
    const int kind = shape(random);
    if (kind == 0 && count > 0) --count;  // a region shorter than its size
    if (kind == 1) part.size.width = -part.size.width;
    part.region.assign(count, 0);
    for (std::int32_t& value : part.region)
      if (set(random)) value = kind == 2 ? 7 : 1;
  }
  return parts;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the caller has to look
// at HasFailure itself before it uses the result. When neither side found a part, the other fields
// are not compared.
void ExpectSame(const NearestPixel& expected, const NearestPixel& found) {
  ASSERT_EQ(expected.part.has_value(), found.part.has_value());
  if (!expected.part) return;
  EXPECT_EQ(*expected.part, *found.part);
  EXPECT_EQ(expected.index, found.index);
  EXPECT_EQ(expected.pixel.x, found.pixel.x);
  EXPECT_EQ(expected.pixel.y, found.pixel.y);
  EXPECT_EQ(expected.squared, found.squared);
  EXPECT_EQ(expected.distance, found.distance);
}

}  // namespace

// The parts taken in sewing order from each found pixel, with some taken besides, over
// crowded sets full of equal distances, sparse ones and ones spread far apart.
TEST(NearestPixelIndex, FindsWhatEveryPixelLookedAtFinds) {
  const Spread spreads[] = {
      {4, 4, 12, 0.5},       // crowded: overlapping boxes, many equal distances
      {30, 6, 40, 0.3},      //
      {200, 12, 60, 0.08},   // sparse parts in many cells
      {1000000, 3, 6, 0.6},  // far apart: the grid's side is bounded
      {50, 40, 3, 0.01},     // large boxes with few pixels
  };
  std::mt19937 random(180);
  int searches = 0;
  for (const Spread& spread : spreads) {
    for (int round = 0; round < 60; ++round) {
      const std::vector<TracePart> parts = RandomParts(random, spread);
      NearestPixelIndex index(parts);
      std::vector<bool> taken(parts.size(), false);
      // Positions reach beyond the parts: for the first spread the reach is 4 + 4 + 5 = 13, while
      // no pixel there lies further out than 4 + 3 = 7.
      const std::int32_t reach = spread.offsets + spread.largest + 5;
      std::uniform_int_distribution<std::int32_t> coordinate(-reach, reach);
      std::bernoulli_distribution jump(0.2);
      // Two numbers past the last part can be drawn as well. With no parts at all the range is 0
      // to 1, which keeps it valid.
      std::uniform_int_distribution<std::size_t> anyPart(0, parts.size() + 1);
      PointI position{coordinate(random), coordinate(random)};
      // Each pass takes the part it found, so there are at most parts.size() + 1 searches before
      // nothing is found.
      for (;;) {
        if (jump(random)) {
          // Taken without a search, as the first part is; or past the end, or again.
          const std::size_t k = anyPart(random);
          // The index gets the number as drawn, even past the end or already taken; only the plain
          // vector needs the range check.
          index.Take(k);
          if (k < taken.size()) taken[k] = true;
        }
        const NearestPixel expected = PlainNearest(parts, taken, position);
        const NearestPixel found = index.Nearest(position);
        ++searches;
        ExpectSame(expected, found);
        if (::testing::Test::HasFailure()) return;
        if (!found.part) break;
        index.Take(*found.part);
        taken[*found.part] = true;
        const PointI at{found.pixel.x + parts[*found.part].offset.x, found.pixel.y + parts[*found.part].offset.y};
        // On from the found pixel, or from somewhere else, inside the parts or out.
        position = jump(random) ? PointI{coordinate(random), coordinate(random)} : at;
      }
    }
  }
  // Keeps the test from passing on hardly any comparisons, for instance if most sets came out
  // empty.
  EXPECT_GT(searches, 1000);
}

TEST(NearestPixelIndex, EqualDistancesGoToTheEarliestPartThenTheFirstPixel) {
  // Two parts of one pixel each at distance 5 from the origin, and a third part whose two
  // pixels both lie at distance 5.
  std::vector<TracePart> parts(3);
  // 3 * 3 + 4 * 4 = 25, the same squared distance as 5 * 5 for the other two parts, so only the
  // order of the parts can decide.
  parts[0].offset = {3, 4};
  parts[0].size = {1, 1};
  parts[0].region = {1};
  parts[1].offset = {-5, 0};
  parts[1].size = {1, 1};
  parts[1].region = {1};
  parts[2].offset = {0, -5};
  parts[2].size = {6, 6};
  parts[2].region.assign(36, 0);
  parts[2].region[0] = 1;       // (0, -5)
  parts[2].region[5 * 6 + 5] = 1;  // (5, 0)
  NearestPixelIndex index(parts);
  NearestPixel found = index.Nearest({0, 0});
  ASSERT_TRUE(found.part);
  EXPECT_EQ(*found.part, 0u);
  EXPECT_EQ(found.squared, 25);
  index.Take(0);
  found = index.Nearest({0, 0});
  ASSERT_TRUE(found.part);
  EXPECT_EQ(*found.part, 1u);
  index.Take(1);
  found = index.Nearest({0, 0});
  ASSERT_TRUE(found.part);
  EXPECT_EQ(*found.part, 2u);
  // Places 0 and 35 of this part tie at 25, and the lower place wins. The pixel is given within
  // the part, hence (0, 0) and not (0, -5).
  EXPECT_EQ(found.index, 0u);
  EXPECT_EQ(found.pixel.x, 0);
  EXPECT_EQ(found.pixel.y, 0);
  index.Take(2);
  EXPECT_FALSE(index.Nearest({0, 0}).part);
}

// Covers no parts at all, a region of zeros only, and a size of 2 by 2 whose region is empty.
TEST(NearestPixelIndex, NothingWithoutPixels) {
  const std::vector<TracePart> none;
  EXPECT_FALSE(NearestPixelIndex(none).Nearest({0, 0}).part);
  std::vector<TracePart> parts(2);
  parts[0].size = {3, 3};
  parts[0].region.assign(9, 0);
  parts[1].size = {2, 2};  // no region at all
  EXPECT_FALSE(NearestPixelIndex(parts).Nearest({1, 1}).part);
}

TEST(NearestPixelIndex, APartsPixelsAreItsSetPlacesRowByRowAndTheirBox) {
  std::mt19937 random(13);
  for (const Spread& spread : {Spread{50, 40, 60, 0.02}, Spread{5, 70, 30, 0.4}, Spread{3, 12, 30, 0.9}}) {
    for (const TracePart& part : RandomParts(random, spread)) {
      const NearestPixelIndex::PartPixels pixels = NearestPixelIndex::PixelsOf(part);
      // The sides are at most 70 here, so the product fits 32 bits, and the test before it keeps
      // negative widths out.
      const std::size_t count =
          part.size.width <= 0 || part.size.height <= 0
              ? 0
              : std::min(part.region.size(), static_cast<std::size_t>(part.size.width * part.size.height));
      std::vector<std::uint32_t> places, rowStarts;
      optional<NearestPixelIndex::Box> box;
      // One entry per row that the region reaches, rounded up, plus one for the end. A part 1 wide
      // and 5 high with a value missing has 4 values, so (4 + 1 - 1) / 1 + 1 = 5 entries instead
      // of 6.
      if (count > 0) rowStarts.assign((count + static_cast<std::size_t>(part.size.width) - 1) / part.size.width + 1, 0);
      for (std::size_t i = 0; i < count; ++i) {
        if (part.region[i] == 0) continue;
        places.push_back(static_cast<std::uint32_t>(i));
        const auto width = static_cast<std::size_t>(part.size.width);
        // Counted one entry late, so that the running sum below turns counts into starts. With
        // width 3 and places 1, 4 and 5 set, the counts 0, 1, 2 become 0, 1, 3, and row 1 owns
        // places[1] up to but not including places[3].
        ++rowStarts[i / width + 1];
        const std::int32_t x = static_cast<std::int32_t>(i % width) + part.offset.x;
        const std::int32_t y = static_cast<std::int32_t>(i / width) + part.offset.y;
        // Both corners are pixels of the part, so right and bottom are inclusive and a single
        // pixel gives a box with equal sides.
        if (!box) box = NearestPixelIndex::Box{x, y, x, y};
        box->left = std::min(box->left, x);
        box->top = std::min(box->top, y);
        box->right = std::max(box->right, x);
        box->bottom = std::max(box->bottom, y);
      }
      for (std::size_t row = 1; row < rowStarts.size(); ++row) rowStarts[row] += rowStarts[row - 1];
      EXPECT_EQ(pixels.places, places);
      EXPECT_EQ(pixels.rowStarts, rowStarts);
      ASSERT_EQ(pixels.box.has_value(), box.has_value());
      if (box) {
        EXPECT_EQ(pixels.box->left, box->left);
        EXPECT_EQ(pixels.box->top, box->top);
        EXPECT_EQ(pixels.box->right, box->right);
        EXPECT_EQ(pixels.box->bottom, box->bottom);
      }
    }
  }
}

}  // namespace nearest_pixel_index_test
