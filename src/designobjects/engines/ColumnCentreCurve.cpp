/*
 * Turns a column's two rails into one centre pixel line, one rung step at a time.
 * MakeColumnCentreCurve settles which points are corners, and RailSegment then picks control
 * points and a tension for both rails of the step. CollectCurvePixels draws and measures the
 * rails, the longer one sets the sampling step of CreateMiddlePixelLine, and RemoveStairs thins
 * the result. The order matters: corner marks decide the tension, and the lengths have to be known
 * before sampling. No state is kept between calls.
 */
#include "designobjects/engines/ColumnCentreCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "maths/CardinalSpline.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using CommonTypes::PointF;
using CommonTypes::RectI;
using Maths::RoundHalfAwayFromZero;

constexpr double kSqrt2 = 1.4142135623730951;
// Rail segments that are not straight are sampled on a cardinal segment of this tension.
constexpr double kCurvedRailTension = 0.2;
// Halving the parameter step stops this far below the step: only coordinates beyond
// float precision get there, and they then take a gap rather than never move on.
constexpr double kMinStepFraction = 1.0 / (1 << 30);

PointI Midpoint(const PointI& a, const PointI& b) {
  return {RoundHalfAwayFromZero((static_cast<double>(a.x) + b.x) * 0.5),
          RoundHalfAwayFromZero((static_cast<double>(a.y) + b.y) * 0.5)};
}

PointI Midpoint(const PointF& a, const PointF& b) {
  return {RoundHalfAwayFromZero((static_cast<double>(a.x) + b.x) * 0.5),
          RoundHalfAwayFromZero((static_cast<double>(a.y) + b.y) * 0.5)};
}

PointI Rounded(const PointF& p) { return {RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)}; }

// False means the pixels are the same or touch, diagonals included: (0,0) and (1,1) give false,
// (0,0) and (2,0) give true. The subtraction is done in 64 bits so that far apart coordinates
// cannot overflow.
bool TwoOrMoreApart(const PointI& a, const PointI& b) {
  return std::llabs(static_cast<std::int64_t>(a.x) - b.x) >= 2 ||
         std::llabs(static_cast<std::int64_t>(a.y) - b.y) >= 2;
}

bool WithinExtent(const std::vector<PointI>& points) {
  // For an empty list minmax_element returns the end iterator, which is dereferenced below, so the
  // caller has to rule that case out first.
  const auto [minX, maxX] = std::minmax_element(
      points.begin(), points.end(), [](const PointI& a, const PointI& b) { return a.x < b.x; });
  const auto [minY, maxY] = std::minmax_element(
      points.begin(), points.end(), [](const PointI& a, const PointI& b) { return a.y < b.y; });
  return static_cast<std::int64_t>(maxX->x) - minX->x <= kMaxColumnExtent &&
         static_cast<std::int64_t>(maxY->y) - minY->y <= kMaxColumnExtent;
}

// The four control points and tension of the rail segment from point i to point i + 2,
// i and i + 2 on the same rail. The forced corners at both column ends keep every
// neighbour used inside the list.
double RailSegment(const std::vector<PointI>& p, const std::vector<int>& kinds, std::size_t i,
                   PointI control[4]) {
  control[1] = p[i];
  control[2] = p[i + 2];
  const bool startCorner = kinds[i] == 1, endCorner = kinds[i + 2] == 1;
  if (startCorner && endCorner) {
    control[0] = p[i];
    control[3] = p[i + 2];
    // CollectCurvePixels compares the tension with exactly 0.0 to choose the straight line, so
    // this has to stay an exact zero.
    return 0.0;
  }
  if (startCorner) {
    // The far end is not a corner here, so it lies before the last rung and p[i + 4] exists. The
    // corner goes last in the array, just as at the other end below.
    const PointI back[3] = {p[i + 4], p[i + 2], p[i]};
    control[0] = Maths::CCardinalSpline::ExtrapolatePoint(back);
  } else {
    control[0] = p[i - 2];
  }
  if (endCorner) {
    const PointI ahead[3] = {p[i - 2], p[i], p[i + 2]};
    control[3] = Maths::CCardinalSpline::ExtrapolatePoint(ahead);
  } else {
    control[3] = p[i + 4];
  }
  return kCurvedRailTension;
}

void Clear(std::vector<PointI>* v) {
  if (v) v->clear();
}
void Clear(std::vector<int>* v) {
  if (v) v->clear();
}

}  // namespace

double PixelStep(const PointI& a, const PointI& b) {
  if (a == b) return 0.0;
  if (std::llabs(static_cast<std::int64_t>(a.x) - b.x) == 1 &&
      std::llabs(static_cast<std::int64_t>(a.y) - b.y) == 1)
    return kSqrt2;
  return 1.0;
}

double PixelStepLength(const PointI* pixels, std::size_t count) {
  double length = 0.0;
  for (std::size_t i = 1; i < count; ++i) length += PixelStep(pixels[i - 1], pixels[i]);
  return length;
}

double CollectCurvePixels(const PointI control[4], double tension, std::vector<PointI>& pixels,
                          std::vector<int>& counts) {
  const std::size_t before = pixels.size();
  if (tension == 0.0) {
    const int n = Maths::GetPointsInLineCount(control[1], control[2]);
    pixels.resize(before + static_cast<std::size_t>(n));
    Maths::GetPointsInLine(control[1], control[2], pixels.data() + before);
    counts.push_back(n);
    return Maths::DistanceBetween2Points(control[1], control[2]);
  }

  Maths::CCardinalSpline spline;
  spline.points = control;
  spline.pointCount = 4;
  // The first call has no buffer and only sizes one; the second fills it, and its answer trims the
  // list to the points written.
  std::vector<PointI> curve(static_cast<std::size_t>(spline.DrawCurveToBuffer(nullptr, -1.0f, false)));
  curve.resize(static_cast<std::size_t>(spline.DrawCurveToBuffer(curve.data(), -1.0f, false)));

  // The stretch of the drawn curve from control[1] to control[2]: the first control[2]
  // after control[1], and the last control[1] before it.
  const auto firstStart = std::find(curve.begin(), curve.end(), control[1]);
  auto end = std::find(firstStart, curve.end(), control[2]);
  if (end == curve.end()) end = curve.empty() ? curve.end() : curve.end() - 1;
  // Walking back from the end finds the nearest control[1]. On a curve that passes A, x, A, y, B
  // the stretch is A, y, B. If none is met, the stretch starts at the first drawn point.
  auto start = end;
  while (start != curve.begin() && !(*start == control[1])) --start;
  if (!(*start == control[1])) start = curve.begin();

  for (auto q = start; q != end; ++q) Maths::LineToPointsArray(&pixels, q[0], q[1]);
  pixels.push_back(*end);
  counts.push_back(static_cast<int>(pixels.size() - before));

  const RectI box = Maths::GetBoundingRectangle(&*start, static_cast<int>(end - start) + 1);
  // A box 10 wide and 4 high gives 28. Too long an estimate costs extra samples, while too short a
  // one would cause more halving in CreateMiddlePixelLine.
  return 2.0 * ((static_cast<double>(box.right) - box.left) +
                (static_cast<double>(box.bottom) - box.top));
}

// Walks the parameter t from 0 to 1 along both segments at once. step has to be above 0, or t
// would never reach 1.
void CreateMiddlePixelLine(const PointI controlA[4], double tensionA, const PointI controlB[4],
                           double tensionB, double step, std::vector<PointI>& middle,
                           std::vector<PointI>* railA, std::vector<PointI>* railB) {
  middle.clear();
  middle.reserve(100);
  Clear(railA);
  Clear(railB);
  middle.push_back(Midpoint(controlA[1], controlB[1]));
  if (railA) railA->push_back(controlA[1]);
  if (railB) railB->push_back(controlB[1]);

  const double minStep = step * kMinStepFraction;
  // sample leaves its two rail points here, so once the halving ends they belong to the accepted
  // candidate and not to a rejected one.
  PointF a{}, b{};
  auto sample = [&](double t) {
    a = Maths::GetParametricPoint(controlA, tensionA, t);
    b = Maths::GetParametricPoint(controlB, tensionB, t);
    return Midpoint(a, b);
  };
  double t = 0.0;
  for (;;) {
    double next = std::min(1.0, t + step);
    PointI candidate = sample(next);
    // Halving moves the sample back toward t: with t 0.4 and step 0.1 it tries 0.5, 0.45, 0.425.
    // The next round starts again with the full step.
    while (TwoOrMoreApart(candidate, middle.back()) && next - t > minStep) {
      next = t + (next - t) * 0.5;
      candidate = sample(next);
    }
    if (!(candidate == middle.back())) {
      middle.push_back(candidate);
      if (railA) railA->push_back(Rounded(a));
      if (railB) railB->push_back(Rounded(b));
    }
    t = next;
    if (!(next < 1.0)) break;
  }
}

void RemoveStairs(std::vector<PointI>& line, std::vector<PointI>* railA,
                  std::vector<PointI>* railB) {
  const std::size_t n = line.size();
  if (n < 3) return;
  // The pixel before a candidate is never one that went, so the neighbours are read
  // from the line as it was.
  std::vector<bool> removed(n, false);
  // The first and last pixels are not candidates, so sections still join at the rungs. The line
  // (0,0), (1,0), (1,1), (2,1), (2,2) loses entries 1 and 3 and becomes a pure diagonal.
  for (std::size_t j = 1; j + 1 < n;) {
    if (!TwoOrMoreApart(line[j - 1], line[j + 1])) {
      removed[j] = true;
      j += 2;
    } else {
      ++j;
    }
  }
  auto compact = [&removed](std::vector<PointI>& v) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < v.size(); ++r) {
      if (r < removed.size() && removed[r]) continue;
      v[w++] = v[r];
    }
    v.resize(w);
  };
  compact(line);
  if (railA) compact(*railA);
  if (railB) compact(*railB);
}

void MakeColumnCentreCurve(const std::vector<PointI>& points, std::vector<int>& kinds,
                           const ColumnCentreCurveTargets& targets) {
  // Clearing comes before the checks, so a rejected column leaves empty targets and not the
  // results of an earlier one.
  Clear(targets.centre);
  Clear(targets.centreCounts);
  Clear(targets.railAPixels);
  Clear(targets.railACounts);
  Clear(targets.railBPixels);
  Clear(targets.railBCounts);
  Clear(targets.centreRailA);
  Clear(targets.centreRailB);
  const std::size_t n = points.size();
  if (n <= 2 || n % 2 != 0 || !WithinExtent(points)) return;

  if (kinds.size() < n) kinds.resize(n, 0);
  kinds[0] = kinds[1] = kinds[n - 2] = kinds[n - 1] = 1;
  // n is even, so i + 4 < n also keeps i + 5 inside the list. With four points the loop does not
  // run, as all are corners already. Two curve points in a row stay curve points.
  for (std::size_t i = 0; i + 4 < n; i += 2) {
    if (kinds[i] == 1 && kinds[i + 4] == 1) kinds[i + 2] = 1;
    if (kinds[i + 1] == 1 && kinds[i + 5] == 1) kinds[i + 3] = 1;
  }

  // Rail pixels are collected even when not wanted: their lengths size the sampling.
  std::vector<PointI> scratchPixels;
  std::vector<int> scratchCounts;
  std::vector<PointI> middle, middleA, middleB;
  const bool wantRails = targets.centreRailA != nullptr || targets.centreRailB != nullptr;
  for (std::size_t i = 0; i + 2 < n; i += 2) {
    PointI controlA[4], controlB[4];
    const double tensionA = RailSegment(points, kinds, i, controlA);
    const double tensionB = RailSegment(points, kinds, i + 1, controlB);

    scratchPixels.clear();
    scratchCounts.clear();
    const double lengthA = CollectCurvePixels(
        controlA, tensionA, targets.railAPixels ? *targets.railAPixels : scratchPixels,
        targets.railACounts ? *targets.railACounts : scratchCounts);
    const double lengthB = CollectCurvePixels(
        controlB, tensionB, targets.railBPixels ? *targets.railBPixels : scratchPixels,
        targets.railBCounts ? *targets.railBCounts : scratchCounts);
    const double d = std::max(lengthA, lengthB);

    // Lengths 40 and 25 give a step of 0.025, about one sample per unit of the longer rail. When
    // both are 0 the step is infinite, and the clamp to 1 leaves a single sample at the end.
    CreateMiddlePixelLine(controlA, tensionA, controlB, tensionB, 1.0 / d, middle,
                          wantRails ? &middleA : nullptr, wantRails ? &middleB : nullptr);
    RemoveStairs(middle, wantRails ? &middleA : nullptr, wantRails ? &middleB : nullptr);

    if (targets.centre) targets.centre->insert(targets.centre->end(), middle.begin(), middle.end());
    if (targets.centreCounts) targets.centreCounts->push_back(static_cast<int>(middle.size()));
    if (targets.centreRailA)
      targets.centreRailA->insert(targets.centreRailA->end(), middleA.begin(), middleA.end());
    if (targets.centreRailB)
      targets.centreRailB->insert(targets.centreRailB->end(), middleB.begin(), middleB.end());
  }
}

}  // namespace KyvSoftware
