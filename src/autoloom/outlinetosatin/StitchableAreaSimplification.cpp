// Cutting the triangulation into sub-areas a satin column can follow: split edges at the
// junctions whose three branches all matter, and edges that open every ring around a hole.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

// Passed as the depth limit of the breadth-first searches, far above any realistic number of
// outlines or triangles, so that the depth does not cut a search short.
constexpr int kSearchDepth = 1 << 30;
// A branch whose search counts fewer triangles than this is never significant, however far it
// reaches.
constexpr int kMinBranchTriangles = 6;
// One over the square root of two. Times an edge's length it gives a radius somewhat larger than
// half the edge, so the circle around the middle of the edge also takes in its two ends.
constexpr double kInverseSqrt2 = 0.7071067811865476;
// Narrower than this many pixels is a narrow width segment.
constexpr double kNarrowWidth = 2.0;
// A region is thin when more than one in this many of its width segments is narrow.
constexpr int kThinRatio = 15;
constexpr double kNoExtraWidthEdges = 1e10;
constexpr std::size_t kVertexReserve = 1000;

// Corner pairs tried for a connection, read as a ring: (0,1), (1,2), (2,1), (1,0), (0,2), (2,0).
constexpr int kEdgeCombinations[6] = {0, 1, 2, 1, 0, 2};

}  // namespace

// Putting the smaller index first gives an edge one form whichever triangle it is read from. The
// comparisons with == and the sorting of candidate edges depend on that.
CStitchableArea::Edge CStitchableArea::MakeEdge(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The order matters: decision edges come first because the connections between outlines are scored
// by their distance from them, and the split needs both kinds. Clearing splitEdges keeps a second
// call from adding to the first result. The decision triangles are pointers into triangles, so
// that vector must not be reallocated during the call, nor later while subAreaTriangles is in use.
void CStitchableArea::Simplify() {
  std::vector<const CTriangleEx*> decisionTriangles;
  CollectDecisionTriangles(decisionTriangles);
  splitEdges.clear();
  CollectDecisionEdges(splitEdges, decisionTriangles);
  AddInCyclicEdges(splitEdges);
  SplitAreas(splitEdges);
}

// ---- Decision triangles

void CStitchableArea::CollectDecisionTriangles(std::vector<const CTriangleEx*>& out) {
  for (const CTriangleEx& t : triangles) {
    // A junction needs a triangle across each side. Skipping the others here saves the branch
    // searches.
    if (t.neighbourCount != 3) continue;
    const int* c = t.vertices;
    if (IsBranchSignificant(t, MakeEdge(c[0], c[1]), kMinBranchTriangles) &&
        IsBranchSignificant(t, MakeEdge(c[1], c[2]), kMinBranchTriangles) &&
        IsBranchSignificant(t, MakeEdge(c[2], c[0]), kMinBranchTriangles))
      out.push_back(&t);
  }
}

// Applies the three-branch test without looking at the neighbour count first. A side with no
// triangle across it still fails, because IsBranchSignificant finds nothing to search there.
bool CStitchableArea::IsGoodDecisionTriangle(const CTriangleEx& t) {
  const int* c = t.vertices;
  return IsBranchSignificant(t, MakeEdge(c[0], c[1]), kMinBranchTriangles) &&
         IsBranchSignificant(t, MakeEdge(c[1], c[2]), kMinBranchTriangles) &&
         IsBranchSignificant(t, MakeEdge(c[2], c[0]), kMinBranchTriangles);
}

// Returns the neighbour on the other side of one edge, or null when no neighbour shares it. The
// edge must have its ends in the order ShareAnEdge reports. The pointer refers to an element of
// triangles, which lets IsBranchSignificant turn it back into an index.
const CStitchableArea::CTriangleEx* CStitchableArea::FindConnectedUsingEdge(const Edge& edge,
                                                                            const CTriangleEx& t) const {
  Edge shared;
  for (int k = 0; k < t.neighbourCount; ++k) {
    const CTriangleEx& n = triangles[static_cast<std::size_t>(t.neighbours[k])];
    if (t.ShareAnEdge(n, shared) && shared == edge) return &n;
  }
  return nullptr;
}

bool CStitchableArea::IsTriangleInsideCircle(const CTriangleEx& t, const PointI& centre, double radius) const {
  // One corner beyond the radius is enough to fail; a corner exactly on the circle counts as
  // inside.
  for (int c : t.vertices)
    if (Maths::DistanceBetween2Points(P(c), centre) > radius) return false;
  return true;
}

// Searches the triangles behind one side of t and accepts the branch once the count reaches
// minTriangles and some triangle has left a circle around that side. This rejects stubs that are
// too short, and clusters of small triangles that never get away from the junction.
bool CStitchableArea::IsBranchSignificant(const CTriangleEx& t, const Edge& edge, int minTriangles) const {
  const PointI& a = P(edge.first);
  const PointI& b = P(edge.second);
  const PointI centre{Maths::RoundHalfAwayFromZero((double(a.x) + double(b.x)) * 0.5),
                      Maths::RoundHalfAwayFromZero((double(a.y) + double(b.y)) * 0.5)};
  // For a side of length 10 the radius is about 7.07, while the ends of the side lie about 5 from
  // the centre.
  const double radius = Maths::DistanceBetween2Points(a, b) * kInverseSqrt2;

  const CTriangleEx* across = FindConnectedUsingEdge(edge, t);
  if (across == nullptr) return false;

  std::vector<char> visited(triangles.size(), 0);
  // Marking t keeps the search from crossing back into the other branches. A triangle that is not
  // an element of the vector has no index to mark, hence the range test.
  if (&t >= triangles.data() && &t < triangles.data() + triangles.size())
    visited[static_cast<std::size_t>(&t - triangles.data())] = 1;
  std::vector<int> stack;
  stack.reserve(20);
  stack.push_back(static_cast<int>(across - triangles.data()));
  bool inside = true;
  int count = 0;
  do {
    const int x = stack.back();
    const CTriangleEx& X = triangles[static_cast<std::size_t>(x)];
    if (!IsTriangleInsideCircle(X, centre, radius)) inside = false;
    stack.pop_back();
    visited[static_cast<std::size_t>(x)] = 1;
    for (int k = 0; k < X.neighbourCount; ++k)
      if (!visited[static_cast<std::size_t>(X.neighbours[k])]) stack.push_back(X.neighbours[k]);
    ++count;
  } while (!stack.empty() && (count < minTriangles || inside));
  // The loop also ends when the branch runs out of triangles, so both conditions are tested again.
  // A count of 5 fails even if the circle was left, and so does a larger count that stayed inside
  // it.
  return count >= minTriangles && !inside;
}

// ---- Decision edges

void CStitchableArea::CalculateEdgeMeasures(std::pair<Edge, double>& edge) {
  // Each end takes the larger of its two values of 1 minus cosine, which run from 0 to 2, and the
  // factor 0.25 brings the product into 0 to 1. Winning cosines of 0 at both ends give 1 * 0.25 *
  // 1 = 0.25; cosines of -1 give 2 * 0.25 * 2 = 1.
  const int a = edge.first.first, b = edge.first.second;
  const PointI& A = P(a);
  const PointI& B = P(b);
  const double mA = std::max(1 - MathsFns::GetCosAngle(P(GetNextPointInOutline(a)), A, B),
                             1 - MathsFns::GetCosAngle(P(GetPrevPointInOutline(a)), A, B));
  const double mB = std::max(1 - MathsFns::GetCosAngle(P(GetNextPointInOutline(b)), B, A),
                             1 - MathsFns::GetCosAngle(P(GetPrevPointInOutline(b)), B, A));
  edge.second = mA * 0.25 * mB;
}

// Picks split edges for the decision triangles, appends them to edges and returns their mean
// measure. The mean divides by the size of edges, so the list must be empty on entry. The measure
// does not steer the choice, which goes by point index.
double CStitchableArea::CollectDecisionEdges(std::vector<Edge>& edges,
                                             const std::vector<const CTriangleEx*>& decisionTriangles) {
  std::vector<const CTriangleEx*> remaining(decisionTriangles);
  std::vector<std::pair<Edge, double>> candidates;
  for (const CTriangleEx* t : decisionTriangles) {
    const int* c = t->vertices;
    for (const Edge& e : {MakeEdge(c[0], c[1]), MakeEdge(c[1], c[2]), MakeEdge(c[0], c[2])}) {
      std::pair<Edge, double> candidate{e, 0.0};
      CalculateEdgeMeasures(candidate);
      candidates.push_back(candidate);
    }
  }
  // The measure comes last in the key, so the point indices settle the order and the result is
  // repeatable.
  std::sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) {
    return std::tie(x.first.first, x.first.second, x.second) < std::tie(y.first.first, y.first.second, y.second);
  });

  double sum = 0.0;
  while (!candidates.empty()) {
    // A copy is needed, because the erase below would leave a reference to the front element
    // pointing at another candidate.
    const std::pair<Edge, double> taken = candidates.front();
    edges.push_back(taken.first);
    sum += taken.second;
    const int p = taken.first.first, q = taken.first.second;
    candidates.erase(candidates.begin());
    // Dropping every candidate that touches either end keeps the edges taken in this loop from
    // meeting at a point. With candidates (2,9), (2,15) and (9,15), taking (2,9) removes the other
    // two.
    std::erase_if(candidates, [&](const auto& c) {
      return IsPointOnSplitEdge(c.first, p) || IsPointOnSplitEdge(c.first, q);
    });
    std::erase_if(remaining, [&](const CTriangleEx* t) { return IsPointOnTriangle(t, p) && IsPointOnTriangle(t, q); });
  }
  // These triangles lost all their candidates to splits at their corners. Each still has to be
  // cut, so it gets its greatest edge even if that meets another split: corners 2, 9 and 15 give
  // (9,15).
  for (const CTriangleEx* t : remaining) {
    const int* c = t->vertices;
    std::pair<Edge, double> greatest{MakeEdge(c[0], c[1]), 0.0};
    for (const Edge& e : {MakeEdge(c[0], c[2]), MakeEdge(c[1], c[2])})
      if (greatest.first < e) greatest.first = e;
    CalculateEdgeMeasures(greatest);
    edges.push_back(greatest.first);
    sum += greatest.second;
  }
  // Without any edge the result is 1.0, which also avoids a division by zero.
  return edges.empty() ? 1.0 : sum / static_cast<double>(edges.size());
}

// ---- Connecting edges

int CStitchableArea::GetOutlineConnectivityData(std::vector<int>& groups, std::vector<Edge>& edges) {
  // Labels each outline with the group it belongs to when split edges count as links, and returns
  // the number of groups minus one, which is how many more links would join them all. With three
  // outlines and one edge between 0 and 2, groups becomes {0, 1, 0} and the result is 1. Without
  // holes there is one outline and nothing to search.
  if (numberOfHoles == 0) {
    groups.assign(1, 0);
    return 0;
  }
  const std::size_t outlines = numberOfHoles + 1;
  CGraphAlgorithms graph;
  graph.SetNumberOfNodes(outlines);
  for (const Edge& e : edges)
    graph.AddEdge(static_cast<std::size_t>(GetOutlineNumber(e.first)),
                  static_cast<std::size_t>(GetOutlineNumber(e.second)), 1, false);
  graph.PrepareEdgesForOptimization();
  groups.assign(outlines, -1);
  int label = 0;
  for (std::size_t o = 0; o < outlines; ++o) {
    if (groups[o] != -1) continue;
    graph.BreadthFirstSearch(o, kSearchDepth);
    // The start gets its label directly, so this does not depend on whether the search reports its
    // own start as connected.
    groups[o] = label;
    for (std::size_t v = 0; v < outlines; ++v)
      if (graph.IsNodeConnected(v)) groups[v] = label;
    ++label;
  }
  return label - 1;
}

double CStitchableArea::GetBestConnectionEdge(std::size_t outlineA, std::size_t outlineB, std::vector<Edge>& edges,
                                              Edge& best) {
  return BestConnection(outlineA, outlineB, edges, best, nullptr);
}

// Finds the best-scoring triangle side with its first end on outlineA and its second on outlineB.
// If no side qualifies, the result is -1 and best is left as it was. A null candidates list means
// that all triangles are tried.
double CStitchableArea::BestConnection(std::size_t outlineA, std::size_t outlineB, const std::vector<Edge>& edges,
                                       Edge& best, const std::vector<int>* candidates) const {
  const int oa = static_cast<int>(outlineA), ob = static_cast<int>(outlineB);
  std::vector<int> endsA, endsB;
  for (const Edge& e : edges) {
    for (int end : {e.first, e.second}) {
      const int o = GetOutlineNumber(end);
      if (o == oa) endsA.push_back(end);
      if (o == ob) endsB.push_back(end);
    }
  }
  const double sizeA = OutlineSize(oa), sizeB = OutlineSize(ob);

  auto score = [&](int A, int B) {
    // Far from the existing split edges on both outlines scores high.
    double ra = 1.0, rb = 1.0;
    // With no split edge on an outline its factor stays 1. A distance of 0 makes the whole score
    // 0, which still beats the starting -1, so such a connection is taken when there is no better
    // one.
    for (int e : endsA) ra = std::min(ra, GetOutlineDistance(oa, 0, e, A) / sizeA);
    for (int e : endsB) rb = std::min(rb, GetOutlineDistance(ob, 0, e, B) / sizeB);
    // Each factor is the squared sine between the connection and the outline at one side
    // of one end: leaving both outlines at right angles scores high.
    auto sine2 = [](const PointI& p, const PointI& apex, const PointI& q) {
      // An angle of 60 degrees has a squared cosine of 0.25 and gives 0.75; four such factors
      // multiply to about 0.32.
      return 1 - std::fabs(Maths::SignedDotProductSquared(p, apex, q));
    };
    const PointI &pA = P(A), &pB = P(B);
    return ra * rb * sine2(P(GetPrevPointInOutline(A)), pA, pB) * sine2(P(GetNextPointInOutline(A)), pA, pB) *
           sine2(P(GetPrevPointInOutline(B)), pB, pA) * sine2(P(GetNextPointInOutline(B)), pB, pA);
  };

  double bestScore = -1.0;
  auto tryTriangle = [&](const CTriangleEx& t) {
    // Both directions of each side are tried because A has to lie on the first outline and B on
    // the second.
    for (int k = 0; k < 6; ++k) {
      const int A = t.vertices[kEdgeCombinations[k]];
      const int B = t.vertices[kEdgeCombinations[(k + 1) % 6]];
      if (GetOutlineNumber(A) != oa || GetOutlineNumber(B) != ob) continue;
      const double s = score(A, B);
      if (s > bestScore) {  // a score that is not a number never wins
        bestScore = s;
        best = {A, B};
      }
    }
  };
  if (candidates != nullptr) {
    for (int i : *candidates) tryTriangle(triangles[static_cast<std::size_t>(i)]);
  } else {
    // Runs from last to first, the order in which AddInCyclicEdges fills its lists. Since only a
    // strictly higher score replaces the best, the order decides ties, and both paths settle them
    // alike.
    for (std::size_t i = triangles.size(); i-- > 0;) tryTriangle(triangles[i]);
  }
  return bestScore;
}

// Joins the groups of outlines one connection at a time, taking the best-scoring pair that still
// lies in two groups. A hole linked in this way no longer has an uncut ring of triangles around
// it.
void CStitchableArea::AddInCyclicEdges(std::vector<Edge>& edges) {
  std::vector<int> groups;
  GetOutlineConnectivityData(groups, edges);
  if (groups.size() < 2) return;

  // Only triangles with corners on both outlines of a pair can join them, so each pair
  // looks at those alone (last to first), and pairs without any never score. The map
  // keeps the pairs in the order (a, then b) in which ties are settled.
  struct PairData {
    std::vector<int> triangles;
    std::optional<std::pair<double, Edge>> cached;  // alive for this call only
  };
  std::map<std::pair<int, int>, PairData> pairs;
  for (std::size_t i = triangles.size(); i-- > 0;) {
    int o[3];
    for (int k = 0; k < 3; ++k) o[k] = GetOutlineNumber(triangles[i].vertices[k]);
    // Sorting puts the lower outline first in each pair, so one pair has one map key.
    std::sort(o, o + 3);
    const std::pair<int, int> found[3] = {{o[0], o[1]}, {o[0], o[2]}, {o[1], o[2]}};
    for (int k = 0; k < 3; ++k) {
      if (found[k].first == found[k].second) continue;
      // Keeps a triangle from entering the same pair twice. Outlines 0, 0, 1 give the pairs (0,0),
      // (0,1), (0,1): the first joins nothing and the third repeats the second.
      if (k > 0 && found[k] == found[k - 1]) continue;
      if (k == 2 && found[2] == found[0]) continue;
      pairs[found[k]].triangles.push_back(static_cast<int>(i));
    }
  }

  for (;;) {
    double best = -1.0;
    Edge chosen{0, 0};
    for (auto& [pair, data] : pairs) {
      if (groups[static_cast<std::size_t>(pair.first)] == groups[static_cast<std::size_t>(pair.second)]) continue;
      // Groups only ever merge, so each pair that is scored at all is scored on the first pass,
      // against the split edges present before any connection was added.
      if (!data.cached) {
        Edge edge{0, 0};
        const double score = BestConnection(static_cast<std::size_t>(pair.first),
                                            static_cast<std::size_t>(pair.second), edges, edge, &data.triangles);
        data.cached = std::pair{score, edge};
      }
      if (data.cached->first > best) {
        best = data.cached->first;
        chosen = data.cached->second;
      }
    }
    // Reached when all outlines are in one group, or when no remaining pair has a usable side.
    if (best < 0) break;
    edges.push_back(chosen);
    // Both labels are copied before the loop overwrites them. Joining outlines 0 and 2 in {0, 1,
    // 2} gives {2, 1, 2}; each pass removes one group, so the outer loop ends.
    const int g1 = groups[static_cast<std::size_t>(GetOutlineNumber(chosen.first))];
    const int g2 = groups[static_cast<std::size_t>(GetOutlineNumber(chosen.second))];
    for (int& g : groups)
      if (g == g1) g = g2;
  }
}

// ---- Splitting into sub-areas

void CStitchableArea::SplitAreas(std::vector<Edge>& edges) {
  // The four lists run in parallel: one index means the same sub-area in each, so entries must be
  // added and withdrawn together.
  subAreaTriangles.clear();
  subAreaVertices.clear();
  subAreaOutlines.clear();
  subAreaIsThin.clear();
  subAreaTriangles.reserve(2 * edges.size());
  subAreaVertices.reserve(2 * edges.size());
  subAreaOutlines.reserve(2 * edges.size());
  subAreaIsThin.reserve(2 * edges.size());

  const std::size_t count = triangles.size();
  triangleGraph = std::make_unique<CGraphAlgorithms>();
  triangleGraph->SetNumberOfNodes(count);
  Edge shared;
  for (std::size_t i = 0; i < count; ++i) {
    const CTriangleEx& t = triangles[i];
    for (int k = 0; k < t.neighbourCount; ++k) {
      const std::size_t n = static_cast<std::size_t>(t.neighbours[k]);
      // Neighbours are linked only when their common side is not a split edge, so each connected
      // part of the graph is one piece between the cuts.
      if (t.ShareAnEdge(triangles[n], shared) && std::find(edges.begin(), edges.end(), shared) == edges.end())
        triangleGraph->AddEdge(i, n, 1, false);
    }
  }
  triangleGraph->PrepareEdgesForOptimization();

  std::vector<char> unassigned(count, 1);
  std::vector<const CTriangleEx*> piece;
  for (std::size_t s = 0; s < count; ++s) {
    if (!unassigned[s]) continue;
    triangleGraph->BreadthFirstSearch(s, kSearchDepth);
    piece.clear();
    // Starting at s is enough: a connected triangle with a lower index would have been collected
    // earlier, and s with it.
    for (std::size_t i = s; i < count; ++i) {
      if (i != s && !triangleGraph->IsNodeConnected(i)) continue;
      piece.push_back(&triangles[i]);
      unassigned[i] = 0;
    }
    subAreaTriangles.push_back(piece);
    subAreaOutlines.emplace_back();
    // A piece without a region loop is dropped. Its triangles and outline are withdrawn before a
    // thin flag or vertices are added, which keeps the lists aligned, and its triangles stay
    // marked as assigned.
    if (CalculateRegionLoop(edges, piece, subAreaOutlines.back())) {
      subAreaIsThin.push_back(IsTriangleRegionThin(piece) ? 1 : 0);
      SetupSubRegionVertices(static_cast<int>(subAreaTriangles.size()) - 1);
    } else {
      subAreaTriangles.pop_back();
      subAreaOutlines.pop_back();
    }
  }
}

bool CStitchableArea::IsTriangleRegionThin(const std::vector<const CTriangleEx*>& tris) {
  std::vector<CTriangleEx> copy;
  copy.reserve(tris.size());
  for (const CTriangleEx* t : tris) copy.push_back(*t);
  std::vector<std::pair<PointI, PointI>> widths;
  GetTriangulationWidthEdges(copy, widths, kNoExtraWidthEdges);
  std::size_t narrow = 0;
  for (const auto& [a, b] : widths)
    if (Maths::DistanceBetween2Points(a, b) / Divisor() < kNarrowWidth) ++narrow;
  // Multiplying avoids a division, so a region without width segments is simply not thin. One
  // narrow segment among 14 is enough (15 > 14), but one among 15 is not.
  return kThinRatio * narrow > widths.size();
}

// Lists each point of the sub-area once, in rising order: triangles (4,7,9) and (7,9,12) give 4,
// 7, 9, 12. The triangles of the sub-area must already be stored.
void CStitchableArea::SetupSubRegionVertices(int subArea) {
  const std::size_t i = static_cast<std::size_t>(subArea);
  if (subAreaVertices.size() < i + 1) subAreaVertices.resize(i + 1);
  std::vector<int>& vertices = subAreaVertices[i];
  vertices.reserve(kVertexReserve);
  for (const CTriangleEx* t : subAreaTriangles[i]) vertices.insert(vertices.end(), t->vertices, t->vertices + 3);
  std::sort(vertices.begin(), vertices.end());
  vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
}

// ---- Helpers without a caller in the engine

int CStitchableArea::GetFastSplitEdgeCount() {
  // The neighbours have to be connected first, because the search for decision triangles reads
  // them. The total is the decision edges plus one connection for each group of outlines beyond
  // the first; splitEdges is not touched.
  ConnectTriangulation();
  std::vector<const CTriangleEx*> decisionTriangles;
  CollectDecisionTriangles(decisionTriangles);
  std::vector<Edge> edges;
  CollectDecisionEdges(edges, decisionTriangles);
  std::vector<int> groups;
  return static_cast<int>(edges.size()) + GetOutlineConnectivityData(groups, edges);
}

// Extends points from its last entry along the outline up to and including target, forwards for a
// positive direction and backwards for a negative one. On an outline of points 0 to 4, a list
// ending in 3 with target 1 and direction 1 gains 4, 0, 1.
void CStitchableArea::FillInPoints(std::vector<int>& points, int target, int direction) {
  if (points.empty()) return;
  const int start = points.back();
  const int total = static_cast<int>(outlinePoints.size());
  if (start < 0 || start >= total || target < 0 || target >= total) return;
  const int outline = GetOutlineNumber(start);
  // A target elsewhere is never reached: refused rather than walked for ever.
  if (GetOutlineNumber(target) != outline) return;
  if (direction == 0) {
    if (start == target) points.push_back(start);
    return;
  }
  int current = start;
  // One full turn is the limit. When start and target are the same point, the walk goes round the
  // whole outline and ends on it again.
  for (int step = 0; step < OutlineSize(outline); ++step) {
    current = direction > 0 ? GetNextPointInOutline(current) : GetPrevPointInOutline(current);
    points.push_back(current);
    if (current == target) return;
  }
}

}  // namespace KyvSoftware
