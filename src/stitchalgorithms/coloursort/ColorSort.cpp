/*
 * Regroups the colour blocks of a classic design so that blocks of one thread follow each other,
 * then writes the design anew. The base class's SortDesign drives the steps defined here:
 * checking, copying, splitting at colour changes, searching an order of block numbers and
 * rebuilding in that order. A block number indexes both m_blocks and m_blockColours, so both have
 * to come from the same stitches. The blocks refer into m_stitches, which has to stay untouched
 * from the split until the rebuild.
 */
#include "stitchalgorithms/coloursort/ColorSort.h"

#include <iterator>
#include <memory>
#include <string>

#include "fundamentals/Trace.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

// Joins of one colour further apart than this are trimmed.
constexpr double kJoinWithoutTrim = 4.0;

bool IsColourChange(const CAbsStitch& s) { return s.type == kAbsStitchColourChange; }

}  // namespace

bool CColorSort::ColourSortDesign(IDesign& design, ISubThreadProgress* progress) {
  return SortDesign(design, progress);
}

void CColorSort::CopyStitchesAndThreads(const IDesign& design) {
  m_stitches.Assign(design.GetStitchReader());
  m_threads.clear();
  for (std::size_t i = 0; i < design.GetColourCount(); ++i)
    m_threads.push_back(design.GetColour(i));
}

// Spare colour records are accepted: 2 changes with 3 records give false, 3 changes with 2 records
// give true. An empty design gives false, as the flags keep their starting values.
bool CColorSort::BlocksLackThreads(const IDesign& design) {
  std::size_t colourChanges = 0;
  bool first = true, firstIsColour = true;
  const auto reader = design.GetStitchReader();
  for (reader->First(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    if (first) firstIsColour = IsColourChange(s);
    first = false;
    colourChanges += IsColourChange(s);
  }
  return !firstIsColour || colourChanges > design.GetColourCount();
}

void CColorSort::GetColourMappingTable(const IDesign& design, std::vector<int>& table) const {
  std::vector<ColourData> threads;
  threads.reserve(design.GetColourCount());
  for (std::size_t i = 0; i < design.GetColourCount(); ++i) threads.push_back(design.GetColour(i));
  MakeColourMappingTable(
      threads, [](const ColourData& a, const ColourData& b) { return IsThreadMatch(a, b, true); },
      table);
}

// Colour change k belongs to block k, and its colour is the number of the first matching record.
// Records red, blue, red give the table 0, 1, 0, so blocks 0 and 2 share colour 0.
void CColorSort::GetColourData(const IDesign& design) {
  std::vector<int> table;
  GetColourMappingTable(design, table);
  m_blockColours.clear();
  m_blockColourCount = 0;
  const auto reader = design.GetStitchReader();
  for (reader->First(); !reader->IsDone(); reader->Next()) {
    if (!IsColourChange(reader->GetCurrentItem())) continue;
    const auto k = static_cast<std::size_t>(m_blockColourCount);
    // Checked beforehand: every colour change has its record.
    m_blockColours.push_back(k < table.size() ? table[k] : static_cast<int>(k));
    ++m_blockColourCount;
  }
}

void CColorSort::SplitColBlocks() {
  SplitBlocksOf(m_stitches, IsColourChange, [](const CAbsStitch&) { return false; });
}

int CColorSort::CountColourRuns(const std::vector<int>& order) const {
  int runs = 0;
  int previous = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int colour = m_blockColours[static_cast<std::size_t>(order[i])];
    // The first entry opens a run whatever its colour, so the starting value of previous does not
    // matter: colours 0, 1, 1, 0 give 3 runs.
    if (i == 0 || colour != previous) ++runs;
    previous = colour;
  }
  return runs;
}

void CColorSort::GetOptimalColourOrdering(std::vector<int>& order) {
  // Pairs decided in the first search are reused by the second.
  RepeatPasses([this](OrderList& list) { ImproveOrderLegacy(list); }, order);
  const int legacyCount = CountColourRuns(order);
  RepeatPasses([this](OrderList& list) { ImproveOrder(list); }, order);
  const int newCount = CountColourRuns(order);

  std::string line;
  if (newCount == legacyCount) {
    line = "\r\nSame colour count are obtained for new and legacy method.";
  } else {
    line = "\r\nImprovement of colour sort: " + std::to_string(newCount - legacyCount) +
           " colours. \r\n Colour count of previous method is : " + std::to_string(legacyCount) +
           ", of new method: " + std::to_string(newCount) + ".\r\n";
  }
  Debugging::TraceAlways(line.c_str(), 0, 0, 0, 0);
}

void CColorSort::ImproveOrder(OrderList& list) { ImproveOrderPass(list, false); }

CColorSort::Entry CColorSort::NextColFromListLegacy(OrderList& list, Entry x) const {
  const int colour = ColourOf(x);
  ProceedToLastOfCurrentColourSequence(list, x);
  for (++x; x != list.end(); ++x)
    if (ColourOf(x) == colour) return x;
  return list.end();
}

void CColorSort::JoinLeftToRightLegacy(OrderList& list, Entry f, Entry last) {
  // Splicing relinks the nodes without copying them, so f and last stay valid for the caller. The
  // entry last must lie outside the run being moved.
  list.splice(last, list, f, NextDiffColFromList(list, f));
}

void CColorSort::JoinRightToLeftLegacy(OrderList& list, Entry f, Entry& last) {
  const Entry to = NextDiffColFromList(list, f);
  list.splice(to, list, last, NextDiffColFromList(list, last));
}

// For each colour, f walks over its runs and L over the later ones. A pair is joined by moving f's
// run right, or if that is barred by an overlap, L's run left; if both are barred, L goes on. With
// blocks 0, 1, 2 coloured A, B, A, moving 0 right gives 1, 0, 2, while moving 2 left gives 0, 2,
// 1: two runs instead of three.
void CColorSort::ImproveOrderLegacy(OrderList& list) {
  for (const int col : m_distinctColours) {
    Entry f = GetFirstCol(list, col);
    Entry last = GetLastCol(list, col);
    // Both tests are needed: if f stands before last in the same run, the next step skips that
    // whole run and yields the end.
    while (f != list.end() && f != last) {
      Entry L = NextColFromListLegacy(list, f);
      while (L != list.end()) {
        if (!CheckOverlapLeft(list, f, L)) {
          JoinLeftToRightLegacy(list, f, L);
          f = L;
          L = NextColFromListLegacy(list, L);
        } else if (!CheckOverlapRight(list, f, L)) {
          const Entry runEnd = NextDiffColFromList(list, L);
          bool movesLast = false;
          for (Entry x = L; x != runEnd; ++x) movesLast = movesLast || x == last;
          JoinRightToLeftLegacy(list, f, L);
          if (movesLast) last = GetLastCol(list, col);
          L = NextColFromListLegacy(list, L);
        } else {
          L = NextColFromListLegacy(list, L);
        }
      }
      f = NextColFromListLegacy(list, f);
    }
  }
}

bool CColorSort::OverlapBlock(std::uint64_t a, std::uint64_t b) {
  // A number without a block counts as overlapping, so an unknown pair is not reported as free to
  // swap.
  if (a >= m_blocks.size() || b >= m_blocks.size()) return true;
  const ColBlock& blockA = m_blocks[static_cast<std::size_t>(a)];
  const ColBlock& blockB = m_blocks[static_cast<std::size_t>(b)];
  if (blockA.count == 0 || blockB.count == 0) return false;
  const auto drawn = [](const CAbsStitch& s) {
    return s.type == kAbsStitchNormal && s.visible != 0;
  };
  return BoxesTouch(blockA, blockB) && SegmentsCross(blockA, blockB, drawn);
}

void CColorSort::RecombineDesignBlocks(IDesign& design, const std::vector<int>& order, int n,
                                       const ProgressBlock& progressBlock) {
  std::vector<CAbsStitch> stitches;
  stitches.reserve(m_stitches.size());
  std::vector<ColourData> threads;
  int previousColour = -1;
  std::int32_t colourNumber = -1;
  for (int e = 0; e < n; ++e) {
    AssignProgressPosition(&progressBlock, static_cast<double>(e) / n);
    const auto b = static_cast<std::size_t>(order[static_cast<std::size_t>(e)]);
    // A skipped block leaves previousColour as it was and adds no thread: red, an empty blue
    // block, red become one red run.
    const ColBlock& block = m_blocks[b];
    // Only its colour change: nothing is sewn in this thread.
    if (block.count < 2) continue;
    const CAbsStitch& cs = *block.first;
    const int colour = m_blockColours[b];
    bool trim = false;
    // No block has colour -1, so the first block written takes this branch and stitches.back() has
    // an entry to read from then on.
    if (colour != previousColour) {
      threads.push_back(m_threads[static_cast<std::size_t>(colour)]);
      ++colourNumber;
      stitches.emplace_back(cs.position, colourNumber, kAbsStitchColourChange, cs.flag, cs.visible,
                            cs.flag3);
      previousColour = colour;
    } else if (Maths::DistanceBetween2Points(stitches.back().position, cs.position) >
               kJoinWithoutTrim) {
      if (stitches.back().type == kAbsStitchJump) {
        // The block before ends in jumps: the thread is cut where it was last sewn.
        auto it = stitches.end() - 1;
        while (it != stitches.begin() && it->type == kAbsStitchJump) --it;
        // Jumps that lead back to a colour change or an existing trim get no further cut.
        if (it->type == kAbsStitchNormal) {
          CAbsStitch cut = *it;
          cut.type = kAbsStitchTrim;
          cut.flag3 = cs.flag3;
          stitches.insert(it + 1, cut);
        }
      } else {
        // At a distance of 5 the thread is cut at the old end and the connecting stitch below is
        // written as not visible. At 3 there is no cut, and that stitch takes the colour change's
        // visible value.
        stitches.emplace_back(stitches.back().position, colourNumber, kAbsStitchTrim, cs.flag,
                              cs.visible, cs.flag3);
        trim = true;
      }
    }

    // The block's first move away from its start is not shown.
    bool firstStitch = false;
    if (cs.position != stitches.back().position)
      stitches.emplace_back(cs.position, colourNumber, kAbsStitchNormal, cs.flag,
                            trim ? std::uint8_t{0} : cs.visible, cs.flag3);
    firstStitch = true;
    CommonTypes::PointI before = cs.position;
    auto it = block.first;
    for (int k = 1; k < block.count; ++k) {
      const CAbsStitch& s = *++it;
      if (s.position != before) {
        const std::uint8_t visible = s.visible != 0 && !firstStitch ? 1 : 0;
        stitches.emplace_back(s.position, colourNumber, s.type, s.flag, visible, cs.flag3);
      } else if (s.type != kAbsStitchJump) {
        // A stitch without movement keeps its own visible value; a jump that goes nowhere is
        // dropped.
        stitches.emplace_back(s.position, colourNumber, s.type, s.flag, s.visible, cs.flag3);
      }
      before = s.position;
      firstStitch = false;
    }
  }

  design.ClearStitchesAndColours();
  std::size_t next = 0;
  for (const CAbsStitch& s : stitches) {
    // Each run's colour change was stored together with its thread, so next stays in step with the
    // stitches.
    if (s.type == kAbsStitchColourChange)
      design.AddColourStitch(threads[next++], s.position, s.flag != 0);
    else
      design.AddStitch(s);
  }
}

bool ColourSortDesign(IDesign* design, ISubThreadProgress* progress) {
  if (design == nullptr) return false;
  CColorSort worker;
  return worker.ColourSortDesign(*design, progress);
}

}  // namespace KyvSoftware::StitchAlgorithms
