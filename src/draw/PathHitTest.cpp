#include "draw/PathHitTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "draw/PathBase.h"
#include "maths/FastPixelLookup.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/PolygonIntersect.h"
#include "maths/Rounding.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

// Beyond this magnitude floats no longer hold every whole number; such coordinates (and
// non-finite ones) cannot be put on the integer lattice the tests work on.
constexpr float kLatticeLimit = 16777216.0f;

bool FitsLattice(const PointF& p) { return std::fabs(p.x) <= kLatticeLimit && std::fabs(p.y) <= kLatticeLimit; }

PointI ToLattice(const PointF& p) { return {Maths::RoundHalfAwayFromZero(p.x), Maths::RoundHalfAwayFromZero(p.y)}; }

// One poly-cubic list from a broken-up curve; a line becomes a cubic whose control points
// divide it in thirds.
std::vector<PointF> makePolyBezierPoints(const BrokenUpCurve& sections) {
  std::vector<PointF> out;
  for (const auto& [points, type] : sections) {
    PointF cubic[4];
    if (type == PathCurveType::Cubic) {
      if (points.size() < 4) continue;
      for (int k = 0; k < 4; ++k) cubic[k] = points[static_cast<std::size_t>(k)];
    } else {
      if (points.size() < 2) continue;
      const PointF a = points[0], b = points[1];
      cubic[0] = a;
      cubic[1] = {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3};
      cubic[2] = {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3};
      cubic[3] = b;
    }
    out.insert(out.end(), out.empty() ? cubic : cubic + 1, cubic + 4);
  }
  return out;
}

std::vector<PointF> makePolylineFromCubicBezierSections(const BrokenUpCurve& sections) {
  return Maths::PolyBezierToPolylineAndVectors(makePolyBezierPoints(sections)).first;
}

// A path's curves as poly-cubic lists in document coordinates, before rasterising.
struct PathCubics {
  std::vector<std::vector<PointF>> curves;
  bool lineVisible = false;
  float lineWidth = 0;
  bool filled = false;
};

// The first curve that draws anything stands for the path: an empty sub-path before it
// would otherwise leave the path unselectable by area.
template <class States>
std::vector<PointF> getFirstPolylineFromPath(const CPathBaseT<States>& path) {
  for (const auto& curve : path.GetCurves()) {
    std::vector<PointF> polyline = makePolylineFromCubicBezierSections(path.BreakupCurve(curve));
    if (polyline.empty()) continue;
    const CMatrix3x3 ctm = path.GetCTM();
    for (PointF& p : polyline) p = ctm.Transform(p);
    return polyline;
  }
  return {};
}

template <class States>
PathCubics getCubicsFromPath(const CPathBaseT<States>& path) {
  PathCubics result;
  result.lineVisible = path.GetLine().m_visible;
  result.lineWidth = path.GetLine().m_width;
  result.filled = path.GetFill().m_type != FillNone;
  const CMatrix3x3 ctm = path.GetCTM();
  for (const auto& curve : path.GetCurves()) {
    std::vector<PointF> points = makePolyBezierPoints(path.BreakupCurve(curve));
    if (points.empty()) continue;
    bool fits = true;
    for (PointF& p : points) {
      p = ctm.Transform(p);
      fits = fits && FitsLattice(p);
    }
    // A curve off the lattice could not be drawn into pixels: it is passed over.
    if (fits) result.curves.push_back(std::move(points));
  }
  return result;
}

std::vector<PointF> FirstPolyline(const CNode& node) {
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&node))
    return getFirstPolylineFromPath(*p);
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&node)) return getFirstPolylineFromPath(*p);
  return {};
}

PathCubics PathCurves(const CNode& node) {
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&node)) return getCubicsFromPath(*p);
  if (const auto* p = dynamic_cast<const CPathBaseT<StatesBezierPoint>*>(&node)) return getCubicsFromPath(*p);
  return {};
}

// Whether p lies more than margin beyond the box of every point in each direction it is
// off: the curves lie within their control points, so nothing of them comes nearer.
bool FarOutsideBox(const std::vector<std::vector<PointF>>& curves, const PointF& p, double margin) {
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const std::vector<PointF>& curve : curves)
    for (const PointF& q : curve) {
      minX = std::min(minX, static_cast<double>(q.x));
      maxX = std::max(maxX, static_cast<double>(q.x));
      minY = std::min(minY, static_cast<double>(q.y));
      maxY = std::max(maxY, static_cast<double>(q.y));
    }
  return p.x < minX - margin || p.x > maxX + margin || p.y < minY - margin || p.y > maxY + margin;
}

bool IsInsideEvenOdd(const PointF* polygon, std::size_t count, const PointF& pt) {
  bool inside = false;
  for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
    const PointF& a = polygon[i];
    const PointF& b = polygon[j];
    if ((a.y > pt.y) != (b.y > pt.y) && pt.x < (pt.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

bool IsPathNodeInPolygon(const CNode& node, const PointF* polygon, std::size_t count) {
  if (polygon == nullptr || count < 1) return false;
  const std::vector<PointF> polyline = FirstPolyline(node);
  if (polyline.empty()) return false;
  if (!IsInsideEvenOdd(polygon, count, polyline.front())) return false;

  std::vector<PointI> line;
  line.reserve(polyline.size());
  for (const PointF& p : polyline) {
    if (!FitsLattice(p)) return false;
    line.push_back(ToLattice(p));
  }
  std::vector<PointI> ring;
  ring.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (!FitsLattice(polygon[i])) return false;
    ring.push_back(ToLattice(polygon[i]));
  }
  if (!(ring.back() == ring.front())) ring.push_back(ring.front());

  const int lineCount = static_cast<int>(line.size());
  if (line.back() == line.front())
    return !Maths::CheckPolygonIntersectsPolygon(line.data(), lineCount, ring.data(), static_cast<int>(ring.size()));
  for (std::size_t k = 0; k + 1 < ring.size(); ++k)
    if (Maths::LineIntersectWithPolyline(line.data(), lineCount, ring[k], ring[k + 1])) return false;
  return true;
}

int HitTestBudget::Spend(double pixels) {
  const int step = Maths::PixelLineStep(pixels, std::max(m_left, kLeastPixels));
  if (step != 0) m_left = std::max(0.0, m_left - pixels / step);
  return step;
}

bool IsPathNodeUnderPoint(const CNode& node, const PointF& point, float tolerance) {
  HitTestBudget budget;
  return IsPathNodeUnderPoint(node, point, tolerance, budget);
}

bool IsPathNodeUnderPoint(const CNode& node, const PointF& point, float tolerance, HitTestBudget& budget) {
  PathCubics cubics = PathCurves(node);
  if (cubics.curves.empty() || !FitsLattice(point)) return false;
  double threshold = 0.5 * static_cast<double>(cubics.lineWidth) + static_cast<double>(tolerance);

  // Answered at once outside the box plus the stroke; the one added to the margin covers
  // the rounding of the point and of the pixels to the lattice.
  const double reach = cubics.lineVisible && threshold > 0 ? threshold : 0;
  if (FarOutsideBox(cubics.curves, point, reach + 1)) return false;

  // Past the click's budget the outline is drawn at a coarser step, with the point and
  // the stroke scaled alike.
  double pixels = 0;
  for (const std::vector<PointF>& curve : cubics.curves) pixels += Maths::PolyBezierPixelBound(curve);
  const int step = budget.Spend(pixels);
  if (step == 0) return false;
  PointF target = point;
  if (step > 1) {
    const float scale = 1.0f / static_cast<float>(step);
    for (std::vector<PointF>& curve : cubics.curves)
      for (PointF& q : curve) q = {q.x * scale, q.y * scale};
    target = {point.x * scale, point.y * scale};
    threshold /= step;
  }

  std::vector<std::vector<PointI>> lines;
  for (const std::vector<PointF>& curve : cubics.curves) {
    std::vector<PointI> line = Maths::PolyBezierToPolyline(curve, true, false);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (lines.empty()) return false;
  const PointI p = ToLattice(target);

  if (cubics.lineVisible) {
    Maths::CFastPixelLookup lookup;
    for (const std::vector<PointI>& line : lines) {
      lookup.SetPoints(line.data(), static_cast<int>(line.size()));
      const PointI& nearest = line[static_cast<std::size_t>(lookup.GetNearestPoint(p))];
      const float distance = std::hypot(static_cast<float>(nearest.x - p.x), static_cast<float>(nearest.y - p.y));
      if (threshold >= distance) return true;
    }
  }
  if (!cubics.filled) return false;
  int containing = 0;
  for (const std::vector<PointI>& line : lines)
    if (Maths::CheckPointInPolygon(line.data(), static_cast<int>(line.size()), p)) ++containing;
  return containing % 2 == 1;
}

}  // namespace KyvSoftware::RorodIdev
