#include "draw/PathOverlap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "maths/BezierBounds.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

// How far a sub-path's sections reach beyond the box of its points, as a part of the
// points' spread on each axis. A KyvCurve's sections are cardinal splines of tension 0.6
// through its points: an inner control point lies k = 0.2 times the difference of two
// points from a point, an end's k (2.25 d1 + 0.375 d2), within 0.525 of the spread; the
// KyvBezier sections' control points are points of the curve. The rest is room for the
// rounding of the sections and of their extrema.
constexpr float kSpreadReach = 0.55f;
constexpr float kRoundingReach = 1e-5f;

// A box that holds the sub-path's exact bounds, told from its points alone: the sections
// need not be made to find a sub-path far from a rectangle. Absent for a point that is not
// finite, whose exact bounds are unbounded.
template <class States>
optional<RectF> ReachOfPoints(const CCurve<States>& curve) {
  if (curve.m_points.size() == 0) return {};
  float minX = curve.m_points[0].x, maxX = minX, minY = curve.m_points[0].y, maxY = minY;
  for (const PointF& p : curve.m_points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const float size = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY), 1.0f});
  const float roomX = kSpreadReach * (maxX - minX) + kRoundingReach * size;
  const float roomY = kSpreadReach * (maxY - minY) + kRoundingReach * size;
  return RectF{minX - roomX, minY - roomY, maxX - minX + 2 * roomX, maxY - minY + 2 * roomY};
}

// The box widened by the visible line and mapped through the path's transform meets rect.
bool BoxMeets(const RectF& own, const LineProperties& line, const CMatrix3x3& t, const RectF& rect) {
  RectF box = own;
  if (line.m_visible) {
    box.x -= line.m_width;
    box.y -= line.m_width;
    box.width += 2 * line.m_width;
    box.height += 2 * line.m_width;
  }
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
  return minX <= rect.x + rect.width && rect.x <= maxX && rect.y <= maxY && minY <= rect.y + rect.height;
}

template <class States>
bool OverlapsRect(const CPathBaseT<States>& path, const RectF& rect) {
  // Read, not written: the bounds are a cache, and the drawing's paths are tested on the
  // cores.
  const LineProperties& line = path.GetLine();
  const CMatrix3x3 t = path.GetCTM();
  for (const CCurve<States>& curve : path.GetCurves()) {
    if (!curve.m_bounds) {
      // A sub-path whose points are far off is not broken up: it cannot meet rect.
      if (const optional<RectF> reach = ReachOfPoints(curve); reach && !BoxMeets(*reach, line, t, rect)) continue;
      curve.m_bounds = SubPathBounds(path, curve);
    }
    if (curve.m_bounds && BoxMeets(*curve.m_bounds, line, t, rect)) return true;
  }
  return false;
}

}  // namespace

template <class States>
optional<RectF> SubPathBounds(const CPathBaseT<States>& path, const CCurve<States>& curve) {
  constexpr float kHuge = std::numeric_limits<float>::max();
  float minX = kHuge, minY = kHuge, maxX = -kHuge, maxY = -kHuge;
  const auto cubic = [&](const PointF* p) {
    const float xs[4] = {p[0].x, p[1].x, p[2].x, p[3].x};
    const float ys[4] = {p[0].y, p[1].y, p[2].y, p[3].y};
    Maths::UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  };
  if (path.VisitCubicSections(curve, cubic)) {
    if (maxX >= minX && maxY >= minY) return RectF{minX, minY, maxX - minX, maxY - minY};
    return {};
  }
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
  if (auto* triples = dynamic_cast<CPathBaseT<StatesBezierPoint>*>(&path)) return OverlapsRect(*triples, rect);
  if (auto* corners = dynamic_cast<CPathBaseT<StatesCornerNonCorner>*>(&path)) return OverlapsRect(*corners, rect);
  return true;
}

bool PathOverlapsRectImpl(CPathBaseT<StatesCornerNonCorner>& path, const RectF& rect) {
  return OverlapsRect(path, rect);
}

bool PathOverlapsRectImpl(CPathBaseT<StatesBezierPoint>& path, const RectF& rect) { return OverlapsRect(path, rect); }

}  // namespace KyvSoftware::RorodIdev
