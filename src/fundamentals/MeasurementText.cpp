#include "fundamentals/MeasurementText.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace KyvSoftware {

namespace {

std::locale EnvironmentLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();  // LANG names a locale this machine lacks
  }
}

// The longest number at the start of the text; what follows is ignored, and a text
// that does not begin with a number reads 0.
double ToFloat(std::wstring text, wchar_t decimalSeparator) {
  std::wistringstream in;
  if (decimalSeparator != 0) {
    for (wchar_t& ch : text) {
      if (ch == decimalSeparator) ch = L'.';
    }
    in.imbue(std::locale::classic());
  } else {
    in.imbue(EnvironmentLocale());
  }
  in.str(text);
  double value = 0.0;
  in >> value;
  return value;
}

bool IsZero(double x) { return std::fabs(x) <= 1e-8 * std::fabs(x); }

bool IsFractionBar(wchar_t ch) { return ch == L'/' || ch == L'\\' || ch == L'\u00F7'; }

}  // namespace

double ParseMeasurementText(const wchar_t* text, signed char& unit, wchar_t decimalSeparator) {
  const std::wstring s = text ? text : L"";
  const auto N = [decimalSeparator](const std::wstring& part) {
    return ToFloat(part, decimalSeparator);
  };

  unit = kMeasurementUnitNone;
  if (s.find(L"mm") != std::wstring::npos) unit = kMeasurementUnitMm;
  if (s.find(L'"') != std::wstring::npos) unit = kMeasurementUnitInch;

  double fraction = 0.0;
  std::wstring wholeText = s;
  std::wstring::size_type bar = 0;
  while (bar < s.size() && !IsFractionBar(s[bar])) ++bar;
  if (bar < s.size()) {
    const std::wstring left = s.substr(0, bar);
    const std::wstring right = s.substr(bar + 1);
    const double n = N(left);
    const double d = N(right);
    if (!IsZero(n) && !IsZero(d)) {
      fraction = n / d;
      wholeText.clear();
      const std::wstring::size_type space = left.rfind(L' ');
      if (space != std::wstring::npos) {
        const double after = N(left.substr(space + 1));
        if (!IsZero(after)) {
          fraction = after / d;
          wholeText = left.substr(0, space);
        }
      }
    }
  }

  const double whole = N(wholeText);
  return whole >= 0 ? whole + fraction : whole - fraction;
}

double ParseMeasurementTextAsMm(const wchar_t* text, bool bareIsMm, wchar_t decimalSeparator) {
  signed char unit = kMeasurementUnitNone;
  const double value = ParseMeasurementText(text, unit, decimalSeparator);
  if (unit == kMeasurementUnitMm) return value;
  if (unit == kMeasurementUnitInch) return value * 25.4;
  return bareIsMm ? value : value * 25.4;
}

}  // namespace KyvSoftware
