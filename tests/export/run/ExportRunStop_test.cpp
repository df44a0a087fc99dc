// A run asked to stop leaves nothing to take up: its processing fails, or its preview is
// no more than the placeholder, and a run asked part-way ends soon after.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_stop_test {
namespace {

struct Case {
  const char* name;
  EExportMode mode;
  bool lines;
  bool quiltingAsDrawn;
  bool cutterHiddenLines;
  int cutterObjectType;
};

constexpr Case kCases[] = {
    {"picture", EExportMode::Picture, false, true, true, 2},
    {"filled", EExportMode::EmbroideryFilled, true, true, true, 2},
    {"applique", EExportMode::EmbroideryApplique, true, true, true, 2},
    {"outlines", EExportMode::EmbroideryOutlines, true, true, true, 2},
    {"quilting as drawn", EExportMode::QuiltingRobot, true, true, true, 2},
    {"automatic quilting", EExportMode::QuiltingRobot, true, false, true, 2},
    {"cutting as drawn", EExportMode::CuttingMachine, true, true, true, 1},
    {"cutting what shows", EExportMode::CuttingMachine, true, true, false, 1},
};

bool PlaceholderAtMost(IExport& object) {
  const optional<IExport::PreviewImage> preview = object.GetPreviewImage(false);
  if (!preview || !preview->image) return true;
  const CommonTypes::SizeI size = preview->image->GetSize();
  return size.width <= 1 && size.height <= 1;
}

TEST(ExportRunStop, ARunAskedToStopBeforeItsStepsLeavesNoDesignAndNoPreview) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto document = ExportTesting::GridOfFilledShapes(20);
    if (c.lines) ExportTesting::ShowLines(*document);
    auto stop = std::make_shared<StopRequest>();
    stop->Request();
    const StopRequestScope scope(stop);
    ExportRun run;
    const ExportRunResult result = run.Start(
        c.mode, *document, "",
        ExportTesting::TabModeKeys(c.mode, c.quiltingAsDrawn, c.cutterHiddenLines, c.cutterObjectType));
    ASSERT_NE(run.Export(), nullptr);
    // Picture and cutting only check the drawing in their processing; their work is the preview.
    if (c.mode != EExportMode::Picture && c.mode != EExportMode::CuttingMachine) {
      EXPECT_FALSE(result.Succeeded());
    }
    EXPECT_TRUE(PlaceholderAtMost(*run.Export()));
  }
}

TEST(ExportRunStop, AFilledRunOfAThousandShapesAskedPartWayEndsSoonWithoutADesign) {
  auto document = ExportTesting::GridOfFilledShapes(1000);
  const ExportTesting::StoppedRun stopped =
      ExportTesting::StartAndStopAfter(EExportMode::EmbroideryFilled, *document,
                                       ExportTesting::TabModeKeys(EExportMode::EmbroideryFilled),
                                       std::chrono::milliseconds(200));
  EXPECT_FALSE(stopped.result.Succeeded());
  // The run takes seconds; stopped, a few hundred milliseconds, more on a loaded machine.
  EXPECT_LT(stopped.toEnd, std::chrono::seconds(3));
}

// Asked while its work runs on four cores, each embroidery run of the lattice with its
// lines ends soon, its pieces on every core stopping as well.
TEST(ExportRunStop, EmbroideryRunsOnFourCoresAskedPartWayEndSoon) {
  const SharedThreadsScope pool(4);
  auto document = ExportTesting::GridOfFilledShapes(1000);
  ExportTesting::ShowLines(*document);
  struct Case {
    EExportMode mode;
    int afterMs;  // early in the area search, or later among the objects
  };
  for (const Case& c : {Case{EExportMode::EmbroideryFilled, 150}, Case{EExportMode::EmbroideryFilled, 450},
                        Case{EExportMode::EmbroideryApplique, 450}, Case{EExportMode::EmbroideryOutlines, 300}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " after " + std::to_string(c.afterMs) + " ms");
    const ExportTesting::StoppedRun stopped = ExportTesting::StartAndStopAfter(
        c.mode, *document, ExportTesting::TabModeKeys(c.mode), std::chrono::milliseconds(c.afterMs));
    EXPECT_FALSE(stopped.result.Succeeded());
    // Under a second here; more on a loaded machine or under a sanitizer.
    EXPECT_LT(stopped.toEnd, std::chrono::seconds(3));
  }
}

// The cutter's "what shows" of the lattice with its lines traces the rendered drawing for
// its preview, seconds of work: asked early in the area search, among the areas or in the
// sewing order, the preview ends soon and shows nothing. Held to one core, where the run
// lasts well past the last ask: on many cores it may be over by then.
TEST(ExportRunStop, CuttingWhatShowsOfAThousandShapesAskedPartWayEndsSoon) {
  const SharedThreadsScope pool(1);
  auto document = ExportTesting::GridOfFilledShapes(1000);
  ExportTesting::ShowLines(*document);
  const ExportRun::ModeKeys keys = ExportTesting::TabModeKeys(EExportMode::CuttingMachine, true, false, 0);
  for (const int afterMs : {150, 600, 1000}) {
    SCOPED_TRACE("after " + std::to_string(afterMs) + " ms");
    const ExportTesting::StoppedRun stopped = ExportTesting::StartAndStopAfter(
        EExportMode::CuttingMachine, *document, keys, std::chrono::milliseconds(afterMs), true);
    EXPECT_TRUE(stopped.result.Succeeded());
    EXPECT_FALSE(stopped.previewShows);
    // Under a second here; more on a loaded machine or under a sanitizer.
    EXPECT_LT(stopped.toEnd, std::chrono::seconds(3));
  }
}

}  // namespace
}  // namespace export_run_stop_test
}  // namespace KyvSoftware::RorodIdev
