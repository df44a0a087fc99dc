// PNG files through the image service and into colour maps. A picture that loads is saved
// as PNG again, and that file must load to the same size.
#include <cstddef>
#include <cstdint>

#include "ImageRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  FuzzSupport::CheckDecodedImage(data, size, size % 2 == 0);
  FuzzSupport::CheckColourMapRoundTrip(data, size, KyvSoftware::Graphics::SaveAsPng, false);
  return 0;
}
