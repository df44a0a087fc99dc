#pragma once
// Corner/curve point lists (1 = corner, 0 = curve point) fitted to pixel lines and
// polylines: corners found on the line first, then the control points between them.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

// Fitting tolerance setting: 2 and 3 have their own mean-error limits (0.75 and 1.2
// pixels); every other value fits to 0.3.
enum class ReduceControlPointsPrecision : std::uint8_t {
  Fine = 1,
  Medium = 2,
  Coarse = 3,
};

double GetControlPointsTolerance(ReduceControlPointsPrecision precision);

// Nothing happens for a count of 0 or less. A jump of more than one pixel among the
// first eleven points makes the input a polyline, drawn as straight lines first. The
// forced corner indices (may be null) become corners whatever the corner finder says;
// they are dropped when the polyline's pixel line has a different length.
void GetControlPointsFromPixelLineEx(const CommonTypes::PointI* pixels, int count,
                                     std::vector<CommonTypes::PointI>& points, std::vector<int>& types,
                                     double meanError, double maxError,
                                     const std::vector<unsigned long>* forcedCorners);

void GetControlPointsFromPixelLine(const CommonTypes::PointI* pixels, int count,
                                   std::vector<CommonTypes::PointI>& points, std::vector<int>& types,
                                   ReduceControlPointsPrecision precision,
                                   const std::vector<unsigned long>* forcedCorners);

void GetControlPointsFromPolyline(const CommonTypes::PointI* points, int count,
                                  std::vector<CommonTypes::PointI>& outPoints,
                                  std::vector<int>& outTypes, ReduceControlPointsPrecision precision);

}  // namespace KyvSoftware::Maths
