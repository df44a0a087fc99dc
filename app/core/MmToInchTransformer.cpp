#include "core/MmToInchTransformer.h"

#include <optional>
#include <string>

using Runtime::Value;

Value MmToInchTransformer_Hi::Transform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(std::string(ClassName()));
  return Value(static_cast<double>(Runtime::NumberAsFloat(*number) / 25.4f));
}

Value MmToInchTransformer_Hi::ReverseTransform(const Value& value) const {
  if (Runtime::IsNothing(value)) return Value();
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return Value(std::string(ClassName()));
  const std::optional<int> units = Runtime::RoundedToInt(Runtime::NumberAsFloat(*number) * reverseRoundNum());
  if (!units) return Value();
  return Value(static_cast<double>(static_cast<float>(*units) / reverseRoundDenom()));
}
