/*
 * Turns the mouse points of a freehand stroke into a curve and adds it to a path. The points are
 * rounded to whole coordinates and, for the corner method and the four fits, joined into a gapless
 * pixel line. That line is then cut into straight pieces at its corners or fitted with control
 * points; other fit values pass the rounded points on unchanged. Points and kinds are parallel
 * arrays and must keep equal lengths up to AddCurve.
 */
#include "draw/FreehandStroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/KyvCurvePath.h"
#include "maths/OptimizeControlPoint.h"
#include "maths/PixelLineCorners.h"
#include "maths/Rounding.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;

namespace {

struct FitTolerance {
  double largest;
  double average;
};

// Indexed by the fit value 0 to 3, each pair giving the largest and the mean error allowed; later
// entries permit looser fits.
constexpr FitTolerance kFitTolerances[4] = {{2, 1}, {6, 1.5}, {8, 3}, {15, 6}};

// Beyond this magnitude floats no longer hold every whole number; such points (and
// non-finite ones) cannot be put on the lattice, and the pixel steps between them would
// overflow.
constexpr float kLatticeLimit = 16777216.0f;

// NaN fails both comparisons and is refused as well.
bool FitsLattice(const PointF& p) { return std::fabs(p.x) <= kLatticeLimit && std::fabs(p.y) <= kLatticeLimit; }

int Sign(int v) { return (v > 0) - (v < 0); }

// Bresenham's line with both ends included, stepping along the longer axis; doubled distances keep
// the error term in integers. From (0,0) to (3,1) it gives (0,0), (1,0), (2,1), (3,1). Equal ends
// take the second branch and give one pixel.
void AppendSegment(PointI from, PointI to, std::vector<PointI>& out) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  const int sx = Sign(dx);
  const int sy = dx == 0 && dy == 0 ? 1 : Sign(dy);
  const int ax = 2 * std::abs(dx), ay = 2 * std::abs(dy);
  int x = from.x, y = from.y;
  if (ax > ay) {
    int d = ay - std::abs(dx);
    do {
      out.push_back({x, y});
      if (d >= 0) {
        y += sy;
        d -= ax;
      }
      x += sx;
      d += ay;
    } while (x != to.x + sx);
  } else {
    int d = ax - std::abs(dy);
    do {
      out.push_back({x, y});
      if (d >= 0) {
        x += sx;
        d -= ay;
      }
      y += sy;
      d += ax;
    } while (y != to.y + sy);
  }
}

// Compacts in place and drops only repeats next to each other; a stroke may still return to an
// earlier pixel.
void RemoveConsecutiveDuplicates(std::vector<PointI>& points) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (kept == 0 || !(points[i] == points[kept - 1])) points[kept++] = points[i];
  points.resize(kept);
}

// Corners at the pixel line's corners and ends, with straight pieces longer than 9 cut
// into pieces of at most 10.
std::vector<PointI> CornerPolyline(const std::vector<PointI>& pixels) {
  if (pixels.empty()) return {};
  std::vector<int> marks(pixels.size(), 0);
  Maths::FindCornersOnPixelLine(pixels.data(), static_cast<int>(pixels.size()), marks.data());
  // The ends are forced to be corners so that the polyline covers the whole stroke.
  marks.front() = 1;
  marks.back() = 1;
  std::vector<std::size_t> corners;
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (marks[i] != 0) corners.push_back(i);
  // A single pixel is both first and last, which leaves one corner and nothing to draw.
  if (corners.size() < 2) return {};

  std::vector<PointI> out;
  for (std::size_t c = 0; c + 1 < corners.size(); ++c) {
    const std::size_t a = corners[c], b = corners[c + 1];
    const std::size_t d = b - a;
    if (d <= 9) {
      out.push_back(pixels[a]);
      out.push_back(pixels[b]);
      continue;
    }
    // Rounds d / 10 up to get the number of pieces. For d = 25, k is 3 and the offsets are 0, 8,
    // 16 and 25.
    const std::size_t k = (d + 9) / 10;
    for (std::size_t i = 0; i <= k; ++i)
      out.push_back(pixels[a + static_cast<std::size_t>(static_cast<double>(i) * static_cast<double>(d) /
                                                         static_cast<double>(k))]);
  }
  // Neighbouring pieces both append the corner they share.
  RemoveConsecutiveDuplicates(out);
  return out;
}

}  // namespace

std::vector<PointI> PixelLineThroughPoints(const std::vector<PointI>& points) {
  std::vector<PointI> pixels;
  // Adjacent segments repeat their common point, which the next step removes. Fewer than two
  // points give an empty line.
  for (std::size_t i = 1; i < points.size(); ++i) AppendSegment(points[i - 1], points[i], pixels);
  RemoveConsecutiveDuplicates(pixels);
  return pixels;
}

bool AddCurveFromMousePointsWithSmoothing(CKyvCurvePath& path, const std::vector<PointF>& points, EKyvCurveFit fit,
                                          EAddCurveStraightLineMethod method) {
  // One point off the lattice refuses the whole stroke, before rounding could overflow and before
  // the path is touched.
  if (points.empty() || !std::all_of(points.begin(), points.end(), FitsLattice)) return false;
  std::vector<PointI> lattice(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    lattice[i] = {Maths::RoundHalfAwayFromZero(points[i].x), Maths::RoundHalfAwayFromZero(points[i].y)};

  std::vector<PointI> result;
  std::vector<int> kinds;
  const auto fitIndex = static_cast<std::int32_t>(fit);
  // The corner method takes precedence, and fit then has no effect.
  if (method == EAddCurveStraightLineMethod::CornerPolyline) {
    result = CornerPolyline(PixelLineThroughPoints(lattice));
    kinds.assign(result.size(), 1);
  } else if (fitIndex >= 0 && fitIndex <= 3) {
    result = PixelLineThroughPoints(lattice);
    kinds.assign(result.size(), 0);
    if (!result.empty()) {
      const int count = static_cast<int>(result.size());
      Maths::FindCornersOnPixelLine(result.data(), count, kinds.data());
      Maths::COptimizeControlPoint optimizer;
      optimizer.pointCount = count;
      // Input and output use the same arrays, so after the call only the first fitted entries
      // count; the resizing below cuts off the rest.
      optimizer.points = result.data();
      optimizer.pointTypes = kinds.data();
      optimizer.maxError = kFitTolerances[fitIndex].largest;
      optimizer.meanError = kFitTolerances[fitIndex].average;
      const int fitted = optimizer.GetOptimizedControlPoints(result.data(), kinds.data());
      // A negative count is taken as zero, which the size test below turns into a refusal.
      result.resize(static_cast<std::size_t>(std::max(fitted, 0)));
      kinds.resize(result.size());
    }
  } else {
    result = lattice;
    kinds.assign(result.size(), 0);
  }

  // Refuses a stroke that never leaves its pixel: (10.2, 5) and (10.4, 5) both round to (10, 5).
  // The path stays unchanged.
  if (result.size() < 2 || (result.size() == 2 && result[0] == result[1])) return false;
  path.AddCurve(result.data(), kinds.data(), result.size());
  return true;
}

}  // namespace KyvSoftware::RorodIdev
