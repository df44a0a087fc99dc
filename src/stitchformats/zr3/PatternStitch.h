#pragma once
// One colour block of a design record: where it starts and ends, its thread, and its
// stitches as relative stitch data. The data carries its own delta scale per axis; the
// writer uses 10 units per millimetre along x and -10 along y (y turned upwards).
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchformats/Design.h"
#include "stitchformats/zr3/PatternBase.h"
#include "stitchformats/zr3/Zr3Transform.h"

namespace KyvSoftware::Zr3Lib {

class CPatternStitch : public CPatternBase {
 public:
  // One coded move in tenths of a millimetre, y down, with its kind (normal, stop, trim).
  struct CStitch {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int8_t type = 0;  // 0 normal, 3 stop, 4 trim; nothing is coded for others
  };

  int GetClassID() const override { return kClassStitchBlock; }
  // 3 for stitch data of another format or scale 0 (the parent drops the block), 5 for
  // a bad colour record, a data length below 3 or bytes missing; else 0.
  unsigned SerializeRead(IArchiverStream& stream, std::uint8_t version) override;
  unsigned SerializeWrite(IArchiverStream& stream) const override;

  // Reads the data container: format, minor byte, length, scales and data. Without keep
  // only format and length are taken, into scratch values, and the rest stepped over.
  // Throws Archivers::ReadRanOutOfBytes when bytes are missing, also for a length below 3
  // or beyond the bytes left.
  void ReadStitchDataContainer(IArchiverStream& stream, bool keep);

  // Codes the colour block at the reader, which must stand on a colour change, and moves
  // the reader past it; false, the reader not moved, otherwise. Starts and ends are
  // relative to the centre of the design's rectangle, in file units.
  bool Load(const IDesign& design, IIterator<const CAbsStitch>& reader);
  bool ConvertToStitchData(const IDesign& design, IIterator<const CAbsStitch>& reader);
  bool ConvertToStitchData(const IDesign& design, IIterator<const CAbsStitch>& reader,
                           const CommonTypes::RectI& rectangle);

  // Appends the block to the design: its colour change, one stitch per coded record, and
  // a stitch at the block's end when the records stopped elsewhere. Origin in file units;
  // the matrix handed in places the block. False on data that does not decode.
  bool ExtractStitchData(IDesign& target, const CHiResVector& origin) const;

  // Appends the codes of one move: two bytes when both steps lie within -127 ... 127,
  // else 80 01, two 16-bit steps, 80 02 (steps beyond the 16-bit range split into several
  // such records); 80 00 for a stop and 80 03 for a trim.
  static void SerializeDZE_Write(const CStitch& stitch, std::vector<std::uint8_t>& data);

  void SetMatrix(const CMatrix2x2& matrix) { m_matrix = matrix; }
  const std::uint8_t* GetStitchData_Begin() const { return m_data.data(); }
  const std::uint8_t* GetStitchData_End() const { return m_data.data() + m_data.size(); }
  bool HasStitchData() const { return !m_data.empty(); }
  bool IsStitchDataReadable() const { return m_dataFormat == 1 && m_dataFormatMinor == 0; }

  CHiResVector GetStart() const { return m_start; }
  CHiResVector GetEndOffset() const { return m_end; }
  const ColourData& GetThread() const { return m_thread; }
  std::uint32_t GetDataLength() const { return m_dataLength; }
  std::int8_t GetXScale() const { return m_xScale; }
  std::int8_t GetYScale() const { return m_yScale; }

 private:
  CMatrix2x2 m_matrix;
  CHiResVector m_start;
  ColourData m_thread;
  CHiResVector m_end;
  std::uint16_t m_dataFormat = 1;
  std::uint8_t m_dataFormatMinor = 0;
  std::uint32_t m_dataLength = 3;  // the three scale bytes and the data
  std::int8_t m_xScale = 10;
  std::int8_t m_yScale = -10;
  std::int8_t m_reserved = 0;
  bool m_extension = false;
  std::vector<std::uint8_t> m_data;
};

// Appends a stitch of the type at the position in the colour of the design's last stitch,
// with its third flag, unselected and shown; nothing to a design without stitches.
void AddStitchCmd(IDesign& design, CommonTypes::PointI position, char type);

}  // namespace KyvSoftware::Zr3Lib
