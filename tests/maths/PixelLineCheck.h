#pragma once
#include <cstdlib>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace MathsTest {

// Every step moves to one of the eight neighbours, never stays put.
inline bool IsPixelLine(const std::vector<KyvSoftware::Maths::PointI>& pts) {
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const int dx = std::abs(pts[i].x - pts[i - 1].x), dy = std::abs(pts[i].y - pts[i - 1].y);
    if (dx > 1 || dy > 1 || (dx == 0 && dy == 0)) return false;
  }
  return true;
}

}  // namespace MathsTest
