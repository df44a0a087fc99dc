// The export run of a drawing of filled objects into an embroidery, as the Export tab
// starts it (design, clean-up and realistic preview), at 10 to 1,000 objects so that the
// growth shows: in the tests' rows of ten, and in a square grid of smaller shapes whose
// 1,000 stay within the picture limit that 1,000 in rows pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/IDocument.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

using ExportTesting::Int;

// The keys the Export tab sends for an embroidery mode, in its order.
const ExportRun::ModeKeys kEmbroideryKeys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                             {ExportKeys::kOutlineCreationMethod, Int(0)},
                                             {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                             {ExportKeys::kOutlineFixedLineType, Int(0)},
                                             {ExportKeys::kOutlineFixedLineValue, Int(25)}};

void ExportRunFilled(benchmark::State& state) {
  const auto document = ExportTesting::RowsOfFilledShapes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys);
    if (!result.Succeeded()) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(&run);
  }
}

// The same run on a square grid of smaller shapes, whose 1,000 fit the picture limit.
void ExportRunGrid(benchmark::State& state) {
  const auto document = ExportTesting::GridOfFilledShapes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys);
    if (!result.Succeeded()) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(&run);
  }
}

}  // namespace

BENCHMARK(ExportRunFilled)->Arg(10)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportRunGrid)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
