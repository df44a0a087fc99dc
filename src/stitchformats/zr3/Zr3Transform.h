#pragma once
// The placement arithmetic of Zr3 records: 2x2 matrices over column vectors, and origins
// in file units (thousandths of a millimetre, y growing upwards).
#include <cstdint>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Zr3Lib {

// Row-major: (a b / c d).
struct CMatrix2x2 {
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  friend bool operator==(const CMatrix2x2&, const CMatrix2x2&) = default;
};

struct CVector2Col {
  CVector2Col() = default;
  CVector2Col(double x, double y) : x(x), y(y) {}
  explicit CVector2Col(CommonTypes::PointI p) : x(p.x), y(p.y) {}
  double x = 0;
  double y = 0;
};

inline CMatrix2x2 operator*(const CMatrix2x2& m, const CMatrix2x2& n) {
  return {m.a * n.a + m.b * n.c, m.a * n.b + m.b * n.d, m.c * n.a + m.d * n.c, m.c * n.b + m.d * n.d};
}
inline CVector2Col operator*(const CMatrix2x2& m, const CVector2Col& v) {
  return {m.a * v.x + m.b * v.y, m.c * v.x + m.d * v.y};
}
inline CVector2Col operator+(const CVector2Col& p, const CVector2Col& q) { return {p.x + q.x, p.y + q.y}; }

// R(angle) . diag(mirrorX ? -1 : 1, mirrorY ? -1 : 1) . base; the angle in whole degrees.
CMatrix2x2 CalculateTMatrix(bool mirrorY, bool mirrorX, int angle, const CMatrix2x2& base);

// An origin in file units. Sums wrap around as 32-bit machine arithmetic does, so that
// hostile offsets cannot overflow.
struct CHiResVector {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CHiResVector&, const CHiResVector&) = default;
};

inline CHiResVector operator+(CHiResVector p, CHiResVector q) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(p.x) + static_cast<std::uint32_t>(q.x)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(p.y) + static_cast<std::uint32_t>(q.y))};
}

}  // namespace KyvSoftware::Zr3Lib
