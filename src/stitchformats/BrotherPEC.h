#pragma once
// The PEC file: "#PEC0001", a 512-byte header with the "LA:" label and the colour list,
// the card data and one 48 x 38 thumbnail. Its reader and writer are members of
// CStitches (format 7 of the dispatch); the helpers here serve the other Brother-style
// writers too.
#include <cstddef>

#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats {

inline constexpr char kPecMagic[] = "#PEC0001";
inline constexpr std::size_t kPecHeaderSize = 512;
// Header offsets.
inline constexpr std::size_t kPecLabelOffset = 3;
inline constexpr std::size_t kPecColourListOffset = 48;
// Characters of a label.
inline constexpr std::size_t kPecNameLength = 8;

// Copies the name in value (after its last '\' or '/', up to the first '.' after that),
// at most kPecNameLength bytes and no part of a UTF-8 character, to destination, without
// a terminating zero. Returns the number of bytes copied.
std::size_t PutName(char* destination, const char* value);

// Fills the fresh target with the source's records, every stop turned into a colour
// change that keeps the colour of its block: one colour slot per block and one per stop.
// Blocks beyond the source's colours take its last colour.
void MakeStopless(const CStitches* source, CStitches& target, int stops);

}  // namespace KyvSoftware::StitchFormats
