#pragma once
// Decimal numbers at the start of SVG texts, read as in the C locale whatever the
// process locale is (the application runs in the user's).
#include <string>

namespace KyvSoftware::RorodIdev {

// Leading white space, a sign, digits with an optional fraction and exponent; what follows
// is ignored. False when the text starts with no number (also "inf" and "nan"). An
// overflowing number reads as an infinity.
bool ReadLeadingDecimal(const std::wstring& text, double& value);

// A number at the very start of the text (sign, digits with an optional fraction, an
// exponent only where digits follow it) and the rest of the text behind it, lower case:
// "12.5MM" gives 12.5 and "mm", "1em" 1 and "em". False when the text starts with no
// number or the number is not finite.
bool SplitNumberAndUnit(const std::wstring& text, double& value, std::wstring& unit);

// A decimal integer in the same way, stopping at the first character that is no digit;
// values past the 32-bit range are held at its ends.
bool ReadLeadingInteger(const std::wstring& text, long long& value);

}  // namespace KyvSoftware::RorodIdev
