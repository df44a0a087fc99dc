/*
 * Turns a private copy of a document's drawing into PNG, JPEG or SVG bytes, and into a preview
 * picture. The factories clone the drawing and may preset parameters; SetParameter only stores
 * values, which are read when the bytes are made, so a format has to be set before
 * GetAllFileBytes. Process measures the drawing and renders nothing. Process and GetAllFileBytes
 * report through one shared failure object that LastFailure reads, while the preview falls back to
 * a placeholder without giving a reason.
 */
#include "export/picture/ExportPicture.h"

#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/DrawingRange.h"
#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/Root.h"
#include "draw/render/PictureExport.h"
#include "export/common/ExportFailure.h"
#include "export/common/PreviewImageCache.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/ImageIO.h"
#include "export/vectorwriting/SVGGraphicsSaving.h"

namespace KyvSoftware::RorodIdev {

// The stored value is a code, not a resolution: 2 gives 300 dpi, while a stored 300 matches no
// case and gives 150.
float ExportRasterDpiValue(const optional<std::int64_t>& dpi) {
  if (!dpi) return 150.0f;
  switch (*dpi) {
    case kExportRasterDpi75:
      return 75.0f;
    case kExportRasterDpi300:
      return 300.0f;
    case kExportRasterDpi600:
      return 600.0f;
    default:
      return 150.0f;
  }
}

namespace {

using CommonTypes::RectF;
using CommonTypes::SizeI;
using Graphics::CColourMap32bit;

constexpr float kPreviewDpi = 150.0f;
constexpr SizeI kPixelMargin{1, 1};
// Position and then extent, in drawing units: a 2 x 2 square centred on the origin.
constexpr RectF kPlaceholderArea{-1, -1, 2, 2};

std::string DpiText(float dpi) { return std::to_string(static_cast<int>(dpi)) + " dpi"; }

// Why a picture of the drawing at dpi could not be rendered, in words the user can act on.
std::string NotRendered(const CNode& root, const char* kind, float dpi, bool outOfMemory) {
  // Measured with the same resolution and margin as the rendering, so that the message gives the
  // size of the picture that failed.
  const optional<SizeI> size = PictureSizeInPixels(&root, dpi, kPixelMargin);
  const std::string picture = std::string("a ") + kind + " picture at " + DpiText(dpi);
  if (!size)
    return "The drawing could not be rendered as " + picture + ": it shows nothing or is too large.";
  const std::string pixels = std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels";
  // Tested before the side limit, so a picture that ran out of memory is reported as that even
  // when a side is also too long.
  if (outOfMemory)
    return "There is not enough memory for " + picture + " (" + pixels + "): choose a lower resolution.";
  if (size->width > kMostPictureSide || size->height > kMostPictureSide)
    return "The drawing is too large for " + picture + " (" + pixels + "; at most " +
           std::to_string(kMostPictureSide) + " pixels a side): choose a lower resolution.";
  return "The drawing could not be rendered as " + picture + " (" + pixels + ").";
}

const char* const kBeyondTheNumbers =
    "The drawing cannot be pictured: a path reaches beyond the largest coordinates a file can hold.";

// The points as the SVG writer maps them, in float: finite bounds alone do not promise it.
bool WrittenPointsFinite(const CNode& root) {
  for (const CNode& node : NodeRangeC(root)) {
    if (!node.IsPathNode()) continue;
    const auto& path = static_cast<const CPathBase&>(node);
    const CMatrix3x3 ctm = node.GetCTM();
    for (std::size_t i = 0; i < path.GetCurveCount(); ++i)
      for (const auto& section : path.BreakupCurveAtIndex(i))
        for (const CommonTypes::PointF& p : section.first) {
          // A finite point can still leave the range of float here: 1e38 scaled by 10 passes the
          // largest float, about 3.4e38, and becomes infinite.
          const CommonTypes::PointF q = ctm.Transform(p);
          if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
        }
  }
  return true;
}

// Only the preview is cached. Each call of GetAllFileBytes makes the file again from the current
// parameters.
class ExportPicture final : public IExport {
 public:
  explicit ExportPicture(std::unique_ptr<CRoot> root) : m_root(std::move(root)) {}

  // Whatever rendering or writing throws (memory, mostly) stays inside the object.
  bool Process() override {
    return m_failure.Guard("The drawing could not be measured: ", [&] { return Measure(); });
  }

  optional<std::vector<FileBytesAndName>> GetAllFileBytes(const std::string& /*baseName*/) override {
    return m_failure.Guard("The picture could not be made: ",
                           [&] { return GetAllFileBytesOneTypeImplementation(MakeFileBytes()); });
  }

  // Unknown keys are ignored and values are not checked here: an unsupported format fails only
  // when the bytes are made, and an unknown resolution then becomes 150 dpi. The cached preview
  // needs no reset, as it depends on none of these values.
  void SetParameter(std::string key, ExportParam value) override {
    // An absent intValue clears the stored value.
    if (key == ExportKeys::kExportFormat)
      m_format = value.intValue;
    else if (key == ExportKeys::kExportRasterDpi)
      m_dpi = value.intValue;
    else if (key == ExportKeys::kExportRasterJpegQuality)
      m_jpegQuality = value.intValue;
  }

  optional<PreviewImage> GetPreviewImage(bool redBlueSwapped) override {
    try {
      if (!m_preview.Image()) MakePreview();
    } catch (const std::exception&) {
      // The placeholder went in before the rendering, and stays like any preview: a
      // rendering that threw once would throw on every redraw.
    }
    // A try block of its own, so that a rendering that threw above still leads to an answer from
    // the placeholder.
    try {
      return m_preview.Answer(redBlueSwapped);
    } catch (const std::exception&) {
      return {};  // the swapped copy could not be made
    }
  }

  std::string LastFailure() const override { return m_failure.Reason(); }

 private:
  bool Measure() {
    if (!m_root) return m_failure.Fail("There is no drawing to export.");
    const RectF box = GetBBoxRecurse(m_root.get(), true, CMatrix3x3());
    // A negative extent means that no path was found. It is tested before the minimum size, which
    // would otherwise report an empty drawing as too small.
    if (box.width < 0 || box.height < 0) return m_failure.Fail("The drawing holds no path to picture.");
    // Also false for a box that is not a number.
    if (!(box.width >= 1 && box.height >= 1))
      return m_failure.Fail("The drawing is smaller than 1 x 1 tenth of a millimetre, too small for a picture.");
    // An infinite width or height passes the size test above, so finiteness needs its own test.
    if (!IsFiniteBox(box)) return m_failure.Fail(kBeyondTheNumbers);
    return true;
  }

  // Relies on no result of Process: the drawing and the format are tested here again. An absent
  // return has its reason stored in m_failure.
  optional<std::vector<std::uint8_t>> MakeFileBytes() {
    // Tested first: the SVG writer would answer an empty document for no drawing.
    if (!m_root) return m_failure.NoValue("There is no drawing to export.");
    if (!m_format) return m_failure.NoValue("No picture format was chosen.");
    const float dpi = ExportRasterDpiValue(m_dpi);
    switch (*m_format) {
      case kExportFormatPNG:
      case kExportFormatJPEG: {
        const bool png = *m_format == kExportFormatPNG;
        const char* kind = png ? "PNG" : "JPEG";
        // The size the user asked for, whatever it costs; memory that runs out is said so.
        try {
          if (png) {
            ExportAsPNGOptions options;
            options.dpi = dpi;
            options.margin = kPixelMargin;
            options.makeFileBytes = true;
            if (optional<ExportAsPNGResult> result = ExportAsPNG(m_root.get(), options))
              return std::move(result->fileBytes);
          } else {
            ExportAsJPGOptions options;
            options.dpi = dpi;
            options.margin = kPixelMargin;
            options.makeFileBytes = true;
            options.jpegQuality = m_jpegQuality.value_or(kExportRasterJpegQualityMedium);
            if (optional<ExportAsJPGResult> result = ExportAsJPG(m_root.get(), options))
              return std::move(result->fileBytes);
          }
        } catch (const std::bad_alloc&) {
          // Only exhausted memory is handled here; other exceptions travel on to the guard in
          // GetAllFileBytes.
          return m_failure.NoValue(NotRendered(*m_root, kind, dpi, true));
        }
        // Reached when the exporter gave no result without throwing, since both successful
        // branches have returned by now.
        return m_failure.NoValue(NotRendered(*m_root, kind, dpi, false));
      }
      case kExportFormatSVGPicture: {
        // The box comes first, so the walk over every curve point runs only for a drawing whose
        // bounds are finite.
        if (!IsFiniteBox(GetBBoxRecurse(m_root.get(), true, CMatrix3x3())) || !WrittenPointsFinite(*m_root))
          return m_failure.NoValue(kBeyondTheNumbers);
        Archivers::MemoryStreamRW<> stream;
        SaveSVGGraphics(stream, m_root.get(), Units_Points);
        stream.Flush();
        return std::move(stream.Bytes());
      }
      default: {
        std::string reason = "The picture export writes PNG, JPEG and SVG pictures, not format " +
                             std::to_string(*m_format);
        const std::string extension = ExportFormatExtension(*m_format);
        if (!extension.empty()) reason += " (." + extension + ")";
        return m_failure.NoValue(reason + ".");
      }
    }
  }

  // The placeholder is stored before anything can fail. A missing drawing, an absent result or an
  // exception therefore leaves an image in the cache, and GetPreviewImage does not start the
  // rendering again.
  void MakePreview() {
    m_preview.Set(std::make_shared<CColourMap32bit>(1, 1, 0), kPlaceholderArea);
    if (!m_root) return;
    ExportAsPNGOptions options;
    options.dpi = kPreviewDpi;
    options.margin = kPixelMargin;
    // A coarser preview of a huge drawing rather than gigabytes on the window's thread.
    options.pixelBudget = Graphics::kMaxDecodedPixels;
    optional<ExportAsPNGResult> result = ExportAsPNG(m_root.get(), options);
    if (!result || !result->bitmap) return;
    // The size and the two mapped corners are taken while result still owns the bitmap, which is
    // moved into the cache at the end.
    const SizeI size = result->bitmap->GetSize();
    float x0 = 0, y0 = 0;
    auto x1 = static_cast<float>(size.width);
    auto y1 = static_cast<float>(size.height);
    // pixelToDrawing changes its arguments in place. The corners are the bitmap's outer ones, so
    // the rectangle covers the last row and column and the margin too: for 300 x 200 pixels it
    // maps (0, 0) and (300, 200), not (299, 199).
    result->pixelToDrawing(x0, y0);
    result->pixelToDrawing(x1, y1);
    m_preview.Set(std::move(result->bitmap), {x0, y0, x1 - x0, y1 - y0});
  }

  std::unique_ptr<CRoot> m_root;  // null when the document had no drawing
  // Has no default, unlike the resolution and the quality: while it is absent, no file is made.
  optional<std::int64_t> m_format;
  optional<std::int64_t> m_dpi;
  optional<std::int64_t> m_jpegQuality;
  // Made on the first request and kept, also when it is the placeholder.
  PreviewImageCache m_preview;
  ExportFailure m_failure;
};

ExportParam IntParam(std::int64_t value) {
  ExportParam param;
  param.intValue = value;
  return param;
}

}  // namespace

// The result is never null. A clone that fails looks the same as a document without a drawing, and
// shows up later as a failing Process.
std::unique_ptr<IExport> MakeExportPicture(IDocument& document) {
  std::unique_ptr<CRoot> root;
  // A copy that throws gives the object without a drawing.
  try {
    if (const IRootNode* rootNode = document.RootNode()) root = rootNode->CloneAndFinalise();
  } catch (const std::exception&) {
    root.reset();
  }
  return std::make_unique<ExportPicture>(std::move(root));
}

// Passes the resolution on as its code: kExportRasterDpi300 is stored as 2 and becomes 300 dpi
// only when the file is made.
std::unique_ptr<IExport> MakeExportPicture_PNG(IDocument& document, EExportRasterDpi dpi) {
  std::unique_ptr<IExport> exporter = MakeExportPicture(document);
  exporter->SetParameter(ExportKeys::kExportFormat, IntParam(kExportFormatPNG));
  exporter->SetParameter(ExportKeys::kExportRasterDpi, IntParam(dpi));
  return exporter;
}

std::unique_ptr<IExport> MakeExportPicture_JPEG(IDocument& document, EExportRasterJpegQuality quality,
                                                EExportRasterDpi dpi) {
  std::unique_ptr<IExport> exporter = MakeExportPicture(document);
  exporter->SetParameter(ExportKeys::kExportFormat, IntParam(kExportFormatJPEG));
  exporter->SetParameter(ExportKeys::kExportRasterJpegQuality, IntParam(quality));
  exporter->SetParameter(ExportKeys::kExportRasterDpi, IntParam(dpi));
  return exporter;
}

// Sets neither resolution nor quality, because the SVG branch uses neither and writes in points.
std::unique_ptr<IExport> MakeExportPicture_SVG(IDocument& document) {
  std::unique_ptr<IExport> exporter = MakeExportPicture(document);
  exporter->SetParameter(ExportKeys::kExportFormat, IntParam(kExportFormatSVGPicture));
  return exporter;
}

}  // namespace KyvSoftware::RorodIdev
