#include "maths/FastPixelLookup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

// Rows by y, each row by x, equal points in array order.
bool PointLessThan(const PointI* a, const PointI* b) {
  if (a->y != b->y) return a->y < b->y;
  if (a->x != b->x) return a->x < b->x;
  return a < b;
}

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
  std::sort(m_index.get(), m_index.get() + count, PointLessThan);
}

int CFastPixelLookup::ApproxDistance(int dx, int dy) {
  // Only the most extreme arguments exceed INT_MAX; they saturate.
  return static_cast<int>(std::min<std::int64_t>(ApproxDistance64(dx, dy), INT_MAX));
}

int CFastPixelLookup::GetNearestPoint(const PointI& p) const {
  const PointI* const* first = m_index.get();
  if (first == nullptr || first == m_end) return 0;

  std::int64_t best = INT_MAX;
  const PointI* bestPoint = nullptr;
  // Within a row the estimate never falls as |dx| grows and rises at least every second
  // step, so only the two nearest distinct x on either side can hold the row's best.
  // Rows are met in array order going down and in reverse going up: equals go to the
  // lowest or the highest address of their x-run.
  auto byX = [](const PointI* q, std::int32_t x) { return q->x < x; };
  auto xAfter = [](std::int32_t x, const PointI* q) { return x < q->x; };
  auto visitRow = [&](const PointI* const* rowBegin, const PointI* const* rowEnd, bool reverse) {
    const std::int64_t rowDistance = std::int64_t{(*rowBegin)->y} - p.y;
    const PointI* candidate = nullptr;
    std::int64_t candidateD = 0;
    auto consider = [&](const PointI* const* runBegin, const PointI* const* runEnd) {
      const PointI* q = reverse ? *(runEnd - 1) : *runBegin;
      const std::int64_t d = ApproxDistance64(std::int64_t{q->x} - p.x, rowDistance);
      if (candidate == nullptr || d < candidateD ||
          (d == candidateD && (reverse ? q > candidate : q < candidate))) {
        candidate = q;
        candidateD = d;
      }
    };
    const PointI* const* split = std::lower_bound(rowBegin, rowEnd, p.x, byX);
    const PointI* const* run = split;
    for (int k = 0; k < 2 && run != rowEnd; ++k) {
      const PointI* const* runEnd = std::upper_bound(run, rowEnd, (*run)->x, xAfter);
      consider(run, runEnd);
      run = runEnd;
    }
    run = split;
    for (int k = 0; k < 2 && run != rowBegin; ++k) {
      const PointI* const* runBegin = std::lower_bound(rowBegin, run, (*(run - 1))->x, byX);
      consider(runBegin, run);
      run = runBegin;
    }
    if (candidateD < best) {
      best = candidateD;
      bestPoint = candidate;
    }
  };
  // Rows are mostly a pixel or two long: gallop from the row's known end before bisecting.
  auto rowEndOf = [this](const PointI* const* it) {
    const std::int32_t y = (*it)->y;
    std::ptrdiff_t step = 1;
    while (step < m_end - it && it[step]->y == y) {
      it += step;
      step *= 2;
    }
    return std::upper_bound(it, it + std::min(step, m_end - it), y,
                            [](std::int32_t v, const PointI* q) { return v < q->y; });
  };
  auto rowBeginOf = [first](const PointI* const* end) {
    const std::int32_t y = (*(end - 1))->y;
    const PointI* const* last = end - 1;
    std::ptrdiff_t step = 1;
    while (step <= last - first && (*(last - step))->y == y) {
      last -= step;
      step *= 2;
    }
    return std::lower_bound(last - std::min(step - 1, last - first), last, y,
                            [](const PointI* q, std::int32_t v) { return q->y < v; });
  };

  const PointI* const* lower = std::lower_bound(
      first, m_end, p.y, [](const PointI* q, std::int32_t y) { return q->y < y; });
  for (const PointI* const* it = lower; it != m_end;) {
    if (std::int64_t{(*it)->y} - p.y > best) break;  // no row further down can beat the estimate
    const PointI* const* end = rowEndOf(it);
    visitRow(it, end, false);
    it = end;
  }
  for (const PointI* const* it = lower; it != first;) {
    if (std::int64_t{p.y} - (*(it - 1))->y > best) break;
    const PointI* const* begin = rowBeginOf(it);
    visitRow(begin, it, true);
    it = begin;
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
