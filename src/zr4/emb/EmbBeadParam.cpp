#include "zr4/emb/EmbBeadParam.h"

#include <stdexcept>

#include "maths/Rounding.h"

namespace KyvSoftware::Zr4::RecreationParams {

void BeadsElement::Transform(const Maths::AffineTransform& t) {
  if (type == 0 || !followPath) {
    double degrees = Maths::RotationInDegrees(t) + angle / 10.0;
    if (degrees < 0) degrees += 360.0;
    angle = static_cast<std::uint16_t>(Maths::RoundHalfAwayFromZero(degrees * 10.0));
  }
  point = Maths::TransformPoint(t, point);
  for (auto& entry : points) {  // corner flags stay
    const CommonTypes::PointF q =
        Maths::TransformPoint(t, CommonTypes::PointF{entry.first.x, entry.first.y});
    entry.first = libZr4::Zr4PointF{q.x, q.y};
  }
}

std::unique_ptr<libZr4::RecreationParameters> CEmbBeadParam::Clone() const {
  return std::make_unique<CEmbBeadParam>(*this);
}

void CEmbBeadParam::UpdateBounds(CommonTypes::RectI&) const {
  throw std::logic_error("CEmbBeadParam::UpdateBounds: bead placement is not available yet");
}

void CEmbBeadParam::Transform(const Maths::AffineTransform& t) {
  for (auto& element : elements) element.Transform(t);
}

}  // namespace KyvSoftware::Zr4::RecreationParams
