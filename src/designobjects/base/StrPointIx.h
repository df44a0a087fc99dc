#pragma once
// A point or group name, built and taken apart level by level: "hole" / 2 / 5 is
// "hole.2.5", whose head is "hole.2" and whose tail is "5".
#include <string>

#include "fundamentals/Optional.h"

namespace ShapeListObjects {

class StrPointIx {
 public:
  StrPointIx() = default;
  explicit StrPointIx(std::string name) : m_name(std::move(name)) {}

  // The name followed by "." and the decimal index.
  StrPointIx operator/(long long index) const;

  struct HeadTail_t {
    std::string head;  // before the last "."
    std::string tail;  // after it
    // The tail as a decimal int; none unless the whole tail is one ("x", "", "-", "1-2",
    // a value beyond the int range).
    KyvSoftware::optional<int> number;
    friend bool operator==(const HeadTail_t&, const HeadTail_t&) = default;
  };
  // Empty for an empty name or one without ".".
  KyvSoftware::optional<HeadTail_t> HeadTail() const;

  const std::string& str() const { return m_name; }
  friend bool operator==(const StrPointIx& a, const StrPointIx& b) { return a.m_name == b.m_name; }
  friend bool operator==(const StrPointIx& a, const std::string& b) { return a.m_name == b; }

 private:
  std::string m_name;
};

}  // namespace ShapeListObjects
