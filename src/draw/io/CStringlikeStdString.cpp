/*
 * Clamps int positions and lengths before they reach std::string, so that out-of-range arguments
 * give empty or shortened text instead of an exception.
 */
#include "draw/io/CStringlikeStdString.h"

#include <climits>
#include <cstring>

namespace KyvSoftware::RorodIdev::IO {

CStringlikeStdString CStringlikeStdString::Left(int n) const {
  if (n <= 0) return {};
  return CStringlikeStdString(m_text.substr(0, static_cast<std::size_t>(n)));
}

CStringlikeStdString CStringlikeStdString::Mid(int n) const {
  if (n < 0) n = 0;
  if (static_cast<std::size_t>(n) >= m_text.size()) return {};
  return CStringlikeStdString(m_text.substr(static_cast<std::size_t>(n)));
}

CStringlikeStdString CStringlikeStdString::Tokenize(const char* delimiters, int& position) const {
  // strchr also finds the terminator, so without the first test a zero byte in the text would
  // count as a delimiter.
  const auto isDelimiter = [delimiters](char c) { return c != '\0' && std::strchr(delimiters, c) != nullptr; };
  if (position < 0) {
    position = -1;
    return {};
  }
  std::size_t i = static_cast<std::size_t>(position);
  while (i < m_text.size() && isDelimiter(m_text[i])) ++i;
  if (i >= m_text.size()) {
    position = -1;
    return {};
  }
  std::size_t end = i;
  while (end < m_text.size() && !isDelimiter(m_text[end])) ++end;
  // With ";" as delimiter, "ab;c" gives "ab" and position 3, then "c" and -1; "ab;" gives "ab" and
  // -1 at once.
  const std::size_t next = end + 1;
  position = next >= m_text.size() || next > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(next);
  return CStringlikeStdString(m_text.substr(i, end - i));
}

}  // namespace KyvSoftware::RorodIdev::IO
