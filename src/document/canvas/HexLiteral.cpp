/*
 * Parses hexadecimal text in one pass, classing each character first and letting a running digit
 * count decide which half of a byte it fills.
 */
#include "document/canvas/HexLiteral.h"

namespace KyvSoftware {

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::uint8_t> operator""_hex(const char* text, std::size_t length) {
  std::vector<std::uint8_t> bytes;
  if (length >= 2) bytes.reserve(length / 2);
  std::size_t digits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int value = DigitValue(text[i]);
    if (value < 0) continue;
    // Parity comes from digits, not from i, so "0 A" still gives 0x0A.
    if (digits % 2 == 0)
      bytes.push_back(static_cast<std::uint8_t>(value << 4));
    else
      bytes.back() = static_cast<std::uint8_t>(bytes.back() | value);
    ++digits;
  }
  return bytes;
}

}  // namespace KyvSoftware
