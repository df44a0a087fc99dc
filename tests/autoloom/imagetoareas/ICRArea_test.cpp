#include "autoloom/imagetoareas/ICRArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/WorkPool.h"
#include "graphics/BWMap.h"

namespace icr_area_test {

using namespace KyvSoftware;
using CommonTypes::PointI;
using Graphics::BWMap;
using Graphics::CFindInBitmap;
using Graphics::CICRArea;
using Line = CICRArea::CICRHorizontalLine;

namespace {

CICRArea MakeArea(std::initializer_list<Line> runs) {
  CICRArea area;
  for (const Line& run : runs) area.AppendLine(run);
  return area;
}

std::vector<std::uint32_t> Rows(const CICRArea& area) {
  std::vector<std::uint32_t> rows;
  for (const Line& line : area.lines) rows.push_back(line.y);
  return rows;
}

BWMap MaskFromRows(std::initializer_list<const char*> rows) {
  BWMap map;
  map.SetSizeAndClear(static_cast<std::uint32_t>(std::string(*rows.begin()).size()),
                      static_cast<std::uint32_t>(rows.size()));
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; row[x]; ++x)
      if (row[x] == '#') map.SetPixel(x, y);
    ++y;
  }
  return map;
}

}  // namespace

TEST(ICRArea, AppendLineKeepsBoxAndCount) {
  const CICRArea area = MakeArea({{4, 2, 3}, {1, 5, 2}, {6, 3, 4}});
  EXPECT_EQ(area.left, 1);
  EXPECT_EQ(area.top, 2);
  EXPECT_EQ(area.right, 10);
  EXPECT_EQ(area.bottom, 6);
  EXPECT_EQ(area.pixelCount, 9u);
  EXPECT_FALSE(area.sorted);
}

// Runs taken in one call, into an empty area or after runs already there, leave the fields
// that AppendLine of each in turn leaves; columns near the top of the range included.
TEST(ICRArea, AppendLinesIsAppendLineOfEachInTurn) {
  std::mt19937 random(3);
  const auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    std::vector<Line> runs(1 + below(40));
    for (Line& run : runs) {
      const bool far = below(8) == 0;
      run = {far ? 0xFFFFFF00u + below(200) : below(500), below(300), 1 + below(70)};
    }
    std::vector<std::size_t> order(runs.size());
    for (std::size_t& k : order) k = below(static_cast<std::uint32_t>(runs.size()));
    CICRArea one, all;
    const std::size_t before = round % 3 == 0 ? 0 : below(5);
    for (std::size_t k = 0; k < before; ++k) {
      const Line run{below(400), below(200), 1 + below(30)};
      one.AppendLine(run);
      all.AppendLine(run);
    }
    all.sorted = true;
    one.sorted = true;
    for (const std::size_t k : order) one.AppendLine(runs[k]);
    all.AppendLines(runs.data(), order.data(), order.size());
    const auto fields = [](const CICRArea& a) {
      std::vector<std::int64_t> out{a.left, a.top, a.right, a.bottom, static_cast<std::int64_t>(a.pixelCount), a.sorted};
      for (const Line& line : a.lines) out.insert(out.end(), {line.x, line.y, line.length});
      return out;
    };
    EXPECT_EQ(fields(all), fields(one)) << "round " << round;
  }
}

TEST(ICRArea, AddAreaOfEmptyAreaOnlySorts) {
  CICRArea area = MakeArea({{0, 3, 1}, {0, 1, 1}, {0, 2, 1}});
  area.AddArea(CICRArea());
  EXPECT_TRUE(area.sorted);
  EXPECT_EQ(Rows(area), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(area.pixelCount, 3u);
}

TEST(ICRArea, AddAreaPutsRunsAfterThoseOfTheirRow) {
  CICRArea area = MakeArea({{0, 1, 2}, {0, 3, 2}});
  const CICRArea other = MakeArea({{7, 1, 1}, {9, 0, 1}, {5, 4, 3}});
  area.AddArea(other);
  ASSERT_EQ(area.lines.size(), 5u);
  EXPECT_EQ(Rows(area), (std::vector<std::uint32_t>{0, 1, 1, 3, 4}));
  EXPECT_EQ(area.lines[1].x, 0u);
  EXPECT_EQ(area.lines[2].x, 7u);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, 10);
  EXPECT_EQ(area.bottom, 5);
  EXPECT_EQ(area.pixelCount, 9u);
  EXPECT_EQ(other.lines.size(), 3u);
}

TEST(ICRArea, DeferredAdditionsFlushToTheRunsOfAddingOneByOne) {
  // Rows shared between the target and several additions, a target stored unsorted, and
  // an addition that has itself taken one in.
  const auto target = [] { return MakeArea({{0, 3, 2}, {5, 1, 1}, {9, 3, 1}}); };
  const auto inner = [] { return MakeArea({{40, 3, 1}, {41, 0, 2}}); };
  const auto others = [] {
    std::vector<CICRArea> areas;
    areas.push_back(MakeArea({{20, 3, 1}, {21, 1, 4}, {22, 3, 1}}));
    areas.push_back(MakeArea({{30, 5, 1}, {31, 3, 2}}));
    areas.push_back(MakeArea({{50, 1, 1}, {51, 3, 3}}));
    return areas;
  };
  CICRArea oneByOne = target();
  std::vector<CICRArea> plain = others();
  plain[1].AddArea(inner());
  for (const CICRArea& other : plain) oneByOne.AddArea(other);

  CICRArea deferred = target();
  std::vector<CICRArea> held = others();
  CICRArea heldInner = inner();
  held[1].AddAreaDeferred(heldInner);
  for (CICRArea& other : held) deferred.AddAreaDeferred(other);
  EXPECT_EQ(std::tie(deferred.left, deferred.top, deferred.right, deferred.bottom, deferred.pixelCount),
            std::tie(oneByOne.left, oneByOne.top, oneByOne.right, oneByOne.bottom, oneByOne.pixelCount));
  deferred.FlushAddedAreas();
  ASSERT_EQ(deferred.lines.size(), oneByOne.lines.size());
  for (std::size_t i = 0; i < deferred.lines.size(); ++i) {
    EXPECT_EQ(deferred.lines[i].x, oneByOne.lines[i].x) << i;
    EXPECT_EQ(deferred.lines[i].y, oneByOne.lines[i].y) << i;
    EXPECT_EQ(deferred.lines[i].length, oneByOne.lines[i].length) << i;
  }
  EXPECT_TRUE(deferred.sorted);

  // Into an empty area the first run starts the box, as with AddArea.
  CICRArea empty;
  CICRArea far = MakeArea({{100, 50, 2}});
  empty.AddAreaDeferred(far);
  EXPECT_EQ(std::tie(empty.left, empty.top, empty.right, empty.bottom), std::make_tuple(100, 50, 102, 51));
  EXPECT_TRUE(empty.lines.empty());
  empty.FlushAddedAreas();
  EXPECT_EQ(Rows(empty), (std::vector<std::uint32_t>{50}));
}

namespace {

// Everything an area holds, in order, for comparing two.
std::vector<std::int64_t> Fields(const CICRArea& a) {
  std::vector<std::int64_t> out{a.left, a.top, a.right, a.bottom, static_cast<std::int64_t>(a.pixelCount), a.sorted,
                                a.HasHeldBack()};
  for (const Line& line : a.lines) out.insert(out.end(), {line.x, line.y, line.length});
  return out;
}

// The target's runs sorted, then each addition's stable sort merged in turn: the order
// adding areas must give.
std::vector<Line> StableMergeOfAdditions(const CICRArea& target, const std::vector<CICRArea>& others) {
  std::vector<Line> expected(target.lines.begin(), target.lines.end());
  std::sort(expected.begin(), expected.end());
  for (const CICRArea& other : others) {
    std::vector<Line> added(other.lines.begin(), other.lines.end());
    std::stable_sort(added.begin(), added.end());
    std::vector<Line> merged;
    std::merge(expected.begin(), expected.end(), added.begin(), added.end(), std::back_inserter(merged));
    expected = merged;
  }
  return expected;
}

// The target with the others added one by one, and with them held back and flushed.
std::pair<CICRArea, CICRArea> AddedOneByOneAndHeldBack(const CICRArea& target, const std::vector<CICRArea>& others) {
  CICRArea oneByOne = target, deferred = target;
  for (const CICRArea& other : others) oneByOne.AddArea(other);
  std::vector<CICRArea> held = others;
  for (CICRArea& other : held) deferred.AddAreaDeferred(other);
  deferred.FlushAddedAreas();
  return {std::move(oneByOne), std::move(deferred)};
}

}  // namespace

TEST(ICRArea, AddedRunsInRowOrderOrNotMergeAsAStableSortOfEachAddition) {
  // Additions in row order (as areas are found) and out of it, with rows shared: one by
  // one and held back, against a stable sort of each addition merged in turn.
  std::mt19937 random(180);
  const auto randomArea = [&](bool inOrder) {
    std::vector<Line> runs(random() % 12);
    for (Line& run : runs) run = {static_cast<std::uint32_t>(random() % 50), static_cast<std::uint32_t>(random() % 8), 1};
    if (inOrder) std::stable_sort(runs.begin(), runs.end());
    CICRArea area;
    for (const Line& run : runs) area.AppendLine(run);
    return area;
  };
  const auto same = [](const CICRArea::Lines& a, const std::vector<Line>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Line& p, const Line& q) {
             return p.x == q.x && p.y == q.y && p.length == q.length;
           });
  };
  for (int trial = 0; trial < 2000; ++trial) {
    CICRArea target = randomArea(random() % 2 == 0);
    std::vector<CICRArea> others;
    for (int k = 1 + static_cast<int>(random() % 4); k-- > 0;) others.push_back(randomArea(random() % 3 != 0));
    const std::vector<Line> expected = StableMergeOfAdditions(target, others);
    const auto [oneByOne, deferred] = AddedOneByOneAndHeldBack(target, others);
    ASSERT_TRUE(same(oneByOne.lines, expected)) << trial;
    ASSERT_TRUE(same(deferred.lines, expected)) << trial;
  }
}

// Many runs at once, over few rows (counted into place) and over rows far apart (sorted):
// the stable sort of each addition merged in turn, one by one and held back.
TEST(ICRArea, LargeAdditionsOverFewOrManyRowsMergeAsAStableSortOfEachAddition) {
  std::mt19937 random(1807);
  struct Case {
    std::uint32_t runs, rows;
  };
  for (const Case c : {Case{70, 3}, Case{300, 40}, Case{500, 1}, Case{80, 5000}, Case{64, 200}, Case{65, 1200}}) {
    SCOPED_TRACE(testing::Message() << c.runs << " runs over " << c.rows << " rows");
    for (int trial = 0; trial < 40; ++trial) {
      const auto randomArea = [&](std::uint32_t count) {
        CICRArea area;
        for (std::uint32_t k = 0; k < count; ++k)
          area.AppendLine({static_cast<std::uint32_t>(random() % 900), 7 + static_cast<std::uint32_t>(random() % c.rows),
                           1 + static_cast<std::uint32_t>(random() % 5)});
        return area;
      };
      CICRArea target = randomArea(1 + random() % c.runs);
      std::vector<CICRArea> others;
      for (int k = 1 + static_cast<int>(random() % 3); k-- > 0;) others.push_back(randomArea(c.runs));
      const std::vector<Line> expected = StableMergeOfAdditions(target, others);
      const auto [oneByOne, deferred] = AddedOneByOneAndHeldBack(target, others);
      for (const CICRArea* area : {&oneByOne, &deferred}) {
        ASSERT_EQ(area->lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
          ASSERT_TRUE(area->lines[i].x == expected[i].x && area->lines[i].y == expected[i].y &&
                      area->lines[i].length == expected[i].length)
              << "trial " << trial << " run " << i;
      }
    }
  }
}

// Areas taken in at once leave the runs, box, count and order that taking each in deferred
// and flushing leave: targets in row order or not, others over the same rows or far off,
// none or many others, others holding runs back, an empty target or other.
TEST(ICRArea, AreasTakenInAtOnceAreThoseDeferredOneByOneAndFlushed) {
  std::mt19937 random(41);
  const auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const auto randomArea = [&](std::uint32_t count, std::uint32_t top, std::uint32_t rows) {
    CICRArea area;
    for (std::uint32_t k = 0; k < count; ++k) area.AppendLine({below(900), top + below(rows), 1 + below(6)});
    return area;
  };
  for (int trial = 0; trial < 600; ++trial) {
    const std::uint32_t rows = 1 + below(trial % 5 == 0 ? 3000 : 60);
    CICRArea target = randomArea(trial % 50 == 0 ? 0 : 1 + below(80), 0, rows);
    if (trial % 3 == 0) target.sorted = std::is_sorted(target.lines.begin(), target.lines.end());
    std::vector<CICRArea> others;
    for (std::uint32_t k = trial % 17 == 0 ? 0 : 1 + below(12); k-- > 0;)
      others.push_back(randomArea(trial % 40 == 1 && k == 0 ? 0 : 1 + below(30), below(8) == 0 ? 100000 : 0, rows));
    if (trial % 29 == 0 && !others.empty()) {
      CICRArea inner = randomArea(5, 0, rows);
      others.back().AddAreaDeferred(inner);
    }
    CICRArea oneByOne = target, atOnce = target;
    std::vector<CICRArea> first = others, second = others;
    for (CICRArea& other : first) oneByOne.AddAreaDeferred(other);
    oneByOne.FlushAddedAreas();
    std::vector<CICRArea*> taken;
    for (CICRArea& other : second) taken.push_back(&other);
    atOnce.AddAreas(taken.data(), taken.size());
    EXPECT_EQ(Fields(atOnce), Fields(oneByOne)) << "trial " << trial;
    for (std::size_t k = 0; k < others.size(); ++k) EXPECT_EQ(Fields(second[k]), Fields(first[k])) << "trial " << trial;
  }
}

// Many areas taken in at once on the cores leave what the same taking in on one core
// leaves: others over a few rows or many, spread over the target's rows or below them, in
// row order or not, and the cases the cores hand back to the plain way (an empty target or
// other, another holding runs back, rows too far apart for one count of each).
TEST(ICRArea, ManyAreasTakenInOnTheCoresAreThoseTakenInOnOneCore) {
  std::mt19937 random(2027);
  const auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const auto randomArea = [&](std::uint32_t count, std::uint32_t top, std::uint32_t rows) {
    CICRArea area;
    for (std::uint32_t k = 0; k < count; ++k) area.AppendLine({below(5000), top + below(rows), 1 + below(6)});
    return area;
  };
  struct Case {
    std::uint32_t others, targetRuns, rows, otherRuns;
    int twist;  // 0 none, 1 an empty other, 2 an other holding runs back, 3 an empty target, 4 rows far apart,
                // 5 others below the target's rows, 6 target already in row order
  };
  const Case cases[] = {{4096, 50, 30, 2, 0},   {4097, 3000, 2000, 3, 0}, {9000, 1, 1, 1, 0},
                        {12000, 800, 400, 4, 5}, {5000, 200, 100, 2, 6},  {6000, 100, 50, 2, 1},
                        {6000, 100, 50, 2, 2},  {6000, 0, 50, 2, 3},     {4500, 40, 20, 1, 4},
                        {8191, 20000, 9000, 2, 0}};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    SCOPED_TRACE(testing::Message() << "case " << c);
    CICRArea target = randomArea(k.targetRuns, 10, k.rows);
    if (k.twist == 6) {
      std::stable_sort(target.lines.begin(), target.lines.end());
      target.sorted = true;
    }
    std::vector<CICRArea> others;
    for (std::uint32_t n = 0; n < k.others; ++n) {
      const std::uint32_t top = k.twist == 5 ? 10 + k.rows + below(3) : 10 + below(k.rows);
      others.push_back(randomArea(1 + below(k.otherRuns), top, 1 + below(3)));
    }
    if (k.twist == 1) others[k.others / 2].lines.clear();
    if (k.twist == 2) {
      CICRArea inner = randomArea(3, 12, 4);
      others[k.others - 1].AddAreaDeferred(inner);
    }
    if (k.twist == 4) others.back() = randomArea(2, 100000000, 3);
    CICRArea oneCore = target, cores = target;
    std::vector<CICRArea> first = others, second = others;
    const auto takeIn = [](CICRArea& into, std::vector<CICRArea>& from, unsigned threads) {
      const SharedThreadsScope pool(threads);
      std::vector<CICRArea*> taken;
      for (CICRArea& other : from) taken.push_back(&other);
      into.AddAreas(taken.data(), taken.size());
    };
    takeIn(oneCore, first, 1);
    takeIn(cores, second, 4);
    EXPECT_EQ(Fields(cores), Fields(oneCore));
    for (std::size_t n = 0; n < others.size(); ++n) ASSERT_EQ(Fields(second[n]), Fields(first[n])) << n;
  }
}

// Areas made in a store, their first runs from its block, go through every change an area
// meets (taking others in at once, deferred or one by one, a run appended, runs swapped or
// moved out, copies and clones) as areas made alone do: the same runs, box and count, and
// no buffer of the block freed or shared. A store short of runs allocates the rest.
TEST(ICRAreaStore, AreasOfAStoreChangeAsAreasMadeAlone) {
  std::mt19937 random(12);
  const auto below = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t count = 1 + below(40);
    std::vector<std::vector<Line>> runs(count);
    std::size_t total = 0;
    for (auto& r : runs) {
      r.resize(trial % 11 == 0 && below(4) == 0 ? 0 : 1 + below(trial % 7 == 0 ? 300 : 8));
      for (Line& run : r) run = {below(500), below(trial % 5 == 0 ? 2000 : 30), 1 + below(9)};
      total += r.size();
    }
    const std::size_t room = trial % 4 == 0 ? total - std::min<std::size_t>(total, below(20)) : total;
    auto store = std::make_unique<Graphics::CICRAreaStore>(room);
    std::vector<CICRArea::Owner> stored;
    std::vector<CICRArea> alone(count);
    for (std::size_t k = 0; k < count; ++k) {
      std::vector<std::size_t> order(runs[k].size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      stored.push_back(store->NewArea(order.size()));
      stored.back()->AppendLines(runs[k].data(), order.data(), order.size());
      alone[k].AppendLines(runs[k].data(), order.data(), order.size());
    }
    for (int step = 0; step < 30; ++step) {
      const std::size_t a = below(static_cast<std::uint32_t>(count)), b = below(static_cast<std::uint32_t>(count));
      CICRArea& s = *stored[a];
      CICRArea& p = alone[a];
      switch (below(8)) {
        case 0:
          if (a != b) {
            s.AddArea(*stored[b]);
            p.AddArea(alone[b]);
          }
          break;
        case 1:
          if (a != b) {
            s.AddAreaDeferred(*stored[b]);
            p.AddAreaDeferred(alone[b]);
          }
          break;
        case 2: {
          CICRArea* one = stored[b].get();
          CICRArea* other = &alone[b];
          if (a != b) {
            s.AddAreas(&one, 1);
            p.AddAreas(&other, 1);
          }
          break;
        }
        case 3: {
          const Line run{below(500), below(40), 1 + below(9)};
          s.AppendLine(run);
          p.AppendLine(run);
          break;
        }
        case 4: {
          CICRArea::Lines out;
          out.swap(s.lines);
          EXPECT_TRUE(s.lines.empty());
          s.lines = std::move(out);
          break;
        }
        case 5: {
          const CICRArea copy = s;
          EXPECT_EQ(Fields(copy), Fields(s)) << "trial " << trial;
          const auto clone = s.Clone();
          const auto plainClone = p.Clone();
          EXPECT_EQ(Fields(*clone), Fields(*plainClone)) << "trial " << trial;
          break;
        }
        case 6:
          s.FlushAddedAreas();
          p.FlushAddedAreas();
          break;
        default: {
          stored[a] = CICRArea::Owner(new CICRArea(s));
          break;
        }
      }
      for (std::size_t k = 0; k < count; ++k)
        ASSERT_EQ(Fields(*stored[k]), Fields(alone[k])) << "trial " << trial << " step " << step << " area " << k;
    }
    stored.clear();
    store.reset();
  }
}

TEST(ICRArea, CloneHoldsRunsInRowOrder) {
  CICRArea area = MakeArea({{2, 4, 3}, {1, 0, 2}, {0, 2, 5}});
  area.colour = 7;
  area.merged = true;
  area.background = true;
  area.layer = true;
  const auto clone = area.Clone();
  EXPECT_EQ(Rows(*clone), (std::vector<std::uint32_t>{0, 2, 4}));
  EXPECT_EQ(clone->colour, 7u);
  EXPECT_TRUE(clone->merged);
  EXPECT_TRUE(clone->background);
  EXPECT_FALSE(clone->layer);
  EXPECT_TRUE(clone->sorted);
  EXPECT_EQ(std::tie(clone->left, clone->top, clone->right, clone->bottom),
            std::tie(area.left, area.top, area.right, area.bottom));
  EXPECT_EQ(clone->pixelCount, area.pixelCount);
}

TEST(ICRArea, CloseAreas) {
  struct Case {
    const char* name;
    std::vector<Line> a, b;
    bool close;
  };
  const std::vector<Case> cases = {
      {"end to start on every row", {{0, 0, 3}, {0, 1, 3}, {0, 2, 3}}, {{3, 0, 2}, {3, 1, 2}, {3, 2, 2}}, false},
      {"one column directly below", {{0, 0, 4}}, {{3, 1, 5}}, true},
      {"one column directly above", {{3, 5, 5}}, {{0, 6, 4}}, true},
      {"corner only", {{0, 0, 2}, {0, 1, 2}}, {{2, 2, 2}, {2, 3, 2}}, false},
      {"two rows apart", {{0, 0, 5}}, {{0, 2, 5}}, false},
      {"same row, overlapping columns", {{0, 0, 5}}, {{4, 0, 2}}, true},
      {"one empty", {{0, 0, 5}}, {}, false},
      {"boxes apart", {{0, 0, 2}}, {{10, 10, 2}}, false},
      {"tall against short", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, {{1, 4, 2}}, false},
      {"tall against short, below", {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, {{0, 5, 2}}, true},
      {"below the second run of a row",
       {{0, 0, 2}, {10, 0, 2}, {0, 1, 2}, {10, 1, 2}, {10, 2, 2}, {0, 2, 2}}, {{11, 3, 3}}, true},
      {"beside the second run of a row, row 0", {{0, 0, 2}, {10, 0, 2}, {0, 1, 2}}, {{12, 0, 1}}, false},
  };
  for (const Case& c : cases) {
    CICRArea a, b;
    for (const Line& l : c.a) a.AppendLine(l);
    for (const Line& l : c.b) b.AppendLine(l);
    EXPECT_EQ(a.IsCloseArea(b), c.close) << c.name;
    EXPECT_EQ(b.IsCloseArea(a), c.close) << c.name << " (reversed)";
  }
}

TEST(ICRArea, CloseAreaWithRunsOutOfRowOrder) {
  // Runs in discovery order: a U-shaped area found from its lower part first.
  CICRArea u = MakeArea({{0, 5, 3}, {0, 4, 1}, {0, 3, 1}, {0, 2, 1}, {0, 1, 1}, {0, 0, 3}});
  const CICRArea inside = MakeArea({{1, 1, 2}});
  EXPECT_TRUE(u.IsCloseArea(inside));
  EXPECT_TRUE(inside.IsCloseArea(u));
  // The stored order stays.
  EXPECT_EQ(Rows(u), (std::vector<std::uint32_t>{5, 4, 3, 2, 1, 0}));
  EXPECT_FALSE(u.sorted);
}

// Every run of one against every run of the other: the answer a faster search must give.
// The shorter area's run (the caller's on a tie) comes second, as a run of no length
// touches a run starting at its column only from that side.
bool CloseByEveryPair(const CICRArea& a, const CICRArea& b) {
  const bool aIsShort = (a.bottom - a.top) <= (b.bottom - b.top);
  const CICRArea& shorter = aIsShort ? a : b;
  const CICRArea& taller = aIsShort ? b : a;
  for (const Line& p : taller.lines)
    for (const Line& q : shorter.lines) {
      const std::uint64_t dy = p.y > q.y ? p.y - q.y : q.y - p.y;
      if (dy <= 1 && Graphics::RunsShareColumn(p, q)) return true;
    }
  return false;
}

TEST(ICRArea, CloseAreasAnswerAsEveryPairOfRuns) {
  // Wide areas with many runs a row (sorted by a merge or in found order) against small
  // ones in and around their gaps, including runs of no length and rows near zero.
  std::mt19937 random(180);
  const auto draw = [&random](std::uint32_t below) {
    return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random);
  };
  int close = 0, apart = 0;
  for (int round = 0; round < 3000; ++round) {
    CICRArea large, small;
    const std::uint32_t rows = 1 + draw(12), gap = 1 + draw(4), width = 1 + draw(5);
    for (std::uint32_t y = 0; y < rows; ++y)
      for (std::uint32_t x = draw(3); x < 60; x += width + gap)
        if (draw(5) != 0) large.AppendLine({x, y + 1, draw(9) == 0 ? 0 : width});
    const std::uint32_t smallRows = 1 + draw(3), x0 = draw(64), y0 = draw(rows + 4);
    for (std::uint32_t y = 0; y < smallRows; ++y)
      for (int k = 0, runs = 1 + static_cast<int>(draw(2)); k < runs; ++k)
        small.AppendLine({x0 + draw(6), y0 + y, draw(9) == 0 ? 0 : 1 + draw(3)});
    if (large.lines.empty()) continue;
    if (draw(2) == 0) std::shuffle(large.lines.begin(), large.lines.end(), random);
    if (draw(2) == 0) std::shuffle(small.lines.begin(), small.lines.end(), random);
    if (draw(2) == 0) {
      CICRArea merged;
      merged.AddArea(large);
      large = std::move(merged);
    }
    const bool expected = CloseByEveryPair(large, small);
    (expected ? close : apart)++;
    ASSERT_EQ(large.IsCloseArea(small), expected) << "round " << round;
    ASSERT_EQ(small.IsCloseArea(large), CloseByEveryPair(small, large)) << "round " << round << " (reversed)";
  }
  // Both answers are well represented.
  EXPECT_GT(close, 500);
  EXPECT_GT(apart, 500);
}

TEST(ICRArea, FindCloseTopBottomLine) {
  const CICRArea area = MakeArea({{0, 0, 1}, {0, 2, 1}, {0, 4, 1}, {0, 6, 1}, {0, 8, 1}, {0, 10, 1}});
  CICRArea::Lines::const_iterator first, last;
  area.FindCloseTopBottomLine(4, 7, area.lines, first, last);
  EXPECT_EQ(first - area.lines.begin(), 2);
  EXPECT_EQ(last - area.lines.begin(), 4);

  first = area.lines.begin();
  last = area.lines.end();
  CICRArea::FindCloseTopBottomLine2(5, 6, area.lines, first, last);
  EXPECT_EQ(first->y, 4u);      // 2 + 2 < 5 skipped, 4 + 2 >= 5 kept
  EXPECT_EQ((last - 1)->y, 8u);  // 10 > 6 + 2 dropped, 8 kept
}

TEST(FindInBitmap, SeedOfSolidSquare) {
  const BWMap map = MaskFromRows({"###", "###", "###"});
  CFindInBitmap finder(&map);
  PointI point{-1, -1};
  ASSERT_TRUE(finder.Run(point));
  EXPECT_EQ(point, (PointI{1, 1}));
}

TEST(FindInBitmap, FirstDeepPixelRowByRow) {
  const BWMap map = MaskFromRows({"..#####", ".######", "#######", "####.##"});
  CFindInBitmap finder(&map);
  PointI point{};
  ASSERT_TRUE(finder.Run(point));
  EXPECT_EQ(point, (PointI{3, 1}));
}

TEST(FindInBitmap, NothingFound) {
  const BWMap holed = MaskFromRows({"#.#", "#.#", "#.#"});
  const BWMap single = MaskFromRows({"#"});
  const BWMap thin = MaskFromRows({"######", "######"});
  for (const BWMap* map : {&holed, &single, &thin}) {
    CFindInBitmap finder(map);
    PointI point{5, 5};
    EXPECT_FALSE(finder.Run(point));
    EXPECT_EQ(point, (PointI{5, 5}));
  }
  CFindInBitmap none(nullptr);
  PointI point{};
  EXPECT_FALSE(none.Run(point));
}

TEST(ICRArea, ConvertSolidSquare) {
  CICRArea area = MakeArea({{5, 7, 3}, {5, 8, 3}, {5, 9, 3}});
  area.background = true;
  std::unique_ptr<CImageArea> record;
  ASSERT_TRUE(area.ConvertTo(record));
  ASSERT_TRUE(record && record->mask);
  EXPECT_EQ(record->mask->GetSize(), (CommonTypes::SizeI{3, 3}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(record->mask->GetPixel(x, y), 1);
  EXPECT_EQ(record->position, (PointI{5, 7}));
  EXPECT_EQ(record->seedPoint, (PointI{1, 1}));
  EXPECT_FALSE(record->noInteriorSeed);
  EXPECT_EQ(record->pixelCount, 9u);
  EXPECT_EQ(record->flags, std::uint64_t{CImageArea::Background});
  EXPECT_EQ(record->colourIndex, 0u);
}

TEST(ICRArea, ConvertOnePixel) {
  const CICRArea area = MakeArea({{4, 2, 1}});
  std::unique_ptr<CImageArea> record;
  ASSERT_TRUE(area.ConvertTo(record));
  EXPECT_EQ(record->mask->GetSize(), (CommonTypes::SizeI{1, 1}));
  EXPECT_EQ(record->mask->GetPixel(0, 0), 1);
  EXPECT_EQ(record->seedPoint, (PointI{0, 0}));
  EXPECT_TRUE(record->noInteriorSeed);
  EXPECT_EQ(record->flags, 0u);
}

// The record's seed is the pixel the window scan finds over the record's own mask: random
// areas of narrow and wide boxes about the 64-pixel words, sparse, dense and solid, deep
// pixels only near the last column or row, or none.
TEST(ICRArea, RecordSeedIsThePixelTheWindowScanFinds) {
  std::mt19937 random(3318);
  const std::uint32_t widths[] = {1, 2, 3, 4, 7, 8, 9, 63, 64, 65, 66, 127, 128, 129, 200};
  int deep = 0, none = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::uint32_t width = widths[random() % std::size(widths)];
    const std::uint32_t height = 1 + random() % 9;
    const std::uint32_t fill = random() % 4;  // chance of a set pixel, from sparse to solid
    CICRArea area;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width;) {
        const bool set = fill == 3 || random() % 10 < 4 + 2 * fill;
        std::uint32_t length = 1 + random() % 20;
        length = std::min(length, width - x);
        if (set) area.AppendLine({x + 5, y + 3, length});
        x += length + (set ? 1 : 0);
      }
    }
    if (area.lines.empty()) continue;
    std::unique_ptr<KyvSoftware::CImageArea> record;
    ASSERT_TRUE(area.ConvertTo(record));
    CFindInBitmap finder(record->mask.get());
    PointI expected{0, 0};
    const bool found = finder.Run(expected);
    EXPECT_EQ(record->noInteriorSeed, !found) << "round " << round;
    if (found) {
      EXPECT_EQ(record->seedPoint, expected) << "round " << round;
      ++deep;
    } else {
      ++none;
    }
  }
  EXPECT_GT(deep, 200);
  EXPECT_GT(none, 200);
}

TEST(ICRArea, ConvertMaskSeedsAtTheFirstStoredRun) {
  // Out of row order: the first stored run is the lower one.
  const CICRArea area = MakeArea({{3, 6, 2}, {1, 5, 5}, {12, 5, 1}});
  std::unique_ptr<BWMap> mask;
  CImageArea record;
  ASSERT_TRUE(area.ConvertTo(mask, &record));
  EXPECT_EQ(mask->GetSize(), (CommonTypes::SizeI{12, 2}));
  EXPECT_EQ(record.seedPoint, (PointI{2, 1}));
  EXPECT_EQ(record.pixelCount, 8u);
  std::vector<int> bits;
  std::uint32_t w = 0, h = 0;
  mask->ExtractBitmapData(bits, w, h);
  const std::vector<int> expected = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1,  //
                                     0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bits, expected);

  std::unique_ptr<BWMap> empty;
  ASSERT_TRUE(CICRArea().ConvertTo(empty, nullptr));
  EXPECT_EQ(empty->GetSize(), (CommonTypes::SizeI{0, 0}));
}

// Masks of boxes small and of megabytes, whose fresh memory the cores fault in, hold the
// same bits and seed on any pool.
TEST(ICRArea, MasksOfLargeBoxesAreThoseMadeOnOneThread) {
  const struct {
    std::uint32_t left, top, width, height;
    int runs;
  } cases[] = {{0, 0, 1, 1, 1},          {3, 5, 40, 30, 50},      {0, 0, 16384, 1024, 3000},
               {7, 2, 16383, 1024, 200}, {100, 9, 5000, 4000, 20000}, {0, 0, 3, 6000000, 500}};
  std::uint32_t seed = 29;
  for (const auto& c : cases) {
    std::mt19937 random(seed++);
    CICRArea area;
    // The box's corners first, so that the box is the case's, then runs anywhere inside.
    area.AppendLine({c.left, c.top, 1});
    area.AppendLine({c.left + c.width - 1, c.top + c.height - 1, 1});
    for (int k = 0; k < c.runs; ++k) {
      const std::uint32_t x = c.left + static_cast<std::uint32_t>(random() % c.width);
      const std::uint32_t y = c.top + static_cast<std::uint32_t>(random() % c.height);
      const std::uint32_t room = c.left + c.width - x;
      area.AppendLine({x, y, 1 + static_cast<std::uint32_t>(random() % std::min<std::uint32_t>(room, 300))});
    }
    std::unique_ptr<CImageArea> plain;
    {
      const SharedThreadsScope pool(1);
      ASSERT_TRUE(area.ConvertTo(plain));
    }
    for (const unsigned threads : {2u, 4u}) {
      const SharedThreadsScope pool(threads);
      std::unique_ptr<CImageArea> record;
      ASSERT_TRUE(area.ConvertTo(record));
      const BWMap& mask = *record->mask;
      EXPECT_EQ(mask.GetSize(), plain->mask->GetSize()) << c.width << "x" << c.height << " on " << threads;
      EXPECT_EQ(mask.bytesPerRow, plain->mask->bytesPerRow);
      EXPECT_EQ(mask.rows, plain->mask->rows);
      EXPECT_TRUE(mask.bits == plain->mask->bits) << c.width << "x" << c.height << " on " << threads;
      EXPECT_EQ(record->seedPoint, plain->seedPoint);
      EXPECT_EQ(record->position, plain->position);
    }
  }
}

}  // namespace icr_area_test
