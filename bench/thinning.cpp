// Thinning (morphological filter 4) of black strokes on white, beside a plain copy of
// the picture as its floor, at 1, 4 and 12 megapixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "graphics/ColourMap32bit.h"
#include "graphics/FiltersHandler.h"

using namespace KyvSoftware::Graphics;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// Strokes 3 to 15 pixels thick wandering over the picture, and a few filled blobs: the
// colour areas the automatic design engine thins.
CColourMap32bit Strokes(int width, int height) {
  CColourMap32bit map(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kWhite);
  std::uint32_t* data = map.GetData();
  std::mt19937 random(7);
  auto disc = [&](int cx, int cy, int r) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if (x >= 0 && y >= 0 && x < width && y < height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
          data[static_cast<std::size_t>(y) * width + x] = kBlack;
  };
  const int strokes = width * height / 40000;
  for (int s = 0; s < strokes; ++s) {
    double x = random() % width, y = random() % height, angle = (random() % 628) / 100.0;
    const int r = 1 + static_cast<int>(random() % 7);
    for (int step = 0; step < 300; step += 2) {
      disc(static_cast<int>(x), static_cast<int>(y), r);
      angle += ((random() % 100) - 50) / 400.0;
      x += 2 * std::cos(angle);
      y += 2 * std::sin(angle);
    }
  }
  for (int b = 0; b < strokes / 20; ++b) disc(random() % width, random() % height, 10 + random() % 30);
  return map;
}

// Shapes that grow with the picture, as a scan at a finer resolution gives them: discs
// and bars whose thickness is a fixed part of the height (some 110 peeling cycles at 12
// megapixels), over a sprinkling of specks that no pass strips, as a scan's noise leaves.
CColourMap32bit ScaledShapes(int width, int height) {
  CColourMap32bit map(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kWhite);
  std::uint32_t* data = map.GetData();
  const int r = height / 27, cell = 3 * r;
  std::mt19937 random(11);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int cx = x % cell - cell / 2, cy = y % cell - cell / 2;
      const bool disc = (x / cell + y / cell) % 2 == 0 && cx * cx + cy * cy <= r * r;
      const bool bar = (x + 2 * y) % (7 * cell) < 2 * r;
      const bool speck = random() % 32 == 0;
      if (disc || bar || speck) data[static_cast<std::size_t>(y) * width + x] = kBlack;
    }
  return map;
}

const int kSizes[3][2] = {{1000, 1000}, {2000, 2000}, {4000, 3000}};

void Thin(benchmark::State& state, const CColourMap32bit& picture) {
  const CFiltersHandler handler(4, 4);
  for (auto _ : state) {
    state.PauseTiming();
    CColourMap32bit map = picture;
    state.ResumeTiming();
    handler.ApplyFilter(&map, 0, 0xFFFFFF);
    benchmark::DoNotOptimize(map.GetData());
  }
}

void Thinning(benchmark::State& state) {
  const auto& size = kSizes[state.range(0)];
  Thin(state, Strokes(size[0], size[1]));
  state.SetLabel(std::to_string(size[0] * size[1] / 1000000) + " MP");
}

void ThinningScaledShapes(benchmark::State& state) {
  const auto& size = kSizes[state.range(0)];
  Thin(state, ScaledShapes(size[0], size[1]));
  state.SetLabel(std::to_string(size[0] * size[1] / 1000000) + " MP");
}

void PictureCopy(benchmark::State& state) {
  const auto& size = kSizes[state.range(0)];
  const std::size_t count = static_cast<std::size_t>(size[0]) * size[1];
  std::vector<std::uint32_t> from(count, kWhite), to(count);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), count * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(count / 1000000) + " MP");
}

}  // namespace

BENCHMARK(Thinning)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(ThinningScaledShapes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
