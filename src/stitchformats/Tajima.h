#pragma once
// DST (Tajima) records: each coordinate as balanced-ternary digits over 1, 3, 9, 27 and
// 81, so one record moves at most 121 on each axis.
#include <array>
#include <cstddef>
#include <cstdint>

namespace KyvSoftware::StitchFormats {

inline constexpr int kTajimaHeaderSize = 512;
inline constexpr int kTajimaMaxStep = 121;
// Bytes of the "Filename" option the label keeps.
inline constexpr std::size_t kTajimaLabelLength = 8;

// Bytes b3, b2, b1 of the values -121 ... 121 (index value + 121) in the y bit layout.
using TajimaEntry = std::array<std::uint8_t, 3>;
const std::array<TajimaEntry, 2 * kTajimaMaxStep + 1>& TajimaYTable();

// Moves the y bits 7, 6, 5, 4 of a record byte to the x bits 0, 1, 2, 3.
unsigned ReverseByte(unsigned value);

// The three record bytes b1, b2, b3 of a move; b3 bits 0 and 1 always set, bit 7 for a
// jump.
std::array<std::uint8_t, 3> TajimaRecord(int dx, int dy, bool jump);
// The move of a record (its b3 flags aside).
void DecodeTajimaRecord(const std::uint8_t (&record)[3], int& dx, int& dy);

}  // namespace KyvSoftware::StitchFormats
