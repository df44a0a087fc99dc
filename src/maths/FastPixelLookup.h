#pragma once
// Nearest point of a fixed point array, for many queries over the same array. Distances
// are the integer octagonal estimate of ApproxDistance, not exact.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

class CFastPixelLookup {
 public:
  CFastPixelLookup() = default;
  ~CFastPixelLookup() = default;
  CFastPixelLookup(const CFastPixelLookup&) = delete;
  CFastPixelLookup& operator=(const CFastPixelLookup&) = delete;

  void ResetLookup();
  // The points are not copied: they must stay alive and unchanged until the next
  // SetPoints, ResetLookup or destruction. A count below 1 leaves the lookup empty.
  void SetPoints(const CommonTypes::PointI* points, int count);

  // The memory it keeps for the next SetPoints.
  std::size_t HeldBytes() const {
    return m_index.capacity() * sizeof(m_index[0]) + m_rows.capacity() * sizeof(Row) +
           m_runs.capacity() * sizeof(Run) + m_rowAt.capacity() * sizeof(m_rowAt[0]);
  }

  // |dx| + |dy| - min(|dx|, |dy|) / 2, the half rounded down.
  static int ApproxDistance(int dx, int dy);

  // Index in the caller's array of the nearest point; 0 when empty. Ties go to the first
  // met: rows at or below p.y upward in y, in array order within a row, then rows above
  // p.y downward, in reverse array order within a row.
  int GetNearestPoint(const CommonTypes::PointI& p) const;
  // The same answer, found sooner when the point at index hint (of the caller's array)
  // lies near p, as the answer for a neighbour of p does.
  int GetNearestPoint(const CommonTypes::PointI& p, int hint) const;
  // The same by exhaustive search, ties to the smaller index; empty when the lookup is.
  optional<int> GetNearestPointSlow(const CommonTypes::PointI& p) const;

 private:
  // The points of one place: the lowest and the highest address among them.
  struct Run {
    std::int32_t x;
    const CommonTypes::PointI* lowest;
    const CommonTypes::PointI* highest;
  };
  struct Row {
    std::int32_t y;
    std::uint32_t firstRun;  // its runs by x, up to the next row's first
  };

  // Only points whose estimate is below bound, or at it when boundTaken, are looked at.
  int Nearest(const CommonTypes::PointI& p, std::int64_t bound, bool boundTaken) const;

  // The caller's points by y, then x, then address. A lookup set again keeps its memory.
  std::vector<const CommonTypes::PointI*> m_index;
  const CommonTypes::PointI* const* m_end = nullptr;
  const CommonTypes::PointI* m_base = nullptr;
  std::vector<Row> m_rows;  // by y, then one more holding the end of the runs
  std::vector<Run> m_runs;
  // When the rows lie close together: for each y from the first row's, the first row at
  // or below it, so that a query finds its row without a search.
  std::vector<std::uint32_t> m_rowAt;
  std::int32_t m_top = 0;
  int m_count = 0;
};

}  // namespace KyvSoftware::Maths
