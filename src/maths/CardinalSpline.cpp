#include "maths/CardinalSpline.h"

#include <array>
#include <cmath>

#include "maths/BezierSubdivisionT.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

// Weights extrapolating a quadratic through abscissas 0, 1, 2 to 2.5 (3/8, -5/4,
// 15/8). The stored single-precision values are one unit off for the first two, and
// it is these values that decide rounded results.
struct ExtrapolationWeights {
  float w0, w1, w2;
};

const ExtrapolationWeights& LgM() {
  static const ExtrapolationWeights table{0.375f - 0x1p-25f, -1.25f + 0x1p-23f, 1.875f};
  return table;
}

float Extrapolate(float a, float b, float c) {
  const ExtrapolationWeights& w = LgM();
  float v = 0.0f;
  v += w.w0 * a;
  v += w.w1 * b;
  v += w.w2 * c;
  return v;
}

PointF Phantom(PointF a, PointF b, PointF c) {
  return {Extrapolate(a.x, b.x, c.x), Extrapolate(a.y, b.y, c.y)};
}

// p + (q - e) * k: difference in float, product and sum in double.
PointF EndControl(PointF p, PointF q, PointF e, double k) {
  const float dx = q.x - e.x, dy = q.y - e.y;
  return {static_cast<float>(static_cast<double>(p.x) + static_cast<double>(dx) * k),
          static_cast<float>(static_cast<double>(p.y) + static_cast<double>(dy) * k)};
}

PointF Delta(PointF from, PointF to, double k) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  return {static_cast<float>(static_cast<double>(dx) * k),
          static_cast<float>(static_cast<double>(dy) * k)};
}

// Emits the 3n - 2 Bezier points of the spline through P(0 .. n-1), n >= 2.
template <class Get, class Emit>
void EmitSpline(unsigned n, double tension, Get&& P, const optional<PointF>* before,
                const optional<PointF>* after, Emit&& emit) {
  const double k = tension / 3.0;
  const PointF first = P(0u), second = P(1u);
  PointF c0;
  if (n >= 4 && before != nullptr && before->has_value()) {
    const PointF d = Delta(**before, second, k);
    c0 = {first.x + d.x, first.y + d.y};
  } else {
    const PointF e0 = n >= 3 ? Phantom(P(2u), second, first) : first;
    c0 = EndControl(first, second, e0, k);
  }
  const PointF last = P(n - 1), penultimate = P(n - 2);
  PointF cLast;
  if (n >= 4 && after != nullptr && after->has_value()) {
    const PointF d = Delta(penultimate, **after, k);
    cLast = {last.x - d.x, last.y - d.y};
  } else {
    const PointF e1 = n >= 3 ? Phantom(P(n - 3), penultimate, last) : last;
    cLast = EndControl(last, penultimate, e1, k);
  }

  emit(first);
  PointF previous = first, current = second, outgoing = c0;
  for (unsigned j = 1; j < n; ++j) {
    PointF incoming, nextOutgoing{}, next{};
    if (j == n - 1) {
      incoming = cLast;
    } else {
      next = P(j + 1);
      const PointF d = Delta(previous, next, k);
      incoming = {current.x - d.x, current.y - d.y};
      nextOutgoing = {current.x + d.x, current.y + d.y};
    }
    emit(outgoing);
    emit(incoming);
    emit(current);
    outgoing = nextOutgoing;
    previous = current;
    current = next;
  }
}

void AxisAlignedArch(PointF a, PointF b, PointF c, PointF* out) {
  out[0] = a;
  out[1] = {a.x, a.y + (b.y - a.y) * 0.5f};
  out[2] = {b.x + (a.x - b.x) * 0.5f, b.y};
  out[3] = b;
  out[4] = {b.x + (c.x - b.x) * 0.5f, b.y};
  out[5] = {c.x, c.y + (b.y - c.y) * 0.5f};
  out[6] = c;
}

PointF ToFloat(PointI p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

void CCardinalSpline::GetCardinalSplinePoints(double tension, unsigned count,
                                              const std::function<PointF(unsigned int)>& point,
                                              const std::function<void(float, float)>& sink) {
  if (count <= 1) return;
  EmitSpline(count, tension, point, nullptr, nullptr, [&sink](PointF p) { sink(p.x, p.y); });
}

void CCardinalSpline::GetCardinalSplinePoints(double tension, const PointF* points, unsigned count, PointF* out) {
  if (count <= 1) return;
  EmitSpline(count, tension, [points](unsigned i) { return points[i]; }, nullptr, nullptr,
             [&out](PointF p) { *out++ = p; });
}

int CCardinalSpline::GetCardinalSplinePointsEx(PointF* out, const optional<PointF>& before,
                                               const optional<PointF>& after) const {
  if (pointCount < 2 || points == nullptr) return 0;
  const auto n = static_cast<unsigned>(pointCount);
  if (out != nullptr) {
    PointF* w = out;
    EmitSpline(n, tension, [this](unsigned i) { return ToFloat(points[i]); }, &before, &after,
               [&w](PointF p) { *w++ = p; });
  }
  return 3 * pointCount - 2;
}

int CCardinalSpline::GetCardinalSplinePoints(PointF* out) const {
  return GetCardinalSplinePointsEx(out, optional<PointF>(), optional<PointF>());
}

int CCardinalSpline::GetCardinalSplinePoints(PointI* out) const {
  if (pointCount < 2 || points == nullptr) return 0;
  if (out != nullptr) {
    PointI* w = out;
    EmitSpline(static_cast<unsigned>(pointCount), tension,
               [this](unsigned i) { return ToFloat(points[i]); }, nullptr, nullptr,
               [&w](PointF p) {
                 *w++ = PointI{RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)};
               });
  }
  return 3 * pointCount - 2;
}

void CCardinalSpline::GetCardinalSplinePoints3Pts(const PointF& a, const PointF& b, const PointF& c,
                                                  std::vector<PointF>& out) {
  out.resize(7);
  const float theta = std::atan2(a.y - c.y, a.x - c.x);
  const float s = static_cast<float>(std::sin(static_cast<double>(theta)));
  const float co = static_cast<float>(std::cos(static_cast<double>(theta)));
  const float mx = (a.x + c.x) * 0.5f, my = (a.y + c.y) * 0.5f;
  const float tx = my * s - mx * co;
  const float ty = -mx * s - my * co;
  auto toLocal = [&](PointF q) {
    const float x = q.x - tx, y = q.y - ty;
    return PointF{co * x + s * y, -s * x + co * y};
  };
  auto toDrawing = [&](PointF q) { return PointF{co * q.x - s * q.y + tx, s * q.x + co * q.y + ty}; };
  PointF local[7];
  AxisAlignedArch(toLocal(a), toLocal(b), toLocal(c), local);
  for (int i = 0; i < 7; ++i) out[static_cast<std::size_t>(i)] = toDrawing(local[i]);
}

void CCardinalSpline::GetCardinalSplinePoints3Pts(const PointI& a, const PointI& b, const PointI& c,
                                                  std::vector<PointF>& out) {
  GetCardinalSplinePoints3Pts(ToFloat(a), ToFloat(b), ToFloat(c), out);
}

int CCardinalSpline::SplitBez4(const PointI* controlPoints, PointI* out, float tolerance) {
  if (tolerance < 0.0f) tolerance = 0.25f;
  int n = 0;
  const PointF c0 = ToFloat(controlPoints[0]), c1 = ToFloat(controlPoints[1]);
  const PointF c2 = ToFloat(controlPoints[2]), c3 = ToFloat(controlPoints[3]);
  if (out == nullptr) {
    SubdivideCubicBezierWith(c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y, [&n](float, float) { ++n; },
                             tolerance);
  } else {
    SubdivideCubicBezierWith(
        c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y,
        [&n, out](float x, float y) {
          const PointI p{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)};
          if (n == 0 || !(out[n - 1] == p)) out[n++] = p;
        },
        tolerance);
  }
  return n;
}

int CCardinalSpline::DrawCurveToBuffer(PointI* out, float tolerance, bool threePointArch) const {
  if (pointCount <= 0 || points == nullptr) return 0;
  if (pointCount == 1) {
    if (out != nullptr) out[0] = points[0];
    return 1;
  }
  SplineControlRoom room(pointCount);
  PointI* const control = room.data();
  if (threePointArch && pointCount == 3) {
    std::vector<PointF> arch;
    GetCardinalSplinePoints3Pts(points[0], points[1], points[2], arch);
    for (std::size_t i = 0; i < 7; ++i)
      control[i] = PointI{static_cast<int>(arch[i].x), static_cast<int>(arch[i].y)};
  } else {
    GetCardinalSplinePoints(control);
  }
  // Each segment starts on the last point of the one before and rewrites it.
  int written = 0;
  for (int j = 0; j + 1 < pointCount; ++j)
    written += SplitBez4(control + 3 * j, out != nullptr ? out + written : nullptr, tolerance) - 1;
  return written + 1;
}

PointI CCardinalSpline::ExtrapolatePoint(const PointI* p) {
  const PointF a = ToFloat(p[0]), b = ToFloat(p[1]), c = ToFloat(p[2]);
  return {RoundHalfAwayFromZero(Extrapolate(a.x, b.x, c.x)),
          RoundHalfAwayFromZero(Extrapolate(a.y, b.y, c.y))};
}

double CCardinalSpline::GetLgMultiplx(int index, const double* v) {
  double r = 1.0;
  for (int j = 0; j < 3; ++j)
    if (j != index) r *= (v[3] - v[j]) / (v[index] - v[j]);
  return r;
}

std::vector<PointF> CardinalSplineToCubicBezier(const PointF* points, int count, bool threePointArch,
                                                float tension) {
  std::vector<PointF> out;
  CardinalSplineToCubicBezier(points, count, threePointArch, tension, out);
  return out;
}

void CardinalSplineToCubicBezier(const PointF* points, int count, bool threePointArch, float tension,
                                 std::vector<PointF>& out) {
  out.clear();
  if (count < 2 || points == nullptr) return;
  if (threePointArch && count == 3) {
    out.resize(7);
    AxisAlignedArch(points[0], points[1], points[2], out.data());
    return;
  }
  out.reserve(3 * static_cast<std::size_t>(count) - 2);
  EmitSpline(static_cast<unsigned>(count), static_cast<double>(tension),
             [points](unsigned i) { return points[i]; }, nullptr, nullptr,
             [&out](PointF p) { out.push_back(p); });
}

PointF GetParametricPoint(const PointI* p, double a, double t) {
  const double h = (2.0 * t - 3.0) * t * t + 1.0;
  const double g = 1.0 - h;
  if (a == 0.0) {
    return {static_cast<float>(p[1].x * h + p[2].x * g), static_cast<float>(p[1].y * h + p[2].y * g)};
  }
  const double s = 1.0 - 2.0 * a;
  const double u = ((2.0 - t) * t - 1.0) * s * t;
  const double e = (1.0 - t) * s * t * t;
  auto axis = [&](double p0, double p1, double p2, double p3) {
    return static_cast<float>(p0 * u + p1 * (h + e) + p2 * (g - u) - p3 * e);
  };
  return {axis(p[0].x, p[1].x, p[2].x, p[3].x), axis(p[0].y, p[1].y, p[2].y, p[3].y)};
}

}  // namespace KyvSoftware::Maths
