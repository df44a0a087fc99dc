/*
 * Converts a thread between its bytes in the file and a ColourData record. Reading fills a local
 * record and assigns it only at the end, so a body that is refused or cut off leaves the former
 * thread in place. Writing must keep the order that reading expects: count, flags, colour runs,
 * material, weight and texts.
 */
#include "stitchformats/zr3/PatternColourData.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

namespace {

// The file code of each material index.
constexpr std::uint8_t kMaterialCodes[11] = {4, 8, 7, 1, 3, 2, 9, 6, 5, 10, 11};
// In both tables the position is the enum value, so the order must not change. Their lengths, 11
// and 9, are repeated as numbers in the loops and range checks below.
constexpr std::uint8_t kWeights[9] = {12, 18, 25, 30, 35, 40, 50, 60, 80};

}  // namespace

// Code 7 stands at position 2 and gives index 2, which WriteMaterialType turns back into 7.
Cd_MaterialType CPatternColourData::ReadMaterialType(std::uint8_t code) {
  for (int index = 0; index < 11; ++index)
    if (kMaterialCodes[index] == code) return static_cast<Cd_MaterialType>(index);
  return kCd_MaterialRayon;
}

std::uint8_t CPatternColourData::WriteMaterialType(int index) {
  return index >= 0 && index <= 10 ? kMaterialCodes[index] : 0;
}

Cd_ThreadWeight CPatternColourData::ReadThreadWeight(std::uint8_t weight) {
  for (int index = 0; index < 9; ++index)
    if (kWeights[index] == weight) return static_cast<Cd_ThreadWeight>(index);
  return kCd_Weight40;
}

// An index of 9 is written as 0, which reads back as weight 40.
std::uint8_t CPatternColourData::WriteThreadWeight(int index) {
  return index >= 0 && index <= 8 ? kWeights[index] : 0;
}

void CPatternColourData::ReadTextMember(IArchiverStream& stream, char* field, std::size_t size) {
  std::string text;
  // The text is read whole even when it is too long for the field, so that the stream stands at
  // the next member.
  Read(stream, text);
  std::memset(field, 0, size);
  // The last byte stays zero and ends the text: a field of 8 bytes takes at most 7. The size test
  // keeps size - 1 from wrapping at 0.
  if (size > 0) std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

unsigned CPatternColourData::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  return GuardedRead([&]() -> unsigned {
    std::uint8_t count = 0;
    Read(stream, count);
    // Tested before the loop uses the count to index the colour and length arrays.
    if (count == 0 || count > ColourData::kMaxColours) return kZr3Malformed;
    ColourData colour;
    colour.count = count;
    std::uint8_t flags = 0;
    Read(stream, flags);
    colour.blended = (flags & 1) != 0;
    for (std::uint8_t i = 0; i < count; ++i) {
      std::uint8_t entry[4];  // red, green, blue, run unit
      std::uint16_t length = 0;
      Read(stream, entry, sizeof entry);
      Read(stream, length);
      // Red goes into the lowest byte: 255, 128, 0 becomes 0x0080FF.
      colour.colours[i] = entry[0] | entry[1] << 8 | entry[2] << 16;
      // Lengths are brought to a unit of 10: length 30 with unit 20 gives 15. A unit of 0 gives 0
      // instead of a division, and the next line raises it to 1.
      const unsigned run = entry[3] != 0 ? length * 10u / entry[3] : 0;
      colour.lengths[i] = std::max(run, 1u);
    }
    std::uint8_t material = 0;
    std::uint8_t weight = 0;
    Read(stream, material);
    Read(stream, weight);
    colour.material = ReadMaterialType(material);
    colour.weight = ReadThreadWeight(weight);
    ReadTextMember(stream, colour.code, sizeof colour.code);
    ReadTextMember(stream, colour.name, sizeof colour.name);
    ReadTextMember(stream, colour.manufacturer, sizeof colour.manufacturer);
    m_colour = colour;
    return kZr3Ok;
  });
}

unsigned CPatternColourData::SerializeWrite(IArchiverStream& stream) const {
  const auto count = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(m_colour.count, 1, ColourData::kMaxColours));
  Write(stream, count);
  Write(stream, static_cast<std::uint8_t>(count > 1 && m_colour.blended ? 1 : 0));
  for (std::uint8_t i = 0; i < count; ++i) {
    const std::uint32_t rgb = m_colour.colours[i];
    // With unit 10 the reader's length * 10 / 10 returns the same length. A single colour gets
    // unit and length 0, which read back as length 1.
    const std::uint8_t entry[4] = {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8),
                                   static_cast<std::uint8_t>(rgb >> 16),
                                   static_cast<std::uint8_t>(count > 1 ? 10 : 0)};
    Write(stream, entry, sizeof entry);
    Write(stream, static_cast<std::uint16_t>(count > 1 ? m_colour.lengths[i] : 0));
  }
  Write(stream, WriteMaterialType(m_colour.material));
  Write(stream, WriteThreadWeight(m_colour.weight));
  Write(stream, ColourDataText(m_colour.code));
  Write(stream, ColourDataText(m_colour.name));
  Write(stream, ColourDataText(m_colour.manufacturer));
  return kZr3Ok;
}

}  // namespace KyvSoftware::Zr3Lib
