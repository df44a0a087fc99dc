#pragma once
// Point editing of the path being edited.
namespace KyvSoftware::RorodIdev {

class IPath {
 public:
  virtual ~IPath() = default;
};

}  // namespace KyvSoftware::RorodIdev
