#pragma once
// The system's own optional value. Unlike std::optional the value always exists: an
// empty optional holds a default-constructed value, kept when the flag is cleared.
#include <stdexcept>
#include <utility>

namespace KyvSoftware {

template <class T>
class optional {
 public:
  optional() = default;
  optional(const T& value) : m_hasValue(true), m_value(value) {}
  optional(T&& value) : m_hasValue(true), m_value(std::move(value)) {}

  optional& operator=(const T& value) {
    m_value = value;
    m_hasValue = true;
    return *this;
  }
  optional& operator=(T&& value) {
    m_value = std::move(value);
    m_hasValue = true;
    return *this;
  }

  bool has_value() const { return m_hasValue; }
  explicit operator bool() const { return m_hasValue; }
  // Clears the flag only; the value stays as a leftover nobody may read.
  void reset() { m_hasValue = false; }

  T& value() {
    if (!m_hasValue) throw std::logic_error("optional has no value");
    return m_value;
  }
  const T& value() const {
    if (!m_hasValue) throw std::logic_error("optional has no value");
    return m_value;
  }
  T value_or(T fallback) const { return m_hasValue ? m_value : std::move(fallback); }
  T& operator*() { return m_value; }
  const T& operator*() const { return m_value; }
  T* operator->() { return &m_value; }
  const T* operator->() const { return &m_value; }

  friend bool operator==(const optional& a, const optional& b) {
    if (a.m_hasValue != b.m_hasValue) return false;
    return !a.m_hasValue || a.m_value == b.m_value;
  }
  friend bool operator==(const optional& a, const T& b) { return a.m_hasValue && a.m_value == b; }

 private:
  bool m_hasValue = false;
  T m_value{};
};

}  // namespace KyvSoftware
