#pragma once
// Line breaks of every form (CR LF, LF CR, LF, VT, FF, CR, NEL, U+2028, U+2029) made one.
#include <string>

namespace KyvSoftware {

// Each break, the two-character forms first, becomes lineBreak; null text gives an empty
// result and a null lineBreak removes the breaks.
std::wstring ConvertNewLines(const wchar_t* text, const wchar_t* lineBreak);

// The same on UTF-8 text, widened and narrowed again.
std::string ConvertNewLinesUtf8(const std::string& text, const std::wstring& lineBreak);

}  // namespace KyvSoftware
