/*
 * Reads lettering into a tree of text, characters and stitch blocks, and turns that tree into
 * stitches. On extraction the text adds its offset to the origin, and the character turns its own
 * offset by its transform, adds it and rounds; the stitch blocks then get both the matrix and the
 * position. Reading has to come first, because extraction works only from the heads and children
 * it stored.
 */
#include "stitchformats/zr3/EmbText.h"

#include "maths/Rounding.h"
#include "stitchformats/zr3/PatternStitch.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

unsigned CFontCharacterEmb::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  return GuardedRead([&]() -> unsigned {
    // These four integers are not kept; they are read to bring the stream to the placement head.
    std::int32_t ignored[4];
    for (std::int32_t& v : ignored) Read(stream, v);
    m_head.Read(stream, false);
    ReadExtensionAndProducer(stream, nullptr);
    std::uint16_t count = 0;
    Read(stream, count);
    return ReadChildrenOfKind(stream, count, kClassStitchBlock, [] { return std::make_unique<CPatternStitch>(); });
  });
}

bool CFontCharacterEmb::ExtractStitchData(IDesign& target, CHiResVector origin) const {
  const CMatrix2x2 m = m_head.Transform();
  // The offset is transformed before the origin is added. With a matrix that doubles both axes,
  // offset (100, 50) at origin (1000, 0) gives (1200, 100).
  const CVector2Col at = CVector2Col(origin.x, origin.y) + m * CVector2Col(m_head.offsetX, m_head.offsetY);
  const CHiResVector placed{Maths::RoundHalfAwayFromZero(at.x), Maths::RoundHalfAwayFromZero(at.y)};
  for (const auto& child : m_children) {
    if (child->GetClassID() != kClassStitchBlock) continue;
    auto& block = static_cast<CPatternStitch&>(*child);
    // The matrix has to be set before the block is extracted. The children are held by pointer, so
    // this const method can still change them.
    block.SetMatrix(m);
    if (block.HasStitchData() && !block.ExtractStitchData(target, placed)) return false;
  }
  return true;
}

unsigned CEmbText::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  return GuardedRead([&]() -> unsigned {
    m_head.Read(stream, true);
    ReadExtensionAndProducer(stream, nullptr);
    // None of the values up to the count is kept, but they must be passed in this order for the
    // count to be read from its own place.
    std::int32_t ignoredValue = 0;
    Read(stream, ignoredValue);
    Read(stream, static_cast<std::string*>(nullptr));
    Read(stream, nullptr, 16);
    Read(stream, static_cast<std::string*>(nullptr));
    std::uint16_t count = 0;
    Read(stream, count);
    return ReadChildrenOfKind(stream, count, kClassFontCharacter,
                              [] { return std::make_unique<CFontCharacterEmb>(); });
  });
}

bool CEmbText::ExtractStitchData(IDesign& target, const CHiResVector& origin) const {
  for (const auto& child : m_children) {
    if (child->GetClassID() != kClassFontCharacter) continue;
    if (!static_cast<const CFontCharacterEmb&>(*child).ExtractStitchData(target, origin + m_head.Offset()))
      return false;
  }
  return true;
}

}  // namespace KyvSoftware::Zr3Lib
