#pragma once
// One pixel of the morphological filters: a working mark byte, then the bytes 0, 1 and 2
// of a 32-bit colour (called blue, green and red after the 0xAARRGGBB layout). Two values
// are equal only when all four bytes are, mark included.
#include <cstdint>

namespace KyvSoftware::Graphics {

struct CMyRGB {
  std::uint8_t mark = 0;
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;

  constexpr CMyRGB() = default;
  // Alpha is dropped; the mark is 0.
  constexpr explicit CMyRGB(std::uint32_t colour)
      : blue(static_cast<std::uint8_t>(colour)),
        green(static_cast<std::uint8_t>(colour >> 8)),
        red(static_cast<std::uint8_t>(colour >> 16)) {}

  // Opaque, mark dropped.
  constexpr std::uint32_t ToColour() const {
    return blue | std::uint32_t{green} << 8 | std::uint32_t{red} << 16 | 0xFF000000u;
  }
  constexpr bool SameColour(const CMyRGB& other) const {
    return blue == other.blue && green == other.green && red == other.red;
  }
  friend constexpr bool operator==(const CMyRGB&, const CMyRGB&) = default;
};

static_assert(sizeof(CMyRGB) == 4);

}  // namespace KyvSoftware::Graphics
