#pragma once
// A growable list of relative stitch records that readers and converters build, with
// the splitting of long moves into steps a machine file can hold.
#include <cstdint>
#include <vector>

#include "stitchformats/Stitch.h"

namespace KyvSoftware {

class CStitchBuildingArray {
 public:
  // Drops the contents and reserves room for capacity records; growBy is the least
  // growth when the room runs out.
  void SetSize(int capacity, int growBy);
  // The design's extent as a file states it.
  void SetMask(int width, int height) {
    m_maskX = width;
    m_maskY = height;
  }
  int GetMaskX() const { return m_maskX; }
  int GetMaskY() const { return m_maskY; }

  int GetCount() const { return static_cast<int>(m_records.size()); }
  // kNoStitch outside 0 ... count - 1.
  CStitch GetStitch(int i) const;
  // 0, or 1 and nothing stored outside 0 ... count - 1.
  int PutStitch(int i, const CStitch& record);
  void Add(const CStitch& record);

  // Appends the move from (x0, y0) to (x1, y1): n = floor(length / maxLength) jumps of
  // the step (dx, dy) * maxLength / length rounded half away from zero, then the rest
  // with the command; a rest within 5 on both axes after at least one jump goes into the
  // last jump, which takes the command. A zero move appends (command, 0, 0) only with
  // keepZero. maxLength is taken within 1 ... 122 so that every step, rest included,
  // stays within maxLength + 5 and fits a record; a rest that the rounding of many steps
  // pushed beyond that is split again by the same rule.
  void AddLongStitch(int x0, int y0, int x1, int y1, double maxLength, std::uint8_t command,
                     bool keepZero);
  // The same for a move given as its steps.
  void AddLongMove(std::int64_t dx, std::int64_t dy, double maxLength, std::uint8_t command,
                   bool keepZero);

  // The sums of the steps of all stitch and jump records.
  void GetNeedlePosition(int* x, int* y) const;
  void Rotate180Degree();
  void ClearStitches();

  const std::vector<CStitch>& Records() const { return m_records; }

 private:
  std::vector<CStitch> m_records;
  int m_growBy = 1;
  int m_maskX = 0;
  int m_maskY = 0;
};

}  // namespace KyvSoftware
