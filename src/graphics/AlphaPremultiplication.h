#pragma once
// Moving pixels of the image service's layout (blue in bits 0-7, green 8-15, red 16-23,
// alpha 24-31) between premultiplied and straight alpha, and flattening them onto a
// background. Buffers are rows of `stride` bytes; only the first min(width, stride / 4)
// pixels of a row are pixels.
#include <cstdint>
#include <vector>

namespace KyvSoftware::Graphics {

// Alpha 0 gives 0 and alpha 255 the pixel unchanged; otherwise c -> (c * A + 127) / 255.
std::uint32_t PremultiplyARGB(std::uint32_t pixel);
// Alpha 0 gives 0 and alpha 255 the pixel unchanged; otherwise c -> min(255, (c * 255 + A / 2) / A).
std::uint32_t UnPremultiplyARGB(std::uint32_t pixel);

// height x stride bytes of straight pixels; bytes after a row's pixels are 0.
std::vector<std::uint8_t> ConvertToNonPMA(const std::uint8_t* pixels, unsigned width, unsigned height,
                                          unsigned stride);

// A copy of height x stride bytes in which every pixel with alpha below 255 is composited
// over the background (red in bits 0-7, green 8-15, blue 16-23) and made opaque; the body
// of the image service's MakeOpaqueARGB.
// One pixel of MakeOpaqueARGBPixels.
inline std::uint32_t MakeOpaqueARGBPixel(std::uint32_t background, std::uint32_t pixel,
                                         bool premultiplied) {
  const std::uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  std::uint32_t out = 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    // Pixel channel at shift 8k meets the background channel of the other layout.
    const std::uint32_t c = (pixel >> (8 * k)) & 0xFFu, bg = (background >> (16 - 8 * k)) & 0xFFu;
    const std::uint32_t v = premultiplied
                                ? ((bg + c) * 255 - a * bg + 127) / 255
                                : ((bg * 255 + c * a) * 255 - a * 255 * bg + 32512) / 65025;
    out |= (v < 255 ? v : 255) << (8 * k);
  }
  return out;
}

std::vector<std::uint8_t> MakeOpaqueARGBPixels(std::uint32_t background, unsigned width,
                                               unsigned height, const std::uint8_t* pixels,
                                               unsigned stride, bool premultiplied);

}  // namespace KyvSoftware::Graphics
