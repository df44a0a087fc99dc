/*
 * Reads and writes the placement fields that several record kinds share, and the extension and
 * producer that can follow them. The fields have no tags, so Read and Write must go through them
 * in the same order and widths. Inside the members the free functions need the Zr3Lib qualifier,
 * because the members' own names hide them.
 */
#include "stitchformats/zr3/PlacementHead.h"

#include "stitchformats/zr3/Zr3Values.h"
#include "zr4/emb/ConvertNewLines.h"

namespace KyvSoftware::Zr3Lib {

void PlacementHead::Read(IArchiverStream& stream, bool keepNotes) {
  Zr3Lib::Read(stream, offsetX);
  Zr3Lib::Read(stream, offsetY);
  std::uint8_t mirror = 0;
  Zr3Lib::Read(stream, mirror);
  mirrorX = (mirror & 1) != 0;
  mirrorY = (mirror & 2) != 0;
  Zr3Lib::Read(stream, angle);
  Zr3Lib::Read(stream, extentLeft);
  Zr3Lib::Read(stream, extentRight);
  Zr3Lib::Read(stream, extentBottom);
  Zr3Lib::Read(stream, extentTop);
  Zr3Lib::Read(stream, width);
  Zr3Lib::Read(stream, height);
  // A null target still consumes the text, so the fields after it line up; notes then keeps its
  // earlier value.
  Zr3Lib::Read(stream, keepNotes ? &notes : nullptr);
  Zr3Lib::Read(stream, bytePair, sizeof bytePair);
  std::int32_t fixed[4];
  for (std::int32_t& v : fixed) Zr3Lib::Read(stream, v);
  matrix = {FromFixedPoint(fixed[0]), FromFixedPoint(fixed[1]), FromFixedPoint(fixed[2]),
            FromFixedPoint(fixed[3])};
  Zr3Lib::Read(stream, byteQuad, sizeof byteQuad);
  std::uint8_t flags = 0;
  Zr3Lib::Read(stream, flags);
  flag0 = (flags & 1) != 0;
  flag1 = (flags & 2) != 0;
}

void PlacementHead::Write(IArchiverStream& stream, unsigned fractionBits) const {
  Zr3Lib::Write(stream, offsetX);
  Zr3Lib::Write(stream, offsetY);
  // Must mirror the bit tests in Read: mirrorY alone gives 2, both give 3.
  Zr3Lib::Write(stream, static_cast<std::uint8_t>((mirrorY ? 2 : 0) | (mirrorX ? 1 : 0)));
  Zr3Lib::Write(stream, angle);
  Zr3Lib::Write(stream, extentLeft);
  Zr3Lib::Write(stream, extentRight);
  Zr3Lib::Write(stream, extentBottom);
  Zr3Lib::Write(stream, extentTop);
  Zr3Lib::Write(stream, width);
  Zr3Lib::Write(stream, height);
  Zr3Lib::Write(stream, ConvertNewLines(notes.c_str(), L"\n"));
  Zr3Lib::Write(stream, bytePair, sizeof bytePair);
  for (double v : {matrix.a, matrix.b, matrix.c, matrix.d})
    Zr3Lib::Write(stream, ToFixedPoint(v, fractionBits));
  Zr3Lib::Write(stream, byteQuad, sizeof byteQuad);
  Zr3Lib::Write(stream, static_cast<std::uint8_t>((flag0 ? 1 : 0) | (flag1 ? 2 : 0)));
}

bool ReadExtensionAndProducer(IArchiverStream& stream, std::wstring* producer) {
  std::uint8_t extension = 0;
  Read(stream, extension);
  // Only bit 0 counts: a byte of 2 has no block behind it. The block has to be skipped first,
  // since the producer text starts after it.
  if (extension & 1) {
    std::uint32_t skipped = 0;
    Read(stream, skipped);
    Skip(stream, skipped);
  }
  Read(stream, producer);
  return (extension & 1) != 0;
}

}  // namespace KyvSoftware::Zr3Lib
