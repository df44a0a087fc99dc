#include "draw/Matrix3x3.h"

#include <cmath>

namespace KyvSoftware::RorodIdev {

CMatrix3x3 CMatrix3x3::MakeTranslation(float dx, float dy) {
  return CMatrix3x3({1, 0, dx, 0, 1, dy, 0, 0, 1});
}

CMatrix3x3 CMatrix3x3::MakeScale(float sx, float sy, float cx, float cy) {
  return MakeTranslation(cx, cy) * CMatrix3x3({sx, 0, 0, 0, sy, 0, 0, 0, 1}) * MakeTranslation(-cx, -cy);
}

CMatrix3x3 CMatrix3x3::AffineInverse() const {
  const float det = m[0] * m[4] - m[3] * m[1];
  return CMatrix3x3({m[4] / det, -m[1] / det, (m[1] * m[5] - m[4] * m[2]) / det,  //
                     -m[3] / det, m[0] / det, (m[3] * m[2] - m[0] * m[5]) / det,  //
                     0, 0, 1});
}

optional<CMatrix3x3> InverseOf(const CMatrix3x3& m) {
  const float det = m[0] * m[4] - m[3] * m[1];
  if (det == 0 || !std::isfinite(det)) return {};
  const CMatrix3x3 inverse = m.AffineInverse();
  for (const float v : inverse.m)
    if (!std::isfinite(v)) return {};
  return inverse;
}

}  // namespace KyvSoftware::RorodIdev
