/*
 * Checks the 4-connected flood fill through three entrances: CImageEnhance::FloodFill on colour
 * maps with a tolerance in percent, FloodFill4 on a plain array, and the general FloodFill4 with
 * its own reader, predicate and rectangle. Random maps are compared with a simple breadth-first
 * reference, and the other tests use small pictures whose result is known beforehand. A pixel
 * belongs when it is close enough to the seed's original colour, not to its neighbour's.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "graphics/FloodFill.h"
#include "graphics/ImageEnhance.h"
#include "graphics/ColourMapTesting.h"

namespace flood_fill_test {

using GraphicsTest::At;
using GraphicsTest::MapOf;
using GraphicsTest::PixelsOf;

using namespace KyvSoftware::Graphics;
using KyvSoftware::CommonTypes::PointI;

namespace {

// Red is in the lowest byte and alpha in the highest; alpha defaults to opaque.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}
constexpr std::uint32_t kWhite = Rgba(255, 255, 255), kBlack = Rgba(0, 0, 0), kRed = Rgba(255, 0, 0);

// Pixel-by-pixel breadth-first reference of a 4-connected fill.
std::vector<std::uint32_t> ReferenceFill(std::vector<std::uint32_t> pixels, int width, int height, PointI seed,
                                         std::uint32_t fill, const std::function<bool(std::uint32_t)>& belongs) {
  // Membership is kept apart from the colours, so belongs sees original pixels throughout and the
  // fill colour cannot disturb the search.
  std::vector<char> in(pixels.size(), 0);
  std::deque<PointI> queue{seed};
  // The seed is marked without a range check or a call to belongs, so callers must pass a seed
  // inside the picture.
  in[seed.y * width + seed.x] = 1;
  while (!queue.empty()) {
    const PointI p = queue.front();
    queue.pop_front();
    // Only side neighbours are listed; adding diagonals would make the reference 8-connected.
    const PointI next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    for (const PointI& q : next) {
      if (q.x < 0 || q.y < 0 || q.x >= width || q.y >= height) continue;
      const int i = q.y * width + q.x;
      if (!in[i] && belongs(pixels[i])) {
        // Marking on entry to the queue, not on leaving it, keeps a pixel from being queued twice
        // by two neighbours.
        in[i] = 1;
        queue.push_back(q);
      }
    }
  }
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (in[i]) pixels[i] = fill;
  return pixels;
}

}  // namespace

TEST(FloodFill, DoesNotLeakThroughDiagonalJoints) {
  // A diamond ring of one-pixel width touches itself only diagonally.
  std::vector<std::uint32_t> pixels(49, kWhite), expected(49, kWhite);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      // Steps from the centre (3, 3): the ring is at 3, the 13 pixels inside are nearer, and the
      // corners are farther. A fill that took diagonals would slip from (3, 1) to (4, 0), between
      // the black pixels (3, 0) and (4, 1).
      const int d = std::abs(x - 3) + std::abs(y - 3);
      if (d == 3) pixels[y * 7 + x] = expected[y * 7 + x] = kBlack;
      if (d < 3) expected[y * 7 + x] = kRed;
    }
  CColourMap32bit map = MapOf(7, 7, pixels);
  CImageEnhance::FloodFill(&map, 3, 3, kRed, 0);
  EXPECT_EQ(PixelsOf(map), expected);
}

TEST(FloodFill, AgreesWithPixelByPixelFillOnRandomMaps) {
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    // Widths run from 1 to 23 and heights from 1 to 17, so single rows and columns can occur.
    const int width = 1 + int(random() % 23), height = 1 + int(random() % 17);
    std::vector<std::uint32_t> pixels(width * height);
    // Two to four levels of red, 40 apart, give patches large enough for the fill to travel
    // through.
    const std::uint32_t levels = 2 + round % 3;
    for (auto& p : pixels) p = Rgba(40 * (random() % levels), 0, 0);
    const PointI seed{int(random() % width), int(random() % height)};
    const std::uint32_t seedValue = pixels[seed.y * width + seed.x];
    // Fill values: a new colour, and one of the existing ones (possibly the seed's own).
    for (const std::uint32_t fill : {Rgba(1, 2, 3), Rgba(40 * (random() % levels), 0, 0)}) {
      for (const int tolerance : {0, 20}) {
        // Tolerance 20 reaches 20 * 255 / 100 = 51, so levels one step (40) apart join and levels
        // two steps (80) apart do not.
        const std::int64_t reach = tolerance * 255 / 100;
        auto belongs = [&](std::uint32_t p) {
          // Comparing red alone is enough here, because the other channels are equal in all the
          // pixels.
          return tolerance == 0 ? p == seedValue : std::abs(int(p & 0xFF) - int(seedValue & 0xFF)) <= reach;
        };
        const auto expected = ReferenceFill(pixels, width, height, seed, fill, belongs);
        CColourMap32bit map = MapOf(width, height, pixels);
        CImageEnhance::FloodFill(&map, seed.x, seed.y, fill, tolerance);
        ASSERT_EQ(PixelsOf(map), expected) << "round " << round << " tolerance " << tolerance;
      }
    }
  }
}

TEST(FloodFill, ToleranceBoundsEveryChannelBothWays) {
  // Tolerance 10 reaches floor(25.5) = 25 levels; the fourth pixel is 26 off in blue and
  // stops the fill, so the fifth (equal to the seed) is not reached either.
  const std::uint32_t seed = Rgba(100, 100, 100, 200);
  CColourMap32bit map = MapOf(
      6, 1, {seed, Rgba(125, 100, 100, 200), Rgba(100, 75, 100, 225), Rgba(100, 100, 126, 200), seed, seed});
  CImageEnhance::FloodFill(&map, 0, 0, kBlack, 10);
  EXPECT_EQ(PixelsOf(map), (std::vector<std::uint32_t>{kBlack, kBlack, kBlack, Rgba(100, 100, 126, 200), seed, seed}));

  // Alpha counts like the other channels: 174 is 26 below 200 and stops the fill. The seed is the
  // last pixel, so this also tries the leftward direction.
  CColourMap32bit alpha = MapOf(3, 1, {seed, Rgba(100, 100, 100, 174), seed});
  CImageEnhance::FloodFill(&alpha, 2, 0, kBlack, 10);
  EXPECT_EQ(PixelsOf(alpha), (std::vector<std::uint32_t>{seed, Rgba(100, 100, 100, 174), kBlack}));
}

TEST(FloodFill, FullToleranceFillsEverythingConnected) {
  std::vector<std::uint32_t> pixels(30);
  for (std::uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = Rgba(i * 37 & 0xFF, i * 91 & 0xFF, i * 13 & 0xFF, i * 7 & 0xFF);
  CColourMap32bit map = MapOf(6, 5, pixels);
  // Tolerance 100 reaches 255, the largest difference two bytes can have, so no pixel can stop the
  // fill.
  CImageEnhance::FloodFill(&map, 4, 2, kRed, 100);
  EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(30, kRed));
}

TEST(FloodFill, FillWithinReachOfTheSeedStillEnds) {
  // A painted pixel still matches the seed in both rounds: the fill is the seed's own white, or
  // one level away within a reach of 12. A fill that knew its visited pixels only by their changed
  // colour would never finish.
  for (const int tolerance : {0, 5}) {
    CColourMap32bit map(40, 30, kWhite);
    const std::uint32_t fill = tolerance == 0 ? kWhite : Rgba(254, 255, 255);
    CImageEnhance::FloodFill(&map, 20, 15, fill, tolerance);
    EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(1200, fill)) << tolerance;
  }
}

TEST(FloodFill, SeedOffTheMapOrNoMapDoesNothing) {
  CColourMap32bit map(4, 3, kWhite);
  // The first three seeds lie just past an edge or the corner. The last two turn negative when
  // read as signed 32-bit numbers, so a check against the upper edge alone would let them through.
  const struct {
    std::uint32_t x, y;
  } seeds[] = {{4, 0}, {0, 3}, {4, 3}, {0xFFFFFFFFu, 0}, {0, 0x80000000u}};
  for (const auto& s : seeds) {
    CImageEnhance::FloodFill(&map, s.x, s.y, kRed, 0);
    CImageEnhance::FloodFill(&map, s.x, s.y, kRed, 50);
    EXPECT_EQ(PixelsOf(map), std::vector<std::uint32_t>(12, kWhite)) << s.x << "," << s.y;
  }
  // The null and empty maps have no result to compare; the calls pass by returning.
  CImageEnhance::FloodFill(nullptr, 0, 0, kRed, 0);
  CColourMap32bit empty;
  CImageEnhance::FloodFill(&empty, 0, 0, kRed, 0);
}

TEST(FloodFill, BytePixelsThroughTheConvenienceForm) {
  // 0 = open, 1 = wall; the wall splits the array into left and right.
  std::vector<std::uint8_t> bytes = {0, 0, 1, 0,  //
                                     0, 1, 1, 0,  //
                                     0, 0, 1, 0};
  // The seed is (0, 2), in the bottom left corner. The fill climbs the left column and turns right
  // at the top, while the zeros behind the wall keep their value.
  FloodFill4(bytes.data(), 4, 3, 0, 2, std::uint8_t{7}, std::equal_to<std::uint8_t>());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{7, 7, 1, 0, 7, 1, 1, 0, 7, 7, 1, 0}));
  const auto before = bytes;
  // One past the right edge, one before the left edge, and no array at all: each call must leave
  // the bytes alone.
  FloodFill4(bytes.data(), 4, 3, 4, 0, std::uint8_t{9}, std::equal_to<std::uint8_t>());
  FloodFill4(bytes.data(), 4, 3, -1, 0, std::uint8_t{9}, std::equal_to<std::uint8_t>());
  FloodFill4(static_cast<std::uint8_t*>(nullptr), 4, 3, 0, 0, std::uint8_t{9}, std::equal_to<std::uint8_t>());
  EXPECT_EQ(bytes, before);
}

TEST(FloodFill, GeneralFormStaysInsideItsRectangle) {
  // All the bytes are open, so nothing but the rectangle can stop the fill.
  std::vector<std::uint8_t> bytes(8 * 6, 0);
  using Reader = FloodFillImpl::SimplePixelReader<std::uint8_t>;
  Reader reader{bytes.data(), 8};
  auto open = [](std::uint8_t v) { return v == 0; };
  // The rectangle is given as left 2, top 1, right 5, bottom 3, and both ends belong to it: 4 x 3
  // pixels are painted.
  FloodFill4<std::uint8_t>(reader, &Reader::GetScan, open, reader, &Reader::GetAt, PointI{3, 2}, 2, 1, 5, 3,
                           std::uint8_t{1});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(bytes[y * 8 + x], (x >= 2 && x <= 5 && y >= 1 && y <= 3) ? 1 : 0) << x << "," << y;
  // A seed outside the rectangle does nothing.
  FloodFill4<std::uint8_t>(reader, &Reader::GetScan, open, reader, &Reader::GetAt, PointI{0, 0}, 2, 1, 5, 3,
                           std::uint8_t{5});
  // This byte is still 0 and therefore open, so the refusal can only come from the seed's
  // position.
  EXPECT_EQ(bytes[0], 0);
}

}  // namespace flood_fill_test
