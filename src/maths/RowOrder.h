#pragma once
// Items put in order of the row, then the column, of their point, items of one place
// keeping the order they came in. Pixel lines and outlines span no more rows than they
// have points: they are counted out row by row, and each row, mostly a point or two, is
// put in order by insertion. Points scattered over far more rows are sorted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/ThreadScratch.h"

namespace KyvSoftware::Maths {

template <class T>
struct RowOrderScratch {
  std::vector<std::size_t> rowStart, at;
  std::vector<T> counted, row;
  std::vector<std::uint64_t> keys;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const {
    return (rowStart.capacity() + at.capacity()) * sizeof(std::size_t) +
           (counted.capacity() + row.capacity()) * sizeof(T) + keys.capacity() * sizeof(std::uint64_t);
  }
};

// pointOf(item) gives the item's PointI.
template <class T, class PointOf>
void OrderByRows(T* first, T* last, PointOf pointOf) {
  const std::size_t n = static_cast<std::size_t>(last - first);
  if (n < 2) return;
  auto byRowThenColumn = [&](const T& a, const T& b) {
    const CommonTypes::PointI& p = pointOf(a);
    const CommonTypes::PointI& q = pointOf(b);
    return p.y != q.y ? p.y < q.y : p.x < q.x;
  };
  std::int64_t top = pointOf(*first).y, bottom = top;
  for (const T* it = first; it != last; ++it) {
    top = std::min<std::int64_t>(top, pointOf(*it).y);
    bottom = std::max<std::int64_t>(bottom, pointOf(*it).y);
  }
  if (static_cast<std::uint64_t>(bottom - top) > 4 * static_cast<std::uint64_t>(n) + 64) {
    std::stable_sort(first, last, byRowThenColumn);
    return;
  }
  // Outlines are put in order on every core at once: the counting memory stays on the thread.
  const ThreadScratch<RowOrderScratch<T>> scratch;
  std::vector<std::size_t>& rowStart = scratch->rowStart;
  rowStart.assign(static_cast<std::size_t>(bottom - top) + 2, 0);
  for (const T* it = first; it != last; ++it) ++rowStart[static_cast<std::size_t>(pointOf(*it).y - top) + 1];
  for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
  std::vector<T>& counted = scratch->counted;
  counted.resize(n);
  {
    std::vector<std::size_t>& at = scratch->at;
    at.assign(rowStart.begin(), rowStart.end() - 1);
    for (const T* it = first; it != last; ++it) counted[at[static_cast<std::size_t>(pointOf(*it).y - top)]++] = *it;
  }
  for (std::size_t r = 0; r + 1 < rowStart.size(); ++r) {
    T* const rowFirst = counted.data() + rowStart[r];
    T* const rowLast = counted.data() + rowStart[r + 1];
    if (rowLast - rowFirst <= 16) {
      for (T* i = rowFirst + 1; i < rowLast; ++i) {
        const T item = *i;
        const std::int32_t x = pointOf(item).x;
        T* j = i;
        for (; j > rowFirst && x < pointOf(*(j - 1)).x; --j) *j = *(j - 1);
        *j = item;
      }
    } else {
      // A long row by column, then by its place in the row: the stable order, sorted
      // without the buffer a stable sort asks for every time.
      std::vector<std::uint64_t>& keys = scratch->keys;
      keys.clear();
      for (T* i = rowFirst; i < rowLast; ++i) {
        const std::uint32_t column = static_cast<std::uint32_t>(pointOf(*i).x) ^ 0x80000000u;
        keys.push_back(std::uint64_t{column} << 32 | static_cast<std::uint32_t>(i - rowFirst));
      }
      std::sort(keys.begin(), keys.end());
      std::vector<T>& row = scratch->row;
      row.assign(rowFirst, rowLast);
      for (std::size_t k = 0; k < keys.size(); ++k) rowFirst[k] = row[static_cast<std::uint32_t>(keys[k])];
    }
  }
  std::copy(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(n), first);
}

}  // namespace KyvSoftware::Maths
