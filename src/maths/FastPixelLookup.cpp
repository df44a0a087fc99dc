#include "maths/FastPixelLookup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

bool PointLessThan(const PointI* a, const PointI* b) { return a->y < b->y; }

// Computed wide so that far-apart coordinates cannot overflow.
std::int64_t ApproxDistance64(std::int64_t dx, std::int64_t dy) {
  const std::int64_t ax = dx < 0 ? -dx : dx;
  const std::int64_t ay = dy < 0 ? -dy : dy;
  return ax + ay - (std::min(ax, ay) >> 1);
}

}  // namespace

void CFastPixelLookup::ResetLookup() {
  m_index.reset();
  m_end = nullptr;
  m_base = nullptr;
}

void CFastPixelLookup::SetPoints(const PointI* points, int count) {
  ResetLookup();
  if (points == nullptr || count < 1) return;
  m_base = points;
  m_index = std::make_unique<const PointI*[]>(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) m_index[i] = points + i;
  m_end = m_index.get() + count;
  std::stable_sort(m_index.get(), m_index.get() + count, PointLessThan);
}

int CFastPixelLookup::ApproxDistance(int dx, int dy) {
  // Only the most extreme arguments exceed INT_MAX; they saturate.
  return static_cast<int>(std::min<std::int64_t>(ApproxDistance64(dx, dy), INT_MAX));
}

int CFastPixelLookup::GetNearestPoint(const PointI& p) const {
  const PointI* const* first = m_index.get();
  if (first == nullptr || first == m_end) return 0;

  const PointI* const* lower = std::lower_bound(
      first, m_end, p.y, [](const PointI* q, std::int32_t y) { return q->y < y; });

  std::int64_t best = INT_MAX;
  const PointI* bestPoint = nullptr;
  for (const PointI* const* it = lower; it != m_end; ++it) {
    const std::int64_t rowDistance = std::int64_t{(*it)->y} - p.y;
    const std::int64_t d = ApproxDistance64(std::int64_t{(*it)->x} - p.x, rowDistance);
    if (d < best) {
      best = d;
      bestPoint = *it;
    } else if (rowDistance > best) {
      break;  // no point further down can beat the estimate
    }
  }
  for (const PointI* const* it = lower; it != first;) {
    --it;
    const std::int64_t rowDistance = std::int64_t{p.y} - (*it)->y;
    const std::int64_t d = ApproxDistance64(std::int64_t{(*it)->x} - p.x, rowDistance);
    if (d < best) {
      best = d;
      bestPoint = *it;
    } else if (rowDistance > best) {
      break;
    }
  }
  return bestPoint == nullptr ? 0 : static_cast<int>(bestPoint - m_base);
}

optional<int> CFastPixelLookup::GetNearestPointSlow(const PointI& p) const {
  const PointI* const* first = m_index.get();
  if (first == nullptr || first == m_end) return {};
  const PointI* bestPoint = nullptr;
  std::int64_t best = 0;
  for (const PointI* const* it = first; it != m_end; ++it) {
    const std::int64_t d =
        ApproxDistance64(std::int64_t{(*it)->x} - p.x, std::int64_t{(*it)->y} - p.y);
    if (bestPoint == nullptr || d < best || (d == best && *it < bestPoint)) {
      best = d;
      bestPoint = *it;
    }
  }
  return static_cast<int>(bestPoint - m_base);
}

}  // namespace KyvSoftware::Maths
