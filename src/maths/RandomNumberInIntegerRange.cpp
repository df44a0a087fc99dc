#include "maths/RandomNumberInIntegerRange.h"

#include <cstdint>

namespace KyvSoftware::Maths {

CRandomNumberInIntegerRange::CRandomNumberInIntegerRange(unsigned seed, int minimum, int maximum)
    : m_engine(seed), m_minimum(minimum), m_maximum(maximum) {}

void CRandomNumberInIntegerRange::SetSeed(unsigned seed) { m_engine.seed(seed); }

int CRandomNumberInIntegerRange::GetRandomNumber() {
  const std::uint32_t u = static_cast<std::uint32_t>(m_engine());
  // The span is formed in 32-bit arithmetic, wrapping like the machine does.
  const auto span = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_maximum) -
                                              static_cast<std::uint32_t>(m_minimum));
  const double scaled = (static_cast<double>(span) + 1.0) * static_cast<double>(u) * 0x1p-32;
  const auto offset = static_cast<std::int32_t>(scaled);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_minimum) +
                                   static_cast<std::uint32_t>(offset));
}

}  // namespace KyvSoftware::Maths
