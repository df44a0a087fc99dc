#pragma once
// The few string operations of the HPGL importer, with the semantics of the wide string
// class the quilting writers use, over a narrow std::string.
#include <string>
#include <utility>

namespace KyvSoftware::RorodIdev::IO {

class CStringlikeStdString {
 public:
  CStringlikeStdString() = default;
  explicit CStringlikeStdString(std::string text) : m_text(std::move(text)) {}

  const std::string& Str() const { return m_text; }
  int GetLength() const { return static_cast<int>(m_text.size()); }

  // The first n characters, all of them when the text is shorter; none for n <= 0.
  CStringlikeStdString Left(int n) const;
  // Everything from index n on; empty when n is at or beyond the end.
  CStringlikeStdString Mid(int n) const;
  // From position, skips delimiter characters and answers the longest run of others,
  // moving position past it and the one character after it. When nothing is left, or
  // position is already -1 (or negative), answers an empty token and sets position to -1;
  // a new position at or beyond the end also becomes -1 after the token is answered.
  CStringlikeStdString Tokenize(const char* delimiters, int& position) const;

  friend bool operator==(const CStringlikeStdString& a, const char* b) { return a.m_text == b; }

 private:
  std::string m_text;
};

}  // namespace KyvSoftware::RorodIdev::IO
