#include "draw/PathBounds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "draw/NodeClassAnswers.h"
#include "draw/BezierPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "maths/BezierBounds.h"
#include "maths/KyvCurveToPolyCubicBezier.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::RectF;

namespace {

// Accumulators start from infinities, so that the first point taken in sets all four
// edges whatever its size; an edge that took nothing in answers the start value of a
// quarter of the largest float (bits 0x7E7FFFFF), which a point beyond it would never
// have replaced.
const float kStart = std::bit_cast<float>(0x7E7FFFFFu);
constexpr float kInfinity = std::numeric_limits<float>::infinity();

RectLTRB StartValue() { return {kInfinity, kInfinity, -kInfinity, -kInfinity}; }

void Union(RectLTRB& r, float x, float y) {
  r.left = std::fmin(r.left, x);
  r.top = std::fmin(r.top, y);
  r.right = std::fmax(r.right, x);
  r.bottom = std::fmax(r.bottom, y);
}

void Widen(RectLTRB& r, float by) {
  r.left -= by;
  r.top -= by;
  r.right += by;
  r.bottom += by;
}

bool IsInverted(const RectLTRB& r) { return !(r.right >= r.left && r.bottom >= r.top); }

// A point mapped in float that overflows is mapped again in double, where the terms cannot:
// only a point beyond the floats stays infinite. Finite results keep their float bits.
float ToFloat(double v) {
  if (v > std::numeric_limits<float>::max()) return kInfinity;
  if (v < -std::numeric_limits<float>::max()) return -kInfinity;
  return static_cast<float>(v);
}

PointF MapPoint(const CMatrix3x3& t, PointF p, bool& finite) {
  PointF q = t.Transform(p);
  if (std::isfinite(q.x) && std::isfinite(q.y)) return q;
  const double x = p.x, y = p.y;
  q = {ToFloat(double{t[0]} * x + double{t[1]} * y + double{t[2]}),
       ToFloat(double{t[3]} * x + double{t[4]} * y + double{t[5]})};
  finite = finite && std::isfinite(q.x) && std::isfinite(q.y);
  return q;
}

// MapPoint of every point: all mapped in float first, in a loop the compiler can widen,
// and only those that overflowed mapped again.
void MapPoints(const CMatrix3x3& t, const PointF* from, PointF* to, std::size_t n, bool& finite) {
  const float a = t[0], b = t[1], c = t[2], d = t[3], e = t[4], f = t[5];
  unsigned overflowed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const PointF p = from[i];
    const float x = a * p.x + b * p.y + c;
    const float y = d * p.x + e * p.y + f;
    to[i] = {x, y};
    overflowed |= static_cast<unsigned>(!std::isfinite(x)) | static_cast<unsigned>(!std::isfinite(y));
  }
  if (overflowed == 0) return;
  for (std::size_t i = 0; i < n; ++i) to[i] = MapPoint(t, from[i], finite);
}

// A point beyond the floats makes the whole box infinite: bounds of its finite points alone
// would miss the curve, and callers guarding on finite bounds refuse it.
RectLTRB Infinite() { return {-kInfinity, -kInfinity, kInfinity, kInfinity}; }

RectF ToRectF(RectLTRB r) {
  if (r.left == kInfinity) r.left = kStart;
  if (r.top == kInfinity) r.top = kStart;
  if (r.right == -kInfinity) r.right = -kStart;
  if (r.bottom == -kInfinity) r.bottom = -kStart;
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The exact extremes of one segment, axis by axis.
void GetCubicBezierBound(const float xs[4], const float ys[4], RectLTRB& out) {
  out = {xs[0], ys[0], xs[0], ys[0]};
  Maths::UpdateBoundsWithCubicBezier(xs, ys, out.left, out.top, out.right, out.bottom);
}

// Points a thread keeps for mapping a curve between boundings (512 KiB).
constexpr std::size_t kKeptMappedPoints = 65536;

// Told once per class on a thread: a cast per path costs more than some of the bounds.
bool IsKyvCurvePath(const CNode& node) {
  return ToldOncePerClass(node, [](const CNode& n) { return dynamic_cast<const CKyvCurvePath*>(&n) != nullptr; });
}

template <class Path, class SplitFn>
optional<RectF> BezierKindBounds(const Path& path, bool withLine, const CMatrix3x3& matrix, SplitFn split) {
  if (path.GetCurves().empty()) return {};
  const CMatrix3x3 t = path.GetCTM() * matrix;
  RectLTRB acc = StartValue();
  bool finite = true;
  for (const auto& curve : path.GetCurves()) {
    for (PathSection& section : split(curve)) {
      std::vector<PointF>& pts = section.first;
      for (PointF& p : pts) p = MapPoint(t, p, finite);
      if (!finite) return ToRectF(Infinite());
      if (section.second == PathCurveType::Cubic && pts.size() >= 4) {
        for (std::size_t m = 0; 3 * m + 3 < pts.size(); ++m) {
          const float xs[4] = {pts[3 * m].x, pts[3 * m + 1].x, pts[3 * m + 2].x, pts[3 * m + 3].x};
          const float ys[4] = {pts[3 * m].y, pts[3 * m + 1].y, pts[3 * m + 2].y, pts[3 * m + 3].y};
          RectLTRB box;
          GetCubicBezierBound(xs, ys, box);
          Union(acc, box.left, box.top);
          Union(acc, box.right, box.bottom);
        }
      } else if (section.second == PathCurveType::Line) {
        for (const PointF& p : pts) Union(acc, p.x, p.y);
      }
    }
  }
  const LineProperties& line = path.GetLine();
  if (withLine && line.m_visible && !IsInverted(acc)) Widen(acc, line.m_width / 2);
  return ToRectF(acc);
}

}  // namespace

optional<RectF> GetBoundBoxT(const CPathBaseT<StatesCornerNonCorner>& path, bool withLine, const CMatrix3x3& matrix) {
  using Maths::EKyvCurveToPolyCubicBezierBehaviour;
  const EKyvCurveToPolyCubicBezierBehaviour behaviour = IsKyvCurvePath(path)
                                                            ? EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet
                                                            : EKyvCurveToPolyCubicBezierBehaviour::Open;
  if (path.GetCurves().empty()) return {};
  const CMatrix3x3 t = path.GetCTM() * matrix;
  RectLTRB acc = StartValue();
  // The mapped points of a turned shape, kept on the thread up to a bound: thousands of
  // copies turned at once would each lay out and clear a store of their own, and a traced
  // picture's million points should not stay on every thread that bounded it.
  thread_local std::vector<PointF> kept;
  std::vector<PointF> own;
  for (const auto& curve : path.GetCurves()) {
    const Maths::PolyBezierReach* reach = nullptr;
    const std::shared_ptr<const std::vector<PointF>> poly = PolyCubicBezierOf(curve, behaviour, &reach);
    // A plain scale and offset, as most shapes have: the curve's own reach tells which few
    // points matter.
    optional<RectF> mapped;
    if (!poly->empty()) mapped = Maths::BoundsOfMappedPolyCubicBezier(poly->data(), *reach, t.m.data());
    if (!mapped) {
      std::vector<PointF>& b = poly->size() <= kKeptMappedPoints ? kept : own;
      if (b.size() < poly->size()) b.resize(poly->size());
      bool finite = true;
      MapPoints(t, poly->data(), b.data(), poly->size(), finite);
      if (!finite) return ToRectF(Infinite());
      mapped = Maths::BoundsOfPolyCubicBezier(b.data(), static_cast<unsigned>(poly->size()));
    }
    const RectF r = *mapped;
    if (r.width >= -0.0001f && r.height >= -0.0001f) {
      Union(acc, r.x, r.y);
      Union(acc, r.x + r.width, r.y + r.height);
    }
  }

  const LineProperties& line = path.GetLine();
  if (withLine && line.m_visible && !IsInverted(acc)) {
    const bool zoltLine = line.m_type == LineZolt && line.m_zoltLine;
    Widen(acc, (zoltLine ? line.m_zoltLine->GetEffectiveLineWidth() : line.m_width) / 2);
  }
  const FillProperties& fill = path.GetFill();
  if (fill.m_type == FillZolt && fill.m_zoltFill && fill.m_zoltFill->GetType() == 4) {
    const float margin = fill.m_zoltFill->GetAdditionalFillMargin();
    if (margin != 0) Widen(acc, margin);
  }
  return ToRectF(acc);
}

optional<RectLTRB> BoxAroundBoundBoxT(const CPathBaseT<StatesCornerNonCorner>& path, const CMatrix3x3& matrix) {
  using Maths::EKyvCurveToPolyCubicBezierBehaviour;
  if (path.GetCurves().empty() || path.GetFill().m_type == FillZolt) return {};
  const EKyvCurveToPolyCubicBezierBehaviour behaviour = IsKyvCurvePath(path)
                                                            ? EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet
                                                            : EKyvCurveToPolyCubicBezierBehaviour::Open;
  // The box of the points the bounds read, unmapped: the ends, and the control points of
  // the segments that reach beyond the ends (the others lie within them). Every point read
  // is finite (the reach says so), so plain comparisons serve.
  RectLTRB own = StartValue();
  const auto take = [&own](PointF p) {
    if (p.x < own.left) own.left = p.x;
    if (p.x > own.right) own.right = p.x;
    if (p.y < own.top) own.top = p.y;
    if (p.y > own.bottom) own.bottom = p.y;
  };
  for (const auto& curve : path.GetCurves()) {
    const Maths::PolyBezierReach* reach = nullptr;
    const std::shared_ptr<const std::vector<PointF>> poly = PolyCubicBezierOf(curve, behaviour, &reach);
    // An empty curve takes the origin into the bounds.
    if (poly->empty() || !reach->finite) return {};
    const PointF* p = poly->data();
    take({p[reach->leastX].x, p[reach->leastY].y});
    take({p[reach->mostX].x, p[reach->mostY].y});
    for (const unsigned s : reach->reaching)
      for (unsigned k = 0; k < 4; ++k) take(p[s + k]);
  }
  const CMatrix3x3 t = path.GetCTM() * matrix;
  // In double, where the map of the corners is near exact: the points mapped in float, the
  // curves' extremes and the edges' sums stray from it by a few units of the last place of
  // the largest term, far within the margin.
  const double corners[4][2] = {{own.left, own.top}, {own.right, own.top}, {own.right, own.bottom}, {own.left, own.bottom}};
  const double largestX = std::max(std::fabs(double{own.left}), std::fabs(double{own.right}));
  const double largestY = std::max(std::fabs(double{own.top}), std::fabs(double{own.bottom}));
  double edges[2][2];
  for (int axis = 0; axis < 2; ++axis) {
    const double a = t[3 * axis], b = t[3 * axis + 1], c = t[3 * axis + 2];
    // A matrix value not a number leaves lo and hi where they start, refused below.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const auto& corner : corners) {
      const double v = a * corner[0] + b * corner[1] + c;
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    const double margin = (std::fabs(a) * largestX + std::fabs(b) * largestY + std::fabs(c)) * 1e-5 + 1e-30;
    lo -= margin;
    hi += margin;
    constexpr double kNear = 1e36;
    if (!(std::fabs(lo) < kNear && std::fabs(hi) < kNear && margin < kNear)) return {};
    edges[axis][0] = lo;
    edges[axis][1] = hi;
  }
  return RectLTRB{static_cast<float>(edges[0][0]), static_cast<float>(edges[1][0]), static_cast<float>(edges[0][1]),
                  static_cast<float>(edges[1][1])};
}

optional<RectF> GetBoundBoxT(const CBezierPath& path, bool withLine, const CMatrix3x3& matrix) {
  return BezierKindBounds(path, withLine, matrix, [](const auto& curve) { return SplitUpCornerNonCornerCurve(curve); });
}

optional<RectF> GetBoundBoxT(const CKyvBezierPath& path, bool withLine, const CMatrix3x3& matrix) {
  // The sections of SplitUpBezierPointCurve, four points from every third, read in place
  // rather than made: an SVG of thousands of squares is measured at each insert.
  if (path.GetCurves().empty()) return {};
  const CMatrix3x3 t = path.GetCTM() * matrix;
  RectLTRB acc = StartValue();
  bool finite = true;
  for (const auto& curve : path.GetCurves()) {
    const auto& points = curve.m_points;
    for (std::size_t i = 4; i < points.size(); i += 3) {
      float xs[4], ys[4];
      for (std::size_t k = 0; k < 4; ++k) {
        const PointF q = MapPoint(t, points[i - 3 + k], finite);
        xs[k] = q.x;
        ys[k] = q.y;
      }
      if (!finite) return ToRectF(Infinite());
      RectLTRB box;
      GetCubicBezierBound(xs, ys, box);
      Union(acc, box.left, box.top);
      Union(acc, box.right, box.bottom);
    }
  }
  const LineProperties& line = path.GetLine();
  if (withLine && line.m_visible && !IsInverted(acc)) Widen(acc, line.m_width / 2);
  return ToRectF(acc);
}

}  // namespace KyvSoftware::RorodIdev
