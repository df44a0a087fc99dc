#pragma once
// Stitch points that other programs embed in Zr3 files, in an encoding of their own. A
// replaceable decoder turns the block into points; the default decoder knows no encoding
// and fails, so such a record keeps only its thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/PlacementHead.h"
#include "stitchformats/zr3/Zr3Transform.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::Zr3Lib {

// Decodes the point block at the stream's position into points (file units, y up; an x
// of kSpxTrim or kSpxStop marks a trim or stop). 0 on success; the stream ends with the
// block.
using SpxDecoder = int (*)(IArchiverStream& stream, std::vector<CommonTypes::PointI>& points);

inline constexpr std::int32_t kSpxTrim = 0x7F00000;
inline constexpr std::int32_t kSpxStop = 0x7F00001;

// The default decoder: answers -10 and gives no points.
int LoadSpxInZr3(IArchiverStream& stream, std::vector<CommonTypes::PointI>& points);
// Installs a decoder for all readers (null restores the default) and answers the one it
// replaces.
SpxDecoder SetSpxDecoder(SpxDecoder decoder);

class CEmbeddedSPX : public CPatternBase {
 public:
  int GetClassID() const override { return kClassEmbeddedSpx; }
  // 2 for another class id, 3 for another version; else the node's reading, the node
  // handed out in out.
  static unsigned CheckAndReadClass(IArchiverStream& stream, const CPatternClassHeader& header,
                                    CPatternBase& parent, std::unique_ptr<CPatternBase>& out);

  // 0 when the decoder gave points, else 2; a bad colour record's result. The stream is
  // left at the block's end.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream&) const override { return kZr3NotWritable; }
  // The points placed by the record's offset and transform; the origin is not used.
  bool ExtractStitchData(IDesign& target, CHiResVector origin) const;

  void SetHeader(const CPatternClassHeader& header) { m_header = header; }
  const std::vector<CommonTypes::PointI>& GetPoints() const { return m_points; }
  const ColourData& GetThread() const { return m_thread; }

 private:
  CPatternClassHeader m_header;
  PlacementHead m_head;
  ColourData m_thread;
  std::vector<CommonTypes::PointI> m_points;
};

}  // namespace KyvSoftware::Zr3Lib
