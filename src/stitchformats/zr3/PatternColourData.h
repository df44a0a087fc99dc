#pragma once
// The thread of a stitch block as the format stores it, without a class header: up to
// ten colour runs, a material code, a thread weight and three texts. Kept in memory as
// the classic thread record.
#include <cstddef>
#include <cstdint>

#include "stitchformats/zr3/PatternBase.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::Zr3Lib {

class CPatternColourData : public CPatternBase {
 public:
  CPatternColourData() = default;
  explicit CPatternColourData(const ColourData& colour) : m_colour(colour) {}

  // 5 for a colour count of 0 or above 10, nothing more read; else 0.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  // The body alone. A record without colours is written with its first colour, so that
  // the file reads back.
  unsigned SerializeWrite(IArchiverStream& stream) const override;

  const ColourData& GetColourData() const { return m_colour; }
  void SetColourData(const ColourData& colour) { m_colour = colour; }

  // Material index 0 to 10 to and from the file's codes; codes 0 and from 12 up read as
  // rayon, an index outside is written as 0.
  static Cd_MaterialType ReadMaterialType(std::uint8_t code);
  static std::uint8_t WriteMaterialType(int index);
  // Weight index 0 to 8 to and from the weights 12 ... 80; any other weight reads as 40,
  // any other index is written as 0.
  static Cd_ThreadWeight ReadThreadWeight(std::uint8_t weight);
  static std::uint8_t WriteThreadWeight(int index);
  // A counted text into a zero-filled field of size bytes: at most size - 1 of them, the
  // rest stepped over.
  static void ReadTextMember(IArchiverStream& stream, char* field, std::size_t size);

 private:
  ColourData m_colour;
};

}  // namespace KyvSoftware::Zr3Lib
