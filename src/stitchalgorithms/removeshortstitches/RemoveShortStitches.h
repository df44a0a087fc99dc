#pragma once
// Short-stitch removal over the classic design: the same scores and deletion walk as over
// a Zr4 sub-design, over the whole stitch list at once, with jumps taking part in blocks
// but never scored, and progress reported to an optional sink.
#include "fundamentals/Progress.h"
#include "stitchformats/AbsStitchList.h"
#include "stitchformats/Design.h"

namespace KyvSoftware::StitchAlgorithms {

class CRemoveShortStitches {
 public:
  CRemoveShortStitches() = default;
  CRemoveShortStitches(int maxShortLength, double angleFactor, ISubThreadProgress* progress)
      : m_maxShortLength(maxShortLength), m_angleFactor(angleFactor), m_progress(progress) {}
  virtual ~CRemoveShortStitches() = default;

  // True unless the sink asked to stop (its status then 1, the design unchanged); false
  // too, and nothing changed, for a null design, a maximum short length of 2 or less, or
  // more colour changes than colours.
  bool RemoveShortStitches(IDesign* design, bool selectedOnly);
  // The pass over the list; progress within the block from 0 to 0.7 while reading the
  // stitches, from 0.8 to 1 while writing them back.
  bool RemoveShortStitches(IDesign* design, CAbsStitchList& list, const ProgressBlock* block,
                           bool selectedOnly);
  // Cleans a non-empty block, unless its thread is a cutwork needle, and moves it to
  // output.
  void ProcessBlock(CAbsStitchList& block, const IDesign* design, CAbsStitchList& output);
  void RemoveShortStitchesInBlock(CAbsStitchList& block);
  // 0 at the first and the last position, and next to or at a jump.
  double GetScoreFromCurrentPosition(CAbsStitchList& list, CAbsStitchList::iterator position) const;

  void AssignProgressPosition(const ProgressBlock* block, double fraction);
  void ReportProgress(int value);
  bool ToStop() const;

  int m_maxShortLength = 8;  // tenths of a millimetre
  double m_angleFactor = 160;
  ISubThreadProgress* m_progress = nullptr;  // not owned
};

bool RemoveShortStitches(IDesign* design, int angleFactor, int maxShortLength,
                         ISubThreadProgress* progress);
// Only the stitches whose first flag is set take part.
bool RemoveShortStitchesSelected(IDesign* design, int angleFactor, int maxShortLength,
                                 ISubThreadProgress* progress);

}  // namespace KyvSoftware::StitchAlgorithms
