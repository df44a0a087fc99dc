#include "export/common/IExport.h"

#include <utility>

namespace KyvSoftware::RorodIdev {

const char* ExportFormatExtension(std::int64_t format) {
  static constexpr const char* kExtensions[] = {"zr3", "zr4", "pes", "xxx", "jef", "exp", "dst", "png",
                                                "svg", "jpg", "svg", "dxf", "fcm", "7kt", "qcc", "txt",
                                                "qli", "plt", "cmd", "cqp", "hqf", "iqp"};
  if (format < 0 || format >= static_cast<std::int64_t>(std::size(kExtensions))) return "";
  return kExtensions[format];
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
      pixels[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
  }
  return copy;
}

}  // namespace ExportPreview
}  // namespace KyvSoftware::RorodIdev
