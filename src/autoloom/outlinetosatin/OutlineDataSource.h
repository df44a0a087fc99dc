#pragma once
// The input of the outline-to-satin engine: one outer outline and its holes as closed pixel
// outlines, read by index (0 the outer outline, 1 onward the holes).
#include <cstddef>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware {

class IOutlineDataSource {
 public:
  // (size_t)-1 for a source without any outline.
  virtual std::size_t GetNumberOfInnerOutlines() const = 0;
  // Appends every step-th point of the outline, the first and last always among them, each
  // distinct point once; out is not cleared. False, nothing appended, for an index past the
  // last outline or a step of 0.
  virtual bool GetOutlinePixels(std::size_t outlineIndex, std::size_t step,
                                std::vector<CommonTypes::PointI>& out) const = 0;
  virtual ~IOutlineDataSource() = default;
};

}  // namespace KyvSoftware
