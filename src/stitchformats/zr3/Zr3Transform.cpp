#include "stitchformats/zr3/Zr3Transform.h"

#include <cmath>

#include "maths/Angles.h"

namespace KyvSoftware::Zr3Lib {

CMatrix2x2 CalculateTMatrix(bool mirrorY, bool mirrorX, int angle, const CMatrix2x2& base) {
  // Degrees to radians with the constant the format's files were written with.
  const double t = angle * Maths::kDegreesToRadiansTenDigitPi;
  const double c = std::cos(t);
  const double s = std::sin(t);
  const CMatrix2x2 rotation{c, -s, s, c};
  const CMatrix2x2 mirror{mirrorX ? -1.0 : 1.0, 0, 0, mirrorY ? -1.0 : 1.0};
  return rotation * mirror * base;
}

}  // namespace KyvSoftware::Zr3Lib
