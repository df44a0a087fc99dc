/*
 * Treats the triangles as a graph whose links are shared edges and looks for the main path through
 * it. GetTriangleConnectivity fills the neighbour lists that the other methods read, so it has to
 * run first. RemoveInsignificantBranches then cuts links in place, which changes what
 * GetLongestRoute can walk along. The route it returns holds pointers into the caller's triangle
 * array, so that array must stay in place as long as the route is used.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

#include "designobjects/satinarea/SatinAreaDLG.h"
#include "maths/GraphAlgorithms.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::CGraphAlgorithms;

constexpr int kNoDepthLimit = 1 << 30;
// Below this many triangles a strip without two branches at its centre still gets the
// longest route found from every triangle.
constexpr int kExhaustiveRouteTriangles = 49;

using Triangle = CSatinAreaDLG::CTriangleEx;

// Counts the corners of t that also belong to u and writes them to shared, which needs room for
// three. A count of 2 means a common edge.
int SharedPoints(const Triangle& t, const Triangle& u, int* shared) {
  int n = 0;
  for (const std::int32_t p : t.points) {
    if (std::find(std::begin(u.points), std::end(u.points), p) != std::end(u.points)) {
      if (n < 3) shared[n] = p;
      ++n;
    }
  }
  return n;
}

double TriangleArea(const PointI* points, const Triangle& t) {
  const PointI& a = points[t.points[0]];
  const PointI& b = points[t.points[1]];
  const PointI& c = points[t.points[2]];
  // The first factor is widened before multiplying, so the product is formed in 64 bits. Taking
  // the absolute value makes the order of the corners irrelevant.
  const long long cross = static_cast<long long>(b.x - a.x) * (c.y - a.y) -
                          static_cast<long long>(b.y - a.y) * (c.x - a.x);
  return std::llabs(cross) * 0.5;
}

void RemoveNeighbour(Triangle& t, std::int32_t neighbour) {
  for (int k = 0; k < t.count; ++k) {
    if (t.neighbours[k] == neighbour) {
      // The last valid entry fills the gap, so the first count entries stay valid but their order
      // may change. A neighbour that is not listed changes nothing.
      t.neighbours[k] = t.neighbours[t.count - 1];
      --t.count;
      return;
    }
  }
}

// One node per triangle, an edge to every listed neighbour (those passing accept).
void BuildGraph(CGraphAlgorithms& graph, const Triangle* triangles, int count,
                const std::function<bool(int, int)>& accept) {
  graph.SetNumberOfNodes(static_cast<std::uint64_t>(count));
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < triangles[i].count; ++k) {
      const int j = triangles[i].neighbours[k];
      if (j < 0 || j >= count || !accept(i, j)) continue;
      // Each link costs 1, so the cost of a node is its number of steps from the start of the
      // search.
      graph.AddEdge(static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(j), 1, false);
    }
  }
  graph.PrepareEdgesForOptimization();
}

// Refers to the most recent search on the graph, so its meaning changes with every new start.
int HopCount(const CGraphAlgorithms& graph, int node) {
  return graph.GetCost(static_cast<std::uint64_t>(node));
}

}  // namespace

// Lists every triangle edge with its smaller point index first and sorts the list, so that equal
// edges lie side by side. Triangles (0,1,2) and (2,1,3) both give the edge (1,2) and become
// neighbours. Counts are reset first, so the lists can be rebuilt.
void CSatinAreaDLG::GetTriangleConnectivity(CTriangleEx* triangles, int count) {
  std::vector<ConnectionSortData> edges;
  edges.reserve(static_cast<std::size_t>(count) * 3);
  for (int t = count - 1; t >= 0; --t) {
    CTriangleEx& triangle = triangles[t];
    triangle.count = 0;
    const std::int32_t a = triangle.points[0];
    const std::int32_t b = triangle.points[1];
    const std::int32_t c = triangle.points[2];
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{a, c}})
      edges.push_back({std::min(p, q), std::max(p, q), t});
  }
  std::sort(edges.begin(), edges.end());
  std::size_t start = 0;
  while (start < edges.size()) {
    std::size_t end = start + 1;
    while (end < edges.size() && !(edges[start] < edges[end]) && !(edges[end] < edges[start])) ++end;
    // An edge found once lies on the border, and one found three or more times gives no clear
    // pair; neither makes a link.
    if (end - start == 2) {
      CTriangleEx& first = triangles[edges[start].triangle];
      CTriangleEx& second = triangles[edges[start + 1].triangle];
      if (first.count < 3) first.neighbours[first.count++] = edges[start + 1].triangle;
      if (second.count < 3) second.neighbours[second.count++] = edges[start].triangle;
    }
    start = end;
  }
}

// Starts a search from each triangle that has no group yet and gathers the sizes of the groups.
// Sizes of 40, 6 and 2 give 6, which the caller rejects as over its limit of 5.
int CSatinAreaDLG::GetLargestUnconnectedChunk(const CTriangleEx* triangles, int count) {
  if (count <= 0) return 0;
  CGraphAlgorithms graph;
  BuildGraph(graph, triangles, count, [triangles](int i, int j) {
    int shared[3];
    return SharedPoints(triangles[i], triangles[j], shared) == 2;
  });
  std::vector<bool> grouped(static_cast<std::size_t>(count), false);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) {
    if (grouped[static_cast<std::size_t>(i)]) continue;
    graph.BreadthFirstSearch(static_cast<std::uint64_t>(i), kNoDepthLimit);
    int size = 1;
    grouped[static_cast<std::size_t>(i)] = true;
    for (int j = 0; j < count; ++j) {
      if (graph.IsNodeConnected(static_cast<std::uint64_t>(j))) {
        grouped[static_cast<std::size_t>(j)] = true;
        ++size;
      }
    }
    sizes.push_back(size);
  }
  if (sizes.size() < 2) return 0;
  std::sort(sizes.begin(), sizes.end(), std::greater<>());
  return sizes[1];
}

// Cuts short side branches off triangles with three neighbours, in two passes: with a small area
// limit, then with none. A junction that loses a branch in the first pass has fewer than three
// neighbours and is not tested in the second, so its larger branches stay.
void CSatinAreaDLG::RemoveInsignificantBranches(const PointI* points, CTriangleEx* triangles, int count) {
  for (const double maximumArea : {4.0, std::numeric_limits<double>::max()}) {
    // Cuts are collected and made after the scan, so every decision in a pass sees the same links,
    // whatever the order of the triangles.
    std::vector<std::pair<int, int>> cuts;
    for (int i = 0; i < count; ++i) {
      if (triangles[i].count != 3) continue;
      for (int k = 0; k < 3; ++k) {
        if (IsBranchInsignificant(points, triangles, i, count, k, maximumArea))
          cuts.emplace_back(i, triangles[i].neighbours[k]);
      }
    }
    for (const auto& [i, j] : cuts) {
      // Both sides drop the link, which keeps the neighbour lists symmetrical. A pair collected
      // from both ends is harmless, because the second removal finds nothing.
      RemoveNeighbour(triangles[i], j);
      RemoveNeighbour(triangles[j], i);
    }
  }
}

// Follows the branch behind one edge of a junction and checks that it stays within a circle round
// that edge. It reads the corner indices unchecked, so they must be valid for points.
bool CSatinAreaDLG::IsBranchInsignificant(const PointI* points, const CTriangleEx* triangles, int index,
                                          int count, int slot, double maximumArea) {
  if (index < 0 || index >= count || slot < 0 || slot >= triangles[index].count) return false;
  const CTriangleEx& t = triangles[index];
  const int u = t.neighbours[slot];
  if (u < 0 || u >= count) return false;
  int shared[3];
  if (SharedPoints(t, triangles[u], shared) != 2) return false;
  const PointI& a = points[shared[0]];
  const PointI& b = points[shared[1]];
  const double cx = static_cast<double>(a.x + b.x) * 0.5;
  const double cy = static_cast<double>(a.y + b.y) * 0.5;
  // The circle is centred on the middle of the shared edge and reaches 2 pixels past its ends. For
  // an edge from (0,0) to (6,0) the radius is 5, so a corner at (3,4) still fits and one at (3,6)
  // does not.
  const double radius = std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y)) / 2 + 2;
  const double radiusSquared = radius * radius;

  std::vector<bool> visited(static_cast<std::size_t>(count), false);
  // Marking the junction itself keeps the walk from going back through it into the rest of the
  // strip.
  visited[static_cast<std::size_t>(index)] = true;
  visited[static_cast<std::size_t>(u)] = true;
  std::vector<int> stack{u};
  int current = u;
  int branches = 0;
  double area = 0.0;
  for (;;) {
    if (triangles[current].count == 3 && ++branches == 2) return false;
    area += TriangleArea(points, triangles[current]);
    if (area > maximumArea) return false;
    current = stack.back();
    stack.pop_back();
    for (const std::int32_t p : triangles[current].points) {
      const double dx = points[p].x - cx;
      const double dy = points[p].y - cy;
      if (dx * dx + dy * dy > radiusSquared) return false;
    }
    for (int k = 0; k < triangles[current].count; ++k) {
      const int next = triangles[current].neighbours[k];
      if (next < 0 || next >= count || visited[static_cast<std::size_t>(next)]) continue;
      visited[static_cast<std::size_t>(next)] = true;
      stack.push_back(next);
    }
    // Nothing is left to visit, so no triangle of the branch had a corner outside the circle.
    if (stack.empty()) return true;
  }
}

// Picks a part of the strip, finds a triangle near its middle and joins two far triangles reached
// through different sides of it. Small strips have a simpler search to fall back on.
void CSatinAreaDLG::GetLongestRoute(const CTriangleEx* triangles, int count, Route& route) {
  if (count <= 0) return;
  CGraphAlgorithms graph;
  BuildGraph(graph, triangles, count, [](int, int) { return true; });
  const auto search = [&graph](int start) {
    graph.BreadthFirstSearch(static_cast<std::uint64_t>(start), kNoDepthLimit);
  };
  const auto furthest = [&graph]() { return static_cast<int>(graph.FindFurthestNode()); };
  const auto pathBack = [&graph](int start, int end) {
    std::vector<std::uint64_t> nodes;
    graph.GetReverseRoute(static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(end),
                          std::back_inserter(nodes));
    return nodes;
  };

  // A start inside the largest part of the strip.
  int start = 0;
  int best = 0;
  std::vector<bool> marked(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    if (marked[static_cast<std::size_t>(i)]) continue;
    search(i);
    const int c = HopCount(graph, furthest());
    // Parts are compared by their greatest number of steps from the triangle tried, not by how
    // many triangles they hold. Only a part that sets a new best is marked as done.
    if (c > best) {
      start = i;
      best = c;
      for (int j = 0; j < count; ++j)
        if (graph.IsNodeConnected(static_cast<std::uint64_t>(j))) marked[static_cast<std::size_t>(j)] = true;
    }
  }

  // The furthest triangle from the start, and then the furthest from that one, are the two ends of
  // a longest path when the links form a tree. With loops it is merely a long path.
  search(start);
  const int a = furthest();
  search(a);
  const int b = furthest();
  const std::vector<std::uint64_t> path = pathBack(a, b);

  // The centre: a plain (two-neighbour) triangle nearest the middle of that path.
  const int length = static_cast<int>(path.size());
  int centre = 0;
  if (length >= 2) {
    // The scan runs from the middle to the end of the path and then back. For 9 triangles the
    // middle is index 5; a match 3 ahead loses to one 2 behind, and on equal distance the one
    // behind wins.
    const int half = length / 2;
    const int middle = length - half;
    int forward = -1;
    for (int d = 0; d < half; ++d) {
      if (triangles[path[static_cast<std::size_t>(middle + d)]].count == 2) {
        forward = d;
        break;
      }
    }
    int found = forward >= 0 ? static_cast<int>(path[static_cast<std::size_t>(middle + forward)]) : -1;
    if (forward != 0) {
      const int limit = forward > 0 ? forward : middle;
      for (int d = 1; d <= limit && middle - d >= 0; ++d) {
        if (triangles[path[static_cast<std::size_t>(middle - d)]].count == 2) {
          found = static_cast<int>(path[static_cast<std::size_t>(middle - d)]);
          break;
        }
      }
    }
    if (found >= 0) centre = found;
  }

  // From here until the next search, steps and predecessors are measured from the centre.
  search(centre);
  const int maxHops = HopCount(graph, furthest());
  std::vector<int> candidates;
  for (int i = 0; i < count; ++i) {
    if ((triangles[i].count == 0 || triangles[i].count == 2) &&
        graph.IsNodeConnected(static_cast<std::uint64_t>(i)))
      candidates.push_back(i);
  }
  // The triangle next to the centre on the way from c to it.
  const auto entry = [&](int c) {
    // Follows predecessors until the next one is the centre. It throws when a node has no
    // predecessor or the centre is not met within count + 1 steps, rather than looping on.
    int node = c;
    for (int steps = 0; steps <= count; ++steps) {
      const std::uint64_t previous = graph.GetPredecessor(static_cast<std::uint64_t>(node));
      if (previous == CGraphAlgorithms::NodeUndef()) throw CGraphAlgorithms::RouteInfiniteLoop();
      if (static_cast<int>(previous) == centre) return node;
      node = static_cast<int>(previous);
    }
    throw CGraphAlgorithms::RouteInfiniteLoop();
  };

  int bestSum = 0;
  int pairFirst = -1;
  int pairSecond = -1;
  for (std::size_t ci = 0; ci < candidates.size(); ++ci) {
    const int c = candidates[ci];
    const int hopsC = HopCount(graph, c);
    // No partner can be further than maxHops, so a triangle that cannot beat the best sum even
    // then is skipped before the costly walk.
    if (hopsC < 2 || hopsC + maxHops <= bestSum) continue;
    const int entryC = entry(c);
    for (std::size_t ei = ci + 1; ei < candidates.size(); ++ei) {
      const int e = candidates[ei];
      const int hopsE = HopCount(graph, e);
      if (hopsE + hopsC <= bestSum) continue;
      // Different entries mean that the two halves leave the centre by different sides, so the
      // joined route does not double back. Halves of 9 and 7 steps give a sum of 16.
      if (entry(e) != entryC) {
        pairFirst = c;
        pairSecond = e;
        bestSum = hopsC + hopsE;
      }
    }
  }

  // bestSum is still 0 when no pair was found, so one step is enough to set a first pair.
  // Searching from every triangle grows quickly with their number, hence the limit.
  if (pairFirst < 0 && count <= kExhaustiveRouteTriangles) {
    for (int i = 0; i < count; ++i) {
      search(i);
      const int f = furthest();
      const int hops = HopCount(graph, f);
      if (hops > bestSum) {
        pairFirst = i;
        pairSecond = f;
        bestSum = hops;
      }
    }
  }
  // The route stays empty for ExtractDirectionLinesByTriangulation, whose analysis then fails for
  // having fewer than three triangles.
  if (pairFirst < 0) return;

  // The path is read from the predecessors of the latest search, which started elsewhere, so a new
  // one from pairFirst is needed.
  search(pairFirst);
  const std::vector<std::uint64_t> nodes = pathBack(pairFirst, pairSecond);
  route.clear();
  for (const std::uint64_t node : nodes) route.push_back(&triangles[node]);
}

}  // namespace ShapeListObjects
