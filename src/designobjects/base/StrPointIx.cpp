#include "designobjects/base/StrPointIx.h"

#include <charconv>

namespace ShapeListObjects {

StrPointIx StrPointIx::operator/(long long index) const {
  return StrPointIx(m_name + "." + std::to_string(index));
}

KyvSoftware::optional<StrPointIx::HeadTail_t> StrPointIx::HeadTail() const {
  const std::size_t dot = m_name.rfind('.');
  if (dot == std::string::npos) return {};
  HeadTail_t result;
  result.head = m_name.substr(0, dot);
  result.tail = m_name.substr(dot + 1);
  if (result.tail.find_first_not_of("0123456789-") == std::string::npos) {
    int value = 0;
    const char* first = result.tail.data();
    const char* last = first + result.tail.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last) result.number = value;
  }
  return result;
}

}  // namespace ShapeListObjects
