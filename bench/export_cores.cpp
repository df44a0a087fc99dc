// The export modes whose steps run on the machine's cores, on the grid of 1,000 shapes
// with its lines shown: every output of the cutting machine and quilting modes and of the
// picture, held to the bytes first made on one core, made on one core and on as many as
// the process may use, which must give the same. The tests hold the same at sizes they
// can afford (tests/export/run/ExportCores_test.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/WorkPool.h"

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

}  // namespace

BENCHMARK(ExportLinesAnswersOnCores)->Iterations(1)->Unit(benchmark::kSecond);
