/*
 * Checks breadth-first search on graphs with numbered nodes: hop counts, predecessors, reverse
 * routes and the furthest node. A graph gets its node count first and then its edges, and
 * PrepareEdgesForOptimization may follow. BreadthFirstSearch leaves its result in the object,
 * where the getters read it until the next search replaces it. The randomized test compares that
 * result with a plain queue search written out here, while the others use small graphs with
 * answers worked out by hand. Costs count hops, so the weights passed to AddEdge do not show up in
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

#include "maths/GraphAlgorithms.h"

namespace graph_algorithms_test {

using KyvSoftware::CGraphAlgorithms;

namespace {

constexpr int kUnreached = CGraphAlgorithms::CostUndef();
constexpr std::uint64_t kNone = CGraphAlgorithms::NodeUndef();

// Undirected chain 0-1-2-3 plus an isolated node 4.
void MakeChain(CGraphAlgorithms& g, bool sorted) {
  // The weight 7 keeps hops and weights apart: node 3 must cost 3 when searched from node 0, not
  // 21.
  g.SetNumberOfNodes(5);
  g.AddEdge(0, 1, 7, false);
  g.AddEdge(1, 2, 7, false);
  g.AddEdge(2, 3, 7, false);
  if (sorted) g.PrepareEdgesForOptimization();
}

std::vector<int> Costs(const CGraphAlgorithms& g, int count) {
  std::vector<int> costs;
  for (int i = 0; i < count; ++i) costs.push_back(g.GetCost(i));
  return costs;
}

}  // namespace

TEST(GraphAlgorithms, RepeatedSearchesGiveThePlainQueueSearchsHopsAndPredecessors) {
  // Random graphs of many sizes, searched again and again from random nodes to random
  // depths on one object, against a queue search over the edges in the order kept.
  std::mt19937 random(180);
  for (int trial = 0; trial < 300; ++trial) {
    CGraphAlgorithms g;
    const std::uint64_t nodes = 1 + random() % 40;
    g.SetNumberOfNodes(nodes);
    struct Edge {
      std::uint64_t from, to;
    };
    std::vector<Edge> edges;
    // The count is tested before it drops, so the unsigned variable does not wrap inside the body,
    // and a draw of 0 gives a graph without edges.
    for (std::uint64_t e = random() % (3 * nodes + 1); e-- > 0;) {
      const std::uint64_t a = random() % nodes, b = random() % nodes;
      const bool directed = random() % 2 == 0;
      g.AddEdge(a, b, 1, directed);
      edges.push_back({a, b});
      // An undirected edge is two directed ones, kept in this order because the scan below depends
      // on it.
      if (!directed) edges.push_back({b, a});
    }
    const bool sorted = random() % 2 == 0;
    if (sorted) {
      g.PrepareEdgesForOptimization();
      // The reference list gets the order expected of the prepared graph, by source and then
      // target, with duplicates dropped. Sorting has to come first, since std::unique removes only
      // adjacent equals.
      std::sort(edges.begin(), edges.end(),
                [](const Edge& a, const Edge& b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
      edges.erase(std::unique(edges.begin(), edges.end(),
                              [](const Edge& a, const Edge& b) { return a.from == b.from && a.to == b.to; }),
                  edges.end());
    }
    for (int search = 0; search < 4; ++search) {
      const std::uint64_t start = random() % nodes;
      // The depth is 0 to 5, or 100 to 105 in about a third of the searches. With at most 40 nodes
      // no path has more than 39 hops, so the large values mean no limit.
      const int depth = static_cast<int>(random() % 6) + (random() % 3 == 0 ? 100 : 0);
      std::vector<int> hops(nodes, kUnreached);
      std::vector<std::uint64_t> preds(nodes, kNone);
      std::vector<bool> seen(nodes, false);
      std::deque<std::uint64_t> queue{start};
      hops[start] = 0;
      seen[start] = true;
      while (!queue.empty()) {
        const std::uint64_t u = queue.front();
        queue.pop_front();
        // The first edge that reaches a node fixes its predecessor. Where two equally short ways
        // exist, the scan order decides, so this list must match the order in which the graph
        // visits its edges.
        for (const Edge& e : edges) {
          if (e.from != u || seen[e.to]) continue;
          seen[e.to] = true;
          hops[e.to] = hops[u] + 1;
          preds[e.to] = u;
          // A node found at the depth limit gets its cost but is not expanded. Because the check
          // follows the recording, depth 0 still reaches the direct neighbours of the start, just
          // as depth 1 does.
          if (hops[e.to] < depth) queue.push_back(e.to);
        }
      }
      g.BreadthFirstSearch(start, depth);
      for (std::uint64_t n = 0; n < nodes; ++n) {
        ASSERT_EQ(g.GetCost(n), hops[n]) << trial << " " << search << " node " << n;
        ASSERT_EQ(g.GetPredecessor(n), preds[n]) << trial << " " << search << " node " << n;
      }
    }
  }
}

TEST(GraphAlgorithms, ConstantsOfNoNodeAndNoCost) {
  // The literals are the largest 64-bit unsigned and 32-bit signed values, so an unreached node
  // compares greater than any real hop count.
  EXPECT_EQ(kNone, 18446744073709551615ull);
  EXPECT_EQ(kUnreached, 2147483647);
}

TEST(GraphAlgorithms, SearchAlongChainWithEitherEdgeLookup) {
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted edges" : "unsorted edges");
    CGraphAlgorithms g;
    MakeChain(g, sorted);
    g.BreadthFirstSearch(0, 10);
    EXPECT_EQ(Costs(g, 5), (std::vector<int>{0, 1, 2, 3, kUnreached}));
    const std::uint64_t preds[] = {kNone, 0, 1, 2, kNone};
    for (std::uint64_t n = 0; n < 5; ++n) EXPECT_EQ(g.GetPredecessor(n), preds[n]) << n;
    EXPECT_FALSE(g.IsNodeConnected(0));  // the start has no predecessor
    EXPECT_TRUE(g.IsNodeConnected(3));
    EXPECT_FALSE(g.IsNodeConnected(4));
    EXPECT_EQ(g.FindFurthestNode(), 3u);

    std::vector<int> route;
    g.GetReverseRoute(0, 3, std::back_inserter(route));
    EXPECT_EQ(route, (std::vector<int>{3, 2, 1, 0}));
    route.clear();
    // Node 2 has predecessor 1 from the search above, yet a route from a node to itself stops at
    // once and holds that node alone.
    g.GetReverseRoute(2, 2, std::back_inserter(route));
    EXPECT_EQ(route, (std::vector<int>{2}));
    // Node 4 was not reached, so following predecessors from it cannot arrive at 0; this is
    // reported by an exception instead of an endless walk.
    EXPECT_THROW(g.GetReverseRoute(0, 4, std::back_inserter(route)),
                 CGraphAlgorithms::RouteInfiniteLoop);

    // Node 3 had cost 3 from the earlier search and must be unreached again, so a search has to
    // clear old results.
    g.BreadthFirstSearch(0, 2);
    EXPECT_EQ(Costs(g, 4), (std::vector<int>{0, 1, 2, kUnreached}));
    g.BreadthFirstSearch(0, 1);  // only direct neighbours
    EXPECT_EQ(Costs(g, 4), (std::vector<int>{0, 1, kUnreached, kUnreached}));
    g.BreadthFirstSearch(2, 1);
    EXPECT_EQ(Costs(g, 4), (std::vector<int>{kUnreached, 1, 0, 1}));
  }
}

TEST(GraphAlgorithms, ShortestRouteLengthLeavesLastSearchAlone) {
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted edges" : "unsorted edges");
    CGraphAlgorithms g;
    MakeChain(g, sorted);
    g.AddEdge(0, 3, 1, true);  // shortcut one way only
    if (sorted) g.PrepareEdgesForOptimization();
    g.BreadthFirstSearch(2, 100);
    EXPECT_EQ(g.GetShortestRouteLength(0, 3), 1);
    // The shortcut cannot be taken backwards, which leaves the chain 3-2-1-0 with three hops.
    EXPECT_EQ(g.GetShortestRouteLength(3, 0), 3);
    // Equal ends give the unreached value and not 0, unlike GetCost for the start of a search.
    EXPECT_EQ(g.GetShortestRouteLength(0, 0), kUnreached);
    EXPECT_EQ(g.GetShortestRouteLength(0, 4), kUnreached);
    // These are still the hops from node 2, although the queries in between started at 0 and 3.
    EXPECT_EQ(Costs(g, 5), (std::vector<int>{2, 1, 0, 1, kUnreached}));
    EXPECT_EQ(g.GetPredecessor(0), 1u);
  }
}

TEST(GraphAlgorithms, DirectedEdgesAndDuplicates) {
  CGraphAlgorithms g;
  g.SetNumberOfNodes(3);
  g.AddEdge(1, 2, 5, true);
  g.AddEdge(1, 2, 9, true);
  g.AddEdge(0, 1, 1, true);
  g.PrepareEdgesForOptimization();
  g.BreadthFirstSearch(0, 10);
  EXPECT_EQ(Costs(g, 3), (std::vector<int>{0, 1, 2}));
  g.BreadthFirstSearch(2, 10);
  EXPECT_EQ(Costs(g, 3), (std::vector<int>{kUnreached, kUnreached, 0}));
  EXPECT_EQ(g.GetShortestRouteLength(0, 2), 2);
}

TEST(GraphAlgorithms, FurthestNodeRules) {
  CGraphAlgorithms g;
  EXPECT_EQ(g.FindFurthestNode(), 0u);  // no search yet
  g.SetNumberOfNodes(4);
  g.AddEdge(2, 3, 0, false);
  g.AddEdge(2, 1, 0, false);
  g.BreadthFirstSearch(3, 10);
  // Hops: unreached, 2, 1, 0; unreached loses to every reached node.
  EXPECT_EQ(g.FindFurthestNode(), 1u);
  g.BreadthFirstSearch(0, 10);
  EXPECT_EQ(g.FindFurthestNode(), 0u);  // only the start is reached
}

TEST(GraphAlgorithms, EdgeToNoNodeIsSkipped) {
  CGraphAlgorithms g;
  g.SetNumberOfNodes(2);
  // The no-node target is passed over and the search goes on to node 1, whereas an ordinary target
  // past the node count makes the search throw, as the next test shows.
  g.AddEdge(0, kNone, 0, true);
  g.AddEdge(0, 1, 0, true);
  g.BreadthFirstSearch(0, 10);
  EXPECT_EQ(Costs(g, 2), (std::vector<int>{0, 1}));
}

TEST(GraphAlgorithms, OutOfRangeNodesThrow) {
  CGraphAlgorithms g;
  EXPECT_THROW(g.BreadthFirstSearch(0, 10), std::out_of_range);  // no nodes
  g.SetNumberOfNodes(3);
  // Setting the node count alone creates no costs to read; they exist after the first search.
  EXPECT_THROW(g.GetCost(0), std::out_of_range);  // no search yet
  EXPECT_THROW(g.GetPredecessor(0), std::out_of_range);
  g.AddEdge(0, 1, 0, false);
  EXPECT_THROW(g.BreadthFirstSearch(3, 10), std::out_of_range);
  g.BreadthFirstSearch(0, 10);
  EXPECT_THROW(g.GetCost(3), std::out_of_range);
  EXPECT_THROW(g.GetPredecessor(kNone), std::out_of_range);
  EXPECT_THROW(g.IsNodeConnected(5), std::out_of_range);
  EXPECT_THROW(g.GetShortestRouteLength(0, 7), std::out_of_range);
  EXPECT_THROW(g.GetShortestRouteLength(9, 0), std::out_of_range);
  std::vector<int> route;
  EXPECT_THROW(g.GetReverseRoute(0, 3, std::back_inserter(route)), std::out_of_range);
  EXPECT_THROW(g.GetReverseRoute(4, 1, std::back_inserter(route)), std::out_of_range);

  // The bad edge is accepted here and noticed when the search from 0 reaches node 1 and follows it
  // to 8.
  g.AddEdge(1, 8, 0, true);  // an edge past the node count
  EXPECT_THROW(g.BreadthFirstSearch(0, 10), std::out_of_range);
  // Sorting does not drop the bad edge. Node 2 has no edges, so the query for it goes through node
  // 1 and meets target 8.
  g.PrepareEdgesForOptimization();
  EXPECT_THROW(g.GetShortestRouteLength(0, 2), std::out_of_range);
}

}  // namespace graph_algorithms_test
