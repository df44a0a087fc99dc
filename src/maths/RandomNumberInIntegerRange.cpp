#include "maths/RandomNumberInIntegerRange.h"

#include <cstdint>

namespace KyvSoftware::Maths {

CRandomNumberInIntegerRange::CRandomNumberInIntegerRange(unsigned seed, int minimum, int maximum)
    : m_engine(seed), m_minimum(minimum), m_maximum(maximum) {}

void CRandomNumberInIntegerRange::SetSeed(unsigned seed) { m_engine.seed(seed); }

int CRandomNumberInIntegerRange::GetRandomNumber() {
  const std::uint32_t u = static_cast<std::uint32_t>(m_engine());
  // The span is taken in 64 bits: ranges wider than INT_MAX would otherwise wrap
  // and yield numbers outside the range. Narrower spans are unaffected.
  const std::int64_t span = static_cast<std::int64_t>(m_maximum) - m_minimum;
  const double scaled = (static_cast<double>(span) + 1.0) * static_cast<double>(u) * 0x1p-32;
  return static_cast<int>(m_minimum + static_cast<std::int64_t>(scaled));
}

}  // namespace KyvSoftware::Maths
