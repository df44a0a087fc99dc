#pragma once
// Trims the closing copies of the first point off a point ring.
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {

// With three or more points, drops the last point while it equals the first, keeping at
// least two points.
void RemoveEndPointsEqualToFirst(std::vector<KyvSoftware::CommonTypes::PointI>& points);

}  // namespace ShapeListObjects
