/*
 * Converts pixels between straight and premultiplied alpha and flattens them onto a background,
 * one pixel at a time with integer arithmetic. The buffer functions allocate a result of height
 * times stride bytes and hand a per-pixel function to ForEachPixel, which writes each answer at
 * the offset it was read from.
 */
#include "graphics/AlphaPremultiplication.h"

#include <algorithm>
#include <cstring>

namespace KyvSoftware::Graphics {

namespace {

std::uint32_t Channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

// Calls f(in, out) for every pixel of the buffer, both pointing at the pixel's bytes.
template <class F>
void ForEachPixel(const std::uint8_t* in, std::uint8_t* out, unsigned width, unsigned height,
                  unsigned stride, F&& f) {
  // A stride too short for the width cuts the row, so no pixel runs into the next one: width 10
  // with stride 18 gives 4 pixels.
  const std::size_t perRow = std::min<std::size_t>(width, stride / 4);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < perRow; ++x) {
      const std::size_t at = y * stride + 4 * x;
      std::uint32_t pixel;
      // Copied by bytes because neither buffer need be aligned for 32-bit access.
      std::memcpy(&pixel, in + at, 4);
      pixel = f(pixel);
      std::memcpy(out + at, &pixel, 4);
    }
}

}  // namespace

std::uint32_t PremultiplyARGB(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel;
  std::uint32_t result = a << 24;
  for (int shift = 0; shift < 24; shift += 8)
    result |= ((Channel(pixel, shift) * a + 127) / 255) << shift;
  return result;
}

std::uint32_t UnPremultiplyARGB(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel;
  std::uint32_t result = a << 24;
  // A channel above its alpha would pass 255 and spill into the next channel: 200 at alpha 100
  // gives 510, held to 255.
  for (int shift = 0; shift < 24; shift += 8)
    result |= std::min<std::uint32_t>(255, (Channel(pixel, shift) * 255 + a / 2) / a) << shift;
  return result;
}

std::vector<std::uint8_t> ConvertToNonPMA(const std::uint8_t* pixels, unsigned width, unsigned height,
                                          unsigned stride) {
  std::vector<std::uint8_t> result(std::size_t{height} * stride, 0);
  ForEachPixel(pixels, result.data(), width, height, stride, UnPremultiplyARGB);
  return result;
}

std::vector<std::uint8_t> MakeOpaqueARGBPixels(std::uint32_t background, unsigned width,
                                               unsigned height, const std::uint8_t* pixels,
                                               unsigned stride, bool premultiplied) {
  const std::size_t size = std::size_t{height} * stride;
  std::vector<std::uint8_t> result(size);
  // Copied whole first, so the bytes after a row's pixels stay those of the source.
  if (size != 0) std::memcpy(result.data(), pixels, size);
  ForEachPixel(pixels, result.data(), width, height, stride, [&](std::uint32_t pixel) {
    return MakeOpaqueARGBPixel(background, pixel, premultiplied);
  });
  return result;
}

}  // namespace KyvSoftware::Graphics
