/*
 * Builds the shared state behind an applique's picture bytes, filled at once for held bytes or by
 * a maker on the first read for promised ones; copies share that state, so one read serves them
 * all.
 */
#include "zr4/emb/AppliqueImageBytes.h"

#include <utility>

namespace KyvSoftware::Zr4 {

AppliqueImageBytes::AppliqueImageBytes(std::shared_ptr<const Bytes> bytes) {
  if (!bytes) return;
  m_state = std::make_shared<State>();
  m_state->bytes = std::move(bytes);
  m_state->made = true;
}

AppliqueImageBytes AppliqueImageBytes::Promised(Maker make,
                                                std::shared_ptr<const Graphics::ICachedSurface> decoded) {
  AppliqueImageBytes out;
  out.m_state = std::make_shared<State>();
  out.m_state->make = std::move(make);
  out.m_state->decoded = std::move(decoded);
  return out;
}

const AppliqueImageBytes::Bytes* AppliqueImageBytes::get() const {
  if (!m_state) return nullptr;
  if (m_state->make) {
    // A maker that throws leaves the flag unset, so the exception reaches this caller and the next
    // read runs the maker again.
    std::call_once(m_state->once, [state = m_state.get()] {
      state->bytes = std::make_shared<const Bytes>(state->make());
      state->made = true;
    });
  }
  return m_state->bytes.get();
}

std::shared_ptr<const AppliqueImageBytes::Bytes> AppliqueImageBytes::Shared() const {
  // The call comes first because it makes promised bytes; before it the pointer copied below could
  // still be null.
  if (get() == nullptr) return nullptr;
  return m_state->bytes;
}

bool AppliqueImageBytes::IsMade() const { return !m_state || m_state->made; }

}  // namespace KyvSoftware::Zr4
