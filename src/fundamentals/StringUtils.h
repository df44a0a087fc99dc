#pragma once
// Small text helpers: replacing, splitting, upper-casing, wide printf and sort keys.
#include <string>
#include <vector>

namespace KyvSoftware {

// Replaces every occurrence, never searching inside an inserted replacement. Returns
// the number of replacements; an empty text to find replaces nothing.
int findAndReplace(std::string& text, const std::string& find, const std::string& replacement);
int findAndReplace(std::wstring& text, const std::wstring& find, const std::wstring& replacement);
// Null pointers read as empty texts.
int findAndReplace(std::string& text, const char* find, const char* replacement);
int findAndReplace(std::wstring& text, const wchar_t* find, const wchar_t* replacement);

// Splits at any of the delimiter characters. With keepEmpty, neighbouring delimiters
// give an empty piece between them and a trailing delimiter a final empty piece.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters,
                                  bool keepEmpty);
std::vector<std::wstring> Tokenize(const std::wstring& text, const std::wstring& delimiters,
                                   bool keepEmpty);

// Full Unicode upper-case mapping of UTF-8 text, locale-independent. Text that is not
// valid UTF-8 gives an empty result.
std::string MakeUppercase(const std::string& text);
// With the rules of a locale such as "tr" or "de_DE"; null means locale-independent.
std::string MakeUppercaseWithLocale(const std::string& text, const char* locale);

// printf-style into at most 32,767 characters; longer output is cut there.
std::wstring WStrFormat(const wchar_t* format, ...);

// notes + "Settings:" + settings, with every "Settings:" inside either part changed to
// "Settings;", so that the separator occurs exactly once and the parts can be told apart.
std::wstring CombineNotesAndSettings(const std::wstring& notes, const std::wstring& settings);

// Pads every run of ASCII digits shorter than width with leading zeros, so that plain
// character order sorts "a2" before "a10".
std::string AdjustedStringForNaturalSorting(const std::string& text, unsigned int width);
std::wstring AdjustedStringForNaturalSorting(const std::wstring& text, unsigned int width);

}  // namespace KyvSoftware
