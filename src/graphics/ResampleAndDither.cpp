// Resampling and dithering operations of CImageEnhance.
#include "graphics/ImageEnhance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "graphics/CIELabColours.h"
#include "graphics/Resampler.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Graphics {

using CommonTypes::RectI;
using CommonTypes::SizeI;

namespace {

// ResampleBitmap holds the source's sides to this limit, not the target's.
constexpr int kMaxResampleSide = 16384;

// Byte to linear light, gamma 1.75.
struct GammaTables {
  float linear[256];
  std::uint8_t output[4096];  // linear light in steps of 1/4096 back to a byte

  GammaTables() {
    for (int i = 0; i < 256; ++i)
      linear[i] = static_cast<float>(std::pow(static_cast<double>(static_cast<float>(i) / 255.0f), 1.75));
    const double exponent = static_cast<double>(1.0f / 1.75f);
    for (int i = 0; i < 4096; ++i) {
      // Byte 128 becomes 0.2993 in linear light, which rounds to step 1226, and output[1226] is
      // 128 again.
      const double v = static_cast<double>(static_cast<float>(i) * (1.0f / 4096.0f));
      const double level = std::floor(std::pow(v, exponent) * 255.0 + 0.5);
      output[i] = static_cast<std::uint8_t>(std::min(255.0, level));
    }
  }
};

// floor(v * scale + 0.5) clamped to 0..top, all in single precision.
int ClampedLevel(float v, float scale, int top) {
  const float level = std::floor(v * scale + 0.5f);
  // Written as a negation so that a NaN also ends up as 0 instead of reaching the cast to int,
  // which is undefined for it.
  if (!(level > 0.0f)) return 0;
  // Linear light 1.0 scales to 4096, one past the end of GammaTables::output, and is brought back
  // to 4095.
  if (level > static_cast<float>(top)) return top;
  return static_cast<int>(level);
}

std::uint8_t Channel(std::uint32_t pixel, int shift) { return static_cast<std::uint8_t>(pixel >> shift); }

// Adds an error to one channel of a pixel, keeping the sum within 0..255.
void AddError(std::uint32_t& pixel, int shift, int error) {
  // Without the limit a sum such as 250 + 20 = 270 would spill into the next channel of the word.
  const int v = std::clamp(int(Channel(pixel, shift)) + error, 0, 255);
  pixel = (pixel & ~(0xFFu << shift)) | (std::uint32_t(v) << shift);
}

}  // namespace

// Feeds the source row by row to four resamplers, one per channel, and collects target rows as
// they become complete. Colours are filtered in linear light and alpha as it stands. Null is
// returned for sizes that cannot be used; running out of memory throws instead.
std::unique_ptr<CColourMap32bit> CImageEnhance::ResampleBitmap(const CColourMap32bit* source, SizeI size, bool fit,
                                                bool smooth) {
  if (source == nullptr) return nullptr;
  const SizeI from = source->GetSize();
  SizeI to = size;
  if (fit) {
    // An empty source has no shape to fit.
    if (from.width <= 0 || from.height <= 0) return nullptr;
    // No side of 0 or less fits; and the fit multiplies sides in 32 bits, so a product
    // beyond that has no sound answer.
    if (size.width <= 0 || size.height <= 0) return nullptr;
    constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
    // For example, a target width of 50000 and a source height of 50000 multiply to 2500000000,
    // above 2147483647.
    if (std::int64_t{size.width} * from.height > kMax32 || std::int64_t{size.height} * from.width > kMax32)
      return nullptr;
    const RectI r = Maths::FitRectInsideRect({0, 0, from.width, from.height}, {0, 0, size.width, size.height});
    to = {r.right - r.left, r.bottom - r.top};
  }
  // Comes before the limit on the sides, so a source of any size can still be copied unchanged.
  if (to == from) return std::make_unique<CColourMap32bit>(*source);
  if (std::max(from.width, from.height) > kMaxResampleSide) return nullptr;
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return nullptr;

  const char* filter = "box";
  // Growing on either side is enough to choose the b-spline; the tent serves when neither side
  // grows.
  if (smooth) filter = (to.width > from.width || to.height > from.height) ? "b-spline" : "tent";

  // The result's pixels first: a target too large to hold fails here as out of memory,
  // before four resamplers have filled rows of its width.
  const std::size_t srcWidth = std::size_t(from.width), dstWidth = std::size_t(to.width);
  const std::size_t pixelCount = dstWidth * std::size_t(to.height);
  std::vector<std::uint32_t> buffer;
  // Beyond max_size, assign would throw std::length_error; this way both cases reach the caller as
  // std::bad_alloc.
  if (pixelCount > buffer.max_size()) throw std::bad_alloc();
  buffer.assign(pixelCount, 0u);

  const GammaTables tables;
  Resampler red(from.width, from.height, to.width, to.height, Resampler::BoundaryClamp, 0.0f, 1.0f, filter,
                nullptr, nullptr, 1.0f, 1.0f, 0.0f, 0.0f);
  if (red.status != Resampler::StatusOk) return nullptr;
  // The filter weights depend only on the sizes and the filter, so the other three channels reuse
  // red's lists. red is declared before them and therefore destroyed after them, which keeps the
  // lists alive while they are in use.
  Resampler::Contrib_List *clistX = nullptr, *clistY = nullptr;
  red.get_clists(&clistX, &clistY);
  auto shared = [&] {
    return std::make_unique<Resampler>(from.width, from.height, to.width, to.height, Resampler::BoundaryClamp,
                                       0.0f, 1.0f, filter, clistX, clistY, 1.0f, 1.0f, 0.0f, 0.0f);
  };
  const std::unique_ptr<Resampler> green = shared(), blue = shared(), alpha = shared();
  Resampler* channels[4] = {&red, green.get(), blue.get(), alpha.get()};
  for (const Resampler* r : channels)
    if (r->status != Resampler::StatusOk) return nullptr;

  std::vector<float> rows[4];
  for (auto& row : rows) row.resize(srcWidth);
  const std::uint32_t* pixels = source->GetData();
  std::size_t outRow = 0;

  for (std::size_t y = 0; y < std::size_t(from.height); ++y) {
    const std::uint32_t* line = pixels + y * srcWidth;
    for (std::size_t x = 0; x < srcWidth; ++x) {
      const std::uint32_t p = line[x];
      rows[0][x] = tables.linear[Channel(p, 0)];
      rows[1][x] = tables.linear[Channel(p, 8)];
      rows[2][x] = tables.linear[Channel(p, 16)];
      // The factor is 1/255: alpha is a coverage, not a light level, so it skips the gamma tables
      // here and on the way out.
      rows[3][x] = static_cast<float>(Channel(p, 24)) * 0.003921569f;
    }
    for (int c = 0; c < 4; ++c)
      if (!channels[c]->put_line(rows[c].data())) return nullptr;

    // One source row may complete no target row, one or several, so rows are fetched until a
    // resampler has none left. All four share sizes and filter and so deliver in step.
    for (;;) {
      const float* out[4];
      bool complete = true;
      for (int c = 0; c < 4 && complete; ++c) complete = (out[c] = channels[c]->get_line()) != nullptr;
      if (!complete) break;
      // A row beyond the target height would overrun the buffer. It is still fetched, so the loop
      // goes on to its null.
      if (outRow >= std::size_t(to.height)) continue;
      std::uint32_t* target = buffer.data() + outRow * dstWidth;
      for (std::size_t x = 0; x < dstWidth; ++x) {
        const std::uint32_t r = tables.output[ClampedLevel(out[0][x], 4096.0f, 4095)];
        const std::uint32_t g = tables.output[ClampedLevel(out[1][x], 4096.0f, 4095)];
        const std::uint32_t b = tables.output[ClampedLevel(out[2][x], 4096.0f, 4095)];
        const std::uint32_t a = std::uint32_t(ClampedLevel(out[3][x], 255.0f, 255));
        target[x] = r | g << 8 | b << 16 | a << 24;
      }
      ++outRow;
    }
  }

  auto result = std::make_unique<CColourMap32bit>();
  result->SetData(buffer.data(), std::uint32_t(to.width), std::uint32_t(to.height));
  return result;
}

// Maps each pixel to its nearest palette colour and spreads the remaining difference over the
// unvisited neighbours with the Floyd-Steinberg weights 7, 3, 5 and 1 sixteenths. Alpha is kept.
// The indices, when wanted, come out row by row from the top.
void CImageEnhance::ColourErrorDiffusion(CColourMap32bit* map, const unsigned int* colours, int colourCount,
                          bool skipTransparent, std::vector<int>* indices) {
  // Without a palette there is nothing to map onto.
  if (map == nullptr || colours == nullptr || colourCount <= 0) return;
  const SizeI size = map->GetSize();
  if (size.height <= 0 || size.width <= 0) return;
  const std::size_t width = std::size_t(size.width), height = std::size_t(size.height);

  std::vector<int> localIndices;
  std::vector<int>& index = indices ? *indices : localIndices;
  index.resize(width * height);

  const std::size_t count = std::size_t(colourCount);
  std::vector<double> palL(count), palA(count), palB(count), palC(count);
  for (std::size_t i = 0; i < count; ++i) {
    CCIELabColours::RGBtoLABv2(colours[i], palL[i], palA[i], palB[i]);
    palC[i] = std::sqrt(palA[i] * palA[i] + palB[i] * palB[i]);
  }

  std::uint32_t* pixels = map->GetData();
  // Two rows are enough, since errors reach no further than the row below. They gather in these
  // buffers, and a row goes back to the map once it is finished.
  std::vector<std::uint32_t> current(pixels, pixels + width), next(width);
  for (std::size_t y = 0; y < height; ++y) {
    const bool below = y + 1 < height;
    // Loaded before the current row is worked on, because that row's errors are added to it;
    // loading it later would wipe them out.
    if (below) std::copy_n(pixels + (y + 1) * width, width, next.begin());
    for (std::size_t x = 0; x < width; ++x) {
      int& chosen = index[y * width + x];
      std::uint32_t& pixel = current[x];
      if (skipTransparent && (pixel >> 24) == 0) {
        // A skipped pixel is marked -1, is not mapped and passes no error on.
        chosen = -1;
        continue;
      }
      const int r = Channel(pixel, 0), g = Channel(pixel, 8), b = Channel(pixel, 16);
      double X, Y, Z, L, A, B;
      CCIELabColours::RGBtoXYZv2(r, g, b, X, Y, Z);
      CCIELabColours::XYZtoLABv2(X, Y, Z, L, A, B);
      const double C = std::sqrt(A * A + B * B);

      // CIE94 with the palette colour as the reference; the first of equal ones wins.
      double best = DBL_MAX;
      std::size_t bestIndex = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const double dL = L - palL[i], dA = A - palA[i], dB = B - palB[i];
        const double dC = C - palC[i];
        // Never negative in exact arithmetic, but rounding can take it just below 0, and the
        // square root might then give NaN.
        const double dH2 = std::max(0.0, dA * dA + dB * dB - dC * dC);
        const double kC = 1.0 + 0.045 * palC[i], kH = 1.0 + 0.015 * palC[i];
        const double distance = std::sqrt(dL * dL + dC * dC / (kC * kC) + dH2 / (kH * kH));
        if (distance < best) {
          best = distance;
          bestIndex = i;
        }
      }
      chosen = int(bestIndex);
      const std::uint32_t p = colours[bestIndex];
      const int errors[3] = {r - Channel(p, 0), g - Channel(p, 8), b - Channel(p, 16)};
      pixel = (pixel & 0xFF000000u) | (p & 0x00FFFFFFu);

      for (int c = 0; c < 3; ++c) {
        // The shares need not add up to the error: 10 sends 4 to the right and 1, 3 and 0 below,
        // while -10 sends -5 and then -2, -4 and -1.
        const int e = errors[c], shift = 8 * c;
        // Arithmetic shifts: division by 16 rounded toward minus infinity.
        if (x + 1 < width) AddError(current[x + 1], shift, (7 * e) >> 4);
        if (below) {
          if (x > 0) AddError(next[x - 1], shift, (3 * e) >> 4);
          AddError(next[x], shift, (5 * e) >> 4);
          if (x + 1 < width) AddError(next[x + 1], shift, e >> 4);
        }
      }
    }
    std::copy(current.begin(), current.end(), pixels + y * width);
    // The row below, with its errors already added, becomes the current one. The old buffer is
    // overwritten on the next turn.
    current.swap(next);
  }
}

// Replaces each pixel by the palette colour with the smallest ColourDifference, without spreading
// errors, and makes it opaque.
void CImageEnhance::RemapNearestColour(CColourMap32bit* map, const unsigned int* colours, int colourCount) {
  if (map == nullptr || colours == nullptr || colourCount <= 0) return;
  const SizeI size = map->GetSize();
  const std::size_t n = std::size_t(std::max(size.width, 0)) * std::size_t(std::max(size.height, 0));
  // The search below is seeded from pixels[0], so there must be at least one pixel.
  if (n == 0) return;
  const CCIELabColours lab;
  auto nearest = [&](std::uint32_t pixel) {
    // Alpha is cleared so that it plays no part in the comparison.
    const std::uint32_t q = pixel & 0x00FFFFFFu;
    double best = DBL_MAX;
    std::uint32_t result = colours[0];
    for (int i = 0; i < colourCount; ++i) {
      const double d = lab.ColourDifference(colours[i], q);
      // Strictly smaller, so the earlier of two equally near palette entries stays.
      if (d < best) {
        best = d;
        result = colours[i];
      }
    }
    return result | 0xFF000000u;
  };
  std::uint32_t* pixels = map->GetData();
  // Remembers the last pixel looked up, so a run of equal pixels costs a single palette search.
  // The memo holds the value from before replacement, since pixels[i] is overwritten in the loop.
  std::uint32_t memoPixel = pixels[0], memoResult = nearest(pixels[0]);
  for (std::size_t i = 0; i < n; ++i) {
    if (pixels[i] != memoPixel) {
      memoPixel = pixels[i];
      memoResult = nearest(memoPixel);
    }
    pixels[i] = memoResult;
  }
}

}  // namespace KyvSoftware::Graphics
