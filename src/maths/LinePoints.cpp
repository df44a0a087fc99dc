/*
 * Steps along lines and ellipses in integer arithmetic and along stitch lines in doubles.
 * Coordinate differences are widened to 64 bits before use. LineToPointsArray sizes the room
 * itself and lets GetPointsInLine fill it, while direct callers of GetPointsInLine must bring a
 * buffer of GetPointsInLineCount points.
 */
#include "maths/LinePoints.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

// Two int coordinates can lie further apart than an int holds: 2000000000 and -2000000000 differ
// by 4000000000.
std::int64_t Diff64(std::int32_t a, std::int32_t b) {
  return static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
}

int Sign(std::int64_t v) { return (v > 0) - (v < 0); }

}  // namespace

int GetPointsInLineCount(const PointI& a, const PointI& b) {
  const std::int64_t n = std::max(std::llabs(Diff64(b.x, a.x)), std::llabs(Diff64(b.y, a.y))) + 1;
  return static_cast<int>(n);
}

// Steps one pixel at a time along the longer axis; the error term decides when the other axis
// moves too. From (0, 0) to (4, 2) it starts at 4 - 4 = 0 and gives (0,0) (1,1) (2,1) (3,2) (4,2).
// Ties step at once, so the line from b to a can take other pixels.
int GetPointsInLine(const PointI& a, const PointI& b, PointI* out) {
  const std::int64_t dx = Diff64(b.x, a.x), dy = Diff64(b.y, a.y);
  const int sx = Sign(dx), sy = Sign(dy);
  // Error term in doubled units.
  const std::int64_t ax = 2 * std::llabs(dx), ay = 2 * std::llabs(dy);
  int x = a.x, y = a.y;
  int n = 0;
  out[n++] = PointI{x, y};
  if (ax > ay) {
    if (x == b.x) return n;
    std::int64_t e = ay - (ax >> 1);
    do {
      if (e >= 0) {
        y += sy;
        e -= ax;
      }
      x += sx;
      e += ay;
      out[n++] = PointI{x, y};
    } while (x != b.x);
  } else {
    if (y == b.y) return n;
    std::int64_t e = ax - (ay >> 1);
    do {
      if (e >= 0) {
        x += sx;
        e -= ay;
      }
      y += sy;
      e += ax;
      out[n++] = PointI{x, y};
    } while (y != b.y);
  }
  return n;
}

void LineToPointsArray(std::vector<PointI>* out, const PointI& a, const PointI& b) {
  if (out == nullptr) return;
  // The int count of a line spanning more than INT_MAX steps wraps and would size
  // the room too small for the pixels written.
  const std::int64_t count =
      std::max(std::llabs(Diff64(b.x, a.x)), std::llabs(Diff64(b.y, a.y))) + 1;
  // Thrown before the resize, which is what leaves out unchanged.
  if (count > INT_MAX) throw std::length_error("LineToPointsArray: line too long");
  const std::size_t start = out->size();
  // The resize may move the storage, so a and b must not refer to elements of out.
  out->resize(start + static_cast<std::size_t>(count));
  GetPointsInLine(a, b, out->data() + start);
  // The line was written with b, hence the room for it; now b is dropped. For equal points this
  // removes the only pixel.
  out->pop_back();
}

void GetPointsOfEllipse(std::vector<PointI>* out, int cx, int cy, int rx, int ry) {
  if (out == nullptr || rx < 0 || ry < 0) return;
  // Midpoint stepping over the first quadrant; the other quarters are mirrored. The error
  // terms grow as the fourth power of the radii, past 64 bits for radii near the int limit.
  using Wide = __int128;
  const Wide a2 = static_cast<Wide>(rx) * rx;
  const Wide b2 = static_cast<Wide>(ry) * ry;
  const Wide crit1 = -(a2 / 4 + rx % 2 + b2);
  const Wide crit2 = -(b2 / 4 + ry % 2 + a2);
  const Wide crit3 = -(b2 / 4 + ry % 2);
  std::int64_t x = 0, y = ry;
  Wide t = -a2 * y;
  Wide dxt = 0, dyt = -2 * a2 * y;
  const Wide d2xt = 2 * b2, d2yt = 2 * a2;
  std::vector<PointI> q2, q3, q4;
  auto pt = [](std::int64_t px, std::int64_t py) {
    return PointI{static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
  };
  while (y >= 0 && x <= rx) {
    out->push_back(pt(cx + x, cy + y));
    // Pixels on an axis are their own mirror image in one direction, so q2 and q4 leave them out
    // and q3 takes them, except for the centre. Radii of 1 give (0,1) (1,0) (0,-1) (-1,0) around
    // the centre, each once.
    if (x != 0 || y != 0) q3.push_back(pt(cx - x, cy - y));
    if (x != 0 && y != 0) {
      q4.push_back(pt(cx + x, cy - y));
      q2.push_back(pt(cx - x, cy + y));
    }
    if (t + b2 * x <= crit1 || t + a2 * y <= crit3) {
      ++x;
      dxt += d2xt;
      t += dxt;
    } else if (t - a2 * y > crit2) {
      --y;
      dyt += d2yt;
      t += dyt;
    } else {
      ++x;
      dxt += d2xt;
      t += dxt;
      --y;
      dyt += d2yt;
      t += dyt;
    }
  }
  // The mirrored quarters q4 and q2 were collected against the walking direction; reading them
  // backwards keeps the outline connected.
  out->insert(out->end(), q4.rbegin(), q4.rend());
  out->insert(out->end(), q3.begin(), q3.end());
  out->insert(out->end(), q2.rbegin(), q2.rend());
}

void GetStitchPointsAlongLine(const PointI& a, const PointI& b, std::vector<PointI>& out,
                              double stitchLength) {
  out.clear();
  if (a == b) return;
  const double dx = static_cast<double>(Diff64(b.x, a.x));
  const double dy = static_cast<double>(Diff64(b.y, a.y));
  const double length = std::hypot(dx, dy);
  // A length of zero or less takes no steps: the stitch goes straight to b.
  if (stitchLength > length || !(stitchLength > 0.0)) {
    out.push_back(b);
    return;
  }
  const double steps = length / stitchLength;
  const int n = steps < static_cast<double>(INT_MAX) ? static_cast<int>(steps) : INT_MAX;
  const double stepX = dx * stitchLength / length, stepY = dy * stitchLength / length;
  double x = a.x, y = a.y;
  out.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    // The position stays unrounded, so rounding errors do not add up over the stitches.
    x += stepX;
    y += stepY;
    out.push_back(PointI{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
  }
  // With length 10, a distance of 23 gives stitches at 10 and 23, as 20 is within 5 of the end; a
  // distance of 28 gives 10, 20 and 28.
  if (!out.empty() && std::llabs(Diff64(out.back().x, b.x)) <= 5 &&
      std::llabs(Diff64(out.back().y, b.y)) <= 5)
    out.back() = b;
  else
    out.push_back(b);
}

}  // namespace KyvSoftware::Maths
