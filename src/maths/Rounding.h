#pragma once
// Float-to-integer conversion of coordinates: halves go away from zero, and the
// addition of the half happens in the precision of the value itself.

namespace KyvSoftware::Maths {

inline int RoundHalfAwayFromZero(double v) {
  return v > 0 ? static_cast<int>(v + 0.5) : -static_cast<int>(0.5 - v);
}

inline int RoundHalfAwayFromZero(float v) {
  return v > 0 ? static_cast<int>(v + 0.5f) : -static_cast<int>(0.5f - v);
}

}  // namespace KyvSoftware::Maths
