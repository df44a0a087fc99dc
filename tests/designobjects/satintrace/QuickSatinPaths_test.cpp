/*
 * Feeds small hand-drawn skeleton maps to CQuickSatin_Impl::GetPaths and checks the pixel paths,
 * spurs and junction nodes it extracts. Other cases skip the map and push paths straight into
 * Paths(), to test splitting, offsetting and joining on their own. FindPathConnectivity has to run
 * after the paths are in place and before the connection map or graph is read. The last case
 * compares two runs on random maps that differ only in the values of their line pixels.
 */
#include "designobjects/satintrace/QuickSatinPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "designobjects/satintrace/SatinTraceTestSupport.h"

namespace SatinTraceTests {
namespace quick_satin_paths_test {
namespace {

using KyvSoftware::CGraphAlgorithms;
using KyvSoftware::CQuickSatin_Impl;
using KyvSoftware::CommonTypes::RectI;

constexpr int kW = 30;
constexpr int kH = 30;
// Right and bottom are inclusive, hence the size less one.
const RectI kRect{0, 0, kW - 1, kH - 1};

// Keeps order and repeats, so callers choose parts that don't overlap where a pixel count matters;
// the plus, for example, leaves (12, 12) out of both vertical parts.
std::vector<PointI> Join(std::initializer_list<std::vector<PointI>> parts) {
  std::vector<PointI> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// An empty or one-point path counts as connected. A point repeated in succession must pass as
// well, because the plus paths hold their centre twice.
bool Connected(const std::vector<PointI>& path) {
  for (std::size_t i = 1; i < path.size(); ++i)
    if (!Adjacent(path[i - 1], path[i])) return false;
  return true;
}

// Searches breadth first from path 0; a path whose cost is still undefined afterwards was not
// reached. The search writes costs into the graph, which Graph() hands out as const, hence the
// cast. Call it only after FindPathConnectivity has built the graph.
bool GroupIsConnected(const CQuickSatin_Impl& impl) {
  CGraphAlgorithms& graph = const_cast<CGraphAlgorithms&>(*impl.Graph());
  graph.BreadthFirstSearch(0, CGraphAlgorithms::CostUndef());
  for (std::size_t i = 1; i < impl.Paths().size(); ++i)
    if (graph.GetCost(i) == CGraphAlgorithms::CostUndef()) return false;
  return true;
}

TEST(QuickSatinPaths, StraightLineIsOnePathBetweenItsEnds) {
  const auto line = Line({3, 5}, {22, 5});
  const auto map = SkeletonMap(kW, kH, line);
  CQuickSatin_Impl impl;
  ASSERT_TRUE(impl.GetPaths(map.data(), kRect, {kW, kH}, 5000));
  ASSERT_EQ(impl.Paths().size(), 1u);
  auto path = impl.Paths()[0];
  // Either direction along the line is accepted, so the path is turned to run left to right before
  // it is compared.
  if (path.front().x > path.back().x) std::reverse(path.begin(), path.end());
  EXPECT_EQ(path, line);
  EXPECT_TRUE(impl.Spurs().empty());
}

TEST(QuickSatinPaths, RingWithoutJunctionIsOneOpenPath) {
  // An octagon: every pixel has exactly two neighbours.
  const auto ring = Join({Line({7, 5}, {10, 5}), Line({11, 6}, {11, 6}), Line({12, 7}, {12, 10}),
                          Line({11, 11}, {11, 11}), Line({10, 12}, {7, 12}), Line({6, 11}, {6, 11}),
                          Line({5, 10}, {5, 7}), Line({6, 6}, {6, 6})});
  const auto map = SkeletonMap(kW, kH, ring);
  CQuickSatin_Impl impl;
  ASSERT_TRUE(impl.GetPaths(map.data(), kRect, {kW, kH}, 5000));
  ASSERT_EQ(impl.Paths().size(), 1u);
  const auto& path = impl.Paths()[0];
  // All 20 ring pixels are in the path. Its ends are different neighbouring pixels, so the start
  // is not repeated to close the ring.
  EXPECT_EQ(path.size(), ring.size());
  EXPECT_TRUE(Connected(path));
  EXPECT_NE(path.front(), path.back());
  EXPECT_TRUE(Adjacent(path.front(), path.back()));
}

TEST(QuickSatinPaths, PlusGivesFourPathsJoinedAtTheCentre) {
  const auto plus = Join({Line({2, 12}, {22, 12}), Line({12, 2}, {12, 11}), Line({12, 13}, {12, 22})});
  const auto map = SkeletonMap(kW, kH, plus);
  CQuickSatin_Impl impl;
  ASSERT_TRUE(impl.GetPaths(map.data(), kRect, {kW, kH}, 5000));
  ASSERT_EQ(impl.Paths().size(), 4u);
  const PointI centre{12, 12};
  // The centre and its four direct neighbours each have at least three neighbours of their own, so
  // all five form one junction and map to the same node.
  EXPECT_EQ(impl.NodeMap().size(), 5u);
  for (const auto& [pixel, node] : impl.NodeMap()) EXPECT_EQ(node, centre);
  for (auto path : impl.Paths()) {
    ASSERT_GE(path.size(), 3u);
    if (path.front() == centre) std::reverse(path.begin(), path.end());
    // The centre stands twice at the junction end.
    EXPECT_EQ(path.back(), centre);
    EXPECT_EQ(path[path.size() - 2], centre);
    EXPECT_NE(path.front(), centre);
    EXPECT_TRUE(Connected(path));
  }
  // GetPaths alone is not enough here: the connection map is read only after this call.
  impl.FindPathConnectivity();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      if (i == j) continue;
      const auto joint = impl.ConnectionMap().find({i, j});
      ASSERT_NE(joint, impl.ConnectionMap().end()) << i << "-" << j;
      EXPECT_EQ(joint->second, centre);
    }
  // Joints are stored under ordered pairs: four arms that all meet give 4 x 3 = 12 entries, and no
  // path is joined to itself.
  EXPECT_EQ(impl.ConnectionMap().size(), 12u);
}

TEST(QuickSatinPaths, ShortStubIsASpurThatPullsTheJunctionEnds) {
  // A stub of three pixels up from the middle of a line.
  const auto tee = Join({Line({2, 10}, {20, 10}), Line({11, 7}, {11, 9})});
  const auto map = SkeletonMap(kW, kH, tee);
  CQuickSatin_Impl impl;
  ASSERT_TRUE(impl.GetPaths(map.data(), kRect, {kW, kH}, 5000));
  // The junction cluster (10,10), (11,10), (12,10), (11,9) has its centre at (11, 9).
  ASSERT_EQ(impl.Spurs().size(), 1u);
  // A spur is stored from its free tip to the junction centre, and the stub is not among the
  // paths: only the two halves of the line remain.
  EXPECT_EQ(impl.Spurs()[0].first, (PointI{11, 7}));
  EXPECT_EQ(impl.Spurs()[0].second, (PointI{11, 9}));
  ASSERT_EQ(impl.Paths().size(), 2u);
  // Pulled away from the stub by 0.75 x 2 pixels, rounded: 2 at the end point.
  for (const auto& path : impl.Paths()) {
    // The pulled end may be the front or the back of a path. If neither lies at (11, 11), front()
    // is taken and the next check fails. The value comes from the centre: 9 + 2 = 11, straight
    // away from the stub's tip at y = 7.
    const PointI end = path.back() == PointI{11, 11} ? path.back() : path.front();
    EXPECT_EQ(end, (PointI{11, 11}));
    // The pull must not tear the path open: neighbouring points still have to touch after the end
    // has moved by two pixels.
    EXPECT_TRUE(Connected(path));
  }
}

TEST(QuickSatinPaths, TooManyBranchPixelsOrNoLinePixelFails) {
  const auto tee = Join({Line({2, 10}, {20, 10}), Line({11, 4}, {11, 9})});
  const auto map = SkeletonMap(kW, kH, tee);
  // (10, 10), (11, 10) and (12, 10) have exactly three neighbours; (11, 9) has four.
  CQuickSatin_Impl strict;
  // The limit is inclusive and counts pixels with exactly three neighbours: three of them fail a
  // limit of 2 and pass a limit of 3. If (11, 9) with its four neighbours counted too, the second
  // call would fail.
  EXPECT_FALSE(strict.GetPaths(map.data(), kRect, {kW, kH}, 2));
  CQuickSatin_Impl lenient;
  EXPECT_TRUE(lenient.GetPaths(map.data(), kRect, {kW, kH}, 3));

  // No pixel, a lone pixel and a touching pair are all too little for a path; the call must return
  // false and leave the path list empty.
  const std::vector<std::vector<PointI>> tiny = {{}, {{5, 5}}, {{5, 5}, {6, 5}}};
  for (const auto& pixels : tiny) {
    const auto m = SkeletonMap(kW, kH, pixels);
    CQuickSatin_Impl impl;
    EXPECT_FALSE(impl.GetPaths(m.data(), kRect, {kW, kH}, 5000)) << pixels.size();
    EXPECT_TRUE(impl.Paths().empty());
  }
}

TEST(QuickSatinPaths, SplitNearTheMiddleNotNearAnEnd) {
  const auto path = Line({0, 0}, {29, 0});
  CQuickSatin_Impl middle;
  middle.Paths().push_back(path);
  // The nearest path pixel to (15, 3) is (15, 0). It becomes the end of the first half and the
  // start of the second, so 30 points turn into 16 + 15.
  middle.SplitClosestPath({15, 3});
  ASSERT_EQ(middle.Paths().size(), 2u);
  EXPECT_EQ(middle.Paths()[0], Line({0, 0}, {15, 0}));
  EXPECT_EQ(middle.Paths()[1], Line({15, 0}, {29, 0}));

  CQuickSatin_Impl nearEnd;
  nearEnd.Paths().push_back(path);
  // The nearest pixels, (3, 0) and (26, 0), each lie three steps from an end, which is too close
  // to split, so the path stays whole.
  nearEnd.SplitClosestPath({3, -2});
  nearEnd.SplitClosestPath({26, 1});
  // Squared distances from the far corners of the coordinate range pass 64 bits.
  nearEnd.SplitClosestPath({-2147483647 - 1, -2147483647 - 1});
  // From the two far corners the nearest pixels are the ends (0, 0) and (29, 0). A distance that
  // wrapped round could pick a pixel in the middle and split the path there.
  nearEnd.SplitClosestPath({2147483647, 2147483647});
  ASSERT_EQ(nearEnd.Paths().size(), 1u);
  EXPECT_EQ(nearEnd.Paths()[0], path);

  CQuickSatin_Impl none;
  // With no paths there is no closest one, and the call must leave the list empty.
  none.SplitClosestPath({1, 1});
  EXPECT_TRUE(none.Paths().empty());
}

TEST(QuickSatinPaths, OffsetMovesEveryPoint) {
  CQuickSatin_Impl impl;
  impl.Paths().push_back({{12, 12}, {13, 14}});
  // The offset is added to each point, so (13, 14) becomes (1, 2).
  impl.OffsetPaths({-12, -12});
  EXPECT_EQ(impl.Paths()[0], (std::vector<PointI>{{0, 0}, {1, 2}}));
}

TEST(QuickSatinPaths, SeparateGroupsAreJoinedAtTheirClosestEnds) {
  CQuickSatin_Impl impl;
  impl.Paths().push_back(Line({0, 0}, {10, 0}));    // group A
  impl.Paths().push_back(Line({10, 0}, {10, 10}));  // group A, touching path 0
  impl.Paths().push_back(Line({14, 10}, {30, 10})); // group B, 4 from path 1's end
  impl.Paths().push_back(Line({0, 6}, {0, 20}));    // group C, 6 below path 0's start
  impl.FindPathConnectivity();
  ASSERT_TRUE(GroupIsConnected(impl));
  // One touching pair and two new joints, each stored both ways.
  EXPECT_EQ(impl.ConnectionMap().size(), 6u);
  EXPECT_EQ(impl.ConnectionMap().at({0, 1}), (PointI{10, 0}));
  // Where groups don't touch, the joint is the midpoint between their closest ends: (10, 10) and
  // (14, 10) give (12, 10), and (0, 0) and (0, 6) give (0, 3). Both directions of a pair hold the
  // same point.
  EXPECT_EQ(impl.ConnectionMap().at({1, 2}), (PointI{12, 10}));
  EXPECT_EQ(impl.ConnectionMap().at({2, 1}), (PointI{12, 10}));
  EXPECT_EQ(impl.ConnectionMap().at({0, 3}), (PointI{0, 3}));
}

TEST(QuickSatinPaths, EveryValueNotZeroIsLineWhateverTheWidthOfTheMap) {
  // Random sparse maps of widths around sixteen pixels and their multiples, the line
  // pixels of each given as 1 and as any other value: the same paths, spurs and nodes.
  std::mt19937 random(180);
  // The fixed seed and the plain remainders of the generator's output give the same maps on every
  // run, so a reported trial number can be reproduced.
  for (int trial = 0; trial < 400; ++trial) {
    // Widths run from 3 to 52 and heights from 3 to 22.
    const int w = 3 + static_cast<int>(random() % 50), h = 3 + static_cast<int>(random() % 20);
    std::vector<unsigned char> ones(static_cast<std::size_t>(w) * h, 0);
    for (unsigned char& pixel : ones) pixel = random() % 4 == 0 ? 1 : 0;
    std::vector<unsigned char> others = ones;
    // The values include one with its lowest bit clear (2) and two that turn negative in a signed
    // byte (128 and 255), so a test for a single bit or for greater than zero would show up as a
    // difference.
    const unsigned char values[] = {1, 2, 128, 255};
    for (unsigned char& pixel : others)
      if (pixel != 0) pixel = values[random() % 4];
    const RectI rect{0, 0, w - 1, h - 1};
    CQuickSatin_Impl a, b;
    const bool foundA = a.GetPaths(ones.data(), rect, {w, h}, 5000);
    const bool foundB = b.GetPaths(others.data(), rect, {w, h}, 5000);
    // Maps in which no path is found take part too: both runs must then fail alike and leave equal
    // results.
    ASSERT_EQ(foundA, foundB) << "trial " << trial;
    ASSERT_EQ(a.Paths(), b.Paths()) << "trial " << trial;
    ASSERT_EQ(a.Spurs(), b.Spurs()) << "trial " << trial;
    ASSERT_EQ(a.NodeMap(), b.NodeMap()) << "trial " << trial;
  }
}

}  // namespace
}  // namespace quick_satin_paths_test
}  // namespace SatinTraceTests
