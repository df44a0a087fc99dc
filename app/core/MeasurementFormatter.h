#pragma once
// The formatter of a length field: it shows a number in the field's unit and reads an
// entry written in millimetres ("mm") or inches (the inch mark '"'), a bare number
// counting in the field's unit, with the user's decimal point or '.', fractions with a
// slash. The limits are in the unit shown. An entry less than 0.05 mm beyond a limit is
// taken as the limit; one further off is refused with the range message.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class NSNumberFormatterWithInchConversion {
 public:
  // Within 0.05 mm of a limit, an entry snaps to it.
  static constexpr double kSnapMm = 0.05;

  explicit NSNumberFormatterWithInchConversion(std::int32_t type = 0) : m_type(type) {}

  std::int32_t type() const { return m_type; }
  void setType(std::int32_t type) { m_type = type; }
  bool IsInches() const;

  // Millimetres taken for an empty entry that lies outside the limits; absent at first.
  std::optional<float> defaultValueForNullMm() const { return m_defaultValueForNullMm.load(); }
  void setDefaultValueForNullMm(std::optional<float> mm) { m_defaultValueForNullMm.store(mm); }

  // In the unit shown. Absent: no limit on that side.
  std::optional<double> minimum() const { return m_minimum; }
  void setMinimum(std::optional<double> minimum) { m_minimum = minimum; }
  std::optional<double> maximum() const { return m_maximum; }
  void setMaximum(std::optional<double> maximum) { m_maximum = maximum; }

  // The user's decimal point when it is one character, else '.'.
  static wchar_t getDecimalPoint();

  // True with the value in the unit shown; false with the message in errorDescription
  // (when given) and value untouched. The text is UTF-8.
  bool getObjectValue(double& value, const std::string& text, std::string* errorDescription) const;
  // The number with at most the type's decimals (halves to even), the user's decimal
  // point and the unit: "12.5 mm", "1.102 \"".
  std::string stringForObjectValue(double value) const;

 private:
  std::int32_t m_type;
  std::atomic<std::optional<float>> m_defaultValueForNullMm{std::nullopt};
  std::optional<double> m_minimum;
  std::optional<double> m_maximum;
};
