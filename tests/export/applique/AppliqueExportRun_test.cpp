// The applique mode of the export run, from a drawing document to the main file and its
// companion files on disk, through the real export.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"

namespace KyvSoftware::RorodIdev {
namespace applique_export_run_test {
namespace {

using ExportTesting::AddRedSquareAndBlueLine;
using ExportTesting::Int;
using RunTesting::ScratchFolder;

const ExportRun::ModeKeys kAppliqueKeys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                           {ExportKeys::kAppliqueMethod, Int(1)},
                                           {ExportKeys::kAppliquePieceMargin, Int(10)}};

struct Saved {
  std::set<std::string> files;
  std::vector<std::string> warnings;
};

// A fresh run of the mode over the drawing, saved as rose.zr3 with the pre-cut choices.
Saved RunAndSave(EExportMode mode, bool withFilledSquare, std::int64_t precutType, std::int64_t vectorFormat) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  AddRedSquareAndBlueLine(root, withFilledSquare);

  ExportRun run;
  const ExportRunResult started = run.Start(mode, *document, "", kAppliqueKeys);
  EXPECT_TRUE(started.Succeeded()) << started.message;
  ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatZr3;
  values.appliqueCreatePrecutPiecesType = precutType;
  values.appliqueVectorFileFormat = vectorFormat;
  values.appliqueCutworkNeedlesSecurePoints = 2;
  const ExportRunResult saved = run.Save(folder / "rose.zr3", values, {});
  EXPECT_TRUE(saved.Succeeded()) << saved.message;
  return {folder.Entries(), saved.warnings};
}

const char* const kNoCutworkFile = "No cutwork-needle file was made: the design has no applique pieces.";
const char* const kNoCuttingMachineFile =
    "No cutting-machine file of the applique pieces was made: the design has no applique pieces, or they do not fit "
    "the cutting machine's mat.";

TEST(AppliqueExportRun, CompanionFilesBesideTheMainFile) {
  const Saved cutwork = RunAndSave(EExportMode::EmbroideryApplique, true, 2, kExportFormatSVGCut);
  EXPECT_EQ(cutwork.files, (std::set<std::string>{"rose.zr3", "rose_1.zr3"}));
  EXPECT_TRUE(cutwork.warnings.empty());

  const Saved pieces = RunAndSave(EExportMode::EmbroideryApplique, true, 1, kExportFormatFCM);
  EXPECT_EQ(pieces.files, (std::set<std::string>{"rose.zr3", "rose.fcm"}));
  EXPECT_TRUE(pieces.warnings.empty());
}

TEST(AppliqueExportRun, AskedForPiecesWithoutAnyWarns) {
  // A line alone has no fabric piece: the main file is written and the user is told.
  const Saved cutwork = RunAndSave(EExportMode::EmbroideryApplique, false, 2, kExportFormatSVGCut);
  EXPECT_EQ(cutwork.files, (std::set<std::string>{"rose.zr3"}));
  EXPECT_EQ(cutwork.warnings, (std::vector<std::string>{kNoCutworkFile}));

  const Saved fcm = RunAndSave(EExportMode::EmbroideryApplique, false, 1, kExportFormatFCM);
  EXPECT_EQ(fcm.files, (std::set<std::string>{"rose.zr3"}));
  EXPECT_EQ(fcm.warnings, (std::vector<std::string>{kNoCuttingMachineFile}));

  // Nothing was asked for, or the mode makes no pieces: no warning.
  EXPECT_TRUE(RunAndSave(EExportMode::EmbroideryApplique, false, 0, kExportFormatFCM).warnings.empty());
  const Saved filled = RunAndSave(EExportMode::EmbroideryFilled, true, 2, kExportFormatFCM);
  EXPECT_EQ(filled.files, (std::set<std::string>{"rose.zr3"}));
  EXPECT_TRUE(filled.warnings.empty());
}

}  // namespace
}  // namespace applique_export_run_test
}  // namespace KyvSoftware::RorodIdev
