#include "export/quilting/ExportQuilting.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/databases/StoreTextEncoding.h"
#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "draw/Root.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "export/common/ExportFailure.h"
#include "export/common/PreviewImageCache.h"
#include "export/quilting/AutomaticQuilting.h"
#include "export/quilting/EmbroideryBitmapForQuilting.h"
#include "export/quilting/QuiltingAsDrawn.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/EmbIO.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"
#include "zr4/emb/Zr4DesignData.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointI;
using CommonTypes::RectF;
using CommonTypes::SizeI;
using ExportQuilting::StitchLine;
using ExportQuilting::StitchLines;
using Graphics::CColourMap32bit;

constexpr SizeI kSizeOfAFileWithoutOne{1000, 1000};
constexpr const char* kNoDrawing = "There is no drawing to export.";
constexpr const char* kNoVisibleLine = "The drawing has no visible line to quilt.";
constexpr const char* kTooLarge =
    "The drawing is too large to quilt (at most about 1.6 x 1.6 m), or lies too far from the origin.";

struct QuiltingWriter {
  std::int64_t format;
  const char* name;
  std::vector<std::uint8_t> (*write)(const StitchLines& lines, SizeI documentSize);
};

// The machine writers by format; the Zr4 design is made here. CMD and CQP are one file.
constexpr QuiltingWriter kWriters[] = {
    {kExportFormatDXF, "DXF", [](const StitchLines& l, SizeI) { return SaveDXFGraphics(l); }},
    {kExportFormat7KT, "7KT", [](const StitchLines& l, SizeI size) { return Save7KTGraphics(l, size); }},
    {kExportFormatQCC, "QCC", [](const StitchLines& l, SizeI) { return SaveShirleyStitcherQCC(l); }},
    {kExportFormatPCQuilterText, "PC Quilter", [](const StitchLines& l, SizeI) { return SavePCQuilterTXT(l); }},
    {kExportFormatQLI, "QLI", [](const StitchLines& l, SizeI) { return SaveQLIGraphics(l); }},
    {kExportFormatHPGL, "HPGL", [](const StitchLines& l, SizeI) { return SaveHPGLGraphics(l, nullptr); }},
    {kExportFormatCompuQuilterCMD, "CompuQuilter",
     [](const StitchLines& l, SizeI) { return SaveCompuQuilterCMDCQP(l); }},
    {kExportFormatCompuQuilterCQP, "CompuQuilter",
     [](const StitchLines& l, SizeI) { return SaveCompuQuilterCMDCQP(l); }},
    {kExportFormatHQF, "HQF", [](const StitchLines& l, SizeI) { return SaveHandiQuilterHQF(l); }},
    {kExportFormatIQP, "IQP", [](const StitchLines& l, SizeI) { return SaveIntelliQuilterIQP(l); }},
};

const char* LoadErrorText(ELoadLXFFError error) {
  switch (error) {
    case ELoadLXFFError::UnrecognisedFile:
      return "The drawing file is not a drawing document.";
    case ELoadLXFFError::DataIsCorrupt:
      return "The drawing file is damaged.";
    case ELoadLXFFError::NewerVersion:
      return "The drawing file was written by a newer version of the program.";
  }
  return "The drawing file could not be read.";
}

// The whole document unit the quilting grid's column and row 0 were painted at: its
// origin truncated toward zero, as the rendering took it. Rounding instead would put the
// lines a unit off wherever the origin's fraction is a half or more.
optional<PointI> PaintedGridOrigin(const EmbroideryBitmapForQuilting& bitmap) {
  const CommonTypes::PointF origin =
      bitmap.pixelToDocument ? bitmap.pixelToDocument({0, 0}) : CommonTypes::PointF{0, 0};
  constexpr float kRange = 2.0e9f;
  if (!(std::fabs(origin.x) < kRange) || !(std::fabs(origin.y) < kRange)) return {};
  return PointI{static_cast<std::int32_t>(origin.x), static_cast<std::int32_t>(origin.y)};
}

// The traced lines lie in pixels of the quilting grid; moved by its painted origin they
// lie where they were drawn. One whole shift keeps the pixel lines intact. The shift's
// negation draws the preview: it must be an int too.
bool ShiftFits(PointI shift) { return shift.x != INT_MIN && shift.y != INT_MIN; }

// False, the line as it was, when one of its points would leave the int range.
bool MoveToDocument(StitchLine& line, PointI shift) {
  for (const PointI& p : line) {
    const std::int64_t x = std::int64_t{p.x} + shift.x;
    const std::int64_t y = std::int64_t{p.y} + shift.y;
    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX) return false;
  }
  for (PointI& p : line) {
    p.x += shift.x;
    p.y += shift.y;
  }
  return true;
}

class ExportQuiltingObj final : public IExport {
 public:
  ExportQuiltingObj(std::unique_ptr<CRoot> root, SizeI documentSize, std::string noDrawingReason)
      : m_root(std::move(root)), m_documentSize(documentSize), m_noDrawingReason(std::move(noDrawingReason)) {}

  bool Process() override {
    // Whatever the deep steps throw (memory, mostly) stays inside the object.
    return m_failure.Guard("The quilting path could not be made: ", [&] { return ProcessSteps(); });
  }

  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& /*baseName*/) override {
    return m_failure.Guard("The quilting file could not be made: ",
                           [&] { return GetAllFileBytesOneTypeImplementation(MakeFileBytes()); });
  }

  void SetParameter(std::string key, ExportParam value) override {
    if (key == ExportKeys::kExportFormat)
      m_exportFormat = value.intValue;  // an absent intValue clears it
    else if (key == ExportKeys::kQuiltingAsDrawn)
      m_asDrawn = value.boolValue.has_value() && *value.boolValue;
    else if (key == ExportKeys::kQuiltingDirection)
      m_direction = value.intValue;
  }

  optional<PreviewImage> GetPreviewImage(bool swapRedBlue) override {
    try {
      return m_preview.Answer(swapRedBlue);
    } catch (const std::exception&) {
      return {};  // the swapped copy could not be made
    }
  }

  std::string LastFailure() const override { return m_failure.Reason(); }

 private:
  bool ProcessSteps() {
    if (!m_root) return m_failure.Fail(m_noDrawingReason);
    // The steps look at the stop request between them.
    ThrowIfStopRequested();
    // The grid's line runs are found as the rendered picture is cleared for the preview:
    // the grid itself is never made.
    optional<QuiltingLineRuns> grid = MakeQuiltingLineRuns(*m_root);
    m_quiltingBitmap = optional<EmbroideryBitmapForQuilting>();
    if (grid) m_quiltingBitmap = std::move(grid->grid);
    ThrowIfStopRequested();
    if (!m_quiltingBitmap) return m_failure.Fail(IsTooLargeForQuiltingGrid(*m_root) ? kTooLarge : kNoVisibleLine);
    const auto direction = static_cast<EExportQuiltingDirection>(m_direction.value_or(kQuiltingDirectionNone));
    const bool asDrawn = m_asDrawn.value_or(false);

    StitchLines lines;
    ExportQuilting::SewingLeftovers leftovers;
    PointI shift{0, 0};
    if (asDrawn) {
      grid->blank.reset();  // only its answer whether there is anything to quilt is wanted
      std::vector<ExportQuilting::PixelPart> parts = ExportQuilting::ExtractPixelPartsFromRootNode(m_root.get());
      if (parts.empty()) return m_failure.Fail(kNoVisibleLine);
      ThrowIfStopRequested();
      lines = ExportQuilting::StitchInSequence(ExportQuilting::ReorderPixelParts(std::move(parts), direction),
                                               direction);
    } else {
      std::vector<ExportQuilting::TracePart> parts =
          ExportQuilting::ExtractTracePartsAsRuns(grid->runs, m_quiltingBitmap->size);
      if (parts.empty()) return m_failure.Fail(kNoVisibleLine);
      ThrowIfStopRequested();
      const optional<PointI> origin = PaintedGridOrigin(*m_quiltingBitmap);
      if (origin) shift = *origin;
      // Each line moved and broken up as soon as it is sewn, on the other cores; the lines
      // are kept only when every one of them fits.
      std::atomic<bool> fits{origin && ShiftFits(shift)};
      const ExportQuilting::LineFinish finish = [&fits, shift](StitchLine& line) {
        if (!fits.load(std::memory_order_relaxed)) return;
        if (MoveToDocument(line, shift))
          ExportQuilting::BreakupPixelLineInItsRoom(line);
        else
          fits.store(false, std::memory_order_relaxed);
      };
      lines = ExportQuilting::StitchInSequence(ExportQuilting::ReorderTraceParts(std::move(parts), direction),
                                               direction, leftovers, finish);
      if (!fits.load()) {
        m_stitchLines.clear();
        return m_failure.Fail("The drawing lies too far from the origin to quilt.");
      }
    }
    if (lines.empty()) {
      m_stitchLines.clear();
      return m_failure.Fail(asDrawn ? kNoVisibleLine : "No quilting line could be traced from the drawing's lines.");
    }
    // Broken up before they replace the stored lines, so that a step that throws leaves
    // those whole.
    ThrowIfStopRequested();
    if (asDrawn) ForEachOnCores(lines.size(), [&](std::size_t i) { ExportQuilting::BreakupPixelLine(lines[i]); });
    ThrowIfStopRequested();
    m_stitchLines = std::move(lines);

    std::shared_ptr<CColourMap32bit> preview = m_preview.Image();
    RectF previewRect = m_preview.Rect();
    if (asDrawn) {
      ExportQuilting::ProducePreviewFromResult(m_stitchLines, preview, previewRect);
    } else {
      // The picture covers the grid, one pixel per unit: the lines go back to its pixels.
      // An earlier picture that was not replaced is shared with callers: never draw on it.
      ExportQuilting::ProducePreviewFromResultOn(std::move(grid->blank), {}, m_quiltingBitmap, preview, previewRect);
      // The sewing's leftovers and the grid's runs are let go beside the drawing as one
      // piece: the first, which this thread, whose sewing made most of them, mostly takes.
      const bool draw = preview && preview != m_preview.Image();
      ForEachOnCores(2, [&](std::size_t piece) {
        if (piece == 0) {
          leftovers.LetGo();
          QuiltingLineRunList().swap(grid->runs);
        } else if (draw) {
          ExportQuilting::ProducePreviewFromResultImpl(-shift.x, -shift.y, *preview, m_stitchLines);
        }
      });
    }
    m_preview.Set(std::move(preview), previewRect);
    return true;
  }

  optional<std::vector<std::uint8_t>> MakeFileBytes() {
    if (!m_exportFormat) return m_failure.NoValue("No quilting file format was chosen.");
    const std::int64_t format = *m_exportFormat;
    if (format == kExportFormatZr4) return MakeZr4();
    for (const QuiltingWriter& writer : kWriters) {
      if (writer.format != format) continue;
      std::vector<std::uint8_t> bytes = writer.write(m_stitchLines, m_documentSize);
      if (!bytes.empty()) return bytes;
      if (m_stitchLines.empty()) return m_failure.NoValue(kNoPath);
      return m_failure.NoValue(std::string("The ") + writer.name + " writer made no file of the quilting path.");
    }
    std::string reason =
        "The quilting export writes Zr4, DXF, 7KT, QCC, PC Quilter, QLI, HPGL, CompuQuilter, HQF and IQP files, "
        "not format " +
        std::to_string(format);
    const std::string extension = ExportFormatExtension(format);
    if (!extension.empty()) reason += " (." + extension + ")";
    return m_failure.NoValue(reason + ".");
  }

  // The path as one colour: a colour stitch at the first point, then every other point
  // a normal stitch, lines following each other without jumps or trims.
  optional<std::vector<std::uint8_t>> MakeZr4() {
    auto design = std::make_shared<Zr4::CEmbSubDesign>();
    bool first = true;
    for (const auto& line : m_stitchLines)
      for (const PointI& p : line) {
        if (first)
          design->AddColourStitch(Zr4::MakeSoldierBlue(), p);
        else
          design->AddStitch(Zr4::CEmbStitch(p, Zr4::EmbStitchType::Normal, true, true));
        first = false;
      }
    if (first) return m_failure.NoValue(kNoPath);
    Zr4::Zr4DesignData data;
    data.subDesigns.push_back(std::move(design));
    std::vector<std::uint8_t> bytes;
    const int status = Zr4::EmbIO::Save(bytes, data);
    if (status != 1 && status != 2)
      return m_failure.NoValue("The Zr4 design of the quilting path could not be written (status " +
                               std::to_string(status) + ").");
    return bytes;
  }

  static constexpr const char* kNoPath =
      "There is no quilting path to write: the drawing has not been processed successfully.";

  optional<std::int64_t> m_direction;  // absent counts as none
  optional<bool> m_asDrawn;            // true: as drawn; anything else automatic
  optional<std::int64_t> m_exportFormat;
  // Tenths of a millimetre in document coordinates on both routes.
  StitchLines m_stitchLines;
  PreviewImageCache m_preview;  // no picture until a Process succeeds
  optional<EmbroideryBitmapForQuilting> m_quiltingBitmap;
  std::unique_ptr<CRoot> m_root;  // null when no drawing could be had
  SizeI m_documentSize{0, 0};
  std::string m_noDrawingReason;  // why m_root is null
  ExportFailure m_failure;
};

// The drawing copied from the live document, or read from the Base64 document file text;
// without one, noDrawing says why.
void TakeDrawing(const ExportInput& input, std::unique_ptr<CRoot>& root, SizeI& documentSize, std::string& noDrawing) {
  if (input.document != nullptr) {
    if (const IRootNode* rootNode = input.document->RootNode()) root = rootNode->CloneAndFinalise();
    if (const IProperties* properties = input.document->Properties()) documentSize = properties->GetDocumentSize();
  } else if (!input.documentFileBase64.empty()) {
    std::vector<unsigned char> bytes = Data::base64_decode(input.documentFileBase64);
    if (bytes.empty()) {
      noDrawing = "The drawing file text holds no Base64 data.";
    } else {
      Archivers::MemoryStreamRW<> stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      LoadLXFFParams params;
      params.renewUuids = true;
      params.convertCardinalPaths = true;
      params.fixStyles = FixUnexpectedStylesDocumentLoad;
      LoadLXFFResult loaded = LoadLXFF(stream, params);
      if (loaded.error) {
        noDrawing = LoadErrorText(*loaded.error);
      } else if (loaded.root) {
        root = std::move(loaded.root);
        documentSize = loaded.documentSize.value_or(kSizeOfAFileWithoutOne);
      }
    }
  }
}

}  // namespace

std::unique_ptr<IExport> MakeExportQuilting(ExportInput input) {
  std::unique_ptr<CRoot> root;
  SizeI documentSize{0, 0};
  std::string noDrawing = kNoDrawing;
  // A copy or a read that throws leaves an object without a drawing that says why.
  try {
    TakeDrawing(input, root, documentSize, noDrawing);
  } catch (const std::exception& e) {
    root.reset();
    documentSize = {0, 0};
    noDrawing = std::string("The drawing could not be copied: ") + e.what();
  }
  return std::make_unique<ExportQuiltingObj>(std::move(root), documentSize, std::move(noDrawing));
}

}  // namespace KyvSoftware::RorodIdev
