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
    return (m_order.capacity() + m_rowAt.capacity() + m_rowEnd.capacity()) * sizeof(std::uint32_t) +
           m_rows.capacity() * sizeof(Row) + m_runs.capacity() * sizeof(Run) +
           m_keys.capacity() * sizeof(std::uint64_t);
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

  // Rows and places of the points put in order of y, then x, then index.
  void Build();

  // A lookup set again keeps its memory; the vectors only grow, their first counts in use.
  const CommonTypes::PointI* m_base = nullptr;
  int m_count = 0;
  std::vector<Row> m_rows;  // by y, then one more holding the end of the runs
  std::vector<Run> m_runs;
  std::uint32_t m_rowCount = 0;  // without the one more
  // When the rows lie close together: for each y from the first row's, the first row at
  // or below it, so that a query finds its row without a search.
  std::vector<std::uint32_t> m_rowAt;
  std::size_t m_rowAtCount = 0;
  std::int32_t m_top = 0;
  // Working memory of the ordering: indices of the points by row, the end of each row
  // among them, and a long row's keys.
  std::vector<std::uint32_t> m_order;
  std::vector<std::uint32_t> m_rowEnd;
  std::vector<std::uint64_t> m_keys;
};

}  // namespace KyvSoftware::Maths
