// The export run of a drawing of filled objects into an embroidery, as the Export tab
// starts it (design, clean-up and realistic preview), at up to 1,000 objects so that the
// growth shows: in the tests' rows of ten (to 500: 1,000 in rows pass the picture limit),
// and in a square grid of smaller shapes, also as an applique, and with the shapes' lines
// shown in each embroidery mode and as automatic quilting. A run counts only when its
// design writes stitches (a quilting file, for the quilting).
// ExportGridAnswers holds every output of every mode at 1,000 objects to the bytes first
// made, which the tests cannot afford, and ExportGridLinesAnswers the embroidery of 200
// with their lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

using ExportTesting::ExportAnswer;

// The needle records of the run's design as its DST file holds them (stitches, jumps,
// colour changes); 0 when it writes none.
std::size_t StitchesWritten(ExportRun& run) {
  IExport* object = run.Export();
  if (object == nullptr) return 0;
  object->SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(kExportFormatDST));
  const auto files = object->GetAllFileBytes("bench");
  if (!files || files->empty()) return 0;
  // A DST file is a 512-byte header, then three bytes a stitch.
  const std::size_t bytes = files->front().bytes.size();
  return bytes > 512 ? (bytes - 512) / 3 : 0;
}

void Run(benchmark::State& state, EExportMode mode, std::unique_ptr<IDocument> (*drawing)(int)) {
  const auto document = drawing(static_cast<int>(state.range(0)));
  const ExportRun::ModeKeys keys = ExportTesting::TabModeKeys(mode);
  bool checked = false;
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(mode, *document, "", keys);
    benchmark::DoNotOptimize(&run);
    if (!result.Succeeded()) {
      state.SkipWithError(result.message.c_str());
      break;
    }
    if (!checked) {
      state.PauseTiming();
      const std::size_t stitches = StitchesWritten(run);
      state.counters["stitches"] = static_cast<double>(stitches);
      checked = true;
      state.ResumeTiming();
      if (stitches == 0) {
        state.SkipWithError("the run wrote no stitches");
        break;
      }
    }
  }
}

void ExportRunFilled(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryFilled, ExportTesting::RowsOfFilledShapes);
}

// The same run on a square grid of smaller shapes, whose 1,000 fit the picture limit.
void ExportRunGrid(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryFilled, ExportTesting::GridOfFilledShapes);
}

void ExportRunGridApplique(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryApplique, ExportTesting::GridOfFilledShapes);
}

std::unique_ptr<IDocument> GridWithLines(int objects) {
  auto document = ExportTesting::GridOfFilledShapes(objects);
  ExportTesting::ShowLines(*document);
  return document;
}

// The embroidery runs of the grid with its lines shown, 8 units wide in black, as a user's
// drawing often has them: each shape's line is stitched around it.
void ExportRunGridLines(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryFilled, GridWithLines);
}

void ExportRunGridLinesApplique(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryApplique, GridWithLines);
}

void ExportRunGridLinesOutlines(benchmark::State& state) {
  Run(state, EExportMode::EmbroideryOutlines, GridWithLines);
}

// The automatic quilting of the grid with its lines shown, which traces each line's area
// of the picture; it counts when its first quilting format writes a file.
void ExportRunGridLinesQuilting(benchmark::State& state) {
  const auto document = GridWithLines(static_cast<int>(state.range(0)));
  const ExportRun::ModeKeys keys = ExportTesting::TabModeKeys(EExportMode::QuiltingRobot, false);
  bool checked = false;
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(EExportMode::QuiltingRobot, *document, "", keys);
    benchmark::DoNotOptimize(&run);
    if (!result.Succeeded() || run.Export() == nullptr) {
      state.SkipWithError(result.message.c_str());
      break;
    }
    if (!checked) {
      state.PauseTiming();
      run.Export()->SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(kExportFormat7KT));
      const auto files = run.Export()->GetAllFileBytes("bench");
      const std::size_t bytes = files && !files->empty() ? files->front().bytes.size() : 0;
      state.counters["bytes"] = static_cast<double>(bytes);
      checked = true;
      state.ResumeTiming();
      if (bytes == 0) {
        state.SkipWithError("the run wrote no quilting file");
        break;
      }
    }
  }
}

// Every output of every mode for the grid of 1,000, and the quilting of the grid with its
// lines shown, as first made: their number and one digest of them all (the tests hold
// each output of smaller grids, tests/export/run/ExportLatticeAnswers_test.cpp). The
// embroidery of the grid with its lines shown is held at 200, below.
void ExportGridAnswers(benchmark::State& state) {
  struct Case {
    EExportMode mode;
    bool lines;
    std::size_t count;
    std::uint64_t digest;
  };
  static constexpr Case kCases[] = {
      {EExportMode::Picture, false, 6, 0xa5edb6d11ce04ac5ull},
      {EExportMode::EmbroideryFilled, false, 9, 0x43d32acc234b4672ull},
      {EExportMode::EmbroideryApplique, false, 2016, 0x5ef2ad92870afad4ull},
      {EExportMode::EmbroideryOutlines, false, 9, 0xc4d9db36223e8aa1ull},
      {EExportMode::QuiltingRobot, false, 26, 0x15c97017c90bc4acull},
      {EExportMode::CuttingMachine, false, 30, 0x5377dd0ce971b8feull},
      {EExportMode::QuiltingRobot, true, 26, 0xbaf7cb87feba2c9bull},
  };
  for (auto _ : state) {
    for (const Case& c : kCases) {
      const auto document = c.lines ? GridWithLines(1000) : ExportTesting::GridOfFilledShapes(1000);
      const std::vector<ExportAnswer> answers = ExportTesting::ExportAnswers(c.mode, *document);
      if (answers.size() == c.count && ExportTesting::Digest(answers) == c.digest) continue;
      const std::string message = "mode " + std::to_string(static_cast<int>(c.mode)) +
                                  (c.lines ? " with lines" : "") + " changed its outputs; they are now:\n" +
                                  ExportTesting::AnswerLines(answers);
      state.SkipWithError(message.c_str());
      return;
    }
  }
}

// The embroidery modes of the grid of 200 with its lines shown, as first made, when their
// line traces still worked on grids from the picture's origin: the tests hold each output
// at 50, and the line traces of this size are what the window saves.
void ExportGridLinesAnswers(benchmark::State& state) {
  struct Case {
    EExportMode mode;
    std::size_t count;
    std::uint64_t digest;
  };
  static constexpr Case kCases[] = {
      {EExportMode::EmbroideryFilled, 9, 0x19debcbc58583fe1ull},
      {EExportMode::EmbroideryApplique, 416, 0x219d4f635f966ed5ull},
      {EExportMode::EmbroideryOutlines, 9, 0xdc524f90affbb622ull},
  };
  for (auto _ : state) {
    for (const Case& c : kCases) {
      const auto document = GridWithLines(200);
      const std::vector<ExportAnswer> answers = ExportTesting::ExportAnswers(c.mode, *document);
      if (answers.size() == c.count && ExportTesting::Digest(answers) == c.digest) continue;
      const std::string message = "mode " + std::to_string(static_cast<int>(c.mode)) +
                                  " with lines changed its outputs; they are now:\n" +
                                  ExportTesting::AnswerLines(answers);
      state.SkipWithError(message.c_str());
      return;
    }
  }
}

// The cutting-machine run of the grid with its lines shown, as the tab makes it and as the
// user then works with it: the preview, then one save of each cutter format. Arg 1 is
// whether hidden lines are cut, arg 2 the object type (0 lines, 1 fills, 2 both). A run
// counts only when its preview shows something and the SVG and DXF saves write a file.
void ExportRunGridLinesCutting(benchmark::State& state) {
  const auto document = GridWithLines(static_cast<int>(state.range(0)));
  const ExportRun::ModeKeys keys = ExportTesting::TabModeKeys(EExportMode::CuttingMachine, true, state.range(1) != 0,
                                                              static_cast<int>(state.range(2)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(EExportMode::CuttingMachine, *document, "", keys);
    if (!result.Succeeded()) {
      state.SkipWithError(result.message.c_str());
      return;
    }
    IExport& object = *run.Export();
    const auto preview = object.GetPreviewImage(false);
    if (!preview || !preview->image || preview->image->GetSize().width <= 1) {
      state.SkipWithError("the preview shows nothing");
      return;
    }
    bytes = 0;
    for (const std::int64_t format : {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM}) {
      object.SetParameter(ExportKeys::kExportFormat, ExportTesting::Int(format));
      const auto files = object.GetAllFileBytes("bench");
      // A drawing larger than the machine's cutting area has no FCM file.
      const bool written = files && !files->empty() && !files->front().bytes.empty();
      if (!written && format != kExportFormatFCM) {
        state.SkipWithError(("format " + std::to_string(format) + " wrote no file").c_str());
        return;
      }
      if (written) bytes += files->front().bytes.size();
    }
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(ExportRunFilled)->Arg(10)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGrid)->Arg(7)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGridApplique)->Arg(7)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGridLinesQuilting)->Arg(50)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportGridAnswers)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ExportGridLinesAnswers)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ExportRunGridLines)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGridLinesApplique)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGridLinesOutlines)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGridLinesCutting)
    ->ArgsProduct({{25, 50, 100, 200, 1000}, {1}, {2}})
    ->ArgsProduct({{25, 50, 100, 200, 1000}, {0}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
