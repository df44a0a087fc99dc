#pragma once
// Fill and line of the selected paths.
namespace KyvSoftware::RorodIdev {

class IFillLineProperties {
 public:
  virtual ~IFillLineProperties() = default;
};

}  // namespace KyvSoftware::RorodIdev
