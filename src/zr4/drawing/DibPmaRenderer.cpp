#include "zr4/drawing/DibPmaRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace KyvSoftware::Zr4::Drawing {

namespace {

// A bitmap coordinate in fixed point with 8 fraction bits, truncated toward zero. Far
// beyond any bitmap the value only has to keep its side, so it saturates.
std::int64_t Fixed(float v) {
  const float f = v * 256.0f;
  constexpr float kLimit = 1e15f;
  if (f >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (f <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(f);
}

// Rounded toward minus infinity: the arithmetic shift.
std::int64_t FloorDiv256(std::int64_t v) { return v >> 8; }

}  // namespace

namespace {

template <bool kExchanged>
void BlendRow(std::uint8_t* target, const std::uint32_t* source, int count, bool copyOntoEmpty) {
  // The shift of the source byte that lands on target byte c.
  const auto shiftOf = [](int c) { return kExchanged ? 16 - 8 * c : 8 * c; };
  for (int i = 0; i < count; ++i, target += 4) {
    const std::uint32_t given = source[i];
    if (given == 0) continue;
    if (copyOntoEmpty && target[0] == 0 && target[1] == 0 && target[2] == 0 && target[3] == 0) {
      const std::uint32_t s =
          kExchanged ? (given & 0xFF00FF00u) | ((given >> 16) & 0xFFu) | ((given & 0xFFu) << 16) : given;
      std::memcpy(target, &s, 4);
      continue;
    }
    const std::uint32_t s = given;
    const unsigned a = s >> 24;
    if (a == 0) continue;
    if (a == 255) {
      target[0] = static_cast<std::uint8_t>(s >> shiftOf(0));
      target[1] = static_cast<std::uint8_t>(s >> 8);
      target[2] = static_cast<std::uint8_t>(s >> shiftOf(2));
      target[3] = 255;
      continue;
    }
    const unsigned stretched = a + (a >= 128 ? 1 : 0);
    for (int c = 0; c < 3; ++c) {
      const unsigned src = (s >> shiftOf(c)) & 0xFF;
      target[c] = static_cast<std::uint8_t>(
          std::min(255u, (target[c] * (256 - stretched) + src * 256) >> 8));
    }
    const unsigned ta = target[3];
    target[3] = static_cast<std::uint8_t>(
        std::min(255u, ((ta + stretched) * 256 - ta * stretched) >> 8));
  }
}

}  // namespace

void BlendRowPMA(std::uint8_t* target, const std::uint32_t* source, int count, bool copyOntoEmpty,
                 bool redBlueExchanged) {
  if (redBlueExchanged)
    BlendRow<true>(target, source, count, copyOntoEmpty);
  else
    BlendRow<false>(target, source, count, copyOntoEmpty);
}

namespace {

// The pixel operation on the bytes of one pixel inside the buffer, coverage 1 ... 256.
void PaintPixel(std::uint8_t* p, unsigned coverage, const unsigned* colour) {
  if (coverage >= 256) {
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(colour[c]);
    p[3] = 255;
    return;
  }
  const unsigned k = coverage;
  for (int c = 0; c < 3; ++c)
    p[c] = static_cast<std::uint8_t>(std::min(255u, (k * colour[c] + p[c] * (256 - k) + 128) >> 8));
  p[3] = static_cast<std::uint8_t>(std::min(255u, (k * 255 + p[3] * (256 - k) + 128) >> 8));
}

// The same for colour bytes of at most 255, the four bytes blended at once in 16-bit lanes:
// no lane can exceed 255 x 256 + 128, so none carries into the next and the limit to 255
// never applies. The lanes hold c0, c1, c2 and 255; opaque is the pixel word they make.
#if defined(__SSE2__)
using ColourLanes = __m128i;

inline ColourLanes MakeLanes(unsigned c0, unsigned c1, unsigned c2) {
  return _mm_setr_epi16(static_cast<short>(c0), static_cast<short>(c1), static_cast<short>(c2), 255, 0, 0, 0, 0);
}

// One pixel of coverage 0 ... 256, blended alike whatever the coverage (see below).
inline void PaintPixelBlendLanes(std::uint8_t* p, unsigned coverage, ColourLanes lanes) {
  std::int32_t old;
  std::memcpy(&old, p, 4);
  const __m128i spread = _mm_unpacklo_epi8(_mm_cvtsi32_si128(old), _mm_setzero_si128());
  const __m128i k = _mm_set1_epi16(static_cast<short>(coverage));
  const __m128i mixed = _mm_add_epi16(
      _mm_add_epi16(_mm_mullo_epi16(lanes, k), _mm_mullo_epi16(spread, _mm_sub_epi16(_mm_set1_epi16(256), k))),
      _mm_set1_epi16(128));
  const std::int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(mixed, 8), _mm_setzero_si128()));
  std::memcpy(p, &out, 4);
}

// Two neighbouring pixels at once, each with its coverage of 0 ... 256. The blend needs no
// case of its own at either end: coverage 0 gives back the old bytes and 256 the colour
// (the lanes times 256, plus 128, shifted down), so every pixel is blended alike.
inline void PaintPixelPairLanes(std::uint8_t* p, unsigned k0, unsigned k1, __m128i pairLanes) {
  const __m128i spread = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  const __m128i k = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(k0)), _mm_set1_epi16(static_cast<short>(k1)));
  const __m128i mixed = _mm_add_epi16(
      _mm_add_epi16(_mm_mullo_epi16(pairLanes, k), _mm_mullo_epi16(spread, _mm_sub_epi16(_mm_set1_epi16(256), k))),
      _mm_set1_epi16(128));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(_mm_srli_epi16(mixed, 8), _mm_setzero_si128()));
}
#else
using ColourLanes = std::uint64_t;

inline ColourLanes MakeLanes(unsigned c0, unsigned c1, unsigned c2) {
  return std::uint64_t{c0} | std::uint64_t{c1} << 16 | std::uint64_t{c2} << 32 | 255ull << 48;
}

inline void PaintPixelLanes(std::uint8_t* p, unsigned coverage, ColourLanes lanes, std::uint32_t opaque) {
  if (coverage >= 256) {
    std::memcpy(p, &opaque, 4);
    return;
  }
  std::uint32_t old;
  std::memcpy(&old, p, 4);
  const std::uint64_t spread = (old & 0xFFull) | (old & 0xFF00ull) << 8 | (old & 0xFF0000ull) << 16 |
                               (old & 0xFF000000ull) << 24;
  const std::uint64_t mixed =
      ((lanes * coverage + spread * (256 - coverage) + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
  const auto out = static_cast<std::uint32_t>((mixed & 0xFF) | (mixed >> 8 & 0xFF00) | (mixed >> 16 & 0xFF0000) |
                                              (mixed >> 24 & 0xFF000000));
  std::memcpy(p, &out, 4);
}
#endif

}  // namespace

namespace {

#if defined(__SSE2__)
// The rows of a square of at most four columns from first, the four pixels of a row
// blended at once; the rows between the first and the last are covered whole, so their
// coverages are the widths. A column past the square has width 0, which gives its bytes
// back as they were.
inline void BlendSquareRowsSse2(std::uint8_t* first, std::ptrdiff_t stride, std::int64_t rowFirst,
                                std::int64_t rowLast, std::int64_t y0, std::int64_t y1, __m128i widths01,
                                __m128i widths23, __m128i colourLanes) {
  const __m128i whole = _mm_set1_epi16(256), half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
  // The area over 256 of heights and widths of 1 ... 256: the product's 17 bits from its
  // two halves.
  auto coverage = [](__m128i widths, std::int64_t height) {
    const __m128i covered = _mm_set1_epi16(static_cast<short>(height));
    return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(widths, covered), 8),
                        _mm_srli_epi16(_mm_mullo_epi16(widths, covered), 8));
  };
  auto mix = [&](__m128i old, __m128i k) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(colourLanes, k), _mm_mullo_epi16(old, _mm_sub_epi16(whole, k))),
                      half),
        8);
  };
  auto blendRow = [&](std::int64_t row, __m128i k01, __m128i k23) {
    auto* p = reinterpret_cast<__m128i*>(first + static_cast<std::ptrdiff_t>(row) * stride);
    const __m128i old = _mm_loadu_si128(p);
    _mm_storeu_si128(p, _mm_packus_epi16(mix(_mm_unpacklo_epi8(old, zero), k01),
                                         mix(_mm_unpackhi_epi8(old, zero), k23)));
  };
  auto partRow = [&](std::int64_t row) {
    const std::int64_t height = std::min(y1, row * 256 + 256) - std::max(y0, row * 256);
    blendRow(row, coverage(widths01, height), coverage(widths23, height));
  };
  partRow(rowFirst);
  for (std::int64_t row = rowFirst + 1; row < rowLast; ++row) blendRow(row, widths01, widths23);
  if (rowLast > rowFirst) partRow(rowLast);
}
#endif

#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define FYX_SQUARE_ROWS_AVX2 1
// The rows of a square as the four-column blend paints them, the four pixels of a row in
// one register of sixteen lanes: the same integer operations, lane for lane.
[[gnu::target("avx2")]] void BlendSquareRowsAvx2(std::uint8_t* first, std::ptrdiff_t stride, std::int64_t rowFirst,
                                                 std::int64_t rowLast, std::int64_t y0, std::int64_t y1,
                                                 __m128i widths01, __m128i widths23, __m128i colourPair) {
  const __m256i widths = _mm256_set_m128i(widths23, widths01);
  const __m256i colour = _mm256_set_m128i(colourPair, colourPair);
  const __m256i whole = _mm256_set1_epi16(256), half = _mm256_set1_epi16(128);
  for (std::int64_t row = rowFirst; row <= rowLast; ++row) {
    __m256i k = widths;
    if (row == rowFirst || row == rowLast) {
      const __m256i covered =
          _mm256_set1_epi16(static_cast<short>(std::min(y1, row * 256 + 256) - std::max(y0, row * 256)));
      k = _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(widths, covered), 8),
                          _mm256_srli_epi16(_mm256_mullo_epi16(widths, covered), 8));
    }
    auto* p = reinterpret_cast<__m128i*>(first + static_cast<std::ptrdiff_t>(row) * stride);
    const __m256i old = _mm256_cvtepu8_epi16(_mm_loadu_si128(p));
    const __m256i mixed = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(colour, k), _mm256_mullo_epi16(old, _mm256_sub_epi16(whole, k))),
                         half),
        8);
    _mm_storeu_si128(p, _mm_packus_epi16(_mm256_castsi256_si128(mixed), _mm256_extracti128_si256(mixed, 1)));
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

}  // namespace

template <class Base>
void DibPmaRendererT<Base>::operator()(int x, int y, unsigned coverage, unsigned c0, unsigned c1,
                                       unsigned c2) {
  if (x < 0 || y < rowBegin || x >= width || y >= rowEnd || y >= height || coverage == 0) return;
  const unsigned colour[3] = {c0, c1, c2};
  PaintPixel(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, coverage, colour);
}

// Opaque (alpha of none) known at compile time, so that a batch of squares keeps no test
// of it in its loops.
template <class Base>
template <bool kOpaque>
[[gnu::always_inline]] inline void DibPmaRendererT<Base>::BoxOf(float x, float y, float w, float h,
                                                               const unsigned* alpha, unsigned c0,
                                                               unsigned c1, unsigned c2) {
  float left = x, top = y, right = x + w, bottom = y + h;
  DocToBmp(left, top);
  DocToBmp(right, bottom);
  if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return;
  const std::int64_t x0 = Fixed(left), y0 = Fixed(top), x1 = Fixed(right), y1 = Fixed(bottom);
  if (y0 >= y1 || x0 >= x1) return;
  // Pixels outside the buffer would change nothing: visit only those inside.
  const std::int64_t rowFirst = std::max<std::int64_t>(std::max(0, rowBegin), FloorDiv256(y0));
  const std::int64_t rowLast = std::min<std::int64_t>(std::min(height, rowEnd) - 1, FloorDiv256(y1 - 1));
  const std::int64_t colFirst = std::max<std::int64_t>(0, FloorDiv256(x0));
  const std::int64_t colLast = std::min<std::int64_t>(width - 1, FloorDiv256(x1 - 1));
  if (rowFirst > rowLast || colFirst > colLast) return;
  const unsigned colour[3] = {c0, c1, c2};
  // Covered heights and widths are 1 ... 256, so an area fits 32 bits even times an alpha.
  auto coverageOf = [alpha](std::uint32_t area) {
    return alpha == nullptr ? area / 256 : (*alpha * area + 0x7F00) >> 16;
  };
  constexpr std::int64_t kKept = 16;
  const std::int64_t columns = colLast - colFirst + 1;
  if (columns > kKept || c0 > 255 || c1 > 255 || c2 > 255) {
    for (std::int64_t row = rowFirst; row <= rowLast; ++row) {
      const auto covered = static_cast<std::uint32_t>(std::min(y1, row * 256 + 256) - std::max(y0, row * 256));
      std::uint8_t* p = data + static_cast<std::ptrdiff_t>(row) * stride + 4 * colFirst;
      for (std::int64_t col = colFirst; col <= colLast; ++col, p += 4) {
        const auto across = static_cast<std::uint32_t>(std::min(x1, col * 256 + 256) - std::max(x0, col * 256));
        if (const std::uint32_t coverage = coverageOf(covered * across)) PaintPixel(p, coverage, colour);
      }
    }
    return;
  }
#if defined(__SSE2__)
  // Most squares of a thread cover at most four columns: the four pixels from the first
  // are blended at once where they lie within the row, those past the square with a
  // coverage of 0, which gives their bytes back as they were.
  if constexpr (kOpaque) {
    if (columns <= 4 && colFirst + 4 <= width) {
      // As for the rows, the columns between the first and the last are covered whole.
      short across[4] = {0, 0, 0, 0};
      const std::int64_t firstLeft = colFirst * 256, lastLeft = colLast * 256;
      if (colLast == colFirst) {
        across[0] = static_cast<short>(std::min(x1, firstLeft + 256) - std::max(x0, firstLeft));
      } else {
        across[0] = static_cast<short>(firstLeft + 256 - std::max(x0, firstLeft));
        for (std::int64_t col = colFirst + 1; col < colLast; ++col) across[col - colFirst] = 256;
        across[colLast - colFirst] = static_cast<short>(std::min(x1, lastLeft + 256) - lastLeft);
      }
      const __m128i widths01 = _mm_unpacklo_epi64(_mm_set1_epi16(across[0]), _mm_set1_epi16(across[1]));
      const __m128i widths23 = _mm_unpacklo_epi64(_mm_set1_epi16(across[2]), _mm_set1_epi16(across[3]));
      const __m128i colourLanes = _mm_setr_epi16(static_cast<short>(c0), static_cast<short>(c1),
                                                 static_cast<short>(c2), 255, static_cast<short>(c0),
                                                 static_cast<short>(c1), static_cast<short>(c2), 255);
      BlendSquareRowsSse2(data + 4 * colFirst, stride, rowFirst, rowLast, y0, y1, widths01, widths23, colourLanes);
      return;
    }
  }
#endif
  // A thread's square: a few columns, ordinary colour bytes.
  std::uint32_t widths[kKept];
  for (std::int64_t col = colFirst; col <= colLast; ++col)
    widths[col - colFirst] = static_cast<std::uint32_t>(std::min(x1, col * 256 + 256) - std::max(x0, col * 256));
  const ColourLanes lanes = MakeLanes(c0, c1, c2);
  const int count = static_cast<int>(columns);
#if defined(__SSE2__)
  const __m128i pairLanes = _mm_unpacklo_epi64(lanes, lanes);
#endif
  auto paint = [&](auto coverageOfArea) {
    for (std::int64_t row = rowFirst; row <= rowLast; ++row) {
      const auto covered = static_cast<std::uint32_t>(std::min(y1, row * 256 + 256) - std::max(y0, row * 256));
      std::uint8_t* p = data + static_cast<std::ptrdiff_t>(row) * stride + 4 * colFirst;
      int i = 0;
#if defined(__SSE2__)
      for (; i + 2 <= count; i += 2, p += 8)
        PaintPixelPairLanes(p, coverageOfArea(covered * widths[i]), coverageOfArea(covered * widths[i + 1]),
                            pairLanes);
#endif
#if defined(__SSE2__)
      if (i < count) PaintPixelBlendLanes(p, coverageOfArea(covered * widths[i]), lanes);
#else
      const std::uint32_t opaque = c0 | c1 << 8 | c2 << 16 | 0xFF000000u;
      for (; i < count; ++i, p += 4)
        if (const std::uint32_t coverage = coverageOfArea(covered * widths[i]))
          PaintPixelLanes(p, coverage, lanes, opaque);
#endif
    }
  };
  if constexpr (kOpaque) {
    paint([](std::uint32_t area) { return area / 256; });
  } else {
    const std::uint32_t opacity = *alpha;
    paint([opacity](std::uint32_t area) { return (opacity * area + 0x7F00) >> 16; });
  }
}

template <class Base>
void DibPmaRendererT<Base>::Box(float x, float y, float w, float h, const unsigned* alpha,
                                unsigned c0, unsigned c1, unsigned c2) {
  if (alpha == nullptr)
    BoxOf<true>(x, y, w, h, nullptr, c0, c1, c2);
  else
    BoxOf<false>(x, y, w, h, alpha, c0, c1, c2);
}

template <class Base>
void DibPmaRendererT<Base>::Squares(const ThreadSquare* squares, int count, float half, float size) {
#if defined(__SSE2__)
  // A square wholly inside the picture, of at most four columns with four pixels of room
  // from its first, of colour bytes: the box's own operations without its limits, the
  // widths of the four columns worked out side by side. Any other square goes the box's
  // way.
#if defined(FYX_SQUARE_ROWS_AVX2)
  const bool avx2 = HasAvx2();
#endif
  const std::int64_t right256 = static_cast<std::int64_t>(width) * 256;
  const std::int64_t bottom256 = static_cast<std::int64_t>(height) * 256;
  const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
  // The left edges of the four columns, measured from the first, two columns a register.
  const __m128i lefts = _mm_setr_epi16(0, 0, 0, 0, 256, 256, 256, 256);
  const __m128i lefts23 = _mm_setr_epi16(512, 512, 512, 512, 768, 768, 768, 768);
  for (int i = 0; i < count; ++i) {
    const ThreadSquare& q = squares[i];
    const float x = q.x - half, y = q.y - half;
    float left = x, top = y, right = x + size, bottom = y + size;
    DocToBmp(left, top);
    DocToBmp(right, bottom);
    // Also false for NaN; within the limits the fixed point needs no saturation.
    constexpr float kInside = 1e9f;
    const __m128 edges = _mm_setr_ps(left, top, right, bottom);
    const bool finite = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(edges, _mm_setzero_ps()),
                                                   _mm_cmplt_ps(edges, _mm_set1_ps(kInside)))) == 0xF;
    if (!finite || (q.c0 | q.c1 | q.c2) > 255) {
      BoxOf<true>(x, y, size, size, nullptr, q.c0, q.c1, q.c2);
      continue;
    }
    const auto x0 = static_cast<std::int64_t>(left * 256.0f), y0 = static_cast<std::int64_t>(top * 256.0f);
    const auto x1 = static_cast<std::int64_t>(right * 256.0f), y1 = static_cast<std::int64_t>(bottom * 256.0f);
    if (y0 >= y1 || x0 >= x1) continue;
    const std::int64_t colFirst = x0 >> 8, colLast = (x1 - 1) >> 8;
    if (x1 > right256 || y1 > bottom256 || colLast - colFirst >= 4 || colFirst + 4 > width) {
      BoxOf<true>(x, y, size, size, nullptr, q.c0, q.c1, q.c2);
      continue;
    }
    const std::int64_t rowFirst = y0 >> 8, rowLast = (y1 - 1) >> 8;
    if (rowFirst < rowBegin || rowLast >= rowEnd) {
      BoxOf<true>(x, y, size, size, nullptr, q.c0, q.c1, q.c2);
      continue;
    }
    // Column c covers min(x1, its right) - max(x0, its left), none when that is below 0;
    // measured from the first column's left edge everything fits 16 bits.
    const std::int64_t base = colFirst * 256;
    const __m128i from = _mm_set1_epi16(static_cast<short>(x0 - base));
    const __m128i to = _mm_set1_epi16(static_cast<short>(x1 - base));
    auto widthsOf = [&](__m128i columnLefts) {
      const __m128i covered = _mm_sub_epi16(_mm_min_epi16(to, _mm_add_epi16(columnLefts, whole)),
                                            _mm_max_epi16(from, columnLefts));
      return _mm_max_epi16(covered, zero);
    };
    const __m128i widths01 = widthsOf(lefts), widths23 = widthsOf(lefts23);
    const __m128i colourLanes = _mm_setr_epi16(static_cast<short>(q.c0), static_cast<short>(q.c1),
                                               static_cast<short>(q.c2), 255, static_cast<short>(q.c0),
                                               static_cast<short>(q.c1), static_cast<short>(q.c2), 255);
    std::uint8_t* const first = data + 4 * colFirst;
#if defined(FYX_SQUARE_ROWS_AVX2)
    if (avx2) {
      BlendSquareRowsAvx2(first, stride, rowFirst, rowLast, y0, y1, widths01, widths23, colourLanes);
      continue;
    }
#endif
    BlendSquareRowsSse2(first, stride, rowFirst, rowLast, y0, y1, widths01, widths23, colourLanes);
  }
#else
  for (int i = 0; i < count; ++i) {
    const ThreadSquare& q = squares[i];
    BoxOf<true>(q.x - half, q.y - half, size, size, nullptr, q.c0, q.c1, q.c2);
  }
#endif
}

template <class Base>
void DibPmaRendererT<Base>::operator()(float x, float y, float w, float h, unsigned c0,
                                       unsigned c1, unsigned c2) {
  Box(x, y, w, h, nullptr, c0, c1, c2);
}

template <class Base>
void DibPmaRendererT<Base>::operator()(float x, float y, float w, float h, unsigned alpha,
                                       unsigned c0, unsigned c1, unsigned c2) {
  // Opacities above 256 would give coverages beyond a whole pixel.
  const unsigned a = std::min(alpha, 256u);
  Box(x, y, w, h, &a, c0, c1, c2);
}

template <class Base>
void DibPmaRendererT<Base>::SetPixelRow255_PMA(int x, int count, const std::uint32_t* src, int y,
                                               bool redBlueExchanged) {
  if (y < 0 || y < rowBegin || y >= height || y >= rowEnd || count <= 0 || src == nullptr) return;
  std::int64_t first = x, end = static_cast<std::int64_t>(x) + count;
  if (first < 0) {
    src += -first;
    first = 0;
  }
  end = std::min<std::int64_t>(end, width);
  if (end <= first) return;
  BlendRowPMA(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * first, src,
              static_cast<int>(end - first), false, redBlueExchanged);
}

template class DibPmaRendererT<IDD3DRenderer>;

}  // namespace KyvSoftware::Zr4::Drawing
