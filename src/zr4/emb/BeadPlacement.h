#pragma once
// Where the beads of one bead element lie and how each is turned. Every user of beads
// (stitches, rendering, bounds, conversion to single beads, design splitting) places them
// here, so all see the same beads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "maths/Angles.h"
#include "maths/BezierSampling.h"
#include "maths/BisectionRootFinder.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PointFAndDirection.h"
#include "zr4/emb/EmbBeadParam.h"

namespace KyvSoftware::StitchCreation::Beads {

using CommonTypes::PointF;
using Maths::PointFAndDirection;
using Zr4::RecreationParams::BeadsElement;

struct PlacementAndAngle {
  PointF position{0, 0};  // design stitch units
  // Whole degrees from +x towards +y; normally 0 to 359, read as unsigned by consumers.
  std::int32_t angle = 0;
  std::int32_t size = 0;  // the element's bead size
};

using BeadOperation = std::function<void(const PlacementAndAngle&, unsigned index, unsigned count)>;

namespace BeadPlacementImpl {

inline constexpr double kPi = Maths::kPiTenDigits;
inline constexpr float kTwoPi = Maths::kTwoPiF;
// A line whose ends lie closer than this is a closed ring.
inline constexpr float kClosedGap = 0.05f;
inline constexpr float kTension = 0.6f;
inline constexpr float kSampleStep = 1.0f;
// Nearly (anti)parallel unit vectors are blended without the sine formula.
inline constexpr float kParallel = 0.999999f;
// The longest row laid: four times across the whole 16-bit design space. A longer row, or
// one through points that are not numbers, comes from damaged data and is left without
// beads rather than sampled into gigabytes and fitted for minutes.
inline constexpr double kMaxRowLength = 1 << 18;

// Half away from zero: floor(v + 0.5) above zero, -floor(0.5 - v) otherwise.
inline std::int32_t Round(double v) {
  const double r = v > 0 ? std::floor(v + 0.5) : -std::floor(0.5 - v);
  if (!(r >= -2147483648.0)) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(r);
}

// Into 0 to 359.
inline std::int32_t Reduce(std::int32_t degrees) {
  const std::int64_t a = degrees;
  if (a < 0) return static_cast<std::int32_t>(360 - ((-a) % 360)) % 360;
  return static_cast<std::int32_t>(a % 360);
}

inline float Distance(PointF a, PointF b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Degrees of a direction, rounded; may give 360.
inline std::int32_t DirectionToDegrees(PointF direction) {
  float a = std::atan2(direction.y, direction.x);
  if (std::isnan(a)) a = 0;
  if (a < 0)
    a = kTwoPi - std::fmod(-a, kTwoPi);
  else if (a > kTwoPi)
    a = std::fmod(a, kTwoPi);
  return Round(static_cast<double>(a) * 180.0 / kPi);
}

// Turns a vector a little, so that the blend of two opposite vectors has a side.
inline PointF Nudge(PointF p) {
  return {0.99995f * p.x - 0.01f * p.y, 0.01f * p.x + 0.99995f * p.y};
}

// The spherical blend of two directions at t (0 gives p).
inline PointF Slerp(PointF p, PointF q, float t) {
  const float dot = p.x * q.x + p.y * q.y;
  if (dot > kParallel) return p;
  if (dot < -kParallel) p = Nudge(p);
  const float lengths = std::hypot(p.x, p.y) * std::hypot(q.x, q.y);
  const float alpha = std::acos(std::clamp((p.x * q.x + p.y * q.y) / lengths, -1.0f, 1.0f));
  const float s = std::sin(alpha);
  const float wp = std::sin((1 - t) * alpha) / s;
  const float wq = std::sin(t * alpha) / s;
  return {p.x * wp + q.x * wq, p.y * wp + q.y * wq};
}

}  // namespace BeadPlacementImpl

// The point and direction on the segment from sample i - 1 to sample i at t in [0, 1];
// for an index outside 1 .. count - 1 the nearest sample itself, and with no samples the
// origin heading along +x.
inline std::function<PointFAndDirection(float)> MakeCoordinateAndDirectionLerper(
    std::size_t segmentIndex, const std::vector<PointFAndDirection>& samples) {
  if (samples.empty()) return [](float) { return PointFAndDirection{}; };
  if (segmentIndex < 1 || segmentIndex >= samples.size()) {
    const PointFAndDirection nearest = segmentIndex < 1 ? samples.front() : samples.back();
    return [nearest](float) { return nearest; };
  }
  const PointFAndDirection a = samples[segmentIndex - 1];
  const PointFAndDirection b = samples[segmentIndex];
  return [a, b](float t) {
    PointFAndDirection r;
    r.point = {a.point.x + (b.point.x - a.point.x) * t, a.point.y + (b.point.y - a.point.y) * t};
    r.direction = BeadPlacementImpl::Slerp(a.direction, b.direction, t);
    return r;
  };
}

// Finds, from sample start on, the first sample at least distance from `from` (straight
// line). It is taken itself when the search starts at 0 or overshoots by less than 0.1;
// otherwise the point at that distance is looked for on the segment leading to it.
// False when no sample lies far enough.
inline bool FindNextPoint(const std::vector<PointFAndDirection>& samples, std::size_t start,
                          PointF from, float distance,
                          const std::function<void(std::size_t)>& onSample,
                          const std::function<void(PointF, PointF, std::size_t)>& onBetween) {
  std::size_t i = start;
  float reached = 0;
  for (; i < samples.size(); ++i) {
    reached = BeadPlacementImpl::Distance(samples[i].point, from);
    if (reached >= distance) break;
  }
  if (i >= samples.size()) return false;
  if (start == 0 || reached - distance < 0.1f) {
    onSample(i);
    return true;
  }
  const auto lerp = MakeCoordinateAndDirectionLerper(i, samples);
  const auto gap = [&](float t) {
    return BeadPlacementImpl::Distance(lerp(t).point, from) - distance;
  };
  const Maths::RootByBisection found = Maths::FindRootByBisectionMethod(
      gap, 0.0f, 1.0f, 8, [](float, float g) { return std::fabs(g) < 0.1f; },
      [](float, float g) { return std::fabs(g) < 0.5f; });
  if (found.found) {
    const PointFAndDirection at = lerp(found.root);
    onBetween(at.point, at.direction, i);
  } else {
    onSample(i);
  }
  return true;
}

// Cuts distance off the start of the samples; a list shorter than that stays whole.
inline void TrimSubDivBeginning(std::vector<PointFAndDirection>& samples, float distance) {
  if (distance < 0.01f || samples.size() < 2) return;
  FindNextPoint(
      samples, 1, samples.front().point, distance,
      [&](std::size_t i) { samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(i)); },
      [&](PointF p, PointF u, std::size_t i) {
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        samples.insert(samples.begin(), PointFAndDirection{p, u});
      });
}

// Beads spaced by straight-line distance, laid from both ends towards the middle so that
// any leftover gap lies in the middle. Angles are the sample directions in degrees.
inline std::vector<PlacementAndAngle> TryFit(const std::vector<PointFAndDirection>& samples,
                                             float spacing, std::int32_t size) {
  using BeadPlacementImpl::DirectionToDegrees;
  std::vector<PlacementAndAngle> result;
  if (samples.empty()) return result;
  const std::vector<PointFAndDirection> reversed(samples.rbegin(), samples.rend());

  struct Side {
    const std::vector<PointFAndDirection>& samples;
    std::vector<PlacementAndAngle> beads;
    std::size_t last = 0;  // index of the sample that placed the last bead
  };
  Side forward{samples, {}, 0};
  Side backward{reversed, {}, 0};
  const auto place = [size](Side& side, PointF point, PointF direction, std::size_t index) {
    side.beads.push_back({point, DirectionToDegrees(direction), size});
    side.last = index;
  };
  place(forward, samples[0].point, samples[0].direction, 0);
  place(backward, reversed[0].point, reversed[0].direction, 0);

  const std::size_t lastIndex = samples.size() - 1;
  for (bool forwardTurn = true;; forwardTurn = !forwardTurn) {
    Side& side = forwardTurn ? forward : backward;
    const bool stepped = FindNextPoint(
        side.samples, side.last + 1, side.beads.back().position, spacing,
        [&](std::size_t i) { place(side, side.samples[i].point, side.samples[i].direction, i); },
        [&](PointF p, PointF u, std::size_t i) { place(side, p, u, i); });
    if (!stepped) break;
    // The fronts have met: the bead just laid overlaps the other side's.
    if (forward.last + backward.last >= lastIndex) {
      side.beads.pop_back();
      break;
    }
  }

  std::reverse(backward.beads.begin(), backward.beads.end());
  if (!forward.beads.empty() && !backward.beads.empty() &&
      BeadPlacementImpl::Distance(forward.beads.back().position,
                                  backward.beads.front().position) < spacing)
    forward.beads.pop_back();
  result = std::move(forward.beads);
  result.insert(result.end(), backward.beads.begin(), backward.beads.end());
  return result;
}

// The beads of a row along the element's curve, spacing stretched by up to a half so that
// the count of the first fit closes the gap in the middle; angles not yet offset.
inline std::vector<PlacementAndAngle> GetPointsAlongCurve(const BeadsElement& element,
                                                          bool& closed) {
  using namespace BeadPlacementImpl;
  const auto& points = element.points;
  const auto count = static_cast<unsigned>(points.size());
  closed = false;
  if (count < 2) return {};
  const PointF first{points.front().first.x, points.front().first.y};
  const PointF last{points.back().first.x, points.back().first.y};
  closed = count >= 3 && Distance(first, last) < kClosedGap;

  const std::vector<PointF> bezier = Maths::KyvCurveToPolyCubicBezier(
      [&points](unsigned i) { return PointF{points[i].first.x, points[i].first.y}; },
      [&points](unsigned i) { return points[i].second != 0; }, count, kTension);
  if (bezier.size() < 4) return {};
  double length = 0;
  for (std::size_t i = 0; i + 3 < bezier.size(); i += 3)
    length += Maths::ApproxLengthOfCubicBezier(&bezier[i]);
  if (!(length <= kMaxRowLength)) return {};
  std::vector<PointFAndDirection> samples = Maths::SubdividePolyCubicBezier(
      bezier.data(), static_cast<unsigned>(bezier.size()), kSampleStep);

  // Half a bead off each open end, so that the end beads lie on the line.
  const float endTrim = closed ? 0.0f : static_cast<float>(element.size >> 1);
  TrimSubDivBeginning(samples, endTrim);
  std::reverse(samples.begin(), samples.end());
  TrimSubDivBeginning(samples, endTrim);
  std::reverse(samples.begin(), samples.end());
  if (samples.empty()) return {};

  const float spacing = static_cast<float>(element.spacing);
  const std::int32_t size = element.size;
  std::vector<PlacementAndAngle> placements = TryFit(samples, spacing, size);
  const std::size_t firstCount = placements.size();
  const auto misfit = [&](float t) -> float {
    const std::vector<PlacementAndAngle> fit = TryFit(samples, t, size);
    if (fit.empty()) return -1.7014117e38f;
    if (fit.size() != firstCount || fit.size() < 2) return -5.0f;
    float widest = 0;
    for (std::size_t i = 1; i < fit.size(); ++i)
      widest = std::max(widest, Distance(fit[i - 1].position, fit[i].position));
    return std::fabs(widest - t);
  };
  const Maths::RootByBisection stretched = Maths::FindRootByBisectionMethod(
      misfit, spacing, 1.5f * spacing, 100, [](float, float f) { return f >= 0 && f < 0.05f; },
      [](float, float f) { return f >= 0; });
  if (stretched.found) placements = TryFit(samples, stretched.root, size);
  return placements;
}

// Calls op once per bead of the element, in order along a row, with the index from 0 and
// the count. Type 0: one bead at point; type 1: a row along points; other types: none.
// An empty op throws std::bad_function_call when the first bead is reported.
inline void PerformOpForEachBead(const BeadsElement& element, const BeadOperation& op) {
  using namespace BeadPlacementImpl;
  const std::int32_t offset = Round(element.angle / 10.0);
  if (element.type == 0) {
    op(PlacementAndAngle{element.point, Reduce(offset), element.size}, 0, 1);
    return;
  }
  if (element.type != 1) return;

  bool closed = false;
  std::vector<PlacementAndAngle> placements = GetPointsAlongCurve(element, closed);
  for (PlacementAndAngle& p : placements)
    p.angle = element.followPath ? Reduce(p.angle + offset) : offset;

  // On a ring the beads either side of the joint become one, turned half-way between.
  if (closed && placements.size() >= 2 &&
      Distance(placements.front().position, placements.back().position) < kClosedGap) {
    const auto unit = [](std::int32_t degrees) {
      const double r = degrees * kPi / 180.0;
      return PointF{static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
    };
    PointF p = unit(placements.front().angle);
    const PointF q = unit(placements.back().angle);
    PointF w = p;
    const float dot = p.x * q.x + p.y * q.y;
    if (!(dot > kParallel)) {
      if (dot < -kParallel) p = Nudge(p);
      const float lengths = std::hypot(p.x, p.y) * std::hypot(q.x, q.y);
      const float theta =
          std::acos(std::clamp((p.x * q.x + p.y * q.y) / lengths, -1.0f, 1.0f));
      const float k = std::sin(theta / 2) / std::sin(theta);
      w = {(p.x + q.x) * k, (p.y + q.y) * k};
    }
    const float length = std::hypot(w.x, w.y);
    w = length > 0 ? PointF{w.x / length, w.y / length} : PointF{1, 0};
    placements.front().angle = Reduce(DirectionToDegrees(w));
    placements.pop_back();
  }

  const auto total = static_cast<unsigned>(placements.size());
  for (unsigned i = 0; i < total; ++i) op(placements[i], i, total);
}

}  // namespace KyvSoftware::StitchCreation::Beads
