#pragma once
// Float-to-integer conversion of coordinates: halves go away from zero, and the
// addition of the half happens in the precision of the value itself. Values beyond the
// int range (infinities included) saturate, and NaN gives INT_MIN, as the hardware
// conversion does; a plain cast of those is undefined.
#include <climits>

namespace KyvSoftware::Maths {

inline int RoundHalfAwayFromZero(double v) {
  if (v > 0) return v + 0.5 < 2147483648.0 ? static_cast<int>(v + 0.5) : INT_MAX;
  return 0.5 - v < 2147483648.0 ? -static_cast<int>(0.5 - v) : INT_MIN;
}

inline int RoundHalfAwayFromZero(float v) {
  if (v > 0) return v + 0.5f < 2147483648.0f ? static_cast<int>(v + 0.5f) : INT_MAX;
  return 0.5f - v < 2147483648.0f ? -static_cast<int>(0.5f - v) : INT_MIN;
}

}  // namespace KyvSoftware::Maths
