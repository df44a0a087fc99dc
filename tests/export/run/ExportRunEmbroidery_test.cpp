// The run from a drawing document to embroidery files on disk, through the real export.
// The drawing is processed once for the whole suite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportRun.h"
#include "export/run/RunTestSupport.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_embroidery_test {
namespace {

using CommonTypes::PointI;
using ExportTesting::AddRedSquareAndBlueLine;
using ExportTesting::Int;
using ExportTesting::Positions;
using ExportTesting::ReadMachineFile;
using RunTesting::ScratchFolder;
namespace fs = std::filesystem;

// The keys the Export tab sends for an embroidery mode, in its order.
const ExportRun::ModeKeys kEmbroideryKeys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                             {ExportKeys::kOutlineCreationMethod, Int(0)},
                                             {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                             {ExportKeys::kOutlineFixedLineType, Int(0)},
                                             {ExportKeys::kOutlineFixedLineValue, Int(25)}};

// Collects progress steps as plain strings for comparison. A step with a file name becomes text,
// space, name, as in "file 1 of 1 rose.dst"; one without stays bare, as in "processing".
struct Recorder {
  std::vector<std::string> steps;
  // The callback captures this, so the Recorder must stay alive and in place for as long as the
  // callback can be called.
  ExportRun::ProgressCallback Callback() {
    return [this](const ExportProgress& step) {
      steps.push_back(step.fileName.empty() ? step.text : step.text + " " + step.fileName);
    };
  }
};

// Shares one processed drawing among its tests through static pointers. Start runs once and its
// result is kept; the tests then only call Save on the same run, so none of them may change the
// document or start the run again.
class ExportRunOfADrawing : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release hands ownership to the static pointer; TearDownTestSuite deletes it.
    document = MakeDocument().release();
    CRoot& root = *document->RootNode()->Get();
    AddRedSquareAndBlueLine(root);
    run = new ExportRun;
    progress = new Recorder;
    started = new ExportRunResult(
        run->Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys, progress->Callback()));
  }
  // Deletes in the reverse order of creation, so the run goes before the recorder its callback
  // points to and before the document it was started on.
  static void TearDownTestSuite() {
    delete started;
    delete progress;
    delete run;
    delete document;
  }

  static IDocument* document;
  static ExportRun* run;
  static Recorder* progress;
  static ExportRunResult* started;
};

IDocument* ExportRunOfADrawing::document = nullptr;
ExportRun* ExportRunOfADrawing::run = nullptr;
Recorder* ExportRunOfADrawing::progress = nullptr;
ExportRunResult* ExportRunOfADrawing::started = nullptr;

TEST_F(ExportRunOfADrawing, EveryEmbroideryFormatBecomesOneFileThatReadsBack) {
  // A failed Start in the suite's set-up is first reported here, with its message, before a Save
  // could fail for a less clear reason.
  ASSERT_TRUE(started->Succeeded()) << started->message;
  EXPECT_EQ(progress->steps, std::vector<std::string>{"processing"});

  struct Case {
    std::int64_t format;
    const char* name;
  };
  const Case cases[] = {{kExportFormatZr3, "rose.zr3"}, {kExportFormatZr4, "rose.zr4"}, {kExportFormatPES, "rose.pes"},
                        {kExportFormatXXX, "rose.xxx"}, {kExportFormatJEF, "rose.jef"}, {kExportFormatEXP, "rose.exp"},
                        {kExportFormatDST, "rose.dst"}};
  // Filled by the DST case of the loop and compared with EXP and XXX after it, so it must outlive
  // the folders made per format.
  std::vector<PointI> dstPositions;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each format lets the exact comparison of Entries show a stray companion
    // file or one named after the chosen rose.pes.
    ScratchFolder folder;
    Recorder saving;
    ExportSaveValues values;
    values.format = c.format;
    // The user chose rose.pes; every embroidery file is named after it, beside it.
    const ExportRunResult result = run->Save(folder / "rose.pes", values, {}, saving.Callback());
    ASSERT_TRUE(result.Succeeded()) << result.message;
    EXPECT_EQ(result.written, std::vector<fs::path>{folder / c.name});
    EXPECT_EQ(folder.Entries(), std::set<std::string>{c.name});
    EXPECT_EQ(saving.steps, std::vector<std::string>{std::string("file 1 of 1 ") + c.name});
    EXPECT_GT(fs::file_size(folder / c.name), 0u);

    const fs::path file = folder / c.name;
    switch (c.format) {
      case kExportFormatZr4: {
        Zr4::Zr4DesignData loaded;
        ASSERT_EQ(Zr4::EmbIO::Load(file.wstring(), loaded), Zr4::EmbIO::kStatusSuccess);
        ASSERT_EQ(loaded.subDesigns.size(), 1u);
        EXPECT_GT(loaded.subDesigns[0]->GetStitchCount(), 0u);
        // The drawing has a red square and a blue line, so at least two colours must survive the
        // round trip.
        EXPECT_GE(loaded.subDesigns[0]->GetColourCount(), 2u);
        break;
      }
      case kExportFormatZr3: {
        const std::unique_ptr<IDesign> design = Zr3Lib::Load(file.c_str());
        ASSERT_NE(design, nullptr);
        EXPECT_FALSE(Positions(*design).empty());
        EXPECT_GE(design->GetColourCount(), 2u);
        break;
      }
      case kExportFormatDST:
        dstPositions = ReadMachineFile(file, StitchFormats::kFormatDST);
        EXPECT_FALSE(dstPositions.empty());
        break;
      case kExportFormatEXP:
      case kExportFormatXXX:
      case kExportFormatPES: {
        // These three formats share one check; only the reader's constant differs, chosen from the
        // export constant.
        const auto reader = c.format == kExportFormatEXP   ? StitchFormats::kFormatEXP
                            : c.format == kExportFormatXXX ? StitchFormats::kFormatXXX
                                                           : StitchFormats::kFormatPES;
        EXPECT_FALSE(ReadMachineFile(file, reader).empty());
        break;
      }
      default:
        break;  // no reader of JEF files
    }
  }
  // The machine files carry the same stitches: EXP and XXX, written before, agree with DST.
  ScratchFolder folder;
  // The loop's folders are gone by now, so both formats are saved again, side by side. The chosen
  // name is rose.dst, yet the files read below are rose.exp and rose.xxx: the format decides the
  // extension, not the name.
  for (std::int64_t format : {kExportFormatEXP, kExportFormatXXX}) {
    ExportSaveValues values;
    values.format = format;
    ASSERT_TRUE(run->Save(folder / "rose.dst", values, {}).Succeeded());
  }
  EXPECT_EQ(ReadMachineFile(folder / "rose.exp", StitchFormats::kFormatEXP), dstPositions);
  EXPECT_EQ(ReadMachineFile(folder / "rose.xxx", StitchFormats::kFormatXXX), dstPositions);
}

TEST_F(ExportRunOfADrawing, PictureFormatIsRefusedWithItsReasonAndWritesNothing) {
  ASSERT_TRUE(started->Succeeded()) << started->message;
  ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatPNG;
  const ExportRunResult result = run->Save(folder / "rose.png", values, {});
  EXPECT_EQ(result.outcome, EExportRunOutcome::Failed);
  EXPECT_EQ(result.message, "This export does not write PNG files.");
  EXPECT_TRUE(folder.Entries().empty());
}

// A failed Start still leaves an export object behind, and a later Save must repeat the reason
// Start gave instead of writing an empty file. Each mode gets its own ExportRun, so no state
// carries over from the mode before.
TEST(ExportRunOfAnEmptyDrawing, ProcessFailsAndASaveWritesNothingAndSaysWhy) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  for (EExportMode mode : {EExportMode::EmbroideryFilled, EExportMode::EmbroideryApplique,
                           EExportMode::EmbroideryOutlines}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ExportRun run;
    const ExportRunResult started = run.Start(mode, *document, "", kEmbroideryKeys);
    EXPECT_EQ(started.outcome, EExportRunOutcome::Failed);
    EXPECT_FALSE(started.message.empty());
    ASSERT_NE(run.Export(), nullptr);

    ScratchFolder folder;
    ExportSaveValues values;
    values.format = kExportFormatDST;
    const ExportRunResult saved = run.Save(folder / "rose.dst", values, {});
    EXPECT_EQ(saved.outcome, EExportRunOutcome::Failed);
    EXPECT_EQ(saved.message, started.message);
    EXPECT_TRUE(folder.Entries().empty());
  }
}

// FNV-1a of the bytes.
std::uint64_t Fnv(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  // The xor comes before the multiplication, which is what makes it FNV-1a and not FNV-1. The
  // unsigned product wraps modulo 2^64 by design.
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

TEST(ExportRunOfKnownDrawing, KeepsItsFileAndPreview) {
  // The DST file and the preview pixels of a small drawing as first made: filled flowers
  // of curve points (their fills start away from the first point, so the underlay
  // shrinks them on a raster) and a square of corners, in three colours.
  const std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  const Color colours[] = {0xFFCC2222u, 0xFF2266CCu, 0xFF22AA44u};
  // Shapes sit 300 apart and grow by 10: centres at x 150, 450 and 750 with radii 110, 120 and
  // 130. The first two are flowers of 5 and 6 petals, the last a square from 620 to 880 across.
  // Changing a number here changes the expected sizes and hashes below.
  for (int i = 0; i < 3; ++i) {
    std::vector<CommonTypes::PointF> points;
    std::vector<int> corners;
    const float cx = 150.0f + 300.0f * static_cast<float>(i), cy = 150.0f;
    const float radius = 110.0f + 10.0f * static_cast<float>(i);
    if (i == 2) {
      points = {{cx - radius, cy - radius}, {cx + radius, cy - radius}, {cx + radius, cy + radius},
                {cx - radius, cy + radius}};
      corners.assign(4, 1);
    } else {
      const int petals = 5 + i, count = petals * 6;
      for (int k = 0; k < count; ++k) {
        const double t = 2 * 3.141592653589793 * k / count;
        // Six points per petal make petals * t advance by 60 degrees a step, so r runs through
        // 1.0, 0.9, 0.7, 0.6, 0.7 and 0.9 of the radius, then repeats. The first flower has 30
        // such points.
        const double r = radius * (0.8 + 0.2 * std::cos(petals * t));
        points.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
        corners.push_back(0);
      }
    }
    // Repeating the first point and its corner flag closes the outline, so 30 points become 31 and
    // the square's 4 become 5. Both lists must stay equally long, since AddCurve gets a single
    // count for them.
    points.push_back(points.front());
    corners.push_back(corners.front());
    auto path = std::make_shared<CKyvCurvePath>();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetFill().m_type = FillSolid;
    path->GetFill().m_colour = colours[i];
    path->GetLine().m_visible = false;
    root.ChildAdd(path);
  }
  ExportRun run;
  ASSERT_TRUE(run.Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys).Succeeded());
  ScratchFolder folder;
  ExportSaveValues values;
  values.format = kExportFormatDST;
  ASSERT_TRUE(run.Save(folder / "known.dst", values, {}).Succeeded());
  const std::string dst = folder.Text("known.dst");
  // The size is checked apart from the hash, so a failure tells a file of another length from one
  // with only other bytes.
  EXPECT_EQ(dst.size(), 8217u);
  EXPECT_EQ(Fnv(reinterpret_cast<const std::uint8_t*>(dst.data()), dst.size()), 6269340565954877753ull);
  const auto preview = run.Export()->GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value() && preview->image);
  const Graphics::CColourMap32bit& image = *preview->image;
  // The cast comes before the product, so the multiplication is done in size_t. With 419 by 138
  // this gives 57822 pixels.
  const std::size_t pixels = static_cast<std::size_t>(image.GetSize().width) * image.GetSize().height;
  EXPECT_EQ(image.GetSize().width, 419);
  EXPECT_EQ(image.GetSize().height, 138);
  // Four bytes per pixel make 231288 bytes, read as one unbroken block. The hash covers the bytes
  // as they lie in memory, so a change of channel order moves it even if the picture looks the
  // same.
  EXPECT_EQ(Fnv(reinterpret_cast<const std::uint8_t*>(image.GetData()), 4 * pixels), 12040713415348658533ull);
}

}  // namespace
}  // namespace export_run_embroidery_test
}  // namespace KyvSoftware::RorodIdev
