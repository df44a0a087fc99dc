// The export modes whose steps run on the machine's cores give every output alike on one
// core and on four: the cutting machine's files and previews of what shows, the automatic
// quilting, the picture and the realistic preview of the embroidery. A quilting run asked
// to stop part-way ends soon.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {
namespace export_cores_test {
namespace {

using ExportTesting::ExportAnswer;

std::vector<ExportAnswer> AnswersOn(unsigned threads, EExportMode mode, int shapes) {
  const SharedThreadsScope pool(threads);
  auto document = ExportTesting::GridOfFilledShapes(shapes);
  ExportTesting::ShowLines(*document);
  return ExportTesting::ExportAnswers(mode, *document);
}

TEST(ExportCores, OneCoreAndFourGiveTheSameOutputs) {
  struct Case {
    EExportMode mode;
    int shapes;
  };
  constexpr Case kCases[] = {
      {EExportMode::CuttingMachine, 30},
      {EExportMode::QuiltingRobot, 60},
      {EExportMode::Picture, 60},
      {EExportMode::EmbroideryFilled, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    const std::vector<ExportAnswer> one = AnswersOn(1, c.mode, c.shapes);
    const std::vector<ExportAnswer> four = AnswersOn(4, c.mode, c.shapes);
    ASSERT_FALSE(one.empty());
    // Each mode makes something: a preview beyond the placeholder.
    bool previewShown = false;
    for (const ExportAnswer& a : one)
      if (a.what.find("preview") != std::string::npos && (a.size >> 32) > 1) previewShown = true;
    EXPECT_TRUE(previewShown) << ExportTesting::AnswerLines(one);
    EXPECT_EQ(four, one) << "one core:\n" << ExportTesting::AnswerLines(one);
  }
}

TEST(ExportCores, AnAutomaticQuiltingAskedPartWayOnFourCoresEndsSoon) {
  const SharedThreadsScope pool(4);
  auto document = ExportTesting::GridOfFilledShapes(1000);
  ExportTesting::ShowLines(*document);
  // Part way: on four quiet cores the whole run takes about 0.1 s, its first picture alone
  // about half of that.
  const ExportTesting::StoppedRun stopped = ExportTesting::StartAndStopAfter(
      EExportMode::QuiltingRobot, *document, ExportTesting::TabModeKeys(EExportMode::QuiltingRobot, false),
      std::chrono::milliseconds(40));
  EXPECT_FALSE(stopped.result.Succeeded());
  // The run takes seconds; stopped, well under one, more on a loaded machine.
  EXPECT_LT(stopped.toEnd, std::chrono::seconds(2));
}

}  // namespace
}  // namespace export_cores_test
}  // namespace KyvSoftware::RorodIdev
