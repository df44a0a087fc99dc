#include "autoloom/imagetostitches/OrderStitchObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "AreaListFixture.h"
#include "fundamentals/Progress.h"
#include "fundamentals/WorkPool.h"

namespace order_stitch_objects_test {

using namespace AreaListFixture;
using KyvSoftware::COrderStitchObjects;
using KyvSoftware::CommonTypes::RectI;
using IndexList = COrderStitchObjects::IndexList;

namespace {

const std::vector<KyvSoftware::ColourData> kNoColours;

IndexList Indexes(std::vector<int> values) {
  IndexList list;
  list.vec = std::move(values);
  return list;
}

struct RecordingSink : KyvSoftware::ISubThreadProgress {
  std::vector<int> percents;
  void ReportPercent(std::int32_t percent) override { percents.push_back(percent); }
};

}  // namespace

TEST(OrderStitchObjects, RectanglesAndMapSize) {
  ImageAreaList areas{Block({2, 3}, 4, 5), Block({-5, 0}, 2, 2), Block({10, 10}, 1, 1)};
  areas[1]->SetFlag(CImageArea::NoStitches, true);
  COrderStitchObjects order(areas, kNoColours);
  EXPECT_EQ(order.areaRect, (RectI{-5, 0, 11, 11}));
  EXPECT_EQ(order.stitchableRect, (RectI{2, 3, 11, 11}));
  EXPECT_EQ(order.areaMap.size(), 16u * 11u);
  EXPECT_EQ(order.lastProgress, 2147483647);
  EXPECT_TRUE(order.allowNonFillJoins);
  EXPECT_EQ(order.progress, nullptr);

  ImageAreaList none;
  COrderStitchObjects empty(none, kNoColours);
  EXPECT_EQ(empty.areaRect, (RectI{0, 0, 0, 0}));
  EXPECT_EQ(empty.stitchableRect, (RectI{0, 0, 0, 0}));
  EXPECT_EQ(empty.areaMap.size(), 0u);
}

TEST(OrderStitchObjects, AreaMapLaterAreaOwnsOverlap) {
  // A 3 x 2 block at the origin; a plus-shaped area overlapping its right column.
  ImageAreaList areas{Block({0, 0}, 3, 2), AreaFromGrid({2, 0}, 3, 3, GridFromRows({".#.", "###", ".#."}))};
  COrderStitchObjects order(areas, kNoColours);
  order.SetupWholeAreaBitmap();
  const std::vector<int> expected{
      0, 0, 0, 1, -1,  //
      0, 0, 1, 1, 1,   //
      -1, -1, -1, 1, -1,
  };
  EXPECT_EQ(order.areaMap.Dense(), expected);
}

// Hundreds of areas, overlapping, of every size (some of one pixel, some wider than the
// rest together), their runs gathered a stretch of areas at a time: the map is that of each
// area painted in turn over the ones before, on one core and on four.
TEST(OrderStitchObjects, AreaMapOfManyAreasIsThatOfEachPaintedInTurn) {
  std::uint32_t seed = 11;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (const int count : {1, 15, 16, 17, 33, 300}) {
    ImageAreaList areas;
    for (int k = 0; k < count; ++k) {
      const int w = 1 + next(k % 9 == 0 ? 120 : 12), h = 1 + next(k % 7 == 0 ? 90 : 12);
      const KyvSoftware::CommonTypes::PointI at{next(150) - 20, next(110) - 10};
      std::vector<int> grid(static_cast<std::size_t>(w * h));
      const int density = next(4);
      for (int& cell : grid) cell = density == 0 || next(4) < density ? 1 : 0;
      areas.push_back(AreaFromGrid(at, w, h, grid));
    }
    for (const unsigned threads : {1u, 4u}) {
      const KyvSoftware::SharedThreadsScope pool(threads);
      COrderStitchObjects order(areas, kNoColours);
      order.SetupWholeAreaBitmap();
      const RectI r = order.areaRect;
      const int width = r.right - r.left, height = r.bottom - r.top;
      std::vector<int> expected(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), -1);
      for (int k = 0; k < count; ++k) {
        const CImageArea& area = *order.areas[static_cast<std::size_t>(k)];
        const auto size = area.mask->GetSize();
        for (int y = 0; y < size.height; ++y)
          for (int x = 0; x < size.width; ++x)
            if (area.mask->GetPixel(x, y) != 0)
              expected[static_cast<std::size_t>((area.position.y + y - r.top) * width + area.position.x + x - r.left)] = k;
      }
      ASSERT_EQ(order.areaMap.Dense(), expected) << count << " areas, " << threads << " threads";
    }
  }
}

TEST(OrderStitchObjects, AdjacencyFromTouchingPixels) {
  // 0 and 1 side by side, 2 touching 1 only at a corner, 3 apart.
  ImageAreaList areas{Block({0, 0}, 2, 2), Block({2, 0}, 2, 2), Block({4, 2}, 2, 2), Block({0, 5}, 2, 2)};
  COrderStitchObjects order(areas, kNoColours);
  order.SetupWholeAreaBitmap();
  std::vector<std::uint8_t> matrix(16, 7);
  order.CheckAreaConnections(matrix.data());
  const std::vector<std::uint8_t> expected{
      0, 1, 0, 0,  //
      1, 0, 1, 0,  //
      0, 1, 0, 0,  //
      0, 0, 0, 0,
  };
  EXPECT_EQ(matrix, expected);
}

// The connections of every 2 x 2 window of the map in scan order, the last window that
// straddles areas also joining its bottom-right pixel's owner to the other three.
std::vector<std::uint8_t> ConnectionsOfEveryWindow(const COrderStitchObjects& order, std::size_t n) {
  std::vector<std::uint8_t> expected(n * n, 0);
  const auto mark = [&](int p, int q) {
    if (p < 0 || q < 0 || p == q) return;
    expected[static_cast<std::size_t>(p) * n + static_cast<std::size_t>(q)] = 1;
    expected[static_cast<std::size_t>(q) * n + static_cast<std::size_t>(p)] = 1;
  };
  const int width = order.areaRect.right - order.areaRect.left, height = order.areaRect.bottom - order.areaRect.top;
  const auto at = [&](int x, int y) { return order.areaMap[static_cast<std::size_t>(y * width + x)]; };
  bool any = false;
  int last[4] = {-1, -1, -1, -1};
  for (int y = 0; y + 1 < height; ++y)
    for (int x = 0; x + 1 < width; ++x) {
      const int a = at(x, y), b = at(x + 1, y), c = at(x, y + 1), d = at(x + 1, y + 1);
      if (a == b && a == c && a == d) continue;
      mark(a, b), mark(a, c), mark(a, d), mark(b, c);
      any = true;
      last[0] = a, last[1] = b, last[2] = c, last[3] = d;
    }
  if (any) mark(last[0], last[3]), mark(last[1], last[3]), mark(last[2], last[3]);
  return expected;
}

// The connections the areas' map gives, found (every entry written over a filler) and as
// every window of the map has them.
struct Connections {
  std::vector<std::uint8_t> found, expected;
};

Connections ConnectionsOf(ImageAreaList& areas) {
  COrderStitchObjects order(areas, kNoColours);
  order.SetupWholeAreaBitmap();
  const std::size_t n = areas.size();
  Connections connections{std::vector<std::uint8_t>(n * n, 7), {}};
  order.CheckAreaConnections(connections.found.data());
  connections.expected = ConnectionsOfEveryWindow(order, n);
  return connections;
}

// Blobs of many sizes, solid and speckled, overlapping or far apart, the sparse ones
// small and spread over a map of many tiles with empty ones between them.
TEST(OrderStitchObjects, AdjacencyOfEveryWindow) {
  std::uint32_t seed = 4242;
  const auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (int round = 0; round < 80; ++round) {
    const bool sparse = round >= 40;
    ImageAreaList areas;
    const int count = 1 + next(7);
    for (int k = 0; k < count; ++k) {
      const int w = 1 + next(sparse ? 6 : round % 4 == 0 ? 70 : 20), h = 1 + next(sparse ? 6 : 12);
      std::vector<int> grid(static_cast<std::size_t>(w * h));
      const int density = next(3) == 0 ? 100 : 40 + next(60);
      for (int& g : grid) g = next(100) < density ? 1 : 0;
      const PointI at = sparse ? PointI{next(70), next(70)} : PointI{next(50) - 10, next(30) - 5};
      areas.push_back(AreaFromGrid(at, w, h, grid));
    }
    const Connections connections = ConnectionsOf(areas);
    ASSERT_EQ(connections.found, connections.expected) << "round " << round;
  }
}

// Maps of many bands of tile rows, blobs spread down them and touching across the bands'
// edges, on one core and on four.
TEST(OrderStitchObjects, AdjacencyOfATallMapOnCores) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const KyvSoftware::SharedThreadsScope pool(threads);
    std::uint32_t seed = 77;
    const auto next = [&seed](int range) {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int round = 0; round < 6; ++round) {
      ImageAreaList areas;
      const int count = 20 + next(30);
      for (int k = 0; k < count; ++k) {
        const int w = 1 + next(40), h = 1 + next(round % 2 == 0 ? 150 : 20);
        std::vector<int> grid(static_cast<std::size_t>(w * h));
        const int density = next(2) == 0 ? 100 : 50 + next(50);
        for (int& g : grid) g = next(100) < density ? 1 : 0;
        areas.push_back(AreaFromGrid(PointI{next(60), next(600)}, w, h, grid));
      }
      const Connections connections = ConnectionsOf(areas);
      ASSERT_EQ(connections.found, connections.expected) << "round " << round;
    }
  }
}

// A square area 32 pixels wide, grown by a column on its right (from row 16 down), a row
// below it (from column 16 on) or both, and a second area touching it along a tile edge or
// at a tile corner; single pixels apart from both fill the map's tiles around, or the map
// ends with the grown square.
TEST(OrderStitchObjects, AdjacencyOfLargeSolidAreas) {
  enum Grown { kSquare, kColumn, kRow, kBoth };
  const struct {
    const char* name;
    Grown grown;
    std::array<int, 4> second;  // x, y, width, height
    bool apart = true;
  } cases[] = {
      {"a pixel right of the square", kColumn, {32, 5, 1, 1}},
      {"a pixel below the square", kRow, {5, 32, 1, 1}},
      {"a pixel at the square's corner", kSquare, {32, 32, 1, 1}},
      {"a block beside the square", kSquare, {32, 16, 8, 16}},
      {"a block over the square", kSquare, {16, 16, 16, 16}},
      {"a pixel at the corner of the map", kBoth, {32, 32, 1, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = c.grown == kColumn || c.grown == kBoth ? 33 : 32, h = c.grown == kRow || c.grown == kBoth ? 33 : 32;
    std::vector<int> grid(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        grid[static_cast<std::size_t>(y * w + x)] = (x < 32 && y < 32) || (x == 32 && y >= 16) || (y == 32 && x >= 16);
    ImageAreaList areas{AreaFromGrid({0, 0}, w, h, grid)};
    const auto& [x, y, bw, bh] = c.second;
    areas.push_back(Block({x, y}, bw, bh));
    if (c.apart)
      for (const PointI& p : {PointI{44, 3}, PointI{44, 20}, PointI{3, 44}, PointI{20, 44}, PointI{44, 44}})
        areas.push_back(Block(p, 1, 1));
    const Connections connections = ConnectionsOf(areas);
    EXPECT_EQ(connections.found, connections.expected);
    EXPECT_EQ(connections.expected[1], 1);
  }
}

// Two areas meeting only in the map's last column or last row are joined by the last
// window alone; here its top-left pixel lies in an empty part of the map, beside or
// above the pixels of the pair.
TEST(OrderStitchObjects, LastWindowInAnEmptyPartOfTheMap) {
  struct Case {
    const char* name;
    PointI first, second;
  };
  const Case cases[] = {
      {"one above the other in the last column", {32, 5}, {32, 6}},
      {"side by side in the last row", {18, 16}, {19, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageAreaList areas{Block({0, 0}, 1, 1), Block(c.first, 1, 1), Block(c.second, 1, 1)};
    COrderStitchObjects order(areas, kNoColours);
    order.SetupWholeAreaBitmap();
    std::vector<std::uint8_t> matrix(9, 7);
    order.CheckAreaConnections(matrix.data());
    const std::vector<std::uint8_t> expected{
        0, 0, 0,  //
        0, 0, 1,  //
        0, 1, 0,
    };
    EXPECT_EQ(matrix, expected);
    EXPECT_EQ(matrix, ConnectionsOfEveryWindow(order, 3));
  }
}

TEST(OrderStitchObjects, MapNarrowerOrLowerThanTwoMarksNothing) {
  for (bool tall : {true, false}) {
    SCOPED_TRACE(tall ? "one column" : "one row");
    ImageAreaList areas{Block({0, 0}, 1, 1), Block(tall ? PointI{0, 1} : PointI{1, 0}, 1, 1)};
    COrderStitchObjects order(areas, kNoColours);
    order.SetupWholeAreaBitmap();
    std::vector<std::uint8_t> matrix(4, 7);
    order.CheckAreaConnections(matrix.data());
    EXPECT_EQ(matrix, (std::vector<std::uint8_t>(4, 0)));
  }
}

TEST(OrderStitchObjects, StitchableNowByTypeOfWaitingNeighbour) {
  using C = CImageToCanConverter;
  struct Case {
    Type candidate;
    bool thinBand;
    Type neighbour;
    bool neighbourWaiting;
    bool expected;
  };
  const Case cases[] = {
      {C::Run, false, C::Border, true, false},   {C::Run, false, C::Border, false, true},
      {C::Run, false, C::Fill, true, false},     {C::Run, false, C::Satin, true, false},
      {C::Run, false, C::Run, true, true},       {C::Fill, false, C::Fill, true, true},
      {C::Fill, false, C::Run, true, true},      {C::Satin, false, C::Fill, true, false},
      {C::Satin, false, C::Border, true, true},  {C::Border, false, C::Satin, true, false},
      {C::Border, false, C::Fill, true, false},  {C::Border, false, C::Run, true, true},
      {C::Fill, true, C::Satin, true, false},    {C::Satin, true, C::Satin, true, false},
      {C::QuickRun, false, C::Fill, true, true}, {C::Null, false, C::Fill, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "candidate " << c.candidate << " thin " << c.thinBand << " neighbour "
                                    << c.neighbour << " waiting " << c.neighbourWaiting);
    ImageAreaList areas{Block({0, 0}, 2, 2, c.candidate), Block({2, 0}, 2, 2, c.neighbour)};
    areas[0]->SetFlag(CImageArea::ThinBand, c.thinBand);
    COrderStitchObjects order(areas, kNoColours);
    const std::uint8_t matrix[4] = {0, 1, 1, 0};
    // The neighbour waits when it lies inside the first count entries.
    const int list[2] = {0, 1};
    const int count = c.neighbourWaiting ? 2 : 1;
    EXPECT_EQ(order.CanBeStitchedNow(list, count, 0, matrix), c.expected);
  }
}

TEST(OrderStitchObjects, SameColourToFrontReversesThemAndKeepsTheRest) {
  ImageAreaList areas;
  for (unsigned colour : {0u, 1u, 0u, 1u, 0u})
    areas.push_back(Block({static_cast<int>(areas.size()) * 3, 0}, 2, 2, CImageToCanConverter::Fill, true, colour));
  COrderStitchObjects order(areas, kNoColours);
  std::vector<std::uint8_t> matrix(25, 0);
  IndexList list = Indexes({0, 1, 2, 3, 4});
  order.MoveShapeOfSameColourToFront(list, 0u, matrix.data());
  EXPECT_EQ(list.vec, (std::vector<int>{4, 2, 0, 1, 3}));

  // A satin of the colour lying on a waiting fill is not stitchable and stays behind.
  areas[2]->creator = std::make_unique<TestCreator>(CImageToCanConverter::Satin, true);
  matrix[2 * 5 + 3] = matrix[3 * 5 + 2] = 1;
  list = Indexes({0, 1, 2, 3, 4});
  order.MoveShapeOfSameColourToFront(list, 0u, matrix.data());
  EXPECT_EQ(list.vec, (std::vector<int>{4, 0, 1, 2, 3}));
}

namespace {

// The plain scan the same-colour move is held to: each entry asked by itself over the
// whole waiting list.
std::vector<int> PlainSameColourToFront(const COrderStitchObjects& order, const ImageAreaList& areas,
                                        const std::vector<int>& list, unsigned colour, const std::uint8_t* matrix) {
  std::vector<int> front, rest;
  const int count = static_cast<int>(list.size());
  for (int i = 0; i < count; ++i) {
    const int entry = list[static_cast<std::size_t>(i)];
    if (areas[static_cast<std::size_t>(entry)]->colourIndex == colour &&
        order.CanBeStitchedNow(list.data(), count, i, matrix))
      front.push_back(entry);
    else
      rest.push_back(entry);
  }
  std::reverse(front.begin(), front.end());
  front.insert(front.end(), rest.begin(), rest.end());
  return front;
}

}  // namespace

TEST(OrderStitchObjects, SameColourToFrontMatchesThePlainScanThroughAPicking) {
  using C = CImageToCanConverter;
  const Type types[] = {C::Fill, C::Satin, C::Border, C::Run, C::QuickRun, C::Satin, C::Run};
  constexpr int n = 48;
  std::uint32_t seed = 12345u;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  ImageAreaList areas;
  for (int i = 0; i < n; ++i) {
    areas.push_back(Block({i * 3, 0}, 2, 2, types[next(7)], true, next(3)));
    if (next(8) == 0) areas.back()->SetFlag(CImageArea::ThinBand, true);
  }
  std::vector<std::uint8_t> matrix(n * n, 0);
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (next(6) == 0) matrix[a * n + b] = matrix[b * n + a] = 1;

  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "touch lists kept" : "matrix alone");
    COrderStitchObjects order(areas, kNoColours);
    if (kept) order.KeepTouching(matrix.data());
    std::vector<int> waiting(n);
    for (int i = 0; i < n; ++i) waiting[static_cast<std::size_t>(i)] = i;
    std::stable_sort(waiting.begin(), waiting.end(),
                     [&](int a, int b) { return areas[a]->colourIndex < areas[b]->colourIndex; });
    // Areas held back at one pick and moved at a later one, once blockers were taken.
    std::vector<char> heldBack(n, 0);
    int freedLater = 0;
    while (!waiting.empty()) {
      // Mostly the front, as the picking takes from the leading run, sometimes elsewhere.
      const std::size_t at = next(3) == 0 ? next(static_cast<std::uint32_t>(waiting.size())) : 0;
      const int picked = waiting[at];
      waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(at));
      const unsigned colour = areas[static_cast<std::size_t>(picked)]->colourIndex;
      // The picking also asks of the whole list and of its leading run alone.
      for (const int count : {static_cast<int>(waiting.size()), static_cast<int>(waiting.size()) / 2}) {
        const std::vector<char> stitchable = order.StitchableNow(waiting.data(), count, matrix.data());
        for (int i = 0; i < count; ++i)
          ASSERT_EQ(stitchable[static_cast<std::size_t>(i)] != 0, order.CanBeStitchedNow(waiting.data(), count, i, matrix.data()))
              << "entry " << i << " of " << count;
      }
      const std::vector<int> expected = PlainSameColourToFront(order, areas, waiting, colour, matrix.data());
      IndexList list = Indexes(waiting);
      order.MoveShapeOfSameColourToFront(list, colour, matrix.data());
      ASSERT_EQ(list.vec, expected) << "after picking " << picked;
      for (int i = 0; i < static_cast<int>(waiting.size()); ++i) {
        const int entry = waiting[static_cast<std::size_t>(i)];
        if (areas[entry]->colourIndex != colour) continue;
        const bool now = order.CanBeStitchedNow(waiting.data(), static_cast<int>(waiting.size()), i, matrix.data());
        if (!now) heldBack[entry] = 1;
        else if (heldBack[entry] != 0 && heldBack[entry]++ == 1) ++freedLater;
      }
      waiting = list.vec;
    }
    EXPECT_GE(freedLater, 5);
  }
}

TEST(OrderStitchObjects, ProgressStaysInsideStagesAndReportsOnlyMoves) {
  ImageAreaList none;
  COrderStitchObjects order(none, kNoColours);
  RecordingSink sink;
  order.progress = &sink;
  const int bounds[5][2] = {{0, 5}, {5, 50}, {50, 55}, {55, 90}, {90, 100}};
  for (const auto& stage : bounds) {
    sink.percents.clear();
    order.SetProgressNextStage();
    ASSERT_FALSE(sink.percents.empty());
    EXPECT_EQ(sink.percents.front(), stage[0]);
    for (unsigned done = 0; done < 1001; ++done) order.SetProgress(done, 1001u);
    // A step past the last stays at the stage's end.
    order.SetProgress(5000u, 1001u);
    for (int p : sink.percents) {
      EXPECT_GE(p, stage[0]);
      EXPECT_LE(p, stage[1]);
    }
    EXPECT_EQ(sink.percents.back(), stage[1]);
    // One report per tenth of a percent the position moved to; the stage's start was
    // already the last position except in the first stage.
    EXPECT_EQ(static_cast<int>(sink.percents.size()), 1 + 10 * (stage[1] - stage[0]) + (stage[0] == 0 ? 1 : 0));
  }
  // Beyond five stages nothing moves.
  sink.percents.clear();
  order.SetProgressNextStage();
  EXPECT_EQ(sink.percents, (std::vector<int>{90}));
  sink.percents.clear();
  order.SetProgress(5u, 1u);
  EXPECT_TRUE(sink.percents.empty());
  order.SetProgress(1000u);
  EXPECT_EQ(sink.percents, (std::vector<int>{100}));

  // Without a sink nothing is reported and nothing fails.
  COrderStitchObjects quiet(none, kNoColours);
  quiet.SetProgressNextStage();
  quiet.SetProgress(3u, 10u);
}

}  // namespace order_stitch_objects_test
