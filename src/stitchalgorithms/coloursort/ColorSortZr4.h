#pragma once
// Colour sort of one Zr4 sub-design: colour blocks of the same thread are brought
// together wherever that does not change what the finished embroidery looks like, then
// the stitches and threads are rebuilt in the new order. Two blocks trade places only
// when their sewing order is free: they do not overlap, and no third block between them
// forces it.
#include <cstdint>
#include <vector>

#include "fundamentals/Progress.h"
#include "stitchalgorithms/coloursort/ColourSortCore.h"
#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::StitchAlgorithms {

class CColorSortZr4
    : public CColourSortCore<CColorSortZr4, const Zr4::CEmbStitch*, std::uint64_t, false> {
 public:
  CColorSortZr4() = default;

  // False only when the sink asked to stop; the sub-design is then unchanged.
  bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress);

  // table[j]: the first thread equal to thread j by manufacturer, code and effects.
  void GetColourMappingTable(const Zr4::IEmbSubDesign& design, std::vector<int>& table) const;
  void GetColourData(const Zr4::IEmbSubDesign& design);
  void SplitColBlocks();
  void GetOptimalColourOrdering(std::vector<int>& order);
  void ImproveOrder(OrderList& list);
  void RecombineDesignBlocks(Zr4::IEmbSubDesign& design, const std::vector<int>& order, int n,
                             const ProgressBlock& progressBlock);
  // Whether any stitch segment of one block crosses one of the other, or an applique of
  // either is drawn under the other.
  bool OverlapBlock(std::uint64_t a, std::uint64_t b);

 private:
  friend CColourSortCore;  // runs the steps below

  // True when the blocks do not match the threads one to one: such a sub-design is left
  // as it came.
  bool BlocksLackThreads(const Zr4::IEmbSubDesign& design) const;
  void CopyStitchesAndThreads(const Zr4::IEmbSubDesign& design);
  // Twin, wing and cutwork needles keep their place: their blocks are fixed against all.
  void PinSpecialNeedles();

  std::vector<Zr4::CEmbStitch> m_stitches;
  std::vector<Zr4::CEmbThread> m_threads;
  Zr4::CEmbSubDesign* m_lender = nullptr;  // the plain sub-design being sorted
  Zr4::CEmbSubDesign* m_lentBy = nullptr;  // set while m_stitches are its own, lent
};

// Sorts the colour blocks of the sub-design in place; false only when the sink asked to
// stop (its status then 1), the sub-design unchanged.
bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress);

}  // namespace KyvSoftware::StitchAlgorithms
