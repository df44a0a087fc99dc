/*
 * Drives the quilting export from outside, through its parameters, Process, the previews and the
 * file bytes, for drawings given as live documents and as Base64 files. Parameters are set first,
 * Process builds the stitch path, and previews and files are then taken from that path; without a
 * path both come back empty and LastFailure tells why. Stitch points are read back out of a Zr4
 * file, which makes that format the window through which the tests see the path. Several tests
 * hold the path as drawn against the automatic one traced from a grid.
 */
#include "export/quilting/ExportQuilting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTextEncoding.h"
#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "zr4/emb/EmbIO.h"

namespace export_quilting_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

using ExportTesting::Bool;
using ExportTesting::Int;
using ExportTesting::PixelAt;
using ExportTesting::Pixels;
using Lines = std::vector<std::vector<PointI>>;

// An open straight path between the points, line visible, no fill.
std::shared_ptr<CKyvCurvePath> Line(PointF a, PointF b) {
  std::shared_ptr<CKyvCurvePath> path = ExportTesting::CornerPath({{a, b}});
  path->GetFill().m_type = FillNone;
  path->GetLine().m_visible = true;
  path->GetLine().m_width = 5;
  return path;
}

// Paths are added in the order given, which is the order as-drawn quilting follows when no
// direction is set.
std::unique_ptr<IDocument> DocumentOf(const std::vector<std::shared_ptr<CKyvCurvePath>>& paths) {
  std::unique_ptr<IDocument> document = MakeDocument();
  for (const auto& path : paths) document->RootNode()->Get()->ChildAdd(path);
  return document;
}

// Two horizontal lines, the second below the first.
std::unique_ptr<IDocument> TwoLines() {
  return DocumentOf({Line({100, 100}, {300, 100}), Line({100, 200}, {300, 200})});
}

// The exporter copies the drawing when it is made, so changes to the document after this call do
// not reach it. Without a direction the parameter is never set, which is not the same call as
// setting 0.
std::unique_ptr<IExport> Quilting(IDocument& document, bool asDrawn, optional<std::int64_t> direction = {}) {
  ExportInput input;
  input.document = &document;
  std::unique_ptr<IExport> exporter = MakeExportQuilting(input);
  exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(asDrawn));
  if (direction) exporter->SetParameter(ExportKeys::kQuiltingDirection, Int(*direction));
  return exporter;
}

// The format stays set on the exporter afterwards. An empty result means that the export refused,
// with the reason in LastFailure; a success is one file without a name of its own.
optional<std::vector<std::uint8_t>> FileOf(IExport& exporter, std::int64_t format) {
  exporter.SetParameter(ExportKeys::kExportFormat, Int(format));
  const auto files = exporter.GetAllFileBytes("rose");
  if (!files) return {};
  EXPECT_EQ(files->size(), 1u);
  EXPECT_FALSE((*files)[0].name.has_value());
  return (*files)[0].bytes;
}

// The stitches of the one sub-design of a Zr4 file.
std::vector<Zr4::CEmbStitch> Zr4Stitches(const std::vector<std::uint8_t>& bytes, Zr4::CEmbThread* thread = nullptr) {
  Zr4::SubDesignList designs;
  EXPECT_EQ(Zr4::EmbIO::Load(bytes, designs), 1);
  EXPECT_EQ(designs.size(), 1u);
  // The expectations above do not stop the function, and ASSERT cannot be used in one that returns
  // a value, so the index below needs its own guard.
  if (designs.size() != 1) return {};
  EXPECT_EQ(designs[0]->GetColourCount(), 1u);
  if (thread != nullptr && designs[0]->GetColourCount() == 1) *thread = designs[0]->GetColour(0);
  std::vector<Zr4::CEmbStitch> stitches;
  for (std::uint64_t i = 0; i < designs[0]->GetStitchCount(); ++i)
    stitches.push_back(designs[0]->GetStitchAt(static_cast<unsigned>(i)));
  return stitches;
}

// The stitch points of a processed export, read back from its Zr4 file.
std::vector<PointI> StitchPoints(IExport& exporter) {
  // Leaves the exporter's format at Zr4. The colour stitch at the head of the file is included,
  // and its position is the path's first point, so points[0] is where sewing starts. An empty list
  // means that no file came out.
  const auto bytes = FileOf(exporter, kExportFormatZr4);
  if (!bytes) return {};
  std::vector<PointI> points;
  for (const Zr4::CEmbStitch& s : Zr4Stitches(*bytes)) points.push_back(s.position);
  return points;
}

std::string Base64Of(const std::vector<std::uint8_t>& bytes) {
  return Data::base64_encode(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// An empty size leaves the document size out of the file. The saver returns false on success,
// hence EXPECT_FALSE.
std::string DocumentFileBase64(const CRoot& root, optional<SizeI> size) {
  SaveLXFFSource source;
  source.documentSize = size;
  source.root = &root;
  Archivers::MemoryStreamRW<> stream;
  EXPECT_FALSE(SaveLXFFV1(stream, source));
  return Base64Of(stream.Bytes());
}

}  // namespace

TEST(ExportQuilting, AnEmptyDrawingExistsButDoesNotProcess) {
  const std::unique_ptr<IDocument> document = MakeDocument();
  for (bool asDrawn : {true, false}) {
    const std::unique_ptr<IExport> exporter = Quilting(*document, asDrawn);
    EXPECT_FALSE(exporter->Process());
    EXPECT_EQ(exporter->LastFailure(), "The drawing has no visible line to quilt.");
    EXPECT_FALSE(exporter->GetPreviewImage(false).has_value());
    EXPECT_FALSE(exporter->GetPreviewImage(true).has_value());
    EXPECT_FALSE(FileOf(*exporter, kExportFormatZr4).has_value());
    // The refused file replaces the reason that Process left, so LastFailure speaks of the latest
    // failed step.
    EXPECT_EQ(exporter->LastFailure(),
              "There is no quilting path to write: the drawing has not been processed successfully.");
    EXPECT_FALSE(FileOf(*exporter, kExportFormatQLI).has_value());
  }
  // Paths whose lines are hidden have nothing to quilt, even when filled.
  std::shared_ptr<CKyvCurvePath> hidden = Line({0, 0}, {100, 100});
  hidden->GetLine().m_visible = false;
  hidden->GetFill().m_type = FillSolid;
  const std::unique_ptr<IDocument> filled = DocumentOf({hidden});
  EXPECT_FALSE(Quilting(*filled, true)->Process());
}

TEST(ExportQuilting, WithoutADrawingProcessSaysWhy) {
  std::vector<std::uint8_t> truncated;
  {
    SaveLXFFSource source;
    CRoot root;
    source.root = &root;
    Archivers::MemoryStreamRW<> stream;
    ASSERT_FALSE(SaveLXFFV1(stream, source));
    // Dropping the last 5 bytes leaves a file that begins as a drawing document and ends too
    // early, unlike the plain text below, which never looks like one.
    truncated.assign(stream.Bytes().begin(), stream.Bytes().end() - 5);
  }
  const std::string notADocument = "hello, quilting machine";
  struct Case {
    const char* name;
    std::string base64;
    const char* reason;
  };
  // The cases follow the way the text is read: no text at all, text without a Base64 letter, bytes
  // that are no document, and a document that breaks off. Each stage has a reason of its own,
  // which must not be swapped for another's.
  const Case cases[] = {
      {"nothing", "", "There is no drawing to export."},
      {"no Base64 letter", "!!!! ==== \n", "The drawing file text holds no Base64 data."},
      {"not a document",
       Base64Of(std::vector<std::uint8_t>(notADocument.begin(), notADocument.end())),
       "The drawing file is not a drawing document."},
      {"cut short", Base64Of(truncated), "The drawing file is damaged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportInput input;
    input.documentFileBase64 = c.base64;
    const std::unique_ptr<IExport> exporter = MakeExportQuilting(input);
    exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(true));
    EXPECT_FALSE(exporter->Process());
    EXPECT_EQ(exporter->LastFailure(), c.reason);
    EXPECT_FALSE(exporter->GetPreviewImage(false).has_value());
    EXPECT_FALSE(FileOf(*exporter, kExportFormat7KT).has_value());
  }
}

TEST(ExportQuilting, TheSevenKTFileGetsTheDocumentSize) {
  // One line, so that the Zr4 file's points are the path's one line.
  CRoot root;
  root.ChildAdd(Line({100, 100}, {300, 100}));
  // The expected bytes are built from the points in the Zr4 file, so StitchPoints has to come
  // after Process; it sets the Zr4 format, and FileOf then switches to 7KT.
  const auto check = [](IExport& exporter, SizeI expected) {
    ASSERT_TRUE(exporter.Process()) << exporter.LastFailure();
    const Lines lines = {StitchPoints(exporter)};
    const auto bytes = FileOf(exporter, kExportFormat7KT);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, Save7KTGraphics(lines, expected));
    // One unit more in width must change the bytes, which proves that the size really is written
    // to the file and that the equality above says something about it.
    EXPECT_NE(*bytes, Save7KTGraphics(lines, {expected.width + 1, expected.height}));
  };
  struct Case {
    const char* name;
    optional<SizeI> stored;
    SizeI expected;
  };
  // A file without a stored size falls back to 1000 by 1000.
  const Case cases[] = {{"no size stored", {}, {1000, 1000}}, {"stored", SizeI{3000, 2000}, {3000, 2000}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportInput input;
    input.documentFileBase64 = DocumentFileBase64(root, c.stored);
    const std::unique_ptr<IExport> exporter = MakeExportQuilting(input);
    exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(true));
    check(*exporter, c.expected);
  }

  const std::unique_ptr<IDocument> document = DocumentOf({Line({100, 100}, {300, 100})});
  document->Properties()->SetDocumentSize({1500, 800});
  check(*Quilting(*document, true), {1500, 800});
}

TEST(ExportQuilting, ADocumentFileQuiltsAsTheLiveDocument) {
  const std::unique_ptr<IDocument> document = TwoLines();
  ExportInput input;
  input.documentFileBase64 = DocumentFileBase64(*document->RootNode()->Get(), SizeI{1000, 1000});
  // Any character outside the alphabet is skipped.
  input.documentFileBase64.insert(4, "\n ");
  const std::unique_ptr<IExport> fromFile = MakeExportQuilting(input);
  fromFile->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(true));
  const std::unique_ptr<IExport> live = Quilting(*document, true);
  ASSERT_TRUE(fromFile->Process());
  ASSERT_TRUE(live->Process());
  const std::vector<PointI> points = StitchPoints(*live);
  // Two failed readings would both give empty lists and compare equal.
  EXPECT_FALSE(points.empty());
  EXPECT_EQ(StitchPoints(*fromFile), points);
}

TEST(ExportQuilting, TheZr4FileIsOneColourStitchThenNormalStitches) {
  const std::unique_ptr<IDocument> document = TwoLines();
  const std::unique_ptr<IExport> exporter = Quilting(*document, true);
  ASSERT_TRUE(exporter->Process());
  EXPECT_EQ(exporter->LastFailure(), "");
  const auto bytes = FileOf(*exporter, kExportFormatZr4);
  ASSERT_TRUE(bytes.has_value());
  Zr4::CEmbThread thread;
  const std::vector<Zr4::CEmbStitch> stitches = Zr4Stitches(*bytes, &thread);
  EXPECT_TRUE(Zr4::Equal_Simple(thread, Zr4::MakeSoldierBlue(), false));
  ASSERT_GE(stitches.size(), 4u);
  EXPECT_EQ(stitches[0].type, Zr4::EmbStitchType::ColourChange);
  EXPECT_EQ(stitches[0].position, (PointI{100, 100}));
  for (std::size_t i = 1; i < stitches.size(); ++i) {
    EXPECT_EQ(stitches[i].type, Zr4::EmbStitchType::Normal) << i;
    // The loader hides long steps itself, so only the kind is the file's.
    EXPECT_TRUE(stitches[i].flag) << i;
  }
  // The first line left to right, then the second entered at its nearer end: the step
  // between them is a normal stitch from (300, 100) to (300, 200).
  std::size_t second = 0;
  while (second < stitches.size() && stitches[second].position.y == 100) ++second;
  // second is the first stitch off y 100. If it ran to the end, the second line is missing and the
  // index below would lie outside the list.
  ASSERT_LT(second, stitches.size());
  EXPECT_EQ(stitches[second - 1].position, (PointI{300, 100}));
  // From (300, 100) the end at (300, 200) is 100 units away and the one at (100, 200) about 224,
  // so the second line is sewn from right to left, against the way it was drawn.
  EXPECT_EQ(stitches[second].position, (PointI{300, 200}));
  EXPECT_EQ(stitches.back().position, (PointI{100, 200}));
  for (std::size_t i = second; i < stitches.size(); ++i) EXPECT_EQ(stitches[i].position.y, 200) << i;

  // Every machine writer gets these lines as they stand.
  Lines lines(2);
  // The Zr4 stitches come as one sequence, so the two lines are split again at second. The colour
  // stitch goes in with the first line because it carries that line's first point.
  for (std::size_t i = 0; i < stitches.size(); ++i) lines[i < second ? 0 : 1].push_back(stitches[i].position);
  struct Writer {
    std::int64_t format;
    std::vector<std::uint8_t> bytes;
  };
  const Writer writers[] = {
      {kExportFormatDXF, SaveDXFGraphics(lines)},
      {kExportFormatQCC, SaveShirleyStitcherQCC(lines)},
      {kExportFormatPCQuilterText, SavePCQuilterTXT(lines)},
      {kExportFormatQLI, SaveQLIGraphics(lines)},
      {kExportFormatHPGL, SaveHPGLGraphics(lines)},
      {kExportFormatCompuQuilterCMD, SaveCompuQuilterCMDCQP(lines)},
      {kExportFormatCompuQuilterCQP, SaveCompuQuilterCMDCQP(lines)},
      {kExportFormatHQF, SaveHandiQuilterHQF(lines)},
      {kExportFormatIQP, SaveIntelliQuilterIQP(lines)},
  };
  for (const Writer& w : writers) {
    const auto file = FileOf(*exporter, w.format);
    ASSERT_TRUE(file.has_value()) << w.format;
    // Keeps two empty results from passing as equal.
    EXPECT_FALSE(w.bytes.empty()) << w.format;
    EXPECT_EQ(*file, w.bytes) << w.format;
  }
}

TEST(ExportQuilting, FormatsItDoesNotWriteGiveNoFile) {
  const std::unique_ptr<IDocument> document = TwoLines();
  const std::unique_ptr<IExport> exporter = Quilting(*document, true);
  ASSERT_TRUE(exporter->Process());
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(), "No quilting file format was chosen.");
  for (std::int64_t format : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 22, -1}) {
    EXPECT_FALSE(FileOf(*exporter, format).has_value()) << format;
    const std::string reason = exporter->LastFailure();
    // rfind with position 0 can match only at the very start, so this asks whether the reason
    // begins with the text. What follows the number, such as " (.fcm)." for format 12, is left
    // open.
    EXPECT_EQ(reason.rfind("The quilting export writes Zr4, DXF, 7KT, QCC, PC Quilter, QLI, HPGL, CompuQuilter, "
                           "HQF and IQP files, not format " + std::to_string(format), 0), 0u)
        << reason;
  }
  EXPECT_FALSE(FileOf(*exporter, kExportFormatFCM).has_value());
  EXPECT_EQ(exporter->LastFailure(),
            "The quilting export writes Zr4, DXF, 7KT, QCC, PC Quilter, QLI, HPGL, CompuQuilter, HQF and IQP "
            "files, not format 12 (.fcm).");
  // A success clears the reason; a format without intValue clears the format.
  EXPECT_TRUE(FileOf(*exporter, kExportFormatQLI).has_value());
  EXPECT_EQ(exporter->LastFailure(), "");
  // An ExportParam without intValue takes the QLI choice back, so the next call has no format
  // again.
  exporter->SetParameter(ExportKeys::kExportFormat, ExportParam());
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
}

TEST(ExportQuilting, AutomaticLinesLieWhereTheyWereDrawn) {
  // A vertical line at x = 500: the quilting grid starts 50 units left of it.
  const std::unique_ptr<IDocument> document = DocumentOf({Line({500, 200}, {500, 600})});
  for (bool asDrawn : {true, false}) {
    SCOPED_TRACE(asDrawn ? "as drawn" : "automatic");
    const std::unique_ptr<IExport> exporter = Quilting(*document, asDrawn);
    ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
    const std::vector<PointI> points = StitchPoints(*exporter);
    ASSERT_GE(points.size(), 2u);
    int top = points[0].y, bottom = points[0].y;
    for (const PointI& p : points) {
      // The grid starts at x 450, so the line sits near grid column 50; points left in grid pixels
      // would come out about 450 units off here.
      EXPECT_LE(std::abs(p.x - 500), 1) << p.x << ", " << p.y;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    EXPECT_NEAR(top, 200, 3);
    EXPECT_NEAR(bottom, 600, 3);
  }
}

TEST(ExportQuilting, PreviewsCoverTheLinesOrTheGrid) {
  const std::unique_ptr<IDocument> document = DocumentOf({Line({500, 200}, {500, 600})});
  constexpr std::uint32_t kBlack = 0xff000000u;

  // As drawn: the stitch points' bounds widened by 5, one pixel per unit.
  const std::unique_ptr<IExport> drawn = Quilting(*document, true);
  ASSERT_TRUE(drawn->Process());
  const auto drawnPreview = drawn->GetPreviewImage(false);
  ASSERT_TRUE(drawnPreview.has_value());
  // The line's own width does not count in these bounds: x 500 to 500 and y 200 to 600 become 495,
  // 195, 10 by 410. Pixel (5, 205) is then document (500, 400), the middle of the line.
  EXPECT_EQ(drawnPreview->documentRect, (RectF{495, 195, 10, 410}));
  EXPECT_EQ(PixelAt(*drawnPreview->image, 5, 205), kBlack);

  // Automatic: the quilting grid, the drawing's bounds widened by 50; the lines drawn in
  // its pixels, so that they show where they were drawn.
  const std::unique_ptr<IExport> traced = Quilting(*document, false);
  ASSERT_TRUE(traced->Process());
  const auto tracedPreview = traced->GetPreviewImage(false);
  ASSERT_TRUE(tracedPreview.has_value());
  EXPECT_EQ(tracedPreview->documentRect, (RectF{450, 150, 100, 500}));
  ASSERT_EQ(tracedPreview->image->GetSize(), (SizeI{100, 500}));
  EXPECT_EQ(PixelAt(*tracedPreview->image, 50, 250), kBlack);
  EXPECT_EQ(PixelAt(*tracedPreview->image, 45, 250), 0u);
  EXPECT_EQ(PixelAt(*tracedPreview->image, 56, 250), 0u);
}

TEST(ExportQuilting, TheSwappedPreviewIsKeptUntilTheNextProcess) {
  const std::unique_ptr<IDocument> document = TwoLines();
  const std::unique_ptr<IExport> exporter = Quilting(*document, true);
  ASSERT_TRUE(exporter->Process());
  const auto plain = exporter->GetPreviewImage(false);
  const auto swapped = exporter->GetPreviewImage(true);
  ASSERT_TRUE(plain && swapped);
  EXPECT_FALSE(plain->isRedBlueSwapped);
  EXPECT_TRUE(swapped->isRedBlueSwapped);
  // Points from (100, 100) to (300, 200), widened by 5 on each side.
  EXPECT_EQ(plain->documentRect, (RectF{95, 95, 210, 110}));
  EXPECT_EQ(swapped->documentRect, plain->documentRect);
  // The same image object comes back, so the swapped picture is kept and not made anew for each
  // call.
  EXPECT_EQ(exporter->GetPreviewImage(true)->image, swapped->image);
  EXPECT_EQ(Pixels(*swapped->image), Pixels(*ExportPreview::MakeRBSwappedImage(*plain->image)));

  ASSERT_TRUE(exporter->Process());
  const auto again = exporter->GetPreviewImage(true);
  ASSERT_TRUE(again.has_value());
  // swapped is still held here, so its address cannot be reused and a different one means a new
  // image. The pixels must match again, as neither the drawing nor the parameters changed.
  EXPECT_NE(again->image, swapped->image);
  EXPECT_NE(exporter->GetPreviewImage(false)->image, plain->image);
  EXPECT_EQ(Pixels(*again->image), Pixels(*swapped->image));
}

TEST(ExportQuilting, AsDrawnWithoutABoolReadsAutomatic) {
  const std::unique_ptr<IDocument> document = DocumentOf({Line({500, 200}, {500, 600})});
  const std::unique_ptr<IExport> exporter = Quilting(*document, true);
  // Quilting set a true boolValue before; this overwrites it, so a value of the wrong kind takes
  // the setting back to automatic and does not leave the old one standing.
  exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Int(1));  // no boolValue
  ASSERT_TRUE(exporter->Process());
  // The automatic preview covers the quilting grid.
  EXPECT_EQ(exporter->GetPreviewImage(false)->documentRect, (RectF{450, 150, 100, 500}));
  exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(true));
  ASSERT_TRUE(exporter->Process());
  EXPECT_EQ(exporter->GetPreviewImage(false)->documentRect, (RectF{495, 195, 10, 410}));
}

TEST(ExportQuilting, TheDirectionChoosesTheFirstLine) {
  // Drawn middle, left, right.
  const std::unique_ptr<IDocument> document = DocumentOf(
      {Line({500, 200}, {500, 400}), Line({200, 200}, {200, 400}), Line({800, 200}, {800, 400})});
  struct Case {
    bool asDrawn;
    optional<std::int64_t> direction;
    // The x of the line that has to come first: 1 begins at the left, 2 at the right, and 0 acts
    // like no direction, which as drawn starts with the first path added.
    int firstX;
  };
  const Case cases[] = {
      {true, {}, 500}, {true, 0, 500}, {true, 1, 200}, {true, 2, 800},
      {false, 1, 200}, {false, 2, 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.asDrawn ? "as drawn " : "automatic ") +
                 (c.direction ? std::to_string(*c.direction) : "none"));
    const std::unique_ptr<IExport> exporter = Quilting(*document, c.asDrawn, c.direction);
    ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
    const std::vector<PointI> points = StitchPoints(*exporter);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points[0].x, c.firstX, 1);
  }
  // A direction without intValue clears the one set before.
  const std::unique_ptr<IExport> exporter = Quilting(*document, true, 2);
  // Had direction 2 stayed, the path would begin at x 800; with it cleared, the first path added
  // comes first again.
  exporter->SetParameter(ExportKeys::kQuiltingDirection, Bool(true));
  ASSERT_TRUE(exporter->Process());
  EXPECT_EQ(StitchPoints(*exporter)[0], (PointI{500, 200}));
}

TEST(ExportQuilting, TheObjectKeepsItsOwnCopyOfTheDrawing) {
  const std::unique_ptr<IDocument> document = TwoLines();
  const std::unique_ptr<IExport> exporter = Quilting(*document, true);
  // Added after the exporter was made but before Process, so its y of 900 shows up only if the
  // exporter reads the live document late.
  document->RootNode()->Get()->ChildAdd(Line({100, 900}, {900, 900}));
  ASSERT_TRUE(exporter->Process());
  for (const PointI& p : StitchPoints(*exporter)) EXPECT_LE(p.y, 200);
}

TEST(ExportQuilting, AutomaticLinesLieOnTheAsDrawnLinesWhateverTheGridsFraction) {
  // The grid is painted from its origin truncated to a whole unit; these origins have
  // fractions below and above a half, on both sides of zero.
  for (const float x : {500.3f, 500.5f, 500.7f, 499.6f, 12.2f, 12.7f, -12.7f, -30.6f}) {
    // The grid's origin is x - 50: 500.7 gives 450.7, cut to 450, while -12.7 gives -62.7, cut to
    // -62. Cutting toward zero moves the origin down in the first case and up in the second, so
    // the two signs err in opposite directions.
    SCOPED_TRACE(x);
    const std::unique_ptr<IDocument> document = DocumentOf({Line({x, 200}, {x, 600})});
    const std::unique_ptr<IExport> asDrawn = Quilting(*document, true);
    ASSERT_TRUE(asDrawn->Process());
    const std::vector<PointI> drawn = StitchPoints(*asDrawn);
    const std::unique_ptr<IExport> traced = Quilting(*document, false);
    ASSERT_TRUE(traced->Process()) << traced->LastFailure();
    const std::vector<PointI> automatic = StitchPoints(*traced);
    ASSERT_FALSE(drawn.empty());
    ASSERT_GE(automatic.size(), 2u);
    // Both routes less than a unit from the line (a shift by the rounded origin would put
    // the automatic one 1.2 or 1.3 units off for 12.2, 500.7 or -12.7).
    for (const PointI& p : drawn) EXPECT_LT(std::abs(p.x - x), 1.0f) << p.y;
    for (const PointI& p : automatic) EXPECT_LT(std::abs(p.x - x), 1.0f) << p.y;
  }
}

TEST(ExportQuilting, WhatTheDrawingThrowsStaysInsideTheObject) {
  using When = ExportTesting::ThrowingNode::When;
  // Shared with the node and, as the later steps rely on, with the copy inside the exporter:
  // writing through the pointer decides when that copy throws, even after it was made.
  const auto when = std::make_shared<When>(When::Copied);
  const std::unique_ptr<IDocument> document = TwoLines();
  document->RootNode()->Get()->ChildAdd(std::make_shared<ExportTesting::ThrowingNode>(when));

  // The node throws while the exporter copies the drawing, yet making the exporter must not throw;
  // the message is kept and comes out when Process is called.
  const std::unique_ptr<IExport> uncopied = Quilting(*document, true);
  EXPECT_FALSE(uncopied->Process());
  EXPECT_EQ(uncopied->LastFailure(), "The drawing could not be copied: node broken");
  EXPECT_FALSE(uncopied->GetPreviewImage(false).has_value());

  *when = When::Never;
  for (const bool asDrawn : {true, false}) {
    SCOPED_TRACE(asDrawn ? "as drawn" : "automatic");
    const std::unique_ptr<IExport> exporter = Quilting(*document, asDrawn);
    ASSERT_TRUE(exporter->Process()) << exporter->LastFailure();
    const auto preview = exporter->GetPreviewImage(false);
    const auto file = FileOf(*exporter, kExportFormatQLI);
    ASSERT_TRUE(preview && file);
    *when = When::Asked;
    // The copy went well; now the node throws while the path is being made. The earlier path must
    // not be dropped first, since the checks below want the same image object and the same file
    // bytes.
    EXPECT_FALSE(exporter->Process());
    EXPECT_EQ(exporter->LastFailure(), "The quilting path could not be made: node broken");
    // The last good path and its preview stand.
    EXPECT_EQ(exporter->GetPreviewImage(false)->image, preview->image);
    EXPECT_EQ(FileOf(*exporter, kExportFormatQLI), file);
    *when = When::Never;
  }
}

TEST(ExportQuilting, ADrawingTooLargeToQuiltSaysSo) {
  struct Case {
    const char* name;
    PointF a, b;
  };
  // 1.7 m square, and a short line three hundred kilometres out.
  const Case cases[] = {{"large", {0, 0}, {17000, 17000}}, {"far", {3.0e9f, 0}, {3.0e9f + 100, 0}}};
  // 17000 units are 1.7 m, so a unit is a tenth of a millimetre and the side passes the limit of
  // about 1.6 m. The second line is short, so only its distance from the origin can rule it out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<IDocument> document = DocumentOf({Line(c.a, c.b)});
    for (const bool asDrawn : {true, false}) {
      const std::unique_ptr<IExport> exporter = Quilting(*document, asDrawn);
      EXPECT_FALSE(exporter->Process());
      EXPECT_EQ(exporter->LastFailure(),
                "The drawing is too large to quilt (at most about 1.6 x 1.6 m), or lies too far from the origin.");
      EXPECT_FALSE(exporter->GetPreviewImage(false).has_value());
    }
  }
}

}  // namespace export_quilting_test
