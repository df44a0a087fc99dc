// The quad tree of area indices and the per-pixel index map of the colour-area finder.
#include <algorithm>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "autoloom/imagetoareas/ICRImageToAreas.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::Graphics {

using CommonTypes::RectI;
using CommonTypes::SizeI;

namespace {

// Rectangles that only share an edge touch.
bool BoxTouches(const CICRArea& area, const RectI& rect) {
  // Right and bottom are exclusive, so equality already means adjacent: an area whose last row is
  // 9 has bottom 10 and touches a rect with top 10. Areas on adjacent rows count as close, so a
  // strict comparison here would lose such neighbours.
  return area.left <= rect.right && area.top <= rect.bottom && area.right >= rect.left &&
         area.bottom >= rect.top;
}

}  // namespace

// The order is top left, top right, bottom left, bottom right, and AddArea uses the position as
// the child's number. Halves round down and the far quadrants take the rest, so no column or row
// is left out: a width of 5 gives 0 to 2 and 2 to 5.
void CICRImageToAreas::CQNodeData::SubdivideRect(RectI quadrants[4]) const {
  const std::int32_t hw = (rect.right - rect.left) / 2;
  const std::int32_t hh = (rect.bottom - rect.top) / 2;
  quadrants[0] = {rect.left, rect.top, rect.left + hw, rect.top + hh};
  quadrants[1] = {rect.left + hw, rect.top, rect.right, rect.top + hh};
  quadrants[2] = {rect.left, rect.top + hh, rect.left + hw, rect.bottom};
  quadrants[3] = {rect.left + hw, rect.top + hh, rect.right, rect.bottom};
}

// Starts over: the old children go, and the root gets an empty index list and the whole picture as
// its rect, which AddArea needs for dividing. Indices go in ascending, which decides the order in
// which Search tries the candidates of a node.
void CICRImageToAreas::CQAreaTreeExt::BuildTree(const SizeI& size, std::size_t maxDepth,
                                                std::size_t minSize, bool liveOnly) {
  for (std::size_t i = 4; i-- > 0;) m_children[i].reset();
  m_value = std::make_unique<CQNodeData>();
  m_value->rect = {0, 0, size.width, size.height};
  if (!areaList) return;
  for (std::size_t i = 0; i < areaList->size(); ++i) {
    // A subtree of merged areas only answers nothing, and among the candidates of a node
    // the live ones keep their order.
    if (liveOnly && (*areaList)[i] && (*areaList)[i]->merged) continue;
    AddArea(i, maxDepth, minSize);
  }
}

// Each index must be a valid position in areaList, since AddArea looks it up unchecked. A repeated
// one reaches the same node again and is stored once.
void CICRImageToAreas::CQAreaTreeExt::BuildTreeOf(const SizeI& size, std::size_t maxDepth, std::size_t minSize,
                                                  const std::vector<std::size_t>& indices) {
  for (std::size_t i = 4; i-- > 0;) m_children[i].reset();
  m_value = std::make_unique<CQNodeData>();
  m_value->rect = {0, 0, size.width, size.height};
  if (!areaList) return;
  for (const std::size_t i : indices) AddArea(i, maxDepth, minSize);
}

// Walks down while the box touches a single quadrant. In a picture of 100 x 100 a box from 10 to
// 20 both ways goes to 0..50, then to 0..25, whose halves meet at 12, and stays there if maxDepth
// and minSize let it get that far. The box is read at the time of the call, so the tree does not
// follow an area that grows later; it has to be added again.
void CICRImageToAreas::CQAreaTreeExt::AddArea(std::size_t index, std::size_t maxDepth,
                                              std::size_t minSize) {
  // Iterative descent: the tree is at most maxDepth deep, but a loop costs nothing more.
  // An index stored twice at one node changes no search answer, only its cost: re-inserted
  // areas that keep growing would pile up at the root.
  auto store = [index](CQNodeData& data) {
    if (std::find(data.indices.begin(), data.indices.end(), index) == data.indices.end())
      data.indices.push_back(index);
  };
  CQAreaTreeExt* node = this;
  const CICRArea* area = (*areaList)[index].get();
  const auto minSide = static_cast<std::int32_t>(minSize);
  for (;;) {
    if (!node->m_value) node->m_value = std::make_unique<CQNodeData>();
    CQNodeData& data = *node->m_value;
    const RectI& rect = data.rect;
    // A null entry stops here at the starting node, before its box would be read below; Search
    // skips it.
    if (node->m_depth >= maxDepth || !area || minSide >= rect.bottom - rect.top ||
        minSide >= rect.right - rect.left) {
      store(data);
      return;
    }
    RectI quadrants[4];
    data.SubdivideRect(quadrants);
    int touched = 0;
    std::size_t quadrant = 0;
    for (std::size_t q = 0; q < 4; ++q) {
      if (BoxTouches(*area, quadrants[q])) {
        if (touched++ == 0) quadrant = q;
      }
    }
    // A box clear of the other quadrants ends short of their borders, so whatever is close to it
    // touches its own quadrant too. That is what lets Search pass over children its area does not
    // touch; a box on a border has to stay at this node instead.
    if (touched >= 2) {
      store(data);
      return;
    }
    auto& child = node->m_children[quadrant];
    if (!child) {
      // The rect must be set before the loop goes on, as the next round divides it. The child gets
      // the area list but not closeAreas, which Search hands down from the node it was called on.
      auto made = std::make_unique<CQAreaTreeExt>(areaList);
      made->m_value = std::make_unique<CQNodeData>();
      made->m_value->rect = quadrants[quadrant];
      made->m_depth = node->m_depth + 1;
      child = std::move(made);
    }
    node = static_cast<CQAreaTreeExt*>(child.get());
  }
}

// Measures no distance: the first live area found touching wins, children before this node's own
// indices. A background area is only a fallback, given up for a touching area that is not
// background if one turns up later in the walk. index is written on a hit only, so it is unchanged
// when the answer is false.
bool CICRImageToAreas::CQAreaTreeExt::Search(const CICRArea* area, bool sameColour, std::size_t& index,
                                             CCloseAreas* close) const {
  if (!area || !areaList) return false;
  bool found = false;
  for (const auto& child : m_children) {
    if (!child || !child->m_value || !BoxTouches(*area, child->m_value->rect)) continue;
    found = static_cast<const CQAreaTreeExt*>(child.get())->Search(area, sameColour, index, close);
    // A background hit ends the walk over the children as well; after that, only areas kept at
    // this node or above it can replace it.
    if (found) break;
  }
  if (found && !(*areaList)[index]->background) return true;
  if (!m_value) return found;
  for (std::size_t candidateIndex : m_value->indices) {
    const CICRArea* candidate = (*areaList)[candidateIndex].get();
    if (!candidate || candidate->merged) continue;
    if (sameColour && candidate->colour != area->colour) continue;
    if (!(close ? close->Close(*candidate, *area) : candidate->IsCloseArea(*area))) continue;
    // Background candidates do not end the loop, so a later one at this node overwrites an earlier
    // one.
    index = candidateIndex;
    found = true;
    if (!candidate->background) return true;
  }
  return found;
}

bool CICRImageToAreas::CQAreaTreeExt::GetNearestArea(const CICRArea* area, std::size_t& index) const {
  return Search(area, false, index, closeAreas);
}

bool CICRImageToAreas::CQAreaTreeExt::GetNearestAreaWithSameColor(const CICRArea* area,
                                                                  std::size_t& index) const {
  return Search(area, true, index, closeAreas);
}

namespace {

using Line = CICRArea::CICRHorizontalLine;

// Areas of fewer runs are compared run by run as they are.
constexpr std::size_t kKeptRuns = 64;

}  // namespace

// Builds the row index of an area on first use and returns the kept one afterwards, without
// looking at the area's runs again. Changes to the runs must therefore be reported through Grow or
// Forget.
const CICRImageToAreas::CCloseAreas::Rows& CICRImageToAreas::CCloseAreas::Of(const CICRArea& area) {
  std::unique_ptr<Rows>& kept = m_rows[&area];
  if (kept) return *kept;
  // Held by pointer, so a reference returned earlier stays good when a later call adds an entry to
  // the map; Close holds two at once.
  kept = std::make_unique<Rows>();
  Rows& rows = *kept;
  const CICRArea::Lines& lines = area.lines;
  if (lines.empty()) return rows;
  std::uint64_t top = lines.front().y, last = top;
  for (const Line& run : lines) {
    if (run.length == 0) rows.usable = false;
    top = std::min<std::uint64_t>(top, run.y);
    last = std::max<std::uint64_t>(last, run.y);
  }
  if (!rows.usable) return rows;
  // Counted into rows, then each row by column.
  rows.top = top;
  const auto count = static_cast<std::size_t>(last - top + 1);
  // Row r is counted in entry r + 1, so the running sum turns counts into starts. Runs in rows 5,
  // 7 and 5 give 0, 2, 0, 1 and then 0, 2, 2, 3: row 5 is runs 0 to 2, row 6 is empty, row 7 is
  // run 2 to 3.
  rows.rowBegin.assign(count + 1, 0);
  for (const Line& run : lines) ++rows.rowBegin[run.y - top + 1];
  for (std::size_t r = 1; r <= count; ++r) rows.rowBegin[r] += rows.rowBegin[r - 1];
  rows.runs.resize(lines.size());
  {
    // The next free place of each row, in a copy because rowBegin must keep the starts.
    std::vector<std::size_t> at(rows.rowBegin.begin(), rows.rowBegin.end() - 1);
    for (const Line& run : lines) rows.runs[at[run.y - top]++] = run;
  }
  for (std::size_t r = 0; r < count; ++r) {
    const auto begin = rows.runs.begin() + static_cast<std::ptrdiff_t>(rows.rowBegin[r]);
    const auto end = rows.runs.begin() + static_cast<std::ptrdiff_t>(rows.rowBegin[r + 1]);
    if (end - begin > 1) std::sort(begin, end, [](const Line& p, const Line& q) { return p.x < q.x; });
  }
  rows.reach.resize(rows.runs.size());
  for (std::size_t r = 0; r < count; ++r) {
    // The furthest end among the runs of the row so far, as runs may overlap. With 2..10 and 4..6
    // the reach is 10 at both, so a run at 8..9 is seen to touch although the last run beginning
    // before it ends at 6. The sum is taken in 64 bits so that it cannot wrap.
    std::uint64_t reach = 0;
    for (std::size_t i = rows.rowBegin[r]; i < rows.rowBegin[r + 1]; ++i) {
      reach = std::max(reach, std::uint64_t{rows.runs[i].x} + rows.runs[i].length);
      rows.reach[i] = reach;
    }
  }
  return rows;
}

// Entries are keyed by address: one left behind by a deleted area would answer for a new area made
// at the same place.
void CICRImageToAreas::CCloseAreas::Forget(const CICRArea* area) { m_rows.erase(area); }

// Notes that into has taken in the runs of from, which must still be there. Without an entry there
// is nothing to update, as Of will read the runs when first asked.
void CICRImageToAreas::CCloseAreas::Grow(const CICRArea* into, const CICRArea& from) {
  const auto found = m_rows.find(into);
  if (found == m_rows.end()) return;
  Rows& rows = *found->second;
  const bool lengths =
      std::none_of(from.lines.begin(), from.lines.end(), [](const Line& run) { return run.length == 0; });
  // Sorted afresh once the runs taken in are many.
  if (!rows.usable || !lengths || rows.added.size() + from.lines.size() > rows.runs.size() / 4 + 256) {
    m_rows.erase(found);
    return;
  }
  rows.added.insert(rows.added.end(), from.lines.begin(), from.lines.end());
}

namespace {

// Whether a run of d's touches a kept run: on its own row or the next, sharing a column.
template <class Rows>
bool TouchesKept(const Rows& rows, const Line& d) {
  if (rows.rowBegin.empty()) return false;
  const std::size_t count = rows.rowBegin.size() - 1;
  const std::uint64_t dEnd = std::uint64_t{d.x} + d.length;
  // Row 0 has no row above it, and 64 bits keep the row after the last from wrapping to 0.
  for (std::uint64_t y = d.y == 0 ? 0 : std::uint64_t{d.y} - 1; y <= std::uint64_t{d.y} + 1; ++y) {
    // The comparison with top comes first because the unsigned difference would wrap for rows
    // above it.
    if (y < rows.top || y - rows.top >= count) continue;
    const auto r = static_cast<std::size_t>(y - rows.top);
    const auto begin = rows.runs.begin() + static_cast<std::ptrdiff_t>(rows.rowBegin[r]);
    const auto end = rows.runs.begin() + static_cast<std::ptrdiff_t>(rows.rowBegin[r + 1]);
    // The runs of the row beginning left of d's end; one of them reaching beyond its start.
    const auto after = std::partition_point(begin, end, [dEnd](const Line& e) { return e.x < dEnd; });
    if (after != begin && rows.reach[static_cast<std::size_t>(after - rows.runs.begin()) - 1] > d.x) return true;
  }
  return false;
}

}  // namespace

bool CICRImageToAreas::CCloseAreas::Close(const CICRArea& candidate, const CICRArea& area) {
  if (candidate.lines.empty() || area.lines.empty()) return false;
  // Strict, for the same reason as BoxTouches allows equality: boxes that only meet at an edge may
  // hold runs on adjacent rows.
  if (candidate.left > area.right || candidate.top > area.bottom || candidate.right < area.left ||
      candidate.bottom < area.top)
    return false;
  // Runs of a length share a column either way round, so which area is walked is free.
  const bool candidateHasMore = candidate.lines.size() >= area.lines.size();
  const CICRArea& many = candidateHasMore ? candidate : area;
  const CICRArea& few = candidateHasMore ? area : candidate;
  if (many.lines.size() < kKeptRuns) return candidate.IsCloseArea(area);
  if (many.sorted) {
    // Runs in row order are cheap to compare where few of them lie in the other's rows.
    const std::int64_t firstRow = std::max<std::int64_t>(0, std::int64_t{few.top} - 1);
    const auto begin = std::lower_bound(many.lines.begin(), many.lines.end(), firstRow,
                                        [](const Line& run, std::int64_t y) { return std::int64_t{run.y} < y; });
    const auto end = std::upper_bound(begin, many.lines.end(), std::int64_t{few.bottom},
                                      [](std::int64_t y, const Line& run) { return y < std::int64_t{run.y}; });
    if (static_cast<std::size_t>(end - begin) <= 8 * few.lines.size() + 64) return candidate.IsCloseArea(area);
  }
  const Rows& rows = Of(many);
  if (!rows.usable) return candidate.IsCloseArea(area);
  for (const Line& d : few.lines) {
    if (d.length == 0) return candidate.IsCloseArea(area);
    if (TouchesKept(rows, d)) return true;
  }
  if (rows.added.empty()) return false;
  // The runs taken in since against the other's own kept runs.
  const Rows& other = Of(few);
  if (!other.usable) return candidate.IsCloseArea(area);
  for (const Line& e : rows.added) {
    if (TouchesKept(other, e)) return true;
  }
  return false;
}

// With over the cells lie in the caller's memory, which must hold w * h of them and outlive this
// object. Size, width and height are set only once memory is there, so an early return leaves a
// map that FillLineWithIndex refuses to paint.
CICRImageToAreas::C2DImageAreaIndexes::C2DImageAreaIndexes(std::uint32_t w, std::uint32_t h, bool clear,
                                                             std::uint32_t* over) {
  if (w == 0 || h == 0) return;
  // A huge picture must not end the program: without cells every query answers false.
  const std::size_t count = std::size_t{w} * h;
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(std::uint32_t)) return;
  if (over != nullptr) {
    cells.m_data = over;
  } else {
    try {
      cells.m_own.Resize(count);
    } catch (const std::bad_alloc&) {
      return;
    }
    cells.m_data = cells.m_own.data();
  }
  cells.m_size = count;
  // Cleared on the cores, where fresh memory is also faulted in.
  std::uint32_t* data = cells.data();
  if (clear)
    ForEachStretchOnCores(count, std::size_t{1} << 20,
                          [data](std::size_t from, std::size_t to) { std::fill(data + from, data + to, 0); });
  width = w;
  height = h;
}

bool CICRImageToAreas::C2DImageAreaIndexes::FillLineWithIndex(const CICRArea::CICRHorizontalLine& line,
                                                              std::size_t index) {
  // Everything is checked before the first cell is written. The end needs 64 bits: x 5 with length
  // 4294967295 would wrap to 4 and pass for a width of 10.
  if (cells.size() == 0 || line.x >= width || std::uint64_t{line.x} + line.length > width || line.y >= height ||
      index > std::numeric_limits<std::uint32_t>::max())
    return false;
  std::uint32_t* cell = cells.data() + std::size_t{line.y} * width + line.x;
  const auto value = static_cast<std::uint32_t>(index);
  std::uint32_t count = line.length;
#if defined(__SSE2__)
  // Four cells a store: the whole picture is painted at least once.
  const __m128i four = _mm_set1_epi32(static_cast<int>(value));
  // Unaligned stores, since a run may begin at any column. A length of 10 takes two stores and
  // leaves 2 cells to the fill below, which paints the whole run where SSE2 is missing.
  for (; count >= 4; count -= 4, cell += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(cell), four);
#endif
  std::fill(cell, cell + count, value);
  return true;
}

// Stops at the first run refused, leaving the earlier ones painted. Runs still held back by
// AddAreaDeferred are not in lines, so they need FlushAddedAreas first to be painted here.
bool CICRImageToAreas::C2DImageAreaIndexes::FillAreaWithIndex(const CICRArea* area, std::size_t index) {
  if (!area) return false;
  for (const auto& line : area->lines) {
    if (!FillLineWithIndex(line, index)) return false;
  }
  return true;
}

namespace {

// Maps a cell to itself, so the two queries below work on the indices as stored.
struct SameCell {
  std::uint32_t operator()(std::uint32_t cell) const { return cell; }
};

}  // namespace

bool CICRImageToAreas::C2DImageAreaIndexes::Get1stDiferentIndexToPixel(std::uint32_t x, std::uint32_t y,
                                                                      std::size_t& index) const {
  SameCell same;
  return FirstDifferent(x, y, index, same);
}

bool CICRImageToAreas::C2DImageAreaIndexes::GetNearestArea(const CICRArea* area, std::size_t& index) const {
  return GetNearestAreaAs(area, index, SameCell{});
}

}  // namespace KyvSoftware::Graphics
