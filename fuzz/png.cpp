// PNG files through the image service and into colour maps. A picture that loads is saved
// as PNG again, and that file must load to the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

using namespace KyvSoftware;
using namespace KyvSoftware::Graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  DIB_ARGB dib;
  dib.premultiplied = size % 2 == 0;
  if (MakeImageIO()->CreateDIBFromImageFileBytes(data, static_cast<unsigned>(size), dib)) {
    if (dib.pixels.size() != std::size_t{dib.width} * dib.height) std::abort();
    if (std::uint64_t{dib.width} * dib.height > kMaxDecodedPixels) std::abort();
  }

  Archivers::MemStreamReadFromBuf<> in(data, size);
  CColourMap32bit map;
  if (!LoadFromPng(map, in)) return 0;
  Archivers::MemoryStreamRW<> out;
  if (!SaveAsPng(map, out, {})) std::abort();
  Archivers::MemoryStreamRW<> again(out.Bytes());
  CColourMap32bit back;
  if (!LoadFromPng(back, again) || !(back.GetSize() == map.GetSize())) std::abort();
  return 0;
}
