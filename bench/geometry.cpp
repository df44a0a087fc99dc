// Delaunay triangulation of point clouds and of outlines with a hole, and the
// vertex-by-vertex ring offset, on wavy closed outlines of realistic detail at growing
// point counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/PolygonOffset.h"
#include "maths/Triangulate.h"
#include "maths/TriangulationShapes.h"

using KyvSoftware::CommonTypes::PointI;
using triangulation_shapes::WavyOutline;

namespace {

// The callers' sequence; a run that overflows the buffer or leaves an edge in three
// triangles did not do the work.
void Triangulate(benchmark::State& state, const triangulation_shapes::Outlines& shape) {
  bool done = true;
  for (auto _ : state) {
    KyvSoftware::Maths::CTriangulate triangulate;
    triangulate.InitializePoints(static_cast<int>(shape.counts.size()), shape.counts.data(), shape.points.data(),
                                 false);
    done = triangulate.Triangulate();
    triangulate.FilterTriangulation();
    done = triangulate.CheckAndFixTriangulation(2) != 0 && done;
    benchmark::DoNotOptimize(triangulate.GetNumberOfTriangles());
    benchmark::DoNotOptimize(triangulate.GetTriangles());
  }
  if (!done) state.SkipWithError("no valid triangulation");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(shape.points.size()));
}

// Four fifths of the points on the outline, one fifth on a hole in its middle, the way
// the satin and automatic-design engines triangulate a shape. From some 7,000 points
// neighbouring outline points lie too close to a line for a circle test in floating
// point; the exact one gives one triangle per point at every size.
void TriangulationOutline(benchmark::State& state) {
  Triangulate(state, triangulation_shapes::OutlineWithHole(static_cast<int>(state.range(0))));
}

// Points spread evenly over a square, the usual test of point-set triangulators.
void TriangulationCloud(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Triangulate(state, triangulation_shapes::Outlines{{n}, triangulation_shapes::Cloud(n)});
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
BENCHMARK(TriangulationOutline)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(11000)->Arg(20000)->Arg(30000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetOutward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RingOffsetInward)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
