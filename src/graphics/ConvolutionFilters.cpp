// Convolution, blur, edge and grey-level filters of CImageEnhance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "graphics/ImageEnhancePixels.h"

namespace KyvSoftware::Graphics {

using namespace ImageEnhancePixels;

namespace {

// out[x] += in[x] * weight for n values; in blocks of eight that the compiler turns into
// vector code, each value still summed on its own in the same order. The two never overlap.
void AddScaled(float* __restrict out, const float* __restrict in, float weight, std::size_t n) {
  std::size_t x = 0;
  for (; x + 8 <= n; x += 8)
    for (std::size_t k = 0; k < 8; ++k) out[x + k] += in[x + k] * weight;
  // Takes what the blocks leave over: for n = 19 they cover 0 to 15 and this loop 16 to 18.
  for (; x < n; ++x) out[x] += in[x] * weight;
}

// Each entry is nine weights row by row, a divisor and an offset. Where the weights add up to the
// divisor, flat areas keep their level, as in type 3: 11 - 8 = 3. Types 5 and 6 add up to 0 and
// type 7 to -1, so flat areas turn black.
CConvMatrix KernelOfType(std::uint32_t type) {
  switch (type) {
    case 1:
    case 10: return {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9, 0};
    case 2:
    case 9: return {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0};
    case 3:
    case 13: return {{0, -2, 0, -2, 11, -2, 0, -2, 0}, 3, 0};
    case 4: return {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0};
    case 5: return {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0};
    case 6: return {{1, 1, 1, 0, 0, 0, -1, -1, -1}, 1, 0};
    case 7: return {{-1, -1, -1, -1, 7, -1, -1, -1, -1}, 1, 0};
    case 8: return {{1, 4, 1, 4, 12, 4, 1, 4, 1}, 32, 0};
    case 11: return {{0, -2, 0, -2, 23, -2, 0, -2, 0}, 15, 0};
    case 12: return {{0, -2, 0, -2, 15, -2, 0, -2, 0}, 7, 0};
    // An unknown type gets the identity kernel, which gives each pixel back unchanged.
    default: return {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 0};
  }
}

// Leaves the original minus its filtered picture. With the centre weight 8, a pixel of 100 among
// neighbours of 90 filters to 800 - 720 = 80 and ends as 20, while a flat area filters to 0 and
// keeps its level. The copy must be taken before Conv3x3 overwrites the map.
void EdgeEnhance(CColourMap32bit* map, const CConvMatrix& kernel) {
  if (IsEmpty(map)) return;
  const CColourMap32bit original(*map);
  CImageEnhance::Conv3x3(map, kernel);
  CImageEnhance::BitmapSubstractFrom(map, &original, true);
}

}  // namespace

bool CImageEnhance::Conv3x3(CColourMap32bit* map, CConvMatrix matrix) {
  if (matrix.divisor == 0) return false;
  if (IsEmpty(map)) return true;
  const auto size = map->GetSize();
  const std::uint32_t width = static_cast<std::uint32_t>(size.width);
  const std::uint32_t height = static_cast<std::uint32_t>(size.height);
  // Only pixels with all eight neighbours are filtered, so a side below 3 has none and the
  // one-pixel frame of larger maps stays as it is. This counts as success.
  if (width < 3 || height < 3) return true;
  // The results go into the map itself, so the neighbours must be read from a copy; otherwise
  // pixels already filtered would enter later sums.
  const std::vector<std::uint32_t> source(map->GetData(), map->GetData() + PixelCount(*map));
  std::uint32_t* out = map->GetData();
  for (std::uint32_t y = 1; y + 1 < height; ++y) {
    for (std::uint32_t x = 1; x + 1 < width; ++x) {
      const std::size_t at = std::size_t{y} * width + x;
      // Starting from the source pixel carries its alpha over, as only channels 0 to 2 are
      // replaced.
      std::uint32_t pixel = source[at];
      for (int c = 0; c < 3; ++c) {
        // 64-bit sums: hostile weights neither overflow nor trap on the division.
        std::int64_t sum = 0;
        int w = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx, ++w)
            sum += std::int64_t{matrix.weights[w]} *
                   Channel(source[(std::size_t{y} + dy) * width + (x + dx)], c);
        // The division truncates before the offset is added. Type 3 on a centre of 100 with its
        // four direct neighbours at 90 gives 1100 - 720 = 380, then 380 / 3 = 126.
        const std::int64_t value = sum / matrix.divisor + matrix.offset;
        pixel = WithChannel(pixel, c, static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255)));
      }
      out[at] = pixel;
    }
  }
  return true;
}

void CImageEnhance::ApplyConvolutionFilters(CColourMap32bit* map, ConvFilterType type, bool luminanceOnly) {
  if (type == 0 || IsEmpty(map)) return;
  const CConvMatrix kernel = KernelOfType(type);
  if (!luminanceOnly) {
    Conv3x3(map, kernel);
    return;
  }
  // Only the grey picture is filtered, and its change is added to all three channels. Two copies
  // are needed because Conv3x3 overwrites its input and the change is taken against the unfiltered
  // grey.
  CColourMap32bit grey(*map);
  MakeGrayscaleBitmap(&grey);
  CColourMap32bit filtered(grey);
  Conv3x3(&filtered, kernel);
  std::uint32_t* pixels = map->GetData();
  const std::uint32_t* before = grey.GetData();
  const std::uint32_t* after = filtered.GetData();
  for (std::int64_t i = 0, n = PixelCount(*map); i < n; ++i) {
    // The grey maps hold the same level in all three channels, so channel 0 is enough. If grey
    // goes from 100 to 126, a pixel (200, 90, 10) becomes (226, 116, 36); differences between
    // channels shift only where the clamp acts.
    const int change = static_cast<int>(Channel(after[i], 0)) - static_cast<int>(Channel(before[i], 0));
    std::uint32_t pixel = pixels[i];
    for (int c = 0; c < 3; ++c)
      pixel = WithChannel(pixel, c, static_cast<std::uint32_t>(std::clamp(static_cast<int>(Channel(pixel, c)) + change, 0, 255)));
    pixels[i] = pixel;
  }
}

void CImageEnhance::MakeGrayscaleBitmap(CColourMap32bit* map) {
  if (IsEmpty(map)) return;
  std::uint32_t* pixels = map->GetData();
  for (std::int64_t i = 0, n = PixelCount(*map); i < n; ++i) {
    const std::uint32_t g = GreyLevel(pixels[i]);
    pixels[i] = (pixels[i] & 0xFF000000u) | g | g << 8 | g << 16;
  }
}

void CImageEnhance::MakeMonochromeBitmap(CColourMap32bit* map, unsigned char threshold) {
  if (IsEmpty(map)) return;
  // Needed first: the table below is indexed by channel 0, which equals the grey level only after
  // this call.
  MakeGrayscaleBitmap(map);
  std::uint32_t table[256];
  // A level equal to the threshold turns black, so threshold 255 makes the whole picture black.
  // Both entries are opaque, so the former alpha is lost.
  for (int level = 0; level < 256; ++level) table[level] = level <= threshold ? 0xFF000000u : 0xFFFFFFFFu;
  std::uint32_t* pixels = map->GetData();
  for (std::int64_t i = 0, n = PixelCount(*map); i < n; ++i) pixels[i] = table[Channel(pixels[i], 0)];
}

void CImageEnhance::GaussianBlur(CColourMap32bit& map, float sigma) {
  // A sigma of 0 has no kernel (0 / 0) and a negative one no radius: nothing to blur.
  if (!(sigma > 0.0f) || IsEmpty(&map)) return;
  const auto size = map.GetSize();
  const std::int64_t width = static_cast<std::uint32_t>(size.width);
  const std::int64_t height = static_cast<std::uint32_t>(size.height);
  // Three sigma to each side: sigma 1.5 gives a radius of 5 and a kernel of 11 weights.
  const float radius = std::ceil(3.0f * sigma);
  // Nothing lies in the band when 2r reaches a side; this also bounds the kernel size.
  if (!(2.0f * radius < static_cast<float>(std::min(width, height)))) return;
  // The cast relies on the test above, as converting a float beyond the range of int is undefined.
  // The next line repeats the comparison in whole numbers because float rounds sides above
  // 16,777,216.
  const int r = static_cast<int>(radius);
  if (2 * std::int64_t{r} >= std::min(width, height)) return;

  std::vector<float> kernel(2 * static_cast<std::size_t>(r) + 1);
  const float denominator = (sigma * 2.0f) * sigma;
  float sum = 0.0f;
  for (int i = 0; i <= 2 * r; ++i) {
    kernel[i] = std::exp(-static_cast<float>((i - r) * (i - r)) / denominator);
    sum += kernel[i];
  }
  // A sigma so small that 2 sigma^2 underflows to 0 gives 0 / 0 at the centre: no kernel.
  if (!std::isfinite(sum) || !(sum > 0.0f)) return;
  // Scaling the weights to a sum of 1 keeps the level of flat areas.
  const float scale = 1.0f / sum;
  for (float& k : kernel) k *= scale;

  // Rows go down the picture once. Each row's channels are summed across into a ring of the
  // 2r + 1 latest rows, and an output row is summed down that ring, so every sum is taken in
  // the same order as over whole planes while the work stays in the cache. The sums run
  // along a row, one weight at a time.
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t taps = 2 * static_cast<std::size_t>(r) + 1;
  std::vector<float> ring(taps * 3 * w), row(3 * w), sums(3 * w);
  std::uint32_t* pixels = map.GetData();
  auto ringRow = [&](std::int64_t y, int c) {
    // Row y uses slot y % taps. With radius 5 there are 11 slots: row 11 takes over the slot of
    // row 0 just when output row 6 needs rows 1 to 11.
    return ring.data() + (static_cast<std::size_t>(y) % taps * 3 + static_cast<std::size_t>(c)) * w;
  };
  const std::size_t bandBegin = static_cast<std::size_t>(r), bandEnd = w - static_cast<std::size_t>(r);
  std::int64_t summedRows = 0;
  auto sumAcross = [&](std::int64_t y) {
    const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * w;
    for (int c = 0; c < 3; ++c) {
      float* plain = row.data() + static_cast<std::size_t>(c) * w;
      for (std::size_t x = 0; x < w; ++x) plain[x] = static_cast<float>(Channel(source[x], c));
      float* across = ringRow(y, c);
      std::copy(plain, plain + w, across);
      // Rows outside the band are passed on unsummed.
      if (y < r || y >= height - r) continue;
      float* out = across + bandBegin;
      const std::size_t n = bandEnd - bandBegin;
      std::fill(out, out + n, 0.0f);
      // Output column r sums plain columns 0 to 2r, so the centre weight j = r falls on the column
      // itself.
      for (std::size_t j = 0; j < taps; ++j) AddScaled(out, plain + j, kernel[j], n);
    }
  };
  // The picture is overwritten in place. Before row y is written, all rows up to y + r have been
  // read into the ring, so no sum picks up blurred pixels; this order must stay. The outer r rows
  // and columns are never written.
  for (std::int64_t y = r; y < height - r; ++y) {
    while (summedRows <= y + r) sumAcross(summedRows++);
    const std::size_t n = bandEnd - bandBegin;
    for (int c = 0; c < 3; ++c) {
      float* out = sums.data() + static_cast<std::size_t>(c) * w;
      std::fill(out, out + n, 0.0f);
      for (std::size_t j = 0; j < taps; ++j)
        AddScaled(out, ringRow(y - r + static_cast<std::int64_t>(j), c) + bandBegin, kernel[j], n);
    }
    std::uint32_t* target = pixels + static_cast<std::size_t>(y) * w + bandBegin;
    for (std::size_t x = 0; x < n; ++x) {
      std::uint32_t pixel = target[x] & 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const float v = sums[static_cast<std::size_t>(c) * w + x];
        // Limits first, because converting an out-of-range float to unsigned is undefined; adding
        // 0.5 then rounds, so 99.6 becomes 100.
        const std::uint32_t level = v < 0.0f ? 0u : v > 255.0f ? 255u : static_cast<std::uint32_t>(v + 0.5f);
        pixel |= level << (8 * c);
      }
      target[x] = pixel;
    }
  }
}

void CImageEnhance::ApplyEdgeEnhance1(CColourMap32bit* map) {
  EdgeEnhance(map, {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0});
}

void CImageEnhance::ApplyEdgeEnhance2(CColourMap32bit* map) {
  // The row above minus the row below: just brightness falling downwards is taken off, as Conv3x3
  // clamps the opposite sign to 0.
  EdgeEnhance(map, {{1, 1, 1, 0, 0, 0, -1, -1, -1}, 1, 0});
}

// Despite the order of the arguments, the result is source minus destination, stored in
// destination. Maps of different sizes leave it unchanged.
void CImageEnhance::BitmapSubstractFrom(CColourMap32bit* destination, const CColourMap32bit* source,
                                        bool onlyOpaque) {
  if (IsEmpty(destination) || IsEmpty(source) || destination->GetSize() != source->GetSize()) return;
  const auto size = source->GetSize();
  const std::uint32_t width = static_cast<std::uint32_t>(size.width);
  const std::uint32_t height = static_cast<std::uint32_t>(size.height);
  const std::uint32_t* from = source->GetData();
  std::uint32_t* to = destination->GetData();
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = std::size_t{y} * width + x;
      if (x == 0 || y == 0 || x + 1 == width || y + 1 == height) {
        // Conv3x3 leaves this frame unfiltered, so after EdgeEnhance subtracting here would give
        // original minus original, a black border. Copying restores the source pixel, alpha
        // included.
        to[at] = from[at];
        continue;
      }
      // A skipped pixel keeps what destination held, which is the filtered value when EdgeEnhance
      // calls.
      if (onlyOpaque && Channel(from[at], 3) == 0) continue;
      std::uint32_t pixel = to[at];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t s = Channel(from[at], c), d = Channel(pixel, c);
        // Comparing first keeps the unsigned difference from wrapping: s = 50 and d = 80 give 0.
        // Destination's alpha is kept.
        pixel = WithChannel(pixel, c, d < s ? s - d : 0u);
      }
      to[at] = pixel;
    }
  }
}

}  // namespace KyvSoftware::Graphics
