#pragma once
// Selecting the objects of a drawing document. The selection lives in the nodes' selected
// flags, so it is part of every undo snapshot and every copy of the tree.
namespace KyvSoftware::RorodIdev {

class ISelection {
 public:
  virtual ~ISelection() = default;
};

}  // namespace KyvSoftware::RorodIdev
