#pragma once
// The picture export: the drawing as a PNG or JPEG picture at a chosen resolution, or as
// an SVG file in points, with a 150-dpi preview. It works on its own copy of the drawing.
#include <cstdint>
#include <memory>

#include "export/common/IExport.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

// The resolution of "ExportRasterDpi"; absent or any other value is 150 dpi.
enum EExportRasterDpi : std::int64_t {
  kExportRasterDpi75 = 0,
  kExportRasterDpi150 = 1,
  kExportRasterDpi300 = 2,
  kExportRasterDpi600 = 3,
};

// The quality of "ExportRasterJpegQuality": 60, 80 and 100 percent; when it was never
// set, or was cleared, medium is used.
enum EExportRasterJpegQuality : std::int64_t {
  kExportRasterJpegQualityLow = 0,
  kExportRasterJpegQualityMedium = 1,
  kExportRasterJpegQualityHigh = 2,
};

// The dots per inch of a stored "ExportRasterDpi" value.
float ExportRasterDpiValue(const optional<std::int64_t>& dpi);

// Copies the document's drawing; a document without one gives an object whose Process
// fails, whose files are absent and whose preview is a 1 x 1 transparent placeholder.
std::unique_ptr<IExport> MakeExportPicture(IDocument& document);
// The same with the keys of one picture kind already set.
std::unique_ptr<IExport> MakeExportPicture_PNG(IDocument& document, EExportRasterDpi dpi);
std::unique_ptr<IExport> MakeExportPicture_JPEG(IDocument& document, EExportRasterJpegQuality quality,
                                                EExportRasterDpi dpi);
std::unique_ptr<IExport> MakeExportPicture_SVG(IDocument& document);

}  // namespace KyvSoftware::RorodIdev
