// Photo correction of CImageEnhance: contrast, brightness, saturation, hue, gamma,
// sharpness and automatic levels.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ImageEnhance.h"
#include "graphics/ImageEnhancePixels.h"

namespace KyvSoftware::Graphics {

using namespace ImageEnhancePixels;

namespace {

// TransformColors takes a 32-bit count; huge maps go through in slices.
void Transform(CColourMap32bit& map, const ColorMatrix& matrix) {
  std::uint32_t* pixels = map.GetData();
  for (std::int64_t done = 0, n = PixelCount(map); done < n;) {
    // The minimum is taken in 64 bits before narrowing, and 1 << 30 fits the signed 32-bit count.
    // An empty map never enters the loop.
    const std::int32_t slice = static_cast<std::int32_t>(std::min<std::int64_t>(n - done, 1 << 30));
    matrix.TransformColors(pixels + done, slice);
    done += slice;
  }
}

// std::round takes halves away from zero, so 127.5 gives 128. The result must fit 32 bits, as the
// callers' bounded values do.
std::int32_t RoundHalfAway(double value) { return static_cast<std::int32_t>(std::round(value)); }

// Low and high levels cutting off more than `limit` pixels at each end.
void FindLevels(const std::int64_t (&histogram)[256], std::int64_t limit, int& low, int& high) {
  // If no level passes the limit, low stays 255 and high 0. That negative span makes
  // ApplyAutoColour leave the channel as it is.
  low = 255;
  std::int64_t running = 0;
  for (int i = 0; i < 256; ++i) {
    running += histogram[i];
    if (running > limit) {
      // One level outside the crossing, held at the end of the range. With limit 10, 6 pixels at
      // level 20 and 5 at 21, the total reaches 11 at 21 and low becomes 20.
      low = i == 0 ? 0 : i - 1;
      break;
    }
  }
  high = 0;
  running = 0;
  for (int j = 255; j >= 0; --j) {
    running += histogram[j];
    if (running > limit) {
      high = j == 255 ? 255 : j + 1;
      break;
    }
  }
}

}  // namespace

// Colour matrix first, then gamma, then sharpness, each working on the previous result in place. A
// neutral value skips its step, and all neutral leaves the pixels untouched.
void CImageEnhance::ProcessImage(CColourMap32bit* map, const ImageEnhanceParams& params) {
  if (map == nullptr) return;
  const bool contrast = params.contrast != 0;
  const bool brightness = params.brightness != 0;
  const bool saturation = params.saturation != 1;
  const bool hue = params.hue != 0;
  const bool gamma = params.gamma != 1;
  const bool sharpness = params.sharpness != 0;
  if (!contrast && !brightness && !saturation && !hue && !gamma && !sharpness) return;

  if (contrast || brightness || saturation || hue) {
    ColorMatrix matrix;
    matrix.Reset();
    if (contrast) {
      // Turns about the middle level 127.5; above neutral the factor reaches 8.
      double c = (std::clamp(params.contrast, -100.0, 100.0) + 100.0) / 100.0;
      // Only gains are cubed: contrast 50 gives 1.5 and then 3.375, while -50 stays at 0.5.
      if (c > 1.0) c = c * c * c;
      matrix.Scale(c, c, c, 1, ColorMatrix::MatrixOrderPrepend);
      // Keeps middle grey fixed after the scale: for c = 0.5, t is 0.25 and 0.5 * 0.5 + 0.25 is
      // 0.5 again.
      const double t = (1.0 - c) * 0.5;
      matrix.Translate(t, t, t, 0, ColorMatrix::MatrixOrderAppend);
    }
    // Brightness is given in levels of 255, while the matrix works on 0 to 1: 51 becomes 0.2.
    const double b = params.brightness / 255.0;
    matrix.Translate(b, b, b, 0, ColorMatrix::MatrixOrderAppend);
    matrix.SetSaturation(params.saturation, ColorMatrix::MatrixOrderAppend);
    matrix.RotateHue(params.hue);
    if (!IsEmpty(map)) Transform(*map, matrix);
  }

  if (gamma) ApplyGammaCorrection(map, params.gamma);

  // Clamped like contrast: beyond +-100 the divisor would reach 0 or turn negative.
  if (sharpness && !std::isnan(params.sharpness)) {
    const double amount = std::clamp(params.sharpness, -100.0, 100.0);
    CConvMatrix kernel{};
    if (amount < 0) {
      // The weights sum to the divisor, so flat areas keep their colour. At -25, n is 128, the
      // centre 128 and the divisor 136; at -100 the centre is 1 and the divisor 9, a plain mean.
      const std::int32_t n = RoundHalfAway(std::sqrt(amount / -100.0) * 255.0);
      kernel = {{1, 1, 1, 1, 256 - n, 1, 1, 1, 1}, 264 - n, 0};
    } else {
      const std::int32_t n = RoundHalfAway(std::sqrt(amount / 100.0) * 255.0);
      // Again the sum equals the divisor: at 100, n is 255, the centre 12, and 12 - 8 = 4. The
      // square root makes small amounts act early.
      kernel = {{0, -2, 0, -2, 267 - n, -2, 0, -2, 0}, 259 - n, 0};
    }
    Conv3x3(map, kernel);
  }
}

void CImageEnhance::ApplyColorMatrix(CColourMap32bit* map, const ColorMatrix* matrix) {
  if (IsEmpty(map) || matrix == nullptr) return;
  Transform(*map, *matrix);
}

void CImageEnhance::ApplyGammaCorrection(CColourMap32bit* map, double gamma) {
  if (IsEmpty(map) || std::isnan(gamma)) return;
  std::uint32_t table[256];
  for (int level = 0; level < 256; ++level) {
    // The minimum also catches the infinity that a negative gamma gives at level 0. With gamma 2,
    // level 128 becomes 64.
    const double v = std::min(std::pow(level / 255.0, gamma) * 255.0, 255.0);
    table[level] = static_cast<std::uint32_t>(RoundHalfAway(v));
  }
  std::uint32_t* pixels = map->GetData();
  for (std::int64_t i = 0, n = PixelCount(*map); i < n; ++i) {
    const std::uint32_t p = pixels[i];
    // Table entries stay within 0 to 255, so the shifted channels cannot overlap; alpha is carried
    // over.
    pixels[i] = (p & 0xFF000000u) | table[Channel(p, 0)] | table[Channel(p, 1)] << 8 | table[Channel(p, 2)] << 16;
  }
}

void CImageEnhance::ApplyAutoColour(CColourMap32bit* map, bool perChannel) {
  if (IsEmpty(map)) return;
  // Transparent pixels count towards the limit but not in the histograms.
  const std::int64_t limit = PixelCount(*map) / 100;
  std::int64_t histograms[3][256] = {};
  const std::uint32_t* pixels = map->GetData();
  for (std::int64_t i = 0, n = PixelCount(*map); i < n; ++i) {
    const std::uint32_t p = pixels[i];
    if (Channel(p, 3) == 0) continue;
    if (perChannel) {
      for (int c = 0; c < 3; ++c) ++histograms[c][Channel(p, c)];
    } else {
      ++histograms[0][GreyLevel(p)];
    }
  }
  double scale[3], offset[3];
  for (int c = 0; c < 3; ++c) {
    int low = 0, high = 0;
    // Without perChannel all three channels read the grey histogram and get the same stretch.
    FindLevels(histograms[perChannel ? c : 0], limit, low, high);
    const int d = high - low;
    // A span of 254 or more needs no widening, and one of 0 or less gives nothing to divide by.
    if (d > 0 && d < 254) {
      scale[c] = 254.0 / d;
      // In levels this sends low to 1 and high to 255. For low 50 and high 177, d is 127 and the
      // scale 2; the offset is about -0.388, so 50 / 255 * 2 - 0.388 is about 1 / 255.
      offset[c] = (high / 255.0 - low) / d;
    } else {
      scale[c] = 1.0;
      offset[c] = 0.0;
    }
  }
  ColorMatrix matrix;
  matrix.Reset();
  matrix.Translate(offset[0], offset[1], offset[2], 0, ColorMatrix::MatrixOrderPrepend);
  // Prepended after the translation, so the scale acts on the colour first; the offset is worked
  // out for that order.
  matrix.Scale(scale[0], scale[1], scale[2], 1, ColorMatrix::MatrixOrderPrepend);
  Transform(*map, matrix);
}

}  // namespace KyvSoftware::Graphics
