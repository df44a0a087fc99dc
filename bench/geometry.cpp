// Delaunay triangulation of outlines with a hole, and the vertex-by-vertex ring offset,
// on wavy closed outlines of realistic detail at growing point counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/PolygonOffset.h"
#include "maths/Triangulate.h"

using KyvSoftware::CommonTypes::PointI;

namespace {

// A closed flower-like outline of n distinct points about 10 units apart, clockwise on
// screen (y down); reversed it runs counter-clockwise, as holes do.
std::vector<PointI> WavyOutline(int n, double scale, bool reversed) {
  std::vector<PointI> points;
  points.reserve(static_cast<std::size_t>(n));
  const double radius = 10.0 * n / (2.0 * 3.141592653589793) * scale;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * 3.141592653589793 * (reversed ? n - i : i) / n;
    const double r = radius * (1.0 + 0.15 * std::sin(7.0 * t) + 0.04 * std::sin(31.0 * t));
    const PointI p{static_cast<int>(std::lround(r * std::cos(t))), static_cast<int>(std::lround(r * std::sin(t)))};
    if (points.empty() || !(p == points.back())) points.push_back(p);
  }
  return points;
}

// Four fifths of the points on the outline, one fifth on a hole in its middle, the way
// the satin and automatic-design engines triangulate a shape.
void Triangulation(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PointI> points = WavyOutline(n * 4 / 5, 1.0, false);
  const std::vector<PointI> hole = WavyOutline(n - n * 4 / 5, 0.2 * 4.0, true);
  const int counts[2] = {static_cast<int>(points.size()), static_cast<int>(hole.size())};
  points.insert(points.end(), hole.begin(), hole.end());
  for (auto _ : state) {
    KyvSoftware::Maths::CTriangulate triangulate;
    triangulate.InitializePoints(2, counts, points.data(), false);
    triangulate.Triangulate();
    triangulate.FilterTriangulation();
    triangulate.CheckAndFixTriangulation(2);
    benchmark::DoNotOptimize(triangulate.GetNumberOfTriangles());
    benchmark::DoNotOptimize(triangulate.GetTriangles());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void RingOffset(benchmark::State& state, bool inward) {
  const std::vector<PointI> outline = WavyOutline(static_cast<int>(state.range(0)), 1.0, false);
  for (auto _ : state) {
    std::vector<PointI> ring = outline;
    KyvSoftware::Maths::OffsetPolygon6D(ring, 4, inward);
    benchmark::DoNotOptimize(ring.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RingOffsetOutward(benchmark::State& state) { RingOffset(state, false); }
void RingOffsetInward(benchmark::State& state) { RingOffset(state, true); }

}  // namespace

BENCHMARK(Triangulation)->Arg(1000)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetOutward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetInward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
