#include "core/MeasurementStrings.h"

#include <charconv>
#include <cmath>
#include <map>

#include "core/Binding.h"
#include "core/MeasurementFormatter.h"

namespace {

constexpr double kMmPerInch = 25.4;

const std::map<std::string, std::string>& EnglishTable() {
  static const std::map<std::string, std::string> table = {
      {"MmValue", "%g mm"},
      {"InchValue", "%g\""},
      {"MmInchValue", "%g mm (%g\")"},
      {"InchMmValue", "%2$g\" (%1$g mm)"},
      {"TipMinimumMm", "Minimum: %1$g mm"},
      {"TipMinimumInch", "Minimum: %2$g\""},
      {"TipMaximumMm", "Maximum: %1$g mm"},
      {"TipMaximumInch", "Maximum: %2$g\""},
      {"RangeErrorMm", "\u201C%@\u201D is not a length from %g mm to %g mm."},
      {"RangeErrorInch", "\u201C%@\u201D is not a length from %g\" to %g\"."},
  };
  return table;
}

std::string NumberText(double value, char conversion, int precision) {
  // Wide enough for every double in fixed notation.
  char buffer[512];
  const std::chars_format format = conversion == 'f' ? std::chars_format::fixed : std::chars_format::general;
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (result.ec != std::errc()) return "?";
  return std::string(buffer, result.ptr);
}

std::string ArgumentText(const FormatArgument& argument, char conversion, int precision) {
  if (const std::string* text = std::get_if<std::string>(&argument)) return *text;
  const double number = std::get<double>(argument);
  if (conversion == 'f' || conversion == 'g') return NumberText(number, conversion, precision);
  return NumberText(number, 'g', 6);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The millimetres and the inches of a length, each rounded to the type's decimals.
struct BothUnits {
  double mm;
  double inches;
};

BothUnits Rounded(double mm, std::int32_t type) {
  return {RoundedToDecimals(mm, MmFormatterType::MmDecimals(type)),
          RoundedToDecimals(mm / kMmPerInch, MmFormatterType::InchDecimals(type))};
}

std::string FromTable(const char* key, const std::vector<FormatArgument>& arguments) {
  return FormatTableText(KyvMeasurementEditHelperString(key), arguments);
}

}  // namespace

double RoundedToDecimals(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::string KyvMeasurementEditHelperString(const std::string& key) {
  const auto& table = EnglishTable();
  const auto it = table.find(key);
  return it != table.end() ? it->second : std::string();
}

std::string FormatTableText(const std::string& format, const std::vector<FormatArgument>& arguments) {
  std::string out;
  std::size_t next = 0;  // the argument of the next conversion without a position
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %n$: the argument by position, counted from 1.
    std::size_t position = 0;
    std::size_t j = i;
    while (j < format.size() && IsDigit(format[j]) && j - i < 3) position = position * 10 + (format[j++] - '0');
    if (j > i && j < format.size() && format[j] == '$') {
      i = j + 1;
    } else {
      position = 0;
    }
    int precision = 6;
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      std::size_t k = i + 1;
      while (k < format.size() && IsDigit(format[k]) && k - i < 3) precision = precision * 10 + (format[k++] - '0');
      i = k;
    }
    const char conversion = i < format.size() ? format[i] : '\0';
    const bool known = conversion == '@' || conversion == 's' || conversion == 'f' || conversion == 'g';
    const std::size_t index = position > 0 ? position - 1 : next;
    if (!known || index >= arguments.size()) {
      // Written as it stands, up to the conversion character.
      const std::size_t end = known ? i + 1 : i;
      out.append(format, start, end - start);
      i = end;
      if (known && position == 0) ++next;
      continue;
    }
    out += ArgumentText(arguments[index], conversion, precision);
    if (position == 0) ++next;
    ++i;
  }
  return out;
}

std::string KyvMeasurementGetValueString(float mm, std::int32_t type, bool bothUnits) {
  const BothUnits rounded = Rounded(mm, type);
  const bool inches = MmFormatterType::IsInches(type);
  if (bothUnits) return FromTable(inches ? "InchMmValue" : "MmInchValue", {rounded.mm, rounded.inches});
  return inches ? FromTable("InchValue", {rounded.inches}) : FromTable("MmValue", {rounded.mm});
}

std::string KyvMeasurementGetTooltipString(float mm, std::int32_t type, float minimumMm, float maximumMm) {
  // The value in the other unit; the inches are those of the rounded millimetres.
  const double m = RoundedToDecimals(mm, MmFormatterType::MmDecimals(type));
  const bool inches = MmFormatterType::IsInches(type);
  std::string tooltip =
      inches ? FromTable("MmValue", {m})
             : FromTable("InchValue", {RoundedToDecimals(m / kMmPerInch, MmFormatterType::InchDecimals(type))});
  if ((type & MmFormatterType::kTooltipWithoutMinimum) == 0) {
    const BothUnits minimum = Rounded(minimumMm, type);
    tooltip += "\n" + FromTable(inches ? "TipMinimumInch" : "TipMinimumMm", {minimum.mm, minimum.inches});
  }
  if ((type & MmFormatterType::kTooltipWithoutMaximum) == 0) {
    const BothUnits maximum = Rounded(maximumMm, type);
    tooltip += "\n" + FromTable(inches ? "TipMaximumInch" : "TipMaximumMm", {maximum.mm, maximum.inches});
  }
  return tooltip;
}

std::string KyvGetMeasurementStringError(const std::string& entered, std::int32_t type, float minimumMm,
                                         float maximumMm) {
  if (MmFormatterType::IsInches(type)) {
    const int decimals = MmFormatterType::InchDecimals(type);
    return FromTable("RangeErrorInch", {entered, RoundedToDecimals(minimumMm / kMmPerInch, decimals),
                                        RoundedToDecimals(maximumMm / kMmPerInch, decimals)});
  }
  const int decimals = MmFormatterType::MmDecimals(type);
  return FromTable("RangeErrorMm",
                   {entered, RoundedToDecimals(minimumMm, decimals), RoundedToDecimals(maximumMm, decimals)});
}

bool KyvGetMeasurementValueFromString(const std::string& text, std::int32_t type, float& value) {
  NSNumberFormatterWithInchConversion formatter(type & 0xFF);
  formatter.setMinimum(-2147483648.0);
  formatter.setMaximum(2147483647.0);
  double parsed = 0.0;
  if (!formatter.getObjectValue(parsed, text, nullptr)) return false;
  value = Runtime::NumberAsFloat(parsed);
  return true;
}
