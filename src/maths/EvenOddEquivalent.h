#pragma once
// Rings filled together under the non-zero winding rule, told for a filler that takes the
// even-odd rule: mostly the same rings cover the same area; where rings that do not cross
// lie inside others the same way round, leaving some of them out does; where rings cross,
// the outlines of the area they cover take their place.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

struct EvenOddEquivalent {
  enum class Kind {
    Same,        // the rings as they are
    Subset,      // the rings whose keep entry is set
    Outlines,    // the outlines in place of all the rings
    TooComplex,  // more rings, edges or crossings than the bounds allow: nothing is known
  };
  Kind kind = Kind::Same;
  std::vector<bool> keep;  // Subset: one per ring
  // Outlines: closed implicitly, none crossing another; they cover the area under either
  // rule.
  std::vector<std::vector<CommonTypes::PointF>> outlines;
};

// Rings are closed implicitly (a last point equal to the first is allowed); their points
// must be finite. Rings of fewer than three distinct points cover nothing and are kept.
// Exact on a grid of 2^28 steps over the rings' bounding box.
EvenOddEquivalent EvenOddEquivalentOfNonZero(const std::vector<std::vector<CommonTypes::PointF>>& rings);

}  // namespace KyvSoftware::Maths
