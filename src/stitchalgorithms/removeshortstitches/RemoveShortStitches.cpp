/*
 * Thins out short stitches in a classic design by working on a copy of its stitch list. Runs of
 * normal and jump stitches gather in a pending block; another type of stitch, or an unselected one
 * in selected mode, closes the block, which is cleaned and appended to the output ahead of that
 * stitch. The design is written after the last stop check, so a stopped run leaves it untouched.
 * Progress and stop requests go through one optional sink, whose status becomes 1 for a stop and 2
 * at 100 percent.
 */
#include "stitchalgorithms/removeshortstitches/RemoveShortStitches.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "maths/PlanarGeometry.h"
#include "stitchalgorithms/removeshortstitches/ShortStitchScore.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::StitchAlgorithms {

namespace {

// The search is case-sensitive and matches anywhere in the manufacturer text.
bool IsCutworkColour(const IDesign& design, std::int32_t colourIndex) {
  const ColourData colour = design.GetColour(static_cast<std::size_t>(colourIndex));
  return ColourDataText(colour.manufacturer).find("Cutwork") != std::string::npos;
}

bool MaxShortLengthUsable(int maxShortLength) { return maxShortLength > 2; }

}  // namespace

bool CRemoveShortStitches::RemoveShortStitches(IDesign* design, bool selectedOnly) {
  if (design == nullptr || !MaxShortLengthUsable(m_maxShortLength)) return false;
  CAbsStitchList list;
  list.Assign(static_cast<const IDesign*>(design)->GetStitchReader());
  if (m_progress != nullptr) {
    ReportProgress(20);
    // A stop is noticed only here and right after the pass, not while the stitches are being
    // walked.
    if (ToStop()) {
      m_progress->status = 1;
      return false;
    }
    const ProgressBlock block{0.2, 0.5};
    RemoveShortStitches(design, list, &block, selectedOnly);
    if (ToStop()) {
      m_progress->status = 1;
      return false;
    }
  } else {
    RemoveShortStitches(design, list, nullptr, selectedOnly);
  }
  try {
    CSimpleDesign::AssignStitchesUsingExistingColours(*design, list.begin(), list.end());
  } catch (const std::out_of_range&) {
    // More colour changes than colours to give them: the design is left as it was.
    return false;
  }
  // Reached only once the stitches are in the design; a failed assignment leaves the sink without
  // this final 100.
  if (m_progress != nullptr) ReportProgress(100);
  return true;
}

bool CRemoveShortStitches::RemoveShortStitches(IDesign* design, CAbsStitchList& list,
                                               const ProgressBlock* block, bool selectedOnly) {
  if (!MaxShortLengthUsable(m_maxShortLength)) return false;
  CAbsStitchList pending, output;
  const double count = static_cast<double>(list.size());
  std::size_t i = 0;
  for (const CAbsStitch& s : list) {
    // With 10 stitches, the one at index 5 reports 5 * 0.7 / 10 = 0.35 of the block. An empty list
    // never gets here, so count is not zero.
    AssignProgressPosition(block, static_cast<double>(i++) * 0.7 / count);
    const bool candidate = s.type == kAbsStitchNormal || s.type == kAbsStitchJump;
    if (candidate && (!selectedOnly || s.flag != 0)) {
      pending.push_back(s);
    } else {
      // The block goes out before the stitch that ended it, which keeps the sewing order. Stitches
      // on either side of that stitch are never scored against each other.
      ProcessBlock(pending, design, output);
      output.push_back(s);
    }
  }
  ProcessBlock(pending, design, output);
  if (!output.empty()) {
    list.clear();
    const double size = static_cast<double>(output.size());
    std::size_t j = 0;
    for (const CAbsStitch& s : output) {
      AssignProgressPosition(block, 0.8 + static_cast<double>(j++) * 0.2 / size);
      list.push_back(s);
    }
  }
  return true;
}

void CRemoveShortStitches::ProcessBlock(CAbsStitchList& block, const IDesign* design,
                                        CAbsStitchList& output) {
  if (block.empty()) return;
  // The first stitch's colour decides for the whole block. Without a design there is no colour to
  // look up, and the block is cleaned.
  if (design == nullptr || !IsCutworkColour(*design, block.front().colourIndex))
    RemoveShortStitchesInBlock(block);
  // Splicing moves the nodes and leaves block empty, ready for the caller to fill again.
  output.splice(output.end(), block);
}

void CRemoveShortStitches::RemoveShortStitchesInBlock(CAbsStitchList& block) {
  if (!MaxShortLengthUsable(m_maxShortLength)) return;
  DeleteShortStitches(
      block, [&](CAbsStitchList::iterator at) { return GetScoreFromCurrentPosition(block, at); });
}

double CRemoveShortStitches::GetScoreFromCurrentPosition(CAbsStitchList& list,
                                                         CAbsStitchList::iterator position) const {
  if (!MaxShortLengthUsable(m_maxShortLength)) return 0;
  // The begin test must come before std::prev and the end test before std::next. In a block of two
  // stitches no position gets past this line.
  if (position == list.begin() || position == list.end() || std::next(position) == list.end())
    return 0;
  const CAbsStitch& p = *std::prev(position);
  const CAbsStitch& b = *position;
  const CAbsStitch& s = *std::next(position);
  // A jump carries the needle: it is neither short nor straight.
  if (p.type == kAbsStitchJump || b.type == kAbsStitchJump || s.type == kAbsStitchJump) return 0;
  const double d1 = Maths::DistanceBetween2Points(p.position, b.position);
  const double d2 = Maths::DistanceBetween2Points(b.position, s.position);
  // A stitch lying on a neighbour gets -1 before the angle is taken, since a segment without
  // length has no direction.
  if (d1 == 0 || d2 == 0) return -1;
  const double angle = Maths::GetInternalAngleAtMidPoint(p.position, b.position, s.position);
  return ShortStitchScore(d1, d2, angle, m_maxShortLength, m_angleFactor);
}

void CRemoveShortStitches::AssignProgressPosition(const ProgressBlock* block, double fraction) {
  if (block == nullptr) return;
  ReportProgress(PercentOfProgress(*block, fraction));
}

void CRemoveShortStitches::ReportProgress(int value) {
  if (m_progress == nullptr) return;
  m_progress->ReportPercent(value);
  if (value == 100) m_progress->status = 2;
}

bool CRemoveShortStitches::ToStop() const {
  return m_progress != nullptr && m_progress->StopRequested();
}

bool RemoveShortStitches(IDesign* design, int angleFactor, int maxShortLength,
                         ISubThreadProgress* progress) {
  CRemoveShortStitches worker(maxShortLength, angleFactor, progress);
  return worker.RemoveShortStitches(design, false);
}

bool RemoveShortStitchesSelected(IDesign* design, int angleFactor, int maxShortLength,
                                 ISubThreadProgress* progress) {
  CRemoveShortStitches worker(maxShortLength, angleFactor, progress);
  return worker.RemoveShortStitches(design, true);
}

}  // namespace KyvSoftware::StitchAlgorithms
