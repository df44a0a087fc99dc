#pragma once
// The small picture of a design that every Dze file carries for the Calyx machine's screen:
// one pixel per millimetre (10 stitch units), 4 bits of colour per pixel, rows in the
// buffer's orientation (row 0 holds the design's smallest running y sum).
#include <cstdint>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/DzeRaster.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::Dze {

// One buffer record placed in the picture: the running position plus |min x| and |min y|,
// in stitch units, and the record's command.
struct Jump {
  int x = 0;
  int y = 0;
  std::uint8_t command = 0;
};

class CDzeImage : public CPlaneRaster {
 public:
  // The screen colour value of the Brl palette entry nearest to rgb.
  static std::uint8_t GetMachineColour(unsigned rgb) { return MachineColour(rgb); }
  static int GetJumpAngle(int x1, int y1, int x2, int y2, int x3, int y3) {
    return Dze::GetJumpAngle({x1, y1}, {x2, y2}, {x3, y3});
  }
  // Jump records that belong to a short run between sharp turns become stitches (0x80).
  static void ProcessJumps(Jump* records, int count);

  // Sizes, clears and draws the picture of the buffer, whose extents must be current, and
  // sets the end column and row. False, with nothing drawn, when the picture would not fit
  // the planes (only designs far larger than any Calyx hoop).
  bool DrawImage(const CStitches& buffer);
  // width x ceil(height / 2) bytes; false when the stream took fewer.
  bool Write(IArchiverStream& stream) const { return WriteColumns(stream); }

  // Where the position after the buffer's last record lies in the picture.
  int GetEndColumn() const { return m_endColumn; }
  int GetEndRow() const { return m_endRow; }

 private:
  int m_endColumn = 0;
  int m_endRow = 0;
};

}  // namespace KyvSoftware::Dze
