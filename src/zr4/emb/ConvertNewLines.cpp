/*
 * Rewrites text in one pass from left to right, copying ordinary characters and putting the
 * replacement where a break stands; the UTF-8 form wraps the wide one.
 */
#include "zr4/emb/ConvertNewLines.h"

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware {

std::wstring ConvertNewLines(const wchar_t* text, const wchar_t* lineBreak) {
  std::wstring out;
  if (text == nullptr) return out;
  const std::wstring replacement = lineBreak ? lineBreak : L"";
  for (const wchar_t* p = text; *p != 0;) {
    const wchar_t c = *p;
    // p[1] can be read because *p is not the terminator. With pairs tested first, CR LF LF gives
    // two breaks, not three.
    if ((c == L'\r' && p[1] == L'\n') || (c == L'\n' && p[1] == L'\r')) {
      out += replacement;
      p += 2;
    } else if (c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r' || c == 0x85 || c == 0x2028 ||
               c == 0x2029) {
      out += replacement;
      ++p;
    } else {
      out.push_back(c);
      ++p;
    }
  }
  return out;
}

std::string ConvertNewLinesUtf8(const std::string& text, const std::wstring& lineBreak) {
  return Utf16ToUtf8(ConvertNewLines(Utf8ToUtf16(text).c_str(), lineBreak.c_str()));
}

}  // namespace KyvSoftware
