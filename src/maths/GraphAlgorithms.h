#pragma once
// A graph of numbered nodes and edges with unweighted breadth-first search: hop counts
// from a start node, a predecessor per node, and routes read back from them.
#include <cstdint>
#include <memory>

namespace KyvSoftware {

class CGraphAlgorithms_Impl;

class CGraphAlgorithms {
 public:
  // Thrown by GetReverseRoute when the chain of predecessors ends at an unreached node.
  class RouteInfiniteLoop {};

  CGraphAlgorithms();
  ~CGraphAlgorithms();
  CGraphAlgorithms(const CGraphAlgorithms&) = delete;
  CGraphAlgorithms& operator=(const CGraphAlgorithms&) = delete;

  static constexpr std::uint64_t NodeUndef() { return ~std::uint64_t{0}; }
  static constexpr int CostUndef() { return 2147483647; }

  // Every node number a search or query meets must be below the count; one that is not
  // throws std::out_of_range.
  void SetNumberOfNodes(std::uint64_t count);
  // The cost is kept with the edge but no search reads it.
  void AddEdge(std::uint64_t from, std::uint64_t to, int cost, bool directed);
  // Sorts the edges by (from, to) and drops repeated pairs; searches then find a node's
  // edges by binary search instead of scanning them all.
  void PrepareEdgesForOptimization();

  // Nodes at maxDepth hops are reached but not expanded.
  void BreadthFirstSearch(std::uint64_t start, int maxDepth);
  int GetCost(std::uint64_t node) const;
  std::uint64_t GetPredecessor(std::uint64_t node) const;
  bool IsNodeConnected(std::uint64_t node) const;
  // Unreached nodes lose to every reached one; ties to the lowest node; 0 before any search.
  std::uint64_t FindFurthestNode() const;
  // Searches on its own, leaving the last search's results alone; CostUndef() when
  // unreachable, also for from == to.
  int GetShortestRouteLength(std::uint64_t from, std::uint64_t to) const;

  // Writes node, its predecessor and so on back to start (end first) from the last search.
  template <class OutputIt>
  OutputIt GetReverseRoute(std::uint64_t start, std::uint64_t node, OutputIt out) const {
    CheckNode(start);
    if (node == start) {
      *out++ = start;
      return out;
    }
    *out++ = node;
    // A budget past the node count: a well-formed chain is never longer.
    const int budget = static_cast<int>(m_nodeCount) + 1;
    for (int i = 0; i < budget; ++i) {
      node = GetPredecessor(node);
      if (node == NodeUndef()) throw RouteInfiniteLoop();
      *out++ = node;
      if (node == start) break;
    }
    return out;
  }

 private:
  void CheckNode(std::uint64_t node) const;

  std::unique_ptr<CGraphAlgorithms_Impl> m_impl;
  std::uint64_t m_nodeCount = 0;
};

}  // namespace KyvSoftware
