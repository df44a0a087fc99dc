/*
 * Fills two parallel lists, pixel offsets and their conditions, which each setter leaves equal in
 * length so that one index serves both.
 */
#include "designobjects/satintrace/StructuringElement.h"

#include <algorithm>

namespace KyvSoftware {

namespace {
constexpr int kDontCare = 4;
}

CStructuringElement::~CStructuringElement() = default;

void CStructuringElement::SetSimple() {
  m_offsets.clear();
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x) m_offsets.push_back({x, y});
  m_conditions.assign(m_offsets.size(), kDontCare);
}

void CStructuringElement::Set(int n, const int* offsets, const int* conditions) {
  m_offsets.clear();
  m_conditions.clear();
  if (n <= 0 || offsets == nullptr) return;
  // The pairs lie flat: with n = 2, the ints 0, -1, 1, 0 become (0, -1) and (1, 0).
  for (int i = 0; i < n; ++i) m_offsets.push_back({offsets[2 * i], offsets[2 * i + 1]});
  if (conditions != nullptr)
    m_conditions.assign(conditions, conditions + n);
  else
    m_conditions.assign(static_cast<std::size_t>(n), kDontCare);
}

void CStructuringElement::SetInfo(const int* conditions) {
  if (conditions == nullptr) return;
  // The array must hold at least Count() ints, nine after SetSimple.
  std::copy(conditions, conditions + m_conditions.size(), m_conditions.begin());
}

}  // namespace KyvSoftware
