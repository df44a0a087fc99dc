#pragma once
// Multiply mode of a drawing document: while it is on, the objects carry shared repeat
// settings from which the extra copies are drawn.
#include <memory>

#include "draw/Multiply.h"

namespace KyvSoftware::RorodIdev {

class IMultiply {
 public:
  virtual ~IMultiply() = default;
  // The settings in force, shared with the nodes that carry them; null while the mode is
  // off.
  virtual std::shared_ptr<const Multiply> GetMultiplyMode() const = 0;
};

}  // namespace KyvSoftware::RorodIdev
