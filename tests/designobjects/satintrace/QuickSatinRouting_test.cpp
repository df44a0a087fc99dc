#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/satintrace/QuickSatinPaths.h"
#include "designobjects/shapelist/ShapeList.h"
#include "designobjects/satintrace/SatinTraceTestSupport.h"

namespace SatinTraceTests {
namespace quick_satin_routing_test {
namespace {

using KyvSoftware::CQuickSatin_Impl;
using namespace ShapeListObjects;

std::vector<PointI> Reversed(std::vector<PointI> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

std::vector<std::shared_ptr<MyObject>> Objects(const CShapeList& list) {
  std::vector<std::shared_ptr<MyObject>> out;
  for (const auto& entry : list) out.push_back(entry->object);
  return out;
}

std::vector<PointI> PointsOf(const MyObject& object) {
  const auto& line = dynamic_cast<const SLineObject&>(object);
  return line.points->points;
}

// A path graph over the given paths in the mode, without control-point fitting, so that
// the objects carry the path pixels themselves.
std::unique_ptr<CQuickSatin_Impl> Graph(std::vector<std::vector<PointI>> paths, int mode) {
  auto impl = std::make_unique<CQuickSatin_Impl>();
  for (auto& path : paths) impl->Paths().push_back(std::move(path));
  impl->type = mode;
  impl->reduceControlPoints.reset();
  impl->FindPathConnectivity();
  return impl;
}

TEST(QuickSatinRouting, SingleTraceThroughOnePathIsOneRunningLine) {
  const auto path = Line({0, 0}, {29, 0});
  auto impl = Graph({path}, 3);
  impl->stitchLength = 17;
  CShapeList list;  // empty: no previous object to snap to
  impl->CreateCanObjects(list, {0, 0}, {29, 0});
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 1u);
  const auto* running = dynamic_cast<const SRunningStitch*>(objects[0].get());
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(PointsOf(*running), path);
  EXPECT_EQ(running->stitchLength, 17u);
  EXPECT_TRUE(running->IsDirty());
  for (auto kind : running->points->kinds) EXPECT_EQ(kind, 1);
  EXPECT_TRUE(impl->PendingPieces().empty());
}

TEST(QuickSatinRouting, DeadEndPerMode) {
  const auto path = Line({0, 0}, {29, 0});
  // Into the path and back out where it was entered.
  {
    auto impl = Graph({path}, 3);
    CShapeList list;
    impl->CreateCanObjects(list, {-1, 0}, {0, 1});
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_NE(dynamic_cast<const SDoubleStitch*>(objects[0].get()), nullptr);
    EXPECT_EQ(PointsOf(*objects[0]), path);
  }
  {
    auto impl = Graph({path}, 1);
    CShapeList list;
    impl->CreateCanObjects(list, {0, 0}, {0, 0});
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_NE(dynamic_cast<const SRunningStitch*>(objects[0].get()), nullptr);
    ASSERT_NE(dynamic_cast<const STripleStitch*>(objects[1].get()), nullptr);
    EXPECT_EQ(PointsOf(*objects[0]), path);
    EXPECT_EQ(PointsOf(*objects[1]), Reversed(path));
  }
}

// A T: two arms meeting at (15, 10) and a stem hanging down from there to (15, 25).
struct Tee {
  const PointI centre{15, 10};
  const PointI tip{15, 25};
  const std::vector<PointI> left = Line({0, 10}, centre);
  const std::vector<PointI> right = Line(centre, {30, 10});
  const std::vector<PointI> stem = Line(tip, centre);
};

TEST(QuickSatinRouting, SingleTraceStitchesATeesStemOnceThereAndBack) {
  const Tee tee;
  auto impl = Graph({tee.left, tee.right, tee.stem}, 3);
  CShapeList list;
  impl->CreateCanObjects(list, {0, 10}, {30, 10});
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 3u);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(objects[0].get()), nullptr);
  ASSERT_NE(dynamic_cast<const SDoubleStitch*>(objects[1].get()), nullptr);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(objects[2].get()), nullptr);
  EXPECT_EQ(PointsOf(*objects[0]), tee.left);
  // From the junction down the stem; the double line itself comes back.
  EXPECT_EQ(PointsOf(*objects[1]), Reversed(tee.stem));
  EXPECT_EQ(PointsOf(*objects[2]), tee.right);
  // The stem is sewn twice, each arm once.
  EXPECT_EQ(impl->VisitCounts(), (std::vector<int>{1, 1, 2}));
}

TEST(QuickSatinRouting, QuadTraceRunsIntoATeesStemAndTriplesBack) {
  const Tee tee;
  auto impl = Graph({tee.left, tee.right, tee.stem}, 1);
  CShapeList list;
  impl->CreateCanObjects(list, {0, 10}, {30, 10});
  const auto objects = Objects(list);
  // Each arm: run across, run back, triple across; the stem: run down, triple up.
  ASSERT_EQ(objects.size(), 8u);
  const auto isRunning = [](const auto& o) { return dynamic_cast<const SRunningStitch*>(o.get()) != nullptr; };
  const auto isTriple = [](const auto& o) { return dynamic_cast<const STripleStitch*>(o.get()) != nullptr; };
  std::size_t stemRun = objects.size();
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (isRunning(objects[i]) && PointsOf(*objects[i]) == Reversed(tee.stem)) stemRun = i;
  ASSERT_LT(stemRun + 1, objects.size());
  ASSERT_TRUE(isTriple(objects[stemRun + 1]));
  EXPECT_EQ(PointsOf(*objects[stemRun + 1]), tee.stem);
  int stemTriples = 0;
  for (const auto& object : objects) {
    ASSERT_TRUE(isRunning(object) || isTriple(object));
    if (isTriple(object) && PointsOf(*object).front() == tee.tip) ++stemTriples;
  }
  EXPECT_EQ(stemTriples, 1);
  // The route ends at the end point, after a triple line along the last arm.
  ASSERT_TRUE(isTriple(objects.back()));
  EXPECT_EQ(PointsOf(*objects.back()).back(), (PointI{30, 10}));
  EXPECT_EQ(impl->VisitCounts(), (std::vector<int>{5, 5, 4}));
}

TEST(QuickSatinRouting, DoubleTraceRunsAlongThenDoublesBack) {
  const auto path = Line({0, 0}, {29, 0});
  auto impl = Graph({path}, 0);
  CShapeList list;
  impl->CreateCanObjects(list, {0, 0}, {29, 0});
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 2u);
  ASSERT_NE(dynamic_cast<const SRunningStitch*>(objects[0].get()), nullptr);
  ASSERT_NE(dynamic_cast<const SDoubleStitch*>(objects[1].get()), nullptr);
  EXPECT_EQ(PointsOf(*objects[1]), Reversed(path));
  EXPECT_EQ(impl->VisitCounts(), (std::vector<int>{3}));
}

TEST(QuickSatinRouting, SatinPiecesJoinOnlyAtShallowTurns) {
  struct Case {
    PointI bend;
    std::size_t objects;
  };
  const Case cases[] = {{{60, 3}, 1u}, {{30, 30}, 2u}};
  for (const Case& c : cases) {
    auto impl = Graph({Line({0, 0}, {30, 0}), Line({30, 0}, c.bend)}, 2);
    impl->satinWidth = 33;
    impl->satinDensity = 5;
    impl->satinUnderlay = 1;
    CShapeList list;
    impl->CreateCanObjects(list, {0, 0}, c.bend);
    const auto objects = Objects(list);
    ASSERT_EQ(objects.size(), c.objects) << c.bend.x << ", " << c.bend.y;
    for (const auto& object : objects) {
      const auto* satin = dynamic_cast<const SSatinLine*>(object.get());
      ASSERT_NE(satin, nullptr);
      EXPECT_EQ(satin->width, 33);
      EXPECT_EQ(satin->density, 5);
      EXPECT_TRUE(satin->underlay);
    }
    EXPECT_EQ(PointsOf(*objects.front()).front(), (PointI{0, 0}));
    EXPECT_EQ(PointsOf(*objects.back()).back(), c.bend);
  }
}

TEST(QuickSatinRouting, MotifModeMakesMotifLinesWithTheParameters) {
  auto impl = Graph({Line({0, 0}, {29, 0})}, 4);
  impl->motifParams.motifId = 321;
  impl->motifParams.motifWidth = 50;
  impl->motifParams.motifHeight = 40;
  impl->motifParams.mirror = true;
  impl->motifParams.minimumGap = 7;
  impl->motifParams.stitchType = 1;
  impl->motifParams.stitchLength = 25;
  CShapeList list;
  impl->CreateCanObjects(list, {0, 0}, {29, 0});
  const auto objects = Objects(list);
  ASSERT_EQ(objects.size(), 1u);
  const auto* motif = dynamic_cast<const SMotifLine*>(objects[0].get());
  ASSERT_NE(motif, nullptr);
  EXPECT_EQ(motif->motifId, 321);
  EXPECT_EQ(motif->motifWidth, 50u);
  EXPECT_EQ(motif->motifHeight, 40u);
  EXPECT_TRUE(motif->mirror);
  EXPECT_FALSE(motif->reverse);
  EXPECT_EQ(motif->minimumGap, 7);
  EXPECT_FALSE(motif->isSingleRun);
  EXPECT_EQ(motif->stitchLength, 25u);
}

TEST(QuickSatinRouting, CloseRunningPiecesMergeAtTheirMidpoint) {
  CQuickSatin_Impl impl;
  CShapeList list;
  const auto first = Line({0, 0}, {10, 0});
  const auto second = Line({12, 0}, {20, 0});
  const std::vector<int> corners(20, 1);
  impl.AddMergeObject(list, first.data(), corners.data(), static_cast<int>(first.size()), CQuickSatin_Impl::eRunningLine);
  impl.AddMergeObject(list, second.data(), corners.data(), static_cast<int>(second.size()), CQuickSatin_Impl::eRunningLine);
  EXPECT_TRUE(list.empty());
  impl.CompletePendingMerges(list);
  ASSERT_EQ(list.size(), 1u);
  auto expected = Line({0, 0}, {9, 0});
  expected.push_back({11, 0});
  const auto rest = Line({13, 0}, {20, 0});
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(PointsOf(*list.back()), expected);

  // Double pieces never merge.
  impl.AddMergeObject(list, first.data(), corners.data(), static_cast<int>(first.size()), CQuickSatin_Impl::eDoubleLine);
  impl.AddMergeObject(list, second.data(), corners.data(), static_cast<int>(second.size()), CQuickSatin_Impl::eDoubleLine);
  impl.CompletePendingMerges(list);
  EXPECT_EQ(list.size(), 3u);
  // A flush with nothing pending makes nothing.
  impl.CompletePendingMerges(list);
  EXPECT_EQ(list.size(), 3u);
}

TEST(QuickSatinRouting, FirstPointSnapsOntoThePreviousObject) {
  CQuickSatin_Impl impl;
  CShapeList list;
  list.push_back(std::make_shared<SColourStitch>(PointI{1, 2}));
  const std::vector<int> corners(20, 1);
  const auto near = Line({0, 0}, {10, 0});
  impl.AddMergeObject(list, near.data(), corners.data(), static_cast<int>(near.size()), CQuickSatin_Impl::eTripleLine);
  impl.CompletePendingMerges(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(PointsOf(*list.back()).front(), (PointI{1, 2}));

  const auto far = Line({20, 5}, {30, 5});
  impl.AddMergeObject(list, far.data(), corners.data(), static_cast<int>(far.size()), CQuickSatin_Impl::eTripleLine);
  impl.CompletePendingMerges(list);
  EXPECT_EQ(PointsOf(*list.back()), far);

  // One point is no object.
  impl.AddMergeObject(list, far.data(), corners.data(), 1, CQuickSatin_Impl::eRunningLine);
  impl.CompletePendingMerges(list);
  EXPECT_EQ(list.size(), 3u);
}

TEST(QuickSatinRouting, SameSeedSameRouteThroughEveryPath) {
  // A star of five arms around (20, 20) and one path off the end of an arm.
  const PointI centre{20, 20};
  auto impl = Graph({Line({0, 20}, centre), Line({40, 20}, centre), Line({20, 0}, centre),
                     Line({20, 40}, centre), Line({0, 0}, centre), Line({40, 20}, {40, 35})},
                    0);
  for (int seed : {0, 5, 31}) {
    std::vector<int> a, b;
    impl->GetRouteThruPaths(0, 3, a, seed);
    impl->GetRouteThruPaths(0, 3, b, seed);
    EXPECT_EQ(a, b);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.front(), 0);
    EXPECT_EQ(a.back(), 3);
    for (int p = 0; p < 6; ++p) EXPECT_NE(std::find(a.begin(), a.end(), p), a.end()) << seed << ": " << p;
    EXPECT_EQ(std::adjacent_find(a.begin(), a.end()), a.end());
  }
  std::vector<int> best1, best2;
  impl->GetRouteThruPathsWithOpt(0, 3, best1, 8, 32);
  impl->GetRouteThruPathsWithOpt(0, 3, best2, 8, 32);
  EXPECT_EQ(best1, best2);
  int most = 0;
  for (int p = 0; p < 6; ++p) most = std::max<int>(most, static_cast<int>(std::count(best1.begin(), best1.end(), p)));
  EXPECT_LE(most, 2);
}

// One or two paths, touching, apart, or one path twice: every seed's route is the first
// seed's, the route the best of many tries is.
TEST(QuickSatinRouting, OneOrTwoPathsGiveEverySeedTheSameRoute) {
  const std::vector<std::vector<std::vector<PointI>>> graphs = {
      {Line({0, 0}, {29, 0})},
      {Line({0, 0}, {29, 0}), Line({29, 0}, {29, 20})},
      {Line({0, 0}, {29, 0}), Line({0, 10}, {29, 10})},
      {Line({0, 0}, {29, 0}), Line({29, 0}, {0, 0})},
      {Line({0, 0}, {29, 0}), Line({0, 0}, {0, 25})},
  };
  int routes = 0;
  for (std::size_t g = 0; g < graphs.size(); ++g)
    for (int mode : {0, 3}) {
      auto impl = Graph(graphs[g], mode);
      const int n = static_cast<int>(graphs[g].size());
      for (int from = 0; from < n; ++from)
        for (int to = 0; to < n; ++to) {
          std::vector<int> first;
          impl->GetRouteThruPaths(from, to, first, 0);
          ASSERT_FALSE(first.empty());
          for (int seed = 1; seed < 40; ++seed) {
            std::vector<int> route;
            impl->GetRouteThruPaths(from, to, route, seed);
            EXPECT_EQ(route, first) << g << " " << from << " " << to << " seed " << seed;
          }
          std::vector<int> best;
          impl->GetRouteThruPathsWithOpt(from, to, best, 8, 32);
          EXPECT_EQ(best, first) << g;
          ++routes;
        }
    }
  EXPECT_GT(routes, 20);
}

TEST(QuickSatinRouting, NoPathsMakeNothing) {
  CQuickSatin_Impl impl;
  CShapeList list;
  impl.CreateCanObjects(list, {0, 0}, {5, 5});
  EXPECT_TRUE(list.empty());
}

// The best of the tries is the one every try of the plain loop picks, also where a route
// through every path once ends the tries early: random graphs of short lines whose ends
// meet on a small lattice, joined where apart, every pair of start and end paths.
TEST(QuickSatinRouting, BestRouteIsTheOneEveryTryWouldPick) {
  std::mt19937 random(1815);
  int endedEarly = 0;
  for (int drawing = 0; drawing < 160; ++drawing) {
    const int side = 2 + drawing % 4;
    std::uniform_int_distribution<int> node(0, side);
    std::vector<std::vector<PointI>> paths(1 + drawing % 7);
    for (auto& path : paths) {
      const PointI a{10 * node(random), 10 * node(random)};
      PointI b{10 * node(random), 10 * node(random)};
      if (b == a) b.x += 10;
      path = Line(a, b);
    }
    auto impl = Graph(paths, drawing % 2 == 0 ? 3 : 0);
    const int n = static_cast<int>(impl->Paths().size());
    for (int from = 0; from < n; ++from)
      for (int to = 0; to < n; ++to) {
        const int minTries = 8, maxTries = 32;
        // The plain loop: every try up to the stop rule.
        std::vector<int> plain;
        std::size_t bestMost = 0;
        bool early = false;
        for (int seed = 0;; ++seed) {
          std::vector<int> attempt;
          impl->GetRouteThruPaths(from, to, attempt, seed);
          std::vector<int> occurrences(static_cast<std::size_t>(n), 0);
          int most = 0;
          for (int p : attempt) most = std::max(most, ++occurrences[static_cast<std::size_t>(p)]);
          const auto m = static_cast<std::size_t>(most);
          if (seed == 0 || m < bestMost || (m <= bestMost && attempt.size() < plain.size())) {
            plain = attempt;
            bestMost = m;
          }
          const int tries = n <= 2 ? 1 : maxTries;
          if (seed >= minTries && bestMost == 2) break;
          if (seed + 1 >= tries) break;
          if (bestMost == 1) early = true;
        }
        std::vector<int> best;
        impl->GetRouteThruPathsWithOpt(from, to, best, minTries, maxTries);
        ASSERT_EQ(best, plain) << drawing << " " << from << " " << to;
        if (early) ++endedEarly;
      }
  }
  EXPECT_GT(endedEarly, 100);
}

// The route's searches for the points nearest to its start and end, answered from one pass
// made before the splits, find what searches of every path find: paths crowded with ties
// and repeated points, start and end on a path, between paths, far off and equal, splits
// of one path at both ends in either order; the same splits, connections and pieces.
TEST(QuickSatinRouting, NearestPointsFoundOnceAreThoseEverySearchFinds) {
  std::mt19937 random(1807);
  std::size_t pathsAfter = 0;
  const auto run = [&pathsAfter](const std::vector<std::vector<PointI>>& paths, PointI from, PointI to, bool once) {
    CQuickSatin_Impl impl;
    for (const auto& path : paths) impl.Paths().push_back(path);
    impl.type = 3;
    impl.reduceControlPoints.reset();
    std::vector<CQuickSatin_Impl::CanObjectData> pieces;
    impl.unmade = &pieces;
    if (once) impl.FindNearest(from, to);
    impl.SplitClosestPath(from);
    impl.SplitClosestPath(to);
    impl.FindPathConnectivity();
    CShapeList list;
    impl.CreateCanObjects(list, from, to);
    impl.ForgetNearest();
    pathsAfter = impl.Paths().size();
    std::vector<std::vector<PointI>> out(impl.Paths().begin(), impl.Paths().end());
    for (const auto& piece : pieces) {
      out.push_back({{static_cast<int>(piece.type), static_cast<int>(piece.points.size())}});
      out.push_back(piece.points);
    }
    for (const auto& [key, joint] : impl.ConnectionMap()) out.push_back({{key.first, key.second}, joint});
    return out;
  };
  int splitsTwice = 0;
  for (int drawing = 0; drawing < 400; ++drawing) {
    const int span = 4 + drawing % 23;
    std::uniform_int_distribution<int> coordinate(0, span);
    std::uniform_int_distribution<int> length(drawing % 3 == 0 ? 1 : 12, 70);
    std::vector<std::vector<PointI>> paths(1 + drawing % 5);
    for (auto& path : paths) {
      // Short steps in a small square: many points at equal distances, some repeated.
      PointI p{coordinate(random), coordinate(random)};
      const int n = length(random);
      for (int k = 0; k < n; ++k) {
        path.push_back(p);
        p.x = std::clamp(p.x + static_cast<int>(random() % 3) - 1, 0, span);
        p.y = std::clamp(p.y + static_cast<int>(random() % 3) - 1, 0, span);
      }
    }
    if (drawing % 7 == 0) paths.push_back({});
    const auto pick = [&](int kind) -> PointI {
      switch (kind) {
        case 0: {
          const auto& path = paths[random() % paths.size()];
          if (!path.empty()) return path[random() % path.size()];
          return {0, 0};
        }
        case 1: return {coordinate(random), coordinate(random)};
        case 2: return {-3 * span, 2 * span};
        default: return {2147483647, 2147483647};
      }
    };
    const PointI from = pick(drawing % 4);
    const PointI to = drawing % 9 == 0 ? from : pick((drawing / 4) % 4);
    const auto plain = run(paths, from, to, false);
    const auto once = run(paths, from, to, true);
    ASSERT_EQ(once, plain) << drawing;
    if (pathsAfter == paths.size() + 2) ++splitsTwice;
  }
  EXPECT_GT(splitsTwice, 20);
}

// The pass before the splits measures as every later search does where the squares no
// longer fit a double exactly: points and searches far apart across the whole int range,
// where distinct squares round to one value and the first of them must still win.
TEST(QuickSatinRouting, NearestPointsFoundOnceKeepTheFirstOfSquaresThatRoundAlike) {
  std::mt19937 random(2027);
  constexpr int kMost = 2147483647;
  constexpr int kLeast = -kMost - 1;
  const std::vector<int> edges = {kLeast, kLeast + 1, -1073741824, -46341, -3, 0, 3, 46341, 1073741824, kMost - 1, kMost};
  int tiesOfRounding = 0;
  int splits = 0;
  for (int drawing = 0; drawing < 300; ++drawing) {
    std::uniform_int_distribution<std::size_t> edge(0, edges.size() - 1);
    std::uniform_int_distribution<int> jitter(-2, 2);
    const auto near = [&](int value) {
      const long long moved = static_cast<long long>(value) + jitter(random);
      return static_cast<int>(std::clamp<long long>(moved, kLeast, kMost));
    };
    const auto somewhere = [&]() { return PointI{near(edges[edge(random)]), near(edges[edge(random)])}; };
    // Runs of single steps across the line to a far search: their squares differ by less
    // than a double holds there, so whole stretches of them round to one value.
    std::vector<std::vector<PointI>> paths(1 + drawing % 4);
    for (auto& path : paths) {
      const int n = 1 + static_cast<int>(random() % 60);
      PointI p = somewhere();
      const bool across = random() % 2 == 0;
      // Steps towards the middle of the range from where a run starts, so that none leaves it.
      const auto stepFrom = [across](PointI at) { return (across ? at.y : at.x) > 0 ? -1 : 1; };
      int step = stepFrom(p);
      for (int k = 0; k < n; ++k) {
        path.push_back(p);
        if (random() % 8 == 0) {
          p = somewhere();
          step = stepFrom(p);
        } else if (across) {
          p.y += step;
        } else {
          p.x += step;
        }
      }
    }
    const PointI from = drawing % 5 == 0 ? paths[0][0] : somewhere();
    const PointI to = drawing % 7 == 0 ? from : somewhere();
    const auto squares = [&](PointI q) {
      std::vector<double> all;
      for (const auto& path : paths)
        for (const PointI& p : path) {
          const double dx = static_cast<double>(p.x) - q.x, dy = static_cast<double>(p.y) - q.y;
          all.push_back(dx * dx + dy * dy);
        }
      return all;
    };
    for (const PointI q : {from, to}) {
      const std::vector<double> all = squares(q);
      const double least = *std::min_element(all.begin(), all.end());
      if (std::count(all.begin(), all.end(), least) > 1) ++tiesOfRounding;
    }
    CQuickSatin_Impl plain, known;
    for (const auto& path : paths) {
      plain.Paths().push_back(path);
      known.Paths().push_back(path);
    }
    known.FindNearest(from, to);
    plain.SplitClosestPath(from);
    known.SplitClosestPath(from);
    plain.SplitClosestPath(to);
    known.SplitClosestPath(to);
    known.ForgetNearest();
    const std::vector<std::vector<PointI>> a(plain.Paths().begin(), plain.Paths().end());
    const std::vector<std::vector<PointI>> b(known.Paths().begin(), known.Paths().end());
    ASSERT_EQ(b, a) << drawing;
    splits += static_cast<int>(a.size() - paths.size());
  }
  EXPECT_GT(tiesOfRounding, 30);
  EXPECT_GT(splits, 100);
}

}  // namespace
}  // namespace quick_satin_routing_test
}  // namespace SatinTraceTests
