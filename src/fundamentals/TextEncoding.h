#pragma once
// Moving text between UTF-8, wide strings, code points, UTF-16 units and Windows-1252.
// Nothing here rejects input: every byte or unit sequence converts to something.
// A wide string holds either UTF-16 units (from Utf8ToUtf16) or whole code points
// (from ExpandUtf8<wchar_t>); Utf16ToUtf8 accepts both.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace KyvSoftware {

using CodePointString = std::basic_string<unsigned int>;

// The halves of a UTF-16 surrogate pair.
inline bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
using Utf16String = std::basic_string<unsigned short>;

std::wstring Utf8ToUtf16(const std::string& text);
std::wstring Utf8ToUtf16(const char* text);  // null gives an empty result

// Stops at the first zero element, also for the string overload.
std::string Utf16ToUtf8(const std::wstring& text);
std::string Utf16ToUtf8(const wchar_t* text);  // null gives an empty result

// Element type unsigned int, char32_t or wchar_t; the source is always bytes (char), named
// only so that callers may spell both types. Stray continuation bytes and bytes F8..FF
// come through as the code point of the same value; a sequence cut off by the end of the
// text is dropped.
template <class T, class Source = char>
std::basic_string<T> ExpandUtf8(const std::type_identity_t<std::basic_string<Source>>& text);

// Pairs surrogates; unpaired surrogates are dropped, except a text of one unit.
CodePointString ExpandUtf16(const wchar_t* text);

// Element type unsigned int or wchar_t. Code points past U+10FFFF become U+FFFD.
template <class T>
Utf16String MakeUtf16(const std::basic_string<T>& codePoints);

// Appends 1 to 4 bytes; code points past U+10FFFF are written as U+FFFD.
void AppendUtf8(unsigned int codePoint, std::string& out);

// Decodes, lets the function change the code points in place, encodes again.
template <class F>
std::string Utf8RoundTripProcessor(std::string text, F&& process) {
  std::u32string codePoints = ExpandUtf8<char32_t>(text);
  std::forward<F>(process)(codePoints);
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) AppendUtf8(static_cast<unsigned int>(c), out);
  return out;
}

// An all-ASCII text is copied exactly; otherwise the text ends at its first zero byte.
std::string Win1252ToUtf8(const std::string& text);

// Up to the first zero byte; null gives an empty result.
template <class T = char32_t>
std::basic_string<T> Win1252ToUnicode(const char* text);

// replacement: the byte written for a code point Windows-1252 lacks (low 8 bits used),
// or -1 to write nothing there. A high surrogate gives one replacement, a low one nothing.
template <class T>
std::string UnicodeToWin1252(const T* text, int replacement);

}  // namespace KyvSoftware
