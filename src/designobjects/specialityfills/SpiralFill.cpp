/*
 * Computes a spiral by advancing an angle in slightly irregular steps and letting the radius grow
 * with it at the local pitch. SetDensity sorts the markers, GetDensity turns them into a pitch for
 * a radius, and MakeArchimedeanSpiral asks for that pitch at each step. MakeCanvasStitchPoints
 * ties them together with the area's largest radius, so the area and the density have to be set
 * first.
 */
#include "designobjects/specialityfills/SpiralFill.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::RoundHalfAwayFromZero;
using ShapeListObjects::Properties::FillDensityData2;

namespace {

using KyvSoftware::Maths::kPi;
using KyvSoftware::Maths::kTwoPi;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kThirtyDegrees = 0.5235987755982988;
// 2 sin(5 degrees): the chord of 10 degrees on a unit circle.
constexpr double kChordOfTenDegrees = 0.17431148549531633;
// Points closer than this to the last kept one are left out.
constexpr double kShortest = 5.0;

// The loop needs a pitch that stays positive everywhere to end; the values come from the
// object's record.
bool PitchPositive(const FillDensityData2& data) {
  if (!(data.baseDensity > 0)) return false;
  if (data.type == FillDensityData2::eSingleDensity) return true;
  // A NaN density fails the comparison and an infinite one the second test, so neither reaches the
  // loop.
  return std::all_of(data.markers.begin(), data.markers.end(), [](const auto& m) {
    return m.density > 0.0f && std::isfinite(m.density);
  });
}

}  // namespace

void CSpiralFill::SetDensity(const FillDensityData2Ex& data) {
  if (&data != &density) density.markers = data.markers;
  density.type = data.type;
  density.baseDensity = data.baseDensity;
  // GetDensity compares with the first and last marker and then walks neighbouring pairs, which
  // works only in ascending order.
  density.SortByPosition();
}

double CSpiralFill::GetDensity(const FillDensityData2Ex& data, int maxRadius, double r) {
  const int base = data.baseDensity;
  if (data.type == FillDensityData2::eSingleDensity || data.markers.empty()) return base;
  const auto& markers = data.markers;
  // maxRadius must not be 0. The spiral's loop ensures this, since it runs only while a radius of
  // at least 5 is within maxRadius.
  const double t = r / maxRadius;
  if (t <= markers.front().position) return base * markers.front().density;
  if (t >= markers.back().position) return base * markers.back().density;
  for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
    const auto& a = markers[i];
    const auto& b = markers[i + 1];
    // Markers sharing a position are skipped, which avoids a division by zero. With base 4,
    // density 1 at position 0 and density 2 at position 1, a radius of half maxRadius gives 4 *
    // 1.5 = 6.
    if (a.position != b.position && a.position <= t && t <= b.position) {
      return base * (a.density + (t - a.position) * (b.density - a.density) /
                                     (b.position - a.position));
    }
  }
  return base * markers.back().density;
}

void CSpiralFill::MakeArchimedeanSpiral(std::vector<PointI>& out, PointI spiralCentre,
                                        const FillDensityData2Ex& data, int maxRadius,
                                        bool turnClockwise) {
  out.clear();
  if (data.markers.size() < 2 || !PitchPositive(data)) return;
  const double h0 = data.type == FillDensityData2::eSingleDensity
                        ? static_cast<double>(data.baseDensity)
                        : static_cast<double>(data.baseDensity * data.markers.front().density);
  if (!(h0 > 0.0) || !std::isfinite(h0)) return;
  out.reserve(50);
  out.push_back(spiralCentre);

  // The first whole degree at which the spiral is 5 from the centre.
  int d = std::max(1, static_cast<int>(std::min(1800.0 / h0, 1e9)));
  while (d > 1 && h0 * (d - 1) / 360.0 >= kShortest) --d;
  while (h0 * d / 360.0 < kShortest) ++d;
  // For h0 = 4 the estimate is 450 degrees and r is exactly 5. For h0 = 7 it is cut to 257
  // degrees, where the radius is just under 5, so the second loop moves on to 258.
  double r = h0 * d / 360.0;
  double theta = d * kPi / 180.0;

  // Screen y grows downwards, so a positive sign turns clockwise and a negative one mirrors the
  // spiral.
  const int s = turnClockwise ? 1 : -1;
  const auto at = [&](double radius, double angle) {
    return PointI{spiralCentre.x + RoundHalfAwayFromZero(radius * std::cos(angle)),
                  spiralCentre.y + s * RoundHalfAwayFromZero(radius * std::sin(angle))};
  };
  const PointI p1 = at(r, theta);
  out.push_back(p1);
  out.push_back(spiralCentre);
  out.push_back(p1);
  PointI last = p1;

  m_randomState = 1000;
  // The radius is checked before the step, so the last leg crosses maxRadius instead of stopping
  // short of it.
  while (r <= maxRadius) {
    // Steps of a chord of 10, at least 10 degrees; on wide turns a chord of 24; at most
    // 30 degrees; each jittered by up to a third.
    double step = 2.0 * std::asin(kShortest / r);
    // r starts at 5 or more and only grows, so the argument of asin stays within 1. At r = 50 the
    // step is about 11.5 degrees; at r = 100 it would be 5.7 and is raised to 10; at r = 200 ten
    // degrees would span about 35, so the chord of 24 applies, about 6.9 degrees.
    if (step < kTenDegrees) {
      step = kTenDegrees;
      if (r * kChordOfTenDegrees >= 24.0) step = 2.0 * std::asin(12.0 / r);
    }
    if (step > kThirtyDegrees) step = kThirtyDegrees;
    m_randomState = m_randomState * 1664525u + 1013904223u;
    // The top four bits give 0 to 15, so the step is changed by between -8/24 and +7/24 of itself
    // and stays positive.
    const int b = static_cast<int>(m_randomState >> 28);
    step = step + (b - 8) * step / 24.0;
    theta += step;
    // A full turn adds one pitch, taken at the radius before the step.
    r += GetDensity(data, maxRadius, r) * step / kTwoPi;
    const PointI p = at(r, theta);
    // A point left out still advances angle and radius, so the curve itself is unaffected.
    if (KyvSoftware::Maths::DistanceBetween2Points(p, last) >= kShortest) {
      out.push_back(p);
      last = p;
    }
  }
}

void CSpiralFill::MakeCanvasStitchPoints(std::vector<PointI>& canvas) {
  // Capped at the largest int before the cast, which would be undefined for a larger value.
  const int maxRadius = static_cast<int>(std::min(std::ceil(GetMaxRadius(centre)), 2147483647.0));
  MakeArchimedeanSpiral(canvas, centre, density, maxRadius, directionFlag);
}
