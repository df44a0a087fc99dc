#pragma once
// Reading typed lengths such as "2,5 mm", "1 1/2\"" or "3/4": a number, an optional
// fraction after a space, and an optional unit mark.

namespace KyvSoftware {

// Unit codes of ParseMeasurementText.
constexpr signed char kMeasurementUnitNone = -1;
constexpr signed char kMeasurementUnitInch = 0;
constexpr signed char kMeasurementUnitMm = 1;

// The value in the text's own unit; unit gets "mm" -> 1, '"' -> 0 (the inch mark wins
// when both occur), else -1. A non-zero decimalSeparator is read as the decimal point in
// the classic locale; zero reads the number in the environment's locale. Fraction bars
// are '/', '\\' and U+00F7; a zero numerator or denominator ignores the fraction. A null
// text reads as empty.
double ParseMeasurementText(const wchar_t* text, signed char& unit, wchar_t decimalSeparator);

// Millimetres; a number without a unit mark is millimetres when bareIsMm, else inches.
double ParseMeasurementTextAsMm(const wchar_t* text, bool bareIsMm, wchar_t decimalSeparator);

}  // namespace KyvSoftware
