#include "maths/BezierBounds.h"

#include <algorithm>
#include <cmath>

namespace KyvSoftware::Maths {

namespace {

float CubicAt(float p0, float p1, float p2, float p3, float t) {
  const float mt = 1.0f - t;
  return mt * mt * mt * p0 + 3.0f * mt * mt * t * p1 + 3.0f * mt * t * t * p2 + t * t * t * p3;
}

void WidenAxis(const float* p, float& lo, float& hi) {
  float candidates[5] = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  int n = 2;
  // Roots of the derivative, a quadratic in t.
  const float den = p[3] - 3.0f * p[2] + 3.0f * p[1] - p[0];
  const float disc = p[1] * p[1] + p[2] * p[2] + (p[0] - p[1]) * p[3] - (p[0] + p[1]) * p[2];
  if (den != 0.0f) {
    if (disc >= 0.0f) {
      const float r = std::sqrt(disc);
      const float t1 = (r - p[2] + 2.0f * p[1] - p[0]) / den;
      const float t2 = (-r - p[2] + 2.0f * p[1] - p[0]) / den;
      if (t1 > 0.0f && t1 < 1.0f) candidates[n++] = t1;
      if (t2 > 0.0f && t2 < 1.0f) candidates[n++] = t2;
    }
  }
  // Without a square term the derivative is linear: its one root still bounds symmetric
  // curves such as (0, 10, 10, 0). A square term that is only rounding left over (ends a
  // hair apart) puts the quadratic's roots out of reach, so the linear root counts there
  // too; it is a point of the curve, so it never widens the bounds beyond it.
  const float scale = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2]), std::fabs(p[3])});
  if (den == 0.0f || std::fabs(den) <= 1e-6f * scale) {
    const float half = p[0] - 2.0f * p[1] + p[2];
    if (half != 0.0f) {
      const float t = (p[0] - p[1]) / (2.0f * half);
      if (t > 0.0f && t < 1.0f) candidates[n++] = t;
    }
  }
  for (int i = 0; i < n; ++i) {
    const float v = CubicAt(p[0], p[1], p[2], p[3], candidates[i]);
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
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
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (unsigned s = 0; s + 3 < count; s += 3) {
    const float xs[4] = {points[s].x, points[s + 1].x, points[s + 2].x, points[s + 3].x};
    const float ys[4] = {points[s].y, points[s + 1].y, points[s + 2].y, points[s + 3].y};
    UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  }
  return RectF{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace KyvSoftware::Maths
