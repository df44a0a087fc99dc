/*
 * Flattens the contours of a shape into parallel lists: points and kinds match index for index,
 * and contourSizes tells how many consecutive entries each contour takes. The caller's vectors are
 * emptied first. Empty contours leave no size entry, so an index into contourSizes need not be the
 * contour's index in the shape.
 */
#include "designobjects/base/FillShapePreparation.h"

#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Maths::RoundHalfAwayFromZero;

void PrepareScaledShapeInfo(std::vector<PointI>& points, std::vector<std::int32_t>& kinds,
                            std::vector<std::int32_t>& contourSizes, double sx, double sy,
                            const MyObjShapeWithHoles& shape) {
  points.clear();
  kinds.clear();
  contourSizes.clear();
  // Room for every contour and its closing point, taken once.
  const std::vector<const MyObjPtsWithCorners*> contours = shape.OutlineAndHoles();
  std::size_t room = 0;
  for (const MyObjPtsWithCorners* contour : contours) room += contour->points.size() + 1;
  points.reserve(room);
  kinds.reserve(room);
  for (const MyObjPtsWithCorners* contour : contours) {
    if (contour->points.empty()) continue;
    // Scaled as GetScaledPoints scales them, straight into the list.
    const std::size_t begin = points.size();
    for (const PointI& p : contour->points)
      points.push_back({RoundHalfAwayFromZero(p.x * sx), RoundHalfAwayFromZero(p.y * sy)});
    const std::size_t count = points.size() - begin;
    // Missing kinds are padded and surplus ones dropped, so both lists grow by the same count.
    for (std::size_t i = 0; i < count; ++i)
      kinds.push_back(i < contour->kinds.size() ? contour->kinds[i] : eNoPointKind);
    auto size = static_cast<std::int32_t>(count);
    const std::int32_t first = kinds[kinds.size() - count];
    // Closure is judged on the unscaled points. A triangle of three distinct corner points is
    // stored as four entries, with size 4.
    if ((first == eCurvePoint || first == eCornerPoint) &&
        !(contour->points.back() == contour->points.front())) {
      points.push_back(points[begin]);
      kinds.push_back(first);
      ++size;
    }
    contourSizes.push_back(size);
  }
}

}  // namespace ShapeListObjects
