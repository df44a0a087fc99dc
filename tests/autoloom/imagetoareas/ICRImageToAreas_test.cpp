#include "autoloom/imagetoareas/ICRImageToAreas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <algorithm>
#include <tuple>
#include <string>
#include <vector>

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/ScratchBuffer.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"
#include "graphics/ColourMap32bit.h"
#include "zr4/emb/ColourData.h"

namespace icr_image_to_areas_test {

using namespace KyvSoftware;
using Graphics::CColourMap32bit;
using Graphics::CICRArea;
using Graphics::CICRImageToAreas;
using ImageAreaList = CICRImageToAreas::ImageAreaList;

namespace {

// One character per pixel: its digit value.
CColourMap32bit Picture(std::initializer_list<const char*> rows) {
  const auto width = static_cast<std::uint32_t>(std::string(*rows.begin()).size());
  CColourMap32bit picture(width, static_cast<std::uint32_t>(rows.size()), 0);
  std::uint32_t* pixels = picture.GetData();
  for (const char* row : rows) {
    for (std::uint32_t x = 0; x < width; ++x) *pixels++ = static_cast<std::uint32_t>(row[x] - '0');
  }
  return picture;
}

std::vector<const CICRArea*> Live(const CICRImageToAreas& finder) {
  std::vector<const CICRArea*> live;
  for (const auto& area : finder.areas)
    if (!area->merged) live.push_back(area.get());
  return live;
}

std::uint64_t Pixels(const std::vector<const CICRArea*>& areas) {
  std::uint64_t sum = 0;
  for (const CICRArea* area : areas) sum += area->pixelCount;
  return sum;
}

}  // namespace

TEST(ICRImageToAreas, WithoutThresholdEveryConnectedSetIsAnArea) {
  const CColourMap32bit picture = Picture({
      "1122",
      "1212",
      "2211",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(0, 0));
  // Value 1 (slot 0): the top-left L, then (2, 1) with the bottom-right pair; value 2
  // (slot 1): (2..3, 0) with (3, 1), then (1, 1) with the bottom-left pair. Runs that meet
  // only at a corner do not connect.
  ASSERT_EQ(finder.areas.size(), 4u);
  const std::vector<std::uint32_t> colours = {1, 1, 2, 2};
  const std::vector<std::uint64_t> counts = {3, 3, 3, 3};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(finder.areas[i]->colour, colours[i]) << i;
    EXPECT_EQ(finder.areas[i]->pixelCount, counts[i]) << i;
    EXPECT_FALSE(finder.areas[i]->merged);
    EXPECT_FALSE(finder.areas[i]->background);  // no background value
  }
  EXPECT_EQ(finder.areas[0]->right, 2);
  EXPECT_EQ(finder.areas[0]->bottom, 2);
}

TEST(ICRImageToAreas, AreasOfDiscoveryOrderGrowUpwards) {
  // A U of value 1 whose arms are reached from the bottom.
  const CColourMap32bit picture = Picture({
      "10001",
      "10101",
      "11111",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(0, 0));
  ASSERT_EQ(finder.areas.size(), 2u);
  EXPECT_EQ(finder.areas[0]->pixelCount, 10u);
  EXPECT_EQ(finder.areas[0]->lines.back().y, 0u);  // the right arm's top, found last
  EXPECT_EQ(finder.areas[1]->pixelCount, 5u);
}

TEST(ICRImageToAreas, SingleValuePicture) {
  const CColourMap32bit picture(6, 4, 5);
  for (bool asBackground : {false, true}) {
    CICRImageToAreas finder(&picture);
    if (asBackground) finder.backgroundColour = 5;
    ASSERT_TRUE(finder.FindAreas(1000, 0));  // threshold above its size: nothing to merge into
    ASSERT_EQ(finder.areas.size(), 1u);
    EXPECT_FALSE(finder.areas[0]->merged);
    EXPECT_EQ(finder.areas[0]->pixelCount, 24u);
    EXPECT_EQ(finder.areas[0]->background, asBackground);
  }
}

TEST(ICRImageToAreas, IslandIsAbsorbed) {
  const CColourMap32bit picture = Picture({
      "111111",
      "111111",
      "112211",
      "112211",
      "111111",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(5, 0));
  ASSERT_EQ(finder.areas.size(), 2u);
  EXPECT_FALSE(finder.areas[0]->merged);
  EXPECT_EQ(finder.areas[0]->pixelCount, 30u);
  EXPECT_TRUE(finder.areas[1]->merged);
  EXPECT_EQ(finder.areas[1]->pixelCount, 4u);  // keeps its runs
}

TEST(ICRImageToAreas, ThinLineJoinsRegionAboveWhichJoinsRegionBelow) {
  const CColourMap32bit picture = Picture({
      "11111111",
      "11111111",
      "11111111",
      "22222222",
      "11111111",
      "11111111",
      "11111111",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(10, 0));
  // 0: upper region, 1: lower region (both value 1), 2: the line.
  ASSERT_EQ(finder.areas.size(), 3u);
  EXPECT_TRUE(finder.areas[0]->merged);
  EXPECT_EQ(finder.areas[0]->pixelCount, 32u);  // upper + line
  EXPECT_TRUE(finder.areas[2]->merged);
  EXPECT_FALSE(finder.areas[1]->merged);
  EXPECT_EQ(finder.areas[1]->pixelCount, 56u);
  EXPECT_EQ(finder.areas[1]->colour, 1u);
  EXPECT_EQ(finder.areas[1]->top, 0);
  EXPECT_EQ(finder.areas[1]->bottom, 7);
}

TEST(ICRImageToAreas, MergingKeepsEveryPixelOnce) {
  std::mt19937 random(7);
  CColourMap32bit picture(120, 90, 0);
  std::uint32_t* pixels = picture.GetData();
  for (int i = 0; i < 120 * 90; ++i) pixels[i] = 1 + random() % 3;
  for (std::size_t threshold : {0u, 3u, 40u}) {
    CICRImageToAreas finder(&picture);
    ASSERT_TRUE(finder.FindAreas(threshold, 0));
    const auto live = Live(finder);
    EXPECT_EQ(Pixels(live), 120u * 90u) << threshold;
  }
}

// Rows of runs of every length, four pixels a step or not: each area's lines are whole
// runs of its value, and together they hold every pixel once.
TEST(ICRImageToAreas, LinesAreTheRunsOfEachRow) {
  std::mt19937 random(11);
  const std::uint32_t width = 157, height = 23;
  CColourMap32bit picture(width, height, 0);
  std::uint32_t* pixels = picture.GetData();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t value = 1 + random() % 3, length = 1 + random() % (y % 2 == 0 ? 40 : 5);
      for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) pixels[y * width + x] = value;
    }
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(0, 0));
  std::uint64_t total = 0;
  for (const CICRArea* area : Live(finder))
    for (const auto& line : area->lines) {
      const std::uint32_t* row = pixels + std::size_t{line.y} * width;
      for (std::uint32_t k = 0; k < line.length; ++k) ASSERT_EQ(row[line.x + k], area->colour);
      EXPECT_TRUE(line.x == 0 || row[line.x - 1] != area->colour);
      EXPECT_TRUE(line.x + line.length == width || row[line.x + line.length] != area->colour);
      total += line.length;
    }
  EXPECT_EQ(total, std::uint64_t{width} * height);
}

TEST(ICRImageToAreas, Background) {
  const CColourMap32bit picture = Picture({
      "000000",
      "011110",
      "010010",
      "011110",
      "000000",
  });
  struct Case {
    std::uint32_t options;
    bool innerIsBackground;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{3, true}}) {
    CICRImageToAreas finder(&picture);
    finder.backgroundColour = 0;
    ASSERT_TRUE(finder.FindAreas(0, c.options));
    ASSERT_EQ(finder.areas.size(), 3u);
    EXPECT_TRUE(finder.areas[0]->background);   // the frame touches the border
    EXPECT_FALSE(finder.areas[2]->background);  // the ring of value 1
    EXPECT_EQ(finder.areas[1]->background, c.innerIsBackground) << c.options;
  }
}

TEST(ICRImageToAreas, Layers) {
  const CColourMap32bit picture = Picture({
      "00000000",
      "01100330",
      "02200000",
      "00000000",
  });
  {
    CICRImageToAreas finder(&picture);
    finder.backgroundColour = 0;
    ASSERT_TRUE(finder.FindAreas(0, 0));
    ASSERT_EQ(finder.layers.size(), 1u);  // the whole picture
    const CICRArea& layer = *finder.layers[0];
    EXPECT_TRUE(layer.layer);
    EXPECT_EQ(layer.colour, 0u);
    EXPECT_EQ(layer.pixelCount, 32u);
    EXPECT_EQ(std::tie(layer.left, layer.top, layer.right, layer.bottom), std::make_tuple(0, 0, 8, 4));
  }
  {
    CICRImageToAreas finder(&picture);
    finder.backgroundColour = 0;
    ASSERT_TRUE(finder.FindAreas(0, CICRImageToAreas::SkipBackground));
    // Values 1 and 2 touch and make one layer; the 3s another.
    ASSERT_EQ(finder.layers.size(), 2u);
    std::vector<std::uint64_t> counts;
    for (const auto& layer : finder.layers) {
      EXPECT_TRUE(layer->layer);
      EXPECT_EQ(layer->colour, 0u);
      counts.push_back(layer->pixelCount);
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::uint64_t>{2, 4}));
    // The areas themselves are untouched.
    for (const auto& area : finder.areas) EXPECT_FALSE(area->merged);
  }
}

TEST(ICRImageToAreas, TooManyValuesFail) {
  CColourMap32bit picture(16, 16, 0);
  std::uint32_t* pixels = picture.GetData();
  for (std::uint32_t i = 0; i < 256; ++i) pixels[i] = i;
  CICRImageToAreas finder(&picture);
  EXPECT_FALSE(finder.FindAreas(0, 0));
  EXPECT_TRUE(finder.areas.empty());
  EXPECT_TRUE(finder.layers.empty());

  pixels[255] = 254;  // 255 values are fine
  CICRImageToAreas fewer(&picture);
  ASSERT_TRUE(fewer.FindAreas(0, 0));
  EXPECT_EQ(fewer.areas.size(), 255u);
}

namespace {

// The areas of a picture as the plain walk of the run lists grows them: for each run of the
// area in turn, the remaining runs of its value from the front of their list, to the first
// two rows below; each area's value and its runs (x, y, length) in order.
using Runs = std::vector<std::uint32_t>;
std::vector<std::pair<std::uint32_t, Runs>> PlainWalkAreas(const CColourMap32bit& picture) {
  const auto width = static_cast<std::uint32_t>(picture.GetSize().width);
  const auto height = static_cast<std::uint32_t>(picture.GetSize().height);
  const std::uint32_t* pixels = picture.GetData();
  std::vector<std::pair<std::uint32_t, Runs>> expected;
  std::vector<std::uint32_t> values;
  std::vector<std::vector<CICRArea::CICRHorizontalLine>> lists;
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t v = pixels[y * width + x];
      std::uint32_t end = x;
      while (end < width && pixels[y * width + end] == v) ++end;
      const auto slot = std::find(values.begin(), values.end(), v) - values.begin();
      if (slot == static_cast<std::ptrdiff_t>(values.size())) {
        values.push_back(v);
        lists.emplace_back();
      }
      lists[static_cast<std::size_t>(slot)].push_back({x, y, end - x});
      x = end;
    }
  for (std::size_t slot = 0; slot < values.size(); ++slot) {
    auto& list = lists[slot];
    while (!list.empty()) {
      std::vector<CICRArea::CICRHorizontalLine> area{list.front()};
      list.erase(list.begin());
      for (std::size_t i = 0; i < area.size(); ++i) {
        const auto r = area[i];
        for (auto n = list.begin(); n != list.end();) {
          const std::int64_t dy = std::int64_t{r.y} - std::int64_t{n->y};
          if (dy < -1) break;
          if (dy <= 1 && n->x < r.x + r.length && r.x < n->x + n->length) {
            area.push_back(*n);
            n = list.erase(n);
          } else {
            ++n;
          }
        }
      }
      Runs runs;
      for (const auto& run : area) runs.insert(runs.end(), {run.x, run.y, run.length});
      expected.emplace_back(values[slot], std::move(runs));
    }
  }
  return expected;
}

std::vector<std::pair<std::uint32_t, Runs>> FoundAreas(const CICRImageToAreas& finder) {
  std::vector<std::pair<std::uint32_t, Runs>> found;
  for (const auto& area : finder.areas) {
    Runs runs;
    for (const auto& line : area->lines) runs.insert(runs.end(), {line.x, line.y, line.length});
    found.emplace_back(area->colour, std::move(runs));
  }
  return found;
}

// Runs of random values and lengths; rows copying the row above here and there make areas
// that run down many rows.
CColourMap32bit RandomRuns(std::mt19937& random, std::uint32_t width, std::uint32_t height, std::uint32_t values,
                           std::uint32_t longestRun) {
  CColourMap32bit picture(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0);
  std::uint32_t* pixels = picture.GetData();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width;) {
      if (y > 0 && random() % 3 == 0) {
        const std::uint32_t length = 1 + random() % longestRun;
        for (std::uint32_t n = 0; n < length && x < width; ++n, ++x) pixels[y * width + x] = pixels[(y - 1) * width + x];
        continue;
      }
      const std::uint32_t value = 1 + random() % values;
      const std::uint32_t length = 1 + random() % longestRun;
      for (std::uint32_t n = 0; n < length && x < width; ++n, ++x) pixels[y * width + x] = value;
    }
  return picture;
}

// Each area's value, count, flags, box and runs in order, for comparing two finders.
using SeenAreas = std::vector<std::tuple<std::uint32_t, std::uint64_t, bool, bool, std::vector<std::int32_t>>>;
SeenAreas AreasSeen(const CICRImageToAreas& finder) {
  SeenAreas out;
  for (const auto& area : finder.areas) {
    std::vector<std::int32_t> fields{area->left, area->top, area->right, area->bottom};
    for (const auto& line : area->lines)
      fields.insert(fields.end(), {static_cast<std::int32_t>(line.x), static_cast<std::int32_t>(line.y),
                                   static_cast<std::int32_t>(line.length)});
    out.emplace_back(area->colour, area->pixelCount, area->merged, area->background, std::move(fields));
  }
  return out;
}

// The picture's areas found over a copy the finder writes its map over, and a second finder
// over the picture handed copies of them, so that the two merge on their own.
struct FoundAndHanded {
  explicit FoundAndHanded(CColourMap32bit& picture) : copy(picture), found(&copy), handed(&picture) {
    found.pictureToWriteOver = &copy;
  }
  bool Find() {
    if (!found.FillAreaList()) return false;
    for (const auto& area : found.areas) handed.areas.push_back(std::make_unique<CICRArea>(*area));
    return true;
  }
  CColourMap32bit copy;
  CICRImageToAreas found, handed;
};

}  // namespace

// Pictures of several bands of rows, whose values are first met in later bands too, found
// on one core and on four: the same areas with the same runs in the same order, or the same
// failure when the whole picture has more values than there are slots though no band has.
TEST(ICRImageToAreas, OnCoresTheAreasAreTheOnesOfOneCore) {
  struct Case {
    std::uint32_t valuesPerRowBlock;  // values of each block of 100 rows, after the earlier blocks'
    bool found;
  };
  for (const Case& c : {Case{3, true}, Case{32, false}}) {
    SCOPED_TRACE(c.valuesPerRowBlock);
    std::mt19937 random(5);
    const std::uint32_t width = 700, height = 800;
    CColourMap32bit picture(width, height, 0);
    std::uint32_t* pixels = picture.GetData();
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width;) {
        const std::uint32_t value = (y / 100) * c.valuesPerRowBlock + random() % c.valuesPerRowBlock;
        const std::uint32_t length = 1 + random() % (y % 3 == 0 ? 90 : 7);
        for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) pixels[y * width + x] = value;
      }
    std::vector<std::tuple<std::uint32_t, std::uint64_t, bool, std::vector<std::uint32_t>>> seen[2];
    for (const unsigned threads : {1u, 4u}) {
      const SharedThreadsScope pool(threads);
      CICRImageToAreas finder(&picture);
      EXPECT_EQ(finder.FindAreas(0, 0), c.found);
      auto& areas = seen[threads == 1 ? 0 : 1];
      for (const auto& area : finder.areas) {
        std::vector<std::uint32_t> lines;
        for (const auto& line : area->lines) lines.insert(lines.end(), {line.x, line.y, line.length});
        areas.emplace_back(area->colour, area->pixelCount, area->merged, std::move(lines));
      }
    }
    EXPECT_TRUE(seen[0] == seen[1]);
    if (c.found)
      EXPECT_GT(seen[0].size(), 100u);
    else
      EXPECT_TRUE(seen[0].empty());
  }
}

// Areas grown run by run as the plain walk does it: for each run of the area in turn, the
// remaining runs of its value from the front of their list, to the first two rows below.
// Pictures: random runs of 2 and 4 values; rings within rings around a spiral, each ring
// broken by a gap; a lattice of outlined squares, each with its inside apart.
TEST(ICRImageToAreas, AreasGrowAsThePlainWalkOfTheRunListsGrowsThem) {
  const std::uint32_t width = 260, height = 190;
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    std::mt19937 random(23);
    CColourMap32bit picture(width, height, 0);
    std::uint32_t* pixels = picture.GetData();
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width;) {
        const std::uint32_t value = 1 + random() % (y < 100 ? 2 : 4);
        const std::uint32_t length = 1 + random() % (y % 5 == 0 ? 40 : 3);
        for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) pixels[y * width + x] = value;
      }
    if (kind == 1) {
      const double cx = width / 2.0, cy = height / 2.0;
      for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
          const double dx = x - cx, dy = y - cy;
          const double r = std::sqrt(dx * dx + dy * dy);
          const double turn = std::atan2(dy, dx) / (2 * 3.14159265358979) + 0.5;
          const bool ring = static_cast<int>(r) % 9 < 2 && !(turn > 0.30 + r / 400 && turn < 0.33 + r / 400);
          const bool spiral = r < 40 && static_cast<int>(r + 8 * turn) % 8 < 3;
          pixels[y * width + x] = ring || spiral ? 7 : 1;
        }
    } else if (kind == 2) {
      for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
          const std::uint32_t u = x % 26, v = y % 19;
          const bool edge = u >= 3 && u <= 22 && v >= 3 && v <= 16 && (u <= 4 || u >= 21 || v <= 4 || v >= 15);
          pixels[y * width + x] = edge ? 5 : 0;
        }
    }
    const std::vector<std::pair<std::uint32_t, Runs>> expected = PlainWalkAreas(picture);
    for (const unsigned threads : {1u, 2u, 4u}) {
      SCOPED_TRACE(threads);
      const SharedThreadsScope pool(threads);
      CICRImageToAreas finder(&picture);
      ASSERT_TRUE(finder.FillAreaList());
      std::vector<std::pair<std::uint32_t, Runs>> found;
      for (const auto& area : finder.areas) {
        Runs runs;
        for (const auto& line : area->lines) runs.insert(runs.end(), {line.x, line.y, line.length});
        found.emplace_back(area->colour, std::move(runs));
      }
      EXPECT_GT(found.size(), kind == 0 ? 500u : 12u);
      EXPECT_TRUE(found == expected);
    }
  }
}

// Random pictures against the plain walk: one pixel, one row, one column, specks of one
// pixel, long runs, few and many values, values met first late, on one core and on four.
TEST(ICRImageToAreas, AreasOfRandomPicturesAreThoseOfThePlainWalk) {
  struct Case {
    std::uint32_t width, height, values, longestRun;
  };
  const Case cases[] = {{1, 1, 1, 1},    {1, 1, 3, 1},   {1, 57, 2, 1},   {61, 1, 3, 9},   {2, 2, 2, 1},
                        {40, 30, 2, 1},  {40, 30, 2, 3}, {33, 47, 5, 12}, {70, 64, 200, 4}, {90, 80, 3, 60},
                        {128, 9, 7, 2},  {9, 128, 2, 2}, {150, 120, 2, 2}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "case " << c << " seed " << seed);
      std::mt19937 random(seed * 131 + static_cast<std::uint32_t>(c));
      const CColourMap32bit picture = RandomRuns(random, k.width, k.height, k.values, k.longestRun);
      const auto expected = PlainWalkAreas(picture);
      for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const SharedThreadsScope pool(threads);
        CICRImageToAreas finder(&picture);
        ASSERT_TRUE(finder.FillAreaList());
        EXPECT_TRUE(FoundAreas(finder) == expected);
      }
    }
  }
}

// Areas found from the picture tile it, so their map is painted on the cores over memory
// not cleared: the answers of a map cleared and painted in order over the same areas.
TEST(ICRImageToAreas, TheSmallAreaMergeOverUnclearedMemoryGivesTheAnswersOfAClearedMap) {
  std::mt19937 random(11);
  const std::uint32_t width = 600, height = 500;
  CColourMap32bit picture(width, height, 0);
  std::uint32_t* pixels = picture.GetData();
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t value = 1 + random() % 3;
      const std::uint32_t length = 1 + random() % (y % 4 == 0 ? 60 : 5);
      for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) pixels[y * width + x] = value;
    }
  using Seen = std::vector<std::tuple<std::uint32_t, std::uint64_t, bool, std::vector<std::uint32_t>>>;
  const auto seen = [](const CICRImageToAreas& finder) {
    Seen out;
    for (const auto& area : finder.areas) {
      std::vector<std::uint32_t> lines;
      for (const auto& line : area->lines) lines.insert(lines.end(), {line.x, line.y, line.length});
      out.emplace_back(area->colour, area->pixelCount, area->merged, std::move(lines));
    }
    return out;
  };
  const SharedThreadsScope pool(4);
  CICRImageToAreas found(&picture);
  ASSERT_TRUE(found.FillAreaList());
  // The same areas handed over: nothing says they tile the picture, so the map is cleared.
  CICRImageToAreas handed(&picture);
  for (const auto& area : found.areas) handed.areas.push_back(std::make_unique<CICRArea>(*area));
  {
    // Memory left holding a valid area index everywhere, for the map to come.
    ScratchBuffer<std::uint32_t> dirty(std::size_t{width} * height);
    std::fill(dirty.begin(), dirty.end(), 3u);
  }
  constexpr std::size_t kThreshold = 40;
  ASSERT_TRUE(found.ReduceAndMergeAreasWithIndexArray(kThreshold));
  ASSERT_TRUE(handed.ReduceAndMergeAreasWithIndexArray(kThreshold));
  const Seen a = seen(found), b = seen(handed);
  EXPECT_TRUE(a == b);
  const std::size_t merged =
      static_cast<std::size_t>(std::count_if(a.begin(), a.end(), [](const auto& t) { return std::get<2>(t); }));
  EXPECT_GT(merged, 1000u);
  EXPECT_LT(merged, a.size());
}

// Areas known to tile the picture are merged without painting the map over and joined in
// sets of touching areas on the cores; handed over, the same areas take the plain way (the
// map painted over after every merge, one join over every area). Random pictures: one pixel,
// one row or column, specks, ties of equal small areas, many values, areas at the edges;
// thresholds from none merged to nearly all, with and without a background value.
TEST(ICRImageToAreas, SmallAreasMergedAndJoinedInSetsAreThoseOfThePlainWay) {
  struct Case {
    std::uint32_t width, height, values, longestRun;
    // A comb of one value of its own (the odd columns, joined by the last row): one area of
    // more runs than a stretch of painting takes, found after others.
    bool comb = false;
  };
  const Case cases[] = {{1, 1, 1, 1},    {1, 1, 3, 1},   {1, 57, 2, 1},    {61, 1, 3, 9},  {2, 2, 2, 1},
                        {40, 30, 2, 1},  {40, 30, 2, 3}, {33, 47, 5, 12},  {70, 64, 200, 4}, {90, 80, 3, 60},
                        {128, 9, 7, 2},  {9, 128, 2, 2}, {150, 120, 2, 2}, {200, 160, 4, 6}, {256, 260, 3, 2, true}};
  std::size_t merges = 0, joins = 0;
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    for (std::uint32_t seed = 0; seed < 10; ++seed) {
      SCOPED_TRACE(testing::Message() << "case " << c << " seed " << seed);
      std::mt19937 random(seed * 977 + static_cast<std::uint32_t>(c));
      CColourMap32bit picture = RandomRuns(random, k.width, k.height, k.values, k.longestRun);
      if (k.comb)
        for (std::uint32_t y = 0; y < k.height; ++y)
          for (std::uint32_t x = 0; x < k.width; ++x)
            if (y + 1 == k.height || x % 2 == 1) picture.GetData()[std::size_t{y} * k.width + x] = k.values + 1;
      const std::size_t threshold = 1 + random() % (seed % 3 == 0 ? 4 : 80);
      const std::uint32_t background = seed % 2 == 0 ? 1 + random() % k.values : 0xFFFFFFFFu;
      const std::uint32_t options = static_cast<std::uint32_t>(random() % 4);
      for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const SharedThreadsScope pool(threads);
        // Over a copy of the picture in odd seeds: a cell left unpainted holds a pixel value,
        // not the index a map made before left there.
        CColourMap32bit copy = picture;
        CICRImageToAreas found(&copy);
        if (seed % 2 == 1) found.pictureToWriteOver = &copy;
        found.backgroundColour = background;
        found.areaOptions = options;
        ASSERT_TRUE(found.FillAreaList());
        CICRImageToAreas handed(&picture);
        handed.backgroundColour = background;
        handed.areaOptions = options;
        for (const auto& area : found.areas) handed.areas.push_back(std::make_unique<CICRArea>(*area));
        const std::size_t before = found.areas.size();
        ASSERT_TRUE(found.ReduceAndMergeAreasWithIndexArray(threshold));
        ASSERT_TRUE(handed.ReduceAndMergeAreasWithIndexArray(threshold));
        const SeenAreas a = AreasSeen(found), b = AreasSeen(handed);
        EXPECT_TRUE(a == b);
        const auto live = static_cast<std::size_t>(
            std::count_if(a.begin(), a.end(), [](const auto& t) { return !std::get<2>(t); }));
        merges += before - live;
        // Counts only grow, so an area merged with more pixels than the threshold was joined.
        for (const auto& area : found.areas)
          if (area->merged && area->pixelCount > threshold) ++joins;
      }
    }
  }
  EXPECT_GT(merges, 5000u);
  EXPECT_GT(joins, 100u);
}

// Roots of random takings in, chains of every length among them, each area taken in by
// one later in the list or by one never taken in: those of following each chain to its end.
TEST(ICRImageToAreas, RootsOfTakingsInAreTheEndsOfTheirChains) {
  struct Case {
    std::size_t count;
    unsigned takenInOfTen;  // how many areas of ten are taken in
    std::size_t reach;      // how far ahead a taker lies at most
  };
  const Case cases[] = {{1, 0, 1},      {1, 10, 1},     {2, 5, 1},        {7, 10, 1},     {50, 9, 2},
                        {300, 5, 300},  {1000, 8, 3},   {1000, 10, 1000}, {4096, 6, 17},  {20000, 9, 5}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(testing::Message() << "case " << c);
    std::mt19937 random(static_cast<std::uint32_t>(c) * 7 + 1);
    // From the last back: an area is taken in by one later that is taken in in turn, or by
    // one that never is (anywhere in the list, then kept so); the last is never taken in.
    std::vector<std::uint32_t> into(k.count);
    std::vector<std::uint8_t> state(k.count, 0);  // 1 taken in, 2 never taken in
    for (std::size_t i = k.count; i-- > 0;) {
      into[i] = static_cast<std::uint32_t>(i);
      if (state[i] == 2 || i + 1 == k.count || random() % 10 >= k.takenInOfTen) {
        state[i] = 2;
        continue;
      }
      state[i] = 1;
      into[i] = static_cast<std::uint32_t>(i + 1 + random() % std::min(k.reach, k.count - i - 1));
      if (state[into[i]] == 2 && random() % 2 == 0) {
        std::size_t other = random() % k.count;
        while (state[other] == 1 || other == i) other = (other + 1) % k.count;
        state[other] = 2;
        into[i] = static_cast<std::uint32_t>(other);
      }
    }
    std::vector<std::uint32_t> root(k.count);
    for (std::size_t i = 0; i < k.count; ++i) root[i] = static_cast<std::uint32_t>(i);
    CICRImageToAreas::RootsOfTakings(k.count, [&into](std::size_t i) { return into[i]; }, root.data());
    std::size_t longest = 0;
    for (std::size_t i = 0; i < k.count; ++i) {
      std::uint32_t end = into[i];
      std::size_t length = 0;
      for (std::uint32_t at = static_cast<std::uint32_t>(i); into[at] != at; at = into[at]) end = into[at], ++length;
      longest = std::max(longest, length);
      ASSERT_EQ(root[i], end) << i;
    }
    if (k.count >= 300 && k.takenInOfTen >= 8) {
      EXPECT_GT(longest, 5u);
    }
  }
}

// Large areas that take in thousands of small ones (specks of other values strewn over
// two large fields, some specks touching specks, some touching both fields) end as the
// plain way leaves them, on one core and on four: the same runs in the same order, boxes,
// counts and flags.
TEST(ICRImageToAreas, LargeAreasTakingInThousandsOfSmallOnesAreThoseOfThePlainWay) {
  struct Case {
    std::uint32_t width, height, every, values;
  };
  std::size_t largestTakenIn = 0;
  for (const Case k : {Case{300, 300, 3, 4}, Case{420, 200, 2, 3}, Case{257, 263, 4, 6}}) {
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
      SCOPED_TRACE(testing::Message() << k.width << "x" << k.height << " seed " << seed);
      std::mt19937 random(seed * 31 + k.width);
      // Two fields of values 1 and 2, split by a slanting edge; specks of 3.. on a loose grid.
      CColourMap32bit picture(static_cast<std::int32_t>(k.width), static_cast<std::int32_t>(k.height), 0);
      std::uint32_t* pixels = picture.GetData();
      for (std::uint32_t y = 0; y < k.height; ++y)
        for (std::uint32_t x = 0; x < k.width; ++x) {
          std::uint32_t value = x + y / 2 < k.width / 2 ? 1u : 2u;
          if (x % k.every == 0 && y % k.every == 0 && random() % 8 != 0) value = 3 + random() % (k.values - 2);
          if (x % k.every == 1 && y % k.every == 0 && random() % 5 == 0) value = 3 + random() % (k.values - 2);
          pixels[std::size_t{y} * k.width + x] = value;
        }
      for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        const SharedThreadsScope pool(threads);
        FoundAndHanded two(picture);
        ASSERT_TRUE(two.Find());
        CICRImageToAreas& found = two.found;
        CICRImageToAreas& handed = two.handed;
        const std::size_t threshold = 1 + seed;
        ASSERT_TRUE(found.ReduceAndMergeAreasWithIndexArray(threshold));
        ASSERT_TRUE(handed.ReduceAndMergeAreasWithIndexArray(threshold));
        EXPECT_TRUE(AreasSeen(found) == AreasSeen(handed));
        for (const auto& area : found.areas)
          if (!area->merged) largestTakenIn = std::max<std::size_t>(largestTakenIn, area->lines.size());
      }
    }
  }
  // Enough for the cores to share one area's taking in.
  EXPECT_GT(largestTakenIn, 9000u);
}

// Tens of thousands of small areas, so that their first neighbours are found in many pieces
// beside the merge, on pools of every size: the areas of the plain way, also where small
// areas take in others before their turn.
TEST(ICRImageToAreas, SmallAreasMergedBesideTheSearchOfTheirNeighboursAreThoseOfThePlainWay) {
  struct Case {
    std::uint32_t width, height, every, values;
    std::size_t threshold;
  };
  const Case cases[] = {{400, 300, 2, 5, 2}, {333, 301, 3, 7, 6}, {512, 160, 2, 3, 1}, {260, 390, 4, 9, 12}};
  std::size_t mostSmall = 0;
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(testing::Message() << "case " << c);
    std::mt19937 random(static_cast<std::uint32_t>(c) * 7919 + 3);
    // A field split into two values, specks of the others on a grid, some of them in pairs
    // and clusters that touch, and stray pixels between them.
    CColourMap32bit picture(static_cast<std::int32_t>(k.width), static_cast<std::int32_t>(k.height), 0);
    std::uint32_t* pixels = picture.GetData();
    for (std::uint32_t y = 0; y < k.height; ++y)
      for (std::uint32_t x = 0; x < k.width; ++x) {
        std::uint32_t value = (x * 3 + y) % 97 < 50 ? 1u : 2u;
        const bool grid = x % k.every == 0 && y % k.every == 0;
        if ((grid && random() % 6 != 0) || random() % 11 == 0) value = 3 + random() % (k.values - 2);
        pixels[std::size_t{y} * k.width + x] = value;
      }
    for (const unsigned threads : {2u, 3u, 4u, 8u}) {
      SCOPED_TRACE(threads);
      const SharedThreadsScope pool(threads);
      FoundAndHanded two(picture);
      ASSERT_TRUE(two.Find());
      CICRImageToAreas& found = two.found;
      CICRImageToAreas& handed = two.handed;
      mostSmall = std::max<std::size_t>(
          mostSmall, static_cast<std::size_t>(std::count_if(found.areas.begin(), found.areas.end(), [&](const auto& a) {
            return a->pixelCount <= k.threshold;
          })));
      ASSERT_TRUE(found.ReduceAndMergeAreasWithIndexArray(k.threshold));
      ASSERT_TRUE(handed.ReduceAndMergeAreasWithIndexArray(k.threshold));
      EXPECT_TRUE(AreasSeen(found) == AreasSeen(handed));
    }
  }
  // Many pieces of neighbours to find.
  EXPECT_GT(mostSmall, 30000u);
}

// Specks in pairs and in chains of three over a field, each taken into its neighbour before
// that one's turn, and at the top left a small area whose search finds nothing from where
// its runs will begin (its cells all round are its own or those it took in, one of which
// took in another): thousands of areas take in before their turn, and that one does so after
// them, on pools of every size. The areas of the plain way.
TEST(ICRImageToAreas, AreasTakingInBeforeTheirTurnAreThoseOfThePlainWay) {
  struct Case {
    std::uint32_t width, height, every;
  };
  for (const Case k : {Case{400, 300, 4}, Case{257, 190, 5}, Case{64, 48, 4}}) {
    SCOPED_TRACE(testing::Message() << k.width << "x" << k.height);
    CColourMap32bit picture(static_cast<std::int32_t>(k.width), static_cast<std::int32_t>(k.height), 0);
    std::uint32_t* pixels = picture.GetData();
    std::fill(pixels, pixels + std::size_t{k.width} * k.height, 1u);
    // Values in order of first appearance: 2, 3, 5, then the field's 1 and the chains' 4.
    pixels[0] = 2;
    pixels[1] = 3;
    for (const std::size_t at : {std::size_t{2}, std::size_t{3}, std::size_t{k.width} + 2, std::size_t{k.width} + 3})
      pixels[at] = 5;
    for (std::uint32_t y = 2; y + 1 < k.height; y += 2)
      for (std::uint32_t x = 6 + y % k.every; x + 3 < k.width; x += k.every) {
        const bool chain = (x / k.every + y / 2) % 3 == 0;
        std::uint32_t* row = pixels + std::size_t{y} * k.width;
        if (chain) {
          row[x] = 4, row[x + 1] = 3, row[x + 2] = 2;
        } else {
          row[x] = 3, row[x + 1] = 2;
        }
      }
    for (const unsigned threads : {2u, 3u, 4u, 8u}) {
      SCOPED_TRACE(threads);
      const SharedThreadsScope pool(threads);
      FoundAndHanded two(picture);
      ASSERT_TRUE(two.Find());
      constexpr std::size_t kThreshold = 6;
      ASSERT_TRUE(two.found.ReduceAndMergeAreasWithIndexArray(kThreshold));
      ASSERT_TRUE(two.handed.ReduceAndMergeAreasWithIndexArray(kThreshold));
      const SeenAreas a = AreasSeen(two.found);
      EXPECT_TRUE(a == AreasSeen(two.handed));
      // Every speck and the corner's areas merged; the field alone is left.
      EXPECT_EQ(std::count_if(a.begin(), a.end(), [](const auto& t) { return !std::get<2>(t); }), 1);
    }
  }
}

TEST(ICRImageToAreas, AreasFoundOverAPictureToWriteOverAreThoseOfAPictureOnlyRead) {
  std::mt19937 random(23);
  using Seen = std::vector<std::tuple<std::uint32_t, std::uint64_t, bool, bool, std::vector<std::uint32_t>>>;
  const auto seen = [](const CICRImageToAreas::AreaList& list) {
    Seen out;
    for (const auto& area : list) {
      std::vector<std::uint32_t> lines;
      for (const auto& line : area->lines) lines.insert(lines.end(), {line.x, line.y, line.length});
      out.emplace_back(area->colour, area->pixelCount, area->merged, area->background, std::move(lines));
    }
    return out;
  };
  std::size_t written = 0;
  for (int round = 0; round < 60; ++round) {
    const std::uint32_t width = 1 + random() % 90, height = 1 + random() % 70;
    const std::uint32_t values = 1 + random() % 5;
    CColourMap32bit picture(width, height, 0);
    std::uint32_t* pixels = picture.GetData();
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width;) {
        const std::uint32_t value = 1 + random() % values;
        const std::uint32_t length = 1 + random() % (y % 3 == 0 ? 30 : 4);
        for (std::uint32_t k = 0; k < length && x < width; ++k, ++x) pixels[y * width + x] = value;
      }
    const std::size_t threshold = random() % 4 == 0 ? 0 : 1 + random() % 60;
    const std::uint32_t options = static_cast<std::uint32_t>(random() % 4);
    const std::uint32_t background = 1 + random() % values;
    const unsigned threads = round % 2 == 0 ? 1u : 4u;
    const SharedThreadsScope pool(threads);
    const CColourMap32bit original = picture;
    CICRImageToAreas read(&original);
    read.backgroundColour = background;
    CICRImageToAreas over(&picture);
    over.backgroundColour = background;
    over.pictureToWriteOver = &picture;
    ASSERT_TRUE(read.FindAreas(threshold, options));
    ASSERT_TRUE(over.FindAreas(threshold, options));
    EXPECT_TRUE(seen(read.areas) == seen(over.areas)) << "round " << round;
    EXPECT_TRUE(seen(read.layers) == seen(over.layers)) << "round " << round;
    EXPECT_EQ(picture.GetSize(), original.GetSize());
    if (!std::equal(original.GetData(), original.GetData() + std::size_t{width} * height, picture.GetData()))
      ++written;
    std::vector<std::shared_ptr<CImageArea>> a, b;
    const std::vector<ColourData> colours(8);
    ASSERT_TRUE(read.ConvertTo(colours, a, 0.1f));
    ASSERT_TRUE(over.ConvertTo(colours, b, 0.1f));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i]->position, b[i]->position);
      EXPECT_EQ(a[i]->flags, b[i]->flags);
      EXPECT_EQ(a[i]->colourIndex, b[i]->colourIndex);
      EXPECT_EQ(a[i]->mask->bits, b[i]->mask->bits);
    }
  }
  // The index map took the picture's memory in most rounds.
  EXPECT_GT(written, 20u);
}

// Pictures of many areas, found, merged, layered and converted on one core and on four:
// the same areas, layers and records, in the same order. Thresholds from none to most
// merged, with and without layers from touching groups.
namespace {

// A picture of random runs of values, and the areas found in it as values to compare.
struct RunsCase {
  std::uint32_t width, height, values, longestRun;
  std::size_t threshold;
  std::uint32_t options;
};

CColourMap32bit RunsPicture(const RunsCase& k, std::mt19937& random) {
  CColourMap32bit picture(static_cast<std::int32_t>(k.width), static_cast<std::int32_t>(k.height), 0);
  std::uint32_t* pixels = picture.GetData();
  for (std::uint32_t i = 0; i < k.width * k.height;) {
    const std::uint32_t value = 1 + random() % k.values;
    for (std::uint32_t n = 1 + random() % k.longestRun; n-- > 0 && i < k.width * k.height;) pixels[i++] = value;
  }
  return picture;
}

using Seen = std::vector<std::tuple<std::uint32_t, std::uint64_t, bool, bool, bool, std::vector<std::uint32_t>>>;

Seen ListSeen(const CICRImageToAreas::AreaList& list) {
  Seen out;
  for (const auto& area : list) {
    std::vector<std::uint32_t> lines;
    for (const auto& line : area->lines) lines.insert(lines.end(), {line.x, line.y, line.length});
    out.emplace_back(area->colour, area->pixelCount, area->merged, area->background, area->layer, std::move(lines));
  }
  return out;
}

}  // namespace

TEST(ICRImageToAreas, LayersAndRecordsOfManyAreasOnCoresAreThoseOfOneCore) {
  const RunsCase cases[] = {{300, 200, 3, 2, 0, 1}, {300, 200, 3, 2, 6, 1}, {250, 260, 4, 3, 3, 3},
                            {400, 220, 2, 1, 40, 1}, {220, 220, 6, 2, 1, 0}, {330, 270, 3, 4, 12, 3}};
  const std::vector<ColourData> colours(8);
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const RunsCase& k = cases[c];
    SCOPED_TRACE(testing::Message() << "case " << c);
    std::mt19937 random(static_cast<std::uint32_t>(c) * 31 + 5);
    const CColourMap32bit picture = RunsPicture(k, random);
    Seen areas[2], layers[2];
    ImageAreaList records[2];
    for (const unsigned threads : {1u, 4u}) {
      const SharedThreadsScope pool(threads);
      CICRImageToAreas finder(&picture);
      finder.backgroundColour = 1;
      ASSERT_TRUE(finder.FindAreas(k.threshold, k.options));
      ASSERT_GT(finder.areas.size(), 10000u);
      ASSERT_TRUE(finder.ConvertTo(colours, records[threads == 4], 0.1f));
      areas[threads == 4] = ListSeen(finder.areas);
      layers[threads == 4] = ListSeen(finder.layers);
    }
    EXPECT_TRUE(areas[0] == areas[1]);
    EXPECT_TRUE(layers[0] == layers[1]);
    ASSERT_EQ(records[0].size(), records[1].size());
    for (std::size_t i = 0; i < records[0].size(); ++i) {
      const CImageArea& a = *records[0][i];
      const CImageArea& b = *records[1][i];
      EXPECT_EQ(a.position, b.position) << i;
      EXPECT_EQ(a.flags, b.flags) << i;
      EXPECT_EQ(a.colourIndex, b.colourIndex) << i;
      EXPECT_EQ(a.mask->bits, b.mask->bits) << i;
    }
  }
}

TEST(ICRImageToAreas, WithoutLayersTheAreasAndRecordsAreThoseMadeBesideTheLayers) {
  const RunsCase cases[] = {{40, 30, 3, 6, 0, 1},   {60, 50, 4, 9, 5, 1},   {1, 1, 1, 1, 0, 1},
                            {80, 3, 2, 40, 3, 3},   {70, 60, 5, 3, 20, 0},  {300, 200, 3, 2, 6, 1},
                            {250, 260, 4, 3, 3, 3}, {220, 220, 6, 2, 1, 1}, {90, 90, 2, 90, 50, 1}};
  const std::vector<ColourData> colours(8);
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const RunsCase& k = cases[c];
    std::mt19937 random(static_cast<std::uint32_t>(c) * 17 + 3);
    const CColourMap32bit picture = RunsPicture(k, random);
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(testing::Message() << "case " << c << ", threads " << threads);
      const SharedThreadsScope pool(threads);
      CICRImageToAreas with(&picture), without(&picture);
      with.backgroundColour = without.backgroundColour = 1;
      without.layersWanted = false;
      const bool found = with.FindAreas(k.threshold, k.options);
      ASSERT_EQ(without.FindAreas(k.threshold, k.options), found);
      EXPECT_TRUE(without.layers.empty());
      EXPECT_TRUE(ListSeen(without.areas) == ListSeen(with.areas));
      ImageAreaList all, some;
      ASSERT_EQ(without.ConvertTo(colours, some, 0.1f), with.ConvertTo(colours, all, 0.1f));
      ASSERT_EQ(some.size() + with.layers.size(), all.size());
      for (std::size_t i = 0; i < some.size(); ++i) {
        const CImageArea& a = *all[with.layers.size() + i];
        const CImageArea& b = *some[i];
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.seedPoint, b.seedPoint) << i;
        EXPECT_EQ(a.pixelCount, b.pixelCount) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
        EXPECT_EQ(a.colourIndex, b.colourIndex) << i;
        EXPECT_EQ(a.mask->bits, b.mask->bits) << i;
      }
    }
  }
}

TEST(ICRImageToAreas, EmptyPictures) {
  const CColourMap32bit noColumns(0, 5, 0);
  const CColourMap32bit noRows(5, 0, 0);
  for (const CColourMap32bit* picture : {&noColumns, &noRows}) {
    CICRImageToAreas finder(picture);
    ASSERT_TRUE(finder.FindAreas(0, 0));
    EXPECT_TRUE(finder.areas.empty());
    ASSERT_EQ(finder.layers.size(), 1u);
    EXPECT_TRUE(finder.layers[0]->lines.empty());
    CICRImageToAreas withThreshold(picture);
    EXPECT_FALSE(withThreshold.FindAreas(4, 0));
  }
}

TEST(ICRImageToAreas, ThresholdFromHoopSize) {
  const CColourMap32bit picture(200, 100, 0);
  const CICRImageToAreas finder(&picture);
  EXPECT_EQ(finder.ConvertThresholdBaseOnHoopSize(100.0, 100.0, 4.0f), 16u);
  EXPECT_EQ(finder.ConvertThresholdBaseOnHoopSize(400.0, 100.0, 1.0f), 1u);
  EXPECT_EQ(finder.ConvertThresholdBaseOnHoopSize(0.0, 100.0, 4.0f), 0u);
  EXPECT_EQ(finder.ConvertThresholdBaseOnHoopSize(100.0, 0.0, 4.0f), 0u);
}

TEST(ICRImageToAreas, OlderMergeAbsorbsIsland) {
  const CColourMap32bit picture = Picture({
      "1111",
      "1211",
      "1111",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(0, 0));
  ASSERT_TRUE(finder.ReduceAndMergeAreas(2));
  EXPECT_EQ(finder.areas[0]->pixelCount, 12u);
  EXPECT_TRUE(finder.areas[1]->merged);
}

TEST(ICRImageToAreas, ConvertToRecords) {
  const CColourMap32bit picture = Picture({
      "0000000",
      "0112330",
      "0112330",
      "0000000",
  });
  const std::vector<ColourData> colours(3);
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(0, 0));
  ImageAreaList list;
  ASSERT_TRUE(finder.ConvertTo(colours, list, 10.0f));
  // The whole-picture layer first, then the areas of values 0, 1, 2 and 3 in index order.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0]->flags, std::uint64_t{CImageArea::UnderlayArea});
  EXPECT_EQ(list[0]->mask->GetSize(), (CommonTypes::SizeI{7, 4}));
  EXPECT_EQ(list[0]->colourIndex, 0u);
  const std::vector<std::uint32_t> indices = {0, 0, 1, 2};
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(list[i]->colourIndex, indices[i - 1]) << i;
    EXPECT_EQ(list[i]->flags, 0u) << i;  // no background handling, nothing without stitches
  }
  EXPECT_EQ(list[2]->position, (CommonTypes::PointI{1, 1}));
  EXPECT_EQ(list[2]->pixelCount, 4u);
}

TEST(ICRImageToAreas, ConvertWithSkippedBackground) {
  const CColourMap32bit picture = Picture({
      "1111111",
      "1222221",
      "1333331",
      "1111111",
  });
  const std::vector<ColourData> colours(3);
  CICRImageToAreas finder(&picture);
  finder.backgroundColour = 1;
  ASSERT_TRUE(finder.FindAreas(0, CICRImageToAreas::SkipBackground));
  ImageAreaList list;
  ASSERT_TRUE(finder.ConvertTo(colours, list, 1.0f));
  // One layer of the stacked 2s and 3s (5 x 2 mm: too small for underlay), then the areas.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0]->flags, std::uint64_t{CImageArea::UnderlayArea | CImageArea::NoStitches});
  EXPECT_EQ(list[0]->pixelCount, 10u);
  EXPECT_EQ(list[1]->flags, std::uint64_t{CImageArea::Background | CImageArea::NoStitches});
  EXPECT_EQ(list[2]->flags, 0u);
  EXPECT_EQ(list[3]->colourIndex, 2u);
  EXPECT_TRUE(finder.IsTooSmallForUnderlay(list[0].get(), 1.0f));
  EXPECT_FALSE(finder.IsTooSmallForUnderlay(list[0].get(), 10.0f));
}

TEST(ICRImageToAreas, ConvertFailsForColourBeyondTheList) {
  const CColourMap32bit picture = Picture({"1134"});
  ImageAreaList list{std::make_shared<CImageArea>()};
  {
    CICRImageToAreas finder(&picture);
    ASSERT_TRUE(finder.FindAreas(0, 0));
    EXPECT_FALSE(finder.ConvertTo(std::vector<ColourData>(3), list, 1.0f));  // 4 -> position 3
    EXPECT_TRUE(list.empty());  // also what it held before
  }
  {
    CICRImageToAreas finder(&picture);
    ASSERT_TRUE(finder.FindAreas(0, 0));
    EXPECT_TRUE(finder.ConvertTo(std::vector<ColourData>(4), list, 1.0f));
    EXPECT_EQ(list.size(), 4u);
  }
  {
    CICRImageToAreas finder(&picture);
    ASSERT_TRUE(finder.FindAreas(0, 0));
    list.clear();
    EXPECT_FALSE(finder.ConvertTo({}, list, 1.0f));
    EXPECT_TRUE(list.empty());
  }
}

TEST(ICRImageToAreas, MergedAreasMakeNoRecord) {
  const CColourMap32bit picture = Picture({
      "1111",
      "1211",
      "1111",
  });
  CICRImageToAreas finder(&picture);
  ASSERT_TRUE(finder.FindAreas(2, CICRImageToAreas::SkipBackground));
  ImageAreaList list;
  ASSERT_TRUE(finder.ConvertTo(std::vector<ColourData>(2), list, 1.0f));
  ASSERT_EQ(list.size(), 2u);  // one layer, one area
  EXPECT_EQ(list[1]->pixelCount, 12u);
}

// Pictures of many thousand areas over a few values and over one, where the areas of each
// value are moved into the list in pieces on the cores: the list of one core, area by area.
TEST(ICRImageToAreas, ManyAreasListedOnCoresAreListedAsOnOneCore) {
  struct Case {
    std::uint32_t width, height, values, longestRun;
  };
  for (const Case& c : {Case{520, 260, 6, 3}, Case{300, 330, 1, 2}, Case{700, 90, 40, 2}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " of " << c.values);
    std::mt19937 random(c.width + c.values);
    CColourMap32bit picture = RandomRuns(random, c.width, c.height, c.values, c.longestRun);
    if (c.values == 1) {
      // Specks of another value all over one value: the one value's areas are few, the
      // specks' many.
      std::uint32_t* pixels = picture.GetData();
      for (std::uint32_t i = 0; i < c.width * c.height; i += 2 + random() % 3) pixels[i] = 9;
    }
    std::vector<std::pair<std::uint32_t, Runs>> seen[2];
    for (const unsigned threads : {1u, 4u}) {
      const SharedThreadsScope pool(threads);
      CICRImageToAreas finder(&picture);
      ASSERT_TRUE(finder.FillAreaList());
      seen[threads == 1 ? 0 : 1] = FoundAreas(finder);
    }
    EXPECT_GT(seen[0].size(), 3u * 4096u);
    EXPECT_TRUE(seen[0] == seen[1]);
  }
}

}  // namespace icr_image_to_areas_test
