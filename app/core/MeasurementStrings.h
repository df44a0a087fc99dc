#pragma once
// Lengths in millimetres or inches as the interface words them: value texts, the tooltip
// of a length field and the message of an entry outside its limits, from the string
// table "KyvMeasurementEditHelper". Lengths come in millimetres.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The type of a length field: bit 1 shows inches, bit 0 the finer precision. Types 0 to 3
// are "# mm", "#.# mm", "#.## \"" and "#.### \"".
namespace MmFormatterType {
constexpr std::int32_t kFiner = 0x1;
constexpr std::int32_t kInches = 0x2;
// Only the tooltip text looks at these.
constexpr std::int32_t kTooltipWithoutMinimum = 0x10000000;
constexpr std::int32_t kTooltipWithoutMaximum = 0x20000000;

inline bool IsInches(std::int32_t type) { return (type & kInches) != 0; }
// 0 or 1.
inline int MmDecimals(std::int32_t type) { return (type & kFiner) != 0 ? 1 : 0; }
// 2 or 3.
inline int InchDecimals(std::int32_t type) { return (type & kFiner) != 0 ? 3 : 2; }
// The decimals the field shows at most: those of its unit.
inline int ShownDecimals(std::int32_t type) { return IsInches(type) ? InchDecimals(type) : MmDecimals(type); }
}  // namespace MmFormatterType

// Multiplied by 10^decimals, rounded half away from zero, divided again.
double RoundedToDecimals(double value, int decimals);

// The text of the table under the key; "" for a key it lacks.
std::string KyvMeasurementEditHelperString(const std::string& key);

// Fills a table text with arguments, as a translated text may place them: "%@" and "%s"
// take a text, "%f", "%.Nf", "%g" and "%.Ng" a number (always with a point: the C
// locale's forms), "%%" is a percent sign, and "%n$" before a conversion names argument
// n. A conversion without its argument stays as written; a number where a text is asked
// is written as by "%g", a text where a number is asked as itself. Safe for any text.
using FormatArgument = std::variant<double, std::string>;
std::string FormatTableText(const std::string& format, const std::vector<FormatArgument>& arguments);

// The length in the type's unit ("MmValue", "InchValue"), or in both ("MmInchValue" for
// a millimetre type, "InchMmValue" for an inch type).
std::string KyvMeasurementGetValueString(float mm, std::int32_t type, bool bothUnits);
// The value in the other unit, then the minimum and maximum lines unless the type's
// tooltip bits leave them out.
std::string KyvMeasurementGetTooltipString(float mm, std::int32_t type, float minimumMm, float maximumMm);
// "RangeErrorMm" or "RangeErrorInch" with the entry and the limits in the field's unit.
std::string KyvGetMeasurementStringError(const std::string& entered, std::int32_t type, float minimumMm,
                                         float maximumMm);
// True with the value in the type's unit when a field of the type (its low 8 bits) with
// the widest limits accepts the text.
bool KyvGetMeasurementValueFromString(const std::string& text, std::int32_t type, float& value);
