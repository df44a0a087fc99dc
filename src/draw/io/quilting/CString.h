#pragma once
// The wide string with printf formatting that the quilting writers build their lines in,
// and the byte stream they write the lines to. Only the quilting writers use these.
#include <locale.h>

#include <array>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev::Quilting {

// Makes the calling thread format in the C locale while it lives, so that "%f" prints a
// point even in a process that adopted a locale with a decimal comma.
class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_previous = nullptr;
};

// One wchar_t per UTF-16 code unit.
class CString {
 public:
  CString() = default;
  CString(const wchar_t* text) : m_text(text) {}  // implicit, so that literals pass as CString
  explicit CString(std::wstring text) : m_text(std::move(text)) {}

  // Appends the printf formatting of the arguments (floats print as their double
  // widening). A result that is empty or longer than 1598 characters appends nothing.
  template <class... Args>
  void AppendFormat(const wchar_t* format, Args... args);
  template <class... Args>
  void Format(const wchar_t* format, Args... args) {
    m_text.clear();
    AppendFormat(format, args...);
  }

  const std::wstring& GetString() const { return m_text; }
  bool IsEmpty() const { return m_text.empty(); }
  std::string ToUtf8() const { return Utf16ToUtf8(m_text); }

  CString& operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
  }
  friend CString operator+(CString a, const CString& b) { return a += b; }
  friend bool operator==(const CString&, const CString&) = default;

 private:
  std::wstring m_text;
};

class CStringArray {
 public:
  void Add(const CString& text) { m_items.push_back(text); }
  std::size_t GetSize() const { return m_items.size(); }
  const CString& operator[](std::size_t i) const { return m_items[i]; }
  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }

 private:
  std::vector<CString> m_items;
};

// Appends the UTF-8 bytes of the text at the end of the stream.
void WriteText(Archivers::MemoryStreamRW<>& out, const CString& text);

// The files are written line by line; these spare the all-ASCII lines the general
// conversions and give the same text.
std::string NarrowFormat(const wchar_t* format);
void AppendWidened(std::wstring& out, const char* text, std::size_t length);

template <class... Args>
void CString::AppendFormat(const wchar_t* format, Args... args) {
  static_assert(sizeof...(Args) > 0, "a format without arguments is written as text");
  static_assert(((std::is_arithmetic_v<Args> || std::is_same_v<Args, const char*>) && ...),
                "only numbers and UTF-8 text pass through the format");
  const std::string utf8Format = NarrowFormat(format);
  const CLocaleScope cLocale;
  std::array<char, 100> first;
  std::vector<char> larger;
  std::size_t size = first.size();
  char* buffer = first.data();
  // Five attempts from 100 to 1600 bytes; a result must leave one byte spare.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) {
      size *= 2;
      larger.resize(size);
      buffer = larger.data();
    }
    const int n = std::snprintf(buffer, size, utf8Format.c_str(), args...);
    if (n >= 1 && static_cast<std::size_t>(n) + 1 < size) {
      AppendWidened(m_text, buffer, static_cast<std::size_t>(n));
      return;
    }
  }
}

}  // namespace KyvSoftware::RorodIdev::Quilting
