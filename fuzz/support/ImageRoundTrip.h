#pragma once
// The checks the picture-format fuzz targets share: bytes through the image service, then
// through the colour-map loader and saved again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fundamentals/ArchiverStreams.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

namespace FuzzSupport {

// A decoded picture has exactly its size in pixels and stays within the decoder's bound.
inline void CheckDecodedImage(const uint8_t* data, size_t size, bool premultiplied) {
  using namespace KyvSoftware::Graphics;
  DIB_ARGB dib;
  dib.premultiplied = premultiplied;
  // The header's size, read without decoding, is what the decoder finds (PNG's header has
  // one place; a JPEG decoder may pass over damage that the header reader stops at).
  const KyvSoftware::optional<PictureDimensions> declared = DeclaredPictureDimensions(data, size);
  if (MakeImageIO()->CreateDIBFromImageFileBytes(data, static_cast<unsigned>(size), dib)) {
    if (dib.pixels.size() != std::size_t{dib.width} * dib.height) std::abort();
    if (std::uint64_t{dib.width} * dib.height > kMaxDecodedPixels) std::abort();
    if (dib.fileFormat == kImageFilePNG &&
        (!declared || declared->width != dib.width || declared->height != dib.height))
      std::abort();
  }
}

using ColourMapSaver = bool (*)(const KyvSoftware::Graphics::CColourMap32bit&,
                                KyvSoftware::IArchiverStream&,
                                KyvSoftware::Graphics::ImageIOParameters);

// A colour map that loads is saved again, and that file must load to the same size. A
// save that may fail on a valid map skips the reload rather than aborting.
inline void CheckColourMapRoundTrip(const uint8_t* data, size_t size, ColourMapSaver save,
                                    bool saveMayFail) {
  using namespace KyvSoftware;
  using namespace KyvSoftware::Graphics;
  Archivers::MemStreamReadFromBuf<> in(data, size);
  CColourMap32bit map;
  if (!LoadFromPng(map, in)) return;
  Archivers::MemoryStreamRW<> out;
  if (!save(map, out, {})) {
    if (saveMayFail) return;
    std::abort();
  }
  Archivers::MemoryStreamRW<> again(out.Bytes());
  CColourMap32bit back;
  if (!LoadFromPng(back, again) || !(back.GetSize() == map.GetSize())) std::abort();
}

}  // namespace FuzzSupport
