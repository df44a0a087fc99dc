#include "maths/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using CTriangle = Maths::CTriangulate::CTriangle;

namespace {

// Coordinates move with 32-bit machine arithmetic, as the vertex shift of a retry may
// reach the ends of the range.
std::int32_t Wrap(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// The relative slack of a circle's floating-point bounds: far more than their rounding.
constexpr double kRelative = 0x1p-40;

// The vertices in x order, cut into blocks of consecutive indices, each block's vertices
// also in y order: the first vertex after a given one that a circle's test takes, looking
// only at the blocks the circle reaches and in them at the vertices level with it.
class VertexBlocks {
 public:
  void Build(const std::vector<PointI>& vertices) {
    points = &vertices;
    const auto n = static_cast<int>(vertices.size());
    entries.resize(vertices.size());
    blocks.clear();
    for (int begin = 0; begin < n; begin += size) {
      const int end = std::min(n, begin + size);
      Block block{vertices[static_cast<std::size_t>(begin)].x, vertices[static_cast<std::size_t>(end - 1)].x,
                  vertices[static_cast<std::size_t>(begin)].y, vertices[static_cast<std::size_t>(begin)].y, {}};
      for (int i = begin; i < end; ++i) {
        const PointI& p = vertices[static_cast<std::size_t>(i)];
        block.top = std::min(block.top, p.y);
        block.bottom = std::max(block.bottom, p.y);
        entries[static_cast<std::size_t>(i)] = Entry{p.y, p.x, i};
      }
      std::sort(entries.begin() + begin, entries.begin() + end,
                [](const Entry& a, const Entry& b) { return a.y < b.y || (a.y == b.y && a.index < b.index); });
      for (int k = 0; k < kGroups; ++k)
        block.groupTop[k] = begin + k * kGroup < end ? entries[static_cast<std::size_t>(begin + k * kGroup)].y : INT32_MAX;
      blocks.push_back(block);
    }
  }

  // The lowest index from first on of a vertex inside the circle, where a vertex is looked
  // at only while no earlier one from first on lies beyond its right end; -1 for none.
  // Points too near the circle for its bounds go to the exact test.
  template <class Exact>
  int FirstInside(const Maths::CCircumcircle::Reach& bounds, int first, const Exact& exact) const {
    const auto n = static_cast<int>(points->size());
    const double xc = bounds.cx, yc = bounds.cy;
    // A vertex beyond this has passed the circle.
    const double right = xc + std::sqrt(bounds.outer) * (1 + kRelative) + 1;
    for (int b = first / size; b * size < n; ++b) {
      const Block& block = blocks[static_cast<std::size_t>(b)];
      const int begin = std::max(first, b * size);
      int last = std::min(n, b * size + size) - 1;
      bool final = false;
      if (block.right > right) {
        // The first vertex beyond right is in this block: it is the last looked at.
        const auto beyond = std::partition_point(points->begin() + begin, points->begin() + last + 1,
                                                 [right](const PointI& p) { return !(p.x > right); });
        last = std::max(begin, static_cast<int>(beyond - points->begin()));
        final = true;
      }
      // The box's nearest and farthest points are vertex coordinates, so the bounds say
      // what they say of a vertex: its nearest point surely outside, no vertex is
      // inside; its farthest surely inside, all are.
      const double nx = xc < block.left ? block.left - xc : xc > block.right ? xc - block.right : 0.0;
      const double ny = yc < block.top ? block.top - yc : yc > block.bottom ? yc - block.bottom : 0.0;
      if (!(nx * nx + ny * ny > bounds.outer)) {
        const double fx = std::max(std::fabs(block.left - xc), std::fabs(block.right - xc));
        const double fy = std::max(std::fabs(block.top - yc), std::fabs(block.bottom - yc));
        if (fx * fx + fy * fy < bounds.inner) return begin;
        // The rows the circle may cover over the block's columns, with room to spare.
        const double reach = std::sqrt(std::max(0.0, bounds.outer - nx * nx * (1 - kRelative))) * (1 + kRelative) + 1;
        // From the last group that starts above the rows.
        int group = 0;
        while (group + 1 < kGroups && block.groupTop[group + 1] < yc - reach) ++group;
        const auto to = entries.begin() + std::min(n, b * size + size);
        int best = -1;
        for (auto e = entries.begin() + b * size + group * kGroup; e != to && e->y <= yc + reach; ++e)
          if (e->index >= begin && e->index <= last && (best < 0 || e->index < best)) {
            const PointI p{e->x, e->y};
            const int side = bounds.Side(p);
            if (side == 1 || (side < 0 && exact(p))) best = e->index;
          }
        if (best >= 0) return best;
      }
      if (final) return -1;
    }
    return -1;
  }

 private:
  struct Entry {
    int y, x, index;
  };
  static constexpr int size = 64;
  // A block's vertices in y order come in groups of kGroup, each known by its first row.
  static constexpr int kGroup = 8, kGroups = size / kGroup;
  struct Block {
    int left, right, top, bottom;
    int groupTop[kGroups];
  };
  const std::vector<PointI>* points = nullptr;
  std::vector<Entry> entries;
  std::vector<Block> blocks;
};

}  // namespace

class CTriangulate_Impl {
 public:
  struct PointIEx {
    PointI point;
    int contour;
    int indexInContour;
    int globalIndex;
  };

  struct CEdge {
    int p1;
    int p2;
    friend bool operator==(const CEdge&, const CEdge&) = default;
    friend bool operator<(const CEdge& a, const CEdge& b) {
      return a.p1 < b.p1 || (a.p1 == b.p1 && a.p2 < b.p2);
    }
  };

  static bool VertexSortXThenY(const PointIEx& a, const PointIEx& b) {
    return a.point.x < b.point.x || (a.point.x == b.point.x && a.point.y < b.point.y);
  }

  CTriangulate_Impl() { Reset(); }

  bool InitializePoints(int outlineCount, const int* counts, const PointI* points,
                        bool rejectDuplicates);
  void PrepareBuffers();
  // A fresh buffer of 4N + 5 triangles, leaving the handed-out result alone.
  void PrepareTriangleBuffer();
  int GetMaxTriangles() const { return static_cast<int>(triangles.size()); }
  // False when the super triangle's corners do not fit an int: no pass can be right then.
  bool SetupSuperTriangle();
  static void GetTriangleToCoverRect(const RectI& r, PointI* out);
  // The circle a triangle caches; false for collinear corners.
  static bool CircumCircle(int x1, int y1, const int& x2, const int& y2, int x3, int y3,
                           double& xc, double& yc, double& rsqr);
  void SetupEdgeBuffer(int x, int y);
  // The same edges in the same order, and the same buffer after, as SetupEdgeBuffer, from
  // a compact list of the triangles still to be tested and those filed under vertex i
  // instead of the whole buffer.
  void SetupEdgeBufferFromOpen(int i);
  void TagMultipleEdges();
  void RemoveZeroTriangles();
  bool Triangulate();
  bool HasOverusedEdge() const;
  void ShiftVertices(int d);
  std::vector<CTriangle>& GeneratedUnsortedTriangles();

  void Reset();
  void RemoveTriangle(int slot) {
    --triangleCount;
    triangles[static_cast<std::size_t>(slot)] = triangles[static_cast<std::size_t>(triangleCount)];
    complete[static_cast<std::size_t>(slot)] = complete[static_cast<std::size_t>(triangleCount)];
  }
  const PointI& Vertex(int i) const { return vertices[static_cast<std::size_t>(i)].point; }

  // Own copy of the input; the outlines below point into it, so they move with a retry.
  std::vector<PointI> allPoints;
  std::vector<std::pair<const PointI*, int>> contours;
  std::vector<PointIEx> vertices;  // sorted input, then the three super-triangle slots
  PointIEx* vertexData = nullptr;
  int pointCount = 0;
  bool lastPassFailed = false;
  std::vector<CTriangle> triangles;
  int triangleCount = 0;
  std::vector<CEdge> edges;
  std::vector<int> complete;
  std::vector<CTriangle> result;

  // With the vertices in x order a triangle is tested by each later vertex until one lies
  // in its circle, which removes it, or one lies beyond the circle's right end, after
  // which it is complete. The triangles with a circle are tested from a compact list; one
  // that stays there long is filed instead under the vertex that will remove it: the
  // first, from the next one up to the last not beyond the circle, that the circle test
  // takes. Every triangle in the buffer has an id, with its slot and the last vertex that
  // removed it; the id of a removed triangle is taken again by a new one.
  struct OpenTriangle {
    Maths::CCircumcircle::Reach circle;  // a vertex that has passed it completes the triangle
    int id;
    int since;  // the vertex after which it is tested
  };
  // The circle of the triangle with the given id, for the exact test and the search.
  Maths::CCircumcircle CircleOf(int id) const {
    const CTriangle& t = triangles[static_cast<std::size_t>(triangleSlot[static_cast<std::size_t>(id)])];
    Maths::CCircumcircle circle;
    circle.Set(Vertex(t.p1), Vertex(t.p2), Vertex(t.p3));
    return circle;
  }
  static constexpr int kScansBeforeFiling = 32;
  bool fromOpen = false;
  std::vector<OpenTriangle> open;
  std::vector<PointI> sortedPoints;  // the vertices' positions, for vertexBlocks
  VertexBlocks vertexBlocks;
  std::vector<int> removedBy;        // the first triangle id filed under each vertex, or -1
  std::vector<int> filedNext;        // the next id filed under the same vertex
  std::vector<int> slotTriangle;     // id of the triangle in each buffer slot
  std::vector<int> triangleSlot;
  std::vector<int> triangleHit;
  std::vector<int> freeIds;
  std::vector<int> hitSlots;
  struct EdgeSlot {
    CEdge edge{-1, -1};
    int waiting = -1;
    std::uint64_t stamp = 0;
  };
  std::vector<EdgeSlot> edgeTable;
  std::uint64_t edgeStamp = 0;

  void NewTriangle(int slot, int madeBy);
  void MoveTriangle(int from, int to);
};

class CTriangulate_Filter {
 public:
  explicit CTriangulate_Filter(CTriangulate_Impl* impl) : m_impl(impl) {}

  void FilterContour(unsigned contour);
  bool IsTriangleOnContour(const CTriangle& t, unsigned contour) const;
  bool IsGoodTriangle(unsigned contour, const CTriangle& t, bool sameOrientation);

  static bool IsPolygonClockwise(const PointI* points, int n);
  static void RotateVector(double& x, double& y, const double& s, const double& c);
  // The points are integers: the side tests are exact products, whatever the coordinates.
  static int IsAngleClockwiselyWide(std::int64_t px, std::int64_t py, std::int64_t vx,
                                    std::int64_t vy, std::int64_t nx, std::int64_t ny);
  static bool IsPointToLeftOfLine(std::int64_t ax, std::int64_t ay, std::int64_t bx,
                                  std::int64_t by, std::int64_t qx, std::int64_t qy);
  static bool IsPointLocallyOutsideClockwisePolygon(std::int64_t px, std::int64_t py,
                                                    std::int64_t vx, std::int64_t vy,
                                                    std::int64_t nx, std::int64_t ny,
                                                    std::int64_t qx, std::int64_t qy);

 private:
  CTriangulate_Impl* m_impl;
};

// ---- Loading and buffers

void CTriangulate_Impl::Reset() {
  allPoints.clear();
  contours.clear();
  pointCount = 0;
  lastPassFailed = false;
  vertices.assign(3, PointIEx{PointI{0, 0}, -1, -1, -1});
  vertexData = vertices.data();
  PrepareBuffers();
}

bool CTriangulate_Impl::InitializePoints(int outlineCount, const int* counts,
                                         const PointI* points, bool rejectDuplicates) {
  Reset();
  if (outlineCount < 0 || (outlineCount > 0 && counts == nullptr)) return false;
  std::int64_t total = 0;
  for (int j = 0; j < outlineCount; ++j) {
    if (counts[j] < 0) return false;
    total += counts[j];
  }
  // Room for the triangle buffer of 4N + 5 in an int.
  if (total > (0x7FFFFFFF - 5) / 4 || (total > 0 && points == nullptr)) return false;
  const int n = static_cast<int>(total);

  allPoints.assign(points, points + n);
  std::vector<PointIEx> sorted;
  sorted.reserve(static_cast<std::size_t>(n) + 3);
  int g = 0;
  for (int j = 0; j < outlineCount; ++j) {
    contours.emplace_back(allPoints.data() + g, counts[j]);
    for (int k = 0; k < counts[j]; ++k)
      sorted.push_back(PointIEx{allPoints[static_cast<std::size_t>(g + k)], j, k, g + k});
    g += counts[j];
  }
  std::stable_sort(sorted.begin(), sorted.end(), VertexSortXThenY);
  if (rejectDuplicates) {
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].point == sorted[i - 1].point) {
        Reset();
        return false;
      }
  }
  sorted.resize(static_cast<std::size_t>(n) + 3, PointIEx{PointI{0, 0}, -1, -1, -1});
  vertices = std::move(sorted);
  vertexData = vertices.data();
  pointCount = n;
  PrepareBuffers();
  return true;
}

void CTriangulate_Impl::PrepareBuffers() {
  PrepareTriangleBuffer();
  result.clear();
  if (edges.capacity() < 200) edges.reserve(200);
}

void CTriangulate_Impl::PrepareTriangleBuffer() {
  const std::size_t size = 4 * static_cast<std::size_t>(pointCount) + 5;
  triangles.assign(size, CTriangle{});
  complete.assign(size, 0);
  triangleCount = 0;
}

// ---- Delaunay pass

void CTriangulate_Impl::GetTriangleToCoverRect(const RectI& r, PointI* out) {
  const std::int64_t l = r.left, t = r.top, rt = r.right, b = r.bottom;
  out[0] = PointI{Wrap(l - 2), Wrap(b + 2)};
  out[1] = PointI{Wrap(l - 2), Wrap(t - (rt - l) - 4)};
  out[2] = PointI{Wrap(rt + (b - t) + 4), Wrap(b + 2)};
}

bool CTriangulate_Impl::SetupSuperTriangle() {
  RectI bounds{0, 0, 0, 0};
  if (pointCount > 0) {
    std::vector<PointI> real(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) real[static_cast<std::size_t>(i)] = Vertex(i);
    bounds = Maths::GetBoundingRectangle(real.data(), pointCount);
  }
  const std::int64_t l = bounds.left, t = bounds.top, rt = bounds.right, b = bounds.bottom;
  const std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  const std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  if (l - 2 < lowest || b + 2 > highest || t - (rt - l) - 4 < lowest || rt + (b - t) + 4 > highest) return false;
  PointI corners[3];
  GetTriangleToCoverRect(bounds, corners);
  for (int k = 0; k < 3; ++k)
    vertices[static_cast<std::size_t>(pointCount + k)] = PointIEx{corners[k], -1, -1, -1};
  triangles[0] = CTriangle{pointCount, pointCount + 1, pointCount + 2, 0, 0, 0, 0, 0};
  complete[0] = 0;
  triangleCount = 1;
  return true;
}

bool CTriangulate_Impl::CircumCircle(int x1, int y1, const int& x2, const int& y2, int x3,
                                     int y3, double& xc, double& yc, double& rsqr) {
  Maths::CCircumcircle circle;
  if (!circle.Set(PointI{x1, y1}, PointI{x2, y2}, PointI{x3, y3})) return false;
  circle.Cached(xc, yc, rsqr);
  return true;
}

void CTriangulate_Impl::SetupEdgeBuffer(int x, int y) {
  for (int j = 0; j < triangleCount;) {
    CTriangle& t = triangles[static_cast<std::size_t>(j)];
    if (complete[static_cast<std::size_t>(j)] != 0 || t.circleState == 1) {
      ++j;
      continue;
    }
    const PointI& a = Vertex(t.p1);
    const PointI& b = Vertex(t.p2);
    const PointI& c = Vertex(t.p3);
    if (t.circleState == 0) {
      if (!CircumCircle(a.x, a.y, b.x, b.y, c.x, c.y, t.xc, t.yc, t.rsqr)) {
        t.circleState = 1;
        ++j;
        continue;
      }
      t.r = std::sqrt(t.rsqr);
      t.circleState = 2;
    }
    // The tests take the circle from the corners, not from the cached one, which is not
    // exact.
    Maths::CCircumcircle circle;
    circle.Set(a, b, c);
    // Points come in x order: a circle wholly to the left is never reached again.
    if (circle.Bounds().Passed(x)) complete[static_cast<std::size_t>(j)] = 1;
    if (circle.Contains(PointI{x, y})) {
      edges.push_back(CEdge{std::min(t.p1, t.p2), std::max(t.p1, t.p2)});
      edges.push_back(CEdge{std::min(t.p2, t.p3), std::max(t.p2, t.p3)});
      edges.push_back(CEdge{std::min(t.p3, t.p1), std::max(t.p3, t.p1)});
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
}

void CTriangulate_Impl::TagMultipleEdges() {
  // Equal edges cancel pairwise in buffer order; of an odd number the last one stays.
  const std::size_t m = edges.size();
  if (m <= 24) {
    // Each edge as one 64-bit word; a cancelled one is all ones, which no edge is.
    std::uint64_t keys[24];
    for (std::size_t j = 0; j < m; ++j)
      keys[j] = std::uint64_t{static_cast<std::uint32_t>(edges[j].p1)} << 32 | static_cast<std::uint32_t>(edges[j].p2);
    constexpr std::uint64_t kCancelled = ~std::uint64_t{0};
    for (std::size_t j = 0; j + 1 < m; ++j) {
      if (keys[j] == kCancelled) continue;
      for (std::size_t k = j + 1; k < m; ++k)
        if (keys[j] == keys[k]) {
          keys[j] = keys[k] = kCancelled;
          edges[j] = CEdge{-1, -1};
          edges[k] = CEdge{-1, -1};
          break;
        }
    }
    return;
  }
  // A hash table of the edges met so far, each with its occurrence still waiting for a
  // partner (-1 for none); a stamp per call spares clearing it.
  std::size_t size = 64;
  while (size < 2 * m) size *= 2;
  if (edgeTable.size() < size) edgeTable.assign(size, EdgeSlot{});
  ++edgeStamp;
  const std::size_t mask = size - 1;
  for (std::size_t j = 0; j < m; ++j) {
    const CEdge e = edges[j];
    std::size_t h = (static_cast<std::size_t>(static_cast<std::uint32_t>(e.p1)) * 0x9E3779B97F4A7C15ull ^
                     static_cast<std::size_t>(static_cast<std::uint32_t>(e.p2)) * 0xC2B2AE3D27D4EB4Full) >> 20;
    for (;; ++h) {
      EdgeSlot& slot = edgeTable[h & mask];
      if (slot.stamp != edgeStamp) {
        slot = EdgeSlot{e, static_cast<int>(j), edgeStamp};
        break;
      }
      if (!(slot.edge == e)) continue;
      if (slot.waiting >= 0) {
        edges[static_cast<std::size_t>(slot.waiting)] = CEdge{-1, -1};
        edges[j] = CEdge{-1, -1};
        slot.waiting = -1;
      } else {
        slot.waiting = static_cast<int>(j);
      }
      break;
    }
  }
}

void CTriangulate_Impl::NewTriangle(int slot, int madeBy) {
  int id;
  if (freeIds.empty()) {
    id = static_cast<int>(triangleSlot.size());
    triangleSlot.push_back(slot);
    triangleHit.push_back(-1);
    filedNext.push_back(-1);
  } else {
    id = freeIds.back();
    freeIds.pop_back();
    triangleSlot[static_cast<std::size_t>(id)] = slot;
    triangleHit[static_cast<std::size_t>(id)] = -1;
  }
  slotTriangle[static_cast<std::size_t>(slot)] = id;
  // The plain pass computes a circle when the next vertex comes; a triangle made by the
  // last vertex keeps none.
  if (madeBy + 1 >= pointCount) return;
  CTriangle& t = triangles[static_cast<std::size_t>(slot)];
  Maths::CCircumcircle circle;
  if (!circle.Set(Vertex(t.p1), Vertex(t.p2), Vertex(t.p3))) {
    t.circleState = 1;  // never tested, never removed
    return;
  }
  t.circleState = 2;  // the cached circle follows once the pass is done
  open.push_back(OpenTriangle{circle.Bounds(), id, madeBy});
}

void CTriangulate_Impl::MoveTriangle(int from, int to) {
  triangles[static_cast<std::size_t>(to)] = triangles[static_cast<std::size_t>(from)];
  complete[static_cast<std::size_t>(to)] = complete[static_cast<std::size_t>(from)];
  const int id = slotTriangle[static_cast<std::size_t>(from)];
  slotTriangle[static_cast<std::size_t>(to)] = id;
  triangleSlot[static_cast<std::size_t>(id)] = to;
}

void CTriangulate_Impl::SetupEdgeBufferFromOpen(int i) {
  const int x = Vertex(i).x, y = Vertex(i).y;
  hitSlots.clear();
  for (int id = removedBy[static_cast<std::size_t>(i)]; id >= 0; id = filedNext[static_cast<std::size_t>(id)]) {
    triangleHit[static_cast<std::size_t>(id)] = i;
    hitSlots.push_back(triangleSlot[static_cast<std::size_t>(id)]);
  }
  for (std::size_t k = 0; k < open.size();) {
    const OpenTriangle& t = open[k];
    const int side = t.circle.Side(PointI{x, y});
    const bool hit = side >= 0 ? side == 1 : CircleOf(t.id).Contains(PointI{x, y});
    if (hit) {
      triangleHit[static_cast<std::size_t>(t.id)] = i;
      hitSlots.push_back(triangleSlot[static_cast<std::size_t>(t.id)]);
    }
    // Points come in x order: a circle wholly to the left is never reached again. One
    // still open after many vertices is filed under the one that will remove it, if any.
    const bool beyond = t.circle.Passed(x);
    if (!hit && !beyond && i - t.since >= kScansBeforeFiling && i + 1 < pointCount) {
      const int by = vertexBlocks.FirstInside(t.circle, i + 1,
                                              [&](const PointI& p) { return CircleOf(t.id).Contains(p); });
      if (by >= 0) {
        filedNext[static_cast<std::size_t>(t.id)] = removedBy[static_cast<std::size_t>(by)];
        removedBy[static_cast<std::size_t>(by)] = t.id;
      }
    } else if (!hit && !beyond) {
      ++k;
      continue;
    }
    open[k] = open.back();
    open.pop_back();
  }
  // Removal as the plain pass does it, slot by slot upwards, each freed slot taking the
  // last triangle and being looked at again.
  std::sort(hitSlots.begin(), hitSlots.end());
  std::size_t next = 0;
  int again = -1;
  for (;;) {
    int j = again;
    again = -1;
    if (j < 0) {
      if (next == hitSlots.size() || hitSlots[next] >= triangleCount) break;
      j = hitSlots[next++];
    }
    const CTriangle& t = triangles[static_cast<std::size_t>(j)];
    edges.push_back(CEdge{std::min(t.p1, t.p2), std::max(t.p1, t.p2)});
    edges.push_back(CEdge{std::min(t.p2, t.p3), std::max(t.p2, t.p3)});
    edges.push_back(CEdge{std::min(t.p3, t.p1), std::max(t.p3, t.p1)});
    freeIds.push_back(slotTriangle[static_cast<std::size_t>(j)]);
    --triangleCount;
    if (j == triangleCount) continue;
    MoveTriangle(triangleCount, j);
    if (triangleHit[static_cast<std::size_t>(slotTriangle[static_cast<std::size_t>(j)])] == i) again = j;
  }
}

void CTriangulate_Impl::RemoveZeroTriangles() {
  for (int j = 0; j < triangleCount;) {
    const CTriangle& t = triangles[static_cast<std::size_t>(j)];
    const PointI& a = Vertex(t.p1);
    const PointI& b = Vertex(t.p2);
    const PointI& c = Vertex(t.p3);
    // Differences reach 2^32, so their products need more than 64 bits.
    using W = __int128;
    if ((W{a.x} - b.x) * (W{a.y} - c.y) == (W{a.y} - b.y) * (W{a.x} - c.x)) {
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
}

bool CTriangulate_Impl::Triangulate() {
  // Every pass starts from the full buffer: a pass holds the super triangle's triangles
  // as well, so the count a previous pass left is too small.
  PrepareTriangleBuffer();
  lastPassFailed = true;
  if (!SetupSuperTriangle()) {
    triangleCount = 0;
    triangles.clear();
    complete.clear();
    return false;
  }
  // Dropping completed triangles for good and filing triangles under the vertex that
  // removes them rely on the x order of the vertices, which a retry's shift may break at
  // the ends of the int range; then every insertion scans the buffer.
  fromOpen = true;
  for (int i = 1; i < pointCount && fromOpen; ++i) fromOpen = Vertex(i - 1).x <= Vertex(i).x;
  if (fromOpen) {
    sortedPoints.resize(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) sortedPoints[static_cast<std::size_t>(i)] = Vertex(i);
    vertexBlocks.Build(sortedPoints);
    removedBy.assign(static_cast<std::size_t>(pointCount), -1);
    filedNext.clear();
    open.clear();
    slotTriangle.assign(triangles.size(), -1);
    triangleSlot.clear();
    triangleHit.clear();
    freeIds.clear();
    // An id is made only when every id is held by a live triangle: never more than the
    // buffer holds, so their lists take that room once.
    triangleSlot.reserve(triangles.size());
    triangleHit.reserve(triangles.size());
    filedNext.reserve(triangles.size());
    NewTriangle(0, -1);
  }
  for (int i = 0; i < pointCount; ++i) {
    edges.clear();
    if (fromOpen)
      SetupEdgeBufferFromOpen(i);
    else
      SetupEdgeBuffer(Vertex(i).x, Vertex(i).y);
    TagMultipleEdges();
    for (const CEdge& e : edges) {
      if (e.p1 < 0) continue;
      if (triangleCount >= GetMaxTriangles()) {
        // The buffer is left mid-insertion, its triangles still on the super triangle
        // (no input index): hand out none rather than those.
        triangleCount = 0;
        triangles.clear();
        complete.clear();
        return false;
      }
      triangles[static_cast<std::size_t>(triangleCount)] = CTriangle{e.p1, e.p2, i, 0, 0, 0, 0, 0};
      complete[static_cast<std::size_t>(triangleCount)] = 0;
      if (fromOpen) NewTriangle(triangleCount, i);
      ++triangleCount;
    }
  }
  for (int j = 0; j < triangleCount;) {
    const CTriangle& t = triangles[static_cast<std::size_t>(j)];
    if (t.p1 >= pointCount || t.p2 >= pointCount || t.p3 >= pointCount) {
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
  RemoveZeroTriangles();
  triangles.resize(static_cast<std::size_t>(triangleCount));
  complete.resize(static_cast<std::size_t>(triangleCount));
  lastPassFailed = false;
  if (fromOpen) {
    // Only the triangles kept need the circle the plain pass caches.
    for (CTriangle& t : triangles) {
      if (t.circleState != 2) continue;
      Maths::CCircumcircle circle;
      circle.Set(Vertex(t.p1), Vertex(t.p2), Vertex(t.p3));
      circle.Cached(t.xc, t.yc, t.rsqr);
      t.r = std::sqrt(t.rsqr);
    }
  }
  return true;
}

bool CTriangulate_Impl::HasOverusedEdge() const {
  return Maths::HasEdgeOfThreeTriangles(triangles.data(), triangleCount, static_cast<int>(vertices.size()));
}

void CTriangulate_Impl::ShiftVertices(int d) {
  auto shift = [d](PointI& p) {
    p = PointI{Wrap(std::int64_t{p.x} + d), Wrap(std::int64_t{p.y} + d)};
  };
  for (PointIEx& v : vertices) shift(v.point);
  for (PointI& p : allPoints) shift(p);
}

std::vector<CTriangle>& CTriangulate_Impl::GeneratedUnsortedTriangles() {
  if (result.empty()) {
    result.assign(triangles.begin(), triangles.begin() + triangleCount);
    for (CTriangle& t : result) {
      t.p1 = vertices[static_cast<std::size_t>(t.p1)].globalIndex;
      t.p2 = vertices[static_cast<std::size_t>(t.p2)].globalIndex;
      t.p3 = vertices[static_cast<std::size_t>(t.p3)].globalIndex;
    }
  }
  return result;
}

// ---- Filtering

bool CTriangulate_Filter::IsPolygonClockwise(const PointI* points, int n) {
  return Maths::IsOutlineClockwise(points, n);
}

void CTriangulate_Filter::RotateVector(double& x, double& y, const double& s, const double& c) {
  const double nx = c * x - s * y;
  const double ny = s * x + c * y;
  x = nx;
  y = ny;
}

int CTriangulate_Filter::IsAngleClockwiselyWide(std::int64_t px, std::int64_t py,
                                                std::int64_t vx, std::int64_t vy,
                                                std::int64_t nx, std::int64_t ny) {
  // The sign of the turn at V; a repeated outline point (P = V) has none.
  using W = __int128;
  const W t = W{py - vy} * (nx - vx) - W{px - vx} * (ny - vy);
  return t == 0 ? 0 : t < 0 ? -1 : 1;
}

bool CTriangulate_Filter::IsPointToLeftOfLine(std::int64_t ax, std::int64_t ay, std::int64_t bx,
                                              std::int64_t by, std::int64_t qx, std::int64_t qy) {
  using W = __int128;
  return W{qx - ax} * (by - ay) > W{qy - ay} * (bx - ax);
}

bool CTriangulate_Filter::IsPointLocallyOutsideClockwisePolygon(std::int64_t px, std::int64_t py,
                                                                std::int64_t vx, std::int64_t vy,
                                                                std::int64_t nx, std::int64_t ny,
                                                                std::int64_t qx, std::int64_t qy) {
  using W = __int128;
  const bool r1 = IsPointToLeftOfLine(px, py, vx, vy, qx, qy);
  const bool r2 = W{ny - vy} * (qx - vx) > W{nx - vx} * (qy - vy);
  switch (IsAngleClockwiselyWide(px, py, vx, vy, nx, ny)) {
    case -1:
      return r1 && r2;
    case 1:
      return r1 || r2;
    default:
      return r1;
  }
}

bool CTriangulate_Filter::IsTriangleOnContour(const CTriangle& t, unsigned contour) const {
  const int c = static_cast<int>(contour);
  return m_impl->vertices[static_cast<std::size_t>(t.p1)].contour == c ||
         m_impl->vertices[static_cast<std::size_t>(t.p2)].contour == c ||
         m_impl->vertices[static_cast<std::size_t>(t.p3)].contour == c;
}

bool CTriangulate_Filter::IsGoodTriangle(unsigned contour, const CTriangle& t,
                                         bool sameOrientation) {
  const int c = static_cast<int>(contour);
  const PointI* outline = m_impl->contours[contour].first;
  const int n = m_impl->contours[contour].second;
  const int sides[3][2] = {{t.p1, t.p2}, {t.p2, t.p3}, {t.p3, t.p1}};
  for (const auto& side : sides) {
    const CTriangulate_Impl::PointIEx& v = m_impl->vertices[static_cast<std::size_t>(side[0])];
    const CTriangulate_Impl::PointIEx& w = m_impl->vertices[static_cast<std::size_t>(side[1])];
    if (v.contour != c) continue;
    const int prev = (v.indexInContour + n - 1) % n;
    const int next = (v.indexInContour + 1) % n;
    if (w.contour == c && (w.indexInContour == prev || w.indexInContour == next)) continue;
    PointI p = outline[prev];
    PointI q = outline[next];
    if (!sameOrientation) std::swap(p, q);
    if (IsPointLocallyOutsideClockwisePolygon(p.x, p.y, v.point.x, v.point.y, q.x, q.y, w.point.x,
                                              w.point.y))
      return false;
  }
  return true;
}

void CTriangulate_Filter::FilterContour(unsigned contour) {
  CTriangulate_Impl& impl = *m_impl;
  const auto& [outline, n] = impl.contours[contour];
  const bool sameOrientation = (contour == 0) == IsPolygonClockwise(outline, n);
  for (int j = 0; j < impl.triangleCount;) {
    const CTriangle& t = impl.triangles[static_cast<std::size_t>(j)];
    if (IsTriangleOnContour(t, contour) && !IsGoodTriangle(contour, t, sameOrientation)) {
      impl.RemoveTriangle(j);
      continue;
    }
    ++j;
  }
  impl.triangles.resize(static_cast<std::size_t>(impl.triangleCount));
  impl.complete.resize(static_cast<std::size_t>(impl.triangleCount));
}

}  // namespace KyvSoftware

namespace KyvSoftware::Maths {

bool HasEdgeOfThreeTriangles(const CTriangulate::CTriangle* triangles, int count, int vertexCount) {
  // The edges' upper ends filed under their lower ends: an edge of three triangles or more
  // repeats within its lower end's few, where the last round that saw each upper end and
  // how often tells it without sorting every edge.
  const auto v = static_cast<std::size_t>(std::max(vertexCount, 0));
  std::vector<int> start(v + 1, 0);
  auto each = [&](auto&& edge) {
    for (int j = 0; j < count; ++j) {
      const CTriangulate::CTriangle& t = triangles[j];
      edge(std::min(t.p1, t.p2), std::max(t.p1, t.p2));
      edge(std::min(t.p2, t.p3), std::max(t.p2, t.p3));
      edge(std::min(t.p3, t.p1), std::max(t.p3, t.p1));
    }
  };
  each([&](int low, int) { ++start[static_cast<std::size_t>(low) + 1]; });
  for (std::size_t k = 1; k <= v; ++k) start[k] += start[k - 1];
  std::vector<int> upper(static_cast<std::size_t>(start[v]));
  std::vector<int> at(start.begin(), start.end() - 1);
  each([&](int low, int high) { upper[static_cast<std::size_t>(at[static_cast<std::size_t>(low)]++)] = high; });
  std::vector<int> seenIn(v, -1), seen(v, 0);
  for (std::size_t low = 0; low < v; ++low) {
    const auto end = static_cast<std::size_t>(start[low + 1]);
    if (end - static_cast<std::size_t>(start[low]) < 3) continue;
    for (auto k = static_cast<std::size_t>(start[low]); k < end; ++k) {
      const auto high = static_cast<std::size_t>(upper[k]);
      if (seenIn[high] != static_cast<int>(low)) {
        seenIn[high] = static_cast<int>(low);
        seen[high] = 0;
      }
      if (++seen[high] == 3) return true;
    }
  }
  return false;
}

bool IsOutlineClockwise(const PointI* points, int n) {
  // Each term alone can reach 2^63 for coordinates near the int range.
  __int128 s = 0;
  for (int i = 0; i < n; ++i) {
    const PointI& a = points[i];
    const PointI& b = points[(i + 1) % n];
    s += static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
  }
  return s > 0;
}

namespace {

// A 256-bit two's complement integer: the circle test sums products of three coordinate
// differences, which for int coordinates reach 2^132.
struct Int256 {
  std::uint64_t w[4];
};

Int256 Negated(const Int256& a) {
  Int256 r{};
  unsigned __int128 carry = 1;
  for (int k = 0; k < 4; ++k) {
    const unsigned __int128 t = static_cast<unsigned __int128>(~a.w[k]) + carry;
    r.w[k] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  return r;
}

Int256 Sum(const Int256& a, const Int256& b) {
  Int256 r{};
  unsigned __int128 carry = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned __int128 t = static_cast<unsigned __int128>(a.w[k]) + b.w[k] + carry;
    r.w[k] = static_cast<std::uint64_t>(t);
    carry = t >> 64;
  }
  return r;
}

Int256 Product(__int128 x, __int128 y) {
  using U = unsigned __int128;
  const U ux = x < 0 ? U{0} - static_cast<U>(x) : static_cast<U>(x);
  const U uy = y < 0 ? U{0} - static_cast<U>(y) : static_cast<U>(y);
  const auto x0 = static_cast<std::uint64_t>(ux), x1 = static_cast<std::uint64_t>(ux >> 64);
  const auto y0 = static_cast<std::uint64_t>(uy), y1 = static_cast<std::uint64_t>(uy >> 64);
  const U p00 = U{x0} * y0, p01 = U{x0} * y1, p10 = U{x1} * y0, p11 = U{x1} * y1;
  const U mid = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
  const U high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<std::uint64_t>(p11);
  const Int256 r{{static_cast<std::uint64_t>(p00), static_cast<std::uint64_t>(mid),
                  static_cast<std::uint64_t>(high), static_cast<std::uint64_t>((high >> 64) + (p11 >> 64))}};
  return (x < 0) != (y < 0) ? Negated(r) : r;
}

int Sign(const Int256& a) {
  if (a.w[3] >> 63) return -1;
  return (a.w[0] | a.w[1] | a.w[2] | a.w[3]) != 0 ? 1 : 0;
}

// With a at the origin: twice the signed area of a, b, c and the centre of their circle
// times twice that area.
struct CircleProducts {
  __int128 d, nx, ny;
};

CircleProducts CircleProductsOf(const PointI& a, const PointI& b, const PointI& c) {
  using W = __int128;
  const std::int64_t bx = std::int64_t{b.x} - a.x, by = std::int64_t{b.y} - a.y;
  const std::int64_t cx = std::int64_t{c.x} - a.x, cy = std::int64_t{c.y} - a.y;
  const W lb = W{bx} * bx + W{by} * by, lc = W{cx} * cx + W{cy} * cy;
  return CircleProducts{W{bx} * cy - W{by} * cx, lb * cy - lc * by, lc * bx - lb * cx};
}

}  // namespace

bool CCircumcircle::Set(const PointI& pa, const PointI& pb, const PointI& pc) {
  a = pa;
  b = pb;
  c = pc;
  // The centre's offset from a, each quotient within 3 units in the last place.
  double ox, oy;
  const std::int64_t ux = std::int64_t{b.x} - a.x, uy = std::int64_t{b.y} - a.y;
  const std::int64_t vx = std::int64_t{c.x} - a.x, vy = std::int64_t{c.y} - a.y;
  constexpr std::int64_t kNarrow = std::int64_t{1} << 20;
  if (std::max({std::abs(ux), std::abs(uy), std::abs(vx), std::abs(vy)}) < kNarrow) {
    // The same products in 64 bits, as differences below 2^20 keep them under 2^62.
    const std::int64_t d = ux * vy - uy * vx;
    if (d == 0) {
      reach = Reach{0, 0, -1, -1};
      return false;
    }
    const std::int64_t lu = ux * ux + uy * uy, lv = vx * vx + vy * vy;
    const double twiceArea = 2.0 * static_cast<double>(d);
    ox = static_cast<double>(lu * vy - lv * uy) / twiceArea;
    oy = static_cast<double>(lv * ux - lu * vx) / twiceArea;
  } else {
    const CircleProducts k = CircleProductsOf(a, b, c);
    if (k.d == 0) {
      reach = Reach{0, 0, -1, -1};
      return false;
    }
    const double twiceArea = 2.0 * static_cast<double>(k.d);
    ox = static_cast<double>(k.nx) / twiceArea;
    oy = static_cast<double>(k.ny) / twiceArea;
  }
  radiusSquared = ox * ox + oy * oy;
  // The slack s is far more than the rounding of centre, radius and a distance to them,
  // so that only points within it of the circle need the exact test; with r1 >= r the
  // bounds lie beyond (r - s)^2 and (r + s)^2 without a square root.
  const double r1 = std::fabs(ox) + std::fabs(oy);
  const double s =
      kRelative * (std::fabs(static_cast<double>(a.x)) + std::fabs(static_cast<double>(a.y)) + r1) + kRelative;
  const double inner = radiusSquared - 2 * s * r1;
  reach = Reach{a.x + ox, a.y + oy, inner > 0 ? inner * (1 - kRelative) : -1,
                (radiusSquared + 2 * s * r1 + s * s) * (1 + kRelative)};
  return true;
}

bool CCircumcircle::ContainsExactly(const PointI& p) const {
  // f = d |p - a|^2 - (p - a) . n has the sign of d where p lies outside the circle.
  const CircleProducts k = CircleProductsOf(a, b, c);
  using W = __int128;
  const std::int64_t px = std::int64_t{p.x} - a.x, py = std::int64_t{p.y} - a.y;
  const W lp = W{px} * px + W{py} * py;
  auto small = [](std::int64_t v) { return v > -(std::int64_t{1} << 29) && v < (std::int64_t{1} << 29); };
  int sign;
  if (small(std::int64_t{b.x} - a.x) && small(std::int64_t{b.y} - a.y) && small(std::int64_t{c.x} - a.x) &&
      small(std::int64_t{c.y} - a.y) && small(px) && small(py)) {
    // Below 2^120.
    const W f = k.d * lp - (W{px} * k.nx + W{py} * k.ny);
    sign = f > 0 ? 1 : f < 0 ? -1 : 0;
  } else {
    sign = Sign(Sum(Product(k.d, lp), Negated(Sum(Product(px, k.nx), Product(py, k.ny)))));
  }
  return k.d > 0 ? sign <= 0 : sign >= 0;
}

void CCircumcircle::Cached(double& xc, double& yc, double& rsqr) const {
  int x1 = a.x, y1 = a.y, x3 = c.x, y3 = c.y;
  const int x2 = b.x, y2 = b.y;
  if (y2 == y3) {  // then y1 differs: the corners are not collinear
    std::swap(x1, x3);
    std::swap(y1, y3);
  }
  const double ax = x1, ay = y1, bx = x2, by = y2, cx = x3, cy = y3;
  if (ay == by) {
    xc = (ax + bx) / 2.0;
    yc = ((ax - cx) * (bx - cx) / (cy - by) + by + cy) / 2.0;
  } else {
    const double m1 = -(bx - ax) / (by - ay);
    const double m2 = -(cx - bx) / (cy - by);
    if (std::fabs(m1 - m2) < 1e-4) {
      xc = reach.cx;
      yc = reach.cy;
      rsqr = radiusSquared * 1.00000001;
      return;
    }
    const double mx1 = (ax + bx) / 2.0, mx2 = (bx + cx) / 2.0;
    const double my1 = (ay + by) / 2.0, my2 = (by + cy) / 2.0;
    xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    yc = m1 * (xc - mx1) + my1;
  }
  rsqr = ((bx - xc) * (bx - xc) + (by - yc) * (by - yc)) * 1.00000001;
}

CTriangulate::CTriangulate() : m_impl(std::make_unique<CTriangulate_Impl>()) {}
CTriangulate::~CTriangulate() = default;

bool CTriangulate::InitializePoints(int outlineCount, const int* counts, const PointI* points,
                                    bool rejectDuplicates) {
  return m_impl->InitializePoints(outlineCount, counts, points, rejectDuplicates);
}

bool CTriangulate::Triangulate() { return m_impl->Triangulate(); }

void CTriangulate::FilterTriangulation() {
  CTriangulate_Filter filter(m_impl.get());
  for (std::size_t c = 0; c < m_impl->contours.size(); ++c)
    filter.FilterContour(static_cast<unsigned>(c));
}

int CTriangulate::CheckAndFixTriangulation(int tries) {
  for (int pass = 0;; ++pass) {
    // A pass that failed leaves no mesh, which is no valid one.
    if (m_impl->lastPassFailed) return 0;
    if (!m_impl->HasOverusedEdge()) return pass == 0 ? 1 : 2;
    if (tries <= 0) return 0;
    m_impl->ShiftVertices(-10);
    if (!m_impl->Triangulate()) return 0;
    // The new triangles need the same filtering as the first pass's.
    FilterTriangulation();
    --tries;
  }
}

const CTriangulate::CTriangle* CTriangulate::GetTriangles() {
  std::vector<CTriangle>& r = m_impl->GeneratedUnsortedTriangles();
  return r.empty() ? nullptr : r.data();
}

int CTriangulate::GetNumberOfTriangles() {
  return static_cast<int>(m_impl->GeneratedUnsortedTriangles().size());
}

}  // namespace KyvSoftware::Maths
