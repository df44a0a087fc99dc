#pragma once
// A long rectangle 600 x 60 with control points every 200 along its long sides, and
// direction lines across it by outline position. Its pixel line starts at (0, 0) and runs
// along y = 0 first, so pixel x of the bottom edge has index x.
#include <cmath>
#include <vector>

#include "designobjects/satinarea/SatinAreaDirectionLine.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"

namespace SatinAreaTests {

using namespace ShapeListObjects;

inline const std::vector<PointI> kRectangle{{0, 0},   {200, 0},  {400, 0},  {600, 0},
                                            {600, 60}, {400, 60}, {200, 60}, {0, 60}};
inline const std::vector<int> kCorners(kRectangle.size(), 1);

inline SatinAreaDirectionLine Line(double position1, double position2) {
  SatinAreaDirectionLine line;
  line.segment1 = static_cast<int>(std::floor(position1));
  line.fraction1 = position1 - line.segment1;
  line.segment2 = static_cast<int>(std::floor(position2));
  line.fraction2 = position2 - line.segment2;
  return line;
}

// Vertical rungs at x = 200, 300 and 400.
inline std::vector<SatinAreaDirectionLine> ThreeRungs() {
  return {Line(1.0, 6.0), Line(1.5, 5.5), Line(2.0, 5.0)};
}

inline PointTypeView IntKinds(const std::vector<int>& kinds) { return {kinds.data(), nullptr}; }

// A stitcher loaded with the outline and lines, its pixel line and sections made.
inline bool Load(CSatinArea& stitcher, const std::vector<PointI>& outline,
                 const std::vector<SatinAreaDirectionLine>& lines,
                 KyvSoftware::optional<PointI> endPoint = {}) {
  const std::vector<int> kinds(outline.size(), 1);
  if (!stitcher.Initialize(outline.data(), IntKinds(kinds), static_cast<int>(outline.size()), lines))
    return false;
  stitcher.MakePixelLine(eKyvCurveToPixels);
  stitcher.SetupDirectionLineExtraData(endPoint);
  return true;
}

}  // namespace SatinAreaTests
