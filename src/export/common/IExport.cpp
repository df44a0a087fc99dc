/*
 * Shared helpers for the export modes: they turn a format number into a file extension, wrap the
 * bytes of a one-file export as its result list, and make a red/blue-swapped copy of a preview
 * picture.
 */
#include "export/common/IExport.h"

#include <utility>

#include "stitchformats/FormatTable.h"

namespace KyvSoftware::RorodIdev {

const char* ExportFormatExtension(std::int64_t format) {
  if (const StitchFormats::FormatEntry* embroidery = StitchFormats::FindFormatByExportId(format))
    return embroidery->extension;
  // The picture, cutting and quilting formats, from kExportFormatPNG on.
  static constexpr const char* kOthers[] = {"png", "svg", "jpg", "svg", "dxf", "fcm", "7kt", "qcc",
                                            "txt", "qli", "plt", "cmd", "cqp", "hqf", "iqp"};
  // The table starts at format 7, so FCM, 12, gives index 5 and "fcm"; 22 gives 15, one past the
  // end, and so an empty string.
  const std::int64_t other = format - kExportFormatPNG;
  if (other < 0 || other >= static_cast<std::int64_t>(std::size(kOthers))) return "";
  return kOthers[other];
}

optional<std::vector<IExport::FileBytesAndName>> IExport::GetAllFileBytesOneTypeImplementation(
    optional<std::vector<std::uint8_t>> bytes) {
  if (!bytes) return {};
  std::vector<FileBytesAndName> files(1);
  files[0].bytes = std::move(*bytes);
  return files;
}

namespace ExportPreview {

std::shared_ptr<Graphics::CColourMap32bit> MakeRBSwappedImage(const Graphics::CColourMap32bit& source) {
  auto copy = std::make_shared<Graphics::CColourMap32bit>(source);
  const CommonTypes::SizeI size = copy->GetSize();
  if (std::uint32_t* pixels = copy->GetData()) {
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t p = pixels[i];
      // Alpha and green stay in place while the other two colour bytes change places: 0xFF112233
      // becomes 0xFF332211.
      pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
  return copy;
}

}  // namespace ExportPreview
}  // namespace KyvSoftware::RorodIdev
