#pragma once
// A filled pixel region, made once from an ellipse or a polygon and then tested point by
// point (red-eye correction, motif fills). Held as horizontal spans in scan-line order.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware::Graphics {

class CRgn {
 public:
  // By row, then by left x, none overlapping: ContainsPoint bisects over this order.
  std::vector<Maths::Sline> lines;
  // Smallest x and y and largest x and y of the points the region was made from.
  CommonTypes::RectI bounds{0, 0, 0, 0};

  // Both replace spans and bounds and answer whether any span was produced.
  bool CreateEllipseRgnWinding(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry);
  // Open or closed polygons alike; straight edges between the points. An empty list
  // answers false and changes nothing.
  bool CreatePolygonRgnWinding(const CommonTypes::PointI* points, std::int32_t count);

  // Points on the largest x or largest y of the bounds are outside.
  bool ContainsPoint(const CommonTypes::PointI& point) const {
    if (point.x < bounds.left || point.y < bounds.top || point.x >= bounds.right || point.y >= bounds.bottom)
      return false;
    std::int64_t low = 0, high = static_cast<std::int64_t>(lines.size()) - 1;
    while (low <= high) {
      const std::int64_t mid = (low + high) / 2;
      const Maths::Sline& span = lines[static_cast<std::size_t>(mid)];
      if (point.y > span.y || (point.y == span.y && point.x > span.x2))
        low = mid + 1;
      else if (point.y < span.y || point.x < span.x1)
        high = mid - 1;
      else
        return true;
    }
    return false;
  }
};

}  // namespace KyvSoftware::Graphics
