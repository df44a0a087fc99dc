#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "autoloom/imagetoareas/ICRImageToAreas.h"

namespace icr_area_tree_test {

using namespace KyvSoftware;
using CommonTypes::RectI;
using CommonTypes::SizeI;
using Graphics::CICRArea;
using Graphics::CICRImageToAreas;
using Line = CICRArea::CICRHorizontalLine;
using Tree = CICRImageToAreas::CQAreaTreeExt;
using IndexMap = CICRImageToAreas::C2DImageAreaIndexes;

namespace {

std::unique_ptr<CICRArea> MakeArea(std::initializer_list<Line> runs, bool background = false,
                                   std::uint32_t colour = 1) {
  auto area = std::make_unique<CICRArea>();
  for (const Line& run : runs) area->AppendLine(run);
  area->background = background;
  area->colour = colour;
  return area;
}

// A solid rectangle of runs.
std::unique_ptr<CICRArea> Block(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                                bool background = false, std::uint32_t colour = 1) {
  auto area = std::make_unique<CICRArea>();
  for (std::uint32_t row = y; row < y + h; ++row) area->AppendLine({x, row, w});
  area->background = background;
  area->colour = colour;
  return area;
}

const Tree* Child(const Tree& node, std::size_t quadrant) {
  return static_cast<const Tree*>(node.m_children[quadrant].get());
}

}  // namespace

TEST(ICRAreaTree, SubdivideRectGivesTheOddPixelToRightAndBottom) {
  CICRImageToAreas::CQNodeData data;
  data.rect = {10, 20, 15, 27};
  RectI q[4];
  data.SubdivideRect(q);
  EXPECT_EQ(q[0], (RectI{10, 20, 12, 23}));
  EXPECT_EQ(q[1], (RectI{12, 20, 15, 23}));
  EXPECT_EQ(q[2], (RectI{10, 23, 12, 27}));
  EXPECT_EQ(q[3], (RectI{12, 23, 15, 27}));
}

TEST(ICRAreaTree, LargeMinimumSizeKeepsEveryIndexAtTheRoot) {
  CICRImageToAreas::AreaList areas;
  areas.push_back(Block(0, 0, 2, 2));
  areas.push_back(Block(90, 10, 3, 3));
  areas.push_back(Block(10, 40, 2, 2));
  Tree tree(&areas);
  tree.BuildTree({100, 50}, 25, 50);
  EXPECT_EQ(tree.m_value->indices, (std::vector<std::size_t>{0, 1, 2}));
  for (const auto& child : tree.m_children) EXPECT_EQ(child, nullptr);
}

TEST(ICRAreaTree, AreasGoToTheDeepestNodeHoldingTheirBox) {
  CICRImageToAreas::AreaList areas;
  areas.push_back(Block(1, 1, 2, 2));    // well inside the top-left quadrant's top-left quadrant
  areas.push_back(Block(45, 10, 10, 3)); // straddles the middle column
  areas.push_back(Block(70, 70, 5, 5));  // bottom-right quadrant
  Tree tree(&areas);
  tree.BuildTree({100, 100}, 25, 10);
  EXPECT_EQ(tree.m_value->indices, (std::vector<std::size_t>{1}));
  const Tree* topLeft = Child(tree, 0);
  ASSERT_NE(topLeft, nullptr);
  EXPECT_EQ(topLeft->m_depth, 1u);
  EXPECT_EQ(topLeft->m_value->rect, (RectI{0, 0, 50, 50}));
  EXPECT_EQ(topLeft->areaList, &areas);
  ASSERT_NE(Child(*topLeft, 0), nullptr);
  EXPECT_EQ(Child(*topLeft, 0)->m_depth, 2u);
  ASSERT_NE(Child(tree, 3), nullptr);
  EXPECT_EQ(Child(tree, 1), nullptr);
  EXPECT_EQ(Child(tree, 2), nullptr);

  // A box touching the edge between two quadrants stays at that node.
  CICRImageToAreas::AreaList edge;
  edge.push_back(Block(40, 0, 10, 1));  // right = 50 touches the top-right quadrant
  Tree edgeTree(&edge);
  edgeTree.BuildTree({100, 100}, 25, 10);
  EXPECT_EQ(edgeTree.m_value->indices, (std::vector<std::size_t>{0}));

  // Depth limit.
  Tree shallow(&areas);
  shallow.BuildTree({100, 100}, 0, 0);
  EXPECT_EQ(shallow.m_value->indices, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(ICRAreaTree, NearestAreaPrefersNonBackground) {
  CICRImageToAreas::AreaList areas;
  areas.push_back(Block(10, 10, 5, 5));                // 0: searched
  areas.push_back(Block(10, 15, 5, 2, true));          // 1: below, background, in a child
  areas.push_back(Block(14, 5, 40, 5));                // 2: above right, straddles the middle: at the root
  areas.push_back(Block(0, 9, 11, 1, false, 2));       // 3: above left, another colour, deeper still
  Tree tree(&areas);
  tree.BuildTree({100, 100}, 25, 5);
  areas[0]->merged = true;

  std::size_t index = 99;
  ASSERT_TRUE(tree.GetNearestArea(areas[0].get(), index));
  EXPECT_EQ(index, 3u);  // first non-background in the child
  ASSERT_TRUE(tree.GetNearestAreaWithSameColor(areas[0].get(), index));
  EXPECT_EQ(index, 2u);  // the child answers background, the root's own list wins

  areas[2]->merged = true;
  ASSERT_TRUE(tree.GetNearestAreaWithSameColor(areas[0].get(), index));
  EXPECT_EQ(index, 1u);  // only a background area is close
  areas[1]->merged = true;
  EXPECT_FALSE(tree.GetNearestAreaWithSameColor(areas[0].get(), index));
}

TEST(ICRAreaTree, SearchNeverReturnsTheMergedSearchedArea) {
  CICRImageToAreas::AreaList areas;
  areas.push_back(Block(0, 0, 4, 4));
  Tree tree(&areas);
  tree.BuildTree({4, 4}, 25, 0);
  areas[0]->merged = true;
  std::size_t index = 7;
  EXPECT_FALSE(tree.GetNearestArea(areas[0].get(), index));
  EXPECT_EQ(index, 7u);
}

TEST(ICRAreaTree, ReinsertedAreaIsFoundAgain) {
  CICRImageToAreas::AreaList areas;
  areas.push_back(Block(0, 0, 3, 3));
  areas.push_back(Block(90, 90, 3, 3));
  Tree tree(&areas);
  tree.BuildTree({100, 100}, 25, 5);
  // Area 0 grows to touch area 1's corner region; its old node no longer covers it.
  areas[0]->AddArea(*Block(3, 3, 88, 88));
  tree.AddArea(0, 25, 5);
  areas[1]->merged = true;
  std::size_t index = 9;
  ASSERT_TRUE(tree.GetNearestArea(areas[1].get(), index));
  EXPECT_EQ(index, 0u);
}

TEST(ICRAreaIndexMap, OnePixelAreaAnswersLeftUpperRightLower) {
  // 3 x 3 map: the centre is area 4, the four neighbours 1 (left), 2 (up), 3 (right), 5 (down).
  struct Case {
    std::vector<std::uint32_t> cells;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {{0, 2, 0, 1, 4, 3, 0, 5, 0}, 1},
      {{0, 2, 0, 4, 4, 3, 0, 5, 0}, 2},
      {{0, 4, 0, 4, 4, 3, 0, 5, 0}, 3},
      {{0, 4, 0, 4, 4, 4, 0, 5, 0}, 5},
  };
  const auto centre = MakeArea({{1, 1, 1}});
  for (const Case& c : cases) {
    IndexMap map(3, 3);
    std::copy(c.cells.begin(), c.cells.end(), map.cells.data());
    std::size_t index = 0;
    ASSERT_TRUE(map.GetNearestArea(centre.get(), index));
    EXPECT_EQ(index, c.expected);
  }
}

TEST(ICRAreaIndexMap, EdgesOfTheMap) {
  IndexMap map(3, 2);
  // Row 0: 1 1 1; row 1: 1 1 2.
  ASSERT_TRUE(map.FillLineWithIndex({0, 0, 3}, 1));
  ASSERT_TRUE(map.FillLineWithIndex({0, 1, 2}, 1));
  ASSERT_TRUE(map.FillLineWithIndex({2, 1, 1}, 2));
  std::size_t index = 0;
  EXPECT_FALSE(map.Get1stDiferentIndexToPixel(0, 0, index));
  ASSERT_TRUE(map.Get1stDiferentIndexToPixel(2, 0, index));  // lower
  EXPECT_EQ(index, 2u);
  ASSERT_TRUE(map.Get1stDiferentIndexToPixel(2, 1, index));  // left
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(map.Get1stDiferentIndexToPixel(3, 0, index));
  EXPECT_FALSE(map.Get1stDiferentIndexToPixel(0, 2, index));
}

TEST(ICRAreaIndexMap, UpperNeighbourOfEveryCellBelowTheFirstRow) {
  // Each cell differs only from the one above it (the left one is equal), so the answer is
  // the upper cell, read from the start of the cells and never from before a row.
  IndexMap map(3, 3);
  for (std::uint32_t y = 0; y < 3; ++y) ASSERT_TRUE(map.FillLineWithIndex({0, y, 3}, 10 + y));
  for (std::uint32_t y = 1; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 3; ++x) {
      std::size_t index = 0;
      ASSERT_TRUE(map.Get1stDiferentIndexToPixel(x, y, index)) << x << "," << y;
      EXPECT_EQ(index, 9u + y) << x << "," << y;
    }
  }
}

TEST(ICRAreaIndexMap, WholeMapAreaHasNoNeighbour) {
  IndexMap map(4, 3);
  const auto all = Block(0, 0, 4, 3);
  ASSERT_TRUE(map.FillAreaWithIndex(all.get(), 6));
  std::size_t index = 0;
  EXPECT_FALSE(map.GetNearestArea(all.get(), index));
  EXPECT_FALSE(map.GetNearestArea(MakeArea({}).get(), index));
  EXPECT_FALSE(map.FillAreaWithIndex(nullptr, 1));
}

TEST(ICRAreaIndexMap, RunInteriorsAfterRunEnds) {
  // Area 1 is a run of 5 in the middle row; only the pixel above its centre is area 2.
  IndexMap map(5, 3);
  ASSERT_TRUE(map.FillAreaWithIndex(Block(0, 0, 5, 3).get(), 1));
  ASSERT_TRUE(map.FillLineWithIndex({2, 0, 1}, 2));
  std::size_t index = 0;
  ASSERT_TRUE(map.GetNearestArea(MakeArea({{0, 1, 5}}).get(), index));
  EXPECT_EQ(index, 2u);
}

TEST(ICRAreaIndexMap, RunBeyondTheWidthStopsPainting) {
  IndexMap map(4, 4);
  const auto area = MakeArea({{0, 0, 4}, {2, 1, 3}, {0, 2, 4}});
  EXPECT_FALSE(map.FillAreaWithIndex(area.get(), 3));
  const std::uint32_t* cells = map.cells.data();
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(cells[x], 3u);
    EXPECT_EQ(cells[4 + x], 0u);
    EXPECT_EQ(cells[8 + x], 0u);
  }
  EXPECT_FALSE(map.FillLineWithIndex({4, 0, 1}, 1));
  EXPECT_FALSE(map.FillLineWithIndex({0, 4, 1}, 1));
}

TEST(ICRAreaIndexMap, EmptySizeHasNoCells) {
  IndexMap map(0, 5);
  EXPECT_EQ(map.cells.data(), nullptr);
  EXPECT_EQ(map.width, 0u);
  EXPECT_EQ(map.height, 0u);
  std::size_t index = 0;
  EXPECT_FALSE(map.FillLineWithIndex({0, 0, 1}, 1));
  EXPECT_FALSE(map.Get1stDiferentIndexToPixel(0, 0, index));
}

// Merged areas are left out of the same-value join's tree: every search answers as a tree
// of all the areas does.
TEST(ICRAreaTree, ATreeOfTheLiveAreasAnswersAsATreeOfAll) {
  CICRImageToAreas::AreaList areas;
  std::uint32_t seed = 7;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  for (int i = 0; i < 600; ++i) {
    const std::uint32_t w = 1 + next(i % 10 == 0 ? 120 : 12), h = 1 + next(i % 10 == 0 ? 120 : 12);
    areas.push_back(Block(next(400), next(300), w, h, next(7) == 0, 1 + next(3)));
    areas.back()->merged = next(3) != 0;
  }
  const SizeI size{520, 420};
  for (const std::size_t minSize : {std::size_t{0}, std::size_t{4}, std::size_t{30}}) {
    SCOPED_TRACE(minSize);
    Tree all(&areas), live(&areas);
    all.BuildTree(size, 25, minSize);
    live.BuildTree(size, 25, minSize, true);
    int found = 0;
    for (auto& area : areas) {
      if (area->merged) continue;
      area->merged = true;
      for (const bool sameColour : {false, true}) {
        std::size_t a = 0, b = 0;
        const bool inAll = sameColour ? all.GetNearestAreaWithSameColor(area.get(), a) : all.GetNearestArea(area.get(), a);
        const bool inLive =
            sameColour ? live.GetNearestAreaWithSameColor(area.get(), b) : live.GetNearestArea(area.get(), b);
        ASSERT_EQ(inAll, inLive);
        if (inAll) {
          ASSERT_EQ(a, b);
          ++found;
        }
      }
      area->merged = false;
    }
    EXPECT_GT(found, 100);
  }
}

// The kept sorted runs answer as the touch test of the runs themselves: wide areas of many
// runs a row, in found, shuffled or merged order, against small and large ones in and around
// their gaps, in found or row order, either way round, rows near 0, now and then a run of no
// length; the wide area takes in others between the questions, told as a growth or
// forgotten.
TEST(ICRAreaTree, KeptSortedRunsAnswerAsTheTouchTestOfTheRuns) {
  std::mt19937 random(1806);
  const auto draw = [&random](std::uint32_t below) {
    return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random);
  };
  int close = 0, apart = 0;
  for (int round = 0; round < 500; ++round) {
    CICRImageToAreas::CCloseAreas kept;
    CICRArea large;
    const std::uint32_t rows = 1 + draw(30), gap = 1 + draw(4), width = 1 + draw(6);
    const bool noLength = draw(4) == 0;
    for (std::uint32_t y = 0; y < rows; ++y)
      for (std::uint32_t x = draw(3); x < 140; x += width + gap)
        if (draw(5) != 0) large.AppendLine({x, y + draw(2), noLength && draw(40) == 0 ? 0 : width});
    if (large.lines.empty()) continue;
    if (draw(2) == 0) std::shuffle(large.lines.begin(), large.lines.end(), random);
    if (draw(2) == 0) {
      CICRArea merged;
      merged.AddArea(large);
      large = std::move(merged);
    }
    std::vector<CICRArea> taken;  // areas the large one took in stay, as in the join
    taken.reserve(12);
    for (int question = 0; question < 12; ++question) {
      CICRArea small;
      const bool big = draw(4) == 0;
      const std::uint32_t smallRows = 1 + draw(big ? 20 : 4), x0 = draw(144), y0 = draw(rows + 4);
      for (std::uint32_t y = 0; y < smallRows; ++y)
        for (int k = 0, runs = 1 + static_cast<int>(draw(big ? 9 : 3)); k < runs; ++k)
          small.AppendLine({x0 + draw(8) + 9 * static_cast<std::uint32_t>(k), y0 + y,
                            noLength && draw(30) == 0 ? 0 : 1 + draw(4)});
      if (draw(3) == 0) {  // in row order, as after a merge
        CICRArea merged;
        merged.AddArea(small);
        small = std::move(merged);
      }
      taken.push_back(std::move(small));
      const CICRArea& other = taken.back();
      const bool expected = large.IsCloseArea(other);
      (expected ? close : apart)++;
      ASSERT_EQ(kept.Close(large, other), expected) << "round " << round << " question " << question;
      ASSERT_EQ(kept.Close(other, large), other.IsCloseArea(large)) << "round " << round << " (reversed)";
      if (draw(2) == 0) {
        large.AddArea(other);
        if (draw(4) == 0)
          kept.Forget(&large);
        else
          kept.Grow(&large, other);
      }
    }
  }
  EXPECT_GT(close, 600);
  EXPECT_GT(apart, 600);
}

}  // namespace icr_area_tree_test
