#pragma once
// The edges of one closed ring in a tree of bounding boxes, for asking many times whether a
// segment crosses the ring or a point lies inside it. The answers are exactly those of
// LineIntersectWithPolyline and CheckPointInPolygon over the same points; each costs about
// the logarithm of the ring size plus the edges near the segment or along the point's row.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

class CRingEdgeIndex {
 public:
  // The ring's points stay the caller's and must outlive the index.
  CRingEdgeIndex(const CommonTypes::PointI* ring, int count);

  // As LineIntersectWithPolyline(ring, count, a, b).
  bool Crosses(const CommonTypes::PointI& a, const CommonTypes::PointI& b) const;
  // As CheckPointInPolygon(ring, count, p).
  bool Contains(const CommonTypes::PointI& p) const;

 private:
  struct Box {
    std::int32_t minX, minY, maxX, maxY;
  };
  const CommonTypes::PointI& From(int edge) const { return m_ring[edge == 0 ? m_count - 1 : edge - 1]; }
  template <class Prune, class Visit>
  bool Walk(Prune prune, Visit visit) const;

  const CommonTypes::PointI* m_ring;
  int m_count;
  // m_levels[0] holds a box per block of kBlock consecutive edges, each level above one
  // box per pair of boxes below; the last level is the single root.
  std::vector<std::vector<Box>> m_levels;
  Box m_bounds{0, 0, -1, -1};
  bool m_narrow = false;  // spans below 2^31, so differences of coordinates never wrap
};

}  // namespace KyvSoftware::Maths
