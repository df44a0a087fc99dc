/*
 * Recolours a grey texture level towards a tint by way of integer hue, lightness and saturation.
 * SetColor breaks the tint down and caches it in Impl, operator() refreshes that cache when the
 * colour changes, and FromHls turns the adjusted values back into channels. Lightness and
 * saturation are cached on 0 to 255 but rescaled to 240 for FromHls, while hue stays on 240
 * throughout.
 */
#include "graphics/NorvekRecolour.h"

#include <algorithm>
#include <cstdlib>

namespace KyvSoftware::Graphics {

namespace {

// Integer HLS on a 240 scale; divisions truncate.
constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
// Stored for greys, where FromHls ignores the hue because saturation is 0.
constexpr int kUndefinedHue = 160;

// Ramps between m1 and m2 over 40 hue steps, + 20 rounding: m1 0, m2 240, hue 20 gives 120. One
// wrap suffices, as callers offset hue by at most 80.
int HueValue(int m1, int m2, int hue) {
  if (hue < 0) hue += kHlsMax;
  if (hue > kHlsMax) hue -= kHlsMax;
  if (hue > 160) return m1;
  if (hue >= 121) return m1 + ((m2 - m1) * (160 - hue) + 20) / 40;
  if (hue > 40) return m2;
  return m1 + ((m2 - m1) * hue + 20) / 40;
}

std::uint32_t FromHls(int hue, int lightness, int saturation) {
  if (saturation == 0) {
    const auto grey = static_cast<std::uint32_t>(lightness * kRgbMax / kHlsMax);
    return grey | grey << 8 | grey << 16;
  }
  const int m2 = lightness <= kHlsMax / 2 ? (lightness * (kHlsMax + saturation) + kHlsMax / 2) / kHlsMax
                                          : lightness + saturation - (lightness * saturation + kHlsMax / 2) / kHlsMax;
  const int m1 = 2 * lightness - m2;
  const auto channel = [&](int h) {
    return static_cast<std::uint32_t>((HueValue(m1, m2, h) * kRgbMax + kHlsMax / 2) / kHlsMax);
  };
  return channel(hue + 80) | channel(hue) << 8 | channel(hue - 80) << 16;
}

}  // namespace

void CNorvekRecolour::Impl::SetColor(std::uint32_t newColour) {
  const int r = static_cast<int>(newColour & 0xFF), g = static_cast<int>((newColour >> 8) & 0xFF),
            b = static_cast<int>((newColour >> 16) & 0xFF);
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  const int sum = max + min, difference = max - min;
  const int l = (sum * kHlsMax + kRgbMax) / (2 * kRgbMax);
  int h = kUndefinedHue, s = 0;
  if (difference != 0) {
    // Unequal channels keep sum within 1 to 509, so neither divisor is 0.
    s = l <= kHlsMax / 2 ? (difference * kHlsMax + sum / 2) / sum
                         : (difference * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    const int rd = ((max - r) * (kHlsMax / 6) + difference / 2) / difference;
    const int gd = ((max - g) * (kHlsMax / 6) + difference / 2) / difference;
    const int bd = ((max - b) * (kHlsMax / 6) + difference / 2) / difference;
    if (r == max)
      h = bd - gd;
    else if (g == max)
      h = kHlsMax / 3 + rd - bd;
    else
      h = 2 * kHlsMax / 3 + gd - rd;
    // Happens when red leads and blue exceeds green: magenta gives 0 - 40, which becomes 200.
    if (h < 0) h += kHlsMax;
    if (h > kHlsMax) h -= kHlsMax;
  }
  hue = static_cast<std::uint16_t>(h);
  lightness = static_cast<std::uint16_t>(l * kRgbMax / kHlsMax);
  saturation = static_cast<std::uint16_t>(s * kRgbMax / kHlsMax);
  colour = newColour;
  hasColour = true;
}

CNorvekRecolour::CNorvekRecolour() : m_impl(std::make_unique<Impl>()) {}

CNorvekRecolour::~CNorvekRecolour() = default;

std::uint32_t CNorvekRecolour::operator()(std::uint8_t grey, std::uint32_t colour) {
  Impl& tint = *m_impl;
  if (!tint.hasColour || tint.colour != colour) tint.SetColor(colour);
  // The texture's grey shifts the tint's lightness; distance from it costs saturation.
  int lum = static_cast<int>(grey + tint.lightness * 0.9 - 50.0);
  // Uses lum before clamping, so overshoot still costs saturation: grey 255 with lightness 200
  // gives lum 385 and a loss of 185, not 55.
  int sat = tint.saturation - std::abs(tint.lightness - lum);
  lum = std::clamp(lum, 0, kRgbMax);
  sat = std::clamp(sat, 0, kRgbMax);
  return FromHls(tint.hue, lum * kHlsMax / kRgbMax, sat * kHlsMax / kRgbMax);
}

}  // namespace KyvSoftware::Graphics
