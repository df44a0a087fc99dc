#pragma once
// The text both picture files of a Calyx disk begin with: the menu files and the disk
// selection file. A selection file that does not begin with it is not read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace KyvSoftware {

inline constexpr std::size_t kMenuFileIdentificationLength = 86;

inline constexpr std::array<std::uint8_t, kMenuFileIdentificationLength> kMenuFileIdentification = [] {
  constexpr std::string_view text = "CORVIAN+ FYX menu picture for the Calyx machine";
  std::array<std::uint8_t, kMenuFileIdentificationLength> bytes{};
  for (std::size_t i = 0; i < text.size() && i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  return bytes;
}();

}  // namespace KyvSoftware
