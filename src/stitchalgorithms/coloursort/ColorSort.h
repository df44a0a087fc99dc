#pragma once
// Colour sort of a classic design: the colour sort of the Zr4 sub-design over absolute
// stitches and thread records. The order is searched twice, by the earlier method that
// moves whole runs and by the current one that moves single blocks; the current one's
// order is used, and how the two compare is logged.
#include <cstdint>
#include <vector>

#include "fundamentals/Progress.h"
#include "stitchalgorithms/coloursort/ColourSortCore.h"
#include "stitchalgorithms/coloursort/ThreadMatch.h"
#include "stitchformats/AbsStitchList.h"
#include "stitchformats/Design.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::StitchAlgorithms {

class CColorSort
    : public CColourSortCore<CColorSort, CAbsStitchList::const_iterator, std::int32_t, true> {
 public:
  CColorSort() = default;

  // False only when the sink asked to stop; the design is then unchanged.
  bool ColourSortDesign(IDesign& design, ISubThreadProgress* progress);

  // table[j]: the first colour record matching record j (IsThreadMatch with identity).
  void GetColourMappingTable(const IDesign& design, std::vector<int>& table) const;
  void GetColourData(const IDesign& design);
  void SplitColBlocks();
  // The earlier search, then the current one, whose order is used; logs how many runs
  // of colour each gave.
  void GetOptimalColourOrdering(std::vector<int>& order);
  void ImproveOrder(OrderList& list);
  void ImproveOrderLegacy(OrderList& list);
  // Past the run that continues from x, to the next entry of x's colour.
  Entry NextColFromListLegacy(OrderList& list, Entry x) const;
  // The rest of f's run moves to just before last.
  void JoinLeftToRightLegacy(OrderList& list, Entry f, Entry last);
  // last's run moves to the end of f's run; last stays its first entry.
  void JoinRightToLeftLegacy(OrderList& list, Entry f, Entry& last);
  void RecombineDesignBlocks(IDesign& design, const std::vector<int>& order, int n,
                             const ProgressBlock& progressBlock);
  // Whether any shown stitch segment of one block crosses one of the other.
  bool OverlapBlock(std::uint64_t a, std::uint64_t b);

  // The runs of colour in an order: adjacent blocks of one colour count once.
  int CountColourRuns(const std::vector<int>& order) const;

 private:
  friend CColourSortCore;  // runs the steps below

  // True when the design does not start with a colour change or has fewer colour
  // records than colour changes: such a design is left as it came.
  static bool BlocksLackThreads(const IDesign& design);
  void CopyStitchesAndThreads(const IDesign& design);

  CAbsStitchList m_stitches;
  std::vector<ColourData> m_threads;
};

// Sorts the colour blocks of the design in place; false only when the sink asked to
// stop (its status then 1) or there is no design, the design unchanged.
bool ColourSortDesign(IDesign* design, ISubThreadProgress* progress);

}  // namespace KyvSoftware::StitchAlgorithms
