#pragma once
// The small transformers the panels' bindings use: integer tests for showing and enabling
// controls, the fill angle between the drawing's convention and the one shown, a text
// colour for a truth value, the zoom slider's logarithmic scale, a percentage text and
// millimetre rounding. Nothing goes to nothing unless said otherwise; a value of a kind a
// transformer does not take gives the name of that kind as text. They keep no state
// after construction.
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Binding.h"
#include "maths/ZoomAdjuster.h"

// Raised by the integer tests' base classes, which have no integer of their own.
class TransformNotImplemented : public std::logic_error {
 public:
  TransformNotImplemented()
      : std::logic_error("You should not use KYVTransformerIsX or KYVTransformerIsNotX directly") {}
  static const char* Name() { return "KYVTransformNotImplemented"; }
};

// A number (its integer part; nothing and other kinds read as 0) compared with X: the
// number 1 when equal, else 0.
class KYVTransformerIsX : public Runtime::ValueTransformer {
 public:
  // The compared integer; the base class has none and throws TransformNotImplemented.
  virtual int X() const { throw TransformNotImplemented(); }
  Runtime::Value Transform(const Runtime::Value& value) const override;

 protected:
  virtual bool Answer(bool equal) const { return equal; }
};

// 1 when different.
class KYVTransformerIsNotX : public KYVTransformerIsX {
 protected:
  bool Answer(bool equal) const override { return !equal; }
};

template <int N, class Base>
class KYVTransformerWithX : public Base {
 public:
  int X() const override { return N; }
};

using KYVTransformerIs0 = KYVTransformerWithX<0, KYVTransformerIsX>;
using KYVTransformerIs1 = KYVTransformerWithX<1, KYVTransformerIsX>;
using KYVTransformerIs2 = KYVTransformerWithX<2, KYVTransformerIsX>;
using KYVTransformerIs3 = KYVTransformerWithX<3, KYVTransformerIsX>;
using KYVTransformerIs4 = KYVTransformerWithX<4, KYVTransformerIsX>;
using KYVTransformerIsNot0 = KYVTransformerWithX<0, KYVTransformerIsNotX>;
using KYVTransformerIsNot1 = KYVTransformerWithX<1, KYVTransformerIsNotX>;
using KYVTransformerIsNot2 = KYVTransformerWithX<2, KYVTransformerIsNotX>;
using KYVTransformerIsNot3 = KYVTransformerWithX<3, KYVTransformerIsNotX>;
using KYVTransformerIsNot4 = KYVTransformerWithX<4, KYVTransformerIsNotX>;

// Directions as quarter turns.
enum class EKyvFillAngle : int { Quarter0 = 0, Quarter1 = 1, Quarter2 = 2, Quarter3 = 3 };

// Turns an angle in degrees from one convention to another: (v × sign + quarter × 90)
// mod 360 of the angle's integer part, the remainder keeping the sign of the dividend.
struct AngleMapping {
  // The mapping that takes direction a to b and c to d.
  AngleMapping(int a, int b, int c, int d);
  // None for an angle that is not finite.
  std::optional<int> Map(double degrees) const;

  int sign = 1;     // +1 or -1
  int quarter = 4;  // 4 to 7
};

// The drawing's fill angle (forward) and the one the user sees (reverse): shown = stored
// + 90, stored = shown + 270, both mod 360.
class KyvFillAngleTransformer : public Runtime::ValueTransformer {
 public:
  KyvFillAngleTransformer();
  static std::array<EKyvFillAngle, 4> getAngleParameters();

  Runtime::Value Transform(const Runtime::Value& value) const override { return Apply(m_forward, value); }
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override { return Apply(m_reverse, value); }

  const AngleMapping& Forward() const { return m_forward; }
  const AngleMapping& Reverse() const { return m_reverse; }

 private:
  static Runtime::Value Apply(const AngleMapping& mapping, const Runtime::Value& value);

  AngleMapping m_forward;
  AngleMapping m_reverse;
};

// A truth value as the colour of a control's text: enabled or disabled.
class KyvTextEnabledColorForBool : public Runtime::ValueTransformer {
 public:
  Runtime::Value Transform(const Runtime::Value& value) const override;
};

// The zoom slider: forward a percentage to a slider position from 1000 to 3000, reverse a
// position to a whole percentage; 1900 to 2100 all stand at 100 %.
class KYVZoomPercentageTransformer : public Runtime::ValueTransformer {
 public:
  static constexpr float kSliderPoints[4] = {1000.0f, 1900.0f, 2100.0f, 3000.0f};

  KYVZoomPercentageTransformer() : KYVZoomPercentageTransformer(8, 800) {}
  KYVZoomPercentageTransformer(int minimum, int maximum);

  // Rounded half away from zero, kept as a float; NaN stays NaN.
  float sliderToPercentage(float slider) const;
  float percentageToSlider(float percentage) const;
  const KyvSoftware::Maths::CZoomAdjuster& adjuster() const { return _za; }

  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override;

 private:
  KyvSoftware::Maths::CZoomAdjuster _za;
};

class KYVZoomPercentageTransformer25to400 : public KYVZoomPercentageTransformer {
 public:
  KYVZoomPercentageTransformer25to400() : KYVZoomPercentageTransformer(25, 400) {}
};

// As a fresh instance of the class answers, so that a subclass's range applies.
template <class Transformer = KYVZoomPercentageTransformer>
float SliderToPercentage(float slider) {
  return Transformer().sliderToPercentage(slider);
}
template <class Transformer = KYVZoomPercentageTransformer>
float PercentageToSlider(float percentage) {
  return Transformer().percentageToSlider(percentage);
}

// A number as "<n>%", rounded half away from zero; any other kind, nothing included,
// gives "". A number that is not finite or does not fit gives nothing. Its reverse is the
// forward transformation.
class KYVZoomStringPercentageTransformer : public Runtime::ValueTransformer {
 public:
  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
};

// Millimetres: forward the number as a float; reverse rounded to whole millimetres (and
// to tenths in KyvMmToMmTransform_Hi), half away from zero. A number that is not finite or
// does not fit gives nothing; another kind gives the transformer's own name.
class KyvMmToMmTransformer : public Runtime::ValueTransformer {
 public:
  // (m1, m2): the reverse is round(v × m1) × m2.
  virtual std::pair<float, float> reverseMultipliers() const { return {1.0f, 1.0f}; }
  virtual const char* ClassName() const { return "KyvMmToMmTransformer"; }

  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override;
};

class KyvMmToMmTransform_Hi : public KyvMmToMmTransformer {
 public:
  std::pair<float, float> reverseMultipliers() const override { return {10.0f, 0.1f}; }
  const char* ClassName() const override { return "KyvMmToMmTransform_Hi"; }
};

// Transformers by the names bindings give them; the application registers the zoom
// slider's under "KYVZPT" at start-up. Null for a name nothing was registered under.
inline constexpr const char* kZoomPercentageTransformerName = "KYVZPT";
void SetValueTransformerForName(const std::string& name, std::shared_ptr<const Runtime::ValueTransformer> transformer);
std::shared_ptr<const Runtime::ValueTransformer> ValueTransformerForName(const std::string& name);
