#pragma once
// Multiply mode of a drawing document: while it is on, the objects carry shared repeat
// settings from which the extra copies are drawn. Finalising turns the repeats into real
// objects; cancelling drops them. Neither the mode nor its changes are undo steps, apart
// from finalising.
#include <memory>

#include "draw/Multiply.h"

namespace KyvSoftware::RorodIdev {

class IMultiply {
 public:
  virtual ~IMultiply() = default;
  // The settings in force, shared with the nodes that carry them; null while the mode is
  // off.
  virtual std::shared_ptr<const Multiply> GetMultiplyMode() const = 0;
  // Settings enter the mode or change its pattern: the top-most selected objects and every
  // object already in the mode take them. Null finalises: each repeat becomes a real copy
  // next to its object, one undo step ("undo.finalise.multiply", "Finalize Multiply").
  virtual void SetMultiplyMode(std::shared_ptr<const Multiply> multiply) = 0;
  // Leaves the mode, dropping the repeats.
  virtual void CancelMultiplyMode() = 0;
};

}  // namespace KyvSoftware::RorodIdev
