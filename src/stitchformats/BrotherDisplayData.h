#pragma once
// Brother display data: the one-bit pictures a machine shows for a design, written
// behind its card data. In a file every byte holds the leftmost of its eight pixels in
// bit 0; while drawing, in bit 7. Each picture carries an octagonal frame, and the design
// is fitted into it keeping its aspect ratio (or the hoop, centred on the origin, when
// a hoop in millimetres is given).
#include <cstdint>
#include <span>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware {
class CRelativeStitches;
class CStitches;
}  // namespace KyvSoftware

namespace KyvSoftware::StitchFormats {

// The PEC thumbnail: 48 x 38 pixels.
inline constexpr int kPecImageRows = 38;
inline constexpr int kPecImageBytesPerRow = 6;

// Draws the stitch records first ... last - 1, starting at the running position (x, y),
// scaled to the whole source, into out (rows x bytesPerRow bytes, drawing order, frame
// included); the position after them goes to endX and endY. A design of no width or
// height (or a hoop of no size) draws the frame only.
template <class Source>
void MakeCardBmp(const Source& source, int rows, int bytesPerRow, int first, int last, int x, int y,
                 int* endX, int* endY, std::span<std::uint8_t> out, const int* hoopWidth = nullptr,
                 const int* hoopHeight = nullptr);
extern template void MakeCardBmp(const CStitches&, int, int, int, int, int, int, int*, int*,
                                 std::span<std::uint8_t>, const int*, const int*);
extern template void MakeCardBmp(const CRelativeStitches&, int, int, int, int, int, int, int*, int*,
                                 std::span<std::uint8_t>, const int*, const int*);

// Writes the display data at the stream's position. One colour: the drawing, twice with
// perColour. Otherwise: the union of the outlines of the colour blocks, then with
// perColour one drawing per block; the stream is left behind the union.
// False when the stream took fewer bytes than it was given.
template <class Source>
bool WriteDisplayData(const Source& source, int rows, int bytesPerRow, bool perColour,
                      IArchiverStream& stream, const int* hoopWidth = nullptr,
                      const int* hoopHeight = nullptr);
extern template bool WriteDisplayData(const CStitches&, int, int, bool, IArchiverStream&,
                                      const int*, const int*);
extern template bool WriteDisplayData(const CRelativeStitches&, int, int, bool, IArchiverStream&,
                                      const int*, const int*);

// Keeps, in place, the pixels that start or end a horizontal or a vertical run of a
// picture in drawing order (rows x bytesPerRow bytes; nothing for a smaller image).
void GetOutline(std::span<std::uint8_t> image, int rows, int bytesPerRow);
// Mark the run ends of a picture in file order into a cleared destination: the first
// pixel of every run and the last of a run that a clear pixel follows, along rows or
// along columns.
void ScanHorizontal(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                    int rows, int bytesPerRow);
void ScanVertical(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                  int rows, int bytesPerRow);

// Reverses the bit order of each of count bytes; nothing for a count below 1.
void ReverseBitArray(std::uint8_t* bytes, int count);
void ReverseBits(std::uint8_t* byte);
// Bit n (0 least significant) of a byte; n outside 0 ... 7 is never set.
bool CheckBitSet(std::uint8_t byte, int n);
void SetBit(std::uint8_t* byte, int n);

}  // namespace KyvSoftware::StitchFormats
