#pragma once
// The XXX stitch file: a 256-byte header, byte records with an escape, 16-bit long
// records, and a trailing block of needle colours and usage counts.
#include <cstdint>
#include <span>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/Design.h"
#include "stitchformats/Stitches.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware::StitchFormats {

inline constexpr int xxxNORMALCOL = 8;  // colour code of the next slot
inline constexpr std::uint8_t xxxLONG_HIT = 0x7D;
inline constexpr std::uint8_t xxxLONG_JUMP = 0x7E;
inline constexpr std::uint8_t xxxCTRL = 0x7F;
inline constexpr std::uint8_t xxxJUMP = 1;
inline constexpr std::uint8_t xxxTRIM = 3;
inline constexpr std::uint8_t xxxExtraInfoCardVersion = 3;
inline constexpr int xxxNUMBEROFNEEDLES = 20;
inline constexpr int xxxNUMBEROFAPPLIQUE = 10;
inline constexpr CStitch colstch{kCmdColourChange, 0, 0};

inline constexpr int kXXXHeaderSize = 256;
// The longest step of a one-byte record: a longer one, and -128, goes as a long record.
inline constexpr int kXXXLongestByteStep = 120;
// The longest piece the long records are cut into.
inline constexpr double kXXXLongStitchPiece = 80.0;

// The code of colour slot 0 to 19: 9 to 19, 25 to 27 and 45 to 50.
int XXXColourCode(int slot);
// The value a stored colour code stands for: slot + 1, 0 for xxxNORMALCOL; -1 for a byte
// that is no colour code.
int XXXColourCodeValue(int code);

// The needle colours of a file of the stitch list's colours: its distinct colours in
// order of first appearance, the first xxxNUMBEROFNEEDLES of them. A further colour is
// sewn with the needle of the nearest of them.
std::vector<rgbData> XXXNeedleColours(std::span<const rgbData> listColours);

// A colour the file has no needle of its own for, and the needle colour it is sewn with.
struct XXXMergedColour {
  rgbData colour = 0;
  rgbData needle = 0;
};
// Every distinct colour beyond the needles, in order of first appearance.
std::vector<XXXMergedColour> XXXMergedColours(std::span<const rgbData> listColours);
// Those of the design as the format dispatch writes it (its relative stitches' colours).
std::vector<XXXMergedColour> XXXMergedColours(const IDesign& design);

// The move from (x1, y1) to (x2, y2) cut into jumps of at most maximum, the last piece a
// stitch (a jump for LongJumpStitchPut), written at position, which advances; commands
// beyond the target's count are not stored but still counted. A null target only counts.
// The pieces add up to the move exactly: a rest that the rounding of many pieces makes
// longer than one record is cut again.
void LongStitchPut(CStitches* target, int x1, int y1, int x2, int y2, double maximum, int& position);
void LongJumpStitchPut(CStitches* target, int x1, int y1, int x2, int y2, double maximum,
                       int& position);

// One pass over the record stream from the stream's position, up to 7F 7F, the end of the
// stream or a count above the load limit; count is the number of commands. With a null
// target it only counts. With a target, the value of each colour change's code is
// appended to colourCodes, and a trailing colour change (with its value) is dropped
// before the end of design is added.
void ReadXXXStitches(IArchiverStream& stream, CStitches* target, int& count,
                     std::vector<int>& colourCodes);

}  // namespace KyvSoftware::StitchFormats
