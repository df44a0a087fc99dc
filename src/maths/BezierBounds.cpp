#include "maths/BezierBounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace KyvSoftware::Maths {

namespace {

// In double, and in the Bernstein form: its weights are at most one and sum to one, so no
// term outgrows the largest value and nothing overflows for float values.
double CubicAt(const float* p, double t) {
  const double mt = 1.0 - t;
  return mt * mt * mt * p[0] + 3.0 * mt * mt * t * p[1] + 3.0 * mt * t * t * p[2] + t * t * t * p[3];
}

void Widen(float v, float& lo, float& hi) {
  if (v < lo) lo = v;
  if (v > hi) hi = v;
}

// The zeros of the derivative inside (0, 1) of one axis, taken in. Over the differences
// d0..d2 of the values the derivative is 3 (a t^2 + 2 b t + c), and its discriminant
// d1^2 - d0 d2 is taken in double, where those products are exact for values of like size:
// squares that cancel keep their sign. The stable root form finds the roots whatever the
// size of the square term: one left only by rounding sends q / a out of reach and leaves
// c / q, the root of the linear derivative.
void WidenAxisByExtremes(const float* p, float& lo, float& hi) {
  const double d0 = static_cast<double>(p[1]) - p[0];
  const double d1 = static_cast<double>(p[2]) - p[1];
  const double d2 = static_cast<double>(p[3]) - p[2];
  const double a = d0 - 2.0 * d1 + d2;
  const double b = d1 - d0;
  const double c = d0;
  const double disc = d1 * d1 - d0 * d2;
  if (!(disc >= 0.0)) return;
  const double q = -(b + std::copysign(std::sqrt(disc), b));
  // Not a number or infinite where a or q is zero: those fail the test.
  for (const double t : {q / a, c / q})
    if (t > 0.0 && t < 1.0) Widen(static_cast<float>(CubicAt(p, t)), lo, hi);
}

// Every point of the curve, and every value CubicAt gives for it, lies between the least
// and the largest of its four values: with those within the bounds, the curve leaves them
// as they are.
bool WithinBounds(const float* p, float lo, float hi) { return p[1] >= lo && p[1] <= hi && p[2] >= lo && p[2] <= hi; }

// The extremes of one axis: the ends and the zeros of the derivative.
void WidenAxis(const float* p, float& lo, float& hi) {
  // A value that is not finite leaves the curve unbounded: its finite values alone would
  // miss it.
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(p[k])) {
      lo = -HUGE_VALF;
      hi = HUGE_VALF;
      return;
    }
  Widen(p[0], lo, hi);
  Widen(p[3], lo, hi);
  if (!WithinBounds(p, lo, hi)) WidenAxisByExtremes(p, lo, hi);
}

}  // namespace

void UpdateBoundsWithCubicBezier(const float* xs, const float* ys, float& minX, float& minY,
                                 float& maxX, float& maxY) {
  WidenAxis(xs, minX, maxX);
  WidenAxis(ys, minY, maxY);
}

void UpdateBoundsWithCubicBezier(const PointI* controlPoints, RectI& bounds) {
  float xs[4], ys[4];
  for (int i = 0; i < 4; ++i) {
    xs[i] = static_cast<float>(controlPoints[i].x);
    ys[i] = static_cast<float>(controlPoints[i].y);
  }
  float minX = static_cast<float>(bounds.left), maxX = static_cast<float>(bounds.right);
  float minY = static_cast<float>(bounds.top), maxY = static_cast<float>(bounds.bottom);
  UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  const int fx = static_cast<int>(std::floor(minX)), cx = static_cast<int>(std::ceil(maxX));
  const int fy = static_cast<int>(std::floor(minY)), cy = static_cast<int>(std::ceil(maxY));
  bounds.left = std::min({bounds.left, fx, cx});
  bounds.right = std::max({bounds.right, fx, cx});
  bounds.top = std::min({bounds.top, fy, cy});
  bounds.bottom = std::max({bounds.bottom, fy, cy});
}

RectF BoundsOfPolyCubicBezier(const PointF* points, unsigned count) {
  if (count == 0 || points == nullptr) return RectF{0, 0, 0, 0};
  const unsigned last = count >= 4 ? (count - 1) / 3 * 3 : 0;
  const auto segmentBySegment = [points, last] {
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (unsigned s = 0; s < last; s += 3) {
      const float xs[4] = {points[s].x, points[s + 1].x, points[s + 2].x, points[s + 3].x};
      const float ys[4] = {points[s].y, points[s + 1].y, points[s + 2].y, points[s + 3].y};
      UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
    }
    return RectF{minX, minY, maxX - minX, maxY - minY};
  };
  unsigned notFinite = 0;
  for (unsigned i = 0; i <= last; ++i)
    notFinite |= static_cast<unsigned>(!(std::fabs(points[i].x) <= FLT_MAX)) |
                 static_cast<unsigned>(!(std::fabs(points[i].y) <= FLT_MAX));
  if (notFinite != 0) return segmentBySegment();
  // The ends of all segments first: most control points then lie within their box, and
  // their segments need no roots. Each extreme is then the least or the largest of the
  // values segment by segment gives (what either way leaves out lies within the box), so
  // it has the same bits, but for a zero, whose sign is that of the first one taken.
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (unsigned s = 3; s <= last; s += 3) {
    Widen(points[s].x, minX, maxX);
    Widen(points[s].y, minY, maxY);
  }
  for (unsigned s = 0; s < last; s += 3) {
    const float xs[4] = {points[s].x, points[s + 1].x, points[s + 2].x, points[s + 3].x};
    const float ys[4] = {points[s].y, points[s + 1].y, points[s + 2].y, points[s + 3].y};
    if (!WithinBounds(xs, minX, maxX)) WidenAxisByExtremes(xs, minX, maxX);
    if (!WithinBounds(ys, minY, maxY)) WidenAxisByExtremes(ys, minY, maxY);
  }
  if (minX == 0 || maxX == 0 || minY == 0 || maxY == 0) return segmentBySegment();
  return RectF{minX, minY, maxX - minX, maxY - minY};
}

PolyBezierReach ReachOfPolyCubicBezier(const PointF* points, unsigned count) {
  PolyBezierReach reach;
  if (count == 0 || points == nullptr) return reach;
  const unsigned last = count >= 4 ? (count - 1) / 3 * 3 : 0;
  unsigned notFinite = 0;
  for (unsigned i = 0; i <= last; ++i)
    notFinite |= static_cast<unsigned>(!(std::fabs(points[i].x) <= FLT_MAX)) |
                 static_cast<unsigned>(!(std::fabs(points[i].y) <= FLT_MAX));
  if (notFinite != 0) return reach;
  reach.finite = true;
  for (unsigned s = 3; s <= last; s += 3) {
    if (points[s].x < points[reach.leastX].x) reach.leastX = s;
    if (points[s].x > points[reach.mostX].x) reach.mostX = s;
    if (points[s].y < points[reach.leastY].y) reach.leastY = s;
    if (points[s].y > points[reach.mostY].y) reach.mostY = s;
  }
  const float minX = points[reach.leastX].x, maxX = points[reach.mostX].x;
  const float minY = points[reach.leastY].y, maxY = points[reach.mostY].y;
  for (unsigned s = 0; s < last; s += 3) {
    const float xs[4] = {points[s].x, points[s + 1].x, points[s + 2].x, points[s + 3].x};
    const float ys[4] = {points[s].y, points[s + 1].y, points[s + 2].y, points[s + 3].y};
    if (!WithinBounds(xs, minX, maxX) || !WithinBounds(ys, minY, maxY)) reach.reaching.push_back(s);
  }
  return reach;
}

optional<RectF> BoundsOfMappedPolyCubicBezier(const PointF* points, const PolyBezierReach& reach, const float* m) {
  if (!reach.finite || !(m[1] == 0 && m[3] == 0 && m[0] > 0 && m[4] > 0)) return {};
  // Each mapped value is a x + (b y) + c, with b y a zero for a finite y: the same as
  // a x + c, which never falls as x grows. So the mapped ends of the least and largest
  // values are the least and largest mapped ends, and a control point within the ends' box
  // stays within the mapped ends' box: the segments reaching out of it after the map are
  // among those reaching out before. The rest is as BoundsOfPolyCubicBezier does it.
  const auto x = [m](PointF p) { return m[0] * p.x + m[1] * p.y + m[2]; };
  const auto y = [m](PointF p) { return m[3] * p.x + m[4] * p.y + m[5]; };
  float minX = x(points[reach.leastX]), maxX = x(points[reach.mostX]);
  float minY = y(points[reach.leastY]), maxY = y(points[reach.mostY]);
  // Every mapped end and control point of a segment that does not reach out lies between
  // these, so it is finite when these are.
  if (!(std::fabs(minX) <= FLT_MAX && std::fabs(maxX) <= FLT_MAX && std::fabs(minY) <= FLT_MAX &&
        std::fabs(maxY) <= FLT_MAX))
    return {};
  for (const unsigned s : reach.reaching) {
    float xs[4], ys[4];
    for (unsigned k = 0; k < 4; ++k) {
      xs[k] = x(points[s + k]);
      ys[k] = y(points[s + k]);
      if (!(std::fabs(xs[k]) <= FLT_MAX && std::fabs(ys[k]) <= FLT_MAX)) return {};
    }
    if (!WithinBounds(xs, minX, maxX)) WidenAxisByExtremes(xs, minX, maxX);
    if (!WithinBounds(ys, minY, maxY)) WidenAxisByExtremes(ys, minY, maxY);
  }
  if (minX == 0 || maxX == 0 || minY == 0 || maxY == 0) return {};
  return RectF{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace KyvSoftware::Maths
