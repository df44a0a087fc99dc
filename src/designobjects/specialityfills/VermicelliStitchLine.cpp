/*
 * Turns a route of cells into stitch points. Cell centres become control points, which are
 * softened at sharp zigzags and pushed sideways on straight runs, joined by smooth cubic sections
 * into a line of pixels, and sampled at the stitch length. With curveLine off, the centres are
 * used as they are. The sideways pushes draw on the random state left by the route's growth, so
 * repeating the work without making the path again can give other points.
 */
#include <cmath>
#include <cstdlib>

#include "designobjects/specialityfills/VermicelliFill.h"
#include "maths/Angles.h"
#include "maths/CArray_MFC.h"
#include "maths/LinePoints.h"
#include "maths/PixelLineFeatures.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

using Maths::kPi;

double Direction(const PointI& from, const PointI& to) {
  return std::atan2(double(to.y) - from.y, double(to.x) - from.x);
}

double Distance(const PointI& a, const PointI& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

std::int64_t SquaredDistance(const PointI& a, const PointI& b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Into [-pi, pi] by whole turns.
double Normalised(double angle) {
  // The remainder is taken to the nearest whole turn, so 3.5 becomes about -2.78. Values that are
  // not finite pass through and fail the range test in MakePHCurveSection.
  if (!std::isfinite(angle)) return angle;
  angle = std::remainder(angle, 2 * kPi);
  return angle;
}

// Tests the box spanned by a and c, edges included, not the line itself.
bool Between(const PointI& x, const PointI& a, const PointI& c) {
  return x.x >= std::min(a.x, c.x) && x.x <= std::max(a.x, c.x) && x.y >= std::min(a.y, c.y) &&
         x.y <= std::max(a.y, c.y);
}

// Within one unit of the line through a and c.
bool IsTestPointOnLine(const PointI& a, const PointI& c, const PointI& x) {
  if (a == c) return x == c;
  if (a.x == c.x) return std::abs(c.x - x.x) <= 1;
  // The distance is measured along y, not square to the line, so a steep line allows less sideways
  // deviation.
  const double y = a.y + double(c.y - a.y) * double(x.x - a.x) / double(c.x - a.x);
  return std::fabs(y - x.y) <= 1.0;
}

// Compares the two halves of a cross product in 64 bits. A point exactly on the line gives false,
// like the points on one of its sides.
bool SideOf(const PointI& x, const PointI& from, const PointI& to) {
  return (std::int64_t{x.y} - from.y) * (std::int64_t{to.x} - from.x) >
         (std::int64_t{x.x} - from.x) * (std::int64_t{to.y} - from.y);
}

PointI Plus(const PointI& a, const PointI& b) { return {a.x + b.x, a.y + b.y}; }
PointI Minus(const PointI& a, const PointI& b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

// Leaves out the route's first and last cell. When no point remains or no smooth line can be made,
// out keeps its old content; with curveLine on, that includes fewer than three points.
void CVermicelliFill::MakeStitchPoints(const std::vector<int>& route, bool dropBacktracks, std::vector<PointI>& out) {
  std::vector<PointI> points;
  if (route.size() >= 3) {
    points.reserve(route.size());
    for (std::size_t i = 1; i + 1 < route.size(); ++i) {
      const PointI c = Plus(GetCellCenterPoint(route[i]), origin);
      // Returning to the point before the last one removes the spike between them: A, B, C, B, D
      // ends as A, B, D.
      if (dropBacktracks && points.size() >= 2 && c == points[points.size() - 2]) {
        points.pop_back();
        continue;
      }
      points.push_back(c);
    }
  }
  if (points.empty()) return;
  if (!curveLine) {
    out = std::move(points);
    return;
  }
  ProcessCtrlPts(points);
  std::vector<PointI> pixels;
  if (!CreateSmoothPixelLine(points, pixels)) return;
  CollectPointsOnFixedStep(pixels, points, stitchLength);
  out = std::move(points);
}

// Classifies the bend at each inner point, then pulls some of the sharp ones inwards. Fewer than
// three points have no bend and come out unchanged.
void CVermicelliFill::ProcessCtrlPts(std::vector<PointI>& points) {
  const int n = static_cast<int>(points.size());
  if (n < 3) {
    RandomrizeStraightSections(points);
    return;
  }
  const std::vector<PointI>& P = points;
  std::vector<int> kinds(static_cast<std::size_t>(n), 0);
  for (int i = 1; i < n - 1; ++i) {
    const PointI& A = P[i - 1];
    const PointI& p = P[i];
    const PointI& C = P[i + 1];
    // Twice the point against the sum of its neighbours measures the bend; up to 2 units on both
    // axes counts as straight, kind 0.
    if (std::llabs(std::int64_t{A.x} + C.x - 2 * std::int64_t{p.x}) <= 2 &&
        std::llabs(std::int64_t{A.y} + C.y - 2 * std::int64_t{p.y}) <= 2)
      continue;
    // Kind 2 is a sharp corner and 1 a mild one; the sign gives the turning direction. With equal
    // legs s, a 60 degree corner has AC squared = s squared, below 1.5 s squared, so it is sharp;
    // at 120 degrees it is 3 s squared, so it is mild.
    int kind = 1.5 * double(SquaredDistance(A, p)) > double(SquaredDistance(A, C)) ? 2 : 1;
    if ((std::int64_t{p.x} - A.x) * (std::int64_t{C.y} - A.y) > (std::int64_t{p.y} - A.y) * (std::int64_t{C.x} - A.x))
      kind = -kind;
    kinds[static_cast<std::size_t>(i)] = kind;
  }

  // New positions go into the copy while P keeps the old ones, so moving one corner does not
  // affect how the next is computed.
  std::vector<PointI> copy = P;
  // Moves a corner halfway towards the middle of its neighbours: heights 0, 8, 0 bring the 8 down
  // to 4.
  const auto quarter = [&](int i) {
    return PointI{(P[i - 1].x + P[i + 1].x + 2 * P[i].x) / 4, (P[i - 1].y + P[i + 1].y + 2 * P[i].y) / 4};
  };
  for (int i = 2; i < n - 2;) {
    const int k = kinds[static_cast<std::size_t>(i)];
    const int before = kinds[static_cast<std::size_t>(i - 1)], after = kinds[static_cast<std::size_t>(i + 1)];
    // A sum of 3 means a mild neighbour turning the same way, as on a round bend, which is left
    // alone, as is a corner between two straight points.
    if (std::abs(k) != 2 || std::abs(before + k) == 3 || std::abs(after + k) == 3 || (before == 0 && after == 0)) {
      ++i;
      continue;
    }
    // In a zigzag of three sharp corners with alternating turns, the neighbours move as well. The
    // index then advances by one, so in a longer zigzag the next corner may overwrite what was set
    // here.
    if (before == -k && after == -k) {
      copy[i - 1] = {(P[i - 2].x + P[i - 1].x) / 2, (P[i - 2].y + P[i - 1].y) / 2};
      copy[i + 1] = {(P[i - 1].x + P[i + 2].x + 2 * P[i + 1].x) / 4, (P[i - 1].y + P[i + 2].y + 2 * P[i + 1].y) / 4};
      copy[i] = quarter(i);
      i += 1;
    } else {
      copy[i] = quarter(i);
      i += 2;
    }
  }
  points = std::move(copy);
  RandomrizeStraightSections(points);
}

// Finds places where four successive points lie in a line and moves the inner two, or one of them,
// sideways so that the smooth line waves there. The tests and offsets use the copy P, so earlier
// moves do not change what counts as straight.
void CVermicelliFill::RandomrizeStraightSections(std::vector<PointI>& points) {
  const int n = static_cast<int>(points.size());
  if (n < 4) return;
  const std::vector<PointI> P = points;
  // Takes the preferred place when inside, else the other.
  const auto place = [&](int index, const PointI& preferred, const PointI& other) {
    points[static_cast<std::size_t>(index)] = IsInside(preferred) ? preferred : other;
  };
  // Moves by step when that stays inside; stays when the point is inside; else the other way.
  const auto move = [&](int index, const PointI& step) {
    PointI& p = points[static_cast<std::size_t>(index)];
    const PointI moved = Plus(P[index], step);
    if (IsInside(moved))
      p = moved;
    else if (!IsInside(p))
      p = Minus(P[index], step);
  };
  for (int i = 1; i < n - 2;) {
    const bool straight = Between(P[i], P[i - 1], P[i + 1]) && IsTestPointOnLine(P[i - 1], P[i + 1], P[i]) &&
                          Between(P[i + 1], P[i], P[i + 2]) && IsTestPointOnLine(P[i], P[i + 2], P[i + 1]);
    if (!straight) {
      ++i;
      continue;
    }
    // A quarter of the segment, turned by 90 degrees: from (0, 0) to (40, 0) it is (0, 10).
    const PointI h{(P[i].y - P[i + 1].y) / 4, (P[i + 1].x - P[i].x) / 4};
    // When the route bends just before the straight run, only this point moves, away from the side
    // where the route came from, so the curve swings across the line. The next point is then
    // looked at on its own.
    if (i >= 2 && (std::abs(P[i - 2].x + P[i].x - 2 * P[i - 1].x) > 1 || std::abs(P[i - 2].y + P[i].y - 2 * P[i - 1].y) >= 2)) {
      const PointI plus = Plus(P[i], h), minus = Minus(P[i], h);
      if (SideOf(plus, P[i - 1], P[i]) != SideOf(P[i - 2], P[i - 1], P[i]))
        place(i, plus, minus);
      else
        place(i, minus, plus);
      ++i;
      continue;
    }
    // The first condition keeps P[i + 3] within the list. With no bend behind the run, the two
    // points go to opposite sides, and draws of 9 to 15 choose which goes where.
    if (i >= n - 3 || (std::abs(P[i + 1].x + P[i + 3].x - 2 * P[i + 2].x) <= 1 &&
                       std::abs(P[i + 1].y + P[i + 3].y - 2 * P[i + 2].y) < 2)) {
      const int r = Draw(straightRandLast);
      const PointI back{-h.x, -h.y};
      move(i, r >= 9 ? h : back);
      move(i + 1, r >= 9 ? back : h);
    } else {
      // A bend follows the run: only the second point moves, away from the side to which the route
      // turns off.
      const PointI plus = Plus(P[i + 1], h), minus = Minus(P[i + 1], h);
      if (SideOf(plus, P[i + 2], P[i + 1]) != SideOf(P[i + 3], P[i + 2], P[i + 1]))
        place(i + 1, plus, minus);
      else
        place(i + 1, minus, plus);
    }
    i += 2;
  }
}

// Points are in design coordinates and the bitmap starts at origin, so the offset comes off first.
// Anything beyond the bitmap counts as outside.
bool CVermicelliFill::IsInside(const PointI& p) const {
  const std::int64_t x = std::int64_t{p.x} - origin.x, y = std::int64_t{p.y} - origin.y;
  if (x < 0 || y < 0 || x >= bitmapSize.width || y >= bitmapSize.height) return false;
  return bitmap[static_cast<std::size_t>(y * bitmapSize.width + x)] != 0;
}

bool CVermicelliFill::CreateSmoothPixelLine(const std::vector<PointI>& points, std::vector<PointI>& pixels) const {
  pixels.clear();
  if (!points.empty()) {
    const std::vector<int> kinds(points.size(), 0);
    CreatePHCubicPixelLine(points, kinds, static_cast<int>(points.size()), pixels);
  }
  return !pixels.empty();
}

// Adds the unit vectors of the two legs, so their lengths do not matter: 10 to the right and then
// 30 along y still gives 45 degrees. When a and c coincide the sum would be zero, and a direction
// square to the leg is used.
double CVermicelliFill::GetTangentDirection(const PointI& a, const PointI& b, const PointI& c) {
  if (a == b) return Direction(a, c);
  if (c == b) return Direction(a, b);
  if (a == c) return Direction(b, a) + kPi / 2;
  const double l1 = Distance(a, b), l2 = Distance(b, c);
  const double x = (double(b.x) - a.x) / l1 + (double(c.x) - b.x) / l2;
  const double y = (double(b.y) - a.y) / l1 + (double(c.y) - b.y) / l2;
  return std::atan2(y, x);
}

// Turns end tangents into Bezier control points, a third of the tangent from either end, in a
// frame where the section runs from (0, 0) to (1, 0).
void CVermicelliFill::GetPHCubicControlPoints(double tax, double tay, double tbx, double tby, double controls[8]) {
  controls[0] = 0;
  controls[1] = 0;
  controls[2] = tax / 3;
  controls[3] = tay / 3;
  controls[4] = 1 - tbx / 3;
  controls[5] = -tby / 3;
  controls[6] = 1;
  controls[7] = 0;
}

void CVermicelliFill::CreatePHCubicSectionPixels(const double c[8], const PointI& a, const PointI& b,
                                                 std::vector<PointI>& pixels) {
  pixels.clear();
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  // L is the length of the control polygon measured along the axes, so the number of samples grows
  // with the curve. A straight section with a chord of 30 has L = 1 and takes 30 + 10 = 40 steps;
  // the extra 10 also keep the divisor above zero when a and b coincide.
  const double L = std::fabs(c[2] - c[0]) + std::fabs(c[4] - c[2]) + std::fabs(c[6] - c[4]) + std::fabs(c[3] - c[1]) +
                   std::fabs(c[5] - c[3]) + std::fabs(c[7] - c[5]);
  const int count = static_cast<int>(std::ceil(std::hypot(dx, dy) * L));
  const int steps = count + 10;
  for (int k = 0; k <= steps; ++k) {
    const double t = double(k) / steps, u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    const double X = w0 * c[0] + w1 * c[2] + w2 * c[4] + w3 * c[6];
    const double Y = w0 * c[1] + w1 * c[3] + w2 * c[5] + w3 * c[7];
    // X runs along the chord and Y square to it, which scales and turns the unit frame onto a and
    // b.
    const PointI p{a.x + Maths::RoundHalfAwayFromZero(dx * X - dy * Y),
                   a.y + Maths::RoundHalfAwayFromZero(dy * X + dx * Y)};
    if (pixels.empty() || pixels.back() != p) pixels.push_back(p);
  }
}

// Works with the tangent angles relative to the chord. At 90 degrees or more at either end it
// returns false without touching pixels, and the caller draws a straight line.
bool CVermicelliFill::MakePHCurveSection(const PointI& a, double angleA, const PointI& b, double angleB,
                                         std::vector<PointI>& pixels) {
  const double d = Direction(a, b);
  const double alpha = Normalised(angleA - d), beta = Normalised(angleB - d);
  if (!(std::fabs(alpha) < kPi / 2) || !(std::fabs(beta) < kPi / 2)) return false;
  double controls[8];
  GetPHCubicControlPoints(1.5 * std::cos(alpha), 1.5 * std::sin(alpha), 1.5 * std::cos(beta), 1.5 * std::sin(beta),
                          controls);
  CreatePHCubicSectionPixels(controls, a, b, pixels);
  return true;
}

// Joins the points section by section, with the end tangent of one section reused as the start
// tangent of the next, which avoids a kink. On a closed line both ends take their tangent from the
// same three points, so the seam is smooth too. Two points or fewer add nothing.
void CVermicelliFill::CreatePHCubicPixelLine(const std::vector<PointI>& P, const std::vector<int>& kinds, int n,
                                             std::vector<PointI>& pixels) {
  n = std::min<int>(n, static_cast<int>(P.size()));
  if (n <= 2) return;
  pixels.push_back(P[0]);
  const bool closed = P[static_cast<std::size_t>(n - 1)] == P[0];
  const auto corner = [&](int i) { return static_cast<std::size_t>(i) < kinds.size() && kinds[static_cast<std::size_t>(i)] == 1; };
  double previousEnd = 0;
  std::vector<PointI> section;
  for (int k = 0; k <= n - 2; ++k) {
    const PointI& a = P[k];
    const PointI& b = P[k + 1];
    const double start = k > 0 ? previousEnd : closed ? GetTangentDirection(P[n - 2], P[0], P[1]) : Direction(P[0], P[1]);
    double end;
    if (k == n - 2)
      end = closed ? GetTangentDirection(a, b, P[1]) : Direction(a, b);
    else
      end = GetTangentDirection(a, b, P[k + 2]);
    previousEnd = end;
    if (!corner(k) && !corner(k + 1) && MakePHCurveSection(a, start, b, end, section)) {
      // The section begins on the pixel the line already ends with.
      for (const PointI& p : section)
        if (pixels.back() != p) pixels.push_back(p);
    } else {
      section.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(a, b)));
      Maths::GetPointsInLine(a, b, section.data());
      // The straight line starts on the pixel already written, so its first pixel is skipped.
      pixels.insert(pixels.end(), section.begin() + 1, section.end());
    }
  }
}

void CVermicelliFill::ApplyFilter(double* values, int n, int passes) {
  Maths::PixelLineFeatures::ApplyFilter(values, n, passes);
}

bool CVermicelliFill::GetCurveTangentAngles(const PointI* pixels, int count, std::vector<double>& angles) {
  CArray_MFC<double> values;
  values.SetSize(static_cast<std::size_t>(std::max(count, 0)));
  const bool ok = Maths::PixelLineFeatures::GetCurveTangentAngles(pixels, count, values);
  angles = std::move(values.vec);
  return ok && count > 0;
}

// Walks the pixels and keeps one whenever it is at least step away from the last kept, or 10 after
// a sharp turn. The first pixel is kept at once, and the last one closes the line. Since out is
// cleared first, it must not be the same vector as pixels.
void CVermicelliFill::CollectPointsOnFixedStep(const std::vector<PointI>& pixels, std::vector<PointI>& out,
                                               int step) const {
  out.clear();
  const int n = static_cast<int>(pixels.size());
  if (n == 0) return;
  std::vector<double> angles;
  // Equal angles switch off the test for sharp turns and leave plain spacing.
  if (!GetCurveTangentAngles(pixels.data(), n, angles)) angles.assign(static_cast<std::size_t>(n), 0.0);
  if (n > 4) Maths::PixelLineFeatures::MakeAngleContinuous(angles.data(), n);

  out.push_back(pixels[0]);
  if (n < 2) return;
  PointI last = pixels[0];
  double ref = angles[0];
  bool sharp = false;
  const std::int64_t stepSquared = std::int64_t{step} * step;
  constexpr double kSharpTurn = 1.0471975511965976;  // 60 degrees
  for (int i = 1; i < n; ++i) {
    const PointI& p = pixels[static_cast<std::size_t>(i)];
    // The angles are simply subtracted, so a jump from 3.1 to -3.1 would read as a turn; they have
    // to be continuous.
    if (!sharp && std::fabs(angles[static_cast<std::size_t>(i)] - ref) > kSharpTurn && Distance(last, p) > 8) sharp = true;
    if (SquaredDistance(p, last) >= (sharp ? 100 : stepSquared)) {
      out.push_back(p);
      last = p;
      ref = angles[static_cast<std::size_t>(i)];
      sharp = false;
    } else if (i == n - 1) {
      // The end is kept even when it falls short of a step. Closer than 5 it replaces the last
      // point; from 5 to below 10 the last point moves back to a pixel at least 10 from the end,
      // if there is one, so that no tiny stitch remains.
      const double D = Distance(last, p);
      if (D < 5) {
        out.pop_back();
      } else if (D < 10 && n >= 3) {
        for (int j = n - 2; j >= 1; --j) {
          if (SquaredDistance(pixels[static_cast<std::size_t>(j)], p) >= 100) {
            out.back() = pixels[static_cast<std::size_t>(j)];
            break;
          }
        }
      }
      out.push_back(p);
      ref = angles[static_cast<std::size_t>(i)];
      sharp = false;
    }
  }
}

}  // namespace KyvSoftware
