#pragma once
// Brother card data: the stitch block of PEC files and of the PEC section of PES files.
//
// A block is 00 00, its 24-bit length (which is also the offset of the display data
// behind it), 31 FF F0, width and height (16-bit), E0 01 B0 01, the start position as a
// jump, then the stitch list up to FF. All integers little-endian, lengths in tenths of a
// millimetre. A value is short (one byte, bit 7 clear, -64 ... 63, always a stitch) or
// long (two bytes: a kind nibble 8 stitch, 9 jump or A trim jump, then 12 bits, -2048 ...
// 2047). FE B0 t changes colour (t = 2, 1, 2, ... from the first change); FF ends.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/StitchBuildingArray.h"

namespace KyvSoftware {
class CBaseReadWrite;
class CRelativeStitches;
class CStitches;
}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

// How a source move (dx, dy) is written as (X, Y).
enum BrotherCardDataXyFlip : int {
  XyFlipNone = 0,         // (dx, -dy)
  XyFlipSwap = 1,         // (dy, dx)
  XyFlipSwapNegated = 2,  // (-dy, -dx)
};

// The largest value a long value holds: a start position (half a hoop side, when a hoop
// is given; without one, how far the design reaches left of and above its origin) beyond
// it does not reach the file whole.
inline constexpr int kCardDataLongValueMax = 2047;
// The colour-change count is one byte of the PEC header.
inline constexpr int kMaxCardDataColourChanges = 255;
// Byte 0 and one palette index per colour block.
inline constexpr std::size_t kCardDataColourListSize = kMaxCardDataColourChanges + 2;

// Writes one block at the stream's position, leaving the stream behind it, and fills the
// colour list: byte 0 the number of colour changes, then per colour block its nearest
// Brother palette index plus one. Width, height and start position come from the source's
// extent, or from the hoop (millimetres) when both hoop pointers are given.
// 0; 3 with nothing written for more than kMaxCardDataColourChanges colour changes or a
// colour list too small for them; 5 with nothing written for a start position that its
// long values cannot hold (CardDataStartFits); 3 when the stream took fewer bytes than it
// was given.
template <class Source>
int SaveBrotherCardData(const Source& source, IArchiverStream& stream,
                        std::span<std::uint8_t> colourList, BrotherCardDataXyFlip flip,
                        const int* hoopWidth = nullptr, const int* hoopHeight = nullptr);
extern template int SaveBrotherCardData(const CStitches&, IArchiverStream&, std::span<std::uint8_t>,
                                        BrotherCardDataXyFlip, const int*, const int*);
extern template int SaveBrotherCardData(const CRelativeStitches&, IArchiverStream&,
                                        std::span<std::uint8_t>, BrotherCardDataXyFlip, const int*,
                                        const int*);

// Whether the start position of a block of the source, for the orientation and the hoop
// (used only when both are given), fits its long values: without a hoop, the design may
// reach at most kCardDataLongValueMax (204.7 mm) left of and above its origin.
template <class Source>
bool CardDataStartFits(const Source& source, BrotherCardDataXyFlip flip, const int* hoopWidth = nullptr,
                       const int* hoopHeight = nullptr);
extern template bool CardDataStartFits(const CStitches&, BrotherCardDataXyFlip, const int*, const int*);
extern template bool CardDataStartFits(const CRelativeStitches&, BrotherCardDataXyFlip, const int*,
                                       const int*);

// The colour changes a block of the source would hold: those before its end record.
int CountCardDataColourChanges(const CStitches& source);
int CountCardDataColourChanges(const CRelativeStitches& source);

// With the pending flag set, appends the move as as many jump records as its size needs
// (4 bytes each, added to byteCount) and clears the flag; nothing otherwise.
void WriteLeftOverJump(bool& pending, std::int64_t x, std::int64_t y, BrotherCardDataXyFlip flip,
                       std::vector<std::uint8_t>& out, int& byteCount);
// The same as trim jump records; at least one record, also for a zero move.
void WriteFeedXY(std::int64_t x, std::int64_t y, BrotherCardDataXyFlip flip,
                 std::vector<std::uint8_t>& out, int& byteCount);

// Reads one block from the stream's position into out (cleared first). With pecFile the
// start jump is skipped and FF appends an end record (0x90); without it the start jump is
// kept as jumps and no end record is added. swapXY exchanges the axes. Stitch and jump
// moves are split into steps of at most 80. A list that ends with the stream, also inside
// a record, keeps the whole records before.
// 0 and recordCount; 4 for a PEC list without stitch or jump records or more than
// 5,000,000 records; 5 for a block cut in its fixed part, without 0x31, or holding a byte
// that is neither a value nor a known mark.
int ReadCardData(IArchiverStream& stream, CStitchBuildingArray& out, bool swapXY, bool pecFile,
                 int& recordCount);

// Reads exactly size bytes, also from a stream that hands them out in pieces; false when
// the stream ends first.
bool ReadBytes(IArchiverStream& stream, void* buffer, std::size_t size);

// The number of stop records (0x82).
int CountStops(const CStitches& source);
int CountStops(const CBaseReadWrite& source);

// The head of one stitch segment of a PES design: unless first, the separator 03 80; the
// kind (1 jump segment, 0 stitch segment) and the colour's low byte, each 16-bit; then a
// 16-bit 0 for the point count, whose position goes to countPosition (when given).
// False when the stream took fewer bytes.
bool WriteSewSegHeader(int colour, bool jumpSegment, std::size_t* countPosition,
                       IArchiverStream& stream, bool firstSegment);

// The angle in degrees at the joint of move a followed by move b: 180 straight on, 0 a
// full turn back; 180 when either is zero or they are equal.
double AngleTri(int ax, int ay, int bx, int by);

// The value primitives.
void MakeSignedSeven(int v, std::uint8_t* out);
int GetSignedSeven(const std::uint8_t* p);
// Without the kind nibble.
void MakeSignedTwelve(short v, std::uint8_t* out);
int GetSignedTwelve(const std::uint8_t* p);
// A stitch value, short when it fits; byteCount grows by 1 or 2.
void WriteStitch(short v, std::vector<std::uint8_t>& out, int& byteCount);
// A long value of kind A (trim) or 9 (jump).
void WriteFeed(short v, bool trim, std::vector<std::uint8_t>& out);
// False when first is a mark or starts a long value of another kind than a stitch, or
// when the second byte of a long value is beyond remaining or the stream; otherwise the
// value, remaining lowered by the byte read.
bool GetNextStitch(IArchiverStream& stream, std::uint8_t first, int* value, std::size_t* remaining);
// 1 for a jump value, 3 for a trim value, with the value; 0 when first starts neither or
// the stream does not deliver the second byte.
int GetFeed(IArchiverStream& stream, std::uint8_t first, int* value);
// Writes 00 00 and n + 5 as 24 bits; false when the stream took fewer bytes.
bool PutByteCount(IArchiverStream& stream, int n);
// Two bytes as a 16-bit count unless both are 0, then three more as a 24-bit count;
// -1 when the stream ends first.
int GetByteCount(IArchiverStream& stream);
// Appends size x count bytes; returns count, or 0 and nothing appended when the product
// does not fit.
std::size_t fwrite(const void* src, std::size_t size, std::size_t count,
                   std::vector<std::uint8_t>& out);

}  // namespace KyvSoftware::StitchFormats
