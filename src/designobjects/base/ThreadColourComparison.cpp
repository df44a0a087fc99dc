#include "designobjects/base/ThreadColourComparison.h"

#include <algorithm>
#include <cmath>

namespace KyvSoftware {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb Split(std::uint32_t packed) {
  return {static_cast<double>(packed & 0xFF), static_cast<double>((packed >> 8) & 0xFF),
          static_cast<double>((packed >> 16) & 0xFF)};
}

std::uint32_t Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16;
}

}  // namespace

double CdbCompareColours(std::uint32_t a, std::uint32_t b) {
  const Rgb x = Split(a);
  const Rgb y = Split(b);
  // Deliberately not the common luma weights.
  const double brightnessX = 0.349 * x.r + 0.537 * x.g + 0.114 * x.b;
  const double brightnessY = 0.349 * y.r + 0.537 * y.g + 0.114 * y.b;
  const double dr = x.r - y.r;
  const double dg = x.g - y.g;
  const double db = x.b - y.b;
  const double euclidean = std::sqrt(dr * dr + dg * dg + db * db);
  // Black against white: 441.673 (RGB distance) + 127.5 (half the brightness step).
  return (0.5 * std::fabs(brightnessX - brightnessY) + euclidean) / 569.173;
}

std::uint32_t CompareVariegatedColours(const std::uint32_t* a, std::uint32_t countA,
                                       const std::uint32_t* b, std::uint32_t countB) {
  const std::uint32_t pairs = std::min({countA, countB, 4u});
  std::uint32_t result = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    std::uint32_t byte = 255;
    if (i < pairs) {
      const double scaled = CdbCompareColours(a[i], b[i]) * 255.0 + 0.5;
      byte = std::min(static_cast<std::uint32_t>(scaled), 255u);
    }
    result |= byte << (8 * (3 - i));
  }
  return result;
}

std::uint32_t CdbGetNearestColour2(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   const PaletteColourAt& palette, std::uint32_t count) {
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  if (count == 0) return kNone;
  const std::uint32_t target = Pack(red, green, blue);
  double best = 2.0;  // above any distance
  std::uint32_t answer = kNone;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t r = 0, g = 0, b = 0;
    palette(i, r, g, b);
    const double distance = CdbCompareColours(Pack(r, g, b), target);
    if (distance < best) {
      best = distance;
      answer = i;
    }
  }
  return answer;
}

int CdbGetNearestColour(const ColourData& target, const ColourData* palette, int count) {
  if (count <= 0) return -1;
  const std::uint32_t colour = target.colours[0];
  const PaletteColourAt entry = [palette](std::uint32_t index, std::uint8_t& r, std::uint8_t& g,
                                          std::uint8_t& b) {
    const std::uint32_t packed = palette[index].colours[0];
    r = static_cast<std::uint8_t>(packed);
    g = static_cast<std::uint8_t>(packed >> 8);
    b = static_cast<std::uint8_t>(packed >> 16);
  };
  return static_cast<int>(CdbGetNearestColour2(static_cast<std::uint8_t>(colour),
                                               static_cast<std::uint8_t>(colour >> 8),
                                               static_cast<std::uint8_t>(colour >> 16), entry,
                                               static_cast<std::uint32_t>(count)));
}

}  // namespace KyvSoftware
