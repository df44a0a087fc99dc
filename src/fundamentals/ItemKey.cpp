/*
 * Turns a lookup key into text, where a name wins over an index.
 */
#include "fundamentals/ItemKey.h"

#include <stdexcept>

namespace KyvSoftware::Json {

std::string ItemKey::str() const {
  if (!m_name.empty()) return m_name;
  if (m_index == kNoIndex) throw std::runtime_error("Using unassigned ItemKey value");
  return std::to_string(m_index);
}

}  // namespace KyvSoftware::Json
