// Rotation, cropping and scaling operations of CImageEnhance.
#include "graphics/ImageEnhance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/ImageRotate.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Graphics {

using CommonTypes::RectF;
using CommonTypes::RectI;
using CommonTypes::SizeF;
using CommonTypes::SizeI;

namespace {

// Lets a RotatedPixels own both the flattened copy allocated in RotateBitmapImpl and the buffer
// taken over from AllocAndRotate.
struct FreeRotated {
  void operator()(std::uint32_t* data) const { AllocatePolicyStdNew::Free(data); }
};
using RotatedPixels = std::unique_ptr<std::uint32_t[], FreeRotated>;

// Negative sides count as 0, so they cannot turn into huge unsigned sizes.
std::size_t PixelCount(const CColourMap32bit& map) {
  const SizeI s = map.GetSize();
  return std::size_t(std::max(s.width, 0)) * std::size_t(std::max(s.height, 0));
}

// Nearest integer, halves away from zero; false when v is no int.
bool RoundToInt(float v, int& out) {
  // The bound is the largest float below 2^31. Testing for being inside the range, rather than
  // outside, also refuses NaN, and keeps the conversion to int defined.
  if (!(v > -2147483520.0f && v < 2147483520.0f)) return false;
  out = Maths::RoundHalfAwayFromZero(v);
  return true;
}

// The alpha byte of colour is inverted: 0x00112233 gives the opaque background 0xFF112233, while
// alpha 255 gives a transparent one. Pixels with alpha below 255 are replaced whole by the
// background, not blended with it.
std::unique_ptr<CColourMap32bit> RotateBitmapImpl(const CColourMap32bit& source, std::uint32_t colour, float angle) {
  const std::uint32_t background = colour ^ 0xFF000000u;
  // What passes is brought into 0 up to 360, so -90 becomes 270. A tiny negative angle rounds to
  // exactly 360 when 360 is added, which the second loop takes back to 0.
  if (!std::isfinite(angle)) return nullptr;
  // fmod first: adding or subtracting 360 at a time never ends for huge angles.
  angle = std::fmod(angle, 360.0f);
  while (angle < 0) angle += 360;
  while (angle >= 360) angle -= 360;

  const SizeI size = source.GetSize();
  const std::uint32_t width = std::uint32_t(size.width), height = std::uint32_t(size.height);
  const std::uint32_t* pixels = source.GetData();
  // An angle this small keeps the size and skips the rotator, but still replaces the pixels that
  // are not opaque, as the full path does.
  if (std::fabs(angle) < 0.01f) {
    auto copy = std::make_unique<CColourMap32bit>(source);
    std::uint32_t* p = copy->GetData();
    for (std::size_t i = 0, n = PixelCount(*copy); i < n; ++i)
      if ((p[i] >> 24) < 255) p[i] = background;
    return copy;
  }

  const std::size_t n = PixelCount(source);
  RotatedPixels flat(AllocatePolicyStdNew::Allocate(n));
  if (!flat) return nullptr;
  for (std::size_t i = 0; i < n; ++i) flat[i] = (pixels[i] >> 24) < 255 ? background : pixels[i];
  const ImageRotator::Img input{flat.get(), width, height, std::uint32_t(AlignmentPolicyBmp::RowBytes(width))};
  const ImageRotator::Img turned = ImageRotator::AllocAndRotate(input, background, angle, nullptr);
  // Takes ownership at once, so the returns below release the buffer.
  RotatedPixels turnedPixels(turned.data);
  if (!turned.data) return nullptr;

  // The result has the rounded exact size, which need not equal that of the turned image. It
  // starts out filled with the background, so whatever the copy does not cover still has a defined
  // colour.
  const SizeF exact = CImageEnhance::GetRotateSize({float(width), float(height)}, angle);
  int outWidth, outHeight;
  if (!RoundToInt(exact.width, outWidth) || !RoundToInt(exact.height, outHeight)) return nullptr;
  outWidth = std::max(outWidth, 0);
  outHeight = std::max(outHeight, 0);
  auto result = std::make_unique<CColourMap32bit>(std::uint32_t(outWidth), std::uint32_t(outHeight), background);
  // The turned image is at least this large; take its top-left part, and never read past it.
  const std::uint32_t copyWidth = std::min(std::uint32_t(outWidth), turned.width);
  const std::uint32_t copyHeight = std::min(std::uint32_t(outHeight), turned.height);
  std::uint32_t* out = result->GetData();
  for (std::uint32_t y = 0; y < copyHeight; ++y) {
    // stride is in bytes, so the row address is worked out on a byte pointer.
    const std::uint32_t* row =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(turned.data) +
                                               std::size_t{turned.stride} * y);
    std::copy_n(row, copyWidth, out + std::size_t{std::uint32_t(outWidth)} * y);
  }
  return result;
}

}  // namespace

std::unique_ptr<CColourMap32bit> CImageEnhance::RotateBitmap(const CColourMap32bit* source, std::uint32_t colour, float angle) {
  if (source == nullptr) return nullptr;
  return RotateBitmapImpl(*source, colour, angle);
}

// Inverts the alpha byte here so that the inversion in RotateBitmapImpl cancels it and the value
// arrives unchanged.
std::unique_ptr<CColourMap32bit> CImageEnhance::RotateBitmap2(const CColourMap32bit& source, RotateBitmapBackgroundColour background,
                                               float angle) {
  return RotateBitmapImpl(source, std::uint32_t(background) ^ 0xFF000000u, angle);
}

// Flattening has to come before the rotation, which would otherwise replace each pixel that is not
// opaque by the background colour. It works on a copy, made only when such a pixel exists.
std::unique_ptr<CColourMap32bit> CImageEnhance::RotateBitmapWithPreFlatten(const CColourMap32bit& source,
                                                            std::uint32_t flatteningColour, std::uint32_t colour,
                                                            float angle) {
  const std::uint32_t* p = source.GetData();
  const std::size_t n = PixelCount(source);
  if (std::any_of(p, p + n, [](std::uint32_t pixel) { return (pixel >> 24) < 255; })) {
    CColourMap32bit flattened(source);
    MakeOpaque(flattened, flatteningColour, optional<unsigned char>());
    return RotateBitmapImpl(flattened, colour, angle);
  }
  return RotateBitmapImpl(source, colour, angle);
}

// Size of the upright box around the four corners after turning them about the centre; 100 x 50 at
// 90 degrees gives about 50 x 100. The first corner seeds the extremes, since starting from 0
// could stretch the box.
SizeF CImageEnhance::GetRotateSize(SizeF size, float angle) {
  const float r = static_cast<float>(angle * Maths::kDegreesToRadiansTenDigitPi);
  const float s = std::sin(r), c = std::cos(r);
  const float cx = size.width / 2, cy = size.height / 2;
  const float xs[4] = {0, size.width, 0, size.width}, ys[4] = {0, 0, size.height, size.height};
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const float dx = xs[i] - cx, dy = ys[i] - cy;
    const float x = cx + (dx * c - dy * s), y = cy + (dx * s + dy * c);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  return {maxX - minX, maxY - minY};
}

std::unique_ptr<CColourMap32bit> CImageEnhance::CropBitmap(const CColourMap32bit* source, const BitmapRatioRect& ratios) {
  if (source == nullptr) return nullptr;
  const SizeI size = source->GetSize();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // Clamping before rounding gives the same edges and keeps odd ratios (NaN, huge) harmless.
  auto edge = [](float ratio, std::int32_t extent) {
    float v = ratio * static_cast<float>(extent);
    if (!(v > 0.0f)) v = 0.0f;
    if (v > static_cast<float>(extent)) v = static_cast<float>(extent);
    // For very large extents the conversion to float can round upwards, so the rounded edge is
    // limited once more.
    return std::min(Maths::RoundHalfAwayFromZero(v), extent);
  };
  const RectI rect{edge(ratios.left, size.width), edge(ratios.top, size.height), edge(ratios.right, size.width),
                   edge(ratios.bottom, size.height)};
  return source->CropBitmap(rect);
}

// The crop fractions refer to the turned image, because rotation comes first. An angle of exactly
// 0 skips RotateBitmapImpl and so keeps pixels that are not opaque, whereas 360 goes through it
// and has them replaced by the background.
std::unique_ptr<CColourMap32bit> CImageEnhance::ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                         std::uint32_t colour, RectF crop, float scale) {
  if (source == nullptr) return nullptr;
  std::unique_ptr<CColourMap32bit> current;
  if (!(angle == 0)) current = RotateBitmapImpl(*source, colour, angle);
  // Skipped when the rectangle covers the whole image; otherwise position and size become the
  // left, top, right and bottom fractions CropBitmap takes.
  if (crop.x != 0 || crop.y != 0 || crop.x + crop.width != 1 || crop.y + crop.height != 1) {
    const CColourMap32bit* from = current ? current.get() : source;
    current = CropBitmap(from, {crop.x, crop.y, crop.x + crop.width, crop.y + crop.height});
  }
  if (scale != 1) {
    const CColourMap32bit* from = current ? current.get() : source;
    const SizeI size = from->GetSize();
    int width, height;
    std::unique_ptr<CColourMap32bit> scaled;
    if (RoundToInt(float(size.width) * scale, width) && RoundToInt(float(size.height) * scale, height))
      scaled = ResampleBitmap(from, {width, height}, true, false);
    // from may point to the map current owns, so the new map is finished before this assignment
    // frees the old one.
    current = std::move(scaled);
  }
  if (!current) current = std::make_unique<CColourMap32bit>(*source);
  return current;
}

// Chooses a scale from the size after turning and cropping. 400 x 200 with maximum 100 gives sx
// 0.25 and sy 0.5; the smaller wins and the result is 100 x 50.
std::unique_ptr<CColourMap32bit> CImageEnhance::ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                         std::uint32_t colour, RectF crop, std::int32_t minimum,
                                                         std::int32_t maximum) {
  if (source == nullptr) return nullptr;
  const SizeI size = source->GetSize();
  const SizeF turned = GetRotateSize({float(size.width), float(size.height)}, angle);
  const float W = turned.width * crop.width, H = turned.height * crop.height;
  const float most = float(maximum), least = float(minimum);
  const float sx = most / W, sy = most / H;
  float scale = 1;
  if (sx < 1 || sy < 1) {
    scale = std::min(sx, sy);
  } else {
    const float tx = least / W, ty = least / H;
    if (tx > 1 || ty > 1) {
      // The larger factor brings both sides up to the minimum, but the maximum has priority. 40 x
      // 20 with minimum 50 and maximum 90 gives m = 2.5, which would make the width 100, so sx =
      // 2.25 is used and the result is 90 x 45.
      const float m = std::max(tx, ty);
      scale = most < W * m ? sx : m;
      if (most < H * scale) scale = sy;
    }
  }
  return ScaleRotateAndCropImage(source, angle, colour, crop, scale);
}

}  // namespace KyvSoftware::Graphics
