/*
 * Checks which files an embroidery export returns, and in what order, when applique companion
 * files are asked for. The exporter gets a maker that hands back a fixed design with one square
 * fabric piece, so the outcome depends on the export kind, the parameters and the size of the
 * piece. SavedNames drives the whole sequence: process, set the parameters, then fetch the bytes
 * under the base name "rose".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "export/expressembroidery/Embroidery.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace applique_embroidery_export_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Zr4::AppliqueData;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::CEmbSubDesign;
using KyvSoftware::Zr4::EmbStitchType;

namespace {

using ExportTesting::Int;

// The maker below ignores the drawing, so this triangle has no influence on the stitches or the
// pieces.
std::unique_ptr<CRoot> Drawing() {
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(ExportTesting::CornerPath({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}}));
  return root;
}

// A red block whose fabric piece is a square of the given side, then its tack-down.
std::unique_ptr<Zr4::IEmbSubDesign> AppliqueDesign(float side) {
  auto design = std::make_unique<CEmbSubDesign>();
  design->AddColourStitch(Zr4::MakeEmbThread(200, 0, 0, 40, Zr4::kMaterialRayon, "m", "r", "Red"), PointI{0, 0});
  auto piece = std::make_unique<AppliqueData>();
  piece->shapes.emplace_back();
  for (const PointF p : {PointF{0, 0}, PointF{side, 0}, PointF{side, side}, PointF{0, side}, PointF{0, 0}})
    piece->shapes.back().push_back({p, true});
  // The piece moves into the stitch here, so its curve must be complete by now.
  design->AddStitch(CEmbStitch(PointI{0, 0}, EmbStitchType::Applique, true, true, std::move(piece)));
  const int s = static_cast<int>(side);
  // Four stitches on each corner make 16 normal stitches, three of every four without length,
  // ending back at the origin.
  for (const PointI p : {PointI{s, 0}, PointI{s, s}, PointI{0, s}, PointI{0, 0}})
    for (int i = 1; i <= 4; ++i) design->AddStitch(CEmbStitch(p, EmbStitchType::Normal));
  return design;
}

// The side is captured by value because the maker outlives this call. Each run builds a new
// design, since the result takes ownership of it.
ExpressEmbroideryMaker MakerOf(float side) {
  return [side](const CNode&, const ExpressEmbroideryParams&) {
    ExpressEmbroideryResult result;
    result.embroidery = std::make_unique<Embroidery>(AppliqueDesign(side));
    return result;
  };
}

std::vector<std::string> SavedNames(EExportEmbroideryKind kind, const std::vector<std::pair<const char*, std::int64_t>>& keys,
                                    float side = 200) {
  CExportEmbroideryType exporter(Drawing(), "", kind, MakerOf(side));
  // The checks do not stop the function, as gtest's fatal ones need a void return type; hence the
  // test of files before the loop.
  EXPECT_TRUE(exporter.Process()) << exporter.LastFailure();
  for (const auto& [key, value] : keys) exporter.SetParameter(key, Int(value));
  const auto files = exporter.GetAllFileBytes("rose");
  EXPECT_TRUE(files.has_value()) << exporter.LastFailure();
  // Must hold even when a companion file could not be made: that is not reported as a failure of
  // the export.
  EXPECT_EQ(exporter.LastFailure(), "");
  std::vector<std::string> names;
  if (files)
    for (const auto& file : *files) {
      EXPECT_FALSE(file.bytes.empty());
      names.push_back(file.name.value_or("(none)"));
    }
  return names;
}

}  // namespace

TEST(AppliqueEmbroideryExport, CompanionFilesFollowTheMainFile) {
  struct Case {
    const char* name;
    EExportEmbroideryKind kind;
    std::vector<std::pair<const char*, std::int64_t>> keys;
    std::vector<std::string> files;
  };
  // The main file comes first, and without a format sent it is Zr4. The single piece gives the
  // needle file number 1. The filled and outlines kinds ignore the pre-cut choice, although their
  // design contains a piece as well.
  const Case cases[] = {
      {"pre-cut pieces in DXF",
       kExportEmbroideryApplique,
       {{"ExportFormat", kExportFormatDST}, {"AppliqueCreatePrecutPiecesType", 1}, {"AppliqueVectorFileFormat", 11}},
       {"rose.dst", "rose.dxf"}},
      {"cutwork needles always in Zr3",
       kExportEmbroideryApplique,
       {{"ExportFormat", kExportFormatZr4}, {"AppliqueCreatePrecutPiecesType", 2}, {"AppliqueCutworkNeedlesSecurePoints", 3}},
       {"rose.zr4", "rose_1.zr3"}},
      {"no pre-cut type sent", kExportEmbroideryApplique, {{"ExportFormat", kExportFormatZr3}}, {"rose.zr3"}},
      {"filled kind", kExportEmbroideryFilled, {{"AppliqueCreatePrecutPiecesType", 1}}, {"rose.zr4"}},
      {"outlines kind", kExportEmbroideryOutlines, {{"AppliqueCreatePrecutPiecesType", 2}}, {"rose.zr4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SavedNames(c.kind, c.keys), c.files);
  }
}

TEST(AppliqueEmbroideryExport, ACompanionThatCannotBeMadeLeavesTheMainFileAlone) {
  // A piece larger than the cutting mat makes no FCM file; the save still succeeds.
  EXPECT_EQ(SavedNames(kExportEmbroideryApplique,
                       {{"AppliqueCreatePrecutPiecesType", 1}, {"AppliqueVectorFileFormat", 12}}, 4000),
            (std::vector<std::string>{"rose.zr4"}));
  // The same parameters with a side of 200 do give the FCM file, so the size alone accounts for
  // its absence above.
  EXPECT_EQ(SavedNames(kExportEmbroideryApplique,
                       {{"AppliqueCreatePrecutPiecesType", 1}, {"AppliqueVectorFileFormat", 12}}, 200),
            (std::vector<std::string>{"rose.zr4", "rose.fcm"}));
}

}  // namespace applique_embroidery_export_test
