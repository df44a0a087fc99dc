#pragma once
// The classic thread record: up to ten colour runs, material, weight class and three
// fixed-width Windows-1252 texts. A plain 180-byte structure, zero-filled when made and
// copied whole; design objects and the machine formats keep threads in this form.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace KyvSoftware {

// 0 to 10; each value picks a thread material (7 polyester, 8 rayon).
enum Cd_MaterialType : std::int32_t {
  kCd_MaterialMetallic = 3,
  kCd_MaterialPolyester = 7,
  kCd_MaterialRayon = 8,
};

// 0 to 8, standing for the thread weights 12, 18, 25, 30, 35, 40, 50, 60 and 80.
enum Cd_ThreadWeight : std::int32_t {
  kCd_Weight12 = 0,
  kCd_Weight18 = 1,
  kCd_Weight25 = 2,
  kCd_Weight30 = 3,
  kCd_Weight35 = 4,
  kCd_Weight40 = 5,
  kCd_Weight50 = 6,
  kCd_Weight60 = 7,
  kCd_Weight80 = 8,
};

struct ColourData {
  static constexpr std::uint32_t kMaxColours = 10;

  // Every byte zero, the padding included, so that records compare and copy as bytes.
  ColourData() { std::memset(static_cast<void*>(this), 0, sizeof(ColourData)); }

  std::uint32_t count;                 // runs in use, 0 to 10
  std::uint32_t colours[kMaxColours];  // red | green << 8 | blue << 16
  Cd_MaterialType material;
  Cd_ThreadWeight weight;
  bool blended;
  std::uint32_t lengths[kMaxColours];  // run length of each colour
  char code[14];                       // each text zero-terminated within its field
  char name[30];
  char manufacturer[40];
};

static_assert(sizeof(ColourData) == 180);

// Replaces a text field by at most field size - 1 bytes of text, so that a zero always
// ends it; the rest of the field is zero. The bytes are copied unchanged.
template <std::size_t N>
void SetColourDataText(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The bytes of a text field up to its first zero, at most limit of them; a field read
// from outside need not hold a zero.
template <std::size_t N>
std::string ColourDataText(const char (&field)[N], std::size_t limit = N - 1) {
  const std::size_t bound = std::min(limit, N);
  const auto* end = static_cast<const char*>(std::memchr(field, 0, bound));
  return std::string(field, end ? static_cast<std::size_t>(end - field) : bound);
}

}  // namespace KyvSoftware
