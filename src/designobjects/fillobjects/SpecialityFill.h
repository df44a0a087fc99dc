#pragma once
// The speciality fill: one area object type with five fill styles, each drawn by its own
// engine. Wherever a type is reported with its sub-type it shows as 21 to 25, one id per
// style. Its settings of each style, point protocol, record and stitching come with the
// fill objects.
#include <cstdint>

#include "designobjects/MyObjectWithHoles.h"

namespace ShapeListObjects {

class SSpecialityFill : public MyObjectWithHolesT<eSpecialityFill, 4> {
 public:
  enum ESpecialityStyle : std::uint32_t {
    eStipple = 0,
    eRadial = 1,
    eSpiral = 2,
    eShape = 3,
    eContour = 4,
  };

  // 20 + 1 + style: eSpecialityStipple to eSpecialityContour.
  unsigned ObjectNameWithSpecialitySubType() const {
    return static_cast<unsigned>(ObjectName()) + specialityStyle + 1;
  }

  std::uint32_t specialityStyle = eShape;  // 0 to 4
};

}  // namespace ShapeListObjects
