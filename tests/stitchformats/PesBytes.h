#pragma once
// Hand-made PES headers and PEC blocks for the reader tests.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/Stitches.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware::Testing {

// Little-endian fields appended one after another.
struct PesBytes {
  std::vector<std::uint8_t> bytes;

  PesBytes& U8(int v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  PesBytes& U16(int v) { return U8(v).U8(v >> 8); }
  PesBytes& U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)).U16(static_cast<int>(v >> 16)); }
  PesBytes& Chars(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  // A header text, in the long form from 255 characters on.
  PesBytes& Text(const std::string& text) {
    if (text.size() >= 0xFF) U8(0xFF).U16(static_cast<int>(text.size()));
    else U8(static_cast<int>(text.size()));
    return Chars(text);
  }
  PesBytes& Zeros(std::size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }
  PesBytes& Append(const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // The magic and the PEC offset.
  static PesBytes Start(const std::string& magic, std::uint32_t pecOffset = 0) {
    PesBytes b;
    b.Chars(magic).U32(pecOffset);
    return b;
  }
  // Points the PEC offset at the end of what is there.
  PesBytes& PecHere() {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(at >> (8 * i));
    return *this;
  }
};

// The fields of the version 9 and newer headers from offset 12 on, up to the hoop sizes'
// text, then the 71-byte tail (tail only when withTail).
inline PesBytes& Pes9Fields(PesBytes& b, int hoops, const std::string& machineClass, int customFlag,
                            int hoopId, int rotatedFlag, int pageWidth = 0, int pageHeight = 0,
                            int hoopCode = 0, std::array<std::string, 5> texts = {}) {
  b.U16(hoops).Chars(machineClass);
  for (const std::string& t : texts) b.Text(t);
  b.U16(1).U16(customFlag).U16(hoopId).U16(200).U16(200).U16(190).U16(190).Text("");
  b.U16(rotatedFlag).U16(pageWidth).U16(pageHeight).U16(hoopCode).Zeros(63);
  return b;
}

// One PEC block: the 512-byte head with the label area and the colour list, the card data
// of the records, then thumbnails of thumbWidth x thumbHeight bytes, one per colour and one
// more. Colours are given as Brother palette indices plus one.
struct PecBlock {
  std::vector<CStitch> records;
  std::vector<int> palette;  // 1-based Brother indices, one per colour block
  int thumbWidth = 0;
  int thumbHeight = 0;
  int partIndex = ' ';
  int column = ' ';
  int row = ' ';
  int placeX = 0x2020;
  int placeY = 0x2020;

  std::vector<std::uint8_t> Bytes() const {
    CStitches source;
    source.AllocStorage(static_cast<int>(records.size()) + 1);
    for (std::size_t i = 0; i < records.size(); ++i) source.PutStitch(static_cast<int>(i), records[i]);
    source.PutStitch(static_cast<int>(records.size()), {kCmdEnd, 0, 0});
    source.SetNumberColours(static_cast<int>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i)
      source.SetColour(static_cast<int>(i), StitchFormats::GetBrotherRGB(palette[i] - 1));
    source.SizeDesign();

    std::vector<std::uint8_t> head(512, ' ');
    head[34] = static_cast<std::uint8_t>(thumbWidth);
    head[35] = static_cast<std::uint8_t>(thumbHeight);
    head[36] = static_cast<std::uint8_t>(partIndex);
    head[38] = static_cast<std::uint8_t>(column);
    head[39] = static_cast<std::uint8_t>(row);
    head[41] = static_cast<std::uint8_t>(placeX);
    head[42] = static_cast<std::uint8_t>(placeX >> 8);
    head[43] = static_cast<std::uint8_t>(placeY);
    head[44] = static_cast<std::uint8_t>(placeY >> 8);
    Archivers::MemoryStreamRW<> card;
    StitchFormats::SaveBrotherCardData(source, card, std::span<std::uint8_t>(head).subspan(48),
                                       StitchFormats::XyFlipNone);
    // The list as given, also where the nearest search would name another entry.
    head[48] = static_cast<std::uint8_t>(palette.size() - 1);
    for (std::size_t i = 0; i < palette.size(); ++i) head[49 + i] = static_cast<std::uint8_t>(palette[i]);

    std::vector<std::uint8_t> out = head;
    out.insert(out.end(), card.Bytes().begin(), card.Bytes().end());
    out.insert(out.end(), (palette.size() + 1) * static_cast<std::size_t>(thumbWidth * thumbHeight), 0x55);
    return out;
  }
};

}  // namespace KyvSoftware::Testing
