// The pixel test of the stitch-type decision, with the decision's limits at 10 pixels per
// millimetre (thin 8, wide 80) unless a case says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/imagetostitches/DetermineStitchType.h"

namespace pixel_stitch_type_test_test {

using namespace AreaListFixture;
using KyvSoftware::ImageToStitches_DTS::FastTestRunningOrFillType;

namespace {

constexpr int kRun = 0;
constexpr int kFill = 2;
constexpr int kUndetermined = 1000;

// A w x h area whose pixel (x, y) is set when inside(x, y) holds.
std::shared_ptr<CImageArea> Shape(int w, int h, const std::function<bool(int, int)>& inside) {
  std::vector<int> grid(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grid[static_cast<std::size_t>(y * w + x)] = inside(x, y) ? 1 : 0;
  return AreaFromGrid({0, 0}, w, h, grid);
}

// blocks 9 x 9 squares side by side (each leaves only its centre outside every thin
// stretch), and below them rows of 8-pixel stretches holding thin pixels in all.
std::shared_ptr<CImageArea> BlocksAndThinPixels(int blocks, int thin) {
  const int w = std::max(11 * blocks, 9);
  const int perRow = 8 * ((w - 8) / 9 + 1);
  const int rows = (thin + perRow - 1) / perRow;
  const int h = 12 + 2 * rows;
  std::vector<int> grid(static_cast<std::size_t>(w * h));
  for (int b = 0; b < blocks; ++b)
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) grid[static_cast<std::size_t>(y * w + 11 * b + x)] = 1;
  // Thin stretches of up to 8 pixels, 9 apart, on every other row from row 12.
  for (int i = 0, y = 12; i < thin; y += 2)
    for (int x = 0; x + 8 <= w && i < thin; x += 9)
      for (int k = 0; k < 8 && i < thin; ++k, ++i) grid[static_cast<std::size_t>(y * w + x + k)] = 1;
  return AreaFromGrid({0, 0}, w, h, grid);
}

}  // namespace

TEST(PixelStitchTypeTest, KnownAnswers) {
  struct Case {
    const char* name;
    std::shared_ptr<CImageArea> area;
    int expected;
  };
  const Case cases[] = {
      {"100 x 100 block", Block({0, 0}, 100, 100), kFill},
      {"100 x 83 block reaches the 83rd row", Block({0, 0}, 100, 83), kFill},
      {"100 x 82 block", Block({0, 0}, 100, 82), kUndetermined},
      {"100 x 80 block", Block({0, 0}, 100, 80), kUndetermined},
      {"85 wide shifted 30 every row",
       Shape(85 + 30 * 99, 100, [](int x, int y) { return x >= 30 * y && x < 30 * y + 85; }), kRun},
      {"ring of band 5", Shape(60, 60, [](int x, int y) { return x < 5 || y < 5 || x >= 55 || y >= 55; }), kRun},
      {"horizontal line", Block({0, 0}, 200, 1), kRun},
      {"vertical line", Block({0, 0}, 1, 200), kRun},
      {"falling diagonal", Shape(150, 150, [](int x, int y) { return x == y; }), kRun},
      {"rising diagonal", Shape(150, 150, [](int x, int y) { return x + y == 149; }), kRun},
      {"half uncovered after two passes goes on", BlocksAndThinPixels(1, 81), kRun},
      {"one more than half uncovered", BlocksAndThinPixels(1, 80), kUndetermined},
      {"ten left uncovered", BlocksAndThinPixels(10, 810), kRun},
      {"eleven left uncovered", BlocksAndThinPixels(11, 891), kUndetermined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FastTestRunningOrFillType(c.area.get(), 8.0, 80.0), c.expected);
  }
}

// Discs, rings, bands, strokes and speckle of many sizes, with limits around the wide
// and thin ones: the answers recorded once, one letter an area.
TEST(PixelStitchTypeTest, RandomShapesKnownAnswers) {
  std::uint32_t seed = 2024;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  std::string answers;
  for (int round = 0; round < 120; ++round) {
    const int w = 1 + next(round % 3 == 0 ? 260 : 90), h = 1 + next(round % 5 == 0 ? 260 : 90);
    const int kind = next(5);
    const double cx = next(w), cy = next(h), r = 2 + next(120), band = 1 + next(20);
    const int speckle = next(4) == 0 ? next(30) : 0;
    std::uint32_t local = seed;
    auto area = Shape(w, h, [&](int x, int y) {
      local = local * 1103515245u + 12345u;
      if (speckle > 0 && static_cast<int>((local >> 16) % 100) < speckle) return true;
      const double d = std::hypot(x - cx, y - cy);
      switch (kind) {
        case 0: return d <= r;
        case 1: return d <= r && d >= r - band;
        case 2: return std::abs(y - cy) <= band;
        case 3: return std::abs((x - cx) - (y - cy)) <= band;
        default: return (x / 7 + y / 5) % 3 != 0;
      }
    });
    if (area->pixelCount == 0) continue;
    const double thin = 4 + next(8), wide = 30 + next(80);
    switch (FastTestRunningOrFillType(area.get(), thin, wide)) {
      case kRun: answers += 'r'; break;
      case kFill: answers += 'f'; break;
      case kUndetermined: answers += 'u'; break;
      default: answers += '?';
    }
  }
  EXPECT_EQ(answers, "urruuururufuruufuuuruurruuruururuuururuuruuuuruuuufurrurururuuruuuruuuuuuururuufruuuuruuuuuuuuuuuuuuuuuruurrururuuu");
}

// The test keeps its lists and cells on the thread from one area to the next: areas one
// after another on one thread, in either order, answer as each does on a thread of its own.
TEST(PixelStitchTypeTest, AreasAfterOthersOnOneThreadAnswerAsEachAlone) {
  std::uint32_t seed = 77;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  struct Case {
    std::shared_ptr<CImageArea> area;
    double thin, wide;
  };
  std::vector<Case> cases;
  for (int round = 0; round < 90; ++round) {
    // Large and small in turn, so that a kept list is longer than the next area needs.
    const int w = 1 + next(round % 2 == 0 ? 220 : 25), h = 1 + next(round % 3 == 0 ? 200 : 25);
    const int kind = next(4);
    const double cx = next(w), cy = next(h), r = 2 + next(100), band = 1 + next(12);
    auto area = Shape(w, h, [&](int x, int y) {
      const double d = std::hypot(x - cx, y - cy);
      switch (kind) {
        case 0: return d <= r;
        case 1: return d <= r && d >= r - band;
        case 2: return std::abs(x - cx) <= band || std::abs(y - cy) <= band;
        default: return (x / 3 + y / 2) % 4 != 0;
      }
    });
    cases.push_back({area, 4.0 + next(8), 20.0 + next(90)});
  }
  // Answers that hang on a few pixels, between the others.
  const std::shared_ptr<CImageArea> close[] = {
      BlocksAndThinPixels(1, 81),   BlocksAndThinPixels(1, 80), BlocksAndThinPixels(10, 810),
      BlocksAndThinPixels(11, 891), Block({0, 0}, 100, 83),    Block({0, 0}, 100, 82),
      Shape(150, 150, [](int x, int y) { return x == y; }),
      Shape(60, 60, [](int x, int y) { return x < 5 || y < 5 || x >= 55 || y >= 55; })};
  // Each after a line whose thin stretches cover rows the next area has too.
  for (std::size_t k = 0; k < std::size(close); ++k) {
    const auto at = cases.begin() + static_cast<std::ptrdiff_t>(11 * k + 3);
    cases.insert(cases.insert(at, Case{Block({0, 0}, 1 + static_cast<int>(k % 2), 200), 8.0, 80.0}) + 1,
                 Case{close[k], 8.0, 80.0});
  }
  cases.push_back({Block({0, 0}, 1, 1), 8.0, 80.0});
  std::vector<int> alone(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    std::thread([&, i] { alone[i] = FastTestRunningOrFillType(cases[i].area.get(), cases[i].thin, cases[i].wide); })
        .join();
  std::vector<int> forward(cases.size()), backward(cases.size());
  std::thread([&] {
    for (std::size_t i = 0; i < cases.size(); ++i)
      forward[i] = FastTestRunningOrFillType(cases[i].area.get(), cases[i].thin, cases[i].wide);
    for (std::size_t i = cases.size(); i-- > 0;)
      backward[i] = FastTestRunningOrFillType(cases[i].area.get(), cases[i].thin, cases[i].wide);
  }).join();
  EXPECT_EQ(forward, alone);
  EXPECT_EQ(backward, alone);
  // Every answer is met, so that each pass's lists are used.
  for (const int answer : {kRun, kFill, kUndetermined})
    EXPECT_NE(std::find(alone.begin(), alone.end(), answer), alone.end()) << answer;
}

TEST(PixelStitchTypeTest, BlockNeedsMoreRowsThanTheWideLimit) {
  // With wide 80 a block returns while scanning its 83rd row: 82 rows are not enough.
  auto area = Block({0, 0}, 100, 82);
  EXPECT_EQ(FastTestRunningOrFillType(area.get(), 8.0, 80.0), kUndetermined);
  // A narrower limit finds the block sooner.
  EXPECT_EQ(FastTestRunningOrFillType(area.get(), 8.0, 40.0), kFill);
}

TEST(PixelStitchTypeTest, EmptyAreas) {
  auto none = Block({0, 0}, 10, 10);
  none->pixelCount = 0;
  EXPECT_EQ(FastTestRunningOrFillType(none.get(), 8.0, 80.0), kRun);

  auto noMask = Block({0, 0}, 10, 10);
  noMask->mask.reset();
  EXPECT_EQ(FastTestRunningOrFillType(noMask.get(), 8.0, 80.0), kUndetermined);

  // A pixel count below the mask's pixels does not wrap around.
  auto undercounted = Block({0, 0}, 3, 3);
  undercounted->pixelCount = 2;
  EXPECT_EQ(FastTestRunningOrFillType(undercounted.get(), 8.0, 80.0), kRun);

  // The area is not changed.
  auto block = Block({0, 0}, 100, 100);
  FastTestRunningOrFillType(block.get(), 8.0, 80.0);
  EXPECT_EQ(block->pixelCount, 10000u);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(block->mask->GetPixel(x, y), 1);
}

}  // namespace pixel_stitch_type_test_test
