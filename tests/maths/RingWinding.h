#pragma once
#include <cstddef>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace MathsTest {

// The exact winding of the ring around p, which lies on none of its edges.
inline int Winding(const std::vector<KyvSoftware::CommonTypes::PointF>& ring, KyvSoftware::CommonTypes::PointF p) {
  int winding = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const KyvSoftware::CommonTypes::PointF a = ring[i], b = ring[(i + 1) % ring.size()];
    const double cross = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
    if (a.y <= p.y) {
      if (b.y > p.y && cross > 0) ++winding;
    } else if (b.y <= p.y && cross < 0) {
      --winding;
    }
  }
  return winding;
}

}  // namespace MathsTest
