#pragma once
// The colour word of colour reduction: alpha in bits 24-31, red 16-23, green 8-15,
// blue 0-7 (bytes B, G, R, A in memory) - red and blue the other way round from the
// colour map's pixels.
#include <cstdint>
#include <utility>
#include <vector>

namespace KyvSoftware::Graphics {

struct ARGBu32le {
  std::uint32_t value = 0;

  constexpr std::uint8_t alpha() const { return std::uint8_t(value >> 24); }
  constexpr std::uint8_t red() const { return std::uint8_t(value >> 16); }
  constexpr std::uint8_t green() const { return std::uint8_t(value >> 8); }
  constexpr std::uint8_t blue() const { return std::uint8_t(value); }

  // Both directions exchange bits 0-7 with bits 16-23.
  static constexpr ARGBu32le FromABGR(std::uint32_t pixel) {
    return {(pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu)};
  }
  constexpr std::uint32_t ToABGR() const { return FromABGR(value).value; }

  friend constexpr bool operator==(const ARGBu32le&, const ARGBu32le&) = default;
};

// Colours each with a pixel count (or, for palettes, a value of the caller's).
using ColourAndCount = std::pair<ARGBu32le, std::uint32_t>;
using ColourRange = std::vector<ColourAndCount>;

}  // namespace KyvSoftware::Graphics
