#include "autoloom/outlinetosatin/MathsFns.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "maths/PlanarGeometry.h"

namespace KyvSoftware::MathsFns {

std::int64_t GetDistanceSquared(const PointI& a, const PointI& b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x;
  const std::int64_t dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

double GetCosAngle(const PointI& a, const PointI& b, const PointI& c) {
  const double lengths = Maths::DistanceBetween2Points(a, b) * Maths::DistanceBetween2Points(c, b);
  if (lengths < 1e-10) return 0.0;
  const std::int64_t ux = std::int64_t{a.x} - b.x, uy = std::int64_t{a.y} - b.y;
  const std::int64_t vx = std::int64_t{c.x} - b.x, vy = std::int64_t{c.y} - b.y;
  // Exact below 2^63, which differences of 32-bit coordinates keep to.
  const double dot = static_cast<double>(ux * vx) + static_cast<double>(uy * vy);
  return dot / lengths;
}

bool IsPolygonSelfIntersecting(const PointI* points, int n) {
  if (n <= 2 || points == nullptr) return false;
  std::vector<PolygonTestLines> lines;
  lines.reserve(static_cast<std::size_t>(n));
  auto add = [&](int i, int j) {
    lines.push_back(PolygonTestLines{std::min(points[i].x, points[j].x),
                                     std::max(points[i].x, points[j].x), i, j});
  };
  for (int i = 0; i + 1 < n; ++i) add(i, i + 1);
  add(n - 1, 0);
  std::sort(lines.begin(), lines.end());

  for (std::size_t ia = 0; ia < lines.size(); ++ia) {
    const PolygonTestLines& a = lines[ia];
    for (std::size_t ib = ia + 1; ib < lines.size() && lines[ib].minX <= a.maxX; ++ib) {
      const PolygonTestLines& b = lines[ib];
      if (a.minX > b.maxX) continue;
      const int gap = std::abs(a.first - b.first);
      if (gap == 1 || gap == n - 1) continue;  // neighbouring edges share a corner
      if (Maths::LineIntersect(points[a.first], points[a.second], points[b.first], points[b.second]))
        return true;
    }
  }
  return false;
}

}  // namespace KyvSoftware::MathsFns
