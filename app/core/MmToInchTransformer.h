#pragma once
// Millimetres shown as inches. The reverse rounds back to tenths of a millimetre
// (MmToInchTransformer_Hi) or to whole millimetres (MmToInchTransformer_Lo), half away
// from zero, in single precision as the fields hand over their numbers. A number that is
// not finite or does not fit gives nothing; another kind gives the transformer's name.
#include "core/Binding.h"

class MmToInchTransformer_Hi : public Runtime::ValueTransformer {
 public:
  // The reverse is round(inches × num) / denom.
  virtual float reverseRoundNum() const { return 254.0f; }
  virtual float reverseRoundDenom() const { return 10.0f; }
  virtual const char* ClassName() const { return "MmToInchTransformer_Hi"; }

  Runtime::Value Transform(const Runtime::Value& value) const override;
  bool AllowsReverseTransformation() const override { return true; }
  Runtime::Value ReverseTransform(const Runtime::Value& value) const override;
};

class MmToInchTransformer_Lo : public MmToInchTransformer_Hi {
 public:
  float reverseRoundNum() const override { return 25.4f; }
  float reverseRoundDenom() const override { return 1.0f; }
  const char* ClassName() const override { return "MmToInchTransformer_Lo"; }
};
