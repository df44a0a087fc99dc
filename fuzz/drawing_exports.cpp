// A drawing document file, loaded, handed to the picture, quilting and cutting exports as
// the Export tab does: the mode keys set, processed, its preview asked for, then its files
// in one of the mode's formats. Input: a mode byte, a format byte and an option byte, then
// the file. Every step answers or says why it cannot; none may crash or hang. Drawings
// wider or higher than kLargestSide are left to the cheap modes, so that each input
// stays quick (the size limits of the dear ones are tested beside them).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "export/run/ExportModes.h"
#include "fundamentals/ArchiverStreams.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ExportTesting::Bool;
using ExportTesting::Int;

namespace {

constexpr float kLargestSide = 3000.0f;  // 30 cm

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const std::uint8_t modeByte = data[0], formatByte = data[1], options = data[2];

  Archivers::MemStreamReadFromBuf<> stream(data + 3, size - 3);
  LoadLXFFResult loaded = LoadLXFF(stream, {true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  const CNode::Kids kids = loaded.root->GetKids();
  for (const std::shared_ptr<CNode>& child : kids) root.ChildAdd(child);

  const CommonTypes::RectF box = GetBBoxRecurse(root, true, CMatrix3x3());
  const bool small = !(box.width >= 0 && box.height >= 0) || (box.width <= kLargestSide && box.height <= kLargestSide);

  EExportMode mode;
  std::vector<std::int64_t> formats;
  switch (modeByte % 3) {
    case 0:
      mode = EExportMode::Picture;
      formats = {kExportFormatSVGPicture, kExportFormatPNG, kExportFormatJPEG, kExportFormatDXF};
      if (!small) formats = {kExportFormatSVGPicture};
      break;
    case 1:
      mode = EExportMode::QuiltingRobot;
      formats = {kExportFormat7KT, kExportFormatQCC, kExportFormatPCQuilterText, kExportFormatQLI,
                 kExportFormatHPGL, kExportFormatCompuQuilterCMD, kExportFormatCompuQuilterCQP,
                 kExportFormatHQF, kExportFormatIQP, kExportFormatDXF, kExportFormatZr4, kExportFormatDST};
      break;
    default:
      mode = EExportMode::CuttingMachine;
      formats = {kExportFormatSVGCut, kExportFormatDXF, kExportFormatFCM, kExportFormatPNG};
      break;
  }
  // Automatic quilting paints the drawing a pixel per unit.
  const bool asDrawn = (options & 1) != 0 || !small;

  const ExportMaker maker = FindExportMaker(mode);
  if (maker == nullptr) std::abort();
  const std::unique_ptr<IExport> exporter = maker(*document, "");
  if (!exporter) std::abort();
  exporter->SetParameter(ExportKeys::kQuiltingAsDrawn, Bool(asDrawn));
  exporter->SetParameter(ExportKeys::kQuiltingDirection, Int((options >> 1) % 4));
  exporter->SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool((options & 8) != 0));
  exporter->SetParameter(ExportKeys::kCutterMachineObjectType, Int((options >> 4) % 3));

  const bool processed = exporter->Process();
  if (!processed && exporter->LastFailure().empty()) std::abort();
  if (const optional<IExport::PreviewImage> preview = exporter->GetPreviewImage((options & 0x40) != 0)) {
    if (preview->image == nullptr) std::abort();
  }

  exporter->SetParameter(ExportKeys::kExportFormat, Int(formats[formatByte % formats.size()]));
  exporter->SetParameter(ExportKeys::kExportRasterDpi, Int((formatByte >> 4) % 4));
  exporter->SetParameter(ExportKeys::kExportRasterJpegQuality, Int(formatByte >> 6));
  exporter->SetParameter(ExportKeys::kExportUnitsOfMeasurement, Int((options >> 6) % 3));
  const optional<std::vector<IExport::FileBytesAndName>> files = exporter->GetAllFileBytes("fuzz");
  if (!files && exporter->LastFailure().empty()) std::abort();
  // A vector file written holds numbers only: "inf" or "nan" there is a drawing beyond the
  // floats that was written instead of refused.
  const std::int64_t format = formats[formatByte % formats.size()];
  if (files && (format == kExportFormatSVGPicture || format == kExportFormatSVGCut || format == kExportFormatDXF))
    for (const IExport::FileBytesAndName& file : *files) {
      const std::string text(file.bytes.begin(), file.bytes.end());
      if (text.find("inf") != std::string::npos || text.find("nan") != std::string::npos) std::abort();
    }
  return 0;
}
