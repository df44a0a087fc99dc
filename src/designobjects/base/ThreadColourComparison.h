#pragma once
// The colour distance by which thread charts are matched, and the nearest-entry search
// over a palette. Packed colours are 0x00BBGGRR; the top byte is ignored.
#include <cstdint>
#include <functional>

#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

// Sets red, green and blue of the palette entry at the index.
using PaletteColourAt =
    std::function<void(std::uint32_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)>;

// 0 for equal colours up to 1 for black against white: half the difference of a weighted
// brightness plus the RGB distance.
double CdbCompareColours(std::uint32_t a, std::uint32_t b);

// Up to four colour pairs compared position by position, each distance as a byte
// (round(distance * 255)); pair 0 in bits 24 to 31, pair 3 in bits 0 to 7. Positions
// beyond the shorter list (or beyond four) read 255.
std::uint32_t CompareVariegatedColours(const std::uint32_t* a, std::uint32_t countA,
                                       const std::uint32_t* b, std::uint32_t countB);

// Index of the first nearest palette entry; 0xFFFFFFFF for an empty palette. An empty
// callback with a non-empty palette throws std::bad_function_call.
std::uint32_t CdbGetNearestColour2(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                   const PaletteColourAt& palette, std::uint32_t count);

// The same search by the first colour of each record; -1 when count is not positive.
int CdbGetNearestColour(const ColourData& target, const ColourData* palette, int count);

}  // namespace KyvSoftware
