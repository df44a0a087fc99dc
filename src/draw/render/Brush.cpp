#include "draw/render/Brush.h"

namespace KyvSoftware::RorodIdev {

std::unique_ptr<Brush> CreateBrush(const FillProperties& fill, const CMatrix3x3& matrix) {
  if (fill.m_type == FillSolid) return std::make_unique<SolidBrush>(fill.m_colour);
  const CommonTypes::PointF start = matrix.Transform(fill.m_gradientStart);
  const CommonTypes::PointF end = matrix.Transform(fill.m_gradientEnd);
  // A gradient squeezed onto one point has one colour left; NaN compares unequal.
  if (start.x == end.x && start.y == end.y) return std::make_unique<SolidBrush>(fill.m_colour);
  return nullptr;
}

}  // namespace KyvSoftware::RorodIdev
