#pragma once
// Corner marks of a pixel line, one per point: 1 at a corner, 0 at a curve point, as the
// corner/curve point lists take them.
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

// marks holds count entries. Corners as CBorderTracer::FindCorners finds them, with its
// defaults (window 4, 60 and 115 degrees) or the given parameters.
void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks);
void FindCornersOnPixelLine(const CommonTypes::PointI* pixels, int count, int* marks, int window,
                            double lowAngle, double highAngle);

}  // namespace KyvSoftware::Maths
