#pragma once
// Contours as a speciality fill that scans its shape hands them over: corner points, each
// contour closed on its first point, one after the other.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace ScanLineFillTests {

using KyvSoftware::CommonTypes::PointI;

struct Shape {
  std::vector<PointI> points;
  std::vector<std::int32_t> kinds;
  std::vector<std::int32_t> sizes;

  // contour: open; it is closed here.
  Shape& Add(std::vector<PointI> contour) {
    contour.push_back(contour.front());
    points.insert(points.end(), contour.begin(), contour.end());
    kinds.insert(kinds.end(), contour.size(), 1);
    sizes.push_back(static_cast<std::int32_t>(contour.size()));
    return *this;
  }
};

// An open rectangle of corners, clockwise on screen (y down) from its top left.
inline std::vector<PointI> Rect(int left, int top, int right, int bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

}  // namespace ScanLineFillTests
