#pragma once
// The flat arrays the fill engines take: every contour of an area (outline first, then the
// holes) scaled to stitch units, with its kinds and its point count; corner-and-curve
// contours are closed on their first point.
#include <cstdint>
#include <vector>

#include "designobjects/base/PointContainers.h"

namespace ShapeListObjects {

void PrepareScaledShapeInfo(std::vector<PointI>& points, std::vector<std::int32_t>& kinds,
                            std::vector<std::int32_t>& contourSizes, double sx, double sy,
                            const MyObjShapeWithHoles& shape);

// The curve-handling switch the engines pass to their scan-line builders.
inline bool ShapePointsKyvCurve2Handling() { return false; }

}  // namespace ShapeListObjects
