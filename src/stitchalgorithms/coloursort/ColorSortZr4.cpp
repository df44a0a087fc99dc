/*
 * Sorts the colour blocks of a Zr4 sub-design and rebuilds its stitches and threads in the new
 * order. A plain sub-design hands its stitch list over instead of having it copied; m_lentBy
 * records that loan until the rebuilt list, or on an early exit the untouched one, is put back.
 * Other kinds of sub-design are read through VisitStitches and copied. The blocks point into
 * m_stitches, so that list must not grow or shrink between SplitColBlocks and
 * RecombineDesignBlocks.
 */
#include "stitchalgorithms/coloursort/ColorSortZr4.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::StitchAlgorithms {

using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

namespace {

// The exact type is compared, so a class derived from CEmbSubDesign gives null as well and is read
// through the virtual interface, where its own overrides take effect.
Zr4::CEmbSubDesign* PlainOf(Zr4::IEmbSubDesign& design) {
  return typeid(design) == typeid(Zr4::CEmbSubDesign) ? static_cast<Zr4::CEmbSubDesign*>(&design) : nullptr;
}

const Zr4::CEmbSubDesign* PlainOf(const Zr4::IEmbSubDesign& design) {
  return typeid(design) == typeid(Zr4::CEmbSubDesign) ? static_cast<const Zr4::CEmbSubDesign*>(&design) : nullptr;
}

// Each stitch in order, as VisitStitches gives them; a plain sub-design's are read in
// place.
template <class Visit>
void EachStitch(const Zr4::IEmbSubDesign& design, Visit visit) {
  if (const Zr4::CEmbSubDesign* plain = PlainOf(design)) {
    for (const CEmbStitch& s : plain->Stitches()) visit(s);
    return;
  }
  design.VisitStitches([&visit](const CEmbStitch& s, unsigned, unsigned) {
    visit(s);
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
}

}  // namespace

bool CColorSortZr4::ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress) {
  // A plain sub-design lends its stitches to the sort; whatever the way out, those not
  // rebuilt into it go back.
  struct GiveBack {
    CColorSortZr4& sort;
    ~GiveBack() {
      // A null m_lentBy means that nothing was taken or that the rebuild has already stored its
      // result, which this must not overwrite.
      if (sort.m_lentBy != nullptr) sort.m_lentBy->PutStitches(std::move(sort.m_stitches));
      sort.m_lentBy = nullptr;
      sort.m_lender = nullptr;
    }
  } giveBack{*this};
  m_lender = PlainOf(design);
  return SortDesign(design, progress);
}

void CColorSortZr4::CopyStitchesAndThreads(const Zr4::IEmbSubDesign& design) {
  m_stitches.clear();
  if (m_lender != nullptr && m_lender == &design) {
    m_stitches = m_lender->TakeStitches();
    m_lentBy = m_lender;
  } else {
    m_stitches.reserve(static_cast<std::size_t>(design.GetStitchCount()));
    EachStitch(design, [this](const CEmbStitch& s) { m_stitches.push_back(s); });
  }
  m_threads.clear();
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    m_threads.push_back(design.GetColour(i));
}

// Spare threads are accepted: 2 colour stitches with 3 threads give false, 3 with 2 give true. A
// sub-design without stitches gives false.
bool CColorSortZr4::BlocksLackThreads(const Zr4::IEmbSubDesign& design) const {
  std::uint64_t colourStitches = 0;
  bool firstIsColour = true, first = true;
  EachStitch(design, [&](const CEmbStitch& s) {
    if (first) firstIsColour = s.type == EmbStitchType::ColourChange;
    first = false;
    colourStitches += s.type == EmbStitchType::ColourChange;
  });
  return !firstIsColour || colourStitches > design.GetColourCount();
}

void CColorSortZr4::GetColourMappingTable(const Zr4::IEmbSubDesign& design,
                                          std::vector<int>& table) const {
  const std::size_t count = static_cast<std::size_t>(design.GetColourCount());
  std::vector<Zr4::CEmbThread> threads;
  threads.reserve(count);
  for (std::size_t i = 0; i < count; ++i) threads.push_back(design.GetColour(i));
  MakeColourMappingTable(
      threads,
      [](const Zr4::CEmbThread& a, const Zr4::CEmbThread& b) {
        return Zr4::Equal_Simple(a, b, true);
      },
      table);
}

// Reads the stitches from the design itself, so it has to run before CopyStitchesAndThreads takes
// them out of a plain one. Threads red, blue, red give blocks 0 and 2 the same colour 0.
void CColorSortZr4::GetColourData(const Zr4::IEmbSubDesign& design) {
  std::vector<int> table;
  GetColourMappingTable(design, table);
  m_blockColours.clear();
  m_blockColourCount = 0;
  EachStitch(design, [&](const CEmbStitch& s) {
    if (s.type == EmbStitchType::ColourChange) {
      const auto k = static_cast<std::size_t>(m_blockColourCount);
      // Checked beforehand: every colour stitch has its thread.
      m_blockColours.push_back(k < table.size() ? table[k] : static_cast<int>(k));
      ++m_blockColourCount;
    }
  });
}

void CColorSortZr4::SplitColBlocks() {
  SplitBlocksOf(
      m_stitches, [](const CEmbStitch& s) { return s.type == EmbStitchType::ColourChange; },
      [](const CEmbStitch& s) { return s.type == EmbStitchType::Applique; });
}

// Block i is sewn with thread i, so the block's own thread is looked at here and not the shared
// number in m_blockColours. With 3 blocks and a twin needle in block 1, the pairs 1, 0 and 1, 2
// are fixed. A thread without an effect passes the casts as null and is not special through them.
void CColorSortZr4::PinSpecialNeedles() {
  const auto n = static_cast<std::uint64_t>(m_blockColourCount);
  // Threads beyond the blocks belong to none and pin nothing.
  for (std::uint64_t i = 0; i < n && i < m_threads.size(); ++i) {
    const Zr4::CEmbThread& thread = m_threads[static_cast<std::size_t>(i)];
    const Zr4::IColourEffect* effect = thread.colourEffect.get();
    const bool special = Zr4::HasThreadCutworkNeedle(thread, nullptr) ||
                         dynamic_cast<const Zr4::CE_TwinNeedle*>(effect) != nullptr ||
                         dynamic_cast<const Zr4::CE_WingNeedle*>(effect) != nullptr;
    if (!special) continue;
    for (std::uint64_t j = 0; j < n; ++j)
      if (j != i) m_overlap.SetNoSwapable(i, j);
  }
}

void CColorSortZr4::GetOptimalColourOrdering(std::vector<int>& order) {
  RepeatPasses([this](OrderList& list) { ImproveOrder(list); }, order);
}

void CColorSortZr4::ImproveOrder(OrderList& list) { ImproveOrderPass(list, true); }

void CColorSortZr4::RecombineDesignBlocks(Zr4::IEmbSubDesign& design, const std::vector<int>& order,
                                          int n, const ProgressBlock& progressBlock) {
  std::vector<CEmbStitch> stitches;
  stitches.reserve(m_stitches.size());
  std::vector<Zr4::CEmbThread> threads;
  int previousColour = -1;
  // Each block's stitches are its own: when every block comes once, they are moved over.
  bool eachOnce = order.size() >= static_cast<std::size_t>(std::max(n, 0));
  {
    std::vector<char> seen(m_blocks.size(), 0);
    for (int e = 0; e < n && eachOnce; ++e) {
      const auto b = static_cast<std::size_t>(order[static_cast<std::size_t>(e)]);
      // A block named twice, as in 0, 2, 2, forces copying: its stitches would already be moved
      // from when it came up again. A number beyond the blocks does the same.
      eachOnce = b < seen.size() && seen[b] == 0;
      if (eachOnce) seen[b] = 1;
    }
  }
  const bool move = eachOnce && m_lentBy != nullptr && m_lentBy == &design;
  for (int e = 0; e < n; ++e) {
    AssignProgressPosition(&progressBlock, static_cast<double>(e) / n);
    const ColBlock& block = m_blocks[static_cast<std::size_t>(order[static_cast<std::size_t>(e)])];
    // Only its colour stitch: nothing is sewn in this thread.
    if (block.count < 2) continue;
    const CEmbStitch& cs = *block.first;
    const int colour = m_blockColours[static_cast<std::size_t>(order[static_cast<std::size_t>(e)])];
    bool trim = false;
    if (colour != previousColour) {
      threads.push_back(m_threads[static_cast<std::size_t>(colour)]);
      // Copied even when the rest of the block is moved, because cs is still read for the
      // connecting stitch below.
      stitches.push_back(cs);
    } else if (Maths::DistanceBetween2Points(stitches.back().position, cs.position) > 4.0) {
      // With the last stitch 5 away from the new start, a trim is put at the old end and the
      // connecting stitch is hidden. At exactly 4 there is no trim and the stitch keeps its
      // visibility.
      CEmbStitch t = cs;
      t.type = EmbStitchType::Trim;
      t.position = stitches.back().position;
      stitches.push_back(std::move(t));
      trim = true;
    }
    if (cs.position != stitches.back().position) {
      CEmbStitch s = cs;
      s.type = EmbStitchType::Normal;
      if (trim) s.visible = false;
      stitches.push_back(std::move(s));
    }
    if (move) {
      // The block holds a pointer to const; its offset in m_stitches gives a writable one to move
      // from.
      CEmbStitch* own = m_stitches.data() + (block.first - m_stitches.data());
      for (int k = 1; k < block.count; ++k) stitches.push_back(std::move(own[k]));
    } else {
      for (int k = 1; k < block.count; ++k) stitches.push_back(block.first[k]);
    }
    previousColour = colour;
  }
  design.ClearStitchesAndColours();
  if (move) {
    m_lentBy->PutStitches(std::move(stitches));
    // Ends the loan, so that GiveBack does not replace the rebuilt list with the emptied one.
    m_lentBy = nullptr;
    m_stitches.clear();
  } else {
    design.InsertStitchesAt(stitches.data(), static_cast<unsigned>(stitches.size()), 0);
    // What was lent is rebuilt into the design: nothing goes back.
    if (m_lentBy == &design) m_lentBy = nullptr;
  }
  // One thread remains for each run of colour: red, blue, red sorted to red, red, blue leaves two.
  design.SetColourCount(threads.size());
  for (std::size_t i = 0; i < threads.size(); ++i) design.SetColour(i, threads[i]);
}

bool ColourSortDesign(Zr4::IEmbSubDesign& design, ISubThreadProgress* progress) {
  CColorSortZr4 worker;
  return worker.ColourSortDesign(design, progress);
}

}  // namespace KyvSoftware::StitchAlgorithms
