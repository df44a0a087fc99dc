// Delaunay triangulation of point clouds and of outlines with a hole, and the
// vertex-by-vertex ring offset, on wavy closed outlines of realistic detail at growing
// point counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/PolygonOffset.h"
#include "maths/Triangulate.h"

using KyvSoftware::CommonTypes::PointI;

namespace {

// A closed flower-like outline of n distinct points about 10 units apart, clockwise on
// screen (y down), with a ripple every 40 points as traced outlines have; reversed it runs
// counter-clockwise, as holes do.
std::vector<PointI> WavyOutline(int n, double scale, bool reversed) {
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

void Triangulate(benchmark::State& state, const std::vector<int>& counts, const std::vector<PointI>& points) {
  bool done = true;
  for (auto _ : state) {
    KyvSoftware::Maths::CTriangulate triangulate;
    triangulate.InitializePoints(static_cast<int>(counts.size()), counts.data(), points.data(), false);
    done = triangulate.Triangulate();
    triangulate.FilterTriangulation();
    triangulate.CheckAndFixTriangulation(2);
    benchmark::DoNotOptimize(triangulate.GetNumberOfTriangles());
    benchmark::DoNotOptimize(triangulate.GetTriangles());
  }
  if (!done) state.SkipWithError("the triangle buffer overflowed");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}

// Four fifths of the points on the outline, one fifth on a hole in its middle, the way
// the satin and automatic-design engines triangulate a shape. From some 11,000 points the
// circle test can no longer tell neighbouring outline points from collinear ones: edges
// end up shared by three triangles, the check triangulates twice more and the result stays
// invalid, and each point removes more triangles (22 at 10,000 points, 41 at 30,000).
// Beyond some 40,000 points it takes them and a far corner of the super triangle for
// collinear, and the buffer overflows.
void TriangulationOutline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<PointI> points = WavyOutline(n * 4 / 5, 1.0, false);
  const std::vector<PointI> hole = WavyOutline(n - n * 4 / 5, 0.8, true);
  const std::vector<int> counts = {static_cast<int>(points.size()), static_cast<int>(hole.size())};
  points.insert(points.end(), hole.begin(), hole.end());
  Triangulate(state, counts, points);
}

// Points spread evenly over a square, the usual test of point-set triangulators.
void TriangulationCloud(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 random(3);
  const int side = static_cast<int>(std::sqrt(static_cast<double>(n)) * 30.0);
  std::uniform_int_distribution<int> coordinate(0, side);
  std::vector<PointI> points;
  for (int i = 0; i < n; ++i) points.push_back({coordinate(random), coordinate(random)});
  Triangulate(state, {n}, points);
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

BENCHMARK(TriangulationCloud)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TriangulationOutline)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(20000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetOutward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetInward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
