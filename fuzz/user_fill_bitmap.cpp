// A user fill pattern as a store row gives it: a signed 16-bit little-endian width and
// height, then the packed Base64 text of its run-length bytes. A decoded bitmap has the
// stored size and compresses to bytes that decode to the same bitmap.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTextEncoding.h"
#include "designobjects/engines/UserFills.h"
#include "graphics/BWMap.h"
#include "graphics/ImageIO.h"

using KyvSoftware::Graphics::BWMap;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const auto width = static_cast<std::int16_t>(data[0] | data[1] << 8);
  const auto height = static_cast<std::int16_t>(data[2] | data[3] << 8);
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

  std::uint64_t count = 0;
  unsigned char* bytes = Db_ConvertTextToBinary(text.c_str(), count);
  const std::vector<std::uint8_t> rle(bytes, bytes + count);
  Db_FreeBinary(bytes);

  const std::int64_t pixels = std::int64_t{width} * height;
  const bool usable = width > 0 && height > 0 &&
                      pixels <= std::int64_t(KyvSoftware::Graphics::kMaxDecodedPixels);
  const std::unique_ptr<BWMap> map = KyvSoftware::MakeUserFillBitmap(width, height, rle);
  if (!map) {
    if (usable) std::abort();
    return 0;
  }
  if (!usable || map->width != std::uint32_t(width) || map->height != std::uint32_t(height)) {
    std::abort();
  }
  if (pixels > 1'000'000) return 0;  // the round trip on small maps keeps runs fast

  std::vector<std::uint8_t> again;
  KyvSoftware::Graphics::CompressRLE(*map, again);
  const std::unique_ptr<BWMap> copy = KyvSoftware::MakeUserFillBitmap(width, height, again);
  if (!copy || copy->bits != map->bits) std::abort();
  return 0;
}
