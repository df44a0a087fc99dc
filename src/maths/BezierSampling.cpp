/*
 * Turns a chain of cubics into points with unit tangents. SubdividePolyCubicBezier divides each
 * segment's estimated length by the spacing to get a step count, then evaluates Sample at even
 * values of t. A segment's first sample is merged into the last one held instead of being
 * appended, so segments must be taken in curve order.
 */
#include "maths/BezierSampling.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"

namespace KyvSoftware::Maths {

namespace {


// The weights are the derivative's 3(1-t)^2, 6t(1-t) and 3t^2 for one fixed t; at t = 0.5 they are
// 0.75, 1.5 and 0.75.
double Magnitude(PointF d1, PointF d2, PointF d3, float w1, float w2, float w3) {
  const float x = d1.x * w1 + d2.x * w2 + d3.x * w3;
  const float y = d1.y * w1 + d2.y * w2 + d3.y * w3;
  return std::sqrt(static_cast<double>(x * x + y * y));
}

// A NaN fails both comparisons, so it counts as no angle.
bool ValidAngle(float a) {
  const double d = static_cast<double>(a);
  return d >= -kPi && d <= kPi;
}

PointFAndDirection Sample(const PointF* p, float t) {
  const float mt = 1.0f - t;
  const double b0 = std::pow(static_cast<double>(mt), 3.0);
  const double b1 = 3.0 * t * mt * mt;
  const double b2 = 3.0 * t * t * mt;
  const double b3 = std::pow(static_cast<double>(t), 3.0);
  PointFAndDirection s;
  s.point = {static_cast<float>(b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x),
             static_cast<float>(b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y)};
  const double d0 = 3.0 * mt * mt, d1 = 6.0 * mt * t, d2 = 3.0 * t * t;
  const float dx = static_cast<float>(d0 * (p[1].x - p[0].x) + d1 * (p[2].x - p[1].x) + d2 * (p[3].x - p[2].x));
  const float dy = static_cast<float>(d0 * (p[1].y - p[0].y) + d1 * (p[2].y - p[1].y) + d2 * (p[3].y - p[2].y));
  const float length = std::hypot(dx, dy);
  // Where the derivative vanishes there is nothing to normalise, and the direction stays as
  // initialised.
  if (length != 0.0f) s.direction = {dx / length, dy / length};
  return s;
}

}  // namespace

float ApproxLengthOfCubicBezier(const PointF* p) {
  const PointF d1{p[1].x - p[0].x, p[1].y - p[0].y};
  const PointF d2{p[2].x - p[1].x, p[2].y - p[1].y};
  const PointF d3{p[3].x - p[2].x, p[3].y - p[2].y};
  // |B'| at the Gauss-Legendre nodes 0.5 - sqrt(0.15), 0.5 and 0.5 + sqrt(0.15).
  const double m1 = Magnitude(d1, d2, d3, 2.361895f, 0.59999996f, 0.03810499f);
  const double m2 = Magnitude(d1, d2, d3, 0.75f, 1.5f, 0.75f);
  const double m3 = Magnitude(d1, d2, d3, 0.03810499f, 0.59999996f, 2.361895f);
  const double fiveNinths = static_cast<double>(5.0f / 9.0f);
  const double eightNinths = static_cast<double>(8.0f / 9.0f);
  float sum = 0.0f;
  sum = static_cast<float>(sum + m1 * fiveNinths);
  sum = static_cast<float>(sum + m2 * eightNinths);
  sum = static_cast<float>(sum + m3 * fiveNinths);
  // The node weights add up to 2, the length of [-1, 1], so t in [0, 1] takes half: three legs of
  // (1, 0) give 3 at each node, a sum of 6 and a length of 3.
  return static_cast<float>(0.5 * sum);
}

std::vector<PointFAndDirection> SubdividePolyCubicBezier(const PointF* polyBezier, unsigned count,
                                                         float spacing) {
  std::vector<PointFAndDirection> samples;
  if (polyBezier == nullptr || count < 4 || !(spacing > 0.0f)) return samples;
  bool previousDegenerate = false;
  for (unsigned s = 0; s + 3 < count; s += 3) {
    const PointF* p = polyBezier + s;
    const float quotient = ApproxLengthOfCubicBezier(p) / spacing;
    // Rounding up keeps the average step within the spacing: 2.3 gives n = 3, with samples at t =
    // 0, 1/3, 2/3 and 1.
    const float steps = std::ceil(quotient);
    // Too many samples to hold would exhaust memory; such a segment is left out.
    if (!std::isfinite(quotient) || steps < 0.0f || steps >= 2147483648.0f) continue;
    const int n = static_cast<int>(steps);
    // A later segment of zero length only repeats the joint already sampled.
    if (n == 0 && !samples.empty()) continue;
    for (int j = 0; j <= n; ++j) {
      // A segment of zero length is its start point alone.
      const float t = n == 0 ? 0.0f : static_cast<float>(j) / static_cast<float>(n);
      const PointFAndDirection sample = Sample(p, t);
      if (j == 0 && !samples.empty()) {
        // The joint repeats the previous segment's last sample: keep one, bisecting.
        PointFAndDirection& previous = samples.back();
        const float a1 = std::atan2(previous.direction.y, previous.direction.x);
        const float a2 = std::atan2(sample.direction.y, sample.direction.x);
        // A lone point from a zero-length start has no tangent to bisect, so the new sample
        // replaces it.
        if (previousDegenerate || !ValidAngle(a1)) {
          previous = sample;
        } else if (ValidAngle(a2)) {
          const float hi = std::max(a1, a2), lo = std::min(a1, a2);
          // Across the seam at pi a plain mean points backwards: 170 and -170 degrees would give
          // 0, but lifting -170 to 190 gives 180.
          const float angle = static_cast<double>(std::fabs(hi - lo)) < kPi
                                  ? hi * 0.5f + lo * 0.5f
                                  : hi * 0.5f + (lo + kTwoPiF) * 0.5f;
          previous.direction = {std::cos(angle), std::sin(angle)};
        }
        continue;
      }
      samples.push_back(sample);
    }
    previousDegenerate = n == 0;
  }
  return samples;
}

}  // namespace KyvSoftware::Maths
