/*
 * Passes numbers through one shared guard and then the arithmetic of the transformer; angles are
 * also wrapped into one turn, in both directions.
 */
#include "core/TransformValueTransformers.h"

#include <cmath>

using Runtime::Value;

namespace {

// The function runs for numbers only; nothing and other kinds are answered here.
template <class Function>
Value Numeric(const Value& value, Function function) {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(Runtime::KindName(value));
  return function(*number);
}

Value Turned(double degrees) {
  // Stops infinities and NaN before fmod, which has no useful rest for them.
  if (!std::isfinite(degrees)) return Value();
  return Value(KyvAngleTransformer1::IntoFullTurn(degrees));
}

}  // namespace

double KyvAngleTransformer1::IntoFullTurn(double degrees) {
  if (degrees < 0) {
    // As adding whole turns one at a time would end: -360 at 0, a tiny rest at 360.
    const double rest = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its first argument: -450 leaves -90, which becomes 270.
    return rest == 0.0 ? 0.0 : rest + 360.0;
  }
  if (degrees > 360.0) {
    const double rest = std::fmod(degrees, 360.0);
    // 450 gives 90, while 720 leaves no rest and gives 360.
    return rest == 0.0 ? 360.0 : rest;
  }
  return degrees;
}

Value KyvAngleTransformer1::Transform(const Value& value) const {
  return Numeric(value, [](double degrees) { return Turned(degrees + kOffset); });
}

// Undoes the forward turn across the wrap: 300 shows as 30, and 30 comes back through -60 as 300.
Value KyvAngleTransformer1::ReverseTransform(const Value& value) const {
  return Numeric(value, [](double degrees) { return Turned(degrees - kOffset); });
}

Value KyvPercentTransformer::Transform(const Value& value) const {
  return Numeric(value, [](double scale) { return Value(scale * 100.0); });
}

Value KyvPercentTransformer::ReverseTransform(const Value& value) const {
  return Numeric(value, [](double percent) { return Value(percent / 100.0); });
}
