#pragma once
// What the colour sort does alike over both design models: the run, the colour blocks,
// the lazily filled table of block pairs whose sewing order is fixed, the order list with
// its walkers and moves, the improvement pass, the segment test and the progress. Each
// model reads its stitches and threads, decides thread equality and rebuilds the design
// itself.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <list>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Progress.h"
#include "fundamentals/Trace.h"
#include "maths/Rounding.h"

namespace KyvSoftware::StitchAlgorithms {

// A colour stitch and every stitch after it up to the next colour stitch.
template <class StitchIt>
struct ColourSortBlock {
  StitchIt first{};  // the colour stitch, in the worker's copy
  int count = 0;     // the colour stitch included
  // Inclusive, over the colour stitch and every stitch but appliques.
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool applique = false;  // holds an applique stitch
};

// Whether the sewing order of two blocks (by their index in the initial order) is fixed:
// asked lazily, one pair at a time, each pair computed once by the owner's OverlapBlock,
// and widened through the blocks between them without geometry. Counter is the type of
// the size and the counts; with kTraceRelations the number of pairs fixed by widening is
// logged when the table is cleaned up.
template <class Owner, class Counter, bool kTraceRelations>
class CBlockOverlapTable {
 public:
  enum Cell : std::int32_t { kUndecided = 0, kFixed = 1, kFree = 2 };

  explicit CBlockOverlapTable(Owner* owner) : m_owner(owner) {}
  virtual ~CBlockOverlapTable() {
    if constexpr (kTraceRelations) CleanUp();
  }
  CBlockOverlapTable(const CBlockOverlapTable&) = delete;
  CBlockOverlapTable& operator=(const CBlockOverlapTable&) = delete;

  static std::uint64_t GetTriArrayIndex(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t hi = a > b ? a : b, lo = a > b ? b : a;
    return hi * (hi + 1) / 2 + lo;
  }
  static std::uint64_t GetTriArraySize(std::uint64_t n) { return n * (n + 1) / 2; }

  // The number of pair decisions progress counts towards: those of n blocks.
  void SetOverlapCalculationCounters(std::uint64_t n) {
    m_setCount = 0;
    m_expectedPairs = ToCounter(GetTriArraySize(n));
  }
  // n blocks, every pair undecided.
  void SetSize(std::uint64_t n) {
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_size = 0;
    if (n == 0) return;
    m_cells.assign(static_cast<std::size_t>(GetTriArraySize(n)), kUndecided);
    m_size = ToCounter(n);
  }
  // Fixes an undecided pair; a decided one is left alone.
  void SetNoSwapable(std::uint64_t a, std::uint64_t b) {
    if (a >= Size() || b >= Size()) return;
    std::int32_t& cell = m_cells[static_cast<std::size_t>(GetTriArrayIndex(a, b))];
    if (cell != kUndecided) return;
    cell = kFixed;
    ++m_setCount;
  }
  // True when the order is fixed; the first asking decides by OverlapBlock(a, b).
  bool GetAt(std::uint64_t a, std::uint64_t b) {
    // A block the table does not know cannot be moved past safely.
    if (a >= Size() || b >= Size()) return true;
    const auto index = static_cast<std::size_t>(GetTriArrayIndex(a, b));
    if (m_cells[index] == kUndecided) {
      const bool overlap = m_owner->OverlapBlock(a, b);
      m_cells[index] = overlap ? kFixed : kFree;
      ++m_setCount;
      if (overlap) {
        std::deque<std::pair<std::uint64_t, std::uint64_t>> queue{{a, b}};
        SpreadOverlapRelations(queue);
      }
      if (m_expectedPairs > 1) {
        const std::uint64_t p =
            std::min<std::uint64_t>(static_cast<std::uint64_t>(m_setCount) * 100 /
                                        (static_cast<std::uint64_t>(m_expectedPairs) - 1),
                                    100);
        if (static_cast<int>(p) != m_owner->LastPercent())
          m_owner->UpdateProgress(static_cast<int>(p));
      }
    }
    return m_cells[index] == kFixed;
  }
  // Each fixed pair of the queue fixes the pairs it forces through the initial order.
  void SpreadOverlapRelations(std::deque<std::pair<std::uint64_t, std::uint64_t>>& queue) {
    if (m_setCount >= m_expectedPairs || queue.empty()) return;
    const auto cell = [this](std::uint64_t a, std::uint64_t b) -> std::int32_t& {
      return m_cells[static_cast<std::size_t>(GetTriArrayIndex(a, b))];
    };
    const auto between = [](std::uint64_t low, std::uint64_t mid, std::uint64_t high) {
      return (low < mid && mid < high) || (high < mid && mid < low);
    };
    do {
      const auto [e, f] = queue.front();
      for (std::uint64_t g = 0; g < Size(); ++g) {
        if (g == e || g == f) continue;
        // e sewn between g and f, fixed against both: g and f cannot trade places either.
        if (cell(e, g) == kFixed && cell(f, g) != kFixed && between(g, e, f)) {
          cell(f, g) = kFixed;
          ++m_setCount;
          ++m_spreadCount;
          queue.emplace_back(g, f);
        } else if (cell(f, g) == kFixed && cell(e, g) != kFixed && between(e, f, g)) {
          cell(e, g) = kFixed;
          ++m_setCount;
          ++m_spreadCount;
          queue.emplace_back(g, e);
        }
      }
      queue.pop_front();
    } while (m_setCount < m_expectedPairs && !queue.empty());
  }
  void CleanUp() {
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_size = 0;
    if constexpr (kTraceRelations) {
      if (m_spreadCount != 0) {
        const std::string line = "\r\nOverlap relations set by other overlap relations: " +
                                 std::to_string(m_spreadCount) + " out of " +
                                 std::to_string(m_expectedPairs) + " .\r\n";
        Debugging::TraceAlways(line.c_str(), 0, 0, 0, 0);
      }
    }
  }

  std::int32_t CellAt(std::uint64_t a, std::uint64_t b) const {
    return m_cells[GetTriArrayIndex(a, b)];
  }
  std::uint64_t Size() const { return static_cast<std::uint64_t>(m_size); }
  std::uint64_t ExpectedPairs() const { return static_cast<std::uint64_t>(m_expectedPairs); }
  std::uint64_t SetCount() const { return static_cast<std::uint64_t>(m_setCount); }
  // Cells fixed by widening rather than by geometry; never reset.
  std::uint64_t SpreadCount() const { return static_cast<std::uint64_t>(m_spreadCount); }

 private:
  // A count beyond a narrow counter stays at its largest value rather than wrapping.
  static Counter ToCounter(std::uint64_t v) {
    if constexpr (sizeof(Counter) < sizeof(std::uint64_t)) {
      constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Counter>::max());
      if (v > kMax) return static_cast<Counter>(kMax);
    }
    return static_cast<Counter>(v);
  }

  Owner* m_owner;
  std::vector<std::int32_t> m_cells;
  Counter m_size = 0;
  Counter m_expectedPairs = 0;
  Counter m_setCount = 0;
  Counter m_spreadCount = 0;
};

// The shared worker. Derived supplies OverlapBlock(a, b) and reads its design; StitchIt
// walks the worker's copy of the stitches.
template <class Derived, class StitchIt, class Counter, bool kTraceRelations>
class CColourSortCore {
 public:
  using ColBlock = ColourSortBlock<StitchIt>;
  using COverlapArray = CBlockOverlapTable<Derived, Counter, kTraceRelations>;
  using OrderList = std::list<int>;
  using Entry = OrderList::iterator;

  CColourSortCore() : m_overlap(static_cast<Derived*>(this)) {}
  CColourSortCore(const CColourSortCore&) = delete;
  CColourSortCore& operator=(const CColourSortCore&) = delete;

  // The run over the design, in place; false only when the sink asked to stop (its status
  // then 1), the design unchanged. Derived reads its design (BlocksLackThreads,
  // GetColourData, CopyStitchesAndThreads, SplitColBlocks), may fix pairs before the search
  // (PinSpecialNeedles), orders the blocks (GetOptimalColourOrdering) and rebuilds the
  // design (RecombineDesignBlocks).
  template <class Design>
  bool SortDesign(Design& design, ISubThreadProgress* progress) {
    Derived& self = *static_cast<Derived*>(this);
    m_progress = progress;
    ReportProgress(10);
    if (self.BlocksLackThreads(design)) {
      ReportProgress(100);
      return true;
    }
    self.GetColourData(design);
    GetColourFrequencyData();
    if (static_cast<std::uint64_t>(m_distinctColourCount) == design.GetColourCount()) {
      ReportProgress(100);
      return true;
    }

    self.CopyStitchesAndThreads(design);
    ReportProgress(20);
    self.SplitColBlocks();

    const int n = m_blockColourCount;
    int first = 0, end = 0;
    FindProcessRange(first, end);
    m_overlap.SetOverlapCalculationCounters(end > first ? static_cast<std::uint64_t>(end - first)
                                                        : 0);
    m_lastPercent = -1;

    m_overlap.CleanUp();
    m_overlap.SetSize(static_cast<std::uint64_t>(n));
    self.PinSpecialNeedles();

    if (ToStop()) {
      m_progress->status = 1;
      return false;
    }
    ReportProgress(30);

    std::vector<int> order(static_cast<std::size_t>(n));
    self.GetOptimalColourOrdering(order);

    if (ToStop()) {
      m_progress->status = 1;
      return false;
    }
    ReportProgress(70);

    self.RecombineDesignBlocks(design, order, n, ProgressBlock{0.7, 0.3});
    ReportProgress(100);
    return true;
  }

  // table[j]: the first thread i with same(thread i, thread j).
  template <class Thread, class Same>
  static void MakeColourMappingTable(const std::vector<Thread>& threads, Same same,
                                     std::vector<int>& table) {
    const std::size_t count = threads.size();
    table.resize(count);
    for (std::size_t j = 0; j < count; ++j) table[j] = static_cast<int>(j);
    for (std::size_t i = 0; i < count; ++i) {
      if (table[i] != static_cast<int>(i)) continue;
      for (std::size_t j = i + 1; j < count; ++j)
        if (table[j] == static_cast<int>(j) && same(threads[i], threads[j]))
          table[j] = static_cast<int>(i);
    }
  }

  void GetColourFrequencyData() {
    int max = 0;
    for (int c : m_blockColours) max = std::max(max, c);
    m_colourFrequency.assign(static_cast<std::size_t>(max) + 1, 0);
    for (int c : m_blockColours) ++m_colourFrequency[static_cast<std::size_t>(c)];
    m_distinctColours.clear();
    for (std::size_t c = 0; c < m_colourFrequency.size(); ++c)
      if (m_colourFrequency[c] > 0) m_distinctColours.push_back(static_cast<int>(c));
    m_distinctColourCount = static_cast<int>(m_distinctColours.size());
  }

  // The first and one past the last block whose colour more than one block uses.
  void FindProcessRange(int& first, int& end) const {
    const int n = m_blockColourCount;
    const auto frequency = [this](int block) {
      return m_colourFrequency[static_cast<std::size_t>(
          m_blockColours[static_cast<std::size_t>(block)])];
    };
    first = 0;
    while (first < n && frequency(first) <= 1) ++first;
    end = n;
    while (end >= 2 && frequency(end - 1) < 2) --end;
  }

  void GetIArrayFromIList(const OrderList& list, std::vector<int>& array) const {
    array.assign(list.begin(), list.end());
  }

  // One improvement pass: a block travels forward to the next group of its colour over
  // blocks it may pass, or the later block travels back. With endAfterMovingLast, a
  // backward move of the colour's last block ends the search for that group.
  void ImproveOrderPass(OrderList& list, bool endAfterMovingLast) {
    for (const int col : m_distinctColours) {
      Entry f = GetFirstCol(list, col);
      Entry last = GetLastCol(list, col);
      while (f != list.end() && f != last) {
        Entry L = NextColFromList(list, f);
        if (L != list.end()) {
          if (L == std::next(f)) {
            f = L;
            continue;
          }
          while (L != list.end()) {
            if (!CheckOverlapLeft(list, f, L)) {
              JoinLeftToRight(list, f, L);
              f = L;
              L = NextColFromList(list, L);
            } else if (!CheckOverlapRight(list, f, L)) {
              JoinRightToLeft(list, f, L);
              if (L == last) {
                last = GetLastCol(list, col);
                if (endAfterMovingLast) break;
              }
              L = NextColFromList(list, L);
            } else {
              L = NextColFromList(list, L);
            }
          }
        }
        Entry runEnd = f;
        ProceedToLastOfCurrentColourSequence(list, runEnd);
        f = NextColFromList(list, runEnd);
      }
    }
  }

  // Runs pass over the list 0 .. n-1 until it changes nothing or the sink asks to stop;
  // order receives the result.
  template <class Pass>
  void RepeatPasses(Pass pass, std::vector<int>& order) {
    OrderList list;
    for (int i = 0; i < m_blockColourCount; ++i) list.push_back(i);
    std::vector<int> previous, current;
    GetIArrayFromIList(list, previous);
    current = previous;
    // Passes end when nothing moves; an order seen before would only come round again.
    std::set<std::vector<int>> seen{previous};
    for (;;) {
      if (m_progress != nullptr && ToStop()) break;
      pass(list);
      GetIArrayFromIList(list, current);
      if (current == previous) break;
      if (!seen.insert(current).second) break;
      previous = current;
    }
    order.assign(current.begin(), current.end());
  }

  double AssignProgressPosition(const ProgressBlock* block, double fraction) {
    if (block == nullptr) return fraction;
    const int value = PercentOfProgress(*block, fraction);
    ReportProgress(value);
    return value;
  }
  void ReportProgress(int percent) {
    if (m_progress == nullptr) return;
    const int value = std::min(percent, 100);
    if (value == m_lastPercent) return;
    m_progress->ReportPercent(value);
    m_lastPercent = value;
    if (percent > 99) m_progress->status = 2;
  }
  // The overlap phase's own percent, reported within 30 to 70.
  void UpdateProgress(int phasePercent) {
    if (phasePercent == m_lastPercent) return;
    const int value =
        std::min(Maths::RoundHalfAwayFromZero((phasePercent / 100.0 * 0.4 + 0.3) * 100.0), 100);
    ReportProgress(value);
    m_lastPercent = phasePercent;
  }
  bool ToStop() const { return m_progress != nullptr && m_progress->StopRequested(); }

  // Walkers over the order list.
  Entry NextDiffColFromList(OrderList& list, Entry x) const {
    const int colour = ColourOf(x);
    for (++x; x != list.end(); ++x)
      if (ColourOf(x) != colour) return x;
    return list.end();
  }
  void ProceedToLastOfCurrentColourSequence(OrderList& list, Entry& x) const {
    while (ProceedToNextBlockInSameColour(list, x)) {
    }
  }
  bool ProceedToNextBlockInSameColour(OrderList& list, Entry& x) const {
    const Entry next = std::next(x);
    if (next == list.end() || ColourOf(next) != ColourOf(x)) return false;
    x = next;
    return true;
  }
  Entry NextColFromList(OrderList& list, Entry x) const {
    const int colour = ColourOf(x);
    const Entry next = std::next(x);
    if (next != list.end() && ColourOf(next) == colour) return next;
    for (Entry y = NextDiffColFromList(list, x); y != list.end(); ++y)
      if (ColourOf(y) == colour) return y;
    return list.end();
  }
  Entry GetFirstCol(OrderList& list, int col) const {
    for (Entry x = list.begin(); x != list.end(); ++x)
      if (ColourOf(x) == col) return x;
    return list.end();
  }
  Entry GetLastCol(OrderList& list, int col) const {
    for (auto x = list.rbegin(); x != list.rend(); ++x)
      if (m_blockColours[static_cast<std::size_t>(*x)] == col) return std::prev(x.base());
    return list.end();
  }
  bool CheckOverlapLeft(OrderList& list, Entry f, Entry last) {
    const Entry r = NextDiffColFromList(list, f);
    for (Entry v = f; v != r; ++v)
      for (Entry u = r; u != last && u != list.end(); ++u)
        if (m_overlap.GetAt(static_cast<std::uint64_t>(*v), static_cast<std::uint64_t>(*u)))
          return true;
    return false;
  }
  bool CheckOverlapRight(OrderList& list, Entry f, Entry last) {
    if (last == list.end()) return false;
    const Entry r = NextDiffColFromList(list, f);
    const Entry e = NextDiffColFromList(list, last);
    for (Entry w = last; w != e; ++w)
      for (Entry u = r; u != w && u != list.end(); ++u)
        if (m_overlap.GetAt(static_cast<std::uint64_t>(*w), static_cast<std::uint64_t>(*u)))
          return true;
    return false;
  }
  void JoinLeftToRight(OrderList& list, Entry f, Entry last) { list.splice(last, list, f); }
  void JoinRightToLeft(OrderList& list, Entry f, Entry& last) {
    list.splice(NextDiffColFromList(list, f), list, last);
  }

  const std::vector<ColBlock>& Blocks() const { return m_blocks; }
  const std::vector<int>& BlockColours() const { return m_blockColours; }
  const std::vector<int>& DistinctColours() const { return m_distinctColours; }
  COverlapArray& OverlapTable() { return m_overlap; }
  int LastPercent() const { return m_lastPercent; }

 protected:
  ~CColourSortCore() = default;

  // No pair is fixed before the search unless Derived says so.
  void PinSpecialNeedles() {}

  int ColourOf(Entry x) const { return m_blockColours[static_cast<std::size_t>(*x)]; }

  // The blocks from the stitches: a colour stitch opens one; an applique marks it without
  // widening its box; every other stitch widens it.
  template <class Stitches, class IsColour, class IsApplique>
  void SplitBlocksOf(const Stitches& stitches, IsColour isColour, IsApplique isApplique) {
    m_blocks.assign(static_cast<std::size_t>(m_blockColourCount), ColBlock{});
    if (stitches.empty() || !isColour(*stitches.begin())) return;
    ColBlock* current = nullptr;
    std::size_t next = 0;
    for (auto it = stitches.begin(); it != stitches.end(); ++it) {
      const auto& s = *it;
      if (isColour(s)) {
        if (next >= m_blocks.size()) break;
        current = &m_blocks[next++];
        StitchIt first;
        if constexpr (std::is_pointer_v<StitchIt>)
          first = &*it;
        else
          first = it;
        *current =
            ColBlock{first, 1, s.position.x, s.position.y, s.position.x, s.position.y, false};
      } else if (isApplique(s)) {
        current->applique = true;
        ++current->count;
      } else {
        ++current->count;
        if (s.position.x < current->minX)
          current->minX = s.position.x;
        else if (s.position.x > current->maxX)
          current->maxX = s.position.x;
        if (s.position.y < current->minY)
          current->minY = s.position.y;
        else if (s.position.y > current->maxY)
          current->maxY = s.position.y;
      }
    }
  }

  // The segment test of two blocks whose boxes touch: a segment takes part when it ends
  // at a stitch for which drawn() holds; collinear and touching segments count as
  // crossing.
  template <class Drawn>
  static bool SegmentsCross(const ColBlock& a, const ColBlock& b, Drawn drawn) {
    const std::vector<Segment> segmentsA = DrawnSegments(a, drawn);
    const std::vector<Segment> segmentsB = DrawnSegments(b, drawn);
    const CommonTypes::RectI boxB{b.minX, b.minY, b.maxX, b.maxY};
    for (const Segment& sa : segmentsA) {
      if (OutsideOnOneSide(sa, boxB)) continue;
      for (const Segment& sb : segmentsB)
        if (Cross(sa, sb)) return true;
    }
    return false;
  }
  static bool BoxesTouch(const ColBlock& a, const ColBlock& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
  }

  int m_lastPercent = -1;
  ISubThreadProgress* m_progress = nullptr;
  std::vector<ColBlock> m_blocks;
  std::vector<int> m_blockColours;
  int m_blockColourCount = 0;
  std::vector<int> m_colourFrequency;
  std::vector<int> m_distinctColours;
  int m_distinctColourCount = 0;
  COverlapArray m_overlap;

 private:
  struct Segment {
    CommonTypes::PointI from;
    CommonTypes::PointI to;
  };

  template <class Drawn>
  static std::vector<Segment> DrawnSegments(const ColBlock& block, Drawn drawn) {
    std::vector<Segment> segments;
    if (block.count < 2) return segments;
    StitchIt from = block.first;
    for (int i = 0; i + 1 < block.count; ++i) {
      const StitchIt to = std::next(from);
      if (drawn(*to)) segments.push_back({from->position, to->position});
      from = to;
    }
    return segments;
  }

  // +1 when r lies left of p -> q (y growing downwards: the positive cross product), else
  // -1; collinear points give -1.
  static int Side(const CommonTypes::PointI& p, const CommonTypes::PointI& q,
                  const CommonTypes::PointI& r) {
    const std::int64_t lhs = (std::int64_t{r.y} - p.y) * (std::int64_t{q.x} - p.x);
    const std::int64_t rhs = (std::int64_t{r.x} - p.x) * (std::int64_t{q.y} - p.y);
    return lhs > rhs ? 1 : -1;
  }
  static bool Cross(const Segment& a, const Segment& b) {
    return Side(a.from, a.to, b.from) * Side(a.from, a.to, b.to) <= 0 &&
           Side(b.from, b.to, a.from) * Side(b.from, b.to, a.to) <= 0;
  }
  // Both ends beyond the same side of the box: the segment cannot meet anything inside.
  static bool OutsideOnOneSide(const Segment& s, const CommonTypes::RectI& box) {
    return (s.from.y < box.top && s.to.y < box.top) || (s.from.x < box.left && s.to.x < box.left) ||
           (s.from.x > box.right && s.to.x > box.right) ||
           (s.from.y > box.bottom && s.to.y > box.bottom);
  }
};

}  // namespace KyvSoftware::StitchAlgorithms
