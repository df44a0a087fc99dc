/*
 * Converts between plain pixel vectors and colour maps, so that a test can state its input as a
 * list and check a whole result with one comparison.
 */
#pragma once
// Small maps for graphics tests: built from pixel lists and read back as pixel lists.
#include <cstdint>
#include <vector>

#include "graphics/ColourMap32bit.h"

namespace GraphicsTest {

// Only the pointer and the sizes reach SetData, so pixels must hold at least width * height
// entries.
inline KyvSoftware::Graphics::CColourMap32bit MapOf(std::uint32_t width, std::uint32_t height,
                                                    const std::vector<std::uint32_t>& pixels,
                                                    bool premultiplied = false) {
  KyvSoftware::Graphics::CColourMap32bit map;
  map.SetData(pixels.data(), width, height);
  *map.ImplData().premultiplied = premultiplied;
  return map;
}

inline std::vector<std::uint32_t> PixelsOf(const KyvSoftware::Graphics::CColourMap32bit& map) {
  const auto size = map.GetSize();
  const std::uint32_t* p = map.GetData();
  if (p == nullptr) return {};
  return {p, p + static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height)};
}

// Neither overload checks x and y, so both must lie inside the map; this one returns a reference
// so that a test can set a pixel.
inline std::uint32_t& At(KyvSoftware::Graphics::CColourMap32bit& map, int x, int y) {
  return map.GetData()[static_cast<std::size_t>(y) * map.GetSize().width + x];
}

inline std::uint32_t At(const KyvSoftware::Graphics::CColourMap32bit& map, int x, int y) {
  return map.GetData()[static_cast<std::size_t>(y) * map.GetSize().width + x];
}

}  // namespace GraphicsTest
