/*
 * Exports small in-memory documents as pictures and checks the sizes, pixels and failure texts
 * that come back. FilledRect and InchWideDocument build the drawings, OnlyFile takes the bytes
 * from an exporter, and Decoded turns them back into a colour map. Lengths are tenths of a
 * millimetre, 254 to the inch, so an inch gives as many pixels as the dpi, plus a margin pixel on
 * each side. Order matters: an exporter copies the drawing when it is made, and settings count
 * from SetParameter onwards. LastFailure tells why the latest Process or GetAllFileBytes failed
 * and is empty after a success.
 */
#include "export/picture/ExportPicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Matrix3x3.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

namespace export_picture_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::SizeI;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

using ExportTesting::CornerPath;
using ExportTesting::Int;
using ExportTesting::PixelAt;
using ExportTesting::Pixels;
using ExportTesting::Square;

// A closed corner path along the rectangle, filled with fill (0xAARRGGBB), line hidden,
// so that its box is the rectangle itself.
std::shared_ptr<CKyvCurvePath> FilledRect(float x, float y, float width, float height, Color fill = 0xff0000ff) {
  // Square takes two opposite corners, not a size, hence the sums: FilledRect(60, 20, 80, 40)
  // covers x 60 to 140 and y 20 to 60.
  std::shared_ptr<CKyvCurvePath> path = CornerPath({Square(x, y, x + width, y + height)});
  path->GetFill().m_colour = fill;
  path->GetLine().m_visible = false;
  return path;
}

// A document whose drawing is 254 units (one inch) wide and 100 high: a blue rectangle
// with a red one inside it.
std::unique_ptr<IDocument> InchWideDocument() {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The blue rectangle goes in first so that the red one, added after it, is painted over it. The
  // centre of the drawing, (127, 50), lies inside the red one; the pixel checks rely on that.
  document->RootNode()->Get()->ChildAdd(FilledRect(0, 0, 254, 100));
  document->RootNode()->Get()->ChildAdd(FilledRect(60, 20, 80, 40, 0xffff0000));
  return document;
}

std::unique_ptr<CColourMap32bit> Decoded(const std::vector<std::uint8_t>& bytes) {
  Graphics::DIB_ARGB dib;
  // Null means that the image reader turned the bytes down. Tests that look closer at the picture
  // assert on this first, as a null picture would otherwise be dereferenced.
  if (!Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), static_cast<unsigned>(bytes.size()), dib))
    return nullptr;
  return Graphics::Cm32FromDIB(std::move(dib));
}

// The one file of a picture export, or empty bytes when there is none.
std::vector<std::uint8_t> OnlyFile(IExport& exporter) {
  const auto files = exporter.GetAllFileBytes("ignored");
  if (!files) return {};
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function that
  // returns bytes cannot do.
  EXPECT_EQ(files->size(), 1u);
  // A picture export leaves its one file unnamed, although a name was passed in.
  EXPECT_FALSE((*files)[0].name.has_value());
  return (*files)[0].bytes;
}

// A document whose tree facet answers nothing, as one without a drawing.
class DocumentWithoutDrawing final : public IDocument {
 public:
  IUndoRedo* UndoRedo() override { return nullptr; }
  const IUndoRedo* UndoRedo() const override { return nullptr; }
  IMultiply* Multiply() override { return nullptr; }
  const IMultiply* Multiply() const override { return nullptr; }
  // This null is the one that matters to the export: the drawing is reached through
  // RootNode()->Get(), so the facet has to be tested before Get() is called on it.
  IRootNode* RootNode() override { return nullptr; }
  const IRootNode* RootNode() const override { return nullptr; }
  IBitmap* Bitmap() override { return nullptr; }
  const IBitmap* Bitmap() const override { return nullptr; }
  IProperties* Properties() override { return nullptr; }
  const IProperties* Properties() const override { return nullptr; }
  ISelection* Selection() override { return nullptr; }
  IEditing* Editing() override { return nullptr; }
  IPath* Path() override { return nullptr; }
  IFillLineProperties* FillLineProperties() override { return nullptr; }
};

}  // namespace

TEST(ExportPicture, PngWidthFollowsTheDpiValue) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  struct Case {
    optional<std::int64_t> dpi;
    int width;  // one inch at the resolution, plus a pixel of margin on each side
  };
  // The first numbers are setting values, not resolutions: 0 to 3 choose 75, 150, 300 and 600 dpi.
  // Values outside that range, here 4 and -1, and no value at all fall back to 150 dpi, so 152
  // pixels.
  const Case cases[] = {{0, 75 + 2},  {1, 150 + 2},  {2, 300 + 2}, {3, 600 + 2},
                        {4, 150 + 2}, {-1, 150 + 2}, {{}, 150 + 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi ? std::to_string(*c.dpi) : "none");
    // Each case gets a new exporter; with a shared one the last case, which sets no dpi, would
    // still see the value of the case before it.
    const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
    exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatPNG));
    if (c.dpi) exporter->SetParameter(ExportKeys::kExportRasterDpi, Int(*c.dpi));
    const auto picture = Decoded(OnlyFile(*exporter));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetSize().width, c.width);
    // 100 units high: the rows the rectangle touches, plus the margin.
    const float dpi = ExportRasterDpiValue(c.dpi);
    // At 75 dpi the 100 units are 29.5 rows, so 31.5 with the margin, while a picture has whole
    // rows. Where the drawing's edges fall between rows decides the rounding, hence the tolerance
    // of one.
    EXPECT_NEAR(picture->GetSize().height, 100 * dpi / 254 + 2, 1.0);
    EXPECT_EQ(exporter->LastFailure(), "");
    // The margin stays transparent; the drawing is opaque blue with its red rectangle.
    EXPECT_EQ(PixelAt(*picture, 0, 0) >> 24, 0u);
    // The colour map keeps red in the low byte, the other way round from a fill's 0xAARRGGBB. The
    // blue fill 0xff0000ff therefore reads 0xffff0000 here, and the red one reads 0xff0000ff in
    // the next check. Column 2 is just inside the margin, left of the red rectangle even at 75
    // dpi, where that starts near column 18.
    EXPECT_EQ(PixelAt(*picture, 2, picture->GetSize().height / 2), 0xffff0000u);
    EXPECT_EQ(PixelAt(*picture, picture->GetSize().width / 2, picture->GetSize().height / 2), 0xff0000ffu);
  }
}

TEST(ExportPicture, DpiWithoutAValueClearsTheEarlierOne) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
  exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatPNG));
  exporter->SetParameter(ExportKeys::kExportRasterDpi, Int(kExportRasterDpi600));
  // The parameter carries a value, but not the intValue this key reads, so it counts as no value.
  // The width must drop from the 602 pixels of 600 dpi to the 152 of the default; ignoring the
  // call would keep 602.
  ExportParam cleared;
  cleared.boolValue = true;  // a member the key does not read
  exporter->SetParameter(ExportKeys::kExportRasterDpi, cleared);
  const auto picture = Decoded(OnlyFile(*exporter));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetSize().width, 152);

  // Keys are whole, case-sensitive strings; others are ignored.
  exporter->SetParameter("exportrasterdpi", Int(kExportRasterDpi75));
  exporter->SetParameter("ExportRasterDpi ", Int(kExportRasterDpi75));
  EXPECT_EQ(Decoded(OnlyFile(*exporter))->GetSize().width, 152);
}

TEST(ExportPicture, JpegIsOnWhiteAndMediumQualityWhenNoneIsSet) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  // Renders one JPEG with a new exporter, so that an empty quality really is unset and not left
  // over from another call. A null picture is only noted here; the ASSERT_TRUE after the four
  // calls stops the test before it is used.
  const auto jpeg = [&](optional<std::int64_t> quality) {
    const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
    exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatJPEG));
    exporter->SetParameter(ExportKeys::kExportRasterDpi, Int(kExportRasterDpi75));
    if (quality) exporter->SetParameter(ExportKeys::kExportRasterJpegQuality, Int(*quality));
    std::unique_ptr<CColourMap32bit> picture = Decoded(OnlyFile(*exporter));
    EXPECT_NE(picture, nullptr);
    return picture;
  };
  const auto unset = jpeg({});
  const auto medium = jpeg(kExportRasterJpegQualityMedium);
  const auto low = jpeg(kExportRasterJpegQualityLow);
  const auto high = jpeg(kExportRasterJpegQualityHigh);
  ASSERT_TRUE(unset && medium && low && high);
  EXPECT_EQ(unset->GetSize(), (SizeI{77, medium->GetSize().height}));
  // Compares decoded pixels, so the default and Medium must encode alike. Low against High then
  // shows that the key has an effect at all; without that, equal pixels would prove nothing.
  EXPECT_EQ(Pixels(*unset), Pixels(*medium));
  EXPECT_NE(Pixels(*low), Pixels(*high));

  // The transparent margin comes out white and opaque.
  const std::uint32_t corner = PixelAt(*high, 0, 0);
  EXPECT_EQ(corner >> 24, 0xffu);
  // JPEG is lossy, so white may come back slightly off: each colour byte may be anything from 240
  // to 255. The shift is printed to tell which byte failed.
  for (int shift : {0, 8, 16}) EXPECT_GE((corner >> shift) & 0xff, 0xf0u) << shift;
}

TEST(ExportPicture, SvgIsWrittenInPoints) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture_SVG(*document);
  const std::vector<std::uint8_t> bytes = OnlyFile(*exporter);
  const std::string text(bytes.begin(), bytes.end());
  // One inch is 72 points: the corner (254, 100) is written as (72, 28.346).
  EXPECT_NE(text.find("<svg "), std::string::npos);
  // The text before height= is the end of the width attribute, so this finds the unit pt on the
  // width without fixing its number.
  EXPECT_NE(text.find("pt\" height="), std::string::npos) << text;
  // 100 units are 100 * 72 / 254 = 28.346 points. The spaces on both sides make the match a whole
  // point, so that 172,28.346 or 72,28.3465 would not pass.
  EXPECT_NE(text.find(" 72,28.346 "), std::string::npos) << text;
  EXPECT_EQ(exporter->LastFailure(), "");
}

TEST(ExportPicture, FormatsItDoesNotWriteGiveNoFileAndSayWhy) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
  // No format has been set yet, and there is no default one: the export refuses instead of
  // choosing.
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(), "No picture format was chosen.");
  struct Case {
    std::int64_t format;
    const char* reason;
  };
  // The reason names the format's number and, for a format with a known extension, the extension
  // too. 22 has none, so its brackets are left out.
  const Case cases[] = {
      {kExportFormatSVGCut, "The picture export writes PNG, JPEG and SVG pictures, not format 10 (.svg)."},
      {kExportFormatZr3, "The picture export writes PNG, JPEG and SVG pictures, not format 0 (.zr3)."},
      {kExportFormatFCM, "The picture export writes PNG, JPEG and SVG pictures, not format 12 (.fcm)."},
      {22, "The picture export writes PNG, JPEG and SVG pictures, not format 22."},
  };
  for (const Case& c : cases) {
    // The same exporter is used throughout, so every failure has to replace the reason left by the
    // one before.
    exporter->SetParameter(ExportKeys::kExportFormat, Int(c.format));
    EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value()) << c.format;
    EXPECT_EQ(exporter->LastFailure(), c.reason);
  }
  // A success clears the reason; a format cleared by a value without intValue writes nothing.
  exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatPNG));
  EXPECT_TRUE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(), "");
  // An empty parameter takes back the PNG set above, so the export that has just succeeded now
  // fails.
  exporter->SetParameter(ExportKeys::kExportFormat, ExportParam());
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
}

TEST(ExportPicture, ProcessNeedsADrawingOfOneByOneUnit) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<CKyvCurvePath>> paths;
    bool processes;
    const char* reason;
  };
  const char* tooSmall = "The drawing is smaller than 1 x 1 tenth of a millimetre, too small for a picture.";
  // Both sides have to reach one unit: the flat path is 300 wide but 0 high and is refused, while
  // exactly 1 x 1 passes. No path at all has a reason of its own, apart from being too small.
  const Case cases[] = {
      {"empty", {}, false, "The drawing holds no path to picture."},
      {"half a unit", {FilledRect(10, 10, 0.5f, 0.5f)}, false, tooSmall},
      {"flat", {FilledRect(10, 10, 300, 0)}, false, tooSmall},
      {"one unit", {FilledRect(10, 10, 1, 1)}, true, ""},
      {"inch", {FilledRect(0, 0, 254, 100)}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<IDocument> document = MakeDocument();
    for (const auto& path : c.paths) document->RootNode()->Get()->ChildAdd(path);
    const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
    EXPECT_EQ(exporter->Process(), c.processes);
    EXPECT_EQ(exporter->LastFailure(), c.reason);
  }

  // A drawing too small to process is still rendered when saved.
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(FilledRect(10, 10, 0.5f, 0.5f));
  // Process and GetAllFileBytes judge separately, so a failed Process does not block the file. At
  // 600 dpi half a unit is 0.5 * 600 / 254 = 1.2 pixels, enough to be rendered.
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi600);
  EXPECT_FALSE(exporter->Process());
  EXPECT_NE(Decoded(OnlyFile(*exporter)), nullptr);
}

// A finite but huge shear sends a path beyond the floats: the SVG said "infmm" and "-inf"
// and the export answered success. It refuses in words, the other formats too.
TEST(ExportPicture, ADrawingBeyondTheFloatsIsRefusedInWords) {
  const char* reason = "The drawing cannot be pictured: a path reaches beyond the largest coordinates a file can hold.";
  std::unique_ptr<IDocument> document = MakeDocument();
  // An ordinary path comes first: one path out of range is enough to refuse the whole drawing.
  document->RootNode()->Get()->ChildAdd(FilledRect(0, 0, 100, 100));
  std::shared_ptr<CKyvCurvePath> sheared = FilledRect(0, 0, 100, 100);
  // Each matrix entry is a valid float, but the product is not: 100 * 1e37 = 1e39 lies beyond the
  // largest float, about 3.4e38, and becomes infinite. The overflow shows only once the matrix is
  // applied to the points.
  sheared->SetMatrix(CMatrix3x3({1, 1e37f, 0, 0, 1, 0, 0, 0, 1}));
  document->RootNode()->Get()->ChildAdd(sheared);
  const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
  EXPECT_FALSE(exporter->Process());
  EXPECT_EQ(exporter->LastFailure(), reason);
  exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatSVGPicture));
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(), reason);
  exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatPNG));
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  // For PNG only the presence of a reason is checked; its wording is left open, unlike that of
  // Process and SVG.
  EXPECT_FALSE(exporter->LastFailure().empty());
}

TEST(ExportPicture, TheObjectKeepsItsOwnCopyOfTheDrawing) {
  std::unique_ptr<IDocument> document = InchWideDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi75);
  // Were the exporter still reading the document, this path would widen the picture to about 297
  // pixels.
  document->RootNode()->Get()->ChildAdd(FilledRect(0, 0, 1000, 100));
  EXPECT_EQ(Decoded(OnlyFile(*exporter))->GetSize().width, 77);
}

TEST(ExportPicture, WithoutADrawingNothingIsWrittenAndThePreviewIsThePlaceholder) {
  DocumentWithoutDrawing document;
  for (std::int64_t format : {kExportFormatPNG, kExportFormatJPEG, kExportFormatSVGPicture}) {
    const std::unique_ptr<IExport> exporter = MakeExportPicture(document);
    // Process is asked before a format is set: the missing drawing is reported without one, and
    // again by the export once a format is chosen.
    EXPECT_FALSE(exporter->Process());
    EXPECT_EQ(exporter->LastFailure(), "There is no drawing to export.");
    exporter->SetParameter(ExportKeys::kExportFormat, Int(format));
    EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value()) << format;
    EXPECT_EQ(exporter->LastFailure(), "There is no drawing to export.");
    // A preview is still answered when there is no drawing: one transparent pixel over a rectangle
    // of x, y, width and height, here from -1 to 1 both ways. Callers get an image in either case.
    const auto preview = exporter->GetPreviewImage(false);
    ASSERT_TRUE(preview.has_value());
    ASSERT_NE(preview->image, nullptr);
    EXPECT_EQ(preview->image->GetSize(), (SizeI{1, 1}));
    EXPECT_EQ(PixelAt(*preview->image, 0, 0), 0u);
    EXPECT_EQ(preview->documentRect, (CommonTypes::RectF{-1, -1, 2, 2}));
  }
}

TEST(ExportPicture, AnEmptyDrawingPreviewsThePlaceholder) {
  // Unlike a document without a drawing, this one has a root node with no paths in it. The export
  // therefore gets as far as rendering, and its reason names the format and the dpi.
  std::unique_ptr<IDocument> document = MakeDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi150);
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(),
            "The drawing could not be rendered as a PNG picture at 150 dpi: it shows nothing or is too large.");
  const auto preview = exporter->GetPreviewImage(true);
  ASSERT_TRUE(preview.has_value());
  // The placeholder too carries the byte order that was asked for.
  EXPECT_TRUE(preview->isRedBlueSwapped);
  EXPECT_EQ(preview->image->GetSize(), (SizeI{1, 1}));
  EXPECT_EQ(preview->documentRect, (CommonTypes::RectF{-1, -1, 2, 2}));
}

TEST(ExportPicture, PreviewIsOneSharedRenderingAt150Dpi) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi600);
  const auto swapped = exporter->GetPreviewImage(true);
  ASSERT_TRUE(swapped.has_value());
  // Changes the dpi between two previews. Neither the 600 from before nor this 75 may show: both
  // previews are 152 pixels wide, from the fixed 150 dpi.
  exporter->SetParameter(ExportKeys::kExportRasterDpi, Int(kExportRasterDpi75));
  const auto plain = exporter->GetPreviewImage(false);
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(swapped->isRedBlueSwapped);
  EXPECT_FALSE(plain->isRedBlueSwapped);
  EXPECT_EQ(plain->image->GetSize(), (SizeI{152, swapped->image->GetSize().height}));
  EXPECT_EQ(Pixels(*swapped->image), Pixels(*ExportPreview::MakeRBSwappedImage(*plain->image)));
  EXPECT_EQ(swapped->documentRect, plain->documentRect);
  // 152 pixels at 150 dpi span the inch and a pixel on each side.
  const float pixel = 254.0f / 150.0f;
  // A pixel at 150 dpi is 254 / 150 = 1.693 units, so the rectangle starts at -1.693 and is 254 +
  // 3.387 = 257.387 wide.
  EXPECT_NEAR(plain->documentRect.x, -pixel, 0.01);
  EXPECT_NEAR(plain->documentRect.width, 254 + 2 * pixel, 0.01);
  // 100 units are not a whole number of rows, so the top lies within a pixel of that.
  EXPECT_LE(plain->documentRect.y, -pixel + 0.01);
  EXPECT_GE(plain->documentRect.y, -2 * pixel - 0.01);

  // Every later request answers the same images.
  EXPECT_EQ(exporter->GetPreviewImage(false)->image, plain->image);
  EXPECT_EQ(exporter->GetPreviewImage(true)->image, swapped->image);
  EXPECT_NE(plain->image, swapped->image);
}

// A square of 5.1 m: at 150 dpi its preview would be 30,123 pixels a side, 3.6 GB. It is
// made coarser, within the pixel limit of the pictures the system reads.
TEST(ExportPicture, ThePreviewOfAHugeDrawingKeepsToThePixelLimit) {
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(FilledRect(-25500, -25500, 51000, 51000));
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi150);
  // Process sets no upper limit that this drawing meets; its size matters only when pixels are
  // made.
  ASSERT_TRUE(exporter->Process());
  const auto preview = exporter->GetPreviewImage(false);
  ASSERT_TRUE(preview.has_value());
  const SizeI size = preview->image->GetSize();
  EXPECT_LE(std::uint64_t(size.width) * std::uint64_t(size.height), Graphics::kMaxDecodedPixels);
  // The lower bound keeps the preview from being coarser than it needs to be: a tiny picture would
  // also meet the pixel limit.
  EXPECT_GT(size.width, 9900);
  EXPECT_EQ(size.width, size.height);
  // It shows the square and a coarse pixel around it.
  const float pixel = 51000.0f / static_cast<float>(size.width - 2);
  EXPECT_NEAR(preview->documentRect.x, -25500 - pixel, pixel);
  EXPECT_NEAR(preview->documentRect.width, 51000 + 2 * pixel, 2 * pixel);
  EXPECT_EQ(PixelAt(*preview->image, size.width / 2, size.height / 2), 0xffff0000u);
}

// The file keeps the resolution asked for: beyond what the renderer makes, it says why.
TEST(ExportPicture, AFileTooLargeToRenderSaysItsSize) {
  std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Get()->ChildAdd(FilledRect(-25500, -25500, 51000, 51000));
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi600);
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  // 51000 * 600 / 254 = 120472.4, rounded up to 120473, plus two margin pixels gives 120475 a
  // side.
  EXPECT_EQ(exporter->LastFailure(),
            "The drawing is too large for a PNG picture at 600 dpi (120475 x 120475 pixels; at most 32767 pixels a "
            "side): choose a lower resolution.");
  exporter->SetParameter(ExportKeys::kExportFormat, Int(kExportFormatJPEG));
  EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value());
  EXPECT_EQ(exporter->LastFailure(),
            "The drawing is too large for a JPEG picture at 600 dpi (120475 x 120475 pixels; at most 32767 pixels a "
            "side): choose a lower resolution.");
}

// A square moved 330 km by its matrix: at 75 dpi the picture would be about 974 million
// pixels wide, more than a row of four-byte pixels can count in an int.
TEST(ExportPicture, APictureWiderThanARowCanCountIsRefusedInWords) {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The square at the origin is needed as well: the picture spans from it to the far one. The far
  // one alone would make a small picture.
  document->RootNode()->Get()->ChildAdd(FilledRect(0, 0, 100, 100));
  std::shared_ptr<CKyvCurvePath> far = FilledRect(0, 0, 100, 100);
  // 3.3e9 * 75 / 254 is about 974.4 million columns. At four bytes each a row takes 3.9e9 bytes,
  // above the int limit of 2,147,483,647.
  far->SetMatrix(CMatrix3x3::MakeTranslation(3.3e9f, 0));
  document->RootNode()->Get()->ChildAdd(far);
  const std::unique_ptr<IExport> exporter = MakeExportPicture_PNG(*document, kExportRasterDpi75);
  EXPECT_FALSE(exporter->GetAllFileBytes("far").has_value());
  const std::string reason = exporter->LastFailure();
  // Finding the text at position 0 makes this a test of how the reason begins. Only the leading
  // 974 is fixed, because floats near 3.3e9 lie 256 units apart and the last digits depend on
  // rounding.
  EXPECT_EQ(reason.rfind("The drawing is too large for a PNG picture at 75 dpi (974", 0), 0u) << reason;
  EXPECT_NE(reason.find("at most 32767 pixels a side): choose a lower resolution."), std::string::npos) << reason;
}

TEST(ExportPicture, PresetsSetTheirKeys) {
  const std::unique_ptr<IDocument> document = InchWideDocument();
  // The exporter is a temporary that lives to the end of this statement, long enough for OnlyFile
  // to take the bytes out.
  const auto png = Decoded(OnlyFile(*MakeExportPicture_PNG(*document, kExportRasterDpi300)));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->GetSize().width, 302);
  EXPECT_EQ(PixelAt(*png, 0, 0) >> 24, 0u);  // transparent: a PNG

  const std::unique_ptr<IExport> jpegExport =
      MakeExportPicture_JPEG(*document, kExportRasterJpegQualityHigh, kExportRasterDpi75);
  const auto jpeg = Decoded(OnlyFile(*jpegExport));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->GetSize().width, 77);
  EXPECT_EQ(PixelAt(*jpeg, 0, 0) >> 24, 0xffu);  // opaque: a JPEG
  // Setting High once more must change no pixel, which shows that the preset had already set it.
  jpegExport->SetParameter(ExportKeys::kExportRasterJpegQuality, Int(kExportRasterJpegQualityHigh));
  EXPECT_EQ(Pixels(*Decoded(OnlyFile(*jpegExport))), Pixels(*jpeg));
}

TEST(ExportPicture, WhatTheDrawingThrowsStaysInsideTheObject) {
  using When = ExportTesting::ThrowingNode::When;
  // The switch is shared with the node and its copies, so changing it later also reaches the copy
  // held by an exporter.
  const auto when = std::make_shared<When>(When::Copied);
  std::unique_ptr<IDocument> document = InchWideDocument();
  document->RootNode()->Get()->ChildAdd(std::make_shared<ExportTesting::ThrowingNode>(when));
  // The lambda returns nothing, so ASSERT_TRUE is allowed in it; a failure leaves the lambda, not
  // the test.
  const auto placeholder = [](IExport& exporter) {
    const auto preview = exporter.GetPreviewImage(false);
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->image->GetSize(), (SizeI{1, 1}));
    EXPECT_EQ(preview->documentRect, (CommonTypes::RectF{-1, -1, 2, 2}));
  };

  // A copy that throws: an object without a drawing.
  const std::unique_ptr<IExport> uncopied = MakeExportPicture_PNG(*document, kExportRasterDpi75);
  EXPECT_FALSE(uncopied->Process());
  EXPECT_EQ(uncopied->LastFailure(), "There is no drawing to export.");
  EXPECT_TRUE(OnlyFile(*uncopied).empty());
  placeholder(*uncopied);

  *when = When::Never;
  // Made while the node is quiet, so this exporter holds a full copy, and the failures below come
  // from using the drawing, not from copying it.
  const std::unique_ptr<IExport> exporter = MakeExportPicture(*document);
  *when = When::Asked;
  EXPECT_FALSE(exporter->Process());
  // The start of the reason tells which step failed, measuring here and making the picture below;
  // the end is the exception's own text.
  EXPECT_EQ(exporter->LastFailure(), "The drawing could not be measured: node broken");
  for (const std::int64_t format : {kExportFormatPNG, kExportFormatJPEG, kExportFormatSVGPicture}) {
    exporter->SetParameter(ExportKeys::kExportFormat, Int(format));
    EXPECT_FALSE(exporter->GetAllFileBytes("rose").has_value()) << format;
    EXPECT_EQ(exporter->LastFailure(), "The picture could not be made: node broken") << format;
  }
  // The placeholder is kept, also once the drawing answers again.
  placeholder(*exporter);
  *when = When::Never;
  // The first preview is kept even when it is the placeholder, whereas Process measures afresh on
  // each call and so succeeds again.
  placeholder(*exporter);
  EXPECT_TRUE(exporter->Process());
}

}  // namespace export_picture_test
