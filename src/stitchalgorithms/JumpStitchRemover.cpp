/*
 * Copies a design's stitches, lets the inherited passes judge them, and delivers one byte per
 * stitch, either to the caller's vector or into the stitches' visible field. Copies, pointers and
 * bytes share one index order, so byte i belongs to the i-th stitch read.
 */
#include "stitchalgorithms/JumpStitchRemover.h"

namespace KyvSoftware::StitchAlgorithms {

void CJumpStitchRemover::CDesignStitches::InitAndReleaseIter(IIterator<const CAbsStitch>& reader) {
  copies.clear();
  copies.reserve(65536);
  for (reader.First(); !reader.IsDone(); reader.Next()) copies.push_back(reader.GetCurrentItem());
  reader.Release();
  // Pointers are taken only after copies has stopped growing, since a reallocation beyond 65536
  // stitches would leave earlier ones dangling.
  entries.clear();
  entries.reserve(copies.size());
  for (const CAbsStitch& s : copies) entries.push_back(&s);
  result.assign(entries.size(), 1);
  first = entries.empty() ? nullptr : entries.data();
  end = entries.empty() ? nullptr : entries.data() + entries.size();
}

CJumpStitchRemover::CJumpStitchRemover(const IDesign& design) : m_design(design) {
  const std::unique_ptr<IIterator<const CAbsStitch>> reader = design.GetStitchReader();
  if (reader) m_stitches.InitAndReleaseIter(*reader);
}

void CJumpStitchRemover::RemoveJumps(const IDesign& design, std::vector<std::uint8_t>& result) {
  CJumpStitchRemover worker(design);
  worker.SetRangeToAll();
  worker.ProcessAll();
  result = worker.Result();
}

void CJumpStitchRemover::ProcessOutTrimJumps() {
  bool afterTrim = false;
  bool inTravel = false;
  for (Entry* e = First(); e != nullptr && e < End(); ++e) {
    switch ((*e)->type) {
      case kAbsStitchTrim:
        // inTravel stays set here, so in trim, jump, trim, normal the closing normal stitch is
        // still hidden.
        afterTrim = true;
        break;
      case kAbsStitchJump:
        if (afterTrim) {
          MarkDrawStitches(false, e, e);
          inTravel = true;
          afterTrim = false;
        } else if (inTravel) {
          MarkDrawStitches(false, e, e);
        }
        break;
      case kAbsStitchNormal:
        if (inTravel) MarkDrawStitches(false, e, e);
        // A normal stitch uses up the trim: in trim, normal, jump the jump keeps the mark it had
        // from the earlier passes.
        afterTrim = false;
        inTravel = false;
        break;
      case kAbsStitchColourChange:
      case kAbsStitchStop:
        afterTrim = false;
        inTravel = false;
        break;
      default:
        break;
    }
  }
}

void HideIrrelevantLongStitches(const IDesign& design, std::vector<unsigned char>& result) {
  result.clear();
  result.reserve(design.GetStitchCount());
  CJumpStitchRemover::RemoveJumps(design, result);
}

void HideIrrelevantLongStitches(IDesign& design) {
  std::vector<std::uint8_t> result;
  CJumpStitchRemover::RemoveJumps(design, result);
  const std::shared_ptr<IIterator<CAbsStitch>> reader = design.GetStitchReader();
  if (!reader) return;
  std::size_t i = 0;
  for (reader->First(); !reader->IsDone(); reader->Next(), ++i) {
    CAbsStitch s = reader->GetCurrentItem();
    // A stitch past the end of result counts as hidden. The change is made on a copy, which
    // SetCurrentItem hands back.
    s.visible = i < result.size() && result[i] != 0 ? 1 : 0;
    reader->SetCurrentItem(s);
  }
}

}  // namespace KyvSoftware::StitchAlgorithms
