#pragma once
// Delaunay triangulation of the points of closed outlines (an outer outline and its
// holes), keeping the triangles inside the outer outline and outside the holes.
// Expects outer outlines clockwise and holes counter-clockwise (y growing downward).
//
// Use: InitializePoints, Triangulate, FilterTriangulation, CheckAndFixTriangulation,
// then GetNumberOfTriangles and GetTriangles. The result is fixed by the first read
// after a load.
//
// The circle and side tests are exact on the int points, so the mesh is valid at any
// number of points wherever the super triangle around them fits in int coordinates, as
// it does for points within 2^29 of the origin.
#include <memory>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {
class CTriangulate_Impl;
}

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

// Whether the outline runs clockwise on screen (y growing downward): its shoelace sum is
// positive. Exact for every int coordinate.
bool IsOutlineClockwise(const PointI* points, int n);

// The circle through the corners of a triangle of the Delaunay pass, and its tests of the
// pass's integer points. Exact at every int coordinate: collinear corners have no circle,
// any three others have one, and a point on the circle (the fourth corner of a square)
// counts as inside.
class CCircumcircle {
 public:
  // The centre and two bounds in floating point, which settle all but the points very
  // near the circle.
  struct Reach {
    double cx, cy;
    // Squared distances from the centre below which a point is surely inside, above
    // which surely outside.
    double inner, outer;
    // 1 inside, 0 outside, -1 too near the circle to tell.
    int Side(const PointI& p) const {
      const double dx = p.x - cx, dy = p.y - cy;
      const double d2 = dx * dx + dy * dy;
      return d2 < inner ? 1 : d2 > outer ? 0 : -1;
    }
    // Whether no point at this x or beyond lies in the circle.
    bool Passed(int x) const {
      const double dx = x - cx;
      return (dx > 0) & (dx * dx > outer);  // no branch on the side of the centre
    }
  };

  // False for corners on one line.
  bool Set(const PointI& a, const PointI& b, const PointI& c);
  bool Contains(const PointI& p) const {
    const int side = reach.Side(p);
    return side >= 0 ? side == 1 : ContainsExactly(p);
  }
  const Reach& Bounds() const { return reach; }
  // The centre and the squared radius enlarged by 1.00000001 that a triangle keeps:
  // from the perpendicular bisectors' slopes, or where those are too close to tell, from
  // the corners' exact products.
  void Cached(double& xc, double& yc, double& rsqr) const;

 private:
  bool ContainsExactly(const PointI& p) const;
  Reach reach{0, 0, -1, -1};
  double radiusSquared = 0;
  PointI a{0, 0}, b{0, 0}, c{0, 0};
};

class CTriangulate {
 public:
  struct CTriangle {
    // Indices of the input points, in input order over all outlines (sorted-vertex
    // indices while triangulating).
    int p1;
    int p2;
    int p3;
    double xc;  // cached circumcircle
    double yc;
    double r;
    double rsqr;  // already enlarged by the factor 1.00000001
    int circleState;  // 0 not computed, 1 degenerate (never tested again), 2 cached
  };

  CTriangulate();
  ~CTriangulate();
  CTriangulate(const CTriangulate&) = delete;
  CTriangulate& operator=(const CTriangulate&) = delete;

  // counts[j] points of outline j, outline 0 the outer one, all in one array. False for
  // negative counts, missing points, or (when asked) two equal points; the object is
  // then empty.
  bool InitializePoints(int outlineCount, const int* counts, const PointI* points,
                        bool rejectDuplicates);
  // False when the buffer of 4N + 5 triangles overflows; no triangles are left then.
  bool Triangulate();
  void FilterTriangulation();
  // 1 valid at once, 2 valid after re-triangulating, 0 still invalid after the given
  // tries (an edge shared by more than two triangles) or a re-triangulation failed.
  int CheckAndFixTriangulation(int tries);
  // Null when there is no triangle.
  const CTriangle* GetTriangles();
  int GetNumberOfTriangles();
  void DebugOutput() const {}

 private:
  std::unique_ptr<KyvSoftware::CTriangulate_Impl> m_impl;
};

// Whether an edge, taken either way round, belongs to three of the triangles or more; the
// corners lie below vertexCount.
bool HasEdgeOfThreeTriangles(const CTriangulate::CTriangle* triangles, int count, int vertexCount);

}  // namespace KyvSoftware::Maths
