// Writing and reading the machine files users send to their machines, DST and PES, from
// and into a classic design of 10,000, 100,000 and 1,000,000 stitches, beside a plain copy
// of the file's bytes as the floor. Each prints the stitches, the file's bytes, the time per
// stitch and that time as a multiple of the copy's ("xCopy").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/ThreadPalettes.h"
#include "stitchformats/MemoryRetriever.h"
#include "zr4/emb/ColourDataEx.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rows of fill stitches 35 units long, 4 apart, within 80 x 80 mm, in five Brother threads;
// every 2,000 stitches a trim and a move to another part of the area, as a design of many
// filled objects has.
std::unique_ptr<CSimpleDesign> Design(int stitches) {
  auto design = std::make_unique<CSimpleDesign>();
  constexpr int kThreads = 5;
  const int perThread = (stitches + kThreads - 1) / kThreads;
  int x = -400, y = -400, step = 35, colour = -1;
  for (int i = 0; i < stitches; ++i) {
    if (i % perThread == 0) {
      const rgbData rgb = GetBrotherRGB(1 + 7 * (colour + 1));
      design->AddColourStitch(ColourDataEx(static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8),
                                           static_cast<unsigned char>(rgb >> 16), kCd_Weight40, kCd_MaterialRayon,
                                           "", "", ""),
                              {x, y}, false);
      ++colour;
    }
    if (i % 2000 == 1999) {
      design->AddStitch(CAbsStitch({x, y}, colour, kAbsStitchTrim, 0, 1));
      x = -400 + (i * 7919) % 700;
      y = -400 + (i * 104729) % 700;
      design->AddStitch(CAbsStitch({x, y}, colour, kAbsStitchJump, 0, 1));
    }
    x += step;
    if (x > 400 || x < -400) {
      step = -step;
      x += 2 * step;
      y += 4;
      if (y > 400) y = -400;
    }
    design->AddStitch(CAbsStitch({x, y}, colour, kAbsStitchNormal, 0, 1));
  }
  return design;
}

std::unique_ptr<ISaveInformation> Options(Format format) {
  auto options = MakeSaveInformation(false);
  options->SetS("Filename", "BENCH");
  if (format == kFormatPES) {
    options->SetI("PESSaveVersion", 6);
    options->SetI("PESSaveHoopWidth", 100);
    options->SetI("PESSaveHoopHeight", 100);
    options->SetI("PESSaveMachineType", 0);
    options->SetI("PESSaveHoopID", 0);
    options->SetB("PESSaveRotate90", false);
    options->SetI("PESUserHoopWidth", 100);
    options->SetI("PESUserHoopHeight", 100);
  }
  return options;
}

Bytes Written(const IDesign& design, Format format) {
  Testing::MemoryRetriever retriever;
  const auto options = Options(format);
  if (Save(design, retriever, format, options.get(), nullptr) != 0 || retriever.streams.empty())
    throw std::runtime_error("the design could not be written");
  return retriever.streams.front()->Bytes();
}

// Seconds per byte of copying the bytes into a buffer of their own.
double CopySecondsPerByte(const Bytes& bytes) {
  Bytes copy(bytes.size());
  // Enough rounds for the clock: some 256 MB copied.
  const std::size_t kRounds = std::max<std::size_t>(20, (std::size_t{1} << 28) / std::max<std::size_t>(bytes.size(), 1));
  const auto begin = std::chrono::steady_clock::now();
  for (std::size_t round = 0; round < kRounds; ++round) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return seconds / static_cast<double>(kRounds) / static_cast<double>(bytes.size());
}

void Report(benchmark::State& state, double seconds, int stitches, const Bytes& bytes) {
  const double perRound = seconds / static_cast<double>(state.iterations());
  state.counters["stitches"] = stitches;
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["ns/stitch"] = perRound / stitches * 1e9;
  state.counters["xCopy"] = perRound / (CopySecondsPerByte(bytes) * static_cast<double>(bytes.size()));
  state.SetItemsProcessed(state.iterations() * stitches);
}

void Write(benchmark::State& state, Format format) {
  const int stitches = static_cast<int>(state.range(0));
  const auto design = Design(stitches);
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const Bytes bytes = Written(*design, format);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    benchmark::DoNotOptimize(bytes.data());
  }
  Report(state, seconds, stitches, Written(*design, format));
}

void Read(benchmark::State& state, Format format) {
  const int stitches = static_cast<int>(state.range(0));
  const Bytes bytes = Written(*Design(stitches), format);
  double seconds = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
    CSimpleDesign design;
    DesignInfo info;
    if (Load(design, stream, 1, format, {}, info) != 0) state.SkipWithError("the file could not be read");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    benchmark::DoNotOptimize(design.GetStitchCount());
  }
  Report(state, seconds, stitches, bytes);
}

void DstWrite(benchmark::State& state) { Write(state, kFormatDST); }
void DstRead(benchmark::State& state) { Read(state, kFormatDST); }
void PesWrite(benchmark::State& state) { Write(state, kFormatPES); }
void PesRead(benchmark::State& state) { Read(state, kFormatPES); }

}  // namespace

BENCHMARK(DstWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DstRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PesWrite)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PesRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
