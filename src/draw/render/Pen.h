#pragma once
// Paint for the outline of a path.
#include <cstdint>

#include "draw/Color.h"
#include "draw/LineProperties.h"

namespace KyvSoftware::RorodIdev {

struct Pen {
  Color color = 0xff000000;
  float width = 1;  // drawing units
  float miterLimit = 10;
  std::int32_t lineStyle = 0;  // 0..4; every style is stroked as a continuous line
  // 0 flat, 1 square, 2 round, 3 drawn as flat. Contexts use the start cap only.
  std::int32_t startCap = 0;
  std::int32_t endCap = 0;
  std::int32_t lineJoin = 2;  // 0 miter, 1 bevel, 2 round, 3 clipped miter (drawn as miter)
};

// The pen of a path's line. The visible flag and robot parameters are the caller's concern.
Pen CreatePen(const LineProperties& line);

}  // namespace KyvSoftware::RorodIdev
