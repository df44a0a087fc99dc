#pragma once
// The hoops a JEF file names by code, and the one its writer picks for a design.
#include <optional>
#include <span>

namespace KyvSoftware::StitchFormats {

struct JefHoop {
  int code;
  int width;  // tenths of a millimetre
  int height;
};

// Every hoop, in the order of its code.
std::span<const JefHoop> JefHoops();

// The code of the hoop the writer picks for a design of width x height (tenths of a
// millimetre) when no hoop is asked for: the first, in the order 50 x 50, 126 x 110,
// 140 x 200 and 200 x 200 mm, that is larger on both sides. Absent when none is: the
// writer then names the 110 x 110 mm hoop (code 0).
std::optional<int> JefFittingHoop(int width, int height);

// The largest hoop, which a design must be smaller than on both sides to fit any.
const JefHoop& JefLargestHoop();

}  // namespace KyvSoftware::StitchFormats
