#include "autoloom/outlinetosatin/StitchableArea.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "autoloom/outlinetosatin/OutlineDataSource.h"
#include "autoloom/outlinetosatin/OutlineToSatinImpl.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

constexpr int kSearchDepth = 1 << 30;  // unbounded for any graph we build
constexpr std::size_t kOutlineReserve = 1000;
// Edges between outline points this close along the outline count as outline edges.
constexpr int kOutlineEdgeSpan = 4;

// Twice the signed area without the closing pair, y down: negative for a clockwise walk
// on screen. The terms are formed in 64 bits.
double OrientationSum(const std::vector<PointI>& p) {
  double sum = 0.0;
  for (std::size_t k = 0; k + 1 < p.size(); ++k)
    sum += static_cast<double>(std::int64_t{p[k].y} * p[k + 1].x - std::int64_t{p[k].x} * p[k + 1].y);
  return sum;
}

}  // namespace

// ---- CTriangleEx

CStitchableArea::CTriangleEx::CTriangleEx(const Maths::CTriangulate::CTriangle& t) { *this = t; }

CStitchableArea::CTriangleEx& CStitchableArea::CTriangleEx::operator=(const Maths::CTriangulate::CTriangle& t) {
  vertices[0] = t.p1;
  vertices[1] = t.p2;
  vertices[2] = t.p3;
  neighbourCount = 0;
  return *this;
}

bool CStitchableArea::CTriangleEx::ShareAnEdge(const CTriangleEx& other, Edge& edge) const {
  int shared = 0;
  for (int c : vertices) {
    if (c != other.vertices[0] && c != other.vertices[1] && c != other.vertices[2]) continue;
    ++shared;
    if (shared == 1) {
      edge.first = c;
    } else if (shared == 2) {
      edge.second = c;
      if (edge.first > edge.second) std::swap(edge.first, edge.second);
    }
  }
  return shared == 2;
}

// ---- Construction and outlines

CStitchableArea::CStitchableArea() = default;
CStitchableArea::~CStitchableArea() = default;

bool CStitchableArea::Initialize(const IOutlineDataSource* source, COutlineToSatin_Impl* engine) {
  dataSource = source;
  parameters = engine != nullptr ? engine->parameters : nullptr;
  if (dataSource == nullptr || parameters == nullptr) return false;
  return ExtractPixelOutlines();
}

bool CStitchableArea::ExtractPixelOutlines() {
  numberOfHoles = dataSource->GetNumberOfInnerOutlines();
  outlinePoints.clear();
  outlineSizes.clear();
  outlineStarts.clear();
  if (numberOfHoles == static_cast<std::size_t>(-1)) {
    numberOfHoles = outlineSizes.size() - 1;
    return true;
  }

  std::vector<PointI> points;
  points.reserve(kOutlineReserve);
  for (std::size_t i = 0; i <= numberOfHoles; ++i) {
    points.clear();
    const int step = i == 0 ? parameters->outlineStep : parameters->holeStep;
    dataSource->GetOutlinePixels(i, static_cast<std::size_t>(step), points);
    if (points.size() < 3) {
      if (i == 0) return false;
      continue;
    }
    if (!(OrientationSum(points) < 0)) std::reverse(points.begin(), points.end());
    outlineStarts.push_back(static_cast<int>(outlinePoints.size()));
    outlineSizes.push_back(static_cast<int>(points.size()));
    outlinePoints.insert(outlinePoints.end(), points.begin(), points.end());
  }
  numberOfHoles = outlineSizes.size() - 1;
  return true;
}

bool CStitchableArea::IsOutlineClockwise(const std::vector<PointI>& outline) const {
  if (outline.size() < 2) return false;
  return OrientationSum(outline) < 0;
}

int CStitchableArea::GetOutlineNumber(int point) const {
  const auto it = std::upper_bound(outlineStarts.begin(), outlineStarts.end(), point);
  return static_cast<int>(std::distance(outlineStarts.begin(), it)) - 1;
}

int CStitchableArea::GetNextPointInOutline(int point) const {
  const int o = GetOutlineNumber(point);
  const int s = outlineStarts[static_cast<std::size_t>(o)];
  return point - s + 1 < OutlineSize(o) ? point + 1 : s;
}

int CStitchableArea::GetPrevPointInOutline(int point) const {
  const int o = GetOutlineNumber(point);
  const int s = outlineStarts[static_cast<std::size_t>(o)];
  return point > s ? point - 1 : s + OutlineSize(o) - 1;
}

int CStitchableArea::GetOutlineDistance(int outline, int direction, int from, int to) const {
  const int n = OutlineSize(outline);
  if (direction == 0) {
    const int d = std::abs(from - to);
    return std::min(d, n - d);
  }
  int d = direction > 0 ? to - from : from - to;
  if (d <= 0) d += n;
  return d;
}

// ---- Triangulation

bool CStitchableArea::Triangulate() {
  if (outlineSizes.empty()) return false;
  Maths::CTriangulate triangulator;
  if (!triangulator.InitializePoints(static_cast<int>(numberOfHoles + 1), outlineSizes.data(),
                                     outlinePoints.data(), false))
    return false;
  if (!triangulator.Triangulate()) return false;
  triangulator.FilterTriangulation();
  if (triangulator.CheckAndFixTriangulation(2) == 0) return false;
  const int count = triangulator.GetNumberOfTriangles();
  const Maths::CTriangulate::CTriangle* result = triangulator.GetTriangles();
  triangles.clear();
  if (result != nullptr)
    for (int i = 0; i < count; ++i) triangles.emplace_back(result[i]);
  return true;
}

void CStitchableArea::ConnectTriangulation() {
  for (CTriangleEx& t : triangles) t.neighbourCount = 0;
  std::vector<ConnectionSortData> edges;
  edges.reserve(3 * triangles.size());
  for (std::size_t i = triangles.size(); i-- > 0;) {
    const int* c = triangles[i].vertices;
    for (const auto& [a, b] : {std::pair{c[0], c[1]}, std::pair{c[1], c[2]}, std::pair{c[0], c[2]}})
      edges.push_back(ConnectionSortData{std::min(a, b), std::max(a, b), static_cast<int>(i)});
  }
  std::stable_sort(edges.begin(), edges.end());

  auto link = [this](int from, int to) {
    CTriangleEx& t = triangles[static_cast<std::size_t>(from)];
    if (t.neighbourCount < 3) t.neighbours[t.neighbourCount++] = to;
  };
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && !(edges[i] < edges[j])) ++j;
    // An edge on the outline has one triangle; one of three or more is no valid link.
    if (j - i == 2) {
      link(edges[i].triangle, edges[i + 1].triangle);
      link(edges[i + 1].triangle, edges[i].triangle);
    }
    i = j;
  }
}

bool CStitchableArea::IsTriangulationConnected() const {
  if (triangles.empty()) return false;
  // Only whether one piece holds them all is asked: the triangles joined across shared
  // edges into sets, without a graph and its search.
  std::vector<std::size_t> parent(triangles.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&parent](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  std::size_t pieces = triangles.size();
  Edge edge;
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    const CTriangleEx& t = triangles[i];
    for (int k = 0; k < t.neighbourCount; ++k) {
      const std::size_t j = static_cast<std::size_t>(t.neighbours[k]);
      if (!t.ShareAnEdge(triangles.at(j), edge)) continue;
      const std::size_t a = root(i), b = root(j);
      if (a == b) continue;
      parent[std::max(a, b)] = std::min(a, b);
      --pieces;
    }
  }
  return pieces == 1;
}

// ---- Sub-area graph

bool CStitchableArea::GetConnectivity() {
  const std::size_t count = subAreaOutlines.size();
  if (count == 0) return false;
  areaGraph = std::make_unique<CGraphAlgorithms>();
  areaGraph->SetNumberOfNodes(count);

  std::vector<std::vector<PointI>> sorted(subAreaOutlines);
  for (auto& outline : sorted) std::sort(outline.begin(), outline.end(), CommonTypes::LessXY);
  areaLinkPoints.clear();
  linkDistanceCache.clear();

  std::vector<PointI> common;
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      common.clear();
      std::set_intersection(sorted[i].begin(), sorted[i].end(), sorted[j].begin(), sorted[j].end(),
                            std::back_inserter(common), CommonTypes::LessXY);
      if (common.empty()) continue;
      areaGraph->AddEdge(i, j, 1, false);
      areaLinkPoints[{static_cast<int>(i), static_cast<int>(j)}] = common.front();
      areaLinkPoints[{static_cast<int>(j), static_cast<int>(i)}] = common.front();
    }
  }
  areaGraph->PrepareEdgesForOptimization();
  areaGraph->BreadthFirstSearch(0, kSearchDepth);
  for (std::size_t i = 1; i < count; ++i)
    if (!areaGraph->IsNodeConnected(i)) return FixUnconnectedSubRegions();
  return true;
}

bool CStitchableArea::FixUnconnectedSubRegions() {
  const std::size_t count = subAreaVertices.size();
  if (count == 0) return true;
  if (!areaGraph || subAreaOutlines.size() != count) {
    areaGraph = std::make_unique<CGraphAlgorithms>();
    areaGraph->SetNumberOfNodes(count);
  }

  std::vector<int> labels(count, -1);
  int nextLabel = 0;
  for (std::size_t u = 0; u < count; ++u) {
    if (labels[u] != -1) continue;
    areaGraph->BreadthFirstSearch(u, kSearchDepth);
    labels[u] = nextLabel;
    for (std::size_t v = 0; v < count; ++v)
      if (areaGraph->IsNodeConnected(v)) labels[v] = nextLabel;
    ++nextLabel;
  }

  auto stride = [](const std::vector<int>& vertices) {
    return std::clamp<std::size_t>(vertices.size() / 30, 1, 5);
  };
  for (std::size_t round = 0; round <= count; ++round) {
    bool found = false;
    double best = 0.0;
    std::size_t bestV = 0, bestW = 0;
    PointI pv{}, pw{};
    for (std::size_t v = 0; v < count; ++v) {
      const std::vector<int>& vv = subAreaVertices[v];
      const std::size_t sv = stride(vv);
      for (std::size_t w = v + 1; w < count; ++w) {
        if (labels[v] == labels[w]) continue;
        const std::vector<int>& vw = subAreaVertices[w];
        const std::size_t sw = stride(vw);
        for (std::size_t a = 0; a < vv.size(); a += sv) {
          for (std::size_t b = 0; b < vw.size(); b += sw) {
            const double d = Maths::DistanceBetween2Points(P(vv[a]), P(vw[b]));
            if (found && !(d < best)) continue;
            found = true;
            best = d;
            bestV = v;
            bestW = w;
            pv = P(vv[a]);
            pw = P(vw[b]);
          }
        }
      }
    }
    if (!found) break;
    areaGraph->AddEdge(bestV, bestW, 1, false);
    const PointI link{static_cast<int>((std::int64_t{pw.x} + pv.x) / 2),
                      static_cast<int>((std::int64_t{pw.y} + pv.y) / 2)};
    areaLinkPoints[{static_cast<int>(bestV), static_cast<int>(bestW)}] = link;
    areaLinkPoints[{static_cast<int>(bestW), static_cast<int>(bestV)}] = link;
    const int from = labels[bestV], to = labels[bestW];
    for (int& label : labels)
      if (label == from) label = to;
  }
  return std::all_of(labels.begin(), labels.end(), [&](int l) { return l == labels[0]; });
}

// ---- Width edges

namespace {

// The width edges' working lists, kept on the thread: every area's type decision asks.
struct WidthEdgeScratch {
  std::vector<std::pair<int, int>> inner;
  std::vector<std::pair<PointI, PointI>> extra;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const {
    return inner.capacity() * sizeof(inner[0]) + extra.capacity() * sizeof(extra[0]);
  }
};

}  // namespace

void CStitchableArea::GetTriangulationWidthEdges(std::vector<std::pair<PointI, PointI>>& out,
                                                 double spacing) const {
  GetTriangulationWidthEdges(triangles, out, spacing);
}

void CStitchableArea::GetTriangulationWidthEdges(const std::vector<CTriangleEx>& tris,
                                                 std::vector<std::pair<PointI, PointI>>& out,
                                                 double spacing) const {
  auto isOutlineEdge = [this](int a, int b) {
    const int o = GetOutlineNumber(a);
    if (o != GetOutlineNumber(b)) return false;
    const int d = std::abs(a - b);
    return std::min(d, OutlineSize(o) - d) < kOutlineEdgeSpan;
  };

  const ThreadScratch<WidthEdgeScratch> scratch;
  std::vector<Edge>& inner = scratch->inner;
  inner.clear();
  inner.reserve(3 * tris.size());
  std::vector<std::pair<PointI, PointI>>& extra = scratch->extra;
  extra.clear();
  for (const CTriangleEx& t : tris) {
    const int c0 = t.vertices[0], c1 = t.vertices[1], c2 = t.vertices[2];
    const Edge sides[3] = {{c0, c1}, {c1, c2}, {c0, c2}};
    bool isInner[3];
    double length[3];
    for (int k = 0; k < 3; ++k) {
      isInner[k] = !isOutlineEdge(sides[k].first, sides[k].second);
      if (isInner[k]) inner.push_back(MakeEdge(sides[k].first, sides[k].second));
      length[k] = Maths::DistanceBetween2Points(P(sides[k].first), P(sides[k].second));
    }
    int shortest = 0;
    for (int k = 1; k < 3; ++k)
      if (length[k] < length[shortest]) shortest = k;
    if (!isInner[(shortest + 1) % 3] || !isInner[(shortest + 2) % 3]) continue;
    // A spacing of 0 or less has no meaning; it would also ask for endless points.
    if (!(spacing > 0)) continue;
    const double steps = std::floor(length[shortest] / spacing);
    if (!(steps >= 2)) continue;
    // Along the short side in walking order: c0 -> c1, c1 -> c2, c2 -> c0.
    static constexpr int kFrom[3] = {0, 1, 2}, kTo[3] = {1, 2, 0}, kOpposite[3] = {2, 0, 1};
    const PointI& A = P(t.vertices[kFrom[shortest]]);
    const PointI& B = P(t.vertices[kTo[shortest]]);
    const PointI& C = P(t.vertices[kOpposite[shortest]]);
    // Spacings down to half a unit count exactly; finer ones add only repeated pixels and
    // are held to that many, so that a tiny spacing cannot ask for endless points.
    const std::int64_t k = static_cast<std::int64_t>(std::min(steps, 2.0 * (length[shortest] + 1.0)));
    for (std::int64_t j = 1; j < k; ++j) {
      const double s = static_cast<double>(j) / static_cast<double>(k);
      const PointI X{Maths::RoundHalfAwayFromZero((1 - s) * B.x + s * A.x),
                     Maths::RoundHalfAwayFromZero((1 - s) * B.y + s * A.y)};
      extra.emplace_back(X, C);
    }
  }
  std::sort(inner.begin(), inner.end());
  inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
  out.reserve(out.size() + inner.size() + extra.size());
  for (const Edge& e : inner) out.emplace_back(P(e.first), P(e.second));
  out.insert(out.end(), extra.begin(), extra.end());
}

}  // namespace KyvSoftware
