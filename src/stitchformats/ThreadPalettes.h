#pragma once
// The fixed thread palettes of the machines the formats serve, and the nearest-colour
// search that maps a colour onto them.
//
// Every search measures d = |Y(entry) - Y(colour)| * 0.5 + the RGB distance, with the
// lightness Y = 0.349 red + 0.537 green + 0.114 blue, in double. It starts from index 0
// at a distance of 255 and takes an entry only when it is strictly closer, so the first
// of equally close entries wins and a colour 255 or more away from all of them gets 0.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace KyvSoftware {
class CStitches;
}

namespace KyvSoftware::StitchFormats {

// red | green << 8 | blue << 16; the top byte is carried along but never compared.
using rgbData = std::uint32_t;
// A palette entry as stored: red, green, blue.
using RGBEntry = std::array<std::uint8_t, 3>;

inline constexpr int kBrotherColourCount = 65;
// Entries 61 and above are answered only for their own colour.
inline constexpr int kBrotherSearchCount = 61;
inline constexpr int kBrlqColourCount = 29;
inline constexpr int kSewColourCount = 78;

// The three decimal digits (0 to 9) of the thread code, then the 24 x 9 one-bit picture
// of those digits: 3 bytes a row, the leftmost pixel in bit 0 of a row's first byte.
using BrotherCode = std::array<std::uint8_t, 30>;
// Code, red, green, blue.
using SewSpecialEntry = std::array<std::uint8_t, 4>;

extern const std::array<RGBEntry, kBrotherColourCount> BrotherCols;
extern const std::array<BrotherCode, kBrotherColourCount> BrotherCodes;
extern const std::array<RGBEntry, kBrlqColourCount> BrlqCols;
extern const std::array<RGBEntry, kSewColourCount> NewSewCols;
extern const std::array<SewSpecialEntry, kSewColourCount> NewSewColsSpecial;
// The 16-colour block of the Grelo format, 4 bytes a colour, as the format stores it.
extern const std::array<std::uint8_t, 64> PcsCols;

// The palette a buffer's colours are converted to; other values keep the colours.
enum ConvertType : int {
  kConvertBrl = 1,
  kConvertGrelo = 4,  // reduced to at most 15 of the buffer's own colours
  kConvertBrother6 = 6,
  kConvertBrother7 = 7,
  kConvertBrother8 = 8,
  kConvertSew = 10,
};

inline constexpr rgbData MakeRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return static_cast<rgbData>(red) | static_cast<rgbData>(green) << 8 |
         static_cast<rgbData>(blue) << 16;
}

// The entry's colour; 0 outside the palette.
rgbData GetBrotherRGB(int i);
rgbData GetBrlqRGB(int i);
// The colour of the first SEW entry with this code; 0 when none has it.
rgbData GetExtendedSewRGB(int code);

// The Brother entry of exactly this colour (the first, 0 to 64), else the nearest of
// entries 0 to 60. Each output that is given receives that entry's colour, code digits or
// code picture.
int GetClosestBrotherToRGB(rgbData colour, RGBEntry* rgb = nullptr,
                           std::array<std::uint8_t, 3>* codeDigits = nullptr,
                           std::array<std::uint8_t, 27>* picture = nullptr);
// The nearest Brl entry (0 to 28).
int GetClosestBrlqToRGB(unsigned colour);
// The code of the nearest SEW entry.
int GetClosestSewToRGB(rgbData colour);

// The nearest of the table's colours; an entry equal in red, green and blue is taken at
// once. 0 for an empty table.
int GetNearestColourA(rgbData colour, std::span<const rgbData> table);
// The nearest of the table's entries to a colour given in doubles; 0 for an empty table.
int GetNearestColour(double red, double green, double blue, std::span<const RGBEntry> table);

void SetToPcsCols(std::span<std::uint8_t, 64> destination);

// The number of distinct values; out, when given, receives them in order of first
// appearance.
int NumberDistinctRGB(std::span<const rgbData> colours, std::vector<rgbData>* out = nullptr);

// One colour per colour of the buffer: its own while it has at most 15 distinct colours,
// else each mapped to an equal or the nearest of its first 15 distinct colours.
std::vector<rgbData> ReduceGreloPalette(const CStitches& stitches);
// One colour per colour of the buffer, converted to the palette of the type.
std::vector<rgbData> ConvertRGBOut(const CStitches& stitches, ConvertType type);

}  // namespace KyvSoftware::StitchFormats
