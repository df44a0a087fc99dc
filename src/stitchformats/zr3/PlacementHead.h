#pragma once
// The fields with which the design, sequence, lettering and stitch-point records place
// themselves in their parent: an offset of the centre, mirror and angle, the extents, own
// notes and a base matrix. Lengths in file units (thousandths of a millimetre, y up).
#include <cstdint>
#include <string>

#include "fundamentals/ArchiverStream.h"
#include "stitchformats/zr3/Zr3Transform.h"

namespace KyvSoftware::Zr3Lib {

struct PlacementHead {
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  bool mirrorX = false;  // bit 0 of the mirror byte
  bool mirrorY = false;  // bit 1
  std::uint16_t angle = 0;  // whole degrees
  std::int32_t extentLeft = 0;
  std::int32_t extentRight = 0;
  std::int32_t extentBottom = 0;
  std::int32_t extentTop = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::wstring notes;
  std::uint8_t bytePair[2] = {100, 100};  // kept, never used
  CMatrix2x2 matrix;
  std::uint8_t byteQuad[4] = {120, 120, 80, 80};  // kept, never used
  bool flag0 = true;  // bits 0 and 1 of the flags byte
  bool flag1 = false;

  // With keepNotes false the notes are stepped over.
  void Read(IArchiverStream& stream, bool keepNotes);
  // Notes with LF line breaks; the matrix with the given fraction bits.
  void Write(IArchiverStream& stream, unsigned fractionBits) const;
  // The record's transform: its mirror and rotation applied to the base matrix.
  CMatrix2x2 Transform() const { return CalculateTMatrix(mirrorY, mirrorX, angle, matrix); }
  CHiResVector Offset() const { return {offsetX, offsetY}; }
};

// The extension byte and producer text that follow the head in design, lettering and
// stitch-point records: a set bit 0 announces a counted block, stepped over. A null
// producer is stepped over too. Answers the extension flag.
bool ReadExtensionAndProducer(IArchiverStream& stream, std::wstring* producer);

}  // namespace KyvSoftware::Zr3Lib
