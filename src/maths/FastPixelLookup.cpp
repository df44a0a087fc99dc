#include "maths/FastPixelLookup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "maths/RowOrder.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

// Computed wide so that far-apart coordinates cannot overflow.
std::int64_t ApproxDistance64(std::int64_t dx, std::int64_t dy) {
  const std::int64_t ax = dx < 0 ? -dx : dx;
  const std::int64_t ay = dy < 0 ? -dy : dy;
  return ax + ay - (std::min(ax, ay) >> 1);
}

}  // namespace

void CFastPixelLookup::ResetLookup() {
  m_index.clear();
  m_end = nullptr;
  m_base = nullptr;
  m_count = 0;
  m_rows.clear();
  m_runs.clear();
  m_rowAt.clear();
  m_top = 0;
}

void CFastPixelLookup::SetPoints(const PointI* points, int count) {
  ResetLookup();
  if (points == nullptr || count < 1) return;
  m_base = points;
  m_count = count;
  m_index.resize(static_cast<std::size_t>(count));
  m_end = m_index.data() + count;
  for (int i = 0; i < count; ++i) m_index[static_cast<std::size_t>(i)] = points + i;
  // Equal points in the order of the array.
  OrderByRows(m_index.data(), m_index.data() + count, [](const PointI* q) -> const PointI& { return *q; });
  // Written in place: never more rows or places than points.
  m_rows.resize(static_cast<std::size_t>(count) + 1);
  m_runs.resize(static_cast<std::size_t>(count));
  Row* const rowOut = m_rows.data();
  Run* const runOut = m_runs.data();
  std::uint32_t rowCount = 0, runCount = 0;
  for (const PointI* const* it = m_index.data(); it != m_end; ++it) {
    const PointI* q = *it;
    if (rowCount == 0 || rowOut[rowCount - 1].y != q->y) {
      rowOut[rowCount++] = {q->y, runCount};
      runOut[runCount++] = {q->x, q, q};
    } else if (runOut[runCount - 1].x != q->x) {
      runOut[runCount++] = {q->x, q, q};
    } else {
      runOut[runCount - 1].highest = q;
    }
  }
  rowOut[rowCount++] = {0, runCount};
  m_rows.resize(rowCount);
  m_runs.resize(runCount);
  const std::size_t rows = m_rows.size() - 1;
  m_top = m_rows.front().y;
  const std::uint64_t span = static_cast<std::uint64_t>(std::int64_t{m_rows[rows - 1].y} - m_top);
  if (span <= 4 * static_cast<std::uint64_t>(count) + 64) {
    m_rowAt.resize(static_cast<std::size_t>(span) + 1);
    std::size_t r = 0;
    for (std::size_t i = 0; i < m_rowAt.size(); ++i) {
      while (std::int64_t{m_rows[r].y} - m_top < static_cast<std::int64_t>(i)) ++r;
      m_rowAt[i] = static_cast<std::uint32_t>(r);
    }
  }
}

int CFastPixelLookup::ApproxDistance(int dx, int dy) {
  // Only the most extreme arguments exceed INT_MAX; they saturate.
  return static_cast<int>(std::min<std::int64_t>(ApproxDistance64(dx, dy), INT_MAX));
}

int CFastPixelLookup::GetNearestPoint(const PointI& p) const { return Nearest(p, INT_MAX, false); }

int CFastPixelLookup::GetNearestPoint(const PointI& p, int hint) const {
  if (hint < 0 || hint >= m_count) return Nearest(p, INT_MAX, false);
  // The hint's estimate bounds the nearest; its equals are still looked at, in order.
  const PointI& q = m_base[hint];
  const std::int64_t bound = ApproxDistance64(std::int64_t{q.x} - p.x, std::int64_t{q.y} - p.y);
  return bound < INT_MAX ? Nearest(p, bound, true) : Nearest(p, INT_MAX, false);
}

int CFastPixelLookup::Nearest(const PointI& p, std::int64_t bound, bool boundTaken) const {
  if (m_rows.size() < 2) return 0;
  const Row* const rowsBegin = m_rows.data();
  const Row* const rowsEnd = rowsBegin + m_rows.size() - 1;  // the last holds only the end

  std::int64_t best = bound;
  const PointI* bestPoint = nullptr;
  // Within a row the estimate never falls as |dx| grows and rises at least every second
  // step, so only the two nearest distinct x on either side can hold the row's best.
  // Rows are met in array order going down and in reverse going up: equals go to the
  // lowest or the highest address of their place.
  auto visitRow = [&](const Row* row, auto reverseTag) {
    constexpr bool reverse = decltype(reverseTag)::value;
    const std::int64_t rowDistance = std::int64_t{row->y} - p.y;
    const Run* const begin = m_runs.data() + row->firstRun;
    const Run* const end = m_runs.data() + row[1].firstRun;
    const PointI* candidate = nullptr;
    std::int64_t candidateD = 0;
    auto consider = [&](const Run* run) {
      const PointI* q = reverse ? run->highest : run->lowest;
      const std::int64_t d = ApproxDistance64(std::int64_t{run->x} - p.x, rowDistance);
      if (candidate == nullptr || d < candidateD ||
          (d == candidateD && (reverse ? q > candidate : q < candidate))) {
        candidate = q;
        candidateD = d;
      }
    };
    // Rows of a pixel line hold a few places: walked, not searched.
    const Run* split = begin;
    if (end - begin <= 8) {
      while (split != end && split->x < p.x) ++split;
    } else {
      split = std::lower_bound(begin, end, p.x, [](const Run& r, std::int32_t x) { return r.x < x; });
    }
    // Two steps further out the estimate is larger: the second place on a side can only
    // tie with the first when it is next to it.
    if (split != end) {
      consider(split);
      if (split + 1 != end && split[1].x == split->x + 1) consider(split + 1);
    }
    if (split != begin) {
      consider(split - 1);
      if (split - 1 != begin && split[-2].x == split[-1].x - 1) consider(split - 2);
    }
    if (candidateD < best || (boundTaken && bestPoint == nullptr && candidateD == best)) {
      best = candidateD;
      bestPoint = candidate;
    }
  };

  // The first row at or below p.
  const Row* lower = nullptr;
  if (m_rowAt.empty()) {
    lower = std::lower_bound(rowsBegin, rowsEnd, p.y, [](const Row& r, std::int32_t y) { return r.y < y; });
  } else {
    const std::int64_t at = std::int64_t{p.y} - m_top;
    lower = at <= 0 ? rowsBegin
            : at >= static_cast<std::int64_t>(m_rowAt.size()) ? rowsEnd
                                                             : rowsBegin + m_rowAt[static_cast<std::size_t>(at)];
  }
  for (const Row* row = lower; row != rowsEnd; ++row) {
    if (std::int64_t{row->y} - p.y > best) break;  // no row further down can beat the estimate
    visitRow(row, std::false_type{});
  }
  for (const Row* row = lower; row != rowsBegin; --row) {
    if (std::int64_t{p.y} - row[-1].y > best) break;
    visitRow(row - 1, std::true_type{});
  }
  return bestPoint == nullptr ? 0 : static_cast<int>(bestPoint - m_base);
}

optional<int> CFastPixelLookup::GetNearestPointSlow(const PointI& p) const {
  const PointI* const* first = m_index.data();
  if (m_index.empty() || first == m_end) return {};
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
