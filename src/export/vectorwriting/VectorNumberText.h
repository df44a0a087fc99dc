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

// FormatGeneral6(value) of a float appended to text where it takes no exponent form (a
// magnitude from about 1e-4 below 1e6, or zero), found from the float's exact value in
// integers rounded half to even as the plain form rounds; false, nothing appended, where it
// would take the exponent form, or for an infinity or NaN.
inline bool AppendGeneral6Fixed(std::string& text, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFFu);
  const std::uint64_t mantissa = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
  if (mantissa == 0) {
    text += negative ? "-0" : "0";
    return true;
  }
  // value = mantissa * 2^shift; floats of 1e-4 and more have shift >= -37, those below 1e6
  // shift <= -4; others take the exponent form.
  const int shift = biased == 0 ? -149 : biased - 150;
  if (shift < -40 || shift > -4) return false;
  constexpr std::uint64_t kPowers[] = {1,         10,         100,         1000,        10000,      100000,
                                       1000000,   10000000,   100000000,   1000000000,  10000000000};
  // The decimals at which the whole part has six digits, one fewer where rounding carries.
  for (int decimals = 0; decimals <= 10; ++decimals) {
    const std::uint64_t scaled = mantissa * kPowers[decimals];  // below 2^58
    const int k = -shift;
    const std::uint64_t whole = scaled >> k;
    if (whole >= 1000000u) return false;  // 1e6 or more
    if (whole < 100000u) continue;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << k) - 1);
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    std::uint64_t digits = whole + ((rest > half || (rest == half && (whole & 1u) != 0)) ? 1u : 0u);
    int kept = decimals;
    if (digits == 1000000u) {
      digits = 100000u;
      --kept;
    }
    if (kept < 0 || kept > 9) return false;  // the exponent form, of 1e6 or below 1e-4
    std::array<char, 32> out;
    char* end = out.data();
    if (negative) *end++ = '-';
    end = std::to_chars(end, out.data() + out.size(), digits / kPowers[kept]).ptr;
    std::uint64_t fraction = digits % kPowers[kept];
    while (kept > 0 && fraction % 10u == 0) {
      fraction /= 10u;
      --kept;
    }
    if (kept > 0) {
      *end++ = '.';
      for (int i = kept - 1; i >= 0; --i) {
        end[i] = static_cast<char>('0' + fraction % 10u);
        fraction /= 10u;
      }
      end += kept;
    }
    text.append(out.data(), end);
    return true;
  }
  return false;  // below about 1e-4
}

// Six significant digits without trailing zeros, exponent form for very large and very
// small values, as "%g".
inline std::string FormatGeneral6(double value) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
  return std::string(text.data(), result.ptr);
}

}  // namespace KyvSoftware::Graphics
