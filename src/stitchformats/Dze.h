#pragma once
// The Calyx machine's files: the Dze design (name, screen picture, hoop code, extents, one
// header per colour block with its card number, brand and thread code, then 2-byte stitch
// units) and the Yze memory-design file (a table of placed Dze designs). Numbers are
// big-endian, thread codes packed BCD. The readers and the writer are members of CStitches;
// these are their parts.
#include <array>
#include <cstdint>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::Dze {

// A position a reader needs lies at or beyond the end of the stream.
struct BadSeekException {};
// A design whose counts the stream or the load limits cannot hold.
struct BadDataException {};

// The most colours a Dze file holds.
inline constexpr int kMostColours = 255;

// The fixed text a Dze file begins with; readers do not check it.
inline constexpr std::size_t kSignatureLength = 86;
extern const std::array<std::uint8_t, kSignatureLength> kSignature;

// The card number of each of the 29 Brl palette entries, and the palette entry of each card
// number 0 to 43 (unknown numbers give 0).
extern const std::array<std::uint8_t, 29> CardCol;
extern const std::array<std::uint8_t, 44> CardColInverse;

// Stitch-data commands: 80 xx.
inline constexpr std::uint8_t kUnitCommand = 0x80;
inline constexpr std::uint8_t kUnitTrim = 0x00;
inline constexpr std::uint8_t kUnitJump = 0x01;
inline constexpr std::uint8_t kUnitJumpEnd = 0x02;
inline constexpr std::uint8_t kUnitStop = 0x03;

// The hoop code of the buffer's extents and the design name; the buffer is left with the
// half-sizes last tested.
std::uint8_t GetDzeHoopType(CStitches& buffer, const char* name);

// Folds the run of jumps at index, and a stitch right after it, into one Dze jump written to
// data; adds its move to (x, y) (y growing downwards) and returns the units written, 0 or 4.
// index is left on the last record consumed.
int ConvertJumpToLine(const CStitches& buffer, IArchiverStream* data, int& index, int& x, int& y);

// The card number of the Brl palette entry nearest to rgb.
std::uint8_t GetCardIndexFromRGB(unsigned rgb);

// Adds the design's unit total plus 1000 to stitches and its colour block count to colours.
void GetSizes(IArchiverStream& stream, long base, int& stitches, int& colours);

// The number of designs of a Yze file (at most 255); offsets, when given, receives the
// offset of each design's placement record.
int GetDesignAddresses(IArchiverStream& stream, std::uint32_t* offsets);

// The placement record at p: quarter turns as (sine, cosine), mirror, origin (y growing
// downwards) and the scale factors.
void ReadDesignHeader(IArchiverStream& stream, long p, bool& mirror, int& sine, int& cosine,
                      int& x, int& y, double& scaleX, double& scaleY);

// n bytes of big-endian packed BCD, the high nibble the tens digit.
int BcdToNumber(const unsigned char* bytes, int n);
// The last n BCD digit pairs of value; higher digits are dropped.
void NumberToBcd(int value, unsigned char* bytes, int n);

}  // namespace KyvSoftware::Dze
