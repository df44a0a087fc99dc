/*
 * Turns an ellipse or a polygon into a run of outline pixels, from which GetScanLinesToFillPolygon
 * makes the spans that ContainsPoint searches.
 */
#include "graphics/Region.h"

#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;

bool CRgn::CreateEllipseRgnWinding(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry) {
  std::vector<PointI> points;
  Maths::GetPointsOfEllipse(&points, cx, cy, rx, ry);
  bounds = Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
  return Maths::GetScanLinesToFillPolygon(points, lines, Maths::eScanLineGapTwo);
}

bool CRgn::CreatePolygonRgnWinding(const PointI* points, std::int32_t count) {
  if (points == nullptr || count <= 0) return false;
  std::vector<PointI> closed(points, points + count);
  // A single point needs no closing edge, and a list that already ends on its first point does not
  // get that point twice.
  if (count != 1 && !(closed.back() == closed.front())) closed.push_back(closed.front());
  const int n = static_cast<int>(closed.size());
  // Taken from the corners alone, which is enough because straight edges stay inside the corners'
  // box.
  bounds = Maths::GetBoundingRectangle(closed.data(), n);
  // Every point a corner: straight pixel runs between them.
  const std::vector<int> kinds(closed.size(), 1);
  const std::vector<PointI> pixels = Maths::KyvCurveToPixels(closed.data(), kinds.data(), n, nullptr);
  return Maths::GetScanLinesToFillPolygon(pixels, lines, Maths::eScanLineGapTwo);
}

}  // namespace KyvSoftware::Graphics
