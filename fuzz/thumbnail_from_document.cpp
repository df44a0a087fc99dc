// Thumbnails of drawing document files: any bytes give a PNG of the asked size or null,
// and a PNG handed out can be freed. The picture is kept small so that each input runs
// quickly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/thumbnails/ThumbnailEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::uint32_t kUntouched = 0xFFFFFFFFu;
  std::uint32_t length = kUntouched;
  const unsigned char* png = KyvPdPngBytesFromFyxFileBytes(data, size, 24, 16, &length);
  if (png == nullptr) {
    if (length != kUntouched) std::abort();
    return 0;
  }
  // A PNG file starts with its eight-byte signature.
  if (length < 8 || png[0] != 0x89 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G') std::abort();
  KyvPdFreePngBytes(png);
  return 0;
}
