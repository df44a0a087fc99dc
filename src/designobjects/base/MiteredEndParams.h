#pragma once
// How one end of a motif or satin line is finished.
#include <cstdint>

namespace ShapeListObjects {

enum LineEndMiterType : std::uint8_t {
  eMiterNone = 0,  // a square end
  eMiterSlantedLeft = 1,
  eMiterPointed = 2,
  eMiterSlantedRight = 3,
};

struct MiteredEndParams {
  LineEndMiterType type = eMiterNone;
  // Degrees; the engines use it only from 30 to 89 inclusive.
  std::uint32_t angle = 45;
};

}  // namespace ShapeListObjects
