#pragma once
// Lettering as other programs store it in Zr3 files: a text record placing character
// records, each placing stitch blocks. Read and turned into stitches; never written.
#include <cstdint>

#include "stitchformats/Design.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/PlacementHead.h"
#include "stitchformats/zr3/Zr3Transform.h"

namespace KyvSoftware::Zr3Lib {

class CFontCharacterEmb : public CPatternBase {
 public:
  int GetClassID() const override { return kClassFontCharacter; }
  // Keeps the stitch blocks that read cleanly; the largest warning is answered.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream&) const override { return kZr3NotWritable; }
  // The character's stitch blocks, placed by its transform at origin plus its turned
  // offset.
  virtual bool ExtractStitchData(IDesign& target, CHiResVector origin) const;

  const PlacementHead& GetPlacement() const { return m_head; }

 private:
  PlacementHead m_head;
};

class CEmbText : public CPatternBase {
 public:
  int GetClassID() const override { return kClassEmbText; }
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream&) const override { return kZr3NotWritable; }
  // Each character at origin plus the text's offset.
  virtual bool ExtractStitchData(IDesign& target, const CHiResVector& origin) const;

  const PlacementHead& GetPlacement() const { return m_head; }
  const std::wstring& GetNotes() const { return m_head.notes; }

 private:
  PlacementHead m_head;
};

}  // namespace KyvSoftware::Zr3Lib
