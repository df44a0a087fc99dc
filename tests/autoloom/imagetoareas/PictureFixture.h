#pragma once
// Small 32-bit pictures of coloured rectangles for the tests of automatic creation.
#include <cstdint>

#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::AutoloomTesting {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;  // opaque, red in the low byte
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kBlue = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

inline void FillRect(Graphics::CColourMap32bit& picture, int x0, int y0, int w, int h, std::uint32_t colour) {
  const int width = picture.GetSize().width;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) picture.GetData()[y * width + x] = colour;
}

}  // namespace KyvSoftware::AutoloomTesting
