// Flood fill of colour maps.
#include "graphics/FloodFill.h"

#include <cmath>

#include "graphics/ImageEnhance.h"

namespace KyvSoftware::Graphics {

// The map's buffer is wrapped in one reader that serves both for reading and writing, and
// FloodFill4 gets either an exact test or a per-channel one. Its rectangle has inclusive ends,
// hence width - 1 and height - 1.
void CImageEnhance::FloodFill(CColourMap32bit* map, std::uint32_t x, std::uint32_t y, RGBA colour,
                              std::int32_t tolerance) {
  if (map == nullptr || map->GetData() == nullptr) return;
  const CommonTypes::SizeI size = map->GetSize();
  if (size.width <= 0 || size.height <= 0) return;
  // A seed off the map would be read out of bounds.
  if (x >= static_cast<std::uint32_t>(size.width) || y >= static_cast<std::uint32_t>(size.height)) return;

  using Reader = FloodFillImpl::SimplePixelReader<std::uint32_t>;
  Reader reader{map->GetData(), size.width};
  const CommonTypes::PointI seed{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
  // Held by value: the fill overwrites the seed pixel while the tests still compare against its
  // old colour.
  const RGBA seedValue = Reader::GetAt(reader, seed.x, seed.y);

  if (tolerance == 0) {
    auto equal = [seedValue](RGBA pixel) { return pixel == seedValue; };
    FloodFill4<std::uint32_t>(reader, &Reader::GetScan, equal, reader, &Reader::GetAt, seed, 0, 0, size.width - 1,
                              size.height - 1, colour);
    return;
  }
  // Plain integer bounds, possibly beyond 0..255; 64 bits hold any int32 tolerance.
  const std::int64_t reach = static_cast<std::int64_t>(std::floor(tolerance / 100.0 * 255));
  // Tolerance 10 gives floor(25.5) = 25, so a seed level of 200 accepts 175..225. A negative
  // tolerance puts low above high (-1 gives a reach of -3): no pixel passes and only the seed,
  // which is filled untested, changes.
  std::int64_t low[4], high[4];
  for (int c = 0; c < 4; ++c) {
    const std::int64_t level = (seedValue >> (8 * c)) & 0xFFu;
    low[c] = level - reach;
    high[c] = level + reach;
  }
  // Alpha counts like a colour channel, so a pixel of the same colour but distant opacity stops
  // the fill.
  auto near = [&](RGBA pixel) {
    for (int c = 0; c < 4; ++c) {
      const std::int64_t level = (pixel >> (8 * c)) & 0xFFu;
      if (level < low[c] || level > high[c]) return false;
    }
    return true;
  };
  FloodFill4<std::uint32_t>(reader, &Reader::GetScan, near, reader, &Reader::GetAt, seed, 0, 0, size.width - 1,
                            size.height - 1, colour);
}

}  // namespace KyvSoftware::Graphics
