#include "maths/FastPixelLookup.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace KyvSoftware::Maths {

using CommonTypes::PointI;

namespace {

// Computed wide so that far-apart coordinates cannot overflow.
std::int64_t ApproxDistance64(std::int64_t dx, std::int64_t dy) {
  const std::int64_t ax = dx < 0 ? -dx : dx;
  const std::int64_t ay = dy < 0 ? -dy : dy;
  return ax + ay - (std::min(ax, ay) >> 1);
}

template <class T>
void GrowTo(std::vector<T>& v, std::size_t n) {
  if (v.size() < n) v.resize(n);
}

}  // namespace

void CFastPixelLookup::ResetLookup() {
  m_base = nullptr;
  m_count = 0;
  m_rowCount = 0;
  m_rowAtCount = 0;
  m_top = 0;
}

void CFastPixelLookup::SetPoints(const PointI* points, int count) {
  ResetLookup();
  if (points == nullptr || count < 1) return;
  m_base = points;
  m_count = count;
  Build();
}

void CFastPixelLookup::Build() {
  const PointI* const points = m_base;
  const auto n = static_cast<std::uint32_t>(m_count);
  std::int64_t top = points[0].y, bottom = top;
  for (std::uint32_t i = 1; i < n; ++i) {
    top = std::min<std::int64_t>(top, points[i].y);
    bottom = std::max<std::int64_t>(bottom, points[i].y);
  }
  const std::uint64_t span = static_cast<std::uint64_t>(bottom - top);
  // Never more rows or places than points, and one row more for the end.
  GrowTo(m_order, n);
  GrowTo(m_rows, std::size_t{n} + 1);
  GrowTo(m_runs, n);
  std::uint32_t* const order = m_order.data();
  Row* const rowOut = m_rows.data();
  Run* const runOut = m_runs.data();
  std::uint32_t rowCount = 0, runCount = 0;
  auto x = [points](std::uint32_t i) { return points[i].x; };

  // One row's indices, in index order, put in order of x; equal x keep index order.
  auto orderRow = [&](std::uint32_t* first, std::uint32_t* last) {
    if (last - first <= 16) {
      for (std::uint32_t* i = first + 1; i < last; ++i) {
        const std::uint32_t item = *i;
        const std::int32_t column = x(item);
        std::uint32_t* j = i;
        for (; j > first && column < x(*(j - 1)); --j) *j = *(j - 1);
        *j = item;
      }
      return;
    }
    m_keys.clear();
    for (std::uint32_t* i = first; i < last; ++i)
      m_keys.push_back(std::uint64_t{static_cast<std::uint32_t>(x(*i)) ^ 0x80000000u} << 32 | *i);
    std::sort(m_keys.begin(), m_keys.end());
    for (std::size_t k = 0; k < m_keys.size(); ++k) first[k] = static_cast<std::uint32_t>(m_keys[k]);
  };
  // The row's places: each the lowest and the highest index at its x.
  auto emitRow = [&](const std::uint32_t* first, const std::uint32_t* last) {
    const PointI* q = points + *first;
    rowOut[rowCount++] = {q->y, runCount};
    runOut[runCount++] = {q->x, q, q};
    for (const std::uint32_t* i = first + 1; i < last; ++i) {
      q = points + *i;
      if (runOut[runCount - 1].x != q->x)
        runOut[runCount++] = {q->x, q, q};
      else
        runOut[runCount - 1].highest = q;
    }
  };

  if (span <= 4 * std::uint64_t{n} + 64) {
    // Pixel lines and outlines span no more rows than they have points: counted out row
    // by row, and each row, mostly a place or two, put in order by insertion.
    const std::size_t rows = static_cast<std::size_t>(span) + 1;
    GrowTo(m_rowEnd, rows);
    GrowTo(m_rowAt, rows);
    std::uint32_t* const rowEnd = m_rowEnd.data();
    std::fill(rowEnd, rowEnd + rows, 0u);
    for (std::uint32_t i = 0; i < n; ++i) ++rowEnd[static_cast<std::size_t>(points[i].y - top)];
    std::uint32_t sum = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const std::uint32_t c = rowEnd[r];
      rowEnd[r] = sum;  // the row's first place, moved on to its end as it fills
      sum += c;
    }
    for (std::uint32_t i = 0; i < n; ++i) order[rowEnd[static_cast<std::size_t>(points[i].y - top)]++] = i;
    std::uint32_t* const rowAt = m_rowAt.data();
    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      rowAt[r] = rowCount;
      const std::uint32_t end = rowEnd[r];
      if (end == begin) continue;
      orderRow(order + begin, order + end);
      emitRow(order + begin, order + end);
      begin = end;
    }
    m_rowAtCount = rows;
  } else {
    // Scattered over far more rows than points: sorted.
    for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order, order + n, [points](std::uint32_t a, std::uint32_t b) {
      return points[a].y != points[b].y ? points[a].y < points[b].y : points[a].x < points[b].x;
    });
    for (std::uint32_t begin = 0; begin < n;) {
      std::uint32_t end = begin + 1;
      while (end < n && points[order[end]].y == points[order[begin]].y) ++end;
      emitRow(order + begin, order + end);
      begin = end;
    }
  }
  rowOut[rowCount] = {0, runCount};
  m_rowCount = rowCount;
  m_top = static_cast<std::int32_t>(top);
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
  if (m_rowCount == 0) return 0;
  const Row* const rowsBegin = m_rows.data();
  const Row* const rowsEnd = rowsBegin + m_rowCount;  // the one more holds only the end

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
  if (m_rowAtCount == 0) {
    lower = std::lower_bound(rowsBegin, rowsEnd, p.y, [](const Row& r, std::int32_t y) { return r.y < y; });
  } else {
    const std::int64_t at = std::int64_t{p.y} - m_top;
    lower = at <= 0 ? rowsBegin
            : at >= static_cast<std::int64_t>(m_rowAtCount) ? rowsEnd
                                                             : rowsBegin + m_rowAt[static_cast<std::size_t>(at)];
  }
  // No point of a row lies nearer than the row itself: a row as far as the best so far
  // could only tie with it, and once a best is held a tie changes nothing.
  for (const Row* row = lower; row != rowsEnd; ++row) {
    const std::int64_t dy = std::int64_t{row->y} - p.y;
    if (dy > best || (dy == best && bestPoint != nullptr)) break;
    visitRow(row, std::false_type{});
  }
  for (const Row* row = lower; row != rowsBegin; --row) {
    const std::int64_t dy = std::int64_t{p.y} - row[-1].y;
    if (dy > best || (dy == best && bestPoint != nullptr)) break;
    visitRow(row - 1, std::true_type{});
  }
  return bestPoint == nullptr ? 0 : static_cast<int>(bestPoint - m_base);
}

optional<int> CFastPixelLookup::GetNearestPointSlow(const PointI& p) const {
  if (m_count == 0) return {};
  int best = 0;
  std::int64_t bestD = 0;
  for (int i = 0; i < m_count; ++i) {
    const std::int64_t d = ApproxDistance64(std::int64_t{m_base[i].x} - p.x, std::int64_t{m_base[i].y} - p.y);
    if (i == 0 || d < bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

}  // namespace KyvSoftware::Maths
