#pragma once
// Delaunay triangulation of the points of closed outlines (an outer outline and its
// holes), keeping the triangles inside the outer outline and outside the holes.
// Expects outer outlines clockwise and holes counter-clockwise (y growing downward).
//
// Use: InitializePoints, Triangulate, FilterTriangulation, CheckAndFixTriangulation,
// then GetNumberOfTriangles and GetTriangles. The result is fixed by the first read
// after a load.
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

}  // namespace KyvSoftware::Maths
