#pragma once
// A two-way table between two enumerations (or an enumeration and an integer), searched
// linearly in the order of its pairs, with a fallback for each direction.
#include <initializer_list>
#include <utility>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware {

template <class A, class B>
class EnumConverter {
 public:
  EnumConverter(std::initializer_list<std::pair<A, B>> pairs, optional<A> defaultA = {},
                optional<B> defaultB = {})
      : m_pairs(pairs), m_defaultA(std::move(defaultA)), m_defaultB(std::move(defaultB)) {}

  // The B of the first pair whose A equals a, else the default B (empty without one).
  optional<B> Forward(A a) const {
    for (const auto& [first, second] : m_pairs) {
      if (first == a) return second;
    }
    return m_defaultB;
  }

  // The A of the first pair whose B equals b, else the default A (empty without one).
  optional<A> Backward(B b) const {
    for (const auto& [first, second] : m_pairs) {
      if (second == b) return first;
    }
    return m_defaultA;
  }

 private:
  std::vector<std::pair<A, B>> m_pairs;
  optional<A> m_defaultA;
  optional<B> m_defaultB;
};

}  // namespace KyvSoftware
