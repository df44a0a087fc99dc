// The cutting-machine mode of the export run: from a document to files on disk.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "export/cutter/CutterTestSupport.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"

namespace cutter_run_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::CutterTesting;
using RunTesting::ScratchFolder;

namespace {

// One closed square with fill and line and one open line apart from it, so a choice of lines,
// fills or both finds something to cut.
std::unique_ptr<IDocument> SquareAndLine() {
  std::unique_ptr<IDocument> document = MakeDocument();
  CRoot* root = document->RootNode()->Get();
  root->ChildAdd(Path({Square(100, 100, 300, 250)}, FillAndLine(0xFF3060C0)));
  root->ChildAdd(Path({Points{{50, 350}, {400, 350}}}, LineOnly()));
  return document;
}

// An empty optional leaves its key out altogether, which is not the same as sending a value:
// CutterKeys({}, true) sends the hidden-lines key alone, and Start then refuses for want of an
// object type.
ExportRun::ModeKeys CutterKeys(optional<std::int64_t> type, optional<bool> hidden) {
  ExportRun::ModeKeys keys;
  if (hidden) keys.emplace_back(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(*hidden));
  if (type) keys.emplace_back(ExportKeys::kCutterMachineObjectType, Int(*type));
  return keys;
}

}  // namespace

// One started run is saved three times, once per format, so a save must leave the run ready for
// the next one.
TEST(CutterRun, WritesSvgDxfAndFcmWithAndWithoutHiddenLines) {
  const std::unique_ptr<IDocument> document = SquareAndLine();
  struct Format {
    std::int64_t value;
    const char* file;
    const char* mark;  // a text every file of the format holds
  };
  // The FCM mark is the base name of the file, so finding it also shows that the name chosen on
  // saving reaches the file's content.
  const Format formats[] = {{kExportFormatSVGCut, "rose.svg", "<path d=\"M"},
                            {kExportFormatDXF, "rose.dxf", "POLYLINE"},
                            {kExportFormatFCM, "rose.fcm", "rose"}};
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    ExportRun run;
    const ExportRunResult started =
        run.Start(EExportMode::CuttingMachine, *document, "", CutterKeys(LinesAndFills, hidden));
    ASSERT_TRUE(started.Succeeded()) << started.message;
    ASSERT_NE(run.Export(), nullptr);
    const auto preview = run.Export()->GetPreviewImage(false);
    ASSERT_TRUE(preview.has_value());
    // The placeholder for a drawing with nothing to show is 1 by 1 pixel, so a greater width means
    // that something was drawn.
    EXPECT_GT(preview->image->GetSize().width, 1);

    // A new folder for each round keeps the files of the round before out of the count below.
    ScratchFolder folder;
    for (const Format& format : formats) {
      SCOPED_TRACE(format.file);
      ExportSaveValues values;
      values.format = format.value;
      const ExportRunResult saved = run.Save(folder / format.file, values, {});
      ASSERT_TRUE(saved.Succeeded()) << saved.message;
      ASSERT_EQ(saved.written.size(), 1u);
      EXPECT_EQ(saved.written[0], folder / format.file);
      EXPECT_NE(folder.Text(format.file).find(format.mark), std::string::npos);
    }
    // Three saves leave three entries, so no temporary or additional file stays behind.
    EXPECT_EQ(folder.Entries().size(), 3u);
  }
}

// The same run object goes through two refused starts and then a good one: a refusal must not keep
// a later Start from succeeding.
TEST(CutterRun, ReasonsReachTheUser) {
  const std::unique_ptr<IDocument> document = SquareAndLine();
  ExportRun run;
  EXPECT_EQ(run.Start(EExportMode::CuttingMachine, *document, "", CutterKeys({}, true)).message,
            "No object type was chosen for the cutting machine.");
  const std::unique_ptr<IDocument> empty = MakeDocument();
  EXPECT_EQ(run.Start(EExportMode::CuttingMachine, *empty, "", CutterKeys(LinesOnly, true)).message,
            "The drawing has nothing to cut: it is empty, or less than 0.1 mm wide or high.");

  ASSERT_TRUE(run.Start(EExportMode::CuttingMachine, *document, "", CutterKeys(LinesOnly, true)).Succeeded());
  ScratchFolder folder;
  ExportSaveValues png;
  png.format = kExportFormatPNG;
  EXPECT_EQ(run.Save(folder / "rose.png", png, {}).message,
            "The cutting-machine export does not write PNG files; it writes SVG, DXF and FCM.");
  // The format is refused without leaving a file on disk, not even an empty one.
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace cutter_run_test
