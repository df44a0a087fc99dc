// Tinting of CImageEnhance: multiply/overlay and solid blends in a gamma-2.2 linear space.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ImageEnhance.h"
#include "graphics/ImageEnhancePixels.h"

namespace KyvSoftware::Graphics {

using namespace ImageEnhancePixels;

namespace {

constexpr float kGamma = 2.2f;
constexpr float kInverseGamma = 1.0f / kGamma;

// Blending is single precision; the powers are taken in double precision.
float Linear(std::uint32_t level) {
  return static_cast<float>(std::pow(static_cast<double>(static_cast<float>(level) / 255.0f),
                                     static_cast<double>(kGamma)));
}

// Turns a linear value back into a level, rounding down. The negated test also sends NaN to 0, and
// the minimum holds results above 1 at 255.
std::uint32_t Level(float linear) {
  if (!(linear > 0.0f)) return 0;  // blend amounts outside 0..1 can leave 0..1
  const double level = std::floor(std::pow(static_cast<double>(linear), static_cast<double>(kInverseGamma)) * 255.0);
  return static_cast<std::uint32_t>(std::min(level, 255.0));
}

}  // namespace

void CImageEnhance::Colorize(CColourMap32bit& image, std::uint32_t rgb, float blendMultiplyOverlay,
                             float blendSolid) {
  if (IsEmpty(&image)) return;
  const float target[3] = {Linear(Channel(rgb, 0)), Linear(Channel(rgb, 1)), Linear(Channel(rgb, 2))};
  const bool premultiplied = image.IsPremultiplied();
  std::uint32_t* pixels = image.GetData();
  for (std::int64_t i = 0, n = PixelCount(image); i < n; ++i) {
    std::uint32_t pixel = pixels[i];
    const std::uint32_t alpha = Channel(pixel, 3);
    for (int c = 0; c < 3; ++c) {
      std::uint32_t level = Channel(pixel, c);
      // The blend needs straight levels: 64 at alpha 128 becomes 127. Alpha 0 has no straight
      // colour, and the test avoids dividing by it.
      if (premultiplied) level = alpha == 0 ? 0 : level * 255 / alpha;
      const float t = target[c];
      const float p = Linear(level);
      const float multiply = t * p;
      // Both halves give t at p = 0.5, so there is no jump. For t = 0.25 and p = 0.8 the upper
      // half gives 1 - 0.4 * 0.75 = 0.7.
      const float overlay = p <= 0.5f ? 2.0f * multiply : 1.0f - ((p - 0.5f) * -2.0f + 1.0f) * (1.0f - t);
      // An amount of 0 keeps the multiply result and 1 takes the overlay; blendSolid then moves
      // that towards the plain target, reaching it at 1.
      const float mixed = (overlay - multiply) * blendMultiplyOverlay + multiply;
      const float result = (t - mixed) * blendSolid + mixed;
      std::uint32_t out = Level(result);
      // Returns to the stored form. Both divisions cut, so a level can end one lower even without
      // a visible tint.
      if (premultiplied) out = out * alpha / 255;
      pixel = WithChannel(pixel, c, out);
    }
    pixels[i] = pixel;
  }
}

}  // namespace KyvSoftware::Graphics
