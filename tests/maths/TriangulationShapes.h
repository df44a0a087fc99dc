#pragma once
// Shapes the triangulation is measured and tested on: outlines as drawings and traced
// pictures give them, and point clouds. The benchmark builds the same ones.
#include <cmath>
#include <random>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace triangulation_shapes {

using KyvSoftware::CommonTypes::PointI;

// Outlines after one another in one array, as the triangulation takes them.
struct Outlines {
  std::vector<int> counts;
  std::vector<PointI> points;
};

inline Outlines Gather(const std::vector<std::vector<PointI>>& outlines) {
  Outlines o;
  for (const std::vector<PointI>& outline : outlines) {
    o.counts.push_back(static_cast<int>(outline.size()));
    o.points.insert(o.points.end(), outline.begin(), outline.end());
  }
  return o;
}

// A closed flower-like outline of n distinct points about 10 units apart, clockwise on
// screen (y down), with a ripple every 40 points as traced outlines have; reversed it runs
// counter-clockwise, as holes do.
inline std::vector<PointI> WavyOutline(int n, double scale, bool reversed) {
  std::vector<PointI> points;
  points.reserve(static_cast<std::size_t>(n));
  const double radius = 10.0 * n / (2.0 * 3.141592653589793) * scale;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * (reversed ? n - i : i) / n;
    const double r = radius * (1.0 + 0.15 * std::sin(7.0 * t)) + 30.0 * std::sin(n / 40.0 * t);
    const PointI p{static_cast<int>(std::lround(r * std::cos(t))), static_cast<int>(std::lround(r * std::sin(t)))};
    if (points.empty() || !(p == points.back())) points.push_back(p);
  }
  return points;
}

// n points of a flower of the given radius about (cx, cy) whose petals reach out and in by
// the wobble, a fraction of the radius.
inline std::vector<PointI> Flower(int n, double radius, double wobble, int cx, int cy, bool reversed) {
  std::vector<PointI> points;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * (reversed ? n - i : i) / n;
    const double r = radius * (1.0 + wobble * std::sin(7.0 * t) + wobble / 4 * std::sin(23.0 * t));
    points.push_back(PointI{cx + static_cast<int>(std::lround(r * std::cos(t))),
                            cy + static_cast<int>(std::lround(r * std::sin(t)))});
  }
  return points;
}

// Four fifths of n points on a wavy outline, one fifth on a hole in its middle, the way the
// satin and automatic-design engines triangulate a shape.
inline Outlines OutlineWithHole(int n) {
  return Gather({WavyOutline(n * 4 / 5, 1.0, false), WavyOutline(n - n * 4 / 5, 0.8, true)});
}

// n points spread evenly over a square, the usual test of point-set triangulators.
inline std::vector<PointI> Cloud(int n) {
  std::mt19937 random(3);
  const int side = static_cast<int>(std::sqrt(static_cast<double>(n)) * 30.0);
  std::uniform_int_distribution<int> coordinate(0, side);
  std::vector<PointI> points;
  for (int i = 0; i < n; ++i) points.push_back({coordinate(random), coordinate(random)});
  return points;
}

// A pixel outline from its first point and one letter per step to the next,
// 'a' + 5 (dx + 2) + (dy + 2) for steps of up to 2 pixels.
inline std::vector<PointI> Chain(PointI start, const char* steps) {
  std::vector<PointI> points{start};
  for (const char* s = steps; *s != 0; ++s) {
    const int k = *s - 'a';
    points.push_back({points.back().x + k / 5 - 2, points.back().y + k % 5 - 2});
  }
  return points;
}

}  // namespace triangulation_shapes
