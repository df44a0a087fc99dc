#include "draw/PathOverlap.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "maths/BezierBounds.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

template <class States>
std::vector<RectF> SubPathBoxes(CPathBaseT<States>& path) {
  std::vector<RectF> boxes;
  const LineProperties& line = path.GetLine();
  for (CCurve<States>& curve : path.GetCurves()) {
    if (!curve.m_bounds) curve.m_bounds = SubPathBounds(path, curve);
    if (!curve.m_bounds) continue;
    RectF box = *curve.m_bounds;
    if (line.m_visible) {
      box.x -= line.m_width;
      box.y -= line.m_width;
      box.width += 2 * line.m_width;
      box.height += 2 * line.m_width;
    }
    boxes.push_back(box);
  }
  return boxes;
}

}  // namespace

template <class States>
optional<RectF> SubPathBounds(const CPathBaseT<States>& path, const CCurve<States>& curve) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  float minX = kHuge, minY = kHuge, maxX = -kHuge, maxY = -kHuge;
  for (const PathSection& section : path.BreakupCurve(curve)) {
    const std::vector<PointF>& pts = section.first;
    const auto at = [&](std::size_t k) { return k < pts.size() ? pts[k] : PointF{0, 0}; };
    if (section.second == PathCurveType::Line) {
      for (std::size_t k = 0; k < 2; ++k) {
        const PointF p = at(k);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
      }
    } else if (section.second == PathCurveType::Cubic) {
      const float xs[4] = {at(0).x, at(1).x, at(2).x, at(3).x};
      const float ys[4] = {at(0).y, at(1).y, at(2).y, at(3).y};
      Maths::UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
    }
  }
  if (maxX >= minX && maxY >= minY) return RectF{minX, minY, maxX - minX, maxY - minY};
  return {};
}

template optional<RectF> SubPathBounds(const CPathBaseT<StatesCornerNonCorner>&, const CCurve<StatesCornerNonCorner>&);
template optional<RectF> SubPathBounds(const CPathBaseT<StatesBezierPoint>&, const CCurve<StatesBezierPoint>&);

bool PathOverlapsRectImpl(CPathBase& path, const RectF& rect) {
  std::vector<RectF> boxes;
  if (auto* triples = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(&path))
    boxes = SubPathBoxes(*triples);
  else if (auto* corners = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(&path))
    boxes = SubPathBoxes(*corners);
  else
    return true;

  const CMatrix3x3 t = path.GetCTM();
  for (const RectF& box : boxes) {
    const PointF corners[4] = {t.Transform({box.x, box.y}), t.Transform({box.x + box.width, box.y}),
                               t.Transform({box.x, box.y + box.height}),
                               t.Transform({box.x + box.width, box.y + box.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const PointF& c : corners) {
      minX = std::min(minX, c.x);
      maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y);
      maxY = std::max(maxY, c.y);
    }
    if (minX <= rect.x + rect.width && rect.x <= maxX && rect.y <= maxY && minY <= rect.y + rect.height) return true;
  }
  return false;
}

}  // namespace KyvSoftware::RorodIdev
