#pragma once
// A pattern of pixel offsets around a tested pixel, each with a condition: 1 the pixel
// there must be set, 0 it must not be, any other value (2, and 4 as set by default)
// does not matter.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

class CStructuringElement {
 public:
  using PointI = CommonTypes::PointI;

  CStructuringElement() = default;
  virtual ~CStructuringElement();

  // The 3 x 3 block in raster order from (-1, -1) to (1, 1), every condition 4.
  void SetSimple();
  // n offsets from n (x, y) int pairs; n conditions, or every condition 4 when null.
  // A negative n counts as 0.
  void Set(int n, const int* offsets, const int* conditions);
  // Overwrites the current count of conditions.
  void SetInfo(const int* conditions);

  int Count() const { return static_cast<int>(m_offsets.size()); }
  const std::vector<PointI>& Offsets() const { return m_offsets; }
  const std::vector<int>& Conditions() const { return m_conditions; }

 private:
  std::vector<PointI> m_offsets;
  std::vector<int> m_conditions;
};

}  // namespace KyvSoftware
