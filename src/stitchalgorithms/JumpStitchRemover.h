#pragma once
// The long-jump hiding over the classic design: the same decisions as over a Zr4
// sub-design, written into the visibility flag (the second flag) of every stitch. Jumps
// are measured together with the stitch that ends them, and there is no pass that draws
// again what came in hidden.
#include <cstdint>
#include <memory>
#include <vector>

#include "stitchformats/AbsStitch.h"
#include "stitchformats/Design.h"
#include "zr4/emb/JumpStitchRemoverCore.h"

namespace KyvSoftware::StitchAlgorithms {

class CJumpStitchRemover : public CJumpStitchRemoverCore<CJumpStitchRemover, const CAbsStitch*> {
 public:
  using Entry = const CAbsStitch*;

  struct CDesignStitches {
    Entry* first = nullptr;  // null when there are no stitches
    Entry* end = nullptr;
    std::vector<std::uint8_t> result;  // per stitch: 1 drawn, 0 hidden
    std::vector<CAbsStitch> copies;
    std::vector<Entry> entries;  // one per stitch, into copies

    // Copies every stitch the reader yields, then lets go of the reader.
    void InitAndReleaseIter(IIterator<const CAbsStitch>& reader);
  };

  explicit CJumpStitchRemover(const IDesign& design);
  CJumpStitchRemover(const CJumpStitchRemover&) = delete;
  CJumpStitchRemover& operator=(const CJumpStitchRemover&) = delete;

  // Replaces result by one entry per stitch of the design: 1 drawn, 0 hidden.
  static void RemoveJumps(const IDesign& design, std::vector<std::uint8_t>& result);

  // After a trim, jumps and the first stitch that ends them are travel.
  void ProcessOutTrimJumps();
  void FinishPass() {}

  // Colour changes, stops and trims break lines; jumps and unknown types are skipped.
  static StitchKind Kind(const Entry& e) {
    switch (e->type) {
      case kAbsStitchNormal:
        return StitchKind::Regular;
      case kAbsStitchColourChange:
      case kAbsStitchStop:
      case kAbsStitchTrim:
        return StitchKind::Break;
      default:
        return StitchKind::Skipped;
    }
  }
  static PointI Position(const Entry& e) { return e->position; }
  CDesignStitches& Stitches() { return m_stitches; }
  const CDesignStitches& Stitches() const { return m_stitches; }

 private:
  [[maybe_unused]] const IDesign& m_design;
  CDesignStitches m_stitches;
};

// Fills result with one entry per stitch (1 drawn, 0 hidden); the design is not changed.
void HideIrrelevantLongStitches(const IDesign& design, std::vector<unsigned char>& result);

// Writes the decision into the visibility flag of every stitch.
void HideIrrelevantLongStitches(IDesign& design);

}  // namespace KyvSoftware::StitchAlgorithms
