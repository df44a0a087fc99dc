#pragma once
// The range of drawing coordinates: within +-2^24 tenths of a millimetre (1.67 km) floats
// still hold every whole number, the lattice the hit tests, conversions and exports work
// on. The readers of drawings refuse points beyond it and transforms that are not finite,
// so that no file can bring values into a drawing that its arithmetic cannot carry.
#include <cmath>

#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

inline constexpr float kDrawingRange = 16777216.0f;

// False for NaN as well.
inline bool InDrawingRange(float v) { return std::fabs(v) <= kDrawingRange; }
inline bool InDrawingRange(const CommonTypes::PointF& p) { return InDrawingRange(p.x) && InDrawingRange(p.y); }

// The six values a node chunk stores.
inline bool IsFiniteTransform(const CMatrix3x3& m) {
  for (int i = 0; i < 6; ++i)
    if (!std::isfinite(m[i])) return false;
  return true;
}

}  // namespace KyvSoftware::RorodIdev
