#include "maths/RingEdgeIndex.h"

#include <algorithm>

#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

constexpr int kBlock = 8;

}  // namespace

CRingEdgeIndex::CRingEdgeIndex(const PointI* ring, int count) : m_ring(ring), m_count(ring ? std::max(count, 0) : 0) {
  if (m_count == 0) return;
  std::vector<Box> level;
  level.reserve(static_cast<std::size_t>((m_count + kBlock - 1) / kBlock));
  for (int first = 0; first < m_count; first += kBlock) {
    Box box{m_ring[first].x, m_ring[first].y, m_ring[first].x, m_ring[first].y};
    const int last = std::min(first + kBlock, m_count);
    for (int e = first; e < last; ++e)
      for (const PointI* p : {&m_ring[e], &From(e)}) {
        box.minX = std::min(box.minX, p->x);
        box.minY = std::min(box.minY, p->y);
        box.maxX = std::max(box.maxX, p->x);
        box.maxY = std::max(box.maxY, p->y);
      }
    level.push_back(box);
  }
  m_levels.push_back(std::move(level));
  while (m_levels.back().size() > 1) {
    const std::vector<Box>& below = m_levels.back();
    std::vector<Box> above;
    above.reserve((below.size() + 1) / 2);
    for (std::size_t i = 0; i < below.size(); i += 2) {
      Box box = below[i];
      if (i + 1 < below.size()) {
        const Box& other = below[i + 1];
        box = {std::min(box.minX, other.minX), std::min(box.minY, other.minY), std::max(box.maxX, other.maxX),
               std::max(box.maxY, other.maxY)};
      }
      above.push_back(box);
    }
    m_levels.push_back(std::move(above));
  }
  m_bounds = m_levels.back()[0];
  m_narrow = std::int64_t{m_bounds.maxX} - m_bounds.minX < (std::int64_t{1} << 31) &&
             std::int64_t{m_bounds.maxY} - m_bounds.minY < (std::int64_t{1} << 31);
}

// Depth first over the boxes that prune() keeps; visit(edge) returning true stops the walk.
template <class Prune, class Visit>
bool CRingEdgeIndex::Walk(Prune prune, Visit visit) const {
  if (m_levels.empty()) return false;
  struct Item {
    int level;
    int index;
  };
  Item stack[64];
  int top = 0;
  stack[top++] = {static_cast<int>(m_levels.size()) - 1, 0};
  while (top > 0) {
    const Item item = stack[--top];
    if (prune(m_levels[static_cast<std::size_t>(item.level)][static_cast<std::size_t>(item.index)])) continue;
    if (item.level == 0) {
      const int first = item.index * kBlock, last = std::min(first + kBlock, m_count);
      for (int e = first; e < last; ++e)
        if (visit(e)) return true;
      continue;
    }
    const std::vector<Box>& below = m_levels[static_cast<std::size_t>(item.level - 1)];
    const int child = item.index * 2;
    if (child + 1 < static_cast<int>(below.size())) stack[top++] = {item.level - 1, child + 1};
    stack[top++] = {item.level - 1, child};
  }
  return false;
}

bool CRingEdgeIndex::Crosses(const PointI& a, const PointI& b) const {
  if (a == b || m_count == 0) return false;
  const int minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
  const int minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
  // A box apart from the segment's holds only edges the per-edge test passes over.
  return Walk(
      [&](const Box& box) { return box.maxX < minX || box.minX > maxX || box.maxY < minY || box.minY > maxY; },
      [&](int e) { return SegmentCrossesRingEdge(From(e), m_ring[e], a, b); });
}

bool CRingEdgeIndex::Contains(const PointI& p) const {
  if (m_count == 0) return false;
  // Only edges whose half-open span of rows holds p's row count, and on a closed ring their
  // number is even: the crossings left of p have the parity of those right of it. Count
  // on the shorter side. Within a box, a crossing lies between the box's sides up to a tiny
  // rounding, so a box wholly on the other side of p's column holds none of the counted ones.
  const bool countLeft = m_narrow && std::int64_t{p.x} - m_bounds.minX < std::int64_t{m_bounds.maxX} - p.x;
  bool inside = false;
  Walk(
      [&](const Box& box) {
        if (p.y < box.minY || p.y >= box.maxY) return true;
        if (!m_narrow) return false;
        return countLeft ? box.minX > p.x : box.maxX < p.x;
      },
      [&](int e) {
        const std::int32_t yi = m_ring[e].y, yj = From(e).y;
        if ((yi <= p.y && p.y < yj) || (yj <= p.y && p.y < yi))
          if (RingEdgeCrossesRayRight(m_ring[e], From(e), p) != countLeft) inside = !inside;
        return false;
      });
  return inside;
}

}  // namespace KyvSoftware::Maths
