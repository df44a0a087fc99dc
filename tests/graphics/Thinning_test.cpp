// The thinning against a plain pass-by-pass reference (every pixel of every pass judged
// by re-reading its neighbourhood) on generated pictures: the results must be the same
// pixel for pixel, marks included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "graphics/ColourMap32bit.h"
#include "graphics/FiltersHandler.h"
#include "graphics/IpBmp.h"

namespace thinning_test {

using namespace KyvSoftware::Graphics;

namespace {

// A round is Pass, which only sets marks, followed by Purge, which recolours and clears them. Mark
// 255 means none; 0 to 3 names the pass that set it and the direction in which Purge looks for the
// new colour.
struct ReferencePicture {
  std::vector<CMyRGB> pixels;
  int width = 0;
  int height = 0;
  CMyRGB thin;

  // Has no range check: Neighbours asks Inside first, Connectivity relies on the limits in Pass.
  bool IsThin(int x, int y) const { return pixels[Index(x, y)].SameColour(thin); }
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Counts the whole 3 x 3 block and takes one off for the centre, so the result holds only for a
  // pixel that is itself thin.
  int Neighbours(int x, int y) const {
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inside(x + dx, y + dy) && IsThin(x + dx, y + dy)) ++count;
    return count - 1;
  }
  // Counts the separate runs of thin pixels around the ring. With only the left and right
  // neighbours thin the result is 2, so Pass keeps the pixel that joins them; with all eight thin
  // it is 0.
  int Connectivity(int x, int y) const {
    static constexpr int kRing[8][2] = {{1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}};
    // The ring ends on the right-hand neighbour, so starting from it closes the circle and a run
    // ending there is counted.
    bool previous = IsThin(x + 1, y);
    int runs = 0;
    for (const auto& step : kRing) {
      const bool current = IsThin(x + step[0], y + step[1]);
      if (previous && !current) ++runs;
      previous = current;
    }
    return runs;
  }
  // Marking leaves the colours alone, so the pixels of one pass are all judged on the same
  // picture, whatever the order of visiting.
  void Pass(int pass) {
    // The last column and row depend on the pass: pass 0 covers columns 3 to width - 4, so it
    // needs a width of at least 7, while pass 2 reaches width - 3.
    static constexpr int kEnd[4][2] = {{4, 4}, {4, 3}, {3, 3}, {3, 4}};
    for (int y = 3; y <= height - kEnd[pass][1]; ++y)
      for (int x = 3; x <= width - kEnd[pass][0]; ++x) {
        if (!IsThin(x, y)) continue;
        bool border = false;
        // The side that must not be thin is the one kFrom in Purge copies from for the same
        // number, so a marked pixel does lose the thin colour. The two tables have to change
        // together.
        switch (pass) {
          case 0: border = IsThin(x, y + 1) && !IsThin(x, y - 1); break;
          case 1: border = IsThin(x + 1, y) && !IsThin(x - 1, y); break;
          case 2: border = IsThin(x, y - 1) && !IsThin(x, y + 1); break;
          default: border = IsThin(x - 1, y) && !IsThin(x + 1, y); break;
        }
        if (border && Neighbours(x, y) > 1 && Connectivity(x, y) == 1)
          pixels[Index(x, y)].mark = static_cast<std::uint8_t>(pass);
      }
  }
  bool Purge() {
    static constexpr int kFrom[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    bool none = true;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        CMyRGB& p = pixels[Index(x, y)];
        if (p.mark == 255) continue;
        none = false;
        // A mark from 4 to 254 has no direction: -1 fails Inside, so the pixel keeps its colour,
        // but the mark is cleared and the purge still counts as not empty.
        const int fx = p.mark < 4 ? x + kFrom[p.mark][0] : -1;
        const int fy = p.mark < 4 ? y + kFrom[p.mark][1] : -1;
        if (Inside(fx, fy)) {
          const CMyRGB& from = pixels[Index(fx, fy)];
          p.blue = from.blue;
          p.green = from.green;
          p.red = from.red;
        }
        p.mark = 255;
      }
    return none;
  }
  void Strip() {
    bool finished = false;
    while (!finished)
      for (int pass = 0; pass < 4; ++pass) {
        Pass(pass);
        // A single pass without marks makes this round the last, yet the passes after it in the
        // round still run.
        if (Purge()) finished = true;
      }
  }
};

constexpr std::uint32_t kInk = 0x000000, kPaper = 0xFFFFFF, kRed = 0x0000FF, kGreen = 0x00FF00;

// Blobs, thick strokes and noise of the ink colour over a picture of paper and red
// areas, with an occasional ink pixel that differs from ink only in its alpha.
std::vector<std::uint32_t> Generated(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height, kPaper | 0xFF000000u);
  // Fills an ellipse clipped to the picture, with the equation multiplied out to stay in integers.
  // Radii of 0, which the halving below can give, still paint the centre pixel.
  auto paint = [&](int cx, int cy, int rx, int ry, std::uint32_t colour) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x)
        if (x >= 0 && y >= 0 && x < width && y < height &&
            (x - cx) * (x - cx) * ry * ry + (y - cy) * (y - cy) * rx * rx <= rx * rx * ry * ry)
          picture[static_cast<std::size_t>(y) * width + x] = colour;
  };
  for (int k = below(3); k > 0; --k)
    paint(below(width), below(height), 1 + below(width / 3 + 1), 1 + below(height / 3 + 1), kRed | 0xFF000000u);
  for (int k = 1 + below(6); k > 0; --k) {
    const int rx = 1 + below(width / 4 + 1), ry = 1 + below(height / 4 + 1);
    paint(below(width), below(height), rx, ry, kInk | 0xFF000000u);
    if (below(2) == 0) paint(below(width), below(height), rx / 2, ry / 2, kPaper | 0xFF000000u);
  }
  for (int k = below(4); k > 0; --k) {  // thick strokes
    int x = below(width), y = below(height);
    const int thickness = 1 + below(5);
    for (int step = below(4 * width); step > 0; --step) {
      paint(x, y, thickness, thickness, kInk | 0xFF000000u);
      x += below(3) - 1;
      y += below(3) - 1;
    }
  }
  for (std::uint32_t& p : picture) {
    const int r = below(1000);
    if (r < 20) p = kInk | 0xFF000000u;
    else if (r < 25) p = kGreen | 0xFF000000u;
    else if (r < 27) p = kInk | 0x12000000u;
  }
  return picture;
}

ReferencePicture Framed(const std::vector<std::uint32_t>& picture, int width, int height, int margin,
                        std::uint32_t marginColour) {
  ReferencePicture r;
  r.width = width + 2 * margin;
  r.height = height + 2 * margin;
  r.pixels.assign(static_cast<std::size_t>(r.width) * r.height, CMyRGB(marginColour));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      r.pixels[r.Index(x + margin, y + margin)] = CMyRGB(picture[static_cast<std::size_t>(y) * width + x]);
  // Purge takes 255 as unmarked; any other value would be consumed by the first purge.
  for (CMyRGB& p : r.pixels) p.mark = 255;
  return r;
}

}  // namespace

TEST(Thinning, SameAsThePassByPassReferenceOnGeneratedPictures) {
  const int sizes[][2] = {{1, 1}, {2, 7}, {7, 2}, {6, 6}, {9, 5}, {17, 13}, {40, 40}, {64, 31}, {120, 90}};
  std::uint32_t seed = 1;
  for (const auto& size : sizes) {
    for (int round = 0; round < 12; ++round, ++seed) {
      const int width = size[0], height = size[1];
      const std::vector<std::uint32_t> picture = Generated(width, height, seed);
      for (const std::uint32_t colour : {kInk, kRed}) {
        // The frame has the thinning colour itself. Its 5 pixels put the whole picture inside the
        // limits of Pass: even the 1 x 1 picture becomes 11 x 11, with its pixel at 5, 5.
        ReferencePicture expected = Framed(picture, width, height, 5, colour);
        expected.thin = CMyRGB(colour);
        expected.Strip();

        CColourMap32bit map(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0);
        std::copy(picture.begin(), picture.end(), map.GetData());
        CFiltersHandler handler;
        handler.filterType = 4;
        ASSERT_TRUE(handler.ApplyFilter(&map, colour, kPaper));
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            ASSERT_EQ(map.GetData()[static_cast<std::size_t>(y) * width + x],
                      expected.pixels[expected.Index(x + 5, y + 5)].ToColour())
                << width << " x " << height << " seed " << seed << " colour " << colour << " at " << x << ", " << y;
      }
    }
  }
}

TEST(Thinning, SameAsTheReferenceWithoutMarginAndWithMarksLeftOver) {
  // Straight on the processor: no frame, and marks that a caller left behind, which the
  // first purge consumes.
  std::uint32_t seed = 500;
  // 255 leaves nothing behind, 2 makes the purge copy from the pixel below, and 7 has no direction
  // and is only cleared.
  for (const int lastMark : {255, 2, 7}) {
    for (int round = 0; round < 6; ++round, ++seed) {
      const int width = 30 + round * 7, height = 25 + round * 3;
      const std::vector<std::uint32_t> picture = Generated(width, height, seed);
      ReferencePicture expected = Framed(picture, width, height, 0, kPaper);
      std::mt19937 random(seed);
      for (CMyRGB& p : expected.pixels)
        if (random() % 50 == 0) p.mark = static_cast<std::uint8_t>(lastMark);
      // Taken before Strip, which works in place, so that both sides start from the same marks.
      const std::vector<CMyRGB> start = expected.pixels;
      expected.thin = CMyRGB(kInk);
      expected.Strip();

      CIpBmp processor;
      processor.InitBitmap(start.data(), {width, height}, kInk, kPaper, 0, CMyRGB(kPaper));
      processor.SThin(kInk);
      ASSERT_EQ(processor.pixels.size(), expected.pixels.size());
      for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        ASSERT_EQ(processor.pixels[i], expected.pixels[i]) << "seed " << seed << " mark " << lastMark << " at " << i;
    }
  }
}

}  // namespace thinning_test
