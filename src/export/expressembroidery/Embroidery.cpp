/*
 * Holds one sub-design, lent by reference until it is taken; reading after that throws.
 */
#include "export/expressembroidery/Embroidery.h"

#include <stdexcept>
#include <utility>

namespace KyvSoftware::RorodIdev {

Embroidery::Embroidery(std::unique_ptr<Zr4::IEmbSubDesign> design) : m_design(std::move(design)) {
  // Tests the member, since the moved-from parameter is already null here.
  if (!m_design) throw std::invalid_argument("Embroidery needs a sub-design");
}

const Zr4::IEmbSubDesign& Embroidery::GetEmbroidery() const {
  if (!m_design) throw std::logic_error("Embroidery's sub-design was taken");
  return *m_design;
}

// A second call returns null instead of throwing.
std::unique_ptr<Zr4::IEmbSubDesign> Embroidery::TakeEmbroidery() { return std::move(m_design); }

}  // namespace KyvSoftware::RorodIdev
