#include "designobjects/base/FillShapePreparation.h"

namespace ShapeListObjects {

void PrepareScaledShapeInfo(std::vector<PointI>& points, std::vector<std::int32_t>& kinds,
                            std::vector<std::int32_t>& contourSizes, double sx, double sy,
                            const MyObjShapeWithHoles& shape) {
  points.clear();
  kinds.clear();
  contourSizes.clear();
  for (const MyObjPtsWithCorners* contour : shape.OutlineAndHoles()) {
    const std::vector<PointI> scaled = contour->GetScaledPoints(sx, sy);
    if (scaled.empty()) continue;
    points.insert(points.end(), scaled.begin(), scaled.end());
    for (std::size_t i = 0; i < scaled.size(); ++i)
      kinds.push_back(i < contour->kinds.size() ? contour->kinds[i] : eNoPointKind);
    auto size = static_cast<std::int32_t>(scaled.size());
    const std::int32_t first = kinds[kinds.size() - scaled.size()];
    if ((first == eCurvePoint || first == eCornerPoint) &&
        !(contour->points.back() == contour->points.front())) {
      points.push_back(scaled.front());
      kinds.push_back(first);
      ++size;
    }
    contourSizes.push_back(size);
  }
}

}  // namespace ShapeListObjects
