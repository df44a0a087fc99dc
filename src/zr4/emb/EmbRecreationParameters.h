#pragma once
// Recreation parameters of the design model: they cover part of the design and move
// with its stitches.
#include "fundamentals/CommonTypes.h"
#include "maths/AffineTransform.h"
#include "zr4/io/RecreationParameters.h"

namespace KyvSoftware::Zr4::RecreationParams {

class CEmbRecreationParameters : public libZr4::RecreationParameters {
 public:
  // Grows the rectangle by what the parameters cover.
  virtual void UpdateBounds(CommonTypes::RectI& bounds) const = 0;
  virtual void Transform(const Maths::AffineTransform& t) = 0;
};

}  // namespace KyvSoftware::Zr4::RecreationParams
