#include "vectors/SVGArcs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/KnifeSplitting.h"
#include "maths/Angles.h"
#include "maths/ControlPointsFromPixelLine.h"
#include "maths/CurveHitTest.h"
#include "maths/Rounding.h"
#include "vectors/SVGPathNodes.h"
#include "vectors/SVGPathObject.h"
#include "vectors/SVGShapeObjects.h"

namespace KyvSoftware::RorodIdev {

namespace {

using CommonTypes::PointF;
using CommonTypes::PointI;

using Maths::kPi;
constexpr double kArcStep = 2.5;
// Refitted samples are whole units; beyond this they could not be held.
constexpr double kMaxFitCoordinate = 1 << 30;
// The refit draws a pixel line as long as the arc and takes time growing faster than its
// length; a longer arc is fitted on a coarser grid and scaled back.
constexpr double kMaxFitLength = 8192;

// Angles keep their fraction: rounded to whole degrees, an arc under half a degree would
// have no sweep, and its Bezier form would run the whole way round.
double Degrees(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / kPi; }

bool Usable(const PointF& start, const PointF& end, double rx, double ry) {
  return rx != 0 && ry != 0 && std::isfinite(rx) && std::isfinite(ry) && std::isfinite(start.x) &&
         std::isfinite(start.y) && std::isfinite(end.x) && std::isfinite(end.y);
}

// The nearest point of the chain to p becomes an anchor (the segment is split there unless
// it lies at a segment end); answers that anchor's index.
std::size_t AnchorNearest(std::vector<PointF>& chain, const PointF& p) {
  const auto hit = Maths::KyvPolyCubicBezierHitTest([&](unsigned i) { return chain[i]; },
                                                    static_cast<unsigned>(chain.size()), p);
  if (!hit) return 0;
  const std::size_t s = hit->segmentIndex;
  const float t = hit->t;
  if (t < 0.0001f) return 3 * s;
  if (t < 0.9999f) {
    std::vector<PointF> segment(chain.begin() + static_cast<std::ptrdiff_t>(3 * s),
                                chain.begin() + static_cast<std::ptrdiff_t>(3 * s + 4));
    if (InsertPointInCubicBezierSection(segment, t)) {
      chain[3 * s + 1] = segment[1];
      chain[3 * s + 2] = segment[2];
      chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(3 * s + 3), segment.begin() + 3,
                   segment.begin() + 6);
    }
  }
  return 3 * s + 3;
}

}  // namespace

ArcInfo CalculateArcInfo(const PointF& start, const PointF& end, double rx, double ry, int rotation, int largeArc,
                         int sweep) {
  const double phi = (rotation % 360) * kPi / 180;
  const double c = std::cos(phi), s = std::sin(phi);
  const double dx = (double(start.x) - end.x) / 2, dy = (double(start.y) - end.y) / 2;
  const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
  double radiusX = std::fabs(rx), radiusY = std::fabs(ry);
  const double lambda = x1 * x1 / (radiusX * radiusX) + y1 * y1 / (radiusY * radiusY);
  if (lambda > 1) {
    radiusX *= std::sqrt(lambda);
    radiusY *= std::sqrt(lambda);
  }
  const double rx2 = radiusX * radiusX, ry2 = radiusY * radiusY;
  double k = std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (ry2 * x1 * x1 + rx2 * y1 * y1)));
  if (largeArc == sweep) k = -k;
  const double cx1 = k * radiusX * y1 / radiusY, cy1 = -k * radiusY * x1 / radiusX;

  ArcInfo info;
  info.centreX = c * cx1 - s * cy1 + (double(start.x) + end.x) / 2;
  info.centreY = s * cx1 + c * cy1 + (double(start.y) + end.y) / 2;
  const double ux = (x1 - cx1) / radiusX, uy = (y1 - cy1) / radiusY;
  const double vx = (-x1 - cx1) / radiusX, vy = (-y1 - cy1) / radiusY;
  const double lengthU = std::sqrt(ux * ux + uy * uy), lengthV = std::sqrt(vx * vx + vy * vy);
  double theta = Degrees(ux / lengthU);
  if (uy < 0) theta = -theta;
  double delta = Degrees((ux * vx + uy * vy) / (lengthU * lengthV));
  if (ux * vy - uy * vx < 0) delta = -delta;
  if (sweep == 0 && delta > 0) delta -= 360;
  if (sweep == 1 && delta < 0) delta += 360;
  delta = std::fmod(delta, 360.0);
  theta = std::fmod(theta, 360.0);
  info.axisX = radiusX * c;
  info.axisY = radiusX * s;
  info.axisRatio = radiusY / radiusX;
  info.startAngle = theta * kPi / 180;
  info.sweepAngle = delta * kPi / 180;
  info.sweepDegrees = delta;
  info.startDegrees = theta;
  return info;
}

void PathObjSVG::MakeArcPoints(const PointF& start, const PointF& end, double rx, double ry, int rotation,
                               int largeArc, int sweep, std::vector<PointF>& points) {
  points.clear();
  if (start == end) return;
  const std::vector<PointF> straight{start, end};
  if (!Usable(start, end, rx, ry)) {
    points = straight;
    return;
  }
  const ArcInfo info = CalculateArcInfo(start, end, rx, ry, rotation, largeArc, sweep);
  std::vector<PointF> samples;
  MakeEllipse(info.centreX, info.centreY, info.axisX, info.axisY, info.axisRatio, info.startAngle, info.sweepAngle,
              samples, kArcStep);
  double length = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    length += std::hypot(double(samples[i].x) - samples[i - 1].x, double(samples[i].y) - samples[i - 1].y);
  const double grid = length > kMaxFitLength ? length / kMaxFitLength : 1;
  std::vector<PointI> whole;
  whole.reserve(samples.size());
  for (const PointF& p : samples) {
    const double x = p.x / grid, y = p.y / grid;
    if (!(std::fabs(x) <= kMaxFitCoordinate && std::fabs(y) <= kMaxFitCoordinate)) {
      points = straight;
      return;
    }
    whole.push_back({Maths::RoundHalfAwayFromZero(x), Maths::RoundHalfAwayFromZero(y)});
  }
  std::vector<PointI> fitted;
  std::vector<int> types;
  Maths::GetControlPointsFromPolyline(whole.data(), static_cast<int>(whole.size()), fitted, types,
                                      Maths::ReduceControlPointsPrecision::Medium);
  if (fitted.empty()) {
    points = straight;
    return;
  }
  for (const PointI& p : fitted) points.push_back({static_cast<float>(p.x * grid), static_cast<float>(p.y * grid)});
  // The fit works on whole units; the arc still starts and ends where the path is.
  points.front() = start;
  points.back() = end;
}

std::vector<PointF> MakeBezierCurvesForArc(const PointF& start, const PointF& end, double rx, double ry,
                                           int rotation, int largeArc, int sweep) {
  if (start == end) return {};
  if (!Usable(start, end, rx, ry)) return {start, start, start, end, end, end};
  const ArcInfo info = CalculateArcInfo(start, end, rx, ry, rotation, largeArc, sweep);
  const float radiusX = static_cast<float>(std::sqrt(info.axisX * info.axisX + info.axisY * info.axisY));
  const float radiusY = radiusX * static_cast<float>(info.axisRatio);
  const PointF centre{static_cast<float>(info.centreX), static_cast<float>(info.centreY)};
  std::vector<PointF> chain;
  std::vector<StatesBezierPoint> states;
  CreateBezierCurveOfEllipse({2 * radiusX, 2 * radiusY}, centre, chain, states);
  if (rotation != 0) {
    const float angle = static_cast<float>(rotation * kPi / 180);
    const float c = std::cos(angle), s = std::sin(angle);
    for (PointF& p : chain) {
      const float x = p.x - centre.x, y = p.y - centre.y;
      p = {centre.x + x * c - y * s, centre.y + x * s + y * c};
    }
  }
  chain.erase(chain.begin());
  chain.pop_back();

  const std::size_t a = AnchorNearest(chain, start);
  if (a != 0) {
    chain.pop_back();
    std::rotate(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(a), chain.end());
    chain.push_back(chain.front());
  }
  std::size_t b = AnchorNearest(chain, end);
  // An end on the chain's first or last anchor (both the start) is nothing or the whole
  // way round; the sweep tells which.
  const std::size_t last = chain.size() - 1;
  const bool large = std::fabs(info.sweepAngle) > kPi;
  const bool backwards = info.sweepAngle < 0;
  if (b == 0 || b == last) b = (large != backwards) ? last : 0;
  std::vector<PointF> arc;
  if (backwards)
    arc.assign(chain.rbegin(), chain.rend() - static_cast<std::ptrdiff_t>(b));
  else
    arc.assign(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(b + 1));
  if (arc.size() < 4) return {start, start, start, end, end, end};
  // The arc starts and ends where the path is: the nearest points of the ellipse can lie
  // off by the rounding of its construction.
  const auto moveAnchor = [](PointF* anchor, PointF to) {
    const float dx = to.x - anchor->x, dy = to.y - anchor->y;
    for (PointF* p : {anchor - 1, anchor, anchor + 1}) *p = {p->x + dx, p->y + dy};
  };
  arc.insert(arc.begin(), arc.front());
  arc.push_back(arc.back());
  moveAnchor(&arc[1], start);
  moveAnchor(&arc[arc.size() - 2], end);
  return arc;
}

}  // namespace KyvSoftware::RorodIdev
