/*
 * Moves pixels between bitmap descriptors, cairo surfaces and colour maps, changing channel order
 * and alpha form on the way. Colour maps hold ABGR words, straight or premultiplied as the map
 * says; cairo's ARGB32 words are premultiplied, with red and blue exchanged. Towards a map, plain
 * layouts are copied directly, while others become a surface that cairo draws, and that drawing
 * ends in the same copy routine. Towards a surface, a row filler converts one source row at a
 * time. A target map is replaced only once its new pixels are complete, so a failed conversion
 * leaves it as it was.
 */
#include "graphics/PlatformImageConversions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fundamentals/WorkPool.h"
#include "graphics/ARGBu32le.h"
#include "graphics/AlphaPremultiplication.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Graphics {

namespace {

// Bitmaps that cannot be copied directly are rendered at most this large a side.
constexpr int kMaxRenderDimension = 1048576;

// Goes through memcpy because p may lie at any byte address, where reading through a word pointer
// would be undefined. The word has the machine's byte order.
std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

bool IsRGBSpace(EBitmapColourSpace space) {
  return space == EBitmapColourSpace::CalibratedRGB || space == EBitmapColourSpace::DeviceRGB;
}

// Bytes of a row that CopyPixelsToCm32 reads.
std::size_t CopiedRowBytes(const BitmapImageDesc& bitmap) {
  // Widened to size_t so that the multiplications below are not done in 32 bits.
  const std::size_t width = bitmap.pixelsWide;
  if (bitmap.samplesPerPixel == 3) {
    if (bitmap.bitsPerPixel == 24 && bitmap.order == EBitmapSampleOrder::Bytes) return 3 * width;
    if (bitmap.bitsPerPixel == 32) return 4 * width;
    // Zero marks a layout that is not read at all; CopyPixelsToCm32 then fills the picture with
    // zero pixels.
    return 0;
  }
  return bitmap.bitsPerPixel == 32 ? 4 * width : 0;
}

// The pixel as red, green, blue, alpha bytes in that order of significance (ABGR word).
std::uint32_t OpaquePixel(const BitmapImageDesc& bitmap, const std::uint8_t* p) {
  // The top byte of a three-sample word carries no alpha, so it is overwritten with 255:
  // 0x00112233 becomes 0xFF112233 and then 0xFF332211.
  if (bitmap.order == EBitmapSampleOrder::NativeARGB32)
    return ARGBu32le{LoadWord(p) | 0xFF000000u}.ToABGR();
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | 0xFF000000u;
}

// Exchanges bits 0-7 with bits 16-23 of each word, so it serves both directions, ARGB to ABGR and
// back. src needs no alignment and may be the same memory as dest, because each step loads its
// pixels before storing them. Seven pixels with SSE2 go as four, two and one.
void SwapRedBlueRow(const std::uint8_t* src, std::uint32_t* dest, std::size_t count) {
  std::size_t x = 0;
#if defined(__SSE2__)
  // Four pixels a step.
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
  const __m128i low = _mm_set1_epi32(0xFF);
  for (; x + 4 <= count; x += 4) {
    const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
    const __m128i swapped =
        _mm_or_si128(_mm_and_si128(words, keep),
                     _mm_or_si128(_mm_slli_epi32(_mm_and_si128(words, low), 16),
                                  _mm_and_si128(_mm_srli_epi32(words, 16), low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), swapped);
  }
#endif
  // Two pixels a step.
  for (; x + 2 <= count; x += 2) {
    std::uint64_t words;
    std::memcpy(&words, src + 4 * x, 8);
    // Two pixels share the 64-bit word. The masks drop the bits that a shift carries from one
    // pixel into its neighbour. For each half, 0xFF112233 gives 0xFF002200, 0x00330000 and
    // 0x00000011, together 0xFF332211.
    words = (words & 0xFF00FF00FF00FF00ull) | ((words & 0x000000FF000000FFull) << 16) |
            ((words >> 16) & 0x000000FF000000FFull);
    std::memcpy(dest + x, &words, 8);
  }
  for (; x < count; ++x) {
    std::uint32_t word;
    std::memcpy(&word, src + 4 * x, 4);
    dest[x] = (word & 0xFF00FF00u) | ((word & 0xFFu) << 16) | ((word >> 16) & 0xFFu);
  }
}

// In place, sixteen words a step are written only where one of them has red and blue apart:
// an exchange leaves a word of equal red and blue as it is, and most pictures are mostly
// grey, so most of the picture is only read.
void SwapRedBlueRowInPlace(std::uint32_t* words, std::size_t count) {
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= count; x += 16) {
    auto* at = reinterpret_cast<const __m128i*>(words + x);
    const __m128i a = _mm_loadu_si128(at);
    const __m128i b = _mm_loadu_si128(at + 1);
    const __m128i c = _mm_loadu_si128(at + 2);
    const __m128i d = _mm_loadu_si128(at + 3);
    // A word XORed with itself shifted right by 16 has red XOR blue in its low byte, which is zero
    // only when the two are equal. ORing the four vectors lets one comparison answer for all
    // sixteen words.
    const __m128i apart = _mm_and_si128(
        _mm_or_si128(_mm_or_si128(_mm_xor_si128(a, _mm_srli_epi32(a, 16)), _mm_xor_si128(b, _mm_srli_epi32(b, 16))),
                     _mm_or_si128(_mm_xor_si128(c, _mm_srli_epi32(c, 16)), _mm_xor_si128(d, _mm_srli_epi32(d, 16)))),
        low);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(apart, zero)) == 0xFFFF) continue;
    SwapRedBlueRow(reinterpret_cast<const std::uint8_t*>(words + x), words + x, 16);
  }
#endif
  // The last words, fewer than sixteen with SSE2 and the whole row without it, are exchanged
  // without the test.
  SwapRedBlueRow(reinterpret_cast<const std::uint8_t*>(words + x), words + x, count - x);
}

std::uint32_t RgbaPixel(const BitmapImageDesc& bitmap, const std::uint8_t* p) {
  // A native ARGB word needs red and blue exchanged. Bytes stored as red, green, blue, alpha
  // already load as an ABGR word on a little-endian machine.
  if (bitmap.order == EBitmapSampleOrder::NativeARGB32) return ARGBu32le{LoadWord(p)}.ToABGR();
  return LoadWord(p);
}

// The physical extent of a surface in its own units, with its origin.
bool SurfaceExtent(cairo_surface_t* surface, double& x0, double& y0, double& width, double& height) {
  // A cairo surface in an error state is still a non-null pointer, so both checks are needed. On
  // false the output values must not be relied on.
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return false;
  x0 = y0 = 0;
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_IMAGE:
      width = cairo_image_surface_get_width(surface);
      height = cairo_image_surface_get_height(surface);
      return true;
    case CAIRO_SURFACE_TYPE_RECORDING: {
      cairo_rectangle_t extents;
      if (cairo_recording_surface_get_extents(surface, &extents)) {
        x0 = extents.x;
        y0 = extents.y;
        width = extents.width;
        height = extents.height;
      } else {
        // An unbounded recording has no extents of its own, so the area its drawing covers is
        // measured instead. Its origin can be anywhere, even negative, which is why callers must
        // shift by x0 and y0.
        cairo_recording_surface_ink_extents(surface, &x0, &y0, &width, &height);
      }
      return true;
    }
    default:
      return false;
  }
}

// Describes an ARGB32 or RGB24 image surface; false for any other surface.
bool DescribeImageSurface(cairo_surface_t* surface, BitmapImageDesc& bitmap) {
  // The description points into the surface's own memory, so it is valid only while the surface
  // lives and is not drawn on.
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  // Finishes any pending drawing, so that the memory read through the data pointer is up to date.
  cairo_surface_flush(surface);
  // Clears what an earlier use left behind; the fields not set below rely on the type's defaults.
  bitmap = {};
  bitmap.data = cairo_image_surface_get_data(surface);
  bitmap.pixelsWide = std::uint32_t(cairo_image_surface_get_width(surface));
  bitmap.pixelsHigh = std::uint32_t(cairo_image_surface_get_height(surface));
  bitmap.bytesPerRow = std::uint32_t(cairo_image_surface_get_stride(surface));
  // The top byte of an RGB24 word is undefined. Declaring three samples sends such pixels through
  // OpaquePixel, which sets alpha to 255 instead of reading that byte.
  bitmap.samplesPerPixel = format == CAIRO_FORMAT_ARGB32 ? 4 : 3;
  bitmap.order = EBitmapSampleOrder::NativeARGB32;
  return true;
}

// Calls fill once per source row, from 0 upwards, with the place that row has in the surface.
// Flipping changes only the place: with a height of 3, source row 0 is written to surface row 2. A
// zero side, or one too large for cairo's int sizes, gives null.
CairoSurfacePtr CairoSurfaceFromRows(std::uint32_t width, std::uint32_t height,
                                     const RowFiller& fill, EImageYFlipped flipped) {
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return nullptr;
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height)));
  // Cairo reports a failed creation through the status of the returned surface, not by a null
  // pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  std::uint8_t* data = cairo_image_surface_get_data(surface.get());
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface.get()));
  for (std::uint32_t i = 0; i < height; ++i) {
    const std::uint32_t row = flipped != kImageNotFlipped ? height - 1 - i : i;
    // Cairo rows are 4-byte aligned.
    fill(reinterpret_cast<std::uint32_t*>(data + row * stride), i);
  }
  // The rows were written behind cairo's back; without this call it may go on using what it had
  // cached of the surface.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Reads bitmaps with grey or RGB samples of 8 or 16 bits, alpha first or last, into an
// ARGB32 surface; null for anything else.
CairoSurfacePtr SamplesToSurface(const BitmapImageDesc& bitmap) {
  const unsigned spp = bitmap.samplesPerPixel, bps = bitmap.bitsPerSample;
  const bool grey = bitmap.colourSpace == EBitmapColourSpace::DeviceWhite;
  // A pixel may be wider than its samples, as with three 8-bit samples in 32 bits; the spare bytes
  // are stepped over. It must be a whole number of bytes, since src advances by bytes.
  const bool readable = !bitmap.planar && (bitmap.format & kBitmapFormatFloatingPoint) == 0 &&
                        bitmap.order == EBitmapSampleOrder::Bytes && (bps == 8 || bps == 16) &&
                        (grey ? (spp == 1 || spp == 2)
                              : IsRGBSpace(bitmap.colourSpace) && (spp == 3 || spp == 4)) &&
                        bitmap.bitsPerPixel % 8 == 0 && bitmap.bitsPerPixel >= spp * bps;
  if (!readable || bitmap.data == nullptr) return nullptr;
  const std::size_t pixelBytes = bitmap.bitsPerPixel / 8;
  // A row shorter than its pixels would make the filler read beyond it.
  if (std::size_t{bitmap.pixelsWide} * pixelBytes > bitmap.bytesPerRow) return nullptr;

  const bool hasAlpha = spp == 2 || spp == 4;
  const bool alphaFirst = hasAlpha && (bitmap.format & kBitmapFormatAlphaFirst) != 0;
  const bool straight = (bitmap.format & kBitmapFormatAlphaNonpremultiplied) != 0;
  // One for grey and three for RGB, since the alpha sample is not counted.
  const unsigned colours = hasAlpha ? spp - 1 : spp;
  const unsigned firstColour = alphaFirst ? 1 : 0;
  const unsigned alphaIndex = alphaFirst ? 0 : spp - 1;
  auto sample = [bps](const std::uint8_t* pixel, unsigned index) -> std::uint32_t {
    if (bps == 8) return pixel[index];
    std::uint16_t v;
    std::memcpy(&v, pixel + 2 * index, 2);
    // Scales 0-65535 to 0-255, rounding to the nearest: 65535 gives 255, 32768 gives 128 and 32767
    // gives 127. The product stays well within 32 bits.
    return (std::uint32_t{v} * 255 + 32767) / 65535;
  };
  const RowFiller fill = [&](std::uint32_t* dest, std::uint32_t row) {
    const std::uint8_t* src = bitmap.data + std::size_t{row} * bitmap.bytesPerRow;
    for (std::uint32_t x = 0; x < bitmap.pixelsWide; ++x, src += pixelBytes) {
      // An alpha of 255 for pictures without one leaves each colour unchanged in both branches
      // below: (v * 255 + 127) / 255 is v, and v is never above 255.
      const std::uint32_t a = hasAlpha ? sample(src, alphaIndex) : 255;
      std::uint32_t c[3];
      for (unsigned k = 0; k < 3; ++k) {
        // Grey repeats its single sample for red, green and blue. With straight alpha the product
        // is rounded: a sample of 200 at alpha 128 gives 25727 / 255, which is 100.
        std::uint32_t v = sample(src, firstColour + (colours == 1 ? 0 : k));
        // Cairo needs valid premultiplied samples: never above alpha.
        v = straight ? (v * a + 127) / 255 : std::min(v, a);
        c[k] = v;
      }
      dest[x] = a << 24 | c[0] << 16 | c[1] << 8 | c[2];
    }
  };
  return CairoSurfaceFromRows(bitmap.pixelsWide, bitmap.pixelsHigh, fill, kImageNotFlipped);
}

}  // namespace

// source and target must be the same array or not overlap at all: with a partial overlap, a store
// could replace pixels that have not been read yet.
void SwapRedAndBlue(const std::uint32_t* source, std::uint32_t* target, std::size_t count) {
  // A whole picture's worth goes to the cores in stretches.
  ForEachStretchOnCores(count, std::size_t{1} << 18, [source, target](std::size_t from, std::size_t to) {
    if (source == target)
      SwapRedBlueRowInPlace(target + from, to - from);
    else
      SwapRedBlueRow(reinterpret_cast<const std::uint8_t*>(source + from), target + from, to - from);
  });
}

// Writes the map in the alpha form that its own premultiplied setting asks for, so that setting
// must be right before the call. The pixels are collected in a local array, and the map is
// untouched when false is returned.
bool CopyPixelsToCm32(const BitmapImageDesc& bitmap, CColourMap32bit& map) {
  const std::uint32_t width = bitmap.pixelsWide, height = bitmap.pixelsHigh;
  const std::size_t rowBytes = CopiedRowBytes(bitmap);
  // Checked before any read: rows need a data pointer and a stride that covers the bytes used. A
  // picture without rows passes even with no data.
  if (height != 0 && rowBytes != 0 && (bitmap.data == nullptr || rowBytes > bitmap.bytesPerRow))
    return false;
  CColourMap32bit::Pixels pixels;
  // A layout that is not read, or a width of zero, still succeeds: the map gets the bitmap's size
  // with every pixel 0, which is transparent.
  if (rowBytes == 0) pixels.assign(std::size_t{width} * height, 0);
  if (rowBytes != 0) {
    const std::size_t step = bitmap.bitsPerPixel / 8;
    const bool straightIn = (bitmap.format & kBitmapFormatAlphaNonpremultiplied) != 0;
    const bool premultipliedOut = map.IsPremultiplied();
    // One flag says straight and the other premultiplied, so the two being different means that
    // both sides have the same alpha form and no colour has to be recalculated.
    if (bitmap.samplesPerPixel == 4 && step == 4 && bitmap.order == EBitmapSampleOrder::NativeARGB32 &&
        straightIn != premultipliedOut) {
      // Alpha stays as it is: only red and blue change places, in one pass.
      pixels.resize(std::size_t{width} * height);
      for (std::size_t y = 0; y < height; ++y)
        SwapRedBlueRow(bitmap.data + y * bitmap.bytesPerRow, pixels.data() + y * width, width);
      auto refs = map.ImplData();
      refs.pixels->swap(pixels);
      *refs.width = width;
      *refs.height = height;
      return true;
    }
    // Grown a row at a time, so that the picture is written once rather than zeroed first.
    pixels.reserve(std::size_t{width} * height);
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint8_t* src = bitmap.data + y * bitmap.bytesPerRow;
      // The reserve above covers the whole picture, so growing does not move the rows already
      // written. The pointer is still taken after the resize, when the new row exists.
      pixels.resize(pixels.size() + width);
      std::uint32_t* dest = pixels.data() + y * width;
      if (bitmap.samplesPerPixel == 3) {
        for (std::size_t x = 0; x < width; ++x) dest[x] = OpaquePixel(bitmap, src + x * step);
        continue;
      }
      for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t pixel = RgbaPixel(bitmap, src + x * step);
        // Alpha is in bits 24-31 in either channel order. The skipped values need no work: 255
        // leaves colours as they are when multiplying, and at 0 there is no colour to recover by
        // dividing.
        const std::uint32_t a = pixel >> 24;
        // Both routines are blind to the channel order.
        if (straightIn && premultipliedOut && a != 255) {
          pixel = PremultiplyARGB(pixel);
        } else if (!straightIn && !premultipliedOut && a != 0) {
          pixel = UnPremultiplyARGB(pixel);
        }
        dest[x] = pixel;
      }
    }
  }
  // Swapping hands the finished array over without copying; the map's former pixels are freed with
  // the local one. Pixels, width and height have to change together, as the size tells how the
  // array is read.
  auto refs = map.ImplData();
  refs.pixels->swap(pixels);
  *refs.width = width;
  *refs.height = height;
  return true;
}

// Takes the direct copy for 8-bit RGB with alpha last or without alpha. Alpha first, grey, 16-bit
// samples and the like go through a premultiplied surface and cairo. A direct copy that fails is
// not tried again the other way.
bool BitmapImageToCM32(const BitmapImageDesc& bitmap, CColourMap32bit& map) {
  const bool eightBitRGB = bitmap.bitsPerSample == 8 && !bitmap.planar && IsRGBSpace(bitmap.colourSpace);
  const bool direct =
      eightBitRGB && ((bitmap.samplesPerPixel == 4 &&
                       (bitmap.format == 0 || bitmap.format == kBitmapFormatAlphaNonpremultiplied)) ||
                      (bitmap.samplesPerPixel == 3 && bitmap.format == 0));
  if (direct) return CopyPixelsToCm32(bitmap, map);
  const CairoSurfacePtr rendered = SamplesToSurface(bitmap);
  if (!rendered) return false;
  return CairoSurfaceToCM32LimitSize(rendered.get(), map, 0, kMaxRenderDimension);
}

// The returned filler keeps the pointer, not the pixels, so they must stay alive until the last
// row is filled. Source rows are taken as width words each, with no gap between them.
RowFiller RowFiller_AxGx_To_CairoARGB32(const std::uint32_t* pixels, std::uint32_t width,
                                        ERowFiller_AxGx_Fmt format, bool premultiplied) {
  const bool swap = format != kRowFillerARGB;
  return [pixels, width, swap, premultiplied](std::uint32_t* dest, std::uint32_t row) {
    const std::uint32_t* src = pixels + std::size_t{row} * width;
    // Premultiplied ARGB is already what cairo stores, so the row is copied as it is.
    if (!swap && premultiplied) {
      std::memcpy(dest, src, std::size_t{width} * 4);
      return;
    }
    for (std::uint32_t i = 0; i < width; ++i) {
      std::uint32_t p = swap ? ARGBu32le::FromABGR(src[i]).value : src[i];
      dest[i] = premultiplied ? p : PremultiplyARGB(p);
    }
  };
}

// The surface owns its own copy of the pixels, so the caller's array is no longer needed after the
// call.
CairoSurfacePtr CairoSurfaceFromARGB(std::uint32_t width, std::uint32_t height,
                                     const std::uint32_t* pixels, bool premultiplied,
                                     EImageYFlipped flipped) {
  if (pixels == nullptr) return nullptr;
  return CairoSurfaceFromRows(
      width, height, RowFiller_AxGx_To_CairoARGB32(pixels, width, kRowFillerARGB, premultiplied),
      flipped);
}

CairoSurfacePtr CairoSurfaceFromABGR(std::uint32_t width, std::uint32_t height,
                                     const std::uint32_t* pixels, bool premultiplied,
                                     EImageYFlipped flipped) {
  if (pixels == nullptr) return nullptr;
  return CairoSurfaceFromRows(
      width, height, RowFiller_AxGx_To_CairoARGB32(pixels, width, kRowFillerABGR, premultiplied),
      flipped);
}

// The map's words are ABGR, hence this route. A map with a zero side gives null, because
// CairoSurfaceFromRows refuses it.
CairoSurfacePtr CairoSurfaceFromCM32(const CColourMap32bit& map, EImageYFlipped flipped) {
  const CommonTypes::SizeI size = map.GetSize();
  return CairoSurfaceFromABGR(std::uint32_t(size.width), std::uint32_t(size.height), map.GetData(),
                              map.IsPremultiplied(), flipped);
}

// ARGB32 and RGB24 image surfaces are read pixel for pixel, with no drawing. Other image formats
// and recordings are drawn into an ARGB32 surface first.
bool CairoSurfaceToCM32(cairo_surface_t* surface, CColourMap32bit& map) {
  BitmapImageDesc bitmap;
  if (DescribeImageSurface(surface, bitmap)) return BitmapImageToCM32(bitmap, map);
  return CairoSurfaceToCM32LimitSize(surface, map, 0, kMaxRenderDimension);
}

bool CairoSurfaceToCM32LimitSize(cairo_surface_t* surface, CColourMap32bit& map, int minDimension,
                                 int maxDimension) {
  double x0, y0, width, height;
  // Written as a negated comparison so that a NaN size is refused too.
  if (!SurfaceExtent(surface, x0, y0, width, height) || !(width > 0 && height > 0)) return false;
  const double scale =
      Maths::GetScaleForImageMinMaxDimension(width, height, minDimension, maxDimension);
  double targetWidth = width, targetHeight = height;
  if (scale != 1) {
    targetWidth *= scale;
    targetHeight *= scale;
  }
  // Comes before the conversions to int: a side below 1 would be cut to 0, and converting a double
  // beyond the int range is undefined.
  if (!(targetWidth >= 1 && targetHeight >= 1 && targetWidth <= INT_MAX && targetHeight <= INT_MAX))
    return false;
  // The conversion drops fractions, but the scale below keeps them: 201 x 101 at 0.5 gives a 100 x
  // 50 surface, still drawn at exactly 0.5, and the last half pixel falls outside.
  CairoSurfacePtr target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(targetWidth),
                                                    int(targetHeight)));
  if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) return false;

  cairo_t* cr = cairo_create(target.get());
  // From here on, coordinates are in the source's units, so the rectangle below uses the unscaled
  // width and height.
  cairo_scale(cr, targetWidth / width, targetHeight / height);
  // Moves the source's origin to the corner of the target; a recording that begins at (10, 20)
  // would otherwise be drawn off its place.
  cairo_set_source_surface(cr, surface, -x0, -y0);
  // Scaled images keep their edge pixels rather than fading into transparency.
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  // A cairo context keeps its first error, so one check after the drawing covers all the calls
  // above. It has to be read before the context is destroyed.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return false;

  BitmapImageDesc bitmap;
  return DescribeImageSurface(target.get(), bitmap) && CopyPixelsToCm32(bitmap, map);
}

// The caller owns one reference to the result in every case: either another reference to the same
// surface, when its extent is unknown or at most 0.1 in a direction, or a new cropped surface. A
// crop that leaves a zero side gives null.
CairoSurfacePtr AutoCropTransparencyInCairoSurface(cairo_surface_t* surface) {
  if (surface == nullptr) return nullptr;
  double x0, y0, width = 0, height = 0;
  if (!SurfaceExtent(surface, x0, y0, width, height) || width <= 0.1 || height <= 0.1)
    return CairoSurfacePtr(cairo_surface_reference(surface));
  CColourMap32bit map;
  CairoSurfaceToCM32LimitSize(surface, map, 0, kMaxRenderDimension);
  CColourMap32bit cropped;
  map.MakeAutoCroppingForTransparent(&cropped);
  const CommonTypes::SizeI size = cropped.GetSize();
  return CairoSurfaceFromABGR(std::uint32_t(size.width), std::uint32_t(size.height),
                              cropped.GetData(), cropped.IsPremultiplied(), kImageNotFlipped);
}

// Paints the pattern over a 16 x 16 square of the fallback colour and averages the square, so
// gradients and images come down to one colour, and translucent patterns let the fallback show
// through. The second value returned is 0 on success and 2, with the fallback itself, on failure.
RGBAViaBitmap CairoPatternToRGBAViaBitmap(cairo_pattern_t* colour, std::uint32_t fallback) {
  constexpr std::uint32_t kSide = 16;
  const RGBAViaBitmap failed{fallback, 2};
  if (colour == nullptr || cairo_pattern_status(colour) != CAIRO_STATUS_SUCCESS) return failed;
  const CColourMap32bit square(kSide, kSide, fallback);
  const CairoSurfacePtr surface = CairoSurfaceFromCM32(square, kImageNotFlipped);
  if (!surface) return failed;
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source(cr, colour);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, 0, 0, kSide, kSide);
  cairo_fill(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  if (!drawn) return failed;

  // One pixel for the whole square: the rounded mean of every premultiplied sample.
  cairo_surface_flush(surface.get());
  const std::uint8_t* data = cairo_image_surface_get_data(surface.get());
  const std::size_t stride = std::size_t(cairo_image_surface_get_stride(surface.get()));
  // A sum reaches at most 256 x 255 = 65280, far below the limit of 32 bits.
  std::uint32_t sums[4] = {};
  for (std::uint32_t y = 0; y < kSide; ++y)
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const std::uint32_t word = LoadWord(data + y * stride + 4 * x);
      for (int k = 0; k < 4; ++k) sums[k] += (word >> (8 * k)) & 0xFFu;
    }
  // Adding half the pixel count before dividing rounds to the nearest: with half the samples 255
  // and half 0, (32640 + 128) / 256 gives 128.
  std::uint32_t argb = 0;
  for (int k = 0; k < 4; ++k)
    argb |= std::min<std::uint32_t>(255, (sums[k] + kSide * kSide / 2) / (kSide * kSide)) << (8 * k);
  // The mean is not divided by alpha, so a translucent result has premultiplied colours; only the
  // channel order changes here.
  return {ARGBu32le{argb}.ToABGR(), 0};
}

}  // namespace KyvSoftware::Graphics
