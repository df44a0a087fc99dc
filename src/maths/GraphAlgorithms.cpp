/*
 * Stores edges in a flat list and answers hop-count questions by breadth-first search over it.
 * Edges go in first; sorting them is an optional step, after which ForEachEdgeFrom switches from a
 * full scan to a binary search. BreadthFirstSearch fills one hop count and one predecessor per
 * node, and the getters read those vectors until the next search overwrites them.
 * GetShortestRouteLength shares just the edges and keeps the rest of its state local.
 */
#include "maths/GraphAlgorithms.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace KyvSoftware {

class CGraphAlgorithms_Impl {
 public:
  // Ordered by from, then to; the cost takes no part.
  struct CEdge {
    std::uint64_t from;
    std::uint64_t to;
    int cost;
    static bool Less(const CEdge& a, const CEdge& b) {
      return a.from < b.from || (a.from == b.from && a.to < b.to);
    }
  };

  std::vector<CEdge> edges;
  // True while edges is in Less order. Appending must clear it, or the binary search in
  // ForEachEdgeFrom could miss edges.
  bool sorted = false;
  std::vector<std::uint64_t> predecessors;
  std::vector<int> hops;
  // A search's working memory, kept for the next: a tracer searches a small graph often.
  std::vector<unsigned char> state;
  std::vector<std::uint64_t> queue;

  // Calls f(to) for every edge leaving u.
  template <class F>
  void ForEachEdgeFrom(std::uint64_t u, F&& f) const {
    if (sorted) {
      auto it = std::lower_bound(edges.begin(), edges.end(), u,
                                 [](const CEdge& e, std::uint64_t node) { return e.from < node; });
      for (; it != edges.end() && it->from == u; ++it) f(it->to);
    } else {
      for (const CEdge& e : edges)
        if (e.from == u) f(e.to);
    }
  }
};

namespace {

enum : unsigned char { kUnseen = 0, kDone = 1, kSeen = 2 };

[[noreturn]] void ThrowBadNode(std::uint64_t node, std::uint64_t count) {
  throw std::out_of_range("CGraphAlgorithms: node " + std::to_string(node) +
                          " is not below the node count " + std::to_string(count));
}

}  // namespace

CGraphAlgorithms::CGraphAlgorithms() : m_impl(std::make_unique<CGraphAlgorithms_Impl>()) {}
CGraphAlgorithms::~CGraphAlgorithms() = default;

void CGraphAlgorithms::CheckNode(std::uint64_t node) const {
  if (node >= m_nodeCount) ThrowBadNode(node, m_nodeCount);
}

void CGraphAlgorithms::SetNumberOfNodes(std::uint64_t count) { m_nodeCount = count; }

// Node numbers are not checked here, so edges may be added before the node count is set; a search
// checks the targets it meets. An undirected edge becomes two entries.
void CGraphAlgorithms::AddEdge(std::uint64_t from, std::uint64_t to, int cost, bool directed) {
  m_impl->edges.push_back({from, to, cost});
  if (!directed) m_impl->edges.push_back({to, from, cost});
  m_impl->sorted = false;
}

void CGraphAlgorithms::PrepareEdgesForOptimization() {
  auto& edges = m_impl->edges;
  using CEdge = CGraphAlgorithms_Impl::CEdge;
  // The order ignores cost and std::sort is not stable, so when a pair was added with different
  // costs, it is unspecified which one survives.
  std::sort(edges.begin(), edges.end(), CEdge::Less);
  edges.erase(std::unique(edges.begin(), edges.end(),
                          [](const CEdge& a, const CEdge& b) {
                            return a.from == b.from && a.to == b.to;
                          }),
              edges.end());
  m_impl->sorted = true;
}

void CGraphAlgorithms::BreadthFirstSearch(std::uint64_t start, int maxDepth) {
  CheckNode(start);
  auto& hops = m_impl->hops;
  auto& pred = m_impl->predecessors;
  hops.assign(m_nodeCount, CostUndef());
  pred.assign(m_nodeCount, NodeUndef());
  hops[start] = 0;

  auto& state = m_impl->state;
  state.assign(m_nodeCount, kUnseen);
  state[start] = kSeen;
  // First in, first out: the nodes from the head on are still to be taken.
  auto& queue = m_impl->queue;
  queue.assign(1, start);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    // Copied out of the queue, since push_back below may move its storage.
    const std::uint64_t u = queue[head];
    m_impl->ForEachEdgeFrom(u, [&](std::uint64_t to) {
      // Tested before CheckNode, which would throw for this value: such an edge is skipped
      // instead.
      if (to == NodeUndef()) return;
      CheckNode(to);
      // The first visit wins. Breadth-first order makes it the one with the fewest hops, and
      // ignoring later ones ends cycles.
      if (state[to] != kUnseen) return;
      hops[to] = hops[u] + 1;
      state[to] = kSeen;
      pred[to] = u;
      if (hops[to] < maxDepth) queue.push_back(to);
    });
    state[u] = kDone;
  }
}

int CGraphAlgorithms::GetCost(std::uint64_t node) const {
  CheckNode(node);
  // The node count may have been raised since the last search, so the size of the results is
  // checked as well.
  if (node >= m_impl->hops.size()) throw std::out_of_range("CGraphAlgorithms: no search made");
  return m_impl->hops[node];
}

std::uint64_t CGraphAlgorithms::GetPredecessor(std::uint64_t node) const {
  CheckNode(node);
  if (node >= m_impl->predecessors.size())
    throw std::out_of_range("CGraphAlgorithms: no search made");
  return m_impl->predecessors[node];
}

// The start node of a search gets no predecessor, so it gives false here although its cost is 0.
bool CGraphAlgorithms::IsNodeConnected(std::uint64_t node) const {
  return GetPredecessor(node) != NodeUndef();
}

std::uint64_t CGraphAlgorithms::FindFurthestNode() const {
  const auto& hops = m_impl->hops;
  std::uint64_t furthest = 0;
  int most = INT_MIN;
  for (std::uint64_t i = 0; i < hops.size(); ++i) {
    // Unreached nodes rank one above INT_MIN, so even they beat the initial value. The strict
    // comparison keeps the lowest node on ties: hops 0, 2, CostUndef(), 2 give node 1.
    const int h = hops[i] == CostUndef() ? -2147483647 : hops[i];
    if (h > most) {
      most = h;
      furthest = i;
    }
  }
  return furthest;
}

int CGraphAlgorithms::GetShortestRouteLength(std::uint64_t from, std::uint64_t to) const {
  CheckNode(from);
  CheckNode(to);
  std::vector<int> hops(m_nodeCount, CostUndef());
  std::vector<unsigned char> seen(m_nodeCount, 0);
  hops[from] = 0;
  // Marking from as seen also means that a cycle leading back to it does not count as a route when
  // to equals from.
  seen[from] = 1;
  std::deque<std::uint64_t> queue{from};
  int found = CostUndef();
  while (!queue.empty() && found == CostUndef()) {
    const std::uint64_t u = queue.front();
    queue.pop_front();
    m_impl->ForEachEdgeFrom(u, [&](std::uint64_t next) {
      // The edge walk cannot be broken off from inside, so edges after the hit are passed over
      // here.
      if (found != CostUndef() || next == NodeUndef()) return;
      CheckNode(next);
      if (seen[next]) return;
      hops[next] = hops[u] + 1;
      if (next == to) {
        found = hops[next];
        return;
      }
      seen[next] = 1;
      queue.push_back(next);
    });
  }
  return found;
}

}  // namespace KyvSoftware
