#pragma once
// The picture file bytes (PNG or JPEG) of an applique, shared by every copy of its payload.
// They may also be promised rather than held: made by a maker the first time anyone reads
// them, once, from whichever thread asks first, beside a prepared picture of what they
// decode to, so that drawing the applique needs no bytes at all. A picture nobody writes
// to a file is then never encoded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "zr4/drawing/CachedSurface.h"

namespace KyvSoftware::Zr4 {

class AppliqueImageBytes {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Maker = std::function<Bytes()>;

  AppliqueImageBytes() = default;
  AppliqueImageBytes(std::nullptr_t) {}
  // Held bytes; null holds none.
  AppliqueImageBytes(std::shared_ptr<const Bytes> bytes);
  // Promised bytes. decoded, when given, is the picture the bytes decode to.
  static AppliqueImageBytes Promised(Maker make, std::shared_ptr<const Graphics::ICachedSurface> decoded);

  // Whether there are bytes, held or promised; asking makes none.
  explicit operator bool() const { return m_state != nullptr; }
  // The bytes, made first when promised; null when there are none.
  const Bytes* get() const;
  const Bytes& operator*() const { return *get(); }
  const Bytes* operator->() const { return get(); }
  std::shared_ptr<const Bytes> Shared() const;
  // The picture the bytes decode to when it came with them; null otherwise.
  std::shared_ptr<const Graphics::ICachedSurface> Decoded() const {
    return m_state ? m_state->decoded : nullptr;
  }
  // False while promised bytes are not made yet.
  bool IsMade() const;

  void reset() { m_state.reset(); }

  // The same bytes: one vector, or both none.
  friend bool operator==(const AppliqueImageBytes& a, const AppliqueImageBytes& b) { return a.get() == b.get(); }
  friend bool operator==(const AppliqueImageBytes& a, const std::shared_ptr<const Bytes>& b) {
    return a.get() == b.get();
  }
  friend bool operator==(const AppliqueImageBytes& a, std::nullptr_t) { return !a; }

 private:
  struct State {
    std::once_flag once;
    Maker make;  // empty for held bytes; never changed, so any thread may test it
    std::shared_ptr<const Bytes> bytes;
    std::atomic<bool> made{false};
    std::shared_ptr<const Graphics::ICachedSurface> decoded;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace KyvSoftware::Zr4
