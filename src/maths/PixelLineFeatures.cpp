#include "maths/PixelLineFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "maths/Angles.h"

namespace KyvSoftware::Maths::PixelLineFeatures {

using CommonTypes::PointI;

namespace {

// Samples either side of a point that take part in its tangent.
constexpr int kReach = 10;

// The directions between pixels of a line within reach of each other, made once by the
// very function the tangents would call: each angle is the one atan2 gives.
constexpr int kTableReach = 2 * kReach;
struct DirectionTable {
  double angle[2 * kTableReach + 1][2 * kTableReach + 1];
  DirectionTable() {
    for (int dy = -kTableReach; dy <= kTableReach; ++dy)
      for (int dx = -kTableReach; dx <= kTableReach; ++dx)
        angle[dy + kTableReach][dx + kTableReach] = std::atan2(double(dy), double(dx));
  }
};

const DirectionTable& Directions() {
  static const DirectionTable table;
  return table;
}

// The differences of two int coordinates, exact in 64 bits as in double.
inline double Direction(const DirectionTable& table, std::int64_t dy, std::int64_t dx) {
  if (dy >= -kTableReach && dy <= kTableReach && dx >= -kTableReach && dx <= kTableReach)
    return table.angle[dy + kTableReach][dx + kTableReach];
  return std::atan2(double(dy), double(dx));
}

// Far-off values are brought near in one step, so that a wild input cannot keep the
// turning loops below running for long.
constexpr double kFarOff = 1024.0 * kTwoPi;

// Whole turns that bring value within pi of reference.
double NearTo(double value, double reference) {
  if (!std::isfinite(value) || !std::isfinite(reference)) return value;
  if (std::fabs(value - reference) > kFarOff)
    value = reference + std::remainder(value - reference, kTwoPi);
  while (value - reference > kPi) value -= kTwoPi;
  while (reference - value > kPi) value += kTwoPi;
  return value;
}

// Every direction is within pi of zero and each sample within pi of the one before, so no
// sample of a point strays 2 * kReach * pi from zero: NearTo without its far-off step.
inline double NearToSample(double value, double reference) {
  while (value - reference > kPi) value -= kTwoPi;
  while (reference - value > kPi) value += kTwoPi;
  return value;
}

// The angles of points whose directions are looked up by direction(i, j), from point i to
// j when j > i and from j to i when j < i.
template <class DirectionOf>
void TangentAngles(int n, double* out, DirectionOf direction) {
  int samples[2 * kReach];
  for (int i = 0; i < n; ++i) {
    int count = 0;
    double previous = 0.0;
    auto collect = [&](double sample) {
      if (count > 0) sample = NearToSample(sample, previous);
      previous = sample;
      samples[count++] = static_cast<int>(sample * 10000.0);
    };
    for (int j = std::max(0, i - kReach); j < i; ++j) collect(direction(i, j));
    for (int k = i + 1; k <= i + kReach && k < n; ++k) collect(direction(i, k));

    double angle;
    if (count == 1) {
      angle = samples[0];
    } else if (count == 2) {
      // Both samples are the middle pair.
      angle = (samples[0] + samples[1]) * 0.5;
    } else {
      // The values at sorted places count / 2 and the one after, without the whole sort.
      int* middle = samples + count / 2;
      std::nth_element(samples, middle, samples + count);
      const int after = *std::min_element(middle + 1, samples + count);
      angle = (*middle + after) * 0.5;
    }
    out[i] = angle / 10000.0;
  }
}

}  // namespace

bool GetCurveTangentAngles(const PointI* points, int n, CArray_MFC<double>& angles) {
  if (n < 1) return true;
  if (n == 1) return false;
  if (angles.size() < static_cast<std::size_t>(n))
    throw std::out_of_range("GetCurveTangentAngles: angle array smaller than the point count");

  double* out = angles.vec.data();
  const DirectionTable& table = Directions();
  // A line of steps of at most kTableReach / kReach keeps every difference within reach in
  // the table, which is then read without bounds.
  bool steps = true;
  for (int i = 1; i < n && steps; ++i) {
    const std::int64_t dx = std::int64_t{points[i].x} - points[i - 1].x;
    const std::int64_t dy = std::int64_t{points[i].y} - points[i - 1].y;
    steps = dx >= -kTableReach / kReach && dx <= kTableReach / kReach && dy >= -kTableReach / kReach &&
            dy <= kTableReach / kReach;
  }
  if (steps) {
    TangentAngles(n, out, [&](int i, int j) {
      const PointI& a = points[std::min(i, j)];
      const PointI& b = points[std::max(i, j)];
      return table.angle[b.y - a.y + kTableReach][b.x - a.x + kTableReach];
    });
  } else {
    // Differences in 64 bits: far-apart points must not overflow an int.
    TangentAngles(n, out, [&](int i, int j) {
      const PointI& a = points[std::min(i, j)];
      const PointI& b = points[std::max(i, j)];
      return Direction(table, std::int64_t{b.y} - a.y, std::int64_t{b.x} - a.x);
    });
  }
  return true;
}

void MakeAngleContinuous(double* values, int n) {
  if (n < 5) return;
  double& first = values[0];
  if (std::isfinite(first)) {
    if (std::fabs(first) > kFarOff) first = std::remainder(first, kTwoPi);
    while (first > kPi) first -= kTwoPi;
    while (first < -kPi) first += kTwoPi;
  }
  for (int i = 1; i < n; ++i) values[i] = NearTo(values[i], values[i - 1]);
}

void ApplyFilter(double* values, int n, int passes) {
  if (n < 3 || passes <= 0) return;
  std::vector<double> c(static_cast<std::size_t>(n));
  for (int pass = 0; pass < passes; ++pass) {
    c.assign(values, values + n);
    values[1] = (c[0] + c[2]) / 2;
    values[n - 2] = (c[n - 1] + c[n - 3]) / 2;
    for (int i = 2; i <= n - 3; ++i) values[i] = (c[i - 2] + c[i - 1] + c[i + 1] + c[i + 2]) / 4;
  }
}

void ConvertAnglesToCurvature(double* values, int n) {
  if (n < 1) return;
  for (int i = n - 1; i >= 1; --i) values[i] = std::fabs(values[i] - values[i - 1]);
  values[0] = n >= 2 ? values[1] : 0.0;
}

}  // namespace KyvSoftware::Maths::PixelLineFeatures
