/*
 * Removes short stitches from Zr4 stitch lists by cutting them into blocks of consecutive regular
 * stitches, cleaning each block by itself and closing the gaps. Blocks share no stitches, so they
 * can be cleaned on several cores; moving stitches across block borders has to wait until all of
 * them are done. A whole sub-design is first divided at its colour changes, and each part is
 * paired with the next thread in order. A plain sub-design is worked within its own list, while
 * another implementation is cleared and refilled from a clone, with the same rules for what stays.
 */
#include "stitchalgorithms/removeshortstitches/RemoveShortStitchesZr4.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fundamentals/WorkPool.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "stitchalgorithms/removeshortstitches/ShortStitchScore.h"
#include "zr4/emb/ColourEffects.h"
#include "maths/WholeHypot.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

using CommonTypes::PointI;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

// The type is compared as a number, with both 1 and 4 included.
bool IsBreak(const CEmbStitch& s) {
  const auto t = static_cast<std::uint8_t>(s.type);
  return t >= 1 && t <= 4;
}

// Visible looks only at the number and ignores the flag; Selected looks only at the flag and
// ignores the range.
bool TakesPart(const CEmbStitch& s, unsigned number, const std::pair<unsigned, unsigned>& range,
               ProcessingScope scope) {
  switch (scope) {
    case ProcessingScope::Visible:
      return number >= range.first && number <= range.second;
    case ProcessingScope::Selected:
      return s.flag;
    default:
      return false;
  }
}

// Cutwork and felting needles punch holes and felt: every stitch of theirs is meant.
bool KeepsEveryStitch(const Zr4::CEmbThread& thread) {
  // A thread without a colour effect gives a null pointer, for which dynamic_cast also yields
  // null, so it counts as not felting.
  return Zr4::HasThreadCutworkNeedle(thread) ||
         dynamic_cast<const Zr4::CE_FeltingNeedle*>(thread.colourEffect.get()) != nullptr;
}

bool MaxShortLengthUsable(int maxShortLength) { return maxShortLength > 2; }

// A run of regular stitches that take part, from first (counted from the stitches given),
// and how many of them stay once it is cleaned.
struct Block {
  // kept is 0 until the block has been cleaned. CloseUp takes it at its word, so a block passed on
  // before cleaning would vanish whole.
  std::size_t first, count, kept;
};

// The blocks of count stitches, in order, appended to blocks.
void FindBlocks(const CEmbStitch* stitches, std::size_t count, const std::pair<unsigned int, unsigned int>& range,
                ProcessingScope scope, std::vector<Block>& blocks) {
  unsigned number = 0;
  std::size_t open = 0;
  bool inBlock = false;
  for (std::size_t k = 0; k < count; ++k) {
    // The number counts each stitch, whatever its type, and starts at 1, so it is always k + 1. A
    // range is therefore not an index range: {1, 3} means indices 0 to 2.
    ++number;
    const CEmbStitch& s = stitches[k];
    if (!IsBreak(s) && s.type == EmbStitchType::Normal && TakesPart(s, number, range, scope)) {
      if (!inBlock) open = k;
      // For a colour change, three Normal stitches, a stitch of another type and two more Normal
      // ones, all in range, the blocks are {1, 3, 0} and {5, 2, 0}.
      inBlock = true;
    } else if (inBlock) {
      blocks.push_back({open, k - open, 0});
      inBlock = false;
    }
  }
  // A block still open when the stitches run out has no following stitch to close it.
  if (inBlock) blocks.push_back({open, count - open, 0});
}

// The stitches kept, those outside the blocks and what each cleaned block kept, close up
// at the front in order; their number is the answer.
std::size_t CloseUp(CEmbStitch* stitches, std::size_t count, const Block* blocks, std::size_t blockCount) {
  // Blocks must be ascending and must not overlap. With 10 stitches and one block {2, 5, 3},
  // indices 0 to 4 stay put, 5 and 6 are skipped, 7 to 9 move to 5 to 7, and the answer is 8.
  std::size_t to = 0, from = 0;
  const auto keep = [stitches, &to](std::size_t at) {
    // to never passes at, so a move cannot overwrite a stitch still to be read. A stitch already
    // in place is skipped to avoid moving it onto itself.
    if (to != at) stitches[to] = std::move(stitches[at]);
    ++to;
  };
  for (const Block* block = blocks; block != blocks + blockCount; ++block) {
    for (; from < block->first; ++from) keep(from);
    for (std::size_t k = 0; k < block->kept; ++k) keep(block->first + k);
    from = block->first + block->count;
  }
  for (; from < count; ++from) keep(from);
  return to;
}

}  // namespace

double DistanceBetween2Points(float x1, float y1, float x2, float y2) {
  // Widening to double before subtracting keeps the difference from being rounded to float.
  return Maths::WholeHypot(static_cast<double>(x2) - x1, static_cast<double>(y2) - y1);
}

bool CRemoveShortStitchesZr4::RemoveShortStitches(std::vector<CEmbStitch>& stitches,
                                                  std::pair<unsigned int, unsigned int>& range,
                                                  ProcessingScope scope) {
  if (!MaxShortLengthUsable(m_maxShortLength)) return false;
  const std::size_t kept = RemoveShortStitches(stitches.data(), stitches.size(), range, scope);
  // What lies behind the kept stitches is left over from the moves and has to be cut off.
  stitches.erase(stitches.begin() + static_cast<std::ptrdiff_t>(kept), stitches.end());
  return true;
}

std::size_t CRemoveShortStitchesZr4::RemoveShortStitches(CEmbStitch* stitches, std::size_t count,
                                                         const std::pair<unsigned int, unsigned int>& range,
                                                         ProcessingScope scope) {
  if (!MaxShortLengthUsable(m_maxShortLength)) return count;
  // The blocks are cleaned each apart from the others and in place, on the cores; then the
  // kept stitches close up, in order.
  std::vector<Block> blocks;
  FindBlocks(stitches, count, range, scope, blocks);
  // Each task writes only its own Block entry and its own stretch of stitches, so the tasks need
  // no lock.
  ForEachOnCores(blocks.size(), [&](std::size_t i) {
    Block& block = blocks[i];
    block.kept = RemoveShortStitchesInBlock(stitches + block.first, block.count);
  });
  return CloseUp(stitches, count, blocks.data(), blocks.size());
}

void CRemoveShortStitchesZr4::ProcessBlock(std::vector<CEmbStitch>& block,
                                           std::vector<CEmbStitch>& output) {
  if (block.empty()) return;
  RemoveShortStitchesInBlock(block);
  for (CEmbStitch& s : block) output.push_back(std::move(s));
  // The elements have been moved from; clearing them lets the caller fill the same vector again.
  block.clear();
}

void CRemoveShortStitchesZr4::RemoveShortStitchesInBlock(std::vector<CEmbStitch>& block) {
  const std::size_t kept = RemoveShortStitchesInBlock(block.data(), block.size());
  block.erase(block.begin() + static_cast<std::ptrdiff_t>(kept), block.end());
}

std::size_t CRemoveShortStitchesZr4::RemoveShortStitchesInBlock(CEmbStitch* block, std::size_t count) const {
  if (!MaxShortLengthUsable(m_maxShortLength)) return count;
  // The walk runs over positions in the block, not over the stitches themselves, so an index keeps
  // naming the same stitch until Compact closes up the survivors. The positions are local and the
  // worker is only read, which lets one worker serve several cores.
  LinkedPositions positions(count);
  DeleteShortStitches(positions, [&](LinkedPositions::iterator at) {
    // Both neighbours are read unchecked, so this may be called only for a position that has one
    // on each side.
    const PointI p = block[*std::prev(at)].position;
    const PointI b = block[*at].position;
    const PointI s = block[*std::next(at)].position;
    return ScoreOf(p, b, s);
  });
  return positions.Compact(block, count);
}

double CRemoveShortStitchesZr4::ScoreOf(const PointI& p, const PointI& b, const PointI& s) const {
  const auto coordinate = [](std::int32_t v) { return static_cast<float>(v); };
  const float x1 = coordinate(p.x), y1 = coordinate(p.y), x2 = coordinate(b.x),
              y2 = coordinate(b.y), x3 = coordinate(s.x), y3 = coordinate(s.y);
  // When both segments are long the answer is 0 without computing distances or an angle. An
  // unusable maximum length skips this test and gets its 0 from Score.
  if (MaxShortLengthUsable(m_maxShortLength) &&
      BothSegmentsLong(x1, y1, x2, y2, x3, y3, m_maxShortLength))
    return 0;
  return Score(x1, y1, x2, y2, x3, y3);
}

double CRemoveShortStitchesZr4::GetScoreFromCurrentPosition(std::vector<CEmbStitch>& block,
                                                            int i) const {
  // i is tested for being positive before it is cast to an unsigned type. In a block of three only
  // i = 1 passes; a block of two has no position that does.
  if (i <= 0 || static_cast<std::size_t>(i) + 1 >= block.size()) return 0;
  return ScoreOf(block[static_cast<std::size_t>(i) - 1].position,
                 block[static_cast<std::size_t>(i)].position,
                 block[static_cast<std::size_t>(i) + 1].position);
}

double CRemoveShortStitchesZr4::Score(const float& x1, const float& y1, const float& x2,
                                      const float& y2, const float& x3, const float& y3) const {
  if (!MaxShortLengthUsable(m_maxShortLength)) return 0;
  const double d1 = DistanceBetween2Points(x1, y1, x2, y2);
  const double d2 = DistanceBetween2Points(x2, y2, x3, y3);
  // A point that coincides with a neighbour is settled here, because the angle below needs two
  // segments with a direction.
  if (d1 == 0 || d2 == 0) return -1;
  const auto point = [](float x, float y) {
    return PointI{Maths::RoundHalfAwayFromZero(x), Maths::RoundHalfAwayFromZero(y)};
  };
  // The distances use the floats as given, while the angle is taken between points rounded back to
  // whole units.
  const double angle =
      Maths::GetInternalAngleAtMidPoint(point(x1, y1), point(x2, y2), point(x3, y3));
  return ShortStitchScore(d1, d2, angle, m_maxShortLength, m_angleFactor);
}

bool RemoveShortStitchesInVisible(std::vector<CEmbStitch>& stitches,
                                  std::pair<unsigned int, unsigned int>& range, int angleFactor,
                                  int maxShortLength) {
  CRemoveShortStitchesZr4 worker(maxShortLength, angleFactor);
  return worker.RemoveShortStitches(stitches, range, ProcessingScope::Visible);
}

bool RemoveShortStitchesInSelected(std::vector<CEmbStitch>& stitches,
                                   std::pair<unsigned int, unsigned int>& range, int angleFactor,
                                   int maxShortLength) {
  CRemoveShortStitchesZr4 worker(maxShortLength, angleFactor);
  // The range is passed along but has no effect in this scope.
  return worker.RemoveShortStitches(stitches, range, ProcessingScope::Selected);
}

namespace {

// What the rebuilding below makes of a plain sub-design, worked in its own stitch list:
// every colour change that has a thread comes back as that thread's, without a payload,
// and the colours come back as they were.
bool RemoveShortStitchesInPlace(Zr4::CEmbSubDesign& design, int angleFactor, int maxShortLength, bool selectedOnly) {
  // The stitches are taken out of the design here and handed back by PutStitches at the end, so no
  // path in between may return early.
  std::vector<CEmbStitch> stitches = design.TakeStitches();
  const std::uint64_t threads = design.GetColourCount();
  // Each colour's stretch from its colour change is found first. The blocks of each
  // stretch to be cleaned (counted from the stretch's start) are then found on the cores;
  // the blocks of every colour are cleaned at once on the cores, the longest first; each
  // stretch closes up within itself on the cores, and the stretches move down in order.
  struct Stretch {
    std::size_t at, next;
    bool thread;                        // it has a thread of its own
    bool cleaned;                       // its blocks are cleaned
    std::size_t firstBlock, endBlock;  // its blocks, none when it is not cleaned
    std::size_t kept;                   // stitches kept, at its front
  };
  std::vector<Stretch> stretches;
  std::size_t at = 0;
  for (; at < stitches.size() && stitches[at].type != EmbStitchType::ColourChange; ++at) {
  }
  // Stitches before the first colour change are neither cleaned nor moved; the final closing up
  // starts behind them.
  const std::size_t before = at;
  // Each stretch starts at a colour change and runs to the next one. With one thread and colour
  // changes at 2 and 6 in 8 stitches, the stretches are 2 to 5 with the thread and 6 to 7 without.
  for (std::uint64_t threadIndex = 0; at < stitches.size();) {
    std::size_t next = at + 1;
    while (next < stitches.size() && stitches[next].type != EmbStitchType::ColourChange) ++next;
    const bool thread = threadIndex < threads;
    // The thread test comes first, so GetColour is asked only for an index below the colour count.
    const bool cleaned = thread && !KeepsEveryStitch(design.GetColour(threadIndex));
    if (thread) ++threadIndex;
    // kept starts as the full length, which is what a stretch without a thread still has when the
    // stretches move down.
    stretches.push_back({at, next, thread, cleaned, 0, 0, next - at});
    at = next;
  }
  const auto stretchLength = [&stretches](std::size_t i) {
    return static_cast<std::uint64_t>(stretches[i].next - stretches[i].at);
  };
  // One list per stretch lets the cores append without sharing a vector.
  std::vector<std::vector<Block>> found(stretches.size());
  const ProcessingScope scope = selectedOnly ? ProcessingScope::Selected : ProcessingScope::Visible;
  ForEachOnCoresLargestFirst(stretches.size(), stretchLength, [&](std::size_t i) {
    const Stretch& stretch = stretches[i];
    if (!stretch.cleaned) return;
    // Numbers start at 1, so the upper end n - 1 leaves out the last stitch: of 10 stitches,
    // numbers 1 to 9 are in range and the tenth stays. The stretch holds at least its colour
    // change, so n - 1 cannot go below zero.
    const std::pair<unsigned, unsigned> range{0, static_cast<unsigned>(stretch.next - stretch.at - 1)};
    FindBlocks(stitches.data() + stretch.at, stretch.next - stretch.at, range, scope, found[i]);
  });
  std::vector<Block> blocks;
  std::vector<std::size_t> stretchAt;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    stretches[i].firstBlock = blocks.size();
    blocks.insert(blocks.end(), found[i].begin(), found[i].end());
    // resize fills only the new entries, giving each block the start of its own stretch. Two
    // blocks from a stretch at 2 and one from a stretch at 40 give 2, 2, 40.
    stretchAt.resize(blocks.size(), stretches[i].at);
    stretches[i].endBlock = blocks.size();
    // Swapping with an empty vector releases the memory, which clear would not do.
    std::vector<Block>().swap(found[i]);
  }
  const CRemoveShortStitchesZr4 worker(maxShortLength, angleFactor);
  ForEachOnCoresLargestFirst(
      blocks.size(), [&blocks](std::size_t i) { return static_cast<std::uint64_t>(blocks[i].count); },
      [&](std::size_t i) {
        Block& block = blocks[i];
        // A block's first counts from its stretch, so the start of the stretch has to be added.
        block.kept = worker.RemoveShortStitchesInBlock(stitches.data() + stretchAt[i] + block.first, block.count);
      });
  ForEachOnCoresLargestFirst(stretches.size(), stretchLength, [&](std::size_t i) {
    Stretch& stretch = stretches[i];
    if (!stretch.thread) return;
    // A stretch that was not cleaned has no blocks and keeps its full length here, but still
    // passes through so that its colour change loses its payload.
    stretch.kept = CloseUp(stitches.data() + stretch.at, stretch.next - stretch.at, blocks.data() + stretch.firstBlock,
                           stretch.endBlock - stretch.firstBlock);
    for (std::size_t k = stretch.at; k < stretch.at + stretch.kept; ++k)
      if (stitches[k].type == EmbStitchType::ColourChange) stitches[k].payload.reset();
  });

  std::size_t removed = 0;
  // This runs in order on one thread, because a stretch may move into room that an earlier one has
  // just left. If the stretch at 2 kept 3 of its 4 stitches, the one at 6 moves to 5.
  std::size_t to = before;
  for (const Stretch& stretch : stretches) {
    removed += stretch.next - stretch.at - stretch.kept;
    for (std::size_t from = stretch.at; from < stretch.at + stretch.kept; ++from, ++to)
      if (to != from) stitches[to] = std::move(stitches[from]);
  }
  stitches.erase(stitches.begin() + static_cast<std::ptrdiff_t>(to), stitches.end());
  design.PutStitches(std::move(stitches));
  return removed > 0;
}

}  // namespace

bool RemoveShortStitches(Zr4::IEmbSubDesign* design, int angleFactor, int maxShortLength,
                         bool selectedOnly) {
  // These tests come before anything is cleared, so a false from them leaves the design as it was.
  if (design == nullptr || design->GetColourCount() == 0) return false;
  if (!MaxShortLengthUsable(maxShortLength)) return false;

  if (auto* plain = dynamic_cast<Zr4::CEmbSubDesign*>(design))
    return RemoveShortStitchesInPlace(*plain, angleFactor, maxShortLength, selectedOnly);

  // The clone must be made before the clearing, since stitches and threads are read from it from
  // here on.
  const std::unique_ptr<Zr4::IEmbSubDesign> clone = design->Clone();
  design->ClearStitchesAndColours();
  const std::uint64_t threads = clone->GetColourCount();
  std::uint64_t threadIndex = 0;
  std::size_t removed = 0;

  std::vector<CEmbStitch> stitches;
  stitches.reserve(static_cast<std::size_t>(clone->GetStitchCount()));
  clone->VisitStitches([&stitches](const CEmbStitch& s, unsigned, unsigned) {
    stitches.push_back(s);
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });

  std::size_t at = 0;
  // Whatever comes before the first colour change belongs to no thread.
  for (; at < stitches.size() && stitches[at].type != EmbStitchType::ColourChange; ++at)
    design->AddStitch(stitches[at]);

  while (at < stitches.size()) {
    std::size_t next = at + 1;
    while (next < stitches.size() && stitches[next].type != EmbStitchType::ColourChange) ++next;
    if (threadIndex >= threads) {
      // A colour change without a thread of its own: kept as it came.
      for (; at < next; ++at) design->AddStitch(stitches[at]);
      continue;
    }
    const Zr4::CEmbThread thread = clone->GetColour(threadIndex);
    // The stitches are moved out and those places are not read again, as at then jumps to next.
    std::vector<CEmbStitch> block(
        std::make_move_iterator(stitches.begin() + static_cast<std::ptrdiff_t>(at)),
        std::make_move_iterator(stitches.begin() + static_cast<std::ptrdiff_t>(next)));
    if (!KeepsEveryStitch(thread)) {
      const std::size_t n = block.size();
      // As in the in-place variant, the upper end n - 1 keeps the last stitch of the block out of
      // the visible scope.
      std::pair<unsigned, unsigned> range{0, static_cast<unsigned>(n - 1)};
      CRemoveShortStitchesZr4 worker(maxShortLength, angleFactor);
      worker.RemoveShortStitches(
          block, range, selectedOnly ? ProcessingScope::Selected : ProcessingScope::Visible);
      removed += n - block.size();
    }
    for (CEmbStitch& s : block) {
      // A colour change is never part of a cleaned block, so it is still here to bring its thread
      // back into the cleared design.
      if (s.type == EmbStitchType::ColourChange)
        design->AddColourStitch(thread, s.position, s.flag, s.visible);
      else
        design->AddStitch(std::move(s));
    }
    ++threadIndex;
    at = next;
  }
  // Threads without a colour change of their own are not the pass's to drop.
  for (; threadIndex < threads; ++threadIndex) {
    // The count is read anew on each round, as the thread before it has just made the list longer.
    const std::uint64_t count = design->GetColourCount();
    design->SetColourCount(count + 1);
    design->SetColour(count, clone->GetColour(threadIndex));
  }
  return removed > 0;
}

}  // namespace KyvSoftware::StitchAlgorithms
