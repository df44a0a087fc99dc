#pragma once
// The PNG and JPEG codecs under the image service (libpng and libjpeg). Decoders deliver
// 8-bit RGB or straight-alpha RGBA samples; damaged or cut-short files, and pictures of more
// than kMaxDecodedPixels pixels, give false, never a crash.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/PlatformImageConversions.h"

namespace KyvSoftware::Graphics {

// A decoded picture: rows of width x samplesPerPixel bytes, no gap between rows.
struct DecodedBitmap {
  std::vector<std::uint8_t> samples;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // 3: red, green, blue; 4: red, green, blue and straight alpha.
  std::uint32_t samplesPerPixel = 0;
  double xDpi = 72;
  double yDpi = 72;

  // A description over the samples, valid while this object lives unchanged.
  BitmapImageDesc Describe() const;
};

// Palettes and grey are expanded to RGB, 16-bit samples cut to 8, alpha added where there is
// none; the resolution comes from the pHYs chunk (72 without one).
bool DecodePng(const std::uint8_t* bytes, std::size_t length, DecodedBitmap& out);
// What DecodePngARGB tells besides the pixels.
struct PngPictureInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double xDpi = 72;
  double yDpi = 72;
};
// The same picture as DecodePng, straight into ARGB words (alpha in bits 24-31, blue in
// 0-7), premultiplied on request; pixels and picture are untouched on failure.
bool DecodePngARGB(const std::uint8_t* bytes, std::size_t length, bool premultiply,
                   std::vector<std::uint32_t>& pixels, PngPictureInfo& picture);
// CMYK is turned into RGB; the resolution comes from the JFIF density (72 without one).
bool DecodeJpeg(const std::uint8_t* bytes, std::size_t length, DecodedBitmap& out);
// What DecodeJpegARGB tells besides the pixels.
using JpegPictureInfo = PngPictureInfo;
// The same picture as DecodeJpeg, straight into opaque ARGB words (blue in bits 0-7);
// pixels and picture are untouched on failure.
bool DecodeJpegARGB(const std::uint8_t* bytes, std::size_t length, std::vector<std::uint32_t>& pixels,
                    JpegPictureInfo& picture);

// Rows of width x 4 bytes: red, green, blue, alpha (alpha ignored by JPEG). A resolution
// that is not positive records none. Empty on failure.
std::vector<std::uint8_t> EncodePng(const std::uint8_t* rgba, std::uint32_t width,
                                    std::uint32_t height, float xDpi, float yDpi);
// Turns one row of width pixels into width x 4 bytes blue, green, red, ignored.
using JpegRowConverter = std::function<void(const std::uint8_t* in, std::uint8_t* out)>;
// Rows of width x 4 bytes blue, green, red, ignored (ARGB words), stride bytes apart, each
// taken through convert first when one is given. quality: libjpeg's quality percent, 1 to
// 100.
std::vector<std::uint8_t> EncodeJpeg(const std::uint8_t* bgrx, std::size_t stride,
                                     std::uint32_t width, std::uint32_t height, int quality,
                                     float xDpi, float yDpi, const JpegRowConverter& convert = {});

}  // namespace KyvSoftware::Graphics
