#include "maths/CubicBezierClosestPoint.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace KyvSoftware::Maths {

namespace {

float Dot(PointF u, PointF v) { return u.x * v.x + u.y * v.y; }
PointF Times(float k, PointF p) { return {k * p.x, k * p.y}; }

constexpr int kScanSteps = 64;
constexpr unsigned kMaxBisections = 20;
// 2^-20: reached at the 16th bisection of a 1/64 bracket, within the limit above.
constexpr float kRootWidth = 1.0f / 1048576.0f;

}  // namespace

std::pair<float, float> ClosestApproachToCubicBezier(const PointF* bezier, const PointF& point,
                                                     float t0, float t1) {
  const PointF p0 = bezier[0], p1 = bezier[1], p2 = bezier[2], p3 = bezier[3];
  // Power form B(t) = a t^3 + b t^2 + c t + p0.
  const PointF a = p3 - Times(3, p2) + Times(3, p1) - p0;
  const PointF b = Times(3, p2) - Times(6, p1) + Times(3, p0);
  const PointF c = Times(3, p1) - Times(3, p0);
  const PointF d = p0 - point;

  // (B(t) - point) . B'(t): zero where the distance is stationary.
  const float k5 = 3 * Dot(a, a);
  const float k4 = 5 * Dot(a, b);
  const float k3 = 2 * Dot(b, b) + 4 * Dot(a, c);
  const float k2 = 3 * Dot(b, c) + 3 * Dot(a, d);
  const float k1 = Dot(c, c) + 2 * Dot(b, d);
  const float k0 = Dot(c, d);
  // Evaluated directly where the hit tests of every arc spend their time: the bisection
  // keeps the half whose ends differ in sign and takes the first midpoint of a bracket
  // narrower than kRootWidth, found within kMaxBisections, as FindRootByBisectionMethod
  // does with that test.
  const auto f = [=](float t) { return ((((k5 * t + k4) * t + k3) * t + k2) * t + k1) * t + k0; };
  const auto sign = [](float v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  std::array<float, 2 + kScanSteps> candidates{t0, t1};
  std::size_t count = 2;
  float atLo = f(0.0f);
  for (int i = 0; i < kScanSteps; ++i) {
    const float lo = float(i) / kScanSteps, hi = float(i + 1) / kScanSteps;
    const float atHi = f(hi);
    if (atLo * atHi <= 0) {
      float left = lo, right = hi, valueLeft = atLo;
      for (unsigned k = 1;; ++k) {
        const float mid = left * 0.5f + right * 0.5f;
        const float valueMid = f(mid);
        if (right - left < kRootWidth) {
          candidates[count++] = mid;
          break;
        }
        if (k >= kMaxBisections) break;
        if (sign(valueMid) == sign(valueLeft)) left = mid, valueLeft = valueMid;
        else right = mid;
      }
    }
    atLo = atHi;
  }

  double bestSquared = 0;
  float bestT = t0;
  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = candidates[i];
    const float x = ((a.x * t + b.x) * t + c.x) * t + p0.x - point.x;
    const float y = ((a.y * t + b.y) * t + c.y) * t + p0.y - point.y;
    const double squared = double(x) * x + double(y) * y;
    if (first || squared < bestSquared) {
      bestSquared = squared;
      bestT = t;
      first = false;
    }
  }
  return {static_cast<float>(std::sqrt(bestSquared)), bestT};
}

}  // namespace KyvSoftware::Maths
