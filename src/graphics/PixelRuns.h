#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace KyvSoftware::Graphics {

// The first place in [from, to) whose pixel is not value (to when there is none). Pictures
// of areas repeat one value over long runs, which are compared eight pixels at a time.
inline std::size_t EndOfValueRun(const std::uint32_t* pixels, std::size_t from, std::size_t to,
                                 std::uint32_t value) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 8 <= to; i += 8) {
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i)), v);
    const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i + 4)), v);
    if (_mm_movemask_epi8(_mm_and_si128(a, b)) != 0xFFFF) break;
  }
#endif
  while (i < to && pixels[i] == value) ++i;
  return i;
}

// out[from, to) set to value, out may be the pixels just scanned.
inline void FillValueRun(std::uint32_t* out, std::size_t from, std::size_t to, std::uint32_t value) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= to; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
#endif
  for (; i < to; ++i) out[i] = value;
}

}  // namespace KyvSoftware::Graphics
