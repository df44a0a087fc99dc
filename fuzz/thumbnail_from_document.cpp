// Thumbnails of drawing document files at several sizes, as the file browser asks for
// them: any bytes give a PNG of the asked size or null, and a PNG handed out can be freed.
// The pictures are kept small so that each input runs quickly; a size of 0 never gives one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "document/thumbnails/ThumbnailEntryPoints.h"

namespace {

std::uint32_t Big32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Size {
    std::uint32_t width, height;
  };
  for (const Size s : {Size{24, 16}, Size{1, 1}, Size{0, 16}, Size{96, 96}, Size{300, 40}}) {
    constexpr std::uint32_t kUntouched = 0xFFFFFFFFu;
    std::uint32_t length = kUntouched;
    const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(data, size, s.width, s.height, &length);
    if (png == nullptr) {
      if (length != kUntouched) std::abort();
      continue;
    }
    if (s.width == 0 || s.height == 0) std::abort();
    // A PNG file starts with its eight-byte signature; its header holds the size asked for.
    if (length < 24 || png[0] != 0x89 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') std::abort();
    if (Big32(png + 16) != s.width || Big32(png + 20) != s.height) std::abort();
    KyvPdFreePngBytes(png);
  }
  return 0;
}
