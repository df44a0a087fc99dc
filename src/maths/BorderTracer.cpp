#include "maths/BorderTracer.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

constexpr int kDefaultWindow = 4;
constexpr double kDefaultLowAngle = 60.0;
constexpr double kDefaultHighAngle = 115.0;
// Angles this close to the sharpest of a bend count as the same.
constexpr double kTieTolerance = 1e-5;

}  // namespace

double CBorderTracer::GetInsideAngleOnContour(unsigned int index, const PointI* points, int n,
                                              int window) {
  if (n <= 0 || index >= static_cast<unsigned int>(n))
    throw std::out_of_range("GetInsideAngleOnContour: index outside the line");
  const PointI& p = points[index];
  const std::int64_t count = n;
  auto at = [&](std::int64_t i) -> const PointI& { return points[((i % count) + count) % count]; };

  // The sums hold integers, exact in any order; a window past the line's length adds
  // whole rounds at once.
  double bx = 0.0, by = 0.0, fx = 0.0, fy = 0.0;
  int steps = window;
  if (window >= n) {
    double roundX = 0.0, roundY = 0.0;
    for (int i = 0; i < n; ++i) {
      roundX += double(points[i].x) - double(p.x);
      roundY += double(points[i].y) - double(p.y);
    }
    const double rounds = window / n;
    bx = fx = rounds * roundX;
    by = fy = rounds * roundY;
    steps = window % n;
  }
  for (int i = 1; i <= steps; ++i) {
    const PointI& b = at(std::int64_t{index} - i);
    const PointI& f = at(std::int64_t{index} + i);
    bx += double(b.x) - double(p.x);
    by += double(b.y) - double(p.y);
    fx += double(f.x) - double(p.x);
    fy += double(f.y) - double(p.y);
  }
  if ((bx == 0.0 && by == 0.0) || (fx == 0.0 && fy == 0.0)) return 180.0;

  double c = (bx * fx + by * fy) / (std::sqrt(bx * bx + by * by) * std::sqrt(fx * fx + fy * fy));
  // Rounding may carry c just past the range of the arc cosine.
  if (c < -1.0 && c > -1.00001) c = -1.0;
  if (c > 1.0 && c < 1.00001) c = 1.0;
  return std::acos(c) * 180.0 / std::numbers::pi;
}

void CBorderTracer::FindCorners(const PointI* points, int n, std::vector<int>& corners, int window,
                                double lowAngle, double highAngle) {
  corners.clear();
  if (n < 2) return;
  if (window < 0) throw std::invalid_argument("FindCorners: negative window");

  const bool closed = points[n - 1] == points[0];
  int i = 0;
  int last = n - 1;
  if (!closed) {
    if (n - 1 <= 2 * std::int64_t{window}) return;
    corners.push_back(0);
    i = window;
    last = n - 1 - window;
  }

  auto angleAt = [&](int k) {
    return GetInsideAngleOnContour(static_cast<unsigned int>(k), points, n, window);
  };
  std::vector<int> ties;
  while (i <= last) {
    const double a = angleAt(i);
    if (a >= highAngle) {
      ++i;
      continue;
    }
    // A bend starts here: follow it until window points pass its sharpest point.
    double best = a;
    double angle = a;
    int bestIndex = i;
    ties.clear();
    int j = i;
    for (;;) {
      if (angle <= lowAngle) corners.push_back(j);
      ++j;
      if (j == n || j >= std::int64_t{bestIndex} + window) break;
      angle = angleAt(j);
      if (std::fabs(angle - best) <= kTieTolerance) {
        ties.push_back(j);
      } else if (angle < best) {
        best = angle;
        bestIndex = j;
        ties.clear();
      }
    }
    if (best > lowAngle) {
      corners.push_back(bestIndex);
      corners.insert(corners.end(), ties.begin(), ties.end());
    }
    i = j;
  }

  if (!closed && corners.back() != n - 1) corners.push_back(n - 1);
  RemoveAdjacentCorners(corners);
}

void CBorderTracer::FindCorners(const PointI* points, int n, std::vector<int>& corners) {
  FindCorners(points, n, corners, kDefaultWindow, kDefaultLowAngle, kDefaultHighAngle);
}

void CBorderTracer::RemoveAdjacentCorners(std::vector<int>& corners) {
  for (std::size_t k = corners.size() > 0 ? corners.size() - 1 : 0; k >= 1; --k) {
    if (std::llabs(std::int64_t{corners[k]} - corners[k - 1]) > 1) continue;
    if (k == corners.size() - 1)
      corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k - 1));
    else
      corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

}  // namespace KyvSoftware::Maths
