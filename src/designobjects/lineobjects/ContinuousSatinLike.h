#pragma once
// The composite that wraps one column satin (continuous, feathered, Richelieu bars or
// tapered motifs) so that it can stand where composites are expected. Its point protocol,
// record, key-value form and conversions come with the column satins.
#include <memory>

#include "designobjects/OneObjComposite.h"

namespace ShapeListObjects {

class SContinuousSatinLike : public SOneObjComposite {
 public:
  static constexpr ObjectTypes kObjectType = eContinuousSatinLike;
  static constexpr unsigned kSchema = 1;

  SContinuousSatinLike() = default;
  explicit SContinuousSatinLike(std::unique_ptr<MyObject> innerObject)
      : SOneObjComposite(std::move(innerObject)) {}

  ObjectTypes ObjectName() const override { return kObjectType; }
  unsigned ObjectSchema() const override { return kSchema; }

  SContinuousSatinLike* GetAsContinuousSatinLike() override { return this; }
  const SContinuousSatinLike* GetAsContinuousSatinLike() const override { return this; }

  void Accept(MyObjectVisitorBase& visitor) override { AcceptIfVisitorOf(*this, visitor); }
  void AcceptConst(MyObjectVisitorBase& visitor) const override {
    AcceptIfVisitorOf(*this, visitor);
  }
};

}  // namespace ShapeListObjects
