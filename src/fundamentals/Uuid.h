#pragma once
#include <array>
#include <compare>
#include <cstdint>

namespace KyvSoftware {

// 16 bytes identifying drawing nodes and resources; ordered by unsigned bytes, first to last.
struct UUID {
  std::array<std::uint8_t, 16> bytes{};
  friend auto operator<=>(const UUID&, const UUID&) = default;
};
static_assert(sizeof(UUID) == 16);

}  // namespace KyvSoftware
