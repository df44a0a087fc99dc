#pragma once
// The 3x3 transform of drawing nodes and renderers. Points are column vectors; the third
// row is (0, 0, 1) for every transform the system builds, yet it is kept and multiplied.
#include <array>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CMatrix3x3 {
 public:
  // The identity.
  CMatrix3x3() = default;
  // Nine values row by row: m0 m1 m2 / m3 m4 m5 / m6 m7 m8.
  explicit CMatrix3x3(const std::array<float, 9>& values) : m(values) {}

  static CMatrix3x3 MakeTranslation(float dx, float dy);
  // T(cx, cy) x S(sx, sy) x T(-cx, -cy): a scale about the point (cx, cy).
  static CMatrix3x3 MakeScale(float sx, float sy, float cx, float cy);

  // (A x B) maps a point through B first. Inline: the renderer and the bounds make one
  // product and a few dozen transforms for every path drawn or measured.
  friend CMatrix3x3 operator*(const CMatrix3x3& a, const CMatrix3x3& b) {
    CMatrix3x3 r;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        r[row * 3 + col] = a[row * 3] * b[col] + a[row * 3 + 1] * b[3 + col] + a[row * 3 + 2] * b[6 + col];
      }
    }
    return r;
  }
  friend bool operator==(const CMatrix3x3&, const CMatrix3x3&) = default;

  // Inverse of an affine matrix (third row 0, 0, 1); a zero determinant is not guarded.
  CMatrix3x3 AffineInverse() const;
  CommonTypes::PointF Transform(CommonTypes::PointF p) const {
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
  }

  float& operator[](int i) { return m[static_cast<std::size_t>(i)]; }
  float operator[](int i) const { return m[static_cast<std::size_t>(i)]; }

  std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Inverse of an affine transform, or nothing when it is singular or not finite.
optional<CMatrix3x3> InverseOf(const CMatrix3x3& m);

}  // namespace KyvSoftware::RorodIdev
