/*
 * Offers two ways to split cubics. The SubdivideCubicBezier overloads pack their arguments into a
 * piece of depth 0 and run one shared adaptive template, differing in coordinate type and in where
 * the points go. SubdividePolyCubicBezier instead halves each whole segment exactly once and
 * yields control points, not points on the curve.
 */
#include "maths/BezierSubdivision.h"

#include <cstring>

#include "maths/BezierSubdivisionT.h"

namespace KyvSoftware::Maths {

using SubdivisionDetail::NoVectors;
using SubdivisionDetail::SubdivideCubicBezierT;

int SubdivideCubicBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                         double y3, std::unique_ptr<double[]>& out, double tolerance) {
  // The number of points is known only after the subdivision, so they gather here before the exact
  // array is allocated. Even a curve accepted whole gives three points, hence 6 doubles.
  std::vector<double> coords;
  auto sink = [&coords](double x, double y) {
    coords.push_back(x);
    coords.push_back(y);
  };
  NoVectors none;
  SubdivideCubicBezierT<false>(Private::Subdivide<double>{0, x0, y0, x1, y1, x2, y2, x3, y3},
                               tolerance, sink, none);
  out = std::make_unique_for_overwrite<double[]>(coords.size());
  std::memcpy(out.get(), coords.data(), coords.size() * sizeof(double));
  return static_cast<int>(coords.size());
}

void SubdivideCubicBezier(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                          double y3, const std::function<void(double, double)>& sink,
                          double tolerance) {
  NoVectors none;
  SubdivideCubicBezierT<false>(Private::Subdivide<double>{0, x0, y0, x1, y1, x2, y2, x3, y3},
                               tolerance, sink, none);
}

void SubdivideCubicBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                          float y3, const std::function<void(float, float)>& sink, float tolerance) {
  NoVectors none;
  SubdivideCubicBezierT<false>(Private::Subdivide<float>{0, x0, y0, x1, y1, x2, y2, x3, y3},
                               tolerance, sink, none);
}

void SubdivideCubicBezier(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                          float y3, const std::function<void(float, float)>& pointSink,
                          const std::function<void(float, float)>& vectorSink, float tolerance) {
  SubdivideCubicBezierT<true>(Private::Subdivide<float>{0, x0, y0, x1, y1, x2, y2, x3, y3},
                              tolerance, pointSink, vectorSink);
}

void SubdividePolyCubicBezier(std::vector<PointF>& polyBezier) {
  std::vector<PointF> halves;
  const std::size_t n = polyBezier.size();
  // Without the guard, n - 1 would wrap round for an empty list.
  if (n >= 4) halves.reserve(1 + 2 * (n - 1));
  auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; };
  for (std::size_t s = 0; s + 3 < n; s += 3) {
    const PointF* q = polyBezier.data() + s;
    // Later segments start at the q[3] already stored, so only the first adds its start.
    if (s == 0) halves.push_back(q[0]);
    // Repeated midpoints give both halves: x values 0, 0, 4, 4 become 0, 0, 1, 2 and 2, 3, 4, 4,
    // sharing the 2.
    const PointF q01 = mid(q[0], q[1]), q12 = mid(q[1], q[2]), q23 = mid(q[2], q[3]);
    const PointF q012 = mid(q01, q12), q123 = mid(q12, q23);
    const PointF q0123 = mid(q012, q123);
    halves.insert(halves.end(), {q01, q012, q0123, q123, q23, q[3]});
  }
  polyBezier.swap(halves);
}

}  // namespace KyvSoftware::Maths
