/*
 * Keeps a ring that repeats its first point at the end from counting it twice.
 */
#include "designobjects/satinarea/RemoveEndPointsEqualToFirst.h"

namespace ShapeListObjects {

void RemoveEndPointsEqualToFirst(std::vector<KyvSoftware::CommonTypes::PointI>& points) {
  while (points.size() > 2 && points.back() == points.front()) points.pop_back();
}

}  // namespace ShapeListObjects
