/*
 * Builds lists of points a cursor position can snap to, and the adjustor that picks the nearest of
 * them. Grid crossings come from MakeGridPoints. LinePixels walks the drawing tree and rasterises
 * its paths in document coordinates, and GridPixelsAlongLine takes a grid point list and keeps the
 * pixels of one line that share a column or row with it. The functions share no state, but
 * MakeNearestPointAdjustor relies on ascending x: the two grid functions deliver that order,
 * LinePixels does not, so its pixels need sorting first.
 */
#include "document/GridSnapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/Rounding.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

// Per row and per direction within a row.
constexpr int kMaxGridSteps = 1'000'000;

float Distance(const PointF& p, const PointF& q) { return std::hypot(p.x - q.x, p.y - q.y); }

PointI Rounded(const PointF& p) { return {Maths::RoundHalfAwayFromZero(p.x), Maths::RoundHalfAwayFromZero(p.y)}; }

std::vector<int> SortedUnique(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The values must be sorted as by SortedUnique. Both sides are widened to 64 bits, so v is
// compared without being narrowed to int.
bool Contains(const std::vector<int>& sorted, std::int64_t v) {
  return std::binary_search(sorted.begin(), sorted.end(), v,
                            [](auto a, auto b) { return static_cast<std::int64_t>(a) < static_cast<std::int64_t>(b); });
}

// Pixels an 8-connected line through the control points can take at most.
std::uint64_t PixelSpan(const std::vector<PointI>& control) {
  // Starts at 1 for the first pixel, then adds |dx| + |dy| per leg: (0,0), (0,0), (3,4), (3,4)
  // gives 8, while the straight line itself takes 5.
  std::uint64_t span = 1;
  for (std::size_t i = 1; i < control.size(); ++i)
    span += static_cast<std::uint64_t>(std::llabs(std::int64_t{control[i].x} - control[i - 1].x) +
                                       std::llabs(std::int64_t{control[i].y} - control[i - 1].y));
  return span;
}

}  // namespace

optional<float> GridStep(float gridSize, IProperties::GridDivisions divisions) {
  static constexpr float kDivisors[] = {1, 2, 3, 4, 5, 6, 8, 10, 16};
  // Must precede the table lookup, which has indices 0 to 8 only. Division 3 of a grid size of 10
  // gives 10 / 4 = 2.5.
  if (divisions < 0 || divisions > 8) return {};
  return gridSize / kDivisors[divisions];
}

std::vector<PointF> MakeGridPoints(CommonTypes::SizeI documentSize, float gridSize, IProperties::GridOrigin origin,
                                   IProperties::GridDivisions divisions) {
  std::vector<PointF> points;
  const optional<float> step = GridStep(gridSize, divisions);
  if (!step || !std::isfinite(*step) || *step < 0.001f) return points;
  const float t = *step;
  const auto w = static_cast<float>(documentSize.width), h = static_cast<float>(documentSize.height);
  const float ox = origin != IProperties::GridOriginCentre ? -w / 2 : 0;
  const float oy = origin != IProperties::GridOriginCentre ? -h / 2 : 0;
  // The margin keeps a grid line that float rounding puts just outside the document's edge.
  const float xMin = -w / 2 - 0.001f, xMax = w / 2 + 0.001f;
  const float yMin = -h / 2 - 0.001f, yMax = h / 2 + 0.001f;

  // Estimated in double before anything is allocated, so huge sizes cannot overflow. The 2 covers
  // the end point and the start column, which is pushed twice: width 1000 with step 10 gives just
  // over 102, for 101 distinct columns.
  const double columns = std::max(0.0, (double{xMax} - xMin) / t + 2);
  const double rows = std::max(0.0, (double{yMax} - yMin) / t + 2);
  if (columns * rows > static_cast<double>(kMaxGridPoints)) return points;

  auto row = [&](float y) {
    for (int c = 0; c < kMaxGridSteps; ++c) {
      // Multiplying from the origin, instead of adding t repeatedly, keeps rounding errors from
      // accumulating along the row.
      const float x = ox - static_cast<float>(c) * t;
      if (x < xMin || x > xMax) break;
      points.push_back({x, y});
    }
    for (int c = 0; c < kMaxGridSteps; ++c) {
      const float x = ox + static_cast<float>(c) * t;
      if (x < xMin || x > xMax) break;
      points.push_back({x, y});
    }
  };
  for (int r = 0; r < kMaxGridSteps; ++r) {
    const float y = oy + static_cast<float>(r) * t;
    if (y < yMin || y > yMax) break;
    row(y);
  }
  // Starts at 0 again, so the origin's row is made twice; with the doubled start column, the
  // origin itself occurs four times until the pass after the sort drops the copies.
  for (int r = 0; r < kMaxGridSteps; ++r) {
    const float y = oy - static_cast<float>(r) * t;
    if (y < yMin || y > yMax) break;
    row(y);
  }

  // By x, and by y within a column, so that repeated points end up next to each other.
  std::sort(points.begin(), points.end(), [](const PointF& a, const PointF& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  std::vector<PointF> kept;
  kept.reserve(points.size());
  for (const PointF& p : points)
    if (kept.empty() || !(Distance(p, kept.back()) < 0.01f)) kept.push_back(p);
  return kept;
}

SnapAdjustor MakeNearestPointAdjustor(std::vector<PointF> sortedByX) {
  // Copies of the adjustor share this one list instead of duplicating it.
  auto points = std::make_shared<const std::vector<PointF>>(std::move(sortedByX));
  return [points](const PointF& q) -> optional<std::pair<PointF, ESnapType>> {
    const std::vector<PointF>& list = *points;
    if (list.empty()) return {};
    // Any point's distance d bounds the answer: points left of q.x - d are farther (the
    // margin covers rounding) and the walk may start after them with the same result.
    auto byX = [](const PointF& p, double x) { return p.x < x; };
    auto probe = std::lower_bound(list.begin(), list.end(), double{q.x}, byX);
    // A query right of every point finds no lower bound; the last point serves as the probe. The
    // list is not empty here, so stepping back is valid.
    if (probe == list.end()) --probe;
    const double d = Distance(*probe, q);
    // With points at x = 0, 10 and 20 on one row and a query at 12, the probe is 20 and d is 8, so
    // the walk starts at 10 and skips 0.
    auto it = std::lower_bound(list.begin(), list.end(), double{q.x} - d - 1e-6 * (1 + d), byX);
    if (!(it <= probe)) it = list.begin();

    const PointF* best = nullptr;
    float bestDistance = 0;
    for (; it != list.end(); ++it) {
      const float distance = Distance(*it, q);
      if (best == nullptr || bestDistance > distance) {
        best = &*it;
        bestDistance = distance;
      }
      // From here on the x difference alone exceeds the best distance. This holds only because the
      // list is sorted by x.
      if (it->x - q.x > bestDistance) break;
    }
    return std::pair{*best, SnapTypeGrid};
  };
}

std::vector<PointF> LinePixels(CNode& root, const std::set<CNode*>& excluded) {
  std::vector<PointF> pixels;
  for (CNode& node : NodeRange(root)) {
    if (!node.IsPathNode() || excluded.count(&node) != 0) continue;
    const auto* path = dynamic_cast<const CPathBase*>(&node);
    if (path == nullptr) continue;
    const CMatrix3x3 ctm = node.GetCTM();
    for (std::size_t i = 0; i < path->GetCurveCount(); ++i) {
      for (const PathSection& section : path->BreakupCurveAtIndex(i)) {
        const std::vector<PointF>& given = section.first;
        std::vector<PointI> control;
        if (section.second == PathCurveType::Cubic) {
          for (const PointF& p : given) control.push_back(Rounded(ctm.Transform(p)));
        } else if (section.second == PathCurveType::Line && given.size() >= 2) {
          const PointI p0 = Rounded(ctm.Transform(given[0])), p1 = Rounded(ctm.Transform(given[1]));
          // A straight section becomes a cubic with doubled ends, so both kinds go through the
          // same flattening.
          control = {p0, p0, p1, p1};
        } else {
          continue;
        }
        const std::size_t allowed = pixels.size() < kMaxSnapPixels ? kMaxSnapPixels - pixels.size() : 0;
        // Skips only this section; a shorter one later may still fit the remaining allowance.
        if (PixelSpan(control) > allowed) continue;
        for (const PointI& p : Maths::PolyBezierToPolyline(control, true, false))
          pixels.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
      }
    }
  }
  return pixels;
}

std::vector<PointF> GridPixelsAlongLine(const std::vector<PointF>& gridPoints, int x0, int y0, int x1, int y1) {
  std::vector<PointF> found;
  // Widened first, since the difference of two ints may not fit an int.
  const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
  const bool xMajor = std::llabs(dx) > std::llabs(dy);
  const std::int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  if (static_cast<std::uint64_t>(major) >= kMaxSnapPixels) return found;

  std::vector<int> xs, ys;
  xs.reserve(gridPoints.size());
  ys.reserve(gridPoints.size());
  for (const PointF& p : gridPoints) {
    const PointI r = Rounded(p);
    xs.push_back(r.x);
    ys.push_back(r.y);
  }
  // Only the distinct columns and rows matter, and Contains needs them sorted.
  xs = SortedUnique(std::move(xs));
  ys = SortedUnique(std::move(ys));

  const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  std::int64_t x = x0, y = y0;
  // Bresenham's error term, in integers only. From (0,0) to (4,2) it starts at 0 and the walk
  // visits (0,0), (1,1), (2,1), (3,2), (4,2).
  std::int64_t e = 2 * minor - major;
  for (std::int64_t i = 0; i <= major; ++i) {
    // Sharing either coordinate is enough, so this finds pixels on grid lines, not just at
    // crossings.
    if (Contains(xs, x) || Contains(ys, y)) found.push_back({static_cast<float>(x), static_cast<float>(y)});
    if (e >= 0) {
      if (xMajor)
        y += sy;
      else
        x += sx;
      e -= 2 * major;
    }
    e += 2 * minor;
    if (xMajor)
      x += sx;
    else
      y += sy;
  }
  // Stability matters for steep lines, where several pixels share one x and must stay in walking
  // order.
  std::stable_sort(found.begin(), found.end(), [](const PointF& a, const PointF& b) { return a.x < b.x; });
  return found;
}

}  // namespace KyvSoftware::RorodIdev
