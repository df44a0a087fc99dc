#include "draw/LineProperties.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "draw/ChunkIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

// The record holds an unsigned whole number: halves round away from zero, widths below
// zero (and NaN) are stored as 0, huge widths as the largest 32-bit integer.
std::uint32_t StoredWidth(float width) {
  const float r = std::round(width);
  if (!(r > 0)) return 0;
  if (r >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::uint32_t>(r);
}

bool ReadWidthMiterCapJoin(LineProperties& line, IArchiverStream& stream, bool typeBetween) {
  std::uint64_t width = 0;
  std::uint8_t type = 0;
  std::uint8_t cap = 0;
  std::uint8_t join = 0;
  if (!Chunks::TryReadPackedUInteger(stream, width) || !Chunks::ReadF32(stream, line.m_miterLimit)) return false;
  line.m_width = static_cast<float>(width);
  if (typeBetween) {
    if (!Chunks::ReadU8(stream, type)) return false;
    line.m_type = static_cast<LineType>(type);
  }
  if (!Chunks::ReadU8(stream, cap) || !Chunks::ReadU8(stream, join)) return false;
  line.m_cap = cap;
  line.m_join = join;
  return true;
}

}  // namespace

void LineProperties::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteRecordFrame(stream, 1, [&] {
    Chunks::WriteU8(stream, m_visible ? 1 : 0);
    if (!m_visible) return;
    Chunks::WriteColour(stream, m_colour);
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_type));
    if (m_type == LineZolt) {
      if (m_zoltLine)
        m_zoltLine->WriteChunk(stream);
      else
        GenericZoltLine().WriteChunk(stream);
      return;
    }
    Chunks::WritePackedUInteger(stream, StoredWidth(m_width));
    Chunks::WriteF32(stream, m_miterLimit);
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_cap));
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_join));
  });
}

std::uint32_t LineProperties::ReadChunk(IArchiverStream& stream) {
  Chunks::RecordFrame frame;
  if (!Chunks::ReadRecordFrame(stream, frame)) return Chunks::kStatusBadRecord;
  if (frame.version > 1) {
    stream.SetPos(frame.end);
    return Chunks::kNoteSkipped;
  }
  std::uint8_t visible = 0;
  if (!Chunks::ReadU8(stream, visible)) return Chunks::kStatusBadRecord;
  if (visible == 0) {
    m_visible = false;
    return 0;
  }
  m_visible = true;
  if (!Chunks::ReadColour(stream, m_colour)) return Chunks::kStatusBadRecord;
  if (frame.version == 0) return ReadWidthMiterCapJoin(*this, stream, true) ? 0 : Chunks::kStatusBadRecord;

  std::uint8_t type = 0;
  if (!Chunks::ReadU8(stream, type)) return Chunks::kStatusBadRecord;
  m_type = static_cast<LineType>(type);
  if (type < LineZolt) return ReadWidthMiterCapJoin(*this, stream, false) ? 0 : Chunks::kStatusBadRecord;
  if (type > LineZolt) {
    // A later line type is understood only when the rest of the record is exactly the
    // width, mitre limit, cap and join the writer stores after it (as a version-0 record
    // carries them); anything else is stepped over so that its bytes are never read as
    // the fields that follow it.
    if (frame.end < stream.GetPos()) return Chunks::kStatusBadRecord;
    LineProperties fields;
    if (ReadWidthMiterCapJoin(fields, stream, false) && stream.GetPos() == frame.end) {
      m_width = fields.m_width;
      m_miterLimit = fields.m_miterLimit;
      m_cap = fields.m_cap;
      m_join = fields.m_join;
    }
    stream.SetPos(frame.end);
    return 0;
  }

  m_width = 5;
  m_cap = 2;
  m_join = 2;
  m_miterLimit = 10;
  auto [status, record] = ReadChunk_ZoltLine(stream, frame.end);
  if (Chunks::IsReadError(status)) return status;
  if (status == 0) {
    m_zoltLine = std::move(record);
    return 0;
  }
  stream.SetPos(frame.end);
  m_zoltLine = MakeDefaultZoltLine();
  return status;
}

void LineProperties::FilterLineForOutlineMode(LineProperties& line, FillProperties::OutlineMode mode) {
  if (mode == FillProperties::OutlineMode2) {
    line.m_type = static_cast<LineType>(0);
  } else if (mode == FillProperties::OutlineMode3) {
    if (line.m_type == LineZolt && line.m_zoltLine && line.m_zoltLine->GetType() == 11)
      line.m_type = static_cast<LineType>(0);
  }
}

}  // namespace KyvSoftware::RorodIdev
