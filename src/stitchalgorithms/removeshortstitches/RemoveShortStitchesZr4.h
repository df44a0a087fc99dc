#pragma once
// Short-stitch removal over a Zr4 sub-design: in every colour block, a stitch one of whose
// segments is short goes when the path runs on straight enough through it; the best of a
// run of candidates goes first and its neighbours are scored again.
#include <cstddef>
#include <utility>
#include <vector>

#include "zr4/emb/EmbStitch.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithms {

// Which regular stitches of a block take part; any other value: none.
enum class ProcessingScope : int {
  Visible = 0,   // numbered (from 1) within the given range, both ends included
  Selected = 1,  // the first flag is set
};

class CRemoveShortStitchesZr4 {
 public:
  CRemoveShortStitchesZr4() = default;
  CRemoveShortStitchesZr4(int maxShortLength, double angleFactor)
      : m_maxShortLength(maxShortLength), m_angleFactor(angleFactor) {}
  virtual ~CRemoveShortStitchesZr4() = default;

  // The pass over one stitch vector. False, and nothing changed, for a maximum short
  // length of 2 or less, which leaves no room for the angle to count.
  bool RemoveShortStitches(std::vector<Zr4::CEmbStitch>& stitches,
                           std::pair<unsigned int, unsigned int>& range, ProcessingScope scope);
  // The same over count stitches in place: the kept ones close up at the front, and their
  // number is the answer.
  std::size_t RemoveShortStitches(Zr4::CEmbStitch* stitches, std::size_t count,
                                  const std::pair<unsigned int, unsigned int>& range, ProcessingScope scope);
  // Cleans a non-empty block and moves it to output.
  void ProcessBlock(std::vector<Zr4::CEmbStitch>& block, std::vector<Zr4::CEmbStitch>& output);
  void RemoveShortStitchesInBlock(std::vector<Zr4::CEmbStitch>& block);
  // The same over count stitches in place; returns how many are kept, at the front.
  std::size_t RemoveShortStitchesInBlock(Zr4::CEmbStitch* block, std::size_t count) const;
  // 0 for the first and the last stitch, which have no two segments.
  double GetScoreFromCurrentPosition(std::vector<Zr4::CEmbStitch>& block, int i) const;
  // The score of b between p and s, their coordinates taken as floats.
  double ScoreOf(const CommonTypes::PointI& p, const CommonTypes::PointI& b,
                 const CommonTypes::PointI& s) const;
  // The score of the middle point.
  double Score(const float& x1, const float& y1, const float& x2, const float& y2, const float& x3,
               const float& y3) const;

  int m_maxShortLength = 8;  // tenths of a millimetre
  double m_angleFactor = 160;
};

double DistanceBetween2Points(float x1, float y1, float x2, float y2);

// Runs a worker over stitches; false only when maxShortLength is 2 or less.
bool RemoveShortStitchesInVisible(std::vector<Zr4::CEmbStitch>& stitches,
                                  std::pair<unsigned int, unsigned int>& range, int angleFactor,
                                  int maxShortLength);
bool RemoveShortStitchesInSelected(std::vector<Zr4::CEmbStitch>& stitches,
                                   std::pair<unsigned int, unsigned int>& range, int angleFactor,
                                   int maxShortLength);

// Every colour block but those of cutwork and felting needles, in the visible scope (the
// last stitch of a block stays) or in the selected one. True when a stitch went; false,
// and nothing changed, for a null design, one without threads, or a maximum short length
// of 2 or less. Stitches before the first colour change, colour changes without a thread
// of their own and threads without a colour change are kept as they are.
bool RemoveShortStitches(Zr4::IEmbSubDesign* design, int angleFactor, int maxShortLength,
                         bool selectedOnly);

}  // namespace KyvSoftware::StitchAlgorithms
