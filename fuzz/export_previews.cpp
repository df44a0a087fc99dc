// A drawing document file, loaded, and the Export tab's previews of it that render the
// drawing itself: the picture export's and the cutting machine's with its hidden lines,
// for drawings of any size (drawing_exports leaves the picture formats to small ones).
// Every preview is a picture within the pixel limit over a finite part of the drawing, or
// the placeholder. Input: a mode byte and an option byte, then the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "export/cutter/ExportCutter.h"
#include "export/picture/ExportPicture.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/ImageIO.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using ExportTesting::Bool;
using ExportTesting::Int;

namespace {

void Check(const optional<IExport::PreviewImage>& preview, bool swapped) {
  if (!preview) return;  // only when the swapped copy could not be made
  if (preview->image == nullptr || preview->isRedBlueSwapped != swapped) std::abort();
  const CommonTypes::SizeI size = preview->image->GetSize();
  if (size.width < 1 || size.height < 1) std::abort();
  if (std::uint64_t(size.width) * std::uint64_t(size.height) > Graphics::kMaxDecodedPixels) std::abort();
  // Far from the origin a float may not tell the preview's edges apart: no extent then.
  const CommonTypes::RectF& r = preview->documentRect;
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !(r.width >= 0) || !(r.height >= 0) || !std::isfinite(r.width) ||
      !std::isfinite(r.height))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0], options = data[1];
  Archivers::MemStreamReadFromBuf<> stream(data + 2, size - 2);
  LoadLXFFResult loaded = LoadLXFF(stream, {true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error || !loaded.root) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Set(std::move(loaded.root));

  std::unique_ptr<IExport> exporter;
  if ((mode & 1) == 0) {
    exporter = MakeExportPicture(*document);
    exporter->SetParameter(ExportKeys::kExportRasterDpi, Int(options % 4));
  } else {
    exporter = MakeExportCutter(*document);
    // Without hidden lines the preview traces the drawing a pixel a unit, which
    // drawing_exports covers; here the drawing itself is rendered.
    exporter->SetParameter(ExportKeys::kCutterMachineIncludeHiddenLines, Bool(true));
    if ((options & 4) != 0) exporter->SetParameter(ExportKeys::kCutterMachineObjectType, Int((options >> 3) % 4));
  }
  const bool swapped = (options & 0x80) != 0;
  Check(exporter->GetPreviewImage(swapped), swapped);
  Check(exporter->GetPreviewImage(!swapped), !swapped);
  return 0;
}
