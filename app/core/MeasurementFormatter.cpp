#include "core/MeasurementFormatter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Binding.h"
#include "core/MeasurementStrings.h"
#include "core/UserDecimalPoint.h"
#include "fundamentals/MeasurementText.h"
#include "fundamentals/TextEncoding.h"

namespace {

constexpr double kMmPerInch = 25.4;

}  // namespace

bool NSNumberFormatterWithInchConversion::IsInches() const { return MmFormatterType::IsInches(m_type); }

wchar_t NSNumberFormatterWithInchConversion::getDecimalPoint() { return Runtime::UserDecimalPoint(); }

bool NSNumberFormatterWithInchConversion::getObjectValue(double& value, const std::string& text,
                                                         std::string* errorDescription) const {
  const bool inches = IsInches();
  const std::wstring wide = KyvSoftware::Utf8ToUtf16(text);
  const double mm = KyvSoftware::ParseMeasurementTextAsMm(wide.c_str(), !inches, getDecimalPoint());
  const auto fail = [errorDescription](std::string message) {
    if (errorDescription != nullptr) *errorDescription = std::move(message);
    return false;
  };
  // A NaN cannot come from the parser today; were it to, it is as unreadable as infinity.
  if (!std::isfinite(mm)) return fail(FormatTableText("Could not understand the string '%@'", {text}));

  const double unit = inches ? kMmPerInch : 1.0;
  const float shownMinimum = m_minimum ? Runtime::NumberAsFloat(*m_minimum) : -std::numeric_limits<float>::infinity();
  const float shownMaximum = m_maximum ? Runtime::NumberAsFloat(*m_maximum) : std::numeric_limits<float>::infinity();
  const double minimumMm = static_cast<double>(shownMinimum) * unit;
  const double maximumMm = static_cast<double>(shownMaximum) * unit;

  if (minimumMm <= mm && mm <= maximumMm) {
    value = mm / unit;
    return true;
  }
  if (std::fabs(mm - minimumMm) < kSnapMm) {
    value = shownMinimum;
    return true;
  }
  if (std::fabs(mm - maximumMm) < kSnapMm) {
    value = shownMaximum;
    return true;
  }
  if (text.empty()) {
    if (const std::optional<float> fallback = defaultValueForNullMm()) {
      value = static_cast<double>(*fallback) / unit;
      return true;
    }
  }
  return fail(KyvGetMeasurementStringError(text, m_type, Runtime::NumberAsFloat(minimumMm),
                                           Runtime::NumberAsFloat(maximumMm)));
}

std::string NSNumberFormatterWithInchConversion::stringForObjectValue(double value) const {
  if (!std::isfinite(value)) return std::string();
  char buffer[512];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                                    MmFormatterType::ShownDecimals(m_type));
  if (result.ec != std::errc()) return std::string();
  std::string number(buffer, result.ptr);
  // "#" places: no trailing zeros, no point without decimals.
  if (number.find('.') != std::string::npos) {
    while (number.back() == '0') number.pop_back();
    if (number.back() == '.') number.pop_back();
  }
  if (number == "-0") number = "0";
  const std::string::size_type point = number.find('.');
  if (point != std::string::npos) number.replace(point, 1, Runtime::DecimalPointText(getDecimalPoint()));
  // Negative lengths keep their sign, which a negative pattern without one would drop.
  return number + (IsInches() ? " \"" : " mm");
}
