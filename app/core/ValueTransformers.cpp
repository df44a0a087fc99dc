/*
 * Turns bound values into what a control shows and back, and keeps a registry of such converters
 * by name. A conversion takes the number out of a Value, maps it and wraps the result, with early
 * returns for other kinds. The angle and zoom classes leave the arithmetic to a helper set up in
 * their constructor. The registry is the shared mutable state here, and a mutex guards it.
 */
#include "core/ValueTransformers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

using Runtime::Value;

// X() is read before the value, so a class without an integer of its own throws whatever it is
// given. Truncation makes 2.7 match 2 and -0.5 match 0.
Value KYVTransformerIsX::Transform(const Value& value) const {
  const int x = X();
  const double* number = Runtime::NumberOf(value);
  const double whole = number != nullptr ? std::trunc(*number) : 0.0;
  // A NaN or infinity equals no integer.
  return Value(Answer(whole == static_cast<double>(x)) ? 1.0 : 0.0);
}

AngleMapping::AngleMapping(int a, int b, int c, int d) {
  const auto mod4 = [](int v) { return ((v % 4) + 4) % 4; };
  // A difference of 3 is one quarter backwards. When just one pair steps backwards the mapping
  // mirrors: 0 to 0 with 1 to 3 gives -1, while 0 to 1 with 1 to 2 gives 1.
  sign = ((mod4(c - a + 4) == 3) == (mod4(d - b + 4) == 3)) ? 1 : -1;
  // Starting at 4 instead of 0 adds a full turn, which keeps Map's result from going negative for
  // angles down to -360 when sign is 1. If no quarter fits both pairs, the default 4 stays.
  for (int q = 4; q <= 7; ++q) {
    if (mod4(sign * a + q) == b && mod4(sign * c + q) == d) {
      quarter = q;
      break;
    }
  }
}

std::optional<int> AngleMapping::Map(double degrees) const {
  if (!std::isfinite(degrees)) return std::nullopt;
  // Reduced before the conversion to int, which no finite angle can then overflow.
  const double turned = std::trunc(degrees) * sign + quarter * 90.0;
  // With sign 1 and quarter 5, 300 becomes 300 + 450 = 750 and leaves 30.
  return static_cast<int>(std::fmod(turned, 360.0));
}

KyvFillAngleTransformer::KyvFillAngleTransformer()
    : m_forward(0, 0, 0, 0), m_reverse(0, 0, 0, 0) {
  const std::array<EKyvFillAngle, 4> p = getAngleParameters();
  const int a = static_cast<int>(p[0]);
  const int b = static_cast<int>(p[1]);
  const int c = static_cast<int>(p[2]);
  const int d = static_cast<int>(p[3]);
  // The parameters 0, 1, 1, 2 give quarter 5 here and, with each pair swapped, quarter 7 for the
  // reverse. Together they add 1080 degrees, three full turns, so a whole angle from 0 to 359
  // comes back unchanged.
  m_forward = AngleMapping(a, b, c, d);
  m_reverse = AngleMapping(b, a, d, c);
}

std::array<EKyvFillAngle, 4> KyvFillAngleTransformer::getAngleParameters() {
  return {EKyvFillAngle::Quarter0, EKyvFillAngle::Quarter1, EKyvFillAngle::Quarter1, EKyvFillAngle::Quarter2};
}

Value KyvFillAngleTransformer::Apply(const AngleMapping& mapping, const Value& value) {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(Runtime::KindName(value));
  const std::optional<int> angle = mapping.Map(*number);
  return angle ? Value(static_cast<double>(*angle)) : Value();
}

Value KyvTextEnabledColorForBool::Transform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(Runtime::KindName(value));
  // A NaN differs from 0 and so gives the enabled colour.
  return Value(*number != 0.0 ? Runtime::TextColor::Control : Runtime::TextColor::DisabledControl);
}

namespace {

// The single-precision neighbours of 100, so that the slider's middle stretch stays at
// 100 %.
const float kJustBelow100 = std::bit_cast<float>(std::uint32_t{0x42C7FFF0u});
const float kJustAbove100 = std::bit_cast<float>(std::uint32_t{0x42C80010u});

}  // namespace

KYVZoomPercentageTransformer::KYVZoomPercentageTransformer(int minimum, int maximum)
    : _za({kSliderPoints[0], kSliderPoints[1], kSliderPoints[2], kSliderPoints[3]},
          {static_cast<float>(minimum), kJustBelow100, kJustAbove100, static_cast<float>(maximum)}) {}

float KYVZoomPercentageTransformer::sliderToPercentage(float slider) const {
  // The middle stretch runs from about 99.99988 to 100.00012; rounding makes it read as exactly
  // 100.
  return std::round(_za.SliderToScale(slider));
}

float KYVZoomPercentageTransformer::percentageToSlider(float percentage) const {
  return _za.ScaleToSlider(percentage);
}

Value KYVZoomPercentageTransformer::Transform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(Runtime::KindName(value));
  const float slider = percentageToSlider(Runtime::NumberAsFloat(*number));
  return std::isnan(slider) ? Value() : Value(static_cast<double>(slider));
}

Value KYVZoomPercentageTransformer::ReverseTransform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(Runtime::KindName(value));
  const float percentage = sliderToPercentage(Runtime::NumberAsFloat(*number));
  return std::isnan(percentage) ? Value() : Value(static_cast<double>(percentage));
}

Value KYVZoomStringPercentageTransformer::Transform(const Value& value) const {
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(std::string());
  const std::optional<int> whole = Runtime::RoundedToInt(Runtime::NumberAsFloat(*number));
  if (!whole) return Value();
  return Value(std::to_string(*whole) + "%");
}

Value KyvMmToMmTransformer::Transform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(std::string(ClassName()));
  return Value(static_cast<double>(Runtime::NumberAsFloat(*number)));
}

Value KyvMmToMmTransformer::ReverseTransform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(std::string(ClassName()));
  const auto [m1, m2] = reverseMultipliers();
  // With multipliers 10 and 0.1, 12.34 becomes 123.4, then 123, then 12.3 in single precision.
  const std::optional<int> units = Runtime::RoundedToInt(Runtime::NumberAsFloat(*number) * m1);
  if (!units) return Value();
  return Value(static_cast<double>(static_cast<float>(*units) * m2));
}

namespace {

struct TransformerRegistry {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<const Runtime::ValueTransformer>> byName;
};

TransformerRegistry& Registry() {
  // Made on first use, so a registration during another source file's static initialisation finds
  // it ready.
  static TransformerRegistry registry;
  return registry;
}

}  // namespace

void SetValueTransformerForName(const std::string& name, std::shared_ptr<const Runtime::ValueTransformer> transformer) {
  TransformerRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.lock);
  // Null removes the name, so no null is ever stored.
  if (transformer) {
    registry.byName[name] = std::move(transformer);
  } else {
    registry.byName.erase(name);
  }
}

std::shared_ptr<const Runtime::ValueTransformer> ValueTransformerForName(const std::string& name) {
  TransformerRegistry& registry = Registry();
  std::lock_guard<std::mutex> lock(registry.lock);
  const auto it = registry.byName.find(name);
  // The pointer is copied under the lock, so the caller's transformer lives on if another thread
  // replaces the name.
  return it != registry.byName.end() ? it->second : nullptr;
}
