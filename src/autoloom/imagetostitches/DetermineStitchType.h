#pragma once
// The stitch-type decision of an image area: the cheap pixel test that finds thin lines
// and solid blocks, and the outline list an area is triangulated from.
#include <algorithm>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/BorderTracer.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware {
class CImageArea;
}

namespace KyvSoftware::ImageToStitches_DTS {

using CommonTypes::PointI;

// An outline's box widened by 2 pixels on every side and its points sorted by x, then y:
// two outlines can only share a point when their boxes overlap, and sorted lists are
// compared in one walk.
struct OutlineInfo_t {
  PointI topLeft{0, 0};
  PointI bottomRight{0, 0};
  std::vector<PointI> sortedPoints;

  template <class It>
  OutlineInfo_t(It first, It last) : sortedPoints(first, last) {
    const CommonTypes::RectI box =
        Maths::GetBoundingRectangle(sortedPoints.data(), static_cast<int>(sortedPoints.size()));
    topLeft = PointI{box.left - 2, box.top - 2};
    bottomRight = PointI{box.right + 2, box.bottom + 2};
    std::sort(sortedPoints.begin(), sortedPoints.end(), CommonTypes::LessXY);
  }

  bool BoxOverlaps(const OutlineInfo_t& other) const {
    return topLeft.x <= other.bottomRight.x && topLeft.y <= other.bottomRight.y &&
           other.topLeft.x <= bottomRight.x && other.topLeft.y <= bottomRight.y;
  }
  // At least one point in common.
  bool Touches(const OutlineInfo_t& other) const;
};

// Appends the positions of the outlines (0 the outer one, hole k at k) that share a point
// with another outline to touching, sorted without repeats. Returns 1 + the number of
// holes, or 0 when the tracer has no outer outline.
int CheckBordersToThin(Maths::CBorderTracer* tracer, std::vector<int>& touching);

// Replaces outlines with the outer outline and the holes of the traced shape. With
// checkThin, a hole touching another outline is replaced by the pixel row on its inner
// side, or dropped when that row touches an outline or leaves the outer one. Consecutive
// repeated points are removed. A null tracer leaves outlines as it is; one without an outer
// outline empties it.
void GetOutlines(Maths::CBorderTracer* tracer, std::vector<std::vector<PointI>>& outlines, bool checkThin);

// Pixel test of an area with the limits in pixels: 0 (Run) when all but at most ten set
// pixels lie in stretches of at most thinLimit in some direction, 2 (Fill) on a solid block
// more than wideLimit wide and high, else 1000 (undetermined). The area is not changed.
int FastTestRunningOrFillType(const CImageArea* area, double thinLimit, double wideLimit);

}  // namespace KyvSoftware::ImageToStitches_DTS
