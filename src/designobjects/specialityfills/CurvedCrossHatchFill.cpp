/*
 * Covers the bounding box of a shape with one or two families of arcs whose bulge changes evenly
 * from one side of the box to the other. Each family is laid out in a frame turned by its angle,
 * where its rows are plain horizontals or verticals, and its points are then turned back.
 * MakeCanvasStitchPoints builds the path and notes in rowEnds the canvas size after each row, with
 * -1 ahead of the run linking the families. MakeMotifCanvas calls it first, then uses rowEnds to
 * cut the canvas into rows again and lay motifs along them. Angles are in radians.
 */
#include "designobjects/specialityfills/CurvedCrossHatchFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "maths/Angles.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using CommonTypes::RectI;
using Maths::RoundHalfAwayFromZero;

namespace {

using Maths::kPi;

// Turns the points from `from` on back from a family's frame into the shape's.
void TurnBack(std::vector<PointI>& canvas, std::size_t from, double s, double c) {
  for (std::size_t i = from; i < canvas.size(); ++i) {
    const double x = canvas[i].x;
    const double y = canvas[i].y;
    // Callers pass the sine and cosine of the negated angle, so this undoes the turn made by
    // RotatedRect.
    canvas[i] = {RoundHalfAwayFromZero(c * x - s * y), RoundHalfAwayFromZero(y * c + x * s)};
  }
}

RectI Widened(RectI r, int margin) {
  return {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

// The first row position at or before `first` that leaves room for a positive bulge in
// whole spacings, and the last allowed one after `last` for a negative bulge.
struct RowRange {
  long long begin;
  long long end;
};

// With spacing 100 and a start bulge of 250, g is 349 and the rows begin at first - 300; with no
// bulge they begin at first itself. An end bulge of -50 lets them run to last + 50.
RowRange Rows(int first, int last, int spacing, int startBulge, int endBulge) {
  const long long g = static_cast<long long>(spacing) - 1 + std::max(startBulge, 0);
  return {first - g + g % spacing, static_cast<long long>(last) - std::min(endBulge, 0)};
}

// Share of the way from lo to hi. Rows added outside the box for the bulge clamp to 0 or 1 and so
// keep the start or end bulge. hi must exceed lo, which the widening by a positive stitch length
// ensures.
double Along(long long v, int lo, int hi) {
  return std::clamp(static_cast<double>(v - lo) / (static_cast<double>(hi) - lo), 0.0, 1.0);
}

}  // namespace

RectI CCurvedCrossHatchFill::RotatedRect(const RectI& rect, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const std::array<PointI, 4> corners{PointI{rect.left, rect.top}, PointI{rect.right, rect.top},
                                      PointI{rect.right, rect.bottom},
                                      PointI{rect.left, rect.bottom}};
  RectI out{0, 0, 0, 0};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const double x = corners[i].x;
    const double y = corners[i].y;
    const PointI p{RoundHalfAwayFromZero(c * x - s * y), RoundHalfAwayFromZero(s * x + c * y)};
    // The first corner seeds the box, so the origin is not drawn into it.
    if (i == 0) {
      out = {p.x, p.y, p.x, p.y};
    } else {
      out.left = std::min(out.left, p.x);
      out.top = std::min(out.top, p.y);
      out.right = std::max(out.right, p.x);
      out.bottom = std::max(out.bottom, p.y);
    }
  }
  return out;
}

// Radius from chord and arc height: chord 80 and bulge 20 give (1600 + 400) / 40 = 50. The sign is
// dropped and heights below 1 count as 1, which keeps the divisor above zero.
double CCurvedCrossHatchFill::CircleRadius(double chord, double bulge) {
  const double s = std::max(1.0, std::fabs(bulge));
  const double half = chord / 2.0;
  return (half * half + s * s) / (2.0 * s);
}

// Also hands back the angle the arc spans, at most half a circle. The chord must not exceed twice
// the radius, or asin has no result.
double CCurvedCrossHatchFill::ArcLength(double chord, double radius, double& angle) {
  angle = 2.0 * std::asin(chord / (2.0 * radius));
  return angle * radius;
}

// The sine is negated because y grows downwards; both coordinates are cut towards zero.
PointI CCurvedCrossHatchFill::FromPolar(double angle, double radius) {
  return {static_cast<int>(radius * std::cos(angle)), static_cast<int>(-radius * std::sin(angle))};
}

// A positive bulge pushes a horizontal row towards larger y and a vertical one towards larger x.
// From (0, 0) to (80, 0) with bulge 20, the radius is 50 and the centre (40, -30), so the arc's
// middle falls on (40, 20).
void CCurvedCrossHatchFill::AddCurvedLine(std::vector<PointI>& canvas, PointI from, PointI to,
                                          double bulge) const {
  const bool vertical = from.x == to.x;
  if (!vertical && from.y != to.y) return;
  // The steps need a positive length to get anywhere (a value from the object).
  if (stitchLength <= 0 || !std::isfinite(bulge)) return;
  const double s = std::max(1.0, std::fabs(bulge));
  const double half =
      vertical ? std::fabs(static_cast<double>(to.y) - from.y) / 2.0
               : std::fabs(static_cast<double>(to.x) - from.x) / 2.0;
  const double radius = (s * s + half * half) / (2.0 * s);
  // Rounding can lift the ratio just above 1 when the bulge equals half the chord; the cap keeps
  // asin defined.
  const double alpha = std::asin(std::min(1.0, half / radius));
  // This comes to stitchLength / radius, so neighbouring points lie one stitch length apart along
  // the arc.
  const double step = 2.0 * alpha / (2.0 * alpha * radius / stitchLength);
  const bool up = bulge >= 0.0;
  // The centre lies (radius - bulge) behind the arc's middle.
  const int offset = static_cast<int>(up ? bulge - radius : bulge + radius);
  PointI c;
  double phi0 = 0.0;
  bool descending = false;
  if (vertical) {
    phi0 = up ? 0.0 : kPi;
    c = {from.x + offset, (from.y + to.y) / 2};
    descending = up == (from.y <= to.y);
  } else {
    phi0 = up ? 3.0 * kPi / 2.0 : kPi / 2.0;
    c = {(from.x + to.x) / 2, from.y + offset};
    descending = (from.x <= to.x) != up;
  }
  const auto add = [&](double phi) {
    canvas.push_back({c.x + static_cast<int>(radius * std::cos(phi)),
                      c.y + static_cast<int>(-radius * std::sin(phi))});
  };
  // The far end itself is not added: an arc 92.7 long with stitch length 20 gets five points, at
  // 0, 20, 40, 60 and 80.
  if (descending) {
    for (double phi = phi0 + alpha; phi > phi0 - alpha; phi -= step) add(phi);
  } else {
    for (double phi = phi0 - alpha; phi < phi0 + alpha; phi += step) add(phi);
  }
}

void CCurvedCrossHatchFill::MakeCanvasStitchPoints(std::vector<PointI>& canvas) {
  canvas.clear();
  rowEnds.clear();
  // Rows spacing apart and arcs in stitchLength steps need both positive to end; the
  // values come from the object's settings.
  if (spacing <= 0 || stitchLength <= 0) return;
  const RectI bounds = GetShapeBoundingRect();

  if (firstAngle >= 0.0) {
    // The margin of one stitch length makes up for arcs that stop short of their far end.
    const RectI t = Widened(RotatedRect(bounds, firstAngle), stitchLength);
    const double s = std::sin(-firstAngle);
    const double c = std::cos(firstAngle);
    const RowRange rows = Rows(t.top, t.bottom, spacing, firstStartBulge, firstEndBulge);
    bool forward = true;
    // Rows alternate in direction, so each starts near where the previous one ended.
    for (long long y = rows.begin; y <= rows.end; y += spacing, forward = !forward) {
      const double bulge =
          firstStartBulge + (firstEndBulge - firstStartBulge) * Along(y, t.top, t.bottom);
      const std::size_t before = canvas.size();
      const PointI left{t.left, static_cast<int>(y)};
      const PointI right{t.right, static_cast<int>(y)};
      AddCurvedLine(canvas, forward ? left : right, forward ? right : left, bulge);
      TurnBack(canvas, before, s, c);
      rowEnds.push_back(static_cast<int>(canvas.size()));
    }
  }

  if (secondAngle >= 0.0) {
    // Rows of this family are vertical in their frame, so with equal angles the two families cross
    // at right angles.
    const RectI t = Widened(RotatedRect(bounds, secondAngle), stitchLength);
    const double s = std::sin(-secondAngle);
    const double c = std::cos(secondAngle);
    rowEnds.push_back(-1);
    if (!canvas.empty()) {
      // Round the box of the shape, the last point and the next family's first corner,
      // clockwise on screen from the side nearest the last point to the one nearest
      // that corner.
      std::vector<PointI> corner{{t.left, t.top}};
      TurnBack(corner, 0, s, c);
      const PointI q = corner[0];
      const PointI l = canvas.back();
      const int minX = std::min({q.x, l.x, bounds.left});
      const int minY = std::min({q.y, l.y, bounds.top});
      const int maxX = std::max({q.x, l.x, bounds.right});
      const int maxY = std::max({q.y, l.y, bounds.bottom});
      const std::array<PointI, 4> boxCorners{
          PointI{minX, minY}, PointI{maxX, minY}, PointI{maxX, maxY}, PointI{minX, maxY}};
      const auto nearestSide = [&](PointI p) {
        const std::array<long long, 4> d{static_cast<long long>(p.x) - minX,
                                         static_cast<long long>(p.y) - minY,
                                         static_cast<long long>(maxX) - p.x,
                                         static_cast<long long>(maxY) - p.y};
        return static_cast<int>(std::min_element(d.begin(), d.end()) - d.begin());
      };
      const int target = nearestSide(q);
      // Sides count left, top, right, bottom, and corner k ends side k going clockwise. From right
      // (2) to top (1) this adds the bottom right, bottom left and top left corners; on the same
      // side it adds none.
      for (int k = nearestSide(l); k != target; k = (k + 1) % 4) {
        canvas.push_back(boxCorners[static_cast<std::size_t>(k)]);
      }
    }
    rowEnds.push_back(static_cast<int>(canvas.size()));
    const RowRange columns = Rows(t.left, t.right, spacing, secondStartBulge, secondEndBulge);
    bool forward = true;
    for (long long x = columns.begin; x <= columns.end; x += spacing, forward = !forward) {
      const double bulge =
          secondStartBulge + (secondEndBulge - secondStartBulge) * Along(x, t.left, t.right);
      const std::size_t before = canvas.size();
      const PointI top{static_cast<int>(x), t.top};
      const PointI bottom{static_cast<int>(x), t.bottom};
      AddCurvedLine(canvas, forward ? top : bottom, forward ? bottom : top, bulge);
      TurnBack(canvas, before, s, c);
      rowEnds.push_back(static_cast<int>(canvas.size()));
    }
  }

  // Points A, B, C become A, B, A, B, C, B, C, so each stretch is sewn three times. The test for
  // an empty canvas also keeps 3 * size - 2 from wrapping.
  if (stitchType == eTriple && !canvas.empty()) {
    std::vector<PointI> tripled;
    tripled.reserve(3 * canvas.size() - 2);
    tripled.push_back(canvas[0]);
    for (std::size_t i = 1; i < canvas.size(); ++i) {
      tripled.push_back(canvas[i]);
      tripled.push_back(canvas[i - 1]);
      tripled.push_back(canvas[i]);
    }
    canvas = std::move(tripled);
  } else if (stitchType == eDouble) {
    // Copied first, since inserting a vector's own range into itself is not allowed. The path then
    // ends where it began.
    const std::vector<PointI> back(canvas.rbegin(), canvas.rend());
    canvas.insert(canvas.end(), back.begin(), back.end());
  }
}

void CCurvedCrossHatchFill::MakeMotifCanvas(std::vector<PointI>& canvas, MotifLineParams& params) {
  MakeCanvasStitchPoints(canvas);
  // The caller's flags are kept here because params is overwritten for each row.
  const bool reverse = params.reverse;
  const bool mirror = params.mirror;
  std::vector<PointI> out;
  std::size_t e = 0;
  bool parity = true;
  // A row end beyond the canvas (a doubled or tripled canvas) reads as its end.
  const auto endAt = [&](int f) {
    return std::clamp(static_cast<std::size_t>(std::max(f, 0)), e, canvas.size());
  };
  for (std::size_t i = 0; i < rowEnds.size(); ++i) {
    // The entry after -1 ends the linking run, which is copied without motifs. Parity then starts
    // afresh, as the second family's first row runs forward again.
    if (rowEnds[i] == -1) {
      if (i + 1 == rowEnds.size()) break;
      const std::size_t f = endAt(rowEnds[++i]);
      out.insert(out.end(), canvas.begin() + static_cast<std::ptrdiff_t>(e),
                 canvas.begin() + static_cast<std::ptrdiff_t>(f));
      parity = true;
      e = f;
      continue;
    }
    const std::size_t f = endAt(rowEnds[i]);
    params.reverse = parity ? reverse : !reverse;
    params.mirror = parity ? mirror : !mirror;
    if (f > e) {
      const std::vector<int> curveKinds(f - e, 0);
      std::vector<PointI> row = Maths::KyvCurveToPixels(canvas.data() + e, curveKinds.data(),
                                                        static_cast<int>(f - e), nullptr);
      ApplyMotif(row, params);
      out.insert(out.end(), row.begin(), row.end());
    }
    // Flips for empty rows too, to stay in step with the alternating row directions.
    parity = !parity;
    e = f;
  }
  canvas = std::move(out);
}

}  // namespace KyvSoftware
