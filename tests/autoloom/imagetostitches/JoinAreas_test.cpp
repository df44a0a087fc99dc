/*
 * Builds small lists of stitch areas by hand, runs the joining and hole-filling steps of
 * COrderStitchObjects on them, and checks the masks, pixel counts and list that come out. Join and
 * FillSmallHoles share one order of calls: the order object takes the list, gets its scale and
 * area bitmap, fills the adjacency matrix, and only then runs the step under test. Two randomised
 * tests write the matrix themselves and leave the bitmap out, so the marks alone say who is beside
 * whom. The steps change the caller's list in place, which is why raw pointers taken beforehand
 * can show which area survived.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/creators/StitchCreators.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "autoloom/lxcommon/ITCParameters.h"

namespace join_areas_test {

using namespace AreaListFixture;
using KyvSoftware::COrderStitchObjects;
using KyvSoftware::CommonTypes::SizeI;
using StitchCreatorClasses::CFillCreator;

namespace {

// Entry k gets k + 1 times 0x102030, so no two entries are equal and none is zero: entry 0 is
// 0x102030, entry 7 is 0x810180.
std::vector<KyvSoftware::ColourData> Colours(int count) {
  std::vector<KyvSoftware::ColourData> colours(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) colours[static_cast<std::size_t>(k)].colours[0] = 0x102030u * static_cast<unsigned>(k + 1);
  return colours;
}

const std::vector<KyvSoftware::ColourData> kColours = Colours(8);

// A fill with a real fill creator, so that refreshing can be seen.
std::shared_ptr<CImageArea> FillArea(PointI position, int w, int h, std::vector<Box> set, unsigned colour,
                                     std::vector<Box> clear = {}) {
  auto area = MakeArea(position, w, h, std::move(set), CImageToCanConverter::Fill, true, colour, std::move(clear));
  area->creator = std::make_unique<CFillCreator>(KyvSoftware::CITCParameters());
  // The seed must differ from the start and end points. Refreshed looks for all three being equal,
  // so a new area with seed (1, 1) and start (0, 0) cannot pass by accident.
  area->seedPoint = {1, 1};
  area->startPoint = {0, 0};
  area->endPoint = {0, 0};
  return area;
}

// The cast gives null for an area without a creator or with one of another type, and the answer is
// then false. Otherwise a border tracer must be present and both end points must have moved to the
// seed.
bool Refreshed(const CImageArea& area) {
  const auto* fill = dynamic_cast<const CFillCreator*>(area.creator.get());
  return fill != nullptr && fill->borderTracer != nullptr && area.startPoint == area.seedPoint &&
         area.endPoint == area.seedPoint;
}

// Runs the join as the ordering does, with millimetres per pixel of scale.
bool Join(ImageAreaList& areas, double scale, bool allowNonFillJoins = false) {
  COrderStitchObjects order(areas, kColours);
  order.scaleX = order.scaleY = scale;
  order.allowNonFillJoins = allowNonFillJoins;
  order.SetupWholeAreaBitmap();
  // One zeroed byte per ordered pair: row i, column j lies at i * n + j, with n the number of
  // areas. The size is taken before the join, which may shorten the list.
  std::vector<std::uint8_t> matrix(areas.size() * areas.size());
  order.CheckAreaConnections(matrix.data());
  // The tests expect true when areas were merged and one left the list, and false when a fill
  // merely took the line's pixels under it.
  return order.JoinAreasAroundRunningObject(matrix.data());
}

// Takes the same steps as Join up to the matrix. The limit of 4.0 is in square millimetres, so the
// scale decides how many pixels it allows.
void FillSmallHoles(ImageAreaList& areas, double scale) {
  COrderStitchObjects order(areas, kColours);
  order.scaleX = order.scaleY = scale;
  order.SetupWholeAreaBitmap();
  std::vector<std::uint8_t> matrix(areas.size() * areas.size());
  order.CheckAreaConnections(matrix.data());
  order.FillSmallHolesInFillObjects(4.0, matrix.data());
}

// The box is in picture coordinates with x1 and y1 excluded; subtracting the area's position turns
// them into mask coordinates. An empty box counts as covered.
bool Covers(const CImageArea& area, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (area.mask->GetPixel(x - area.position.x, y - area.position.y) != 1) return false;
  return true;
}

}  // namespace

TEST(JoinAreas, RunningLineInsideOneFillGoesUnderTheFill) {
  ImageAreaList areas{FillArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, 1, {{14, 5, 16, 25}}),
                      Block({14, 5}, 2, 20, CImageToCanConverter::Run, false, 2)};
  CImageArea* fill = areas[0].get();
  CImageArea* line = areas[1].get();
  // The fill does change here, but no area is merged away, so the result is false.
  EXPECT_FALSE(Join(areas, 0.25));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].get(), fill);
  EXPECT_EQ(areas[1].get(), line);
  EXPECT_TRUE(Covers(*fill, 0, 0, 30, 30));
  // The slot takes 2 * 20 = 40 pixels out of the 900, so the fill starts with 860 and gains
  // exactly the line's 40.
  EXPECT_EQ(fill->pixelCount, 900u);
  EXPECT_TRUE(Refreshed(*fill));
  // The line itself stays as it was, to be sewn on top.
  EXPECT_EQ(line->pixelCount, 40u);
  EXPECT_EQ(line->position, (PointI{14, 5}));
}

TEST(JoinAreas, FillsOfOneColourCutByANarrowLineMergeThroughIt) {
  // 0.25 mm per pixel: the gap is 6 pixels, the line 3.
  ImageAreaList areas{FillArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, 1), FillArea({23, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
                      Block({20, 0}, 3, 20, CImageToCanConverter::Run, false, 2)};
  CImageArea* first = areas[0].get();
  CImageArea* line = areas[2].get();
  // A weak pointer, because a shared one would keep the second fill alive and hide whether the
  // join let go of it.
  std::weak_ptr<CImageArea> later = areas[1];
  EXPECT_TRUE(Join(areas, 0.25));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].get(), first);
  EXPECT_EQ(areas[1].get(), line);
  EXPECT_TRUE(later.expired());
  EXPECT_EQ(first->position, (PointI{0, 0}));
  EXPECT_EQ(first->mask->GetSize(), (SizeI{43, 20}));
  EXPECT_TRUE(Covers(*first, 0, 0, 43, 20));
  // 400 + 400 from the fills and 3 * 20 = 60 from under the line.
  EXPECT_EQ(first->pixelCount, 860u);
  EXPECT_TRUE(Refreshed(*first));
}

TEST(JoinAreas, SatinsAroundALineStayApartWithoutNonFillJoins) {
  ImageAreaList areas{MakeArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, CImageToCanConverter::Satin, true, 1),
                      MakeArea({23, 0}, 20, 20, {{0, 0, 20, 20}}, CImageToCanConverter::Satin, true, 1),
                      Block({20, 0}, 3, 20, CImageToCanConverter::Run, false, 2)};
  // The layout matches the merging test before it and only the type differs. Had either satin
  // taken the line under it, its count would be 460.
  EXPECT_FALSE(Join(areas, 0.25));
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0]->mask->GetSize(), (SizeI{20, 20}));
  EXPECT_EQ(areas[0]->pixelCount, 400u);
  EXPECT_EQ(areas[1]->pixelCount, 400u);
}

// A line with one fill beside it among areas that may not join it (other lines and quick
// runs, marked beside it all the same) and fills not beside it, in lists of lengths about
// the multiples of eight, the line and the fill anywhere: the fill, and only it, takes the
// line.
TEST(JoinAreas, TheOneFillBesideALineIsFoundWhereverItLies) {
  int joined = 0;
  for (const int n : {2, 5, 8, 9, 15, 16, 17, 24, 31, 40}) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << n << " areas, seed " << seed);
      // Multiplying by an odd constant keeps the twelve seeds apart, and adding n varies the
      // sequence with the list length. The overflow wraps, as the type is unsigned.
      std::uint32_t state = seed * 2654435761u + static_cast<std::uint32_t>(n);
      const auto next = [&state](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        // The low eight bits are dropped because they repeat after short periods in this kind of
        // generator. The bound must not be zero; the smallest one used is 1, when n is 2.
        return static_cast<int>((state >> 8) % below);
      };
      const int line = next(static_cast<std::uint32_t>(n));
      int fill = next(static_cast<std::uint32_t>(n - 1));
      // Drawing from n - 1 values and stepping over the line keeps the two indexes apart. With n =
      // 5 and the line at 2, a draw of 2 becomes 3 and a draw of 1 stays 1.
      if (fill >= line) ++fill;
      ImageAreaList areas;
      std::vector<std::uint8_t> matrix(static_cast<std::size_t>(n * n), 0);
      for (int k = 0; k < n; ++k) {
        // Cells are 10 pixels apart and no area is larger than 5 by 6, so the areas never overlap
        // and every line pixel is new to the fill.
        const PointI at{(k % 8) * 10, (k / 8) * 10};
        if (k == line) {
          areas.push_back(Block(at, 3, 6, CImageToCanConverter::Run, false, 2));
        } else if (k == fill) {
          areas.push_back(FillArea(at, 5, 5, {{0, 0, 5, 5}}, 1));
          matrix[static_cast<std::size_t>(line * n + k)] = 1;
        } else if (next(2) == 0) {
          areas.push_back(Block(at, 4, 4, next(2) == 0 ? CImageToCanConverter::Run : CImageToCanConverter::QuickRun,
                                false, 3));
          matrix[static_cast<std::size_t>(line * n + k)] = 1;
        } else {
          // A fill of the same colour but without a mark: it must keep its count, which shows that
          // the matrix decides and not the type alone.
          areas.push_back(FillArea(at, 4, 4, {{0, 0, 4, 4}}, 1));
        }
      }
      std::vector<std::uint64_t> before;
      for (const auto& area : areas) before.push_back(area->pixelCount);
      COrderStitchObjects order(areas, kColours);
      order.scaleX = order.scaleY = 0.25;
      order.allowNonFillJoins = false;
      EXPECT_FALSE(order.JoinAreasAroundRunningObject(matrix.data()));
      ASSERT_EQ(areas.size(), static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k) {
        // The line is 3 * 6 = 18 pixels, so the fill goes from 25 to 43 while all others, the line
        // included, keep their counts.
        const std::uint64_t expected = k == fill ? before[static_cast<std::size_t>(fill)] + 18u : before[static_cast<std::size_t>(k)];
        ASSERT_EQ(areas[static_cast<std::size_t>(k)]->pixelCount, expected) << "area " << k;
      }
      ++joined;
    }
  }
  // Ten list lengths times twelve seeds.
  EXPECT_EQ(joined, 120);
}

TEST(JoinAreas, FirstFillAbsorbsEveryFillItReachesInOneStep) {
  // The first fill sits between the other two; a comb-shaped line separates all three.
  ImageAreaList areas{
      FillArea({23, 0}, 20, 20, {{0, 0, 20, 20}}, 1), FillArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
      FillArea({46, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
      MakeArea({0, 0}, 66, 23, {{0, 20, 66, 23}, {20, 0, 23, 20}, {43, 0, 46, 20}}, CImageToCanConverter::Run, false, 2)};
  CImageArea* first = areas[0].get();
  EXPECT_TRUE(Join(areas, 0.25));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].get(), first);
  // The first fill started at x 23; taking in the one on its left moves the position of the united
  // mask to 0.
  EXPECT_EQ(first->position, (PointI{0, 0}));
  EXPECT_TRUE(Covers(*first, 0, 0, 66, 20));
  // Three fills of 400 and two teeth of 60 make 1320. The comb's back in rows 20 to 22 adds
  // nothing to the count.
  EXPECT_EQ(first->pixelCount, 66u * 20u);
}

TEST(JoinAreas, AreaMergedAwayJoinsNothingLater) {
  // The first line lets the first fill take the second; the second line then touches the
  // taken fill and the third. The taken one must not join again: the third fill keeps its
  // pixels and, as the only neighbour left, takes the second line under it.
  ImageAreaList areas{FillArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, 1), FillArea({23, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
                      FillArea({46, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
                      Block({20, 0}, 3, 20, CImageToCanConverter::Run, false, 2),
                      Block({43, 0}, 3, 20, CImageToCanConverter::Run, false, 2)};
  CImageArea* first = areas[0].get();
  CImageArea* third = areas[2].get();
  EXPECT_TRUE(Join(areas, 0.25));
  // Five areas less the merged second fill. The third fill therefore moves from index 2 to index
  // 1.
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[0].get(), first);
  EXPECT_EQ(areas[1].get(), third);
  EXPECT_TRUE(Covers(*first, 0, 0, 43, 20));
  EXPECT_TRUE(Covers(*third, 43, 0, 66, 20));
  EXPECT_TRUE(Refreshed(*first));
  // The third fill merged with nobody, yet taking the line under it must refresh it too.
  EXPECT_TRUE(Refreshed(*third));
}

TEST(JoinAreas, JoinImageAreaUnitesMasksAndMovesPoints) {
  auto destination = Block({10, 10}, 4, 4);
  destination->seedPoint = {1, 2};
  destination->startPoint = {0, 0};
  destination->endPoint = {3, 3};
  auto source = Block({6, 12}, 2, 5);
  COrderStitchObjects::JoinImageArea(destination.get(), source.get());
  // The united rectangle runs over x 6 to 13 and y 10 to 16, hence position (6, 10) and size 8 by
  // 7.
  EXPECT_EQ(destination->position, (PointI{6, 10}));
  EXPECT_EQ(destination->mask->GetSize(), (SizeI{8, 7}));
  // Points are relative to the area, so they shift by the old position minus the new one, here (4,
  // 0): the seed (1, 2) becomes (5, 2) and stays on the same picture pixel.
  EXPECT_EQ(destination->seedPoint, (PointI{5, 2}));
  EXPECT_EQ(destination->startPoint, (PointI{4, 0}));
  EXPECT_EQ(destination->endPoint, (PointI{7, 3}));
  // The blocks do not overlap, so 16 + 10 pixels add up.
  EXPECT_EQ(destination->pixelCount, 26u);
  EXPECT_TRUE(Covers(*destination, 10, 10, 14, 14));
  EXPECT_TRUE(Covers(*destination, 6, 12, 8, 17));
  // Picture pixel (6, 10) lies in the united rectangle but in neither block, so it must stay
  // clear.
  EXPECT_EQ(destination->mask->GetPixel(0, 0), 0);
}

TEST(JoinAreas, SmallAreaInsideOneFillIsCoveredAndStays) {
  // 0.25 mm per pixel: 4 square mm are 64 pixels.
  ImageAreaList areas{FillArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, 1, {{10, 10, 18, 18}}),
                      Block({10, 10}, 8, 8, CImageToCanConverter::Satin, true, 2)};
  CImageArea* small = areas[1].get();
  // The block is 8 * 8 = 64 pixels, exactly the limit, so this also pins down that the limit
  // itself still counts as small.
  FillSmallHoles(areas, 0.25);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_TRUE(Covers(*areas[0], 0, 0, 30, 30));
  EXPECT_EQ(areas[0]->pixelCount, 900u);
  EXPECT_TRUE(Refreshed(*areas[0]));
  EXPECT_EQ(areas[1].get(), small);
  EXPECT_EQ(small->pixelCount, 64u);
}

// Each case breaks one condition for covering a small area, and neither the counts nor the hole
// may change.
TEST(JoinAreas, SmallAreasLeftAlone) {
  struct Case {
    const char* name;
    ImageAreaList areas;
  };
  std::vector<Case> cases;
  // Just over 4 square mm.
  cases.push_back({"too large", {FillArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, 1, {{10, 10, 19, 18}}),
                                 Block({10, 10}, 9, 8, CImageToCanConverter::Satin, true, 2)}});
  // Between two fills.
  cases.push_back({"two neighbours", {FillArea({0, 0}, 15, 30, {{0, 0, 15, 30}}, 1, {{11, 10, 15, 18}}),
                                      FillArea({15, 0}, 15, 30, {{0, 0, 15, 30}}, 3, {{0, 10, 4, 18}}),
                                      Block({11, 10}, 8, 8, CImageToCanConverter::Satin, true, 2)}});
  // Sticking out of its only neighbour's rectangle.
  cases.push_back({"not inside", {FillArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, 1, {{26, 10, 30, 18}}),
                                  Block({26, 10}, 8, 8, CImageToCanConverter::Satin, true, 2)}});
  // A running line is never a hole.
  cases.push_back({"running line", {FillArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, 1, {{10, 10, 18, 18}}),
                                    Block({10, 10}, 8, 8, CImageToCanConverter::Run, false, 2)}});
  // Its neighbour is no fill.
  cases.push_back({"satin neighbour",
                   {MakeArea({0, 0}, 30, 30, {{0, 0, 30, 30}}, CImageToCanConverter::Satin, true, 1, {{10, 10, 18, 18}}),
                    Block({10, 10}, 8, 8, CImageToCanConverter::Fill, true, 2)}});
  for (Case& c : cases) {
    std::vector<unsigned> before;
    for (const auto& area : c.areas) before.push_back(area->pixelCount);
    FillSmallHoles(c.areas, 0.25);
    for (std::size_t k = 0; k < c.areas.size(); ++k) EXPECT_EQ(c.areas[k]->pixelCount, before[k]) << c.name;
    // Relies on each case listing the area with the hole first and the small area last. Their
    // difference in position is the hole's top-left pixel in the first mask.
    const PointI hole = c.areas.back()->position - c.areas[0]->position;
    EXPECT_EQ(c.areas[0]->mask->GetPixel(hole.x, hole.y), 0) << c.name;
  }
}

TEST(JoinAreas, WideRegionTest) {
  // Turns rows of text into a row-major grid, true for '#'. There must be at least one row and all
  // must be as long as the first. A plain bool array is used since a vector of bool has no bool
  // pointer to hand over.
  auto grid = [](const std::vector<std::string>& rows) {
    auto cells = std::make_unique<bool[]>(rows.size() * rows[0].size());
    std::size_t k = 0;
    for (const std::string& row : rows)
      for (char c : row) cells[k++] = c == '#';
    return cells;
  };
  struct Case {
    std::vector<std::string> rows;
    double threshold;
    bool passes;
  };
  const std::vector<std::string> four(4, "###.."), five(5, "###..");
  std::vector<Case> cases{
      {four, 2, false},
      {five, 2, true},
      {std::vector<std::string>(5, "..###"), 2, true},  // runs open at the row's end count
      {std::vector<std::string>(5, "##.##"), 2, false},
      {std::vector<std::string>(3, "....#"), 0, false},  // a lone last cell starts no run
      {std::vector<std::string>(3, "...##"), 0, true},
  };
  // After a break the first row is forgotten rather than recorded.
  std::vector<std::string> broken(four);
  broken.push_back(".....");
  // Five rows pass from the top of a grid but not after a break, where the sixth row pushed below
  // is needed.
  for (int k = 0; k < 5; ++k) broken.push_back("###..");
  cases.push_back({broken, 2, false});
  broken.push_back("###..");
  cases.push_back({broken, 2, true});
  for (const Case& c : cases) {
    const auto cells = grid(c.rows);
    const SizeI size{static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size())};
    EXPECT_EQ(COrderStitchObjects::FastTestFillType(cells.get(), size, c.threshold),
              c.passes)
        << c.rows.size() << " rows of " << c.rows.back();
  }
}

TEST(JoinAreas, ScaleWithoutSizeKeepsEveryPixel) {
  // None of these gives a pixel a usable area: zero, negative, not a number, and a value whose
  // square underflows to zero.
  for (double scale : {0.0, -0.25, std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
    ImageAreaList areas{FillArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, 1), FillArea({23, 0}, 20, 20, {{0, 0, 20, 20}}, 1),
                        Block({20, 0}, 3, 20, CImageToCanConverter::Run, false, 2)};
    // The result is ignored, since merging or not is both acceptable here; what counts is that no
    // fill pixel gets lost.
    Join(areas, scale);
    for (int x = 0; x < 43; ++x) {
      // Columns 20 to 22 belonged to the line, so only the two fills' columns are checked, along
      // row 5.
      if (x >= 20 && x < 23) continue;
      bool covered = false;
      for (const auto& area : areas)
        if (area->mask->GetPixel(x - area->position.x, 5 - area->position.y) == 1) covered = true;
      EXPECT_TRUE(covered) << scale << " at " << x;
    }
  }
}

// Rows of many areas, their marks anywhere along the row: only an area with exactly one
// neighbour, the fill, is copied into it.
TEST(JoinAreas, OnlyAreasOfOneNeighbourAlongLongRowsAreCopiedIntoTheFill) {
  constexpr int kSmalls = 45;
  std::vector<Box> holes;
  // Nine columns and five rows of 2 by 2 holes, 11 pixels apart. The last one, k = 44, covers x 92
  // to 93 and y 48 to 49, still inside the 100 by 60 fill.
  for (int k = 0; k < kSmalls; ++k) holes.push_back({4 + 11 * (k % 9), 4 + 11 * (k / 9), 6 + 11 * (k % 9), 6 + 11 * (k / 9)});
  std::uint32_t seed = 7u;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  int copied = 0, kept = 0;
  for (int round = 0; round < 20; ++round) {
    ImageAreaList areas{FillArea({0, 0}, 100, 60, {{0, 0, 100, 60}}, 1, holes)};
    for (const Box& b : holes) areas.push_back(Block({b.x0, b.y0}, 2, 2, CImageToCanConverter::Satin, true, 2));
    const std::size_t n = areas.size();
    std::vector<std::uint8_t> matrix(n * n, 0);
    std::vector<int> marks(n, 0);
    std::vector<char> onlyTheFill(n, 0);
    for (std::size_t i = 1; i < n; ++i) {
      const int count = static_cast<int>(next(4));
      for (int m = 0; m < count; ++m) {
        // One draw in three goes straight to the fill, as an even choice among 46 areas would
        // seldom mark it.
        std::size_t j = next(3) == 0 ? 0 : next(static_cast<std::uint32_t>(n));
        if (j == i) continue;
        // Counted before the mark is written, so drawing the same neighbour twice counts once:
        // draws 0, 0 leave one neighbour, draws 0, 7 leave two.
        if (matrix[i * n + j] == 0) ++marks[i];
        matrix[i * n + j] = 1;
      }
      // Column 0 is the fill. A single mark on some other area must not lead to a copy.
      onlyTheFill[i] = marks[i] == 1 && matrix[i * n] != 0;
    }
    COrderStitchObjects order(areas, kColours);
    order.scaleX = order.scaleY = 0.25;
    // Each small area is 4 pixels or 0.25 square mm, far under the limit, so only the number and
    // kind of neighbours decide.
    order.FillSmallHolesInFillObjects(4.0, matrix.data());
    for (std::size_t i = 1; i < n; ++i) {
      const PointI at = areas[i]->position;
      // The fill lies at (0, 0), so picture coordinates serve directly as mask coordinates.
      // Comparing both ways catches a missing copy as well as an unwanted one.
      EXPECT_EQ(areas[0]->mask->GetPixel(at.x, at.y) == 1, onlyTheFill[i] != 0) << "round " << round << ", area " << i;
      (onlyTheFill[i] != 0 ? copied : kept) += 1;
    }
  }
  // Of the 900 areas in 20 rounds, both outcomes must come up often, or the comparison above would
  // prove little.
  EXPECT_GT(copied, 100);
  EXPECT_GT(kept, 100);
}

}  // namespace join_areas_test
