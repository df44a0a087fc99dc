#include "maths/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The insertion's test of a vertex against a triangle's cached circle: strictly inside.
bool InCircle(double xc, double yc, double rsqr, int x, int y) {
  const double dx = x - xc, dy = y - yc;
  return rsqr > dx * dx + dy * dy;
}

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

  // The lowest index from first on of a vertex that InCircle takes, where a vertex is
  // looked at only while no earlier one from first on lies beyond right; -1 for none.
  int FirstInside(double xc, double yc, double rsqr, double right, int first) const {
    const auto n = static_cast<int>(points->size());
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
      // Rounding keeps order: the box's nearest point failing the test, none of its
      // vertices passes it; its farthest point passing, all do.
      const double nx = xc < block.left ? block.left - xc : xc > block.right ? xc - block.right : 0.0;
      const double ny = yc < block.top ? block.top - yc : yc > block.bottom ? yc - block.bottom : 0.0;
      if (rsqr > nx * nx + ny * ny) {
        const double fx = std::max(std::fabs(block.left - xc), std::fabs(block.right - xc));
        const double fy = std::max(std::fabs(block.top - yc), std::fabs(block.bottom - yc));
        if (rsqr > fx * fx + fy * fy) return begin;
        // The rows the circle covers over the block's columns, with room to spare for
        // the rounding of the test.
        const double reach = std::sqrt(std::max(0.0, rsqr * (1 + 1e-9) - nx * nx * (1 - 1e-9))) * (1 + 1e-9) + 1;
        // From the last group that starts above the rows.
        int group = 0;
        while (group + 1 < kGroups && block.groupTop[group + 1] < yc - reach) ++group;
        const auto to = entries.begin() + std::min(n, b * size + size);
        int best = -1;
        for (auto e = entries.begin() + b * size + group * kGroup; e != to && e->y <= yc + reach; ++e)
          if (e->index >= begin && e->index <= last && (best < 0 || e->index < best) &&
              InCircle(xc, yc, rsqr, e->x, e->y))
            best = e->index;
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
  void SetupSuperTriangle();
  static void GetTriangleToCoverRect(const RectI& r, PointI* out);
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
    double xc, yc, rsqr;
    double right;  // xc + r: a vertex beyond it completes the triangle
    int id;
    int since;  // the vertex after which it is tested
  };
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
  static int IsAngleClockwiselyWide(double px, double py, double vx, double vy, double nx,
                                    double ny);
  static bool IsPointToLeftOfLine(double ax, double ay, double bx, double by, double qx,
                                  double qy);
  static bool IsPointLocallyOutsideClockwisePolygon(double px, double py, double vx, double vy,
                                                    double nx, double ny, double qx, double qy);

 private:
  CTriangulate_Impl* m_impl;
};

// ---- Loading and buffers

void CTriangulate_Impl::Reset() {
  allPoints.clear();
  contours.clear();
  pointCount = 0;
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

void CTriangulate_Impl::SetupSuperTriangle() {
  RectI bounds{0, 0, 0, 0};
  if (pointCount > 0) {
    std::vector<PointI> real(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i) real[static_cast<std::size_t>(i)] = Vertex(i);
    bounds = Maths::GetBoundingRectangle(real.data(), pointCount);
  }
  PointI corners[3];
  GetTriangleToCoverRect(bounds, corners);
  for (int k = 0; k < 3; ++k)
    vertices[static_cast<std::size_t>(pointCount + k)] = PointIEx{corners[k], -1, -1, -1};
  triangles[0] = CTriangle{pointCount, pointCount + 1, pointCount + 2, 0, 0, 0, 0, 0};
  complete[0] = 0;
  triangleCount = 1;
}

bool CTriangulate_Impl::CircumCircle(int x1, int y1, const int& x2, const int& y2, int x3,
                                     int y3, double& xc, double& yc, double& rsqr) {
  if (y2 == y3) {
    if (y1 == y3) return false;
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
    if (std::fabs(m1 - m2) < 1e-4) return false;  // nearly collinear
    const double mx1 = (ax + bx) / 2.0, mx2 = (bx + cx) / 2.0;
    const double my1 = (ay + by) / 2.0, my2 = (by + cy) / 2.0;
    xc = (m1 * mx1 - m2 * mx2 + my2 - my1) / (m1 - m2);
    yc = m1 * (xc - mx1) + my1;
  }
  // Enlarged so that a point on the circle, such as the fourth corner of a square,
  // counts as inside.
  rsqr = ((bx - xc) * (bx - xc) + (by - yc) * (by - yc)) * 1.00000001;
  return true;
}

void CTriangulate_Impl::SetupEdgeBuffer(int x, int y) {
  for (int j = 0; j < triangleCount;) {
    CTriangle& t = triangles[static_cast<std::size_t>(j)];
    if (complete[static_cast<std::size_t>(j)] != 0 || t.circleState == 1) {
      ++j;
      continue;
    }
    if (t.circleState == 0) {
      const PointI& a = Vertex(t.p1);
      const PointI& b = Vertex(t.p2);
      const PointI& c = Vertex(t.p3);
      if (!CircumCircle(a.x, a.y, b.x, b.y, c.x, c.y, t.xc, t.yc, t.rsqr)) {
        t.circleState = 1;
        ++j;
        continue;
      }
      t.r = std::sqrt(t.rsqr);
      t.circleState = 2;
    }
    // Points come in x order: a circle wholly to the left is never reached again.
    if (x > t.xc + t.r) complete[static_cast<std::size_t>(j)] = 1;
    const double dx = x - t.xc, dy = y - t.yc;
    if (t.rsqr > dx * dx + dy * dy) {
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
    for (std::size_t j = 0; j + 1 < m; ++j) {
      if (edges[j].p1 < 0) continue;
      for (std::size_t k = j + 1; k < m; ++k)
        if (edges[j] == edges[k]) {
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
  const PointI& a = Vertex(t.p1);
  const PointI& b = Vertex(t.p2);
  const PointI& c = Vertex(t.p3);
  if (!CircumCircle(a.x, a.y, b.x, b.y, c.x, c.y, t.xc, t.yc, t.rsqr)) {
    t.circleState = 1;  // never tested, never removed
    return;
  }
  t.r = std::sqrt(t.rsqr);
  t.circleState = 2;
  open.push_back(OpenTriangle{t.xc, t.yc, t.rsqr, t.xc + t.r, id, madeBy});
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
    const double dx = x - t.xc, dy = y - t.yc;
    const bool hit = t.rsqr > dx * dx + dy * dy;
    if (hit) {
      triangleHit[static_cast<std::size_t>(t.id)] = i;
      hitSlots.push_back(triangleSlot[static_cast<std::size_t>(t.id)]);
    }
    // Points come in x order: a circle wholly to the left is never reached again. One
    // still open after many vertices is filed under the one that will remove it, if any.
    if (!hit && !(x > t.right) && i - t.since >= kScansBeforeFiling && i + 1 < pointCount) {
      const int by = vertexBlocks.FirstInside(t.xc, t.yc, t.rsqr, t.right, i + 1);
      if (by >= 0) {
        filedNext[static_cast<std::size_t>(t.id)] = removedBy[static_cast<std::size_t>(by)];
        removedBy[static_cast<std::size_t>(by)] = t.id;
      }
    } else if (!hit && !(x > t.right)) {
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
  SetupSuperTriangle();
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
  return true;
}

bool CTriangulate_Impl::HasOverusedEdge() const {
  std::vector<CEdge> all;
  all.reserve(3 * static_cast<std::size_t>(triangleCount));
  for (int j = 0; j < triangleCount; ++j) {
    const CTriangle& t = triangles[static_cast<std::size_t>(j)];
    all.push_back(CEdge{std::min(t.p1, t.p2), std::max(t.p1, t.p2)});
    all.push_back(CEdge{std::min(t.p2, t.p3), std::max(t.p2, t.p3)});
    all.push_back(CEdge{std::min(t.p3, t.p1), std::max(t.p3, t.p1)});
  }
  std::sort(all.begin(), all.end());
  for (std::size_t i = 2; i < all.size(); ++i)
    if (all[i] == all[i - 2]) return true;
  return false;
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

int CTriangulate_Filter::IsAngleClockwiselyWide(double px, double py, double vx, double vy,
                                                double nx, double ny) {
  const double len = std::hypot(px - vx, py - vy);
  if (len == 0) return 0;  // repeated outline point: no direction to compare
  const double t = ((py - vy) * (nx - vx) - (px - vx) * (ny - vy)) / len;
  if (std::fabs(t) < 1e-5) return 0;
  return t < 0 ? -1 : 1;
}

bool CTriangulate_Filter::IsPointToLeftOfLine(double ax, double ay, double bx, double by,
                                              double qx, double qy) {
  return (qx - ax) * (by - ay) > (qy - ay) * (bx - ax);
}

bool CTriangulate_Filter::IsPointLocallyOutsideClockwisePolygon(double px, double py, double vx,
                                                                double vy, double nx, double ny,
                                                                double qx, double qy) {
  const bool r1 = IsPointToLeftOfLine(px, py, vx, vy, qx, qy);
  const bool r2 = (ny - vy) * (qx - vx) > (nx - vx) * (qy - vy);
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
