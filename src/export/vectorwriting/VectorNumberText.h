#pragma once
// Number texts of the vector files as printf's "%.Nf" and "%g" give them in the C locale:
// always a point as decimal separator, whatever locale the process adopted.
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace KyvSoftware::Graphics {

// Fixed notation with exactly `decimals` (up to 40) decimals, as "%.*f"; a negative zero
// keeps its sign.
inline std::string FormatFixed(double value, int decimals) {
  // The longest double in fixed notation has 309 integer digits.
  std::array<char, 360> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
  return std::string(text.data(), result.ptr);
}

// FormatFixed(value, 6) of a float appended to text, from the float's exact millionths
// rounded half to even in integers, as the plain form rounds them; a float of more than 43
// integer bits, an infinity or NaN by the plain form.
inline void AppendFixed6(std::string& text, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  if (biased > 127 + 42) {
    text += FormatFixed(value, 6);
    return;
  }
  // value = mantissa * 2^shift exactly.
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
  const int shift = biased == 0 ? -149 : biased - 150;
  const std::uint64_t scaled = mantissa * 1000000u;  // below 2^44
  std::uint64_t millionths = 0;
  if (shift >= 0) {
    millionths = scaled << shift;
  } else if (shift >= -44) {  // further right, all of it is below a half
    const int k = -shift;
    const std::uint64_t whole = scaled >> k;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << k) - 1);
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    millionths = whole + ((rest > half || (rest == half && (whole & 1u) != 0)) ? 1u : 0u);
  }
  std::array<char, 32> digits;
  char* end = digits.data();
  if ((bits >> 31) != 0) *end++ = '-';
  end = std::to_chars(end, digits.data() + digits.size(), millionths / 1000000u).ptr;
  *end++ = '.';
  std::uint64_t fraction = millionths % 1000000u;
  for (int i = 5; i >= 0; --i) {
    end[i] = static_cast<char>('0' + fraction % 10u);
    fraction /= 10u;
  }
  text.append(digits.data(), end + 6);
}

// Six significant digits without trailing zeros, exponent form for very large and very
// small values, as "%g".
inline std::string FormatGeneral6(double value) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
  return std::string(text.data(), result.ptr);
}

}  // namespace KyvSoftware::Graphics
