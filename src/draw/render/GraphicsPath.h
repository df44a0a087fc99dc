#pragma once
// What a graphics context fills and strokes: sub-paths of straight and cubic sections in
// final drawing coordinates (every node transform applied), with a fill rule.
#include <cstdint>
#include <vector>

#include "draw/Curve.h"

namespace KyvSoftware::RorodIdev {

class GraphicsPath {
 public:
  // Fill rules.
  static constexpr std::int32_t NonZero = 0;
  static constexpr std::int32_t EvenOdd = 1;

  struct Curve {
    // Line sections are two points, cubic ones four (start, two controls, end); one
    // section's end is normally the next one's start. Other kinds are drawn as nothing.
    BrokenUpCurve sections;
    bool closed = false;  // closed back to the first point
  };

  // Appends one sub-path holding a copy of the sections, neither checked nor merged.
  void AddCurveBits(const BrokenUpCurve& sections, bool closed);
  // The same, taking the sections over instead of copying them.
  void AddCurveBits(BrokenUpCurve&& sections, bool closed);

  std::vector<Curve> curves;
  std::int32_t fillMode = NonZero;
};

}  // namespace KyvSoftware::RorodIdev
