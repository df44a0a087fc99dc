#include "graphics/PaletteRemap.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "fundamentals/LargePages.h"
#include "fundamentals/StopRequest.h"
#include "fundamentals/WorkPool.h"
#include "graphics/CIELabColours.h"
#include "graphics/ImageEnhance.h"
#include "graphics/PixelRuns.h"

namespace KyvSoftware::Graphics {

using CommonTypes::SizeI;

namespace {

std::size_t PixelCount(const CColourMap32bit& map) {
  const SizeI s = map.GetSize();
  return std::size_t(std::max(s.width, 0)) * std::size_t(std::max(s.height, 0));
}

// A picture of size whose every pixel is about to be written: a large one faulted in on
// the cores, not cleared on one thread first.
std::unique_ptr<CColourMap32bit> PictureToWriteWhole(SizeI size) {
  const std::size_t count = std::size_t(std::max(size.width, 0)) * std::size_t(std::max(size.height, 0));
  if (count * sizeof(std::uint32_t) < kLargePagesFrom)
    return std::make_unique<CColourMap32bit>(std::uint32_t(size.width), std::uint32_t(size.height), 0u);
  auto picture = std::make_unique<CColourMap32bit>();
  const CColourMap32bit::ImplDataRefs refs = picture->ImplData();
  KeptMemory::TakePixels(*refs.pixels, count, 0u);
  *refs.width = std::uint32_t(size.width);
  *refs.height = std::uint32_t(size.height);
  return picture;
}

std::vector<unsigned int> PixelLayoutColours(const ColourRange& palette) {
  std::vector<unsigned int> colours;
  colours.reserve(palette.size());
  for (const ColourAndCount& entry : palette) colours.push_back(entry.first.ToABGR());
  return colours;
}

}  // namespace

namespace {

// Pixels in to out (which may be in), on the cores in bands of rows: a pixel's answer
// depends on its colour alone, each band keeping its own memory of the last one.
void RemapPixelsToPalette(const std::uint32_t* in, std::uint32_t* out, SizeI size, bool opaqueOnly,
                          const ColourRange& palette, bool outputColours) {
  const std::size_t n = std::size_t(std::max(size.width, 0)) * std::size_t(std::max(size.height, 0));
  CICRMedianQuant::CNodeGlobalData tree;
  tree.colours = palette;
  if (!tree.BuildTree(256) || !tree.root) {
    if (in == out) std::fill(out, out + n, 0u);
    return;
  }
  const auto& root = *tree.root;
  constexpr std::size_t kBandRows = 64;
  ForEachStretchOnCores(n, kBandRows * std::size_t(std::max(size.width, 0)), [&](std::size_t first, std::size_t end) {
    ThrowIfStopRequested();
    bool memoSet = false;
    std::uint32_t memoPixel = 0, memoOutput = 0;
    // And the answers of the colours met, which a reduced picture holds few of.
    constexpr std::size_t kSlots = 256;
    std::uint32_t keys[kSlots], answers[kSlots];
    bool known[kSlots] = {};
    for (std::size_t i = first; i < end; ++i) {
      // A run of the colour just matched, in one tight loop.
      if (memoSet) {
        const std::size_t runEnd = EndOfValueRun(in, i, end, memoPixel);
        FillValueRun(out, i, runEnd, memoOutput);
        i = runEnd;
        if (i == end) break;
      }
      const std::uint32_t pixel = in[i];
      if (opaqueOnly && (pixel >> 24) != 255) {
        out[i] = 0;
        continue;
      }
      if (!memoSet || pixel != memoPixel) {
        const std::size_t slot = (pixel ^ (pixel >> 8) ^ (pixel >> 16) ^ (pixel >> 24)) % kSlots;
        if (!known[slot] || keys[slot] != pixel) {
          ColourAndCount leaf{ARGBu32le{0xFF000000u}, 0u};
          root.MatchColor(ARGBu32le::FromABGR(pixel), leaf);
          keys[slot] = pixel;
          answers[slot] = outputColours ? (leaf.first.ToABGR() | 0xFF000000u) : leaf.second;
          known[slot] = true;
        }
        memoOutput = answers[slot];
        memoPixel = pixel;
        memoSet = true;
      }
      out[i] = memoOutput;
    }
  });
}

}  // namespace

std::unique_ptr<CColourMap32bit> RemapToNewPalette(const CColourMap32bit& source, bool opaqueOnly,
                                                   const ColourRange& palette, bool outputColours) {
  const SizeI size = source.GetSize();
  auto result = std::make_unique<CColourMap32bit>(std::uint32_t(size.width), std::uint32_t(size.height), 0u);
  RemapPixelsToPalette(source.GetData(), result->GetData(), size, opaqueOnly, palette, outputColours);
  return result;
}

void RemapToNewPaletteInPlace(CColourMap32bit& picture, bool opaqueOnly, const ColourRange& palette,
                              bool outputColours) {
  RemapPixelsToPalette(picture.GetData(), picture.GetData(), picture.GetSize(), opaqueOnly, palette, outputColours);
}

std::unique_ptr<CColourMap32bit> RemapToColourRangeMedianQuant(const CColourMap32bit* source,
                                                               const ColourRange& palette,
                                                               ECICRMedianQuantOptimization, bool opaqueOnly) {
  if (source == nullptr) return nullptr;
  return RemapToNewPalette(*source, opaqueOnly, palette, true);
}

std::unique_ptr<CColourMap32bit> RemapToColourRangeMedianQuant(const CICRMedianQuant* quantizer,
                                                               const ColourRange& palette) {
  if (quantizer == nullptr || quantizer->bitmap == nullptr) return nullptr;
  return RemapToNewPalette(*quantizer->bitmap, quantizer->opaqueOnly, palette, true);
}

std::unique_ptr<CColourMap32bit> RemapToColourRangeErrorDiffusion(const CColourMap32bit* source,
                                                                  const unsigned int* colours, int colourCount,
                                                                  const SizeI* maxSize) {
  if (source == nullptr) return nullptr;
  const SizeI size = source->GetSize();
  std::unique_ptr<CColourMap32bit> result;
  if (maxSize) {
    const double scale = std::min(double(maxSize->width) / size.width, double(maxSize->height) / size.height);
    if (scale < 1.0) {
      if (scale <= 0.0) return nullptr;
      const SizeI target{int(size.width * scale), int(size.height * scale)};
      result = CImageEnhance::ResampleBitmap(source, target, true, true);
      if (!result) return nullptr;
    }
  }
  if (!result) result = std::make_unique<CColourMap32bit>(*source);
  CImageEnhance::ColourErrorDiffusion(result.get(), colours, colourCount, true, nullptr);
  return result;
}

std::unique_ptr<CColourMap32bit> RemapToColourRangeErrorDiffusion(const CColourMap32bit* source,
                                                                  const ColourRange& palette,
                                                                  const SizeI* maxSize) {
  const std::vector<unsigned int> colours = PixelLayoutColours(palette);
  return RemapToColourRangeErrorDiffusion(source, colours.empty() ? nullptr : colours.data(), int(colours.size()),
                                          maxSize);
}

std::unique_ptr<CColourMap32bit> RemapSrcBmpToDestBmpWithColourBlending(const CColourMap32bit& source,
                                                                        const ColourRange& palette) {
  // Dithering costs a CIE94 search per pixel, so big pictures are shrunk first.
  const SizeI size = source.GetSize();
  const double scale = std::min({350.0 / size.width, 350.0 / size.height, 1.0});
  std::unique_ptr<CColourMap32bit> result;
  if (scale != 1.0) {
    result = CImageEnhance::ResampleBitmap(&source, {int(size.width * scale), int(size.height * scale)}, true, true);
    if (!result) return nullptr;
  } else {
    result = std::make_unique<CColourMap32bit>(source);
  }
  const std::vector<unsigned int> colours = PixelLayoutColours(palette);
  CImageEnhance::ColourErrorDiffusion(result.get(), colours.empty() ? nullptr : colours.data(), int(colours.size()),
                                     true, nullptr);
  return result;
}

namespace {

// Pixels in to out (which may be in): opaque ones become then(the value of the nearest
// entry), the others then(themselves). palette holds two entries or more; then answers by
// its value alone.
template <class Then>
void RemapPixelsByNearestColour(const std::uint32_t* in, std::uint32_t* out, SizeI size, const ColourRange& palette,
                                const Then& then) {
  const std::size_t n = std::size_t(std::max(size.width, 0)) * std::size_t(std::max(size.height, 0));
  const std::vector<unsigned int> colours = PixelLayoutColours(palette);
  // Each palette colour converted once, and each pixel colour once per search: the same
  // conversions the difference would make on every call.
  std::vector<CCIELabColours::LabColours> targets(colours.size());
  for (std::size_t k = 0; k < colours.size(); ++k)
    CCIELabColours::RGBtoLABv2(colours[k] & 0x00FFFFFFu, targets[k].L, targets[k].a, targets[k].b);
  const auto nearest = [&](std::uint32_t pixel) {
    CCIELabColours::LabColours p;
    CCIELabColours::RGBtoLABv2(pixel & 0x00FFFFFFu, p.L, p.a, p.b);
    double best = DBL_MAX;
    std::size_t chosen = 0;
    for (std::size_t k = 0; k < targets.size(); ++k) {
      const double d = CCIELabColours::cielab94(p.L, p.a, p.b, targets[k].L, targets[k].a, targets[k].b);
      if (d < best) {
        best = d;
        chosen = k;
      }
    }
    return palette[chosen].second;
  };
  // Every pixel's answer depends on its colour alone, so bands of rows are remapped apart,
  // each with its own memory of the colours it met. A pixel is read before its own place
  // and those after it are written.
  constexpr std::size_t kBandRows = 64;
  ForEachStretchOnCores(n, kBandRows * std::size_t(std::max(size.width, 0)), [&](std::size_t first, std::size_t end) {
    ThrowIfStopRequested();
    // A small table of colours met (an antialiased edge repeats a few again and again),
    // the entry's key word 0 meaning empty: an opaque pixel is never 0.
    constexpr std::size_t kSlots = 1024;
    std::vector<std::uint32_t> keys(kSlots, 0), answers(kSlots, 0);
    // And the last opaque colour met, which most pixels repeat (0: none yet; a pixel 0 is
    // not opaque, and its answer is then(0)).
    std::uint32_t lastPixel = 0, lastAnswer = then(0u);
    // And the last other pixel's answer.
    bool otherSet = false;
    std::uint32_t lastOther = 0, otherAnswer = 0;
    for (std::size_t i = first; i < end; ++i) {
      const std::uint32_t pixel = in[i];
      if (pixel == lastPixel) {
        const std::size_t runEnd = EndOfValueRun(in, i + 1, end, pixel);
        FillValueRun(out, i, runEnd, lastAnswer);
        i = runEnd - 1;
        continue;
      }
      if ((pixel >> 24) != 255) {
        if (!otherSet || pixel != lastOther) {
          otherAnswer = then(pixel);
          lastOther = pixel;
          otherSet = true;
        }
        out[i] = otherAnswer;
        continue;
      }
      lastPixel = pixel;
      const std::size_t slot = (pixel ^ (pixel >> 11) ^ (pixel >> 19)) % kSlots;
      if (keys[slot] != pixel) {
        keys[slot] = pixel;
        answers[slot] = then(nearest(pixel));
      }
      lastAnswer = answers[slot];
      out[i] = lastAnswer;
    }
  });
}

}  // namespace

std::unique_ptr<CColourMap32bit> RemapSrcBmpToDestBmpByNearestColour(const CColourMap32bit& source,
                                                                     const ColourRange& palette) {
  if (palette.empty()) return std::make_unique<CColourMap32bit>(source);
  const SizeI size = source.GetSize();
  auto result = PictureToWriteWhole(size);
  *result->ImplData().premultiplied = source.IsPremultiplied();

  const std::uint32_t* in = source.GetData();
  std::uint32_t* out = result->GetData();
  const std::size_t n = PixelCount(source);
  if (palette.size() == 1) {
    for (std::size_t i = 0; i < n; ++i) out[i] = (in[i] >> 24) == 255 ? palette[0].second : in[i];
    return result;
  }
  RemapPixelsByNearestColour(in, out, size, palette, [](std::uint32_t value) { return value; });
  return result;
}

void RemapByNearestColourInPlace(CColourMap32bit& picture, const ColourRange& palette) {
  std::uint32_t* pixels = picture.GetData();
  const std::size_t n = PixelCount(picture);
  if (palette.empty() || pixels == nullptr || n == 0) return;
  if (palette.size() == 1) {
    for (std::size_t i = 0; i < n; ++i)
      if ((pixels[i] >> 24) == 255) pixels[i] = palette[0].second;
    return;
  }
  RemapPixelsByNearestColour(pixels, pixels, picture.GetSize(), palette, [](std::uint32_t value) { return value; });
}

void RemapByNearestColourThenToPaletteInPlace(CColourMap32bit& picture, const ColourRange& nearest,
                                              bool opaqueOnly, const ColourRange& palette, bool outputColours) {
  std::uint32_t* pixels = picture.GetData();
  const std::size_t n = PixelCount(picture);
  if (nearest.size() < 2 || pixels == nullptr || n == 0) {
    RemapByNearestColourInPlace(picture, nearest);
    RemapToNewPaletteInPlace(picture, opaqueOnly, palette, outputColours);
    return;
  }
  CICRMedianQuant::CNodeGlobalData tree;
  tree.colours = palette;
  if (!tree.BuildTree(256) || !tree.root) {
    // The second step's answer whatever the first's.
    ThrowIfStopRequested();
    std::fill(pixels, pixels + n, 0u);
    return;
  }
  const auto& root = *tree.root;
  const auto toPalette = [&root, opaqueOnly, outputColours](std::uint32_t value) {
    if (opaqueOnly && (value >> 24) != 255) return 0u;
    ColourAndCount leaf{ARGBu32le{0xFF000000u}, 0u};
    root.MatchColor(ARGBu32le::FromABGR(value), leaf);
    return outputColours ? (leaf.first.ToABGR() | 0xFF000000u) : leaf.second;
  };
  RemapPixelsByNearestColour(pixels, pixels, picture.GetSize(), nearest, toPalette);
}

}  // namespace KyvSoftware::Graphics
