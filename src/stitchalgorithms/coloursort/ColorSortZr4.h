#pragma once
// Colour sort of one Zr4 sub-design: colour blocks of the same thread are brought
// together wherever that does not change what the finished embroidery looks like, then
// the stitches and threads are rebuilt in the new order. Two blocks trade places only
// when their sewing order is free: they do not overlap, and no third block between them
// forces it.
#include <cstdint>
#include <deque>
#include <list>
#include <utility>
#include <vector>

#include "fundamentals/Progress.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::StitchAlgorithms {

class CColorSortZr4 {
 public:
  // A colour stitch and every stitch after it up to the next colour stitch.
  struct ColBlock {
    const Zr4::CEmbStitch* first = nullptr;  // the colour stitch, in the worker's copy
    int count = 0;                           // the colour stitch included
    // Inclusive, over the colour stitch and every stitch but appliques.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool applique = false;  // holds an applique stitch
  };

  // Whether the sewing order of two blocks (by their index in the initial order) is
  // fixed: asked lazily, one pair at a time, each pair computed once, and widened through
  // the blocks between them without geometry.
  class COverlapArray {
   public:
    enum Cell : std::int32_t { kUndecided = 0, kFixed = 1, kFree = 2 };

    explicit COverlapArray(CColorSortZr4* owner) : m_owner(owner) {}
    virtual ~COverlapArray() = default;
    COverlapArray(const COverlapArray&) = delete;
    COverlapArray& operator=(const COverlapArray&) = delete;

    static std::uint64_t GetTriArrayIndex(std::uint64_t a, std::uint64_t b) {
      const std::uint64_t hi = a > b ? a : b, lo = a > b ? b : a;
      return hi * (hi + 1) / 2 + lo;
    }
    static std::uint64_t GetTriArraySize(std::uint64_t n) { return n * (n + 1) / 2; }

    // The number of pair decisions progress counts towards: those of n blocks.
    void SetOverlapCalculationCounters(std::uint64_t n);
    // n blocks, every pair undecided.
    void SetSize(std::uint64_t n);
    // Fixes an undecided pair; a decided one is left alone.
    void SetNoSwapable(std::uint64_t a, std::uint64_t b);
    // True when the order is fixed; the first asking decides by OverlapBlock(a, b).
    bool GetAt(std::uint64_t a, std::uint64_t b);
    // Each fixed pair of the queue fixes the pairs it forces through the initial order.
    void SpreadOverlapRelations(std::deque<std::pair<std::uint64_t, std::uint64_t>>& queue);
    void CleanUp();

    std::int32_t CellAt(std::uint64_t a, std::uint64_t b) const {
      return m_cells[GetTriArrayIndex(a, b)];
    }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t ExpectedPairs() const { return m_expectedPairs; }
    std::uint64_t SetCount() const { return m_setCount; }

   private:
    CColorSortZr4* m_owner;
    std::vector<std::int32_t> m_cells;
    std::uint64_t m_size = 0;
    std::uint64_t m_expectedPairs = 0;
    std::uint64_t m_setCount = 0;
    std::uint64_t m_spreadCount = 0;
  };

  using OrderList = std::list<int>;
  using Entry = OrderList::iterator;

  CColorSortZr4();
  CColorSortZr4(const CColorSortZr4&) = delete;
  CColorSortZr4& operator=(const CColorSortZr4&) = delete;

  // False only when the sink asked to stop; the sub-design is then unchanged.
  bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress);

  // table[j]: the first thread equal to thread j by manufacturer, code and effects.
  void GetColourMappingTable(const Zr4::IEmbSubDesign& design, std::vector<int>& table) const;
  void GetColourData(const Zr4::IEmbSubDesign& design);
  void GetColourFrequencyData();
  void SplitColBlocks();
  // The first and one past the last block whose colour more than one block uses.
  void FindProcessRange(int& first, int& end) const;
  void GetOptimalColourOrdering(std::vector<int>& order);
  void ImproveOrder(OrderList& list);
  void GetIArrayFromIList(const OrderList& list, std::vector<int>& array) const;
  void RecombineDesignBlocks(Zr4::IEmbSubDesign& design, const std::vector<int>& order, int n,
                             const ProgressBlock& progressBlock);
  // Whether any stitch segment of one block crosses one of the other, or an applique of
  // either is drawn under the other.
  bool OverlapBlock(std::uint64_t a, std::uint64_t b);

  double AssignProgressPosition(const ProgressBlock* block, double fraction);
  void ReportProgress(int percent);
  // The overlap phase's own percent, reported within 30 to 70.
  void UpdateProgress(int phasePercent);
  bool ToStop() const;

  // Walkers over the order list.
  Entry NextDiffColFromList(OrderList& list, Entry x) const;
  void ProceedToLastOfCurrentColourSequence(OrderList& list, Entry& x) const;
  bool ProceedToNextBlockInSameColour(OrderList& list, Entry& x) const;
  Entry NextColFromList(OrderList& list, Entry x) const;
  Entry GetFirstCol(OrderList& list, int col) const;
  Entry GetLastCol(OrderList& list, int col) const;
  bool CheckOverlapLeft(OrderList& list, Entry f, Entry last);
  bool CheckOverlapRight(OrderList& list, Entry f, Entry last);
  void JoinLeftToRight(OrderList& list, Entry f, Entry last);
  void JoinRightToLeft(OrderList& list, Entry f, Entry& last);

  const std::vector<ColBlock>& Blocks() const { return m_blocks; }
  const std::vector<int>& BlockColours() const { return m_blockColours; }
  const std::vector<int>& DistinctColours() const { return m_distinctColours; }
  COverlapArray& OverlapTable() { return m_overlap; }
  int LastPercent() const { return m_lastPercent; }

 private:
  int ColourOf(Entry x) const { return m_blockColours[static_cast<std::size_t>(*x)]; }
  // True when the blocks do not match the threads one to one: such a sub-design is left
  // as it came.
  bool BlocksLackThreads(const Zr4::IEmbSubDesign& design) const;
  void PinSpecialNeedles();

  int m_lastPercent = -1;
  ISubThreadProgress* m_progress = nullptr;
  std::vector<Zr4::CEmbStitch> m_stitches;
  std::vector<Zr4::CEmbThread> m_threads;
  std::vector<ColBlock> m_blocks;
  std::vector<int> m_blockColours;
  int m_blockColourCount = 0;
  std::vector<int> m_colourFrequency;
  std::vector<int> m_distinctColours;
  int m_distinctColourCount = 0;
  COverlapArray m_overlap;
};

// Sorts the colour blocks of the sub-design in place; false only when the sink asked to
// stop (its status then 1), the sub-design unchanged.
bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress);

}  // namespace KyvSoftware::StitchAlgorithms
