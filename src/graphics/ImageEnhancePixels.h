#pragma once
// Pixel helpers shared by the CImageEnhance sources; not part of the library's interface.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::Graphics::ImageEnhancePixels {

// Channel 0 red, 1 green, 2 blue, 3 alpha.
inline std::uint32_t Channel(std::uint32_t pixel, int c) { return (pixel >> (8 * c)) & 0xFFu; }

inline std::uint32_t WithChannel(std::uint32_t pixel, int c, std::uint32_t value) {
  return (pixel & ~(0xFFu << (8 * c))) | (value << (8 * c));
}

// Weighted luminance rounded half away from zero.
inline std::uint32_t GreyLevel(std::uint32_t pixel) {
  const double g = (0.3086 * Channel(pixel, 0) + 0.6094 * Channel(pixel, 1)) + 0.082 * Channel(pixel, 2);
  return static_cast<std::uint32_t>(std::clamp(std::round(g), 0.0, 255.0));
}

inline std::int64_t PixelCount(const CColourMap32bit& map) {
  const auto size = map.GetSize();
  return std::int64_t{static_cast<std::uint32_t>(size.width)} * static_cast<std::uint32_t>(size.height);
}

// Null, or nothing to work on.
inline bool IsEmpty(const CColourMap32bit* map) {
  return map == nullptr || PixelCount(*map) == 0 || map->GetData() == nullptr;
}

}  // namespace KyvSoftware::Graphics::ImageEnhancePixels
