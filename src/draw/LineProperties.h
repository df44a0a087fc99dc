#pragma once
// How the outline of a path is stroked, and its stored record.
#include <cstdint>
#include <memory>

#include "draw/Color.h"
#include "draw/FillProperties.h"
#include "draw/ZoltRecords.h"
#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::RorodIdev {

// 0 is the plain solid line and 1 to 4 further stroke styles, passed unchanged to the
// renderer's pen.
enum LineType : std::int32_t {
  LineZolt = 5,  // a robot line; its parameters are in m_zoltLine
};

class LineProperties {
 public:
  LineProperties() = default;

  // Version-1 record. The width is stored as a whole number: rounded, halves away from
  // zero, negative widths as 0. A robot line without its record is written with an empty
  // one of robot type 251.
  void WriteChunk(IArchiverStream& stream) const;
  // 0 on success; Chunks::kNoteSkipped for a skipped newer record; the robot record's
  // error; Chunks::kStatusBadRecord for a record that is malformed or cut short. A line
  // type above 5 is kept with the other fields as they were, its record stepped over.
  std::uint32_t ReadChunk(IArchiverStream& stream);

  static void FilterLineForOutlineMode(LineProperties& line, FillProperties::OutlineMode mode);

  Color m_colour = 0xFF0000FF;
  bool m_visible = true;
  float m_width = 5;  // drawing units
  LineType m_type = static_cast<LineType>(0);
  std::int32_t m_cap = 2;   // 0 flat, 1 triangle, 2 round
  std::int32_t m_join = 2;  // 0 clipped miter, 1 bevel, 2 round, 3 miter
  float m_miterLimit = 10;
  std::shared_ptr<IZoltLine> m_zoltLine;  // shared by copies, never changed once attached
};

}  // namespace KyvSoftware::RorodIdev
