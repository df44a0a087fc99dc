#pragma once
// Rings filled together under the non-zero winding rule, told for a filler that takes the
// even-odd rule: mostly the same rings cover the same area; where rings that do not cross
// lie inside others the same way round, leaving some of them out does; where rings cross
// or touch, the outlines of what they fill take their place, and every other ring stays as
// it is.
#include <cstddef>
#include <functional>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

struct EvenOddEquivalent {
  enum class Kind {
    Same,        // the rings as they are
    Subset,      // the rings whose keep entry is set
    Outlines,    // the rings whose keep entry is set, and the outlines
    TooComplex,  // more rings, edges, crossings or work than the bounds allow: nothing is known
  };
  Kind kind = Kind::Same;
  std::vector<bool> keep;  // one per ring; all set but for Subset and Outlines
  // Outlines: closed implicitly, crossing neither one another nor a kept ring; each in
  // place of a ring it replaces (placeOf), the first of those it comes from.
  std::vector<std::vector<CommonTypes::PointF>> outlines;
  std::vector<std::size_t> placeOf;
  // Outlines: for each side of each outline, from its point k to the next, the ring it
  // runs along (kNoRing for none; of rings that coincide there, one kept along the run of
  // sides as far as it goes) and where it begins and ends on it, as positions on the ring
  // as given (or as finer gave it): its point i is at i, a point a share t of the way on to
  // the next at i + t. to may pass the ring's ends by less than 2.
  static constexpr std::size_t kNoRing = static_cast<std::size_t>(-1);
  struct Along {
    std::size_t ring = kNoRing;
    double from = 0, to = 0;
  };
  std::vector<std::vector<Along>> along;
};

// The rings again, closer to what they stand for, when the outline of a group of them that
// meet is to be made.
struct FinerRings {
  // How far from what they stand for the rings of a group may lie, from the larger side of
  // the group's box.
  std::function<double(double size)> tolerance;
  // Ring i within tolerance of what it stands for, or nothing when ring i as given is;
  // false when it would be more than can be made.
  std::function<bool(std::size_t i, double tolerance, std::vector<CommonTypes::PointF>& ring)> ring;
  // Whether ring i is what it stands for, of straight sides: the rings of a group of such
  // lie as near one another as they are drawn, within their rounding.
  std::function<bool(std::size_t i)> straight;
};

// Rings are closed implicitly (a last point equal to the first is allowed); their points
// must be finite. Rings of fewer than three distinct points cover nothing and are kept.
// Rings that coincide throughout fill as one ring wound as often as they wind together:
// one of them is kept or none. Exact on a grid of 2^28 steps over the rings' bounding box.
// Without finer, the outlines are made of the rings as given; with it, of the finer rings,
// and where the outline runs along rings that lie within the group's tolerance of one
// another (of rings all straight, their rounding) it may keep to one of them. workLeft, when given, is what the searches and
// sweeps may take, in steps of a few nanoseconds, shared with other answers: what this one
// takes is taken off, and past it the answer is TooComplex.
EvenOddEquivalent EvenOddEquivalentOfNonZero(const std::vector<std::vector<CommonTypes::PointF>>& rings,
                                             const FinerRings* finer = nullptr, double* workLeft = nullptr);

}  // namespace KyvSoftware::Maths
