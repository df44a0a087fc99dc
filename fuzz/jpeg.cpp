// JPEG files through the image service and into colour maps. A picture that loads is saved
// as JPEG again, and that file must load to the same size.
#include <cstddef>
#include <cstdint>

#include "ImageRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  FuzzSupport::CheckDecodedImage(data, size, true);
  // The colour-map loader takes JPEG files as well as PNG ones.
  FuzzSupport::CheckColourMapRoundTrip(data, size, KyvSoftware::Graphics::SaveAsJpg, true);
  return 0;
}
