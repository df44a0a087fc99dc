#pragma once
// Bytes written in source as hexadecimal text: "0A1b"_hex is {0x0A, 0x1B}.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KyvSoftware {

// Digits pair in order, the first of a pair the high half; every other character (line
// breaks, blanks) is skipped without breaking a pair. An odd last digit gives a byte
// whose low half is 0.
std::vector<std::uint8_t> operator""_hex(const char* text, std::size_t length);

}  // namespace KyvSoftware
