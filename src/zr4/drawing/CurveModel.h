#pragma once
// The height profile along one stitch: a smooth arch from one needle hole over the
// crown to the other, traced into pixels (x along the stitch 0 ... 200 x scale, y the
// height x scale), and the process-wide bump that puffy foam adds to it.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Zr4::Drawing {

using CommonTypes::PointI;

// A cardinal spline through integer control points traced into 8-connected pixels,
// Steps evaluated points per span; every intermediate product is truncated toward zero.
template <int Steps>
class CCardinalSplineDD3D {
 public:
  CCardinalSplineDD3D(double tension, const PointI* points, int count)
      : tension(tension), points(points), count(count) {}

  // Writes the pixels to out and answers their number (1 + the sum of the pieces'
  // major-axis lengths); with a null out only counts. Below two points: 0.
  int DrawCurveToBuffer(PointI* out) const;

  double tension;
  const PointI* points;  // owned by the caller
  int count;
  bool adaptiveTangents = false;  // never set
};

extern template class CCardinalSplineDD3D<10>;

class CCurveModel {
 public:
  // The five control points (0, 0), (L/10, a s), (L/2, f s), (L - L/10, e s), (L, 0) with
  // L = 200 s, each truncated.
  static void GetControlPoints(PointI* out, int shoulderStart, int shoulderEnd, int crown,
                               float scale);
  void BuildCurvePoints(int shoulderStart, int shoulderEnd, int crown, float scale);
  // The same profile raised by the foam bump; the foam height does not change it.
  void BuildCurvePointsForPuffyFoam(int shoulderStart, int shoulderEnd, int crown, int height,
                                    float scale);
  // Traces the given control points at tension 0.6.
  void BuildCurvePoints(const PointI* controlPoints, int controlCount, float scale);

  // The foam bump, one height per x from 0: the first pixel of each x of its traced curve.
  static const std::vector<PointI>& PuffyFoamBump();

  int count = 0;
  std::vector<PointI> points;
};

}  // namespace KyvSoftware::Zr4::Drawing
