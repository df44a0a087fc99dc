// The embroidery export over a real drawing, through express embroidery and every writer.
// The engine runs once for the whole suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/Root.h"
#include "export/embroidery/EmbroideryFileBytes.h"
#include "export/ExportTestDrawings.h"
#include "export/embroidery/ExportEmbroideryType.h"
#include "export/threadmapper/ThreadCharts.h"
#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/StitchFormats.h"
#include "stitchformats/zr3/ZR3ReadWrite.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace export_embroidery_drawing_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointI;

namespace {

using ExportTesting::AddRedSquareAndBlueLine;
using ExportTesting::ColouredPath;
using ExportTesting::Int;
using ExportTesting::Positions;
using ExportTesting::Square;

// The tests share one document and one exporter through static members, because gtest builds a new
// fixture object for each test. The export format set by one test stays on the shared exporter, so
// a test that saves a file has to set its own format first.
class EmbroideryExportOfADrawing : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Ownership passes from the unique_ptr to the raw static pointer here; TearDownTestSuite
    // deletes it.
    document = MakeDocument().release();
    CRoot& root = *document->RootNode()->Get();
    AddRedSquareAndBlueLine(root);
    exporter = MakeExportEmbroideryFilled(*document, "ra-rayon-40").release();
    // Gives the fabric material the value 1 and the outline creation method the value 0. Both are
    // set before Process.
    for (const char* key : {ExportKeys::kEmbroideryFabricMaterial, ExportKeys::kOutlineCreationMethod})
      exporter->SetParameter(key, Int(key == ExportKeys::kEmbroideryFabricMaterial ? 1 : 0));
    // The result is kept in a flag instead of being checked here, so each test of the suite
    // asserts it before relying on the design.
    processed = exporter->Process();
  }
  static void TearDownTestSuite() {
    // The exporter was made from a reference to the document, so it is destroyed first.
    delete exporter;
    delete document;
  }

  // The processed design as every classic file must hold it.
  static std::unique_ptr<CSimpleDesign> Expected() {
    auto* object = dynamic_cast<CExportEmbroideryType*>(exporter);
    // Design() hands out a pointer to const while this call takes a non-const one, hence the cast.
    const auto data = object->ExportProcessingZr4Data(const_cast<Zr4::IEmbSubDesign*>(object->Design()));
    Zr4::CEmbSubDesign merged;
    // A classic file is read back as a single design, so the sub-designs are merged in their order
    // into one before centring.
    for (const auto& sub : data->subDesigns) Zr4::StitchAlgorithms::MergeDesign(merged, *sub, false);
    return MakeCentredClassicDesign(merged);
  }

  static IDocument* document;
  static IExport* exporter;
  static bool processed;
};

// Non-inline static members need these definitions outside the class. The pointers stay null and
// the flag false until SetUpTestSuite has run.
IDocument* EmbroideryExportOfADrawing::document = nullptr;
IExport* EmbroideryExportOfADrawing::exporter = nullptr;
bool EmbroideryExportOfADrawing::processed = false;

}  // namespace

TEST_F(EmbroideryExportOfADrawing, ProcessesWithAPreviewAndTwoThreadsOfTheChart) {
  ASSERT_TRUE(processed) << exporter->LastFailure();
  EXPECT_EQ(exporter->LastFailure(), "");
  const auto preview = exporter->GetPreviewImage(false);
  // This has to stop the test on failure, since the lines below dereference the optional.
  ASSERT_TRUE(preview.has_value());
  EXPECT_GT(preview->image->GetSize().width, 0);
  // The preview lies over the drawing (0..120 by 0..170 with its line).
  EXPECT_LT(preview->documentRect.x, 10);
  // With the check above, the preview must reach from left of 10 to right of 110, so it is more
  // than 100 document units wide. A preview in the wrong scale or place fails one of the two.
  EXPECT_GT(preview->documentRect.x + preview->documentRect.width, 110);

  const auto* design = dynamic_cast<CExportEmbroideryType*>(exporter)->Design();
  ASSERT_NE(design, nullptr);
  bool red = false, blue = false;
  // The flags gather over all the colours, so red and blue may come in any order.
  for (std::uint64_t i = 0; i < design->GetColourCount(); ++i) {
    const Zr4::CEmbThread thread = design->GetColour(i);
    const std::uint32_t c = thread.colours.front().colour;
    // The low byte is red and bits 16 to 23 are blue. For example 0x2010C0 has red 0xC0 and blue
    // 0x20, so it counts as red; blue needs the opposite pattern. The limits are loose because a
    // chart thread only comes near the drawing's colour.
    red = red || ((c & 0xFF) > 0xA0 && ((c >> 16) & 0xFF) < 0x60);
    blue = blue || ((c & 0xFF) < 0x60 && ((c >> 16) & 0xFF) > 0xA0);
    EXPECT_EQ(thread.manufacturerName, "Robison-Anton Rayon 40");
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

TEST_F(EmbroideryExportOfADrawing, ClassicFilesReadBackCentredWithTheProcessedStitches) {
  ASSERT_TRUE(processed);
  const auto expected = Expected();
  const std::vector<PointI> positions = Positions(*expected);
  // Without this, two empty lists would compare equal below and the test would pass on a design
  // without stitches.
  ASSERT_FALSE(positions.empty());

  struct Case {
    std::int64_t format;
    StitchFormats::Format reader;  // not used for Zr3
  };
  // Zr3 gets a value-initialised reader field, because its branch below uses a reader class of its
  // own.
  for (const Case& c : {Case{kExportFormatDST, StitchFormats::kFormatDST}, Case{kExportFormatEXP, StitchFormats::kFormatEXP},
                        Case{kExportFormatXXX, StitchFormats::kFormatXXX}, Case{kExportFormatZr3, {}}}) {
    SCOPED_TRACE(c.format);
    // Only the format changes between rounds. Process is not run again, so the four files come
    // from the same design and are compared with the same expected positions.
    exporter->SetParameter(ExportKeys::kExportFormat, Int(c.format));
    const auto files = exporter->GetAllFileBytes("rose");
    ASSERT_TRUE(files.has_value()) << exporter->LastFailure();
    ASSERT_EQ(files->size(), 1u);
    EXPECT_EQ((*files)[0].name, std::string("rose.") + ExportFormatExtension(c.format));
    const std::vector<std::uint8_t>& bytes = (*files)[0].bytes;

    CSimpleDesign back;
    if (c.format == kExportFormatZr3) {
      const PointI origin{0, 0};
      Zr3Lib::CZR3ReadWrite reader;
      // This reader reports success as 0, while EmbIO::Load in the next test reports it as 1.
      ASSERT_EQ(reader.ReadFromMemory(Zr3Lib::CDesignHolder(back), bytes.data(), bytes.size(), &origin, true), 0u);
    } else {
      // The stream gets a pointer and a length into the bytes held by files, which lives until the
      // end of the round.
      Archivers::MemStreamReadFromBuf<> stream(bytes.data(), bytes.size());
      StitchFormats::DesignInfo info;
      ASSERT_EQ(StitchFormats::Load(back, stream, 1, c.reader, {}, info), StitchFormats::kStatusOk);
    }
    EXPECT_EQ(Positions(back), positions);
    EXPECT_EQ(back.GetColourCount(), expected->GetColourCount());
    // Centred on the origin.
    const CommonTypes::RectI r = back.GetDesignRectangle();
    // The sum of opposite edges is zero for an exactly centred design. A tolerance of 1 allows for
    // an odd size in whole units: -60 to 61 gives 1 and passes, -60 to 62 gives 2 and fails.
    EXPECT_LE(std::abs(r.left + r.right), 1);
    EXPECT_LE(std::abs(r.top + r.bottom), 1);
  }
}

// Of these three formats only Zr4 is loaded again here; for PES and JEF the test checks the name
// and that there are bytes.
TEST_F(EmbroideryExportOfADrawing, Zr4PesAndJefFilesAreWritten) {
  ASSERT_TRUE(processed);
  for (std::int64_t format : {kExportFormatZr4, kExportFormatPES, kExportFormatJEF}) {
    exporter->SetParameter(ExportKeys::kExportFormat, Int(format));
    const auto files = exporter->GetAllFileBytes("rose");
    ASSERT_TRUE(files.has_value()) << exporter->LastFailure();
    EXPECT_EQ((*files)[0].name, std::string("rose.") + ExportFormatExtension(format));
    EXPECT_FALSE((*files)[0].bytes.empty());
    if (format == kExportFormatZr4) {
      Zr4::Zr4DesignData loaded;
      ASSERT_EQ(Zr4::EmbIO::Load((*files)[0].bytes, loaded), 1);
      // Stops the test before the element access below if the count is not exactly one.
      ASSERT_EQ(loaded.subDesigns.size(), 1u);
      EXPECT_GT(loaded.subDesigns[0]->GetStitchCount(), 0u);
    }
  }
}

TEST(EmbroideryExportMakers, KindsAndADrawingWithoutPaths) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  struct Case {
    // The three makers have the same signature, so a plain function pointer lets one loop run them
    // all.
    std::unique_ptr<IExport> (*make)(IDocument&, std::string);
    EExportEmbroideryKind kind;
  };
  for (const Case& c : {Case{MakeExportEmbroideryFilled, kExportEmbroideryFilled},
                        Case{MakeExportOutlines, kExportEmbroideryOutlines},
                        Case{MakeExportApplique, kExportEmbroideryApplique}}) {
    // The makers still return an object of the right kind for this chart key and an empty drawing.
    // Failure shows up only in Process, after which the preview and the files are empty optionals
    // and LastFailure holds a text.
    const std::unique_ptr<IExport> exporter = c.make(*document, "no-such-chart");
    const auto* object = dynamic_cast<const CExportEmbroideryType*>(exporter.get());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Kind(), c.kind);
    EXPECT_FALSE(exporter->Process());
    EXPECT_FALSE(exporter->GetPreviewImage(false).has_value());
    EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
    EXPECT_FALSE(exporter->LastFailure().empty());
  }
}

TEST(EmbroideryExportMakers, TheCopyLosesTheFillOfOpenPathsTheDocumentKeepsIt) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  auto open = ColouredPath({{0, 0}, {100, 0}, {100, 100}}, true, 0xFFFF0000u);
  // The test keeps its own handle to the path after adding it, so the checks below look at the
  // very node in the document.
  document->RootNode()->Get()->ChildAdd(open);
  const std::unique_ptr<IExport> exporter = MakeExportEmbroideryFilled(*document, "");
  // Read after the maker has run: making an exporter must leave the caller's path with its solid
  // fill and its hidden line.
  EXPECT_EQ(open->GetFill().m_type, FillSolid);
  EXPECT_FALSE(open->GetLine().m_visible);
}

TEST(EmbroideryExportMakers, OutlinesWithAFixedSatinAndAppliqueMakeStitches) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(ColouredPath(Square(0, 0, 100, 100), true, 0xFF00A000u));
  document->RootNode()->Get()->ChildAdd(ColouredPath({{0, 140}, {100, 140}}, false, 0xFF0000FFu));

  const std::unique_ptr<IExport> outlines = MakeExportOutlines(*document, "");
  // The outline settings have to be in place before Process, which makes the stitches from them.
  for (const auto& [key, value] : std::vector<std::pair<const char*, std::int64_t>>{
           {ExportKeys::kEmbroideryFabricMaterial, 2}, {ExportKeys::kOutlineCreationMethod, 1},
           {ExportKeys::kOutlineFixedLineColourRGB, 0x00FF00}, {ExportKeys::kOutlineFixedLineType, 2},
           {ExportKeys::kOutlineFixedLineValue, 30}})
    outlines->SetParameter(key, Int(value));
  ASSERT_TRUE(outlines->Process()) << outlines->LastFailure();
  // The format can follow Process, as it matters only when the bytes are written.
  outlines->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatDST));
  EXPECT_TRUE(outlines->GetAllFileBytes("rose").has_value()) << outlines->LastFailure();

  // A second exporter is made from the same document, so the outline run before it must not have
  // spoilt the drawing.
  const std::unique_ptr<IExport> applique = MakeExportApplique(*document, "");
  applique->SetParameter(ExportKeys::kAppliquePieceMargin, Int(20));
  ASSERT_TRUE(applique->Process()) << applique->LastFailure();
  const auto* design = dynamic_cast<const CExportEmbroideryType*>(applique.get())->Design();
  bool appliqueStitch = false;
  // The visitor always answers Continue, so the whole design is walked and one applique stitch
  // anywhere is enough to set the flag.
  design->VisitStitches([&appliqueStitch](const Zr4::CEmbStitch& s, unsigned, unsigned) {
    appliqueStitch = appliqueStitch || s.type == Zr4::EmbStitchType::Applique;
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  EXPECT_TRUE(appliqueStitch);
}

// The first 300 colours of the chart, each its own thread.
std::vector<Color> FirstChartColours() {
  std::vector<Color> chartColours;
  std::set<std::uint32_t> seen;
  // Rows without a known colour and repeats of an earlier colour are skipped. The chart keeps red
  // in the low byte and the drawing keeps it in bits 16 to 23 under an opaque alpha, so the outer
  // bytes are swapped: 0x2010C0 becomes 0xFFC01020.
  for (const S& row : Make_robison_anton_rayon_40())
    if (!row.colourUnknown && seen.insert(row.colour).second && chartColours.size() < 300)
      chartColours.push_back(0xFF000000u | (row.colour & 0xFFu) << 16 | (row.colour & 0xFF00u) |
                             (row.colour >> 16 & 0xFFu));
  return chartColours;
}

// Past the 254 colours the area search takes besides the background, a drawing gave no
// stitches at all. Now the colours of one chart thread share it, then the nearest threads
// join, and the save says so.
TEST(EmbroideryExportOfManyColours, IsStitchedInTheThreadsTheSearchTakesAndSaysSo) {
  const std::vector<Color> chartColours = FirstChartColours();
  // The helper returns fewer colours if the chart runs out, and the cases below index up to 299.
  ASSERT_EQ(chartColours.size(), 300u);

  struct Case {
    const char* what;
    int squares;
    bool chart;  // of the chart's own colours, else of colours of their own
    std::unique_ptr<IExport> (*make)(IDocument&, std::string);
    const char* warning;  // none when empty
    std::size_t threads;
  };
  // 254 and 255 stand on either side of the limit. Both end in 146 threads, since many colours
  // share a chart thread, but only 255 brings a warning: it depends on the colours drawn, not on
  // the threads left. The 300 chart colours have a thread each, so sharing cannot help and they
  // are joined down to 254.
  const Case cases[] = {
      {"254", 254, false, MakeExportEmbroideryFilled, "", 146},
      {"255", 255, false, MakeExportEmbroideryFilled,
       "The drawing has 255 fill colours; the embroidery sews them in 146.", 146},
      {"600", 600, false, MakeExportEmbroideryFilled,
       "The drawing has 600 fill colours; the embroidery sews them in 198.", 198},
      {"300 of the chart", 300, true, MakeExportEmbroideryFilled,
       "The drawing has 300 fill colours; the embroidery sews them in 254.", 254},
      {"255 applique", 255, false, MakeExportApplique,
       "The drawing has 255 fill colours; the embroidery sews them in 146.", 146},
      {"255 outlines", 255, false, MakeExportOutlines,
       "The drawing has 255 line colours; the embroidery sews them in 146.", 146},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<IDocument> document = ExportTesting::SquaresOfColours(c.squares);
    int k = 0;
    // Each square gets its own colour. The counter moves on only in the last statement, so the
    // fill and the line of one node use the same index.
    for (const auto& node : document->RootNode()->Get()->GetKids()) {
      auto& path = dynamic_cast<CPathBase&>(*node);
      if (c.chart) path.GetFill().m_colour = chartColours[static_cast<std::size_t>(k)];
      // The outline export sews lines, so the squares need visible ones there; its warning counts
      // line colours instead of fill colours.
      if (c.make == MakeExportOutlines) path.GetLine().m_visible = true;
      path.GetLine().m_colour = ExportTesting::DistinctColour(k++);
    }
    const std::unique_ptr<IExport> exporter = c.make(*document, "ra-rayon-40");
    exporter->SetParameter(ExportKeys::kOutlineCreationMethod, Int(0));
    ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
    exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatDST));
    ASSERT_TRUE(exporter->GetAllFileBytes("rose").has_value()) << exporter->LastFailure();
    // A case with an empty warning expects no warnings at all, not one empty text.
    EXPECT_EQ(exporter->LastWarnings(),
              *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    const auto* design = dynamic_cast<const CExportEmbroideryType*>(exporter.get())->Design();
    // A set counts distinct colours, so entries of the design with the same colour count once.
    std::set<std::uint32_t> threads;
    for (std::uint64_t i = 0; i < design->GetColourCount(); ++i)
      threads.insert(design->GetColour(i).colours.front().colour);
    EXPECT_EQ(threads.size(), c.threads);
  }
}

// PES holds 250 colours, fewer than the 254 the area search takes: a PES save joins the
// threads further where it was refused, and says both figures; within 250 it is as it was.
TEST(EmbroideryExportOfManyColours, APesSaveSewsThemInTheColoursPesHolds) {
  const std::vector<Color> chartColours = FirstChartColours();
  ASSERT_EQ(chartColours.size(), 300u);

  struct Case {
    const char* what;
    int squares;
    bool chart;  // of the chart's own colours, else of colours of their own
    const char* range;
    const char* warning;  // none when empty
    std::size_t colours;  // of the PES file
  };
  // The first two cases leave the area search with 254 and 253 threads, both over 250, so the PES
  // save joins them again and the warning gives both figures. The last case sits exactly on the
  // limit and must pass with no warning and all 250 colours kept.
  const Case cases[] = {
      {"300 of the chart", 300, true, "ra-rayon-40",
       "The drawing has 300 fill colours; the embroidery sews them in 254; PES holds 250, so they are sewn in 250.",
       250},
      {"2,000 of their own", 2000, false, "ra-rayon-40",
       "The drawing has 2,000 fill colours; the embroidery sews them in 253; PES holds 250, so they are sewn in 250.",
       250},
      {"250 of the chart", 250, true, "ra-rayon-40", "", 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<IDocument> document = ExportTesting::SquaresOfColours(c.squares);
    // Otherwise the squares keep the colours that SquaresOfColours gave them.
    if (c.chart) {
      int k = 0;
      for (const auto& node : document->RootNode()->Get()->GetKids())
        dynamic_cast<CPathBase&>(*node).GetFill().m_colour = chartColours[static_cast<std::size_t>(k++)];
    }
    const std::unique_ptr<IExport> exporter = MakeExportEmbroideryFilled(*document, c.range);
    exporter->SetParameter(ExportKeys::kOutlineCreationMethod, Int(0));
    ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
    exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatPES));
    const auto files = exporter->GetAllFileBytes("rose");
    ASSERT_TRUE(files.has_value()) << exporter->LastFailure();
    EXPECT_EQ(exporter->LastWarnings(),
              *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
    Archivers::MemStreamReadFromBuf<> stream(files->front().bytes.data(), files->front().bytes.size());
    CSimpleDesign back;
    StitchFormats::DesignInfo info;
    // The colours are counted in the file read back, because the further joining belongs to the
    // PES save and the warning alone would not prove what was written.
    ASSERT_EQ(StitchFormats::Load(back, stream, 1, StitchFormats::kFormatPES, {}, info), StitchFormats::kStatusOk);
    EXPECT_EQ(back.GetColourCount(), c.colours);
  }
}

}  // namespace export_embroidery_drawing_test
