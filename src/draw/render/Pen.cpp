/*
 * Translates a line's type, cap and join codes into the pen's own numbering, where a code without
 * a case keeps the Pen default.
 */
#include "draw/render/Pen.h"

namespace KyvSoftware::RorodIdev {

Pen CreatePen(const LineProperties& line) {
  Pen pen;
  pen.color = line.m_colour;
  pen.width = line.m_width;
  pen.miterLimit = line.m_miterLimit;

  // Line types 3 and 4 trade places; a robot line (5) and unknown types are plain.
  switch (static_cast<std::int32_t>(line.m_type)) {
    case 1: pen.lineStyle = 1; break;
    case 2: pen.lineStyle = 2; break;
    case 3: pen.lineStyle = 4; break;
    case 4: pen.lineStyle = 3; break;
    default: break;
  }

  // Both ends get the same cap; 0 and unknown values stay flat.
  switch (line.m_cap) {
    case 1: pen.startCap = pen.endCap = 3; break;
    case 2: pen.startCap = pen.endCap = 2; break;
    default: break;
  }

  // 2, like unknown values, keeps the default round join.
  switch (line.m_join) {
    case 0: pen.lineJoin = 3; break;
    case 1: pen.lineJoin = 1; break;
    case 3: pen.lineJoin = 0; break;
    default: break;
  }
  return pen;
}

}  // namespace KyvSoftware::RorodIdev
