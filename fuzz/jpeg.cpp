// JPEG files through the image service and into colour maps. A picture that loads is saved
// as JPEG again, and that file must load to the same size.
#include <cstddef>
#include <cstdint>

#include "ImageRoundTrip.h"

namespace {

// Whether a frame header anywhere in the bytes declares more than a few megapixels. Such a
// picture is valid (the decoder's bound is far higher), but decoding, converting and saving
// it again under the sanitizers outlasts the fuzzer's time limit without testing anything
// that small pictures do not.
bool DeclaresLargeFrame(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 9 <= size; ++i) {
    if (data[i] != 0xFF) continue;
    const uint8_t marker = data[i + 1];
    if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC) continue;
    const uint64_t height = uint64_t{data[i + 5]} << 8 | data[i + 6];
    const uint64_t width = uint64_t{data[i + 7]} << 8 | data[i + 8];
    if (width * height > 4'000'000) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX || DeclaresLargeFrame(data, size)) return 0;
  FuzzSupport::CheckDecodedImage(data, size, true);
  // The colour-map loader takes JPEG files as well as PNG ones.
  FuzzSupport::CheckColourMapRoundTrip(data, size, KyvSoftware::Graphics::SaveAsJpg, true);
  return 0;
}
