#pragma once
// Cardinal splines through points, as the control polygon of the poly cubic Bezier
// that draws them (3n - 2 points for n: P0, c0, c1, P1, c2, c3, P2, ...), and their
// rendering into integer points.
//
// Integer rendering takes two passes: called with a null output, DrawCurveToBuffer
// and SplitBez4 return an upper bound of the points a later call with the same input
// writes; the caller allocates that many.
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;

class CCardinalSpline {
 public:
  CCardinalSpline() = default;
  CCardinalSpline(const CCardinalSpline&) = default;
  CCardinalSpline& operator=(const CCardinalSpline&) = default;
  virtual ~CCardinalSpline() = default;

  // Delivers the 3 * count - 2 Bezier points of the spline through point(0 .. count-1)
  // to the sink; nothing for count <= 1. The accessor may be asked for an index twice.
  static void GetCardinalSplinePoints(double tension, unsigned count,
                                      const std::function<PointF(unsigned int)>& point,
                                      const std::function<void(float, float)>& sink);
  // The same points of the spline through points[0 .. count-1], written to out.
  static void GetCardinalSplinePoints(double tension, const PointF* points, unsigned count, PointF* out);

  // The Bezier points of the spline through this object's points: 3n - 2, or 0 for
  // n < 2. Out may be null to ask for the count only.
  int GetCardinalSplinePoints(PointF* out) const;
  // As above; with four or more points a given neighbour beyond an end replaces the
  // extrapolated one in the end tangent.
  int GetCardinalSplinePointsEx(PointF* out, const optional<PointF>& before,
                                const optional<PointF>& after) const;
  // Control points rounded half away from zero.
  int GetCardinalSplinePoints(PointI* out) const;

  // Seven Bezier points of an arch through a, b, c whose tangents at a and c are
  // perpendicular to the chord c->a and at b parallel to it.
  static void GetCardinalSplinePoints3Pts(const PointF& a, const PointF& b, const PointF& c,
                                          std::vector<PointF>& out);
  static void GetCardinalSplinePoints3Pts(const PointI& a, const PointI& b, const PointI& c,
                                          std::vector<PointF>& out);

  // Renders the spline into integer points, consecutive duplicates removed within each
  // segment. With the arch flag and exactly three points, draws the arch instead.
  int DrawCurveToBuffer(PointI* out, float tolerance, bool threePointArch) const;

  // Flattens one cubic of four integer control points; a negative tolerance means 0.25.
  static int SplitBez4(const PointI* controlPoints, PointI* out, float tolerance);

  // Continues p[0], p[1], p[2] half a step beyond p[2] by quadratic extrapolation.
  static PointI ExtrapolatePoint(const PointI* p);
  // Lagrange basis value of sample index (0..2) for abscissas v[0..2] at v[3].
  static double GetLgMultiplx(int index, const double* v);

  int pointCount = 0;
  double tension = 0.6;
  const PointI* points = nullptr;  // owned by the caller
};

// Room for the 3n - 2 control points of a spline through n >= 1 points: on the stack for
// short splines, which are most.
class SplineControlRoom {
 public:
  explicit SplineControlRoom(int pointCount) {
    const std::size_t count = 3 * static_cast<std::size_t>(pointCount) - 2;
    if (count > m_fixed.size()) {
      m_grown.resize(count);
      m_data = m_grown.data();
    }
  }
  SplineControlRoom(const SplineControlRoom&) = delete;
  SplineControlRoom& operator=(const SplineControlRoom&) = delete;
  PointI* data() { return m_data; }

 private:
  std::array<PointI, 46> m_fixed;
  std::vector<PointI> m_grown;
  PointI* m_data = m_fixed.data();
};

// The poly cubic Bezier of the spline through count float points (empty below 2).
// With the arch flag and exactly three points: the axis-aligned arch A, (A.x, mid y),
// (mid x, B.y), B, (mid x, B.y), (C.x, mid y), C, whatever the tension.
std::vector<PointF> CardinalSplineToCubicBezier(const PointF* points, int count, bool threePointArch,
                                                float tension);
// The same into out, emptied first, keeping its room.
void CardinalSplineToCubicBezier(const PointF* points, int count, bool threePointArch, float tension,
                                 std::vector<PointF>& out);

// One cardinal segment from p[1] to p[2] (neighbours p[0], p[3]) at t in [0, 1]. The
// tangents are (1 - 2a) times the neighbour chords; a = 0 gives an eased straight line.
PointF GetParametricPoint(const PointI* p, double a, double t);

}  // namespace KyvSoftware::Maths
