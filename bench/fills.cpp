// Pattern fills with their underlay, beside the cost of writing the same stitches as a DST
// file: squares, rings (a circle with a hole) and a wavy outline of 1200 points, started at
// its first point and far from it (where the underlay shrinks the area on a raster), each at
// 50, 100, 200 and 400 mm. Each prints its stitches, the time per stitch and that time as
// a multiple of the DST writer's per stitch ("xDST").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/Stitches.h"

using namespace ShapeListObjects;
using KyvSoftware::CommonTypes::PointI;

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<PointI> Square(int side) { return {{0, 0}, {side, 0}, {side, side}, {0, side}}; }

std::vector<PointI> Circle(int radius, int points, bool reversed) {
  std::vector<PointI> circle;
  for (int i = 0; i < points; ++i) {
    const double t = 2 * kPi * (reversed ? points - i : i) / points;
    circle.push_back({static_cast<int>(std::lround(radius + radius * std::cos(t))),
                      static_cast<int>(std::lround(radius + radius * std::sin(t)))});
  }
  return circle;
}

// A closed outline of n points whose radius ripples seven times round, as traced outlines
// do.
std::vector<PointI> Wavy(int radius, int points) {
  std::vector<PointI> outline;
  for (int i = 0; i < points; ++i) {
    const double t = 2 * kPi * i / points;
    const double r = radius * (0.85 + 0.15 * std::sin(7 * t));
    outline.push_back({static_cast<int>(std::lround(radius + r * std::cos(t))),
                       static_cast<int>(std::lround(radius + r * std::sin(t)))});
  }
  return outline;
}

std::unique_ptr<SFillStitch> Fill(const std::vector<PointI>& outline, const std::vector<PointI>& hole,
                                  int startIndex = 0) {
  const std::vector<ECurvePointType> kinds(std::max(outline.size(), hole.size()), eCornerPoint);
  PointTypeView view;
  view.curveKinds = kinds.data();
  auto fill = std::make_unique<SFillStitch>(outline.data(), view, static_cast<int>(outline.size()));
  fill->SetDefaults();
  fill->SetSingleDensity(4);
  if (!hole.empty()) fill->AddHole(hole.data(), view, static_cast<int>(hole.size()), MyObjectWithHoles::eNoCheck);
  fill->GetShape()->startIndex = startIndex;
  fill->GetShape()->endIndex = static_cast<int>(outline.size() / 2);
  return fill;
}

std::vector<KyvSoftware::Zr4::CEmbStitch> Stitches(const SFillStitch& fill) {
  const LockedStitchBuffer buffer = fill.GetStitchBuffer();
  if (buffer->BeginStitch() == nullptr) return {};
  return {buffer->BeginStitch(), buffer->EndStitch()};
}

// Seconds per stitch of writing the stitches as DST records: relative steps (moves beyond
// one record split), the header and the records into memory.
double DstSecondsPerStitch(const std::vector<KyvSoftware::Zr4::CEmbStitch>& stitches) {
  std::vector<KyvSoftware::CStitch> records;
  PointI at{0, 0};
  for (const auto& s : stitches) {
    int dx = s.position.x - at.x, dy = at.y - s.position.y;
    while (dx != 0 || dy != 0 || records.empty()) {
      const int sx = std::clamp(dx, -120, 120), sy = std::clamp(dy, -120, 120);
      records.push_back({static_cast<std::uint8_t>(sx == dx && sy == dy ? 0x80 : 0x81), static_cast<std::int8_t>(sx),
                         static_cast<std::int8_t>(sy)});
      dx -= sx;
      dy -= sy;
      if (dx == 0 && dy == 0) break;
    }
    at = s.position;
  }
  KyvSoftware::CStitches buffer;
  buffer.AllocStorage(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) buffer.PutStitch(static_cast<int>(i), records[i]);
  buffer.SetNumberColours(1);
  buffer.SizeDesign();
  constexpr int kRounds = 20;
  const auto begin = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    KyvSoftware::Archivers::MemoryStreamRW<> stream;
    buffer.SaveTajimaHeader(stream, "BENCH");
    buffer.PutTajimaData(stream);
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return seconds / kRounds / static_cast<double>(std::max<std::size_t>(stitches.size(), 1));
}

void Run(benchmark::State& state, const SFillStitch& fill) {
  double total = 0;
  for (auto _ : state) {
    auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
    const auto begin = std::chrono::steady_clock::now();
    fill.CreateStitches(*ctx);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const auto stitches = Stitches(fill);
  const double perStitch = total / static_cast<double>(state.iterations()) / static_cast<double>(std::max<std::size_t>(stitches.size(), 1));
  state.counters["stitches"] = static_cast<double>(stitches.size());
  state.counters["us/stitch"] = perStitch * 1e6;
  state.counters["xDST"] = perStitch / DstSecondsPerStitch(stitches);
}

void FillSquare(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0)) * 10;
  Run(state, *Fill(Square(side), {}));
}

void FillRing(benchmark::State& state) {
  const int radius = static_cast<int>(state.range(0)) * 5;
  std::vector<PointI> hole = Circle(radius / 3, 120, true);
  for (PointI& p : hole) p = {p.x + radius - radius / 3, p.y + radius - radius / 3};
  Run(state, *Fill(Circle(radius, 360, false), hole));
}

void FillWavyOutline(benchmark::State& state) {
  Run(state, *Fill(Wavy(static_cast<int>(state.range(0)) * 5, 1200), {}));
}

void FillWavyOutlineStartedElsewhere(benchmark::State& state) {
  Run(state, *Fill(Wavy(static_cast<int>(state.range(0)) * 5, 1200), {}, 700));
}

}  // namespace

BENCHMARK(FillSquare)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(FillRing)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(FillWavyOutline)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(FillWavyOutlineStartedElsewhere)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
