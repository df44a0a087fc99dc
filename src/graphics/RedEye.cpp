// Red-eye correction of CImageEnhance.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/Region.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;
using CommonTypes::RectI;

namespace {

// Right and bottom are exclusive, so they may equal the map's width and height. Empty and inverted
// rectangles fail, which lets the callers turn the differences of the sides into unsigned sizes.
bool RectOnMap(const CColourMap32bit& map, const RectI& rect) {
  const CommonTypes::SizeI size = map.GetSize();
  return rect.left < rect.right && rect.top < rect.bottom && rect.left >= 0 && rect.top >= 0 &&
         rect.right <= size.width && rect.bottom <= size.height && map.GetData() != nullptr;
}

}  // namespace

// The selections check the rectangle first: a region for a rectangle off the map would be
// wasted, and a huge one could exhaust memory.
void CImageEnhance::RemoveRedEyeEllipseSelection(CColourMap32bit& map, const RectI& rect) {
  if (!RectOnMap(map, rect)) return;
  CRgn region;
  // Integer halves: left 10 and right 21 give centre 15 and radius 5.
  region.CreateEllipseRgnWinding((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
                                 (rect.right - rect.left) / 2, (rect.bottom - rect.top) / 2);
  ApplyRedEyeCorrection(map, rect, &region);
}

void CImageEnhance::RemoveRedEyeFreehandSelection(CColourMap32bit& map, const RectI& rect, const PointI* points,
                                                  std::int32_t count) {
  if (!RectOnMap(map, rect)) return;
  CRgn region;
  // The points are in map coordinates, like the rectangle. A null or empty list leaves the region
  // without spans, so no point lies inside and the picture keeps its pixels.
  region.CreatePolygonRgnWinding(points, count);
  ApplyRedEyeCorrection(map, rect, &region);
}

// Works on a copy of the rectangle: redness per pixel is scaled to a 0..255 mask, the mask is
// smoothed, and its values then weigh the correction. A null region means the whole rectangle
// counts.
void CImageEnhance::ApplyRedEyeCorrection(CColourMap32bit& map, const RectI& rect, const CRgn* region) {
  if (!RectOnMap(map, rect)) return;
  const CommonTypes::SizeI size = map.GetSize();
  const std::size_t width = std::size_t(rect.right - rect.left), height = std::size_t(rect.bottom - rect.top);
  const std::size_t stride = std::size_t(size.width);
  std::uint32_t* const origin = map.GetData() + std::size_t(rect.top) * stride + std::size_t(rect.left);

  std::vector<std::uint32_t> pixels(width * height);
  for (std::size_t row = 0; row < height; ++row)
    std::copy_n(origin + row * stride, width, pixels.begin() + std::ptrdiff_t(row * width));

  // Redness: how far red stands above the mean of green and blue, less the brightness.
  std::vector<std::int32_t> redness(pixels.size());
  std::int32_t most = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const double r = pixels[i] & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = (pixels[i] >> 16) & 0xFF;
    // Red 200 with green and blue 50 gives 300 - 87.5 = 212.5; grey 100 gives 0 - 100 and counts
    // as 0. Pure red reaches the maximum of 446.25.
    const double rho = ((g + b) * -0.5 + r) * 2 - (b * 0.15 + (g * 0.6 + r * 0.25));
    redness[i] = rho > 0 ? static_cast<std::int32_t>(rho * 1000) : 0;
    most = std::max(most, redness[i]);
  }
  // Nothing red to correct; this also keeps the division by most below away from zero.
  if (most == 0) return;

  CColourMap32bit mask(std::uint32_t(width), std::uint32_t(height), 0xFF000000u);
  std::uint32_t* maskPixels = mask.GetData();
  for (std::size_t row = 0; row < height; ++row)
    for (std::size_t column = 0; column < width; ++column) {
      const std::size_t i = row * width + column;
      std::int32_t v = redness[i] * 255 / most;  // at most 446250 x 255: fits
      // Cut to the region before smoothing, so that the edge of the selection is softened as well.
      if (region != nullptr &&
          !region->ContainsPoint({rect.left + std::int32_t(column), rect.top + std::int32_t(row)}))
        v = 0;
      maskPixels[i] = 0xFF000000u | std::uint32_t(std::clamp(v, 0, 255));
    }
  // The weights add up to the divisor 16, so even areas keep their value. The mask is read again
  // through maskPixels, which relies on Conv3x3 leaving the buffer in place.
  const CConvMatrix smooth{{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
  Conv3x3(&mask, smooth);
  Conv3x3(&mask, smooth);

  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t m = maskPixels[i] & 0xFF;
    if (m == 0) continue;
    const double t = m / 255.0;
    const std::uint32_t p = pixels[i];
    const std::int32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    // Any non-zero weight turns the pixel grey; the weight decides how much of its red still
    // counts. At full weight, red 200 with green and blue 50 is pulled to 50, giving level 150 / 3
    // = 50. Alpha is kept.
    const std::int32_t pulled = static_cast<std::int32_t>((g + b) * t * 0.5 + r * (1 - t));
    const std::uint32_t level = std::uint32_t(pulled + g + b) / 3;
    pixels[i] = (p & 0xFF000000u) | level | level << 8 | level << 16;
  }

  for (std::size_t row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + std::ptrdiff_t(row * width), width, origin + row * stride);
}

}  // namespace KyvSoftware::Graphics
