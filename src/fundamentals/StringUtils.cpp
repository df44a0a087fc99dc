#include "fundamentals/StringUtils.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <climits>
#include <cstdarg>
#include <cwchar>
#include <vector>

namespace KyvSoftware {

namespace {

template <class S>
int FindAndReplaceImpl(S& text, const S& find, const S& replacement) {
  if (find.empty()) return 0;
  int count = 0;
  typename S::size_type pos = text.find(find, 0);
  while (pos != S::npos) {
    text.replace(pos, find.size(), replacement);
    ++count;
    pos = text.find(find, pos + replacement.size());
  }
  return count;
}

template <class S>
std::vector<S> TokenizeImpl(const S& text, const S& delimiters, bool keepEmpty) {
  std::vector<S> pieces;
  S piece;
  bool lastWasDelimiter = false;
  for (auto ch : text) {
    if (delimiters.find(ch) == S::npos) {
      piece.push_back(ch);
      lastWasDelimiter = false;
    } else {
      if (!piece.empty() || keepEmpty) pieces.push_back(piece);
      piece.clear();
      lastWasDelimiter = true;
    }
  }
  if (!piece.empty() || (keepEmpty && !text.empty() && lastWasDelimiter)) pieces.push_back(piece);
  return pieces;
}

template <class S>
S NaturalSortKey(const S& text, unsigned int width) {
  S out;
  out.reserve(text.size());
  const auto isDigit = [](auto ch) { return ch >= '0' && ch <= '9'; };
  typename S::size_type i = 0;
  while (i < text.size()) {
    if (!isDigit(text[i])) {
      out.push_back(text[i++]);
      continue;
    }
    typename S::size_type end = i;
    while (end < text.size() && isDigit(text[end])) ++end;
    const typename S::size_type run = end - i;
    if (run < width) out.append(width - run, '0');
    out.append(text, i, run);
    i = end;
  }
  return out;
}

// "" is ICU's root locale, where case mapping has no language-specific rules.
std::string UppercaseUtf8(const std::string& text, const char* locale) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(INT32_MAX / 4)) return {};
  const int32_t srcLength = static_cast<int32_t>(text.size());

  UErrorCode status = U_ZERO_ERROR;
  int32_t u16Length = 0;
  u_strFromUTF8(nullptr, 0, &u16Length, text.data(), srcLength, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::vector<UChar> u16(static_cast<std::size_t>(u16Length) + 1);
  status = U_ZERO_ERROR;
  u_strFromUTF8(u16.data(), u16Length + 1, &u16Length, text.data(), srcLength, &status);
  if (U_FAILURE(status)) return {};

  status = U_ZERO_ERROR;
  const int32_t upperLength = u_strToUpper(nullptr, 0, u16.data(), u16Length, locale, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::vector<UChar> upper(static_cast<std::size_t>(upperLength) + 1);
  status = U_ZERO_ERROR;
  u_strToUpper(upper.data(), upperLength + 1, u16.data(), u16Length, locale, &status);
  if (U_FAILURE(status)) return {};

  status = U_ZERO_ERROR;
  int32_t u8Length = 0;
  u_strToUTF8(nullptr, 0, &u8Length, upper.data(), upperLength, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
  std::string out(static_cast<std::size_t>(u8Length) + 1, '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(out.data(), u8Length + 1, &u8Length, upper.data(), upperLength, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(u8Length));
  return out;
}

constexpr std::size_t kFormatCapacity = 32768;  // 32,767 characters and the terminator

std::wstring vswprintf_impl(const wchar_t* format, va_list args) {
  if (format == nullptr) return {};
  // One spare zero past what vswprintf may touch, so a cut result is always terminated.
  std::vector<wchar_t> buffer(kFormatCapacity + 1, L'\0');
  std::vswprintf(buffer.data(), kFormatCapacity, format, args);
  return std::wstring(buffer.data());
}

}  // namespace

int findAndReplace(std::string& text, const std::string& find, const std::string& replacement) {
  return FindAndReplaceImpl(text, find, replacement);
}

int findAndReplace(std::wstring& text, const std::wstring& find,
                   const std::wstring& replacement) {
  return FindAndReplaceImpl(text, find, replacement);
}

int findAndReplace(std::string& text, const char* find, const char* replacement) {
  return findAndReplace(text, std::string(find ? find : ""),
                        std::string(replacement ? replacement : ""));
}

int findAndReplace(std::wstring& text, const wchar_t* find, const wchar_t* replacement) {
  return findAndReplace(text, std::wstring(find ? find : L""),
                        std::wstring(replacement ? replacement : L""));
}

std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters,
                                  bool keepEmpty) {
  return TokenizeImpl(text, delimiters, keepEmpty);
}

std::vector<std::wstring> Tokenize(const std::wstring& text, const std::wstring& delimiters,
                                   bool keepEmpty) {
  return TokenizeImpl(text, delimiters, keepEmpty);
}

std::string MakeUppercase(const std::string& text) { return UppercaseUtf8(text, ""); }

std::string MakeUppercaseWithLocale(const std::string& text, const char* locale) {
  return UppercaseUtf8(text, locale ? locale : "");
}

std::wstring WStrFormat(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring out = vswprintf_impl(format, args);
  va_end(args);
  return out;
}

std::wstring CombineNotesAndSettings(const std::wstring& notes, const std::wstring& settings) {
  static const wchar_t kSeparator[] = L"Settings:";
  std::wstring notesPart = notes;
  std::wstring settingsPart = settings;
  findAndReplace(notesPart, kSeparator, L"Settings;");
  findAndReplace(settingsPart, kSeparator, L"Settings;");
  return notesPart + kSeparator + settingsPart;
}

std::string AdjustedStringForNaturalSorting(const std::string& text, unsigned int width) {
  return NaturalSortKey(text, width);
}

std::wstring AdjustedStringForNaturalSorting(const std::wstring& text, unsigned int width) {
  return NaturalSortKey(text, width);
}

}  // namespace KyvSoftware
