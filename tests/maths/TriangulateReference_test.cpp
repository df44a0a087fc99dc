// The Delaunay pass against the plain algorithm it replaced (every insertion scanning
// all triangles not yet complete, duplicate edges found pair by pair), kept here as the
// reference with the same circle tests: on generated outlines, point clouds and grids the
// triangles, their cached circles and their order must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "maths/PlanarGeometry.h"
#include "maths/Triangulate.h"
#include "maths/TriangulationShapes.h"

namespace KyvSoftware::reference {

using CommonTypes::PointI;

class CTriangulate_Impl;

// Offers the same calls as CTriangulate, so the Triangulated template can drive both. The order is
// InitializePoints, Triangulate, then optionally FilterTriangulation and CheckAndFixTriangulation,
// and the getters last: the first non-empty answer is kept until points are loaded again.
class CReferenceTriangulate {
 public:
  using CTriangle = Maths::CTriangulate::CTriangle;
  CReferenceTriangulate();
  ~CReferenceTriangulate();
  bool InitializePoints(int outlineCount, const int* counts, const PointI* points, bool rejectDuplicates);
  bool Triangulate();
  void FilterTriangulation();
  int CheckAndFixTriangulation(int tries);
  const CTriangle* GetTriangles();
  int GetNumberOfTriangles();

 private:
  std::unique_ptr<CTriangulate_Impl> m_impl;
};


using CommonTypes::PointI;
using CommonTypes::RectI;
using CTriangle = Maths::CTriangulate::CTriangle;
using RectI = CommonTypes::RectI;

namespace {

// Coordinates move with 32-bit machine arithmetic, as the vertex shift of a retry may
// reach the ends of the range.
std::int32_t Wrap(std::int64_t v) {
  // The detour through unsigned keeps the low 32 bits: 2147483647 + 2 becomes -2147483647.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace

// Holds the points and the mesh of one triangulation. While work goes on, triangle corners are
// positions in the sorted vertices array; GeneratedUnsortedTriangles turns them into input
// indices. The arrays triangles, complete and circles are parallel, so a slot must be moved in all
// three together.
class CTriangulate_Impl {
 public:
  // An input point with its outline, its place in that outline and its place in the whole input.
  // The corners of the super triangle carry -1 in all three.
  struct PointIEx {
    PointI point;
    int contour;
    int indexInContour;
    int globalIndex;
  };

  // An edge between two vertex positions. Callers store the smaller one first, so that two
  // triangles sharing an edge produce equal values whatever their direction; {-1, -1} marks an
  // edge as cancelled.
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
  // This is the capacity of 4N + 5 during a pass. Once Triangulate has cut the vector to size, it
  // equals the number of triangles left.
  int GetMaxTriangles() const { return static_cast<int>(triangles.size()); }
  void SetupSuperTriangle();
  static void GetTriangleToCoverRect(const RectI& r, PointI* out);
  void SetupEdgeBuffer(int x, int y);
  void TagMultipleEdges();
  void RemoveZeroTriangles();
  bool Triangulate();
  bool HasOverusedEdge() const;
  void ShiftVertices(int d);
  std::vector<CTriangle>& GeneratedUnsortedTriangles();

  void Reset();
  // Fills the gap with the last triangle, which takes constant time but changes the order. Loops
  // that call this must look at the same slot again before moving on.
  void RemoveTriangle(int slot) {
    --triangleCount;
    triangles[static_cast<std::size_t>(slot)] = triangles[static_cast<std::size_t>(triangleCount)];
    complete[static_cast<std::size_t>(slot)] = complete[static_cast<std::size_t>(triangleCount)];
    circles[static_cast<std::size_t>(slot)] = circles[static_cast<std::size_t>(triangleCount)];
  }
  const PointI& Vertex(int i) const { return vertices[static_cast<std::size_t>(i)].point; }

  // Own copy of the input; the outlines below point into it, so they move with a retry.
  std::vector<PointI> allPoints;
  // Start and length of each outline. The pointers hold as long as allPoints is not reallocated.
  std::vector<std::pair<const PointI*, int>> contours;
  std::vector<PointIEx> vertices;  // sorted input, then the three super-triangle slots
  PointIEx* vertexData = nullptr;
  int pointCount = 0;
  std::vector<CTriangle> triangles;
  // Number of slots in use; during a pass the vectors are longer than this.
  int triangleCount = 0;
  std::vector<CEdge> edges;
  // 1 for a triangle whose circle lies wholly to the left of the points still to come, so that
  // later insertions skip it.
  std::vector<int> complete;
  std::vector<Maths::CCircumcircle> circles;  // of the triangles with circleState 2
  // The copy handed to callers, with input indices as corners.
  std::vector<CTriangle> result;
};

// Removes the triangles lying outside the outlines. It works directly on the triangles of the
// impl, which it does not own and which must outlive it.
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
  // Even without points the three super-triangle slots must exist, since SetupSuperTriangle writes
  // to them.
  vertices.assign(3, PointIEx{PointI{0, 0}, -1, -1, -1});
  vertexData = vertices.data();
  PrepareBuffers();
}

bool CTriangulate_Impl::InitializePoints(int outlineCount, const int* counts,
                                         const PointI* points, bool rejectDuplicates) {
  // Resetting first means that refused input leaves an empty object and not the previous points.
  Reset();
  if (outlineCount < 0 || (outlineCount > 0 && counts == nullptr)) return false;
  // The sum is kept in 64 bits, because several valid int counts can add up to more than an int
  // holds.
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
    // allPoints already has its final size here, so the stored pointers stay valid.
    contours.emplace_back(allPoints.data() + g, counts[j]);
    for (int k = 0; k < counts[j]; ++k)
      sorted.push_back(PointIEx{allPoints[static_cast<std::size_t>(g + k)], j, k, g + k});
    g += counts[j];
  }
  // The pass depends on the x order to retire triangles early. Stability keeps repeated points in
  // input order, which fixes the order in which they are inserted.
  std::stable_sort(sorted.begin(), sorted.end(), VertexSortXThenY);
  if (rejectDuplicates) {
    // After sorting, equal points are neighbours, so comparing adjacent entries finds every
    // duplicate.
    for (std::size_t i = 1; i < sorted.size(); ++i)
      if (sorted[i].point == sorted[i - 1].point) {
        Reset();
        return false;
      }
  }
  // The slots are added after sorting, so the super triangle gets the positions n to n + 2 and a
  // corner belongs to it exactly when its position is at least pointCount.
  sorted.resize(static_cast<std::size_t>(n) + 3, PointIEx{PointI{0, 0}, -1, -1, -1});
  vertices = std::move(sorted);
  vertexData = vertices.data();
  pointCount = n;
  // Must follow the assignment of pointCount, from which the buffer size is computed.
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
  circles.assign(size, Maths::CCircumcircle{});
  triangleCount = 0;
}

// ---- Delaunay pass

void CTriangulate_Impl::GetTriangleToCoverRect(const RectI& r, PointI* out) {
  // The result is a right triangle whose long side passes 2 units beyond the rectangle's right top
  // corner. For the rectangle 0, 0, 10, 10 the corners are (-2, 12), (-2, -14) and (24, 12). The
  // sums are formed in 64 bits and wrapped at the end.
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
  // The zeros include circleState, so the circle is worked out when the first point is inserted.
  triangles[0] = CTriangle{pointCount, pointCount + 1, pointCount + 2, 0, 0, 0, 0, 0};
  complete[0] = 0;
  triangleCount = 1;
}

// Takes out the triangles whose circle contains the new point and collects their edges, from which
// Triangulate builds the replacements. The circleState tells what is known of a circle: 0 not
// computed yet, 1 none exists, 2 stored in circles.
void CTriangulate_Impl::SetupEdgeBuffer(int x, int y) {
  for (int j = 0; j < triangleCount;) {
    CTriangle& t = triangles[static_cast<std::size_t>(j)];
    if (complete[static_cast<std::size_t>(j)] != 0 || t.circleState == 1) {
      ++j;
      continue;
    }
    Maths::CCircumcircle& circle = circles[static_cast<std::size_t>(j)];
    if (t.circleState == 0) {
      // A triangle without a circle stays in the mesh and is passed over from now on;
      // RemoveZeroTriangles or the super-triangle check may still drop it at the end.
      if (!circle.Set(Vertex(t.p1), Vertex(t.p2), Vertex(t.p3))) {
        t.circleState = 1;
        ++j;
        continue;
      }
      circle.Cached(t.xc, t.yc, t.rsqr);
      t.r = std::sqrt(t.rsqr);
      t.circleState = 2;
    }
    // Points come in x order: a circle wholly to the left is never reached again.
    if (circle.Bounds().Passed(x)) complete[static_cast<std::size_t>(j)] = 1;
    if (circle.Contains(PointI{x, y})) {
      edges.push_back(CEdge{std::min(t.p1, t.p2), std::max(t.p1, t.p2)});
      edges.push_back(CEdge{std::min(t.p2, t.p3), std::max(t.p2, t.p3)});
      edges.push_back(CEdge{std::min(t.p3, t.p1), std::max(t.p3, t.p1)});
      // The edges have to be saved before this call, as it overwrites the slot t refers to. The
      // index stays put, because another triangle may now be in the slot.
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
}

// An edge shared by two removed triangles lies inside the hole and must not get a new triangle.
// For triangles 0 1 2 and 1 2 3 the edge 1-2 is cancelled twice and four border edges remain.
// Copies cancel in pairs, so a third copy would survive. Survivors keep their places, which
// decides the order of the new triangles.
void CTriangulate_Impl::TagMultipleEdges() {
  for (std::size_t j = 0; j + 1 < edges.size(); ++j)
    for (std::size_t k = j + 1; k < edges.size(); ++k)
      if (edges[j] == edges[k]) {
        edges[j] = CEdge{-1, -1};
        edges[k] = CEdge{-1, -1};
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
    // Equal products mean the corners lie on one line: (0,0), (2,2), (4,4) give 8 on both sides
    // and the triangle goes.
    if ((W{a.x} - b.x) * (W{a.y} - c.y) == (W{a.y} - b.y) * (W{a.x} - c.x)) {
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
}

// Inserts the points one by one into a mesh that starts as the super triangle. Each insertion
// opens a hole where circles contain the point and joins the hole's border edges to it. Triangles
// touching the super triangle and flat ones are dropped at the end. A full buffer ends the pass
// with false and no triangles.
bool CTriangulate_Impl::Triangulate() {
  // Every pass starts from the full buffer: a pass holds the super triangle's triangles
  // as well, so the count a previous pass left is too small.
  PrepareTriangleBuffer();
  SetupSuperTriangle();
  for (int i = 0; i < pointCount; ++i) {
    edges.clear();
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
      // The new triangle starts with circleState 0 and gets its circle at the next insertion.
      // Those made by the last point therefore stay at 0, and the comparison with the tested class
      // covers that too.
      triangles[static_cast<std::size_t>(triangleCount)] = CTriangle{e.p1, e.p2, i, 0, 0, 0, 0, 0};
      complete[static_cast<std::size_t>(triangleCount)] = 0;
      ++triangleCount;
    }
  }
  // These triangles must go before the result is built, because super-triangle corners have no
  // input index to translate to.
  for (int j = 0; j < triangleCount;) {
    const CTriangle& t = triangles[static_cast<std::size_t>(j)];
    if (t.p1 >= pointCount || t.p2 >= pointCount || t.p3 >= pointCount) {
      RemoveTriangle(j);
      continue;
    }
    ++j;
  }
  RemoveZeroTriangles();
  // circles keeps its full length; RemoveTriangle can still index it while filtering shrinks the
  // other two.
  triangles.resize(static_cast<std::size_t>(triangleCount));
  complete.resize(static_cast<std::size_t>(triangleCount));
  return true;
}

// In a proper mesh an edge belongs to at most two triangles. After sorting, equal edges are
// adjacent, so an entry equal to the one two places before it proves a third use.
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

// Moves the sorted vertices and the outline copy alike, since IsGoodTriangle compares points from
// both. The sorted order survives as long as no coordinate wraps.
void CTriangulate_Impl::ShiftVertices(int d) {
  auto shift = [d](PointI& p) {
    p = PointI{Wrap(std::int64_t{p.x} + d), Wrap(std::int64_t{p.y} + d)};
  };
  for (PointIEx& v : vertices) shift(v.point);
  for (PointI& p : allPoints) shift(p);
}

// Built on first use and then kept, so later changes to triangles do not reach a result already
// filled. For the input (5,0), (0,0) the vertex at position 0 has globalIndex 1, and corners are
// rewritten accordingly.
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
  // t is the signed distance of the next point from the line through the previous point and the
  // corner. With p (0,0), v (10,0) and n (10,10) it is 100 / 10 = 10, so the answer is 1;
  // distances under 1e-5 count as straight.
  const double t = ((py - vy) * (nx - vx) - (px - vx) * (ny - vy)) / len;
  if (std::fabs(t) < 1e-5) return 0;
  return t < 0 ? -1 : 1;
}

bool CTriangulate_Filter::IsPointToLeftOfLine(double ax, double ay, double bx, double by,
                                              double qx, double qy) {
  // The comparison is strict, so a point exactly on the line is not to its left and a triangle
  // side running along the outline is not rejected.
  return (qx - ax) * (by - ay) > (qy - ay) * (bx - ax);
}

bool CTriangulate_Filter::IsPointLocallyOutsideClockwisePolygon(double px, double py, double vx,
                                                                double vy, double nx, double ny,
                                                                double qx, double qy) {
  // r1 and r2 tell whether q is beyond the incoming and the outgoing edge. At a convex corner
  // being beyond either one is outside, at a reflex corner it takes both, and on a straight run
  // the incoming edge decides. If p and v coincide, r1 is false and q counts as not outside.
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
  // One corner on the outline is enough; the others may belong to different outlines.
  return m_impl->vertices[static_cast<std::size_t>(t.p1)].contour == c ||
         m_impl->vertices[static_cast<std::size_t>(t.p2)].contour == c ||
         m_impl->vertices[static_cast<std::size_t>(t.p3)].contour == c;
}

bool CTriangulate_Filter::IsGoodTriangle(unsigned contour, const CTriangle& t,
                                         bool sameOrientation) {
  const int c = static_cast<int>(contour);
  const PointI* outline = m_impl->contours[contour].first;
  const int n = m_impl->contours[contour].second;
  // The sides run round the triangle, so every corner is the start of one side and is tested with
  // that side.
  const int sides[3][2] = {{t.p1, t.p2}, {t.p2, t.p3}, {t.p3, t.p1}};
  for (const auto& side : sides) {
    const CTriangulate_Impl::PointIEx& v = m_impl->vertices[static_cast<std::size_t>(side[0])];
    const CTriangulate_Impl::PointIEx& w = m_impl->vertices[static_cast<std::size_t>(side[1])];
    if (v.contour != c) continue;
    // Adding n - 1 instead of subtracting 1 keeps the remainder from going negative: index 0 of 4
    // gives 3.
    const int prev = (v.indexInContour + n - 1) % n;
    const int next = (v.indexInContour + 1) % n;
    // A side that is itself an edge of the outline cannot leave the shape and needs no test.
    if (w.contour == c && (w.indexInContour == prev || w.indexInContour == next)) continue;
    PointI p = outline[prev];
    PointI q = outline[next];
    // The corner test expects a clockwise outline, so one running the other way is read backwards
    // by swapping the neighbours.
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
  // The first outline is the outer border and later ones are holes, for which the kept side is
  // reversed. The flag is true for a clockwise border or a hole that is not clockwise, and false
  // for a clockwise hole.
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


CReferenceTriangulate::CReferenceTriangulate() : m_impl(std::make_unique<CTriangulate_Impl>()) {}
// Defined here and not in the class, because unique_ptr needs the complete CTriangulate_Impl to
// delete it.
CReferenceTriangulate::~CReferenceTriangulate() = default;

bool CReferenceTriangulate::InitializePoints(int outlineCount, const int* counts, const PointI* points,
                                    bool rejectDuplicates) {
  return m_impl->InitializePoints(outlineCount, counts, points, rejectDuplicates);
}

bool CReferenceTriangulate::Triangulate() { return m_impl->Triangulate(); }

// Outlines are filtered in turn on the same triangle list, so each one sees what the earlier ones
// left.
void CReferenceTriangulate::FilterTriangulation() {
  CTriangulate_Filter filter(m_impl.get());
  for (std::size_t c = 0; c < m_impl->contours.size(); ++c)
    filter.FilterContour(static_cast<unsigned>(c));
}

// Returns 1 if the mesh was sound at once, 2 if a retry made it so, and 0 if the tries ran out or
// a pass failed. Each retry moves the points by another -10, so with two tries the mesh is built
// at offsets -10 and -20 at most.
int CReferenceTriangulate::CheckAndFixTriangulation(int tries) {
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

// The pointer refers to the stored result and is good until points are loaded again; an empty
// result gives null.
const CTriangle* CReferenceTriangulate::GetTriangles() {
  std::vector<CTriangle>& r = m_impl->GeneratedUnsortedTriangles();
  return r.empty() ? nullptr : r.data();
}

int CReferenceTriangulate::GetNumberOfTriangles() {
  return static_cast<int>(m_impl->GeneratedUnsortedTriangles().size());
}

}  // namespace KyvSoftware::reference

namespace triangulate_reference_test {

namespace {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CTriangulate;
using Triangle = CTriangulate::CTriangle;
using triangulation_shapes::Flower;

// One input for both triangulators, with the outlines laid end to end in points and their lengths
// in counts.
struct Case {
  std::string name;
  std::vector<int> counts;
  std::vector<PointI> points;
};

// A rectangle with a point on every `step` units of its sides: long runs of collinear points.
std::vector<PointI> DenseRectangle(int w, int h, int step) {
  // Each loop stops short of the corner the next one starts with, so corners are not repeated when
  // step divides both sides, as it does for the rectangles used here.
  std::vector<PointI> points;
  for (int x = 0; x < w; x += step) points.push_back({x, 0});
  for (int y = 0; y < h; y += step) points.push_back({w, y});
  for (int x = w; x > 0; x -= step) points.push_back({x, h});
  for (int y = h; y > 0; y -= step) points.push_back({0, y});
  return points;
}

std::vector<Case> Corpus() {
  std::vector<Case> cases;
  // The seed is fixed, and both triangulators receive the same Case, so the comparison does not
  // depend on how a library's distribution maps the engine's output.
  std::mt19937 random(11);
  auto add = [&](std::string name, std::vector<std::vector<PointI>> outlines) {
    Case c{std::move(name), {}, {}};
    for (const auto& o : outlines) {
      c.counts.push_back(static_cast<int>(o.size()));
      c.points.insert(c.points.end(), o.begin(), o.end());
    }
    cases.push_back(std::move(c));
  };
  for (const int n : {3, 4, 10, 60, 400, 2500})
    add("wavy " + std::to_string(n), {Flower(n, n * 1.6 + 5, 0.15, 0, 0, false)});
  for (const int n : {40, 300, 2000})
    add("wavy with holes " + std::to_string(n),
        {Flower(n, n * 2.0, 0.1, 0, 0, false), Flower(n / 4, n * 0.4, 0.2, -n / 2, 0, true),
         Flower(n / 5, n * 0.3, 0.2, n / 2, n / 3, true)});
  for (const int n : {50, 400, 1500})
    add("coarse wavy " + std::to_string(n), {Flower(n, n / 3.0, 0.3, 7, -3, false)});
  add("dense rectangle", {DenseRectangle(300, 200, 1)});
  add("dense rectangle with a hole", {DenseRectangle(120, 90, 2), {{30, 30}, {30, 60}, {60, 60}, {60, 30}}});
  // The smallest range has 7 by 7 places, so 700 points there must repeat; the largest puts
  // pressure on the circle arithmetic and the super triangle.
  for (const int range : {6, 40, 2000, 2000000000}) {
    for (const int n : {5, 50, 700}) {
      std::vector<PointI> cloud;
      std::uniform_int_distribution<int> coordinate(-range / 2, range / 2);
      for (int i = 0; i < n; ++i) cloud.push_back({coordinate(random), coordinate(random)});
      add("cloud " + std::to_string(n) + " in " + std::to_string(range), {cloud});
    }
  }
  // The four corners of every grid cell lie on one circle, so this input is full of ties where the
  // result hangs on how the circle test treats its border.
  std::vector<PointI> grid;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 25; ++x) grid.push_back({x * 4, y * 4});
  add("grid", {grid});
  // Where neighbouring outline points lie too close to a line for a circle test in
  // floating point.
  const triangulation_shapes::Outlines large = triangulation_shapes::OutlineWithHole(7000);
  cases.push_back(Case{"outline with a hole of 7000", large.counts, large.points});
  std::vector<PointI> far = Flower(200, 300, 0.2, -2147483000, 2147483000, false);
  add("near the ends of the int range", {far});
  // No outlines at all: the counts pointer may then be null, which InitializePoints accepts for
  // zero outlines.
  add("empty", {});
  return cases;
}

// Runs the whole sequence on either class. check stays -1 when no filtering was asked for, which
// tells a skipped check from a failed one.
template <class T>
std::vector<Triangle> Triangulated(const Case& c, bool filter, int tries, bool& triangulated, int& check) {
  T t;
  // Duplicates are allowed here, since the crowded clouds contain them.
  EXPECT_TRUE(t.InitializePoints(static_cast<int>(c.counts.size()), c.counts.data(), c.points.data(), false));
  triangulated = t.Triangulate();
  check = -1;
  if (filter) {
    t.FilterTriangulation();
    check = t.CheckAndFixTriangulation(tries);
  }
  const int n = t.GetNumberOfTriangles();
  const Triangle* tri = t.GetTriangles();
  return n == 0 ? std::vector<Triangle>{} : std::vector<Triangle>(tri, tri + n);
}

// Whether the super triangle around the points has corners an int holds; the reference
// wrapped them and answered for meshes of other points.
bool SuperTriangleFits(const Case& c) {
  if (c.points.empty()) return true;
  std::int64_t l = c.points[0].x, t = c.points[0].y, r = l, b = t;
  for (const PointI& p : c.points) {
    l = std::min<std::int64_t>(l, p.x);
    r = std::max<std::int64_t>(r, p.x);
    t = std::min<std::int64_t>(t, p.y);
    b = std::max<std::int64_t>(b, p.y);
  }
  const std::int64_t lowest = INT32_MIN, highest = INT32_MAX;
  // The same corner formulas as in GetTriangleToCoverRect, in 64 bits. Points spread from
  // -1000000000 to 1000000000 both ways need a corner at x = 3000000004, which is more than
  // INT32_MAX.
  return l - 2 >= lowest && b + 2 <= highest && t - (r - l) - 4 >= lowest && r + (b - t) + 4 <= highest;
}

}  // namespace

TEST(TriangulateReference, SameTrianglesInTheSameOrderAsTheReference) {
  for (const Case& c : Corpus()) {
    for (const bool filter : {false, true}) {
      bool okExpected = false, okActual = false;
      int checkExpected = 0, checkActual = 0;
      const auto actual = Triangulated<CTriangulate>(c, filter, 2, okActual, checkActual);
      // Here the reference is not run; the tested class has to refuse the input with a false pass,
      // a failed check and no triangles.
      if (!SuperTriangleFits(c)) {
        EXPECT_FALSE(okActual) << c.name;
        EXPECT_EQ(checkActual, filter ? 0 : -1) << c.name;
        EXPECT_TRUE(actual.empty()) << c.name;
        continue;
      }
      const auto expected =
          Triangulated<KyvSoftware::reference::CReferenceTriangulate>(c, filter, 2, okExpected, checkExpected);
      EXPECT_EQ(okActual, okExpected) << c.name;
      EXPECT_EQ(checkActual, checkExpected) << c.name;
      ASSERT_EQ(actual.size(), expected.size()) << c.name << " filter " << filter;
      for (std::size_t i = 0; i < actual.size(); ++i) {
        const Triangle& a = actual[i];
        const Triangle& e = expected[i];
        // The circle values are compared bit by bit, so a last-digit difference or a -0.0 in place
        // of 0.0 fails, while identical NaNs would match.
        ASSERT_TRUE(a.p1 == e.p1 && a.p2 == e.p2 && a.p3 == e.p3 && a.circleState == e.circleState &&
                    std::memcmp(&a.xc, &e.xc, sizeof a.xc) == 0 && std::memcmp(&a.yc, &e.yc, sizeof a.yc) == 0 &&
                    std::memcmp(&a.r, &e.r, sizeof a.r) == 0 && std::memcmp(&a.rsqr, &e.rsqr, sizeof a.rsqr) == 0)
            << c.name << " filter " << filter << " triangle " << i << ": " << a.p1 << " " << a.p2 << " " << a.p3
            << " state " << a.circleState << " expected " << e.p1 << " " << e.p2 << " " << e.p3 << " state "
            << e.circleState;
      }
    }
  }
}

}  // namespace triangulate_reference_test
