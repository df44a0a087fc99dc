#include "zr4/drawing/Gamma.h"

#include <math.h>

#include <algorithm>

namespace KyvSoftware::Zr4 {

namespace {

GammaTable MakeGammaTable() {
  GammaTable table{};
  // Single precision throughout: the factors are the float values of 1/255, 1/4095 and
  // 1/2.2, and the power is powf, so that every entry is the one the shading expects.
  for (int i = 0; i < 256; ++i) {
    const float v = ::powf(static_cast<float>(i) * 0.003921569f, 2.2f) * 65535.0f;
    table.toLinear[i] = static_cast<std::uint16_t>(std::min(65535, static_cast<int>(v)));
  }
  for (int i = 0; i < 4096; ++i) {
    const float v = ::powf(static_cast<float>(i) * 0.00024420026f, 0.45454544f) * 255.0f;
    table.toGamma[i] = static_cast<std::uint8_t>(std::min(255, static_cast<int>(v)));
  }
  return table;
}

}  // namespace

const GammaTable* gamma() {
  static const GammaTable s_gamma = MakeGammaTable();
  return &s_gamma;
}

std::uint8_t ByteFromLinear(double linear) { return ByteFromLinear(*gamma(), linear); }

}  // namespace KyvSoftware::Zr4
