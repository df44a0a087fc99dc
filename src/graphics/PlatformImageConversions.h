#pragma once
// Conversions between the system's 32-bit pixels (raw buffers and colour maps) and the
// platform's images: plain bitmaps in memory, described by BitmapImageDesc (what the picture
// decoders deliver), and Cairo surfaces. Cairo's CAIRO_FORMAT_ARGB32 pixel is one host-order
// word with alpha in bits 24-31, red 16-23, green 8-15 and blue 0-7, colour premultiplied by
// alpha: the image service's ARGB layout, premultiplied.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::Graphics {

enum class EBitmapColourSpace { CalibratedRGB, DeviceRGB, DeviceWhite, Other };

// How the samples of a pixel lie in memory.
enum class EBitmapSampleOrder {
  // Samples one after the other: red, green, blue (or grey), then alpha; alpha first when
  // the format says so.
  Bytes,
  // One host-order 32-bit word per pixel, 0xAARRGGBB (Cairo's ARGB32 and RGB24).
  NativeARGB32,
};

// Bits of BitmapImageDesc::format.
constexpr unsigned kBitmapFormatAlphaFirst = 1;
constexpr unsigned kBitmapFormatAlphaNonpremultiplied = 2;
constexpr unsigned kBitmapFormatFloatingPoint = 4;

// A bitmap that the caller owns; rows from the top, bytesPerRow apart. 16-bit samples are
// in host order. Format 0 means alpha last, colour premultiplied, integer samples.
struct BitmapImageDesc {
  const std::uint8_t* data = nullptr;
  std::uint32_t pixelsWide = 0;
  std::uint32_t pixelsHigh = 0;
  std::uint32_t bytesPerRow = 0;
  std::uint32_t samplesPerPixel = 4;
  std::uint32_t bitsPerSample = 8;
  std::uint32_t bitsPerPixel = 32;
  bool planar = false;
  unsigned format = 0;
  EBitmapColourSpace colourSpace = EBitmapColourSpace::DeviceRGB;
  EBitmapSampleOrder order = EBitmapSampleOrder::Bytes;
  // Physical size in points (1/72 inch); 0 takes the pixel count (72 dots per inch).
  double pointsWide = 0;
  double pointsHigh = 0;
};

// The direct copy of a bitmap with 8-bit samples into the map: 3 samples (24 or 32 bits per
// pixel) give opaque pixels, 32-bit pixels are taken as red, green, blue, alpha and moved
// between premultiplied and straight as the map's flag asks (un-premultiplied samples are
// limited to 255); other pixel sizes leave the map all 0. The map's flag is not changed.
// False, map unchanged, when the description does not fit its data (no data, short rows).
bool CopyPixelsToCm32(const BitmapImageDesc& bitmap, CColourMap32bit& map);

// Exchanges the red and blue bytes of count pixel words read from source into target
// (which may be source itself): Cairo's ARGB words to the map's ABGR ones and back.
void SwapRedAndBlue(const std::uint32_t* source, std::uint32_t* target, std::size_t count);

// Replaces the map's size and pixels with the bitmap's; the map's premultiplied flag, set by
// the caller, decides whether the pixels come out premultiplied. 8-bit RGB and RGBA in an RGB
// colour space are copied directly; grey, 16-bit and alpha-first bitmaps are rendered.
// False for layouts that cannot be read (planar, floating point, other colour spaces).
bool BitmapImageToCM32(const BitmapImageDesc& bitmap, CColourMap32bit& map);

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// 0: the input words are ARGB; any other value: ABGR (the colour map's pixel).
enum ERowFiller_AxGx_Fmt : int { kRowFillerARGB = 0, kRowFillerABGR = 1 };
// Non-zero: input row 0 becomes the bottom row of the surface.
enum EImageYFlipped : int { kImageNotFlipped = 0, kImageYFlipped = 1 };

// Writes one row of width ARGB32 words: (destination row, source row index).
using RowFiller = std::function<void(std::uint32_t*, std::uint32_t)>;

// Converts source row r (at pixels + r * width) into Cairo's premultiplied ARGB32 words,
// premultiplying when the input is straight. The pixels must outlive the filler.
RowFiller RowFiller_AxGx_To_CairoARGB32(const std::uint32_t* pixels, std::uint32_t width,
                                        ERowFiller_AxGx_Fmt format, bool premultiplied);

// New ARGB32 image surfaces of the pixels; null for an empty size or one Cairo refuses
// (more than 32767 pixels a side).
CairoSurfacePtr CairoSurfaceFromARGB(std::uint32_t width, std::uint32_t height,
                                     const std::uint32_t* pixels, bool premultiplied,
                                     EImageYFlipped flipped);
CairoSurfacePtr CairoSurfaceFromABGR(std::uint32_t width, std::uint32_t height,
                                     const std::uint32_t* pixels, bool premultiplied,
                                     EImageYFlipped flipped);
CairoSurfacePtr CairoSurfaceFromCM32(const CColourMap32bit& map, EImageYFlipped flipped);

// The surface's pixels into the map as BitmapImageToCM32 does: ARGB32 and RGB24 image
// surfaces are copied, other image formats and recording surfaces rendered.
bool CairoSurfaceToCM32(cairo_surface_t* surface, CColourMap32bit& map);

// Renders the whole surface (an image or a bounded recording surface) into the map, scaled
// so that both sides lie within the limits (GetScaleForImageMinMaxDimension). False, map
// unchanged, when nothing of at least one pixel a side can be made.
bool CairoSurfaceToCM32LimitSize(cairo_surface_t* surface, CColourMap32bit& map, int minDimension,
                                 int maxDimension);

// A colour resolved by rendering, and how: status 0 rendered, 2 the fallback given back
// because nothing could be rendered.
struct RGBAViaBitmap {
  std::uint32_t colour;  // red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
  int status;
};
// Resolves a Cairo source of any kind (solid colour, gradient, surface pattern) to one colour:
// the source laid over a 16 x 16 square of fallback and averaged down to one pixel, whose
// samples come back as rendered (colour premultiplied by alpha).
RGBAViaBitmap CairoPatternToRGBAViaBitmap(cairo_pattern_t* colour, std::uint32_t fallback);

// A new surface holding the input cropped to its non-transparent pixels; an entirely
// transparent surface gives a copy of the whole. A surface without area comes back as a new
// reference to itself; null gives null.
CairoSurfacePtr AutoCropTransparencyInCairoSurface(cairo_surface_t* surface);

}  // namespace KyvSoftware::Graphics
