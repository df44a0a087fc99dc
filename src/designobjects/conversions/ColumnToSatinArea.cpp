// A column as a satin area goes by way of the area composite, which is of the fill family
// above the column objects.
#include <memory>

#include "designobjects/fillobjects/Area.h"
#include "designobjects/lineobjects/ContinuousSatinBase.h"
#include "designobjects/satinarea/SatinArea.h"

namespace ShapeListObjects {

std::unique_ptr<SSatinArea> SContinuousSatinBase::ConvertToSatinArea() const {
  const std::unique_ptr<MyObject> converted = ConvertBetweenSatinlikeTypes(eArea, 0, *this);
  const auto* area = dynamic_cast<const SArea*>(converted.get());
  if (area == nullptr || !area->hasFill || !area->fill || area->fill->ObjectName() != eSatinArea) return nullptr;
  std::unique_ptr<MyObject> clone = area->fill->Clone();
  auto* satin = dynamic_cast<SSatinArea*>(clone.get());
  if (satin == nullptr) return nullptr;
  clone.release();
  return std::unique_ptr<SSatinArea>(satin);
}

}  // namespace ShapeListObjects
