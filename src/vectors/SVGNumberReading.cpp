/*
 * Scans wide text by hand for the number at its start, so the accepted grammar is fixed here and
 * the library does only the final conversion. SplitNumberAndUnit finds the end of the number
 * itself and hands just that prefix to ReadLeadingDecimal, so the two scans must keep accepting
 * the same syntax. ReadLeadingInteger stands apart and sums its digits directly.
 */
#include "vectors/SVGNumberReading.h"

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace KyvSoftware::RorodIdev {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Made on the first call and kept for the life of the process; the static's initialisation is
// thread-safe.
locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

bool ReadLeadingDecimal(const std::wstring& text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ascii.push_back(static_cast<char>(text[i++]));
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) ascii.push_back(static_cast<char>(text[i]));
  if (i < text.size() && text[i] == L'.') {
    ascii.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) ascii.push_back(static_cast<char>(text[i]));
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and "+" fail
  // with value untouched.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    // The exponent is gathered aside and joined only once a digit is seen, so "1em" converts as
    // "1".
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) exponent.push_back(static_cast<char>(text[j++]));
    if (j < text.size() && IsDigit(text[j])) {
      for (; j < text.size() && IsDigit(text[j]); ++j) exponent.push_back(static_cast<char>(text[j]));
      ascii += exponent;
    }
  }
  value = strtod_l(ascii.c_str(), nullptr, CLocale());
  return true;
}

// White space is not skipped here, so " 5" fails. "1e999" also returns false, but value has then
// been overwritten and unit has not.
bool SplitNumberAndUnit(const std::wstring& text, double& value, std::wstring& unit) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == L'.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i + 1 < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  if (!ReadLeadingDecimal(text.substr(0, i), value) || !std::isfinite(value)) return false;
  unit.clear();
  for (std::size_t k = i; k < text.size(); ++k)
    unit.push_back(text[k] >= L'A' && text[k] <= L'Z' ? static_cast<wchar_t>(text[k] - L'A' + L'a') : text[k]);
  return true;
}

bool ReadLeadingInteger(const std::wstring& text, long long& value) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i >= text.size() || !IsDigit(text[i])) return false;
  constexpr long long kLimit = 1LL << 31;
  long long magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - L'0');
    // Clamping at every digit keeps the next multiplication by ten far from overflow, however long
    // the text.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  // The range is lopsided: "-2147483648" is kept, "2147483648" becomes 2147483647.
  value = negative ? -magnitude : (magnitude < kLimit ? magnitude : kLimit - 1);
  return true;
}

}  // namespace KyvSoftware::RorodIdev
