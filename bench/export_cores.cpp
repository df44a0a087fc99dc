// The export modes whose steps run on the machine's cores, on the grid of 1,000 shapes
// with its lines shown: every output of the cutting machine and quilting modes, held to
// the bytes first made on one core, made on one core and on as many as the process may
// use, which must give the same; the realistic preview of the filled run and the picture
// mode timed; each mode's run of the grid of 1,000 on one core and on four, side by side
// (ExportModeFourCoresAgainstOne, for a process given four cores or more). The tests hold
// the same outputs at sizes they can afford (tests/export/run/ExportCores_test.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "export/run/ExportRun.h"
#include "fundamentals/WorkPool.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/EmbIO.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

using ExportTesting::ExportAnswer;

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

void ExportLinesAnswersOnCores(benchmark::State& state) {
  struct Case {
    EExportMode mode;
    std::size_t count;
    std::uint64_t digest;
  };
  static constexpr Case kCases[] = {
      {EExportMode::CuttingMachine, 30, 0x1080fe698c28fc8eull},
      {EExportMode::QuiltingRobot, 26, 0xbaf7cb87feba2c9bull},
  };
  for (auto _ : state) {
    for (const Case& c : kCases) {
      for (const unsigned threads : {1u, 0u}) {
        WorkPool::SetSharedThreads(threads);
        const auto document = ExportTesting::GridOfFilledShapes(1000);
        ExportTesting::ShowLines(*document);
        const std::vector<ExportAnswer> answers = ExportTesting::ExportAnswers(c.mode, *document);
        if (answers.size() == c.count && ExportTesting::Digest(answers) == c.digest) continue;
        const std::string message = "mode " + std::to_string(static_cast<int>(c.mode)) + " on " +
                                    (threads == 1 ? "one core" : "every core") + " gave " +
                                    std::to_string(answers.size()) + " outputs, digest " +
                                    Hex(ExportTesting::Digest(answers)) + ":\n" +
                                    ExportTesting::AnswerLines(answers);
        state.SkipWithError(message.c_str());
        WorkPool::SetSharedThreads(0);
        return;
      }
    }
  }
  WorkPool::SetSharedThreads(0);
}

// The realistic preview of the filled run of the grid, as the run makes it: the design
// of the run's Zr4 file drawn at half a pixel a unit (of 1,000 shapes, 18 % of the run).
void ExportPreviewOfGrid(benchmark::State& state) {
  const auto document = ExportTesting::GridOfFilledShapes(static_cast<int>(state.range(0)));
  ExportRun run;
  if (!run.Start(EExportMode::EmbroideryFilled, *document, "", ExportTesting::TabModeKeys(EExportMode::EmbroideryFilled))
           .Succeeded()) {
    state.SkipWithError("the run failed");
    return;
  }
  run.Export()->SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(kExportFormatZr4));
  const auto files = run.Export()->GetAllFileBytes("bench");
  Zr4::SubDesignList designs;
  if (!files || files->empty() || Zr4::EmbIO::Load(files->front().bytes, designs) != Zr4::EmbIO::kStatusSuccess || designs.empty()) {
    state.SkipWithError("no design to draw");
    return;
  }
  const auto params = Zr4::Drawing::EmbStitchDrawingParams::Make3D(Zr4::Drawing::CutOutFill{}, -1.0f, 0, {});
  const Zr4::COneOrManyDesigns many(designs);
  std::vector<std::uint32_t> pixels;
  CommonTypes::SizeI size{0, 0};
  for (auto _ : state) {
    Make3dBitmapFromDesigns(many, params, 0.5f, pixels, size, 0, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["pixels"] = static_cast<double>(size.width) * size.height;
}

// The realistic preview of the filled (0) and the applique (1) run of the grid of 1,000,
// drawn again from the run's own design as the run draws it, on the process's cores; the
// digest of its pixels says the picture is the one the run made.
void ExportPreviewOfRun(benchmark::State& state) {
  const EExportMode mode = state.range(0) == 0 ? EExportMode::EmbroideryFilled : EExportMode::EmbroideryApplique;
  const auto document = ExportTesting::GridOfFilledShapes(1000);
  ExportRun run;
  if (!run.Start(mode, *document, "", ExportTesting::TabModeKeys(mode)).Succeeded()) {
    state.SkipWithError("the run failed");
    return;
  }
  auto* object = dynamic_cast<CExportEmbroideryType*>(run.Export());
  if (object == nullptr || object->Design() == nullptr) {
    state.SkipWithError("no design to draw");
    return;
  }
  const std::unique_ptr<Zr4::IEmbSubDesign> design = object->Design()->Clone();
  std::uint64_t digest = 0;
  for (auto _ : state) {
    object->CreatePreviewImage(*design);
    state.PauseTiming();
    const auto preview = object->GetPreviewImage(false);
    digest = 1469598103934665603ull;
    if (preview && preview->image && preview->image->GetData() != nullptr) {
      const CommonTypes::SizeI size = preview->image->GetSize();
      const std::uint32_t* p = preview->image->GetData();
      for (std::size_t i = 0, n = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height); i < n; ++i)
        digest = (digest ^ p[i]) * 1099511628211ull;
    }
    state.ResumeTiming();
  }
  state.SetLabel("digest " + Hex(digest));
  state.counters["stitches"] = static_cast<double>(design->GetStitchCount());
}

// The picture mode of the grid with its lines shown as the tab uses it: the preview, then
// a PNG file at 150 dots per inch.
void ExportPictureOfGrid(benchmark::State& state) {
  const auto document = ExportTesting::GridOfFilledShapes(static_cast<int>(state.range(0)));
  ExportTesting::ShowLines(*document);
  std::size_t bytes = 0;
  for (auto _ : state) {
    ExportRun run;
    if (!run.Start(EExportMode::Picture, *document, "", {}).Succeeded()) {
      state.SkipWithError("the run failed");
      return;
    }
    const auto preview = run.Export()->GetPreviewImage(false);
    benchmark::DoNotOptimize(preview);
    run.Export()->SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(kExportFormatPNG));
    run.Export()->SetParameter(ExportKeys::kExportRasterDpi, ExportTesting::Int(1));
    const auto files = run.Export()->GetAllFileBytes("bench");
    bytes = files && !files->empty() ? files->front().bytes.size() : 0;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// One mode's run of the grid of 1,000 as bench_export runs it, timed with the process's
// pool of one thread and of four: the figure is what four cores give against one. The
// run counts only when it made what the mode makes (stitches, a quilting file, a preview
// and cutting files).
struct ModeCase {
  const char* name;
  EExportMode mode;
  bool lines;
  bool cutterHiddenLines;
  int cutterObjectType;
};

constexpr ModeCase kModeCases[] = {
    {"filled", EExportMode::EmbroideryFilled, false, true, 2},
    {"applique", EExportMode::EmbroideryApplique, false, true, 2},
    {"filled with lines", EExportMode::EmbroideryFilled, true, true, 2},
    {"applique with lines", EExportMode::EmbroideryApplique, true, true, 2},
    {"outlines (lines)", EExportMode::EmbroideryOutlines, true, true, 2},
    {"quilting (lines)", EExportMode::QuiltingRobot, true, true, 2},
    {"cutting, the tab's default", EExportMode::CuttingMachine, true, true, 2},
    {"cutting, what shows, object type 0", EExportMode::CuttingMachine, true, false, 0},
};

std::size_t FileBytesOf(IExport& object, std::int64_t format) {
  object.SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(format));
  const auto files = object.GetAllFileBytes("bench");
  return files && !files->empty() ? files->front().bytes.size() : 0;
}

// The run's wall time in milliseconds; negative when it made nothing.
double TimedModeRun(const ModeCase& c, IDocument& document) {
  const ExportRun::ModeKeys keys =
      ExportTesting::TabModeKeys(c.mode, false, c.cutterHiddenLines, c.cutterObjectType);
  const auto start = std::chrono::steady_clock::now();
  ExportRun run;
  const bool done = run.Start(c.mode, document, "", keys).Succeeded() && run.Export() != nullptr;
  bool made = done;
  if (done && c.mode == EExportMode::CuttingMachine) {
    // As the tab's user works with it: the preview, then a save of each cutter format.
    const auto preview = run.Export()->GetPreviewImage(false);
    made = preview && preview->image && preview->image->GetSize().width > 1;
    for (const std::int64_t format : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM})
      if (FileBytesOf(*run.Export(), format) == 0 && format != kExportFormatFCM) made = false;
  }
  const auto end = std::chrono::steady_clock::now();
  if (made && c.mode == EExportMode::QuiltingRobot) made = FileBytesOf(*run.Export(), kExportFormat7KT) > 0;
  if (made && c.mode != EExportMode::QuiltingRobot && c.mode != EExportMode::CuttingMachine)
    made = FileBytesOf(*run.Export(), kExportFormatDST) > 512;
  if (!made) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

void ExportModeFourCoresAgainstOne(benchmark::State& state) {
  const ModeCase& c = kModeCases[state.range(0)];
  state.SetLabel(c.name);
  // Given one core the process times the pool of one alone, as a process held to one core
  // by taskset runs it; four cores or more time both.
  const bool oneCoreOnly = WorkPool::CoresAvailable() == 1;
  if (!oneCoreOnly && WorkPool::CoresAvailable() < 4) {
    state.SkipWithError("needs one core or four (taskset -c a or -c a-d)");
    return;
  }
  const auto document = ExportTesting::GridOfFilledShapes(1000);
  if (c.lines) ExportTesting::ShowLines(*document);
  std::vector<double> one, four;
  for (auto _ : state) {
    for (const unsigned threads : {1u, 4u}) {
      if (threads == 4 && oneCoreOnly) continue;
      const SharedThreadsScope pool(threads);
      const double ms = TimedModeRun(c, *document);
      if (ms < 0) {
        state.SkipWithError("the run made nothing");
        return;
      }
      (threads == 1 ? one : four).push_back(ms);
    }
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  const auto least = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
  const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
  state.counters["one_core_ms"] = median(one);
  state.counters["one_core_min_ms"] = least(one);
  state.counters["one_core_max_ms"] = most(one);
  if (oneCoreOnly) return;
  state.counters["four_cores_ms"] = median(four);
  state.counters["four_cores_min_ms"] = least(four);
  state.counters["four_cores_max_ms"] = most(four);
  state.counters["four_against_one"] = median(one) > 0 ? median(four) / median(one) : 0;
}

// One run of the grid of 1,000 in cutting "what shows" on the process's cores, alone:
// short enough to be counted under an instruction counter.
void ExportWhatShowsOnce(benchmark::State& state) {
  const ModeCase& c = kModeCases[7];
  const auto document = ExportTesting::GridOfFilledShapes(1000);
  ExportTesting::ShowLines(*document);
  for (auto _ : state) {
    if (TimedModeRun(c, *document) < 0) {
      state.SkipWithError("the run made nothing");
      return;
    }
  }
}

}  // namespace

BENCHMARK(ExportWhatShowsOnce)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPreviewOfRun)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportModeFourCoresAgainstOne)->DenseRange(0, 7)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportLinesAnswersOnCores)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ExportPreviewOfGrid)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportPictureOfGrid)->Arg(1000)->Unit(benchmark::kMillisecond);
