#pragma once
// Number texts of the vector files as printf's "%.Nf" and "%g" give them in the C locale:
// always a point as decimal separator, whatever locale the process adopted.
#include <array>
#include <charconv>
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

// Six significant digits without trailing zeros, exponent form for very large and very
// small values, as "%g".
inline std::string FormatGeneral6(double value) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
  return std::string(text.data(), result.ptr);
}

}  // namespace KyvSoftware::Graphics
