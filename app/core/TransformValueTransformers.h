#pragma once
// The transform window's two transformers: the rotation and shears shown turned by a
// quarter turn and kept within 0 to 360 degrees, and scales shown as percentages. Nothing
// goes to nothing; a value of another kind gives the name of that kind as text.
#include "core/Binding.h"

// Forward value + 90, reverse value - 90, each then brought into 0 to 360 (360 itself
// stays 360, so 270 shows as 360 and not 0). An angle that is not finite gives nothing.
class KyvAngleTransformer1 : public Runtime::ValueTransformer {
 public:
  static constexpr double kOffset = 90.0;

  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override;

  // Below 0 comes up to [0, 360), above 360 down to (0, 360]; whole turns are taken off at
  // once, so a huge angle costs no more than a small one.
  static double IntoFullTurn(double degrees);
};

// Forward value × 100 (1.0 shows as 100), reverse value / 100.
class KyvPercentTransformer : public Runtime::ValueTransformer {
 public:
  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override;
};
