#pragma once
// Cells placed around a pixel by the morphological filters: an offset and a code per cell.
// Codes of the edge templates: 1 the cell must have the centre's colour, 0 and 2 it must
// not (a 2-cell is repainted when the template fires), anything else is not tested.
#include <cstdint>
#include <span>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Graphics {

class CStructuringElement {
 public:
  static constexpr std::int32_t kUntested = 4;

  CStructuringElement() = default;
  // Without codes every cell gets kUntested.
  CStructuringElement(std::int32_t count, const CommonTypes::PointI* offsets, const std::int32_t* info = nullptr);
  virtual ~CStructuringElement() = default;

  void Set(std::int32_t count, const CommonTypes::PointI* offsets, const std::int32_t* info = nullptr);
  // The nine offsets of the 3 x 3 square, row by row from (-1, -1).
  void Set3x3();
  // Copies count codes.
  void SetInfo(const std::int32_t* codes);

  static std::span<const CommonTypes::PointI> Get3x3Array();
  // Shared elements built once, codes kUntested.
  static const CStructuringElement& Get3x3();
  static const CStructuringElement& Get3x3Cross();

  std::vector<CommonTypes::PointI> offsets;
  std::vector<std::int32_t> info;
  std::int32_t count = 0;
};

}  // namespace KyvSoftware::Graphics
