#pragma once
// Conversions between 8-bit gamma-encoded colour channels and the linear light in which
// stitches are shaded: a byte becomes a linear value of 0 ... 4095.9375, and a linear
// value, clamped to 0 ... 4095, becomes a byte again (exponents 2.2 and 1 / 2.2).
#include <cstdint>

namespace KyvSoftware::Zr4 {

struct GammaTable {
  std::uint16_t toLinear[256];  // byte -> linear * 16
  std::uint8_t toGamma[4096];   // whole linear value -> byte
};
static_assert(sizeof(GammaTable) == 4608);

// The process-wide table, computed on first use.
const GammaTable* gamma();

// The linear value of a colour byte.
inline float LinearFromByte(std::uint8_t b) { return gamma()->toLinear[b] * 0.0625f; }

// The byte of a linear value truncated toward zero; values outside 0 ... 4095 (NaN too)
// are clamped first, so shading that overshoots never reads outside the table. Floats
// convert exactly, so one overload serves both precisions.
std::uint8_t ByteFromLinear(double linear);

// The same through a table at hand, for loops that convert many values.
inline std::uint8_t ByteFromLinear(const GammaTable& table, double linear) {
  int index = 0;
  if (linear >= 4095.0)
    index = 4095;
  else if (linear > 0.0)
    index = static_cast<int>(linear);
  return table.toGamma[index];
}

}  // namespace KyvSoftware::Zr4
