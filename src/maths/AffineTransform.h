#pragma once
// A 2x3 affine map in single precision: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
#include <cmath>

#include "fundamentals/CommonTypes.h"
#include "maths/Angles.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;
using CommonTypes::PointI;

struct AffineTransform {
  float a = 1.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;
  friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

static_assert(sizeof(AffineTransform) == 24);

inline PointF TransformPoint(const AffineTransform& t, PointF p) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// Integer points are mapped in float and rounded half away from zero.
inline PointI TransformPoint(const AffineTransform& t, PointI p) {
  const PointF q = TransformPoint(t, PointF{static_cast<float>(p.x), static_cast<float>(p.y)});
  return {RoundHalfAwayFromZero(q.x), RoundHalfAwayFromZero(q.y)};
}

// The rotation the transform applies, in degrees; the kernel's pi is 3.141592654.
inline double RotationInDegrees(const AffineTransform& t) {
  return std::atan2(static_cast<double>(t.b), static_cast<double>(t.a)) * 180.0 / kPiTenDigits;
}

}  // namespace KyvSoftware::Maths
