/*
 * Flattens chains of cubic Bezier segments into rounded polylines, gap-free pixel lines, or float
 * points with or without directions. Neighbouring segments share a control point, so the loops
 * step by 3 and ignore trailing points that do not complete a segment. The subdivision routines
 * hand points to small sinks, and WalkLine then fills in the pixels between them. Corner indices
 * travel the same way, from control points to flattened points to pixels. PolyBezierPixelBound and
 * PixelLineStep estimate the pixel count beforehand and find a coordinate divisor that fits a
 * budget.
 */
#include "maths/PolyBezierFlattening.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "fundamentals/ThreadScratch.h"
#include "maths/BezierSubdivision.h"
#include "maths/BezierSubdivisionT.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

PointF ToFloat(PointF p) { return p; }
PointF ToFloat(PointI p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// Visits every pixel of the 8-connected line from p to c, both included.
template <class Visit>
void WalkLine(PointI p, PointI c, Visit&& visit) {
  const long long dx = static_cast<long long>(c.x) - p.x, dy = static_cast<long long>(c.y) - p.y;
  const int sx = (dx > 0) - (dx < 0);
  int sy = (dy > 0) - (dy < 0);
  const long long ax = 2 * std::llabs(dx), ay = 2 * std::llabs(dy);
  int x = p.x, y = p.y;
  if (ax > ay) {
    // The error term decides when the shorter axis moves, in integers only. From (0,0) to (4,2) it
    // starts at 0 and visits (0,0), (1,1), (2,1), (3,2), (4,2).
    long long e = ay - std::llabs(dx);
    do {
      visit(PointI{x, y});
      if (e >= 0) {
        y += sy;
        e -= ax;
      }
      x += sx;
      e += ay;
    } while (x != c.x + sx);
  } else {
    if (sy == 0) sy = 1;  // c equals p: one visit
    long long e = ax - std::llabs(dy);
    do {
      visit(PointI{x, y});
      if (e >= 0) {
        x += sx;
        e -= ay;
      }
      y += sy;
      e += ax;
    } while (y != c.y + sy);
  }
}

// The flattened points and the corner lists of a pixel line on its way, kept on the thread:
// the outlines of every area are flattened on every core at once.
struct PixelLineScratch {
  std::vector<PointI> poly;
  std::vector<std::size_t> cornerInput, pixelOf, translated;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  // Counts capacity rather than size, because a cleared vector still holds its memory.
  std::size_t HeldBytes() const {
    return poly.capacity() * sizeof(PointI) +
           (cornerInput.capacity() + pixelOf.capacity() + translated.capacity()) * sizeof(std::size_t);
  }
};

// Flattens all segments into poly, closes it if asked, and for a pixel line joins its points with
// WalkLine. Corner positions are first recorded as indices into poly and renumbered to pixels only
// at the end, so both kinds of result report positions in the vector they return.
template <class P>
std::vector<PointI> PolyBezierToPolylineT(const std::vector<P>& bez, bool pixelLine, bool closed,
                                          const optional<double>& tolerance,
                                          const optional<InputOutputCornerIndices>& corners) {
  const bool tracking = corners.has_value() && corners->input != nullptr && corners->output != nullptr;
  // A pixel line keeps its working lists; a plain polyline is its flattened points.
  std::optional<ThreadScratch<PixelLineScratch>> scratch;
  std::vector<std::size_t> ownCornerInput;
  std::vector<PointI> ownPoly;
  // Must outlive the references bound below. Without a pixel line the points go to ownPoly, which
  // can be returned without a copy out of the scratch.
  if (pixelLine) scratch.emplace();
  std::vector<std::size_t>& cornerInput = pixelLine ? (*scratch)->cornerInput : ownCornerInput;
  std::vector<PointI>& poly = pixelLine ? (*scratch)->poly : ownPoly;
  poly.clear();
  bool startIsCorner = false;
  if (tracking) {
    // The sorted copy permits binary search and leaves the caller's order alone. It is taken
    // before the output is cleared, so input and output may be the same vector.
    cornerInput.assign(corners->input->begin(), corners->input->end());
    std::sort(cornerInput.begin(), cornerInput.end());
    startIsCorner = std::binary_search(cornerInput.begin(), cornerInput.end(), std::size_t{0});
    corners->output->clear();
    if (startIsCorner) corners->output->push_back(0);
  }
  const float tol = tolerance.has_value() ? static_cast<float>(*tolerance) : 0.25f;

  auto sink = [&poly](float x, float y) {
    poly.push_back(PointI{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
  };
  for (std::size_t e = 3; e < bez.size(); e += 3) {
    const PointF p0 = ToFloat(bez[e - 3]), p1 = ToFloat(bez[e - 2]);
    const PointF p2 = ToFloat(bez[e - 1]), p3 = ToFloat(bez[e]);
    SubdivideCubicBezier(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, sink, tol);
    // e is the index of the segment's end control point, and the last point emitted so far is
    // taken as its place. Indices of inner control points, which are not multiples of 3, never
    // match.
    if (tracking && std::binary_search(cornerInput.begin(), cornerInput.end(), e))
      corners->output->push_back(poly.size() - 1);
  }
  if (poly.empty()) {
    // No positions to report into an empty result.
    if (tracking) corners->output->clear();
    return {};
  }
  // A start that is a corner is then reported twice, at the first and at the last position.
  if (closed && !(poly.back() == poly.front())) {
    poly.push_back(poly.front());
    if (tracking && startIsCorner) corners->output->push_back(poly.size() - 1);
  }
  if (!pixelLine) return ownPoly;

  // Each step gives its longer side's pixels, the first point one more: room taken once.
  std::uint64_t steps = 1;
  for (std::size_t i = 1; i < poly.size(); ++i)
    steps += static_cast<std::uint64_t>(std::max(std::llabs(std::int64_t{poly[i].x} - poly[i - 1].x),
                                                 std::llabs(std::int64_t{poly[i].y} - poly[i - 1].y)));
  std::vector<PointI> pixels;
  // A step count above 2^24 does not reserve its full room up front; the vector grows as needed
  // instead.
  pixels.reserve(steps <= (std::uint64_t{1} << 24) ? static_cast<std::size_t>(steps) : poly.size() * 2);
  pixels.push_back(poly.front());
  std::vector<std::size_t>& pixelOf = (*scratch)->pixelOf;
  if (tracking) {
    pixelOf.resize(poly.size());
    pixelOf[0] = 0;
  }
  for (std::size_t i = 1; i < poly.size(); ++i) {
    WalkLine(poly[i - 1], poly[i], [&pixels](PointI q) {
      // Each walk begins on the pixel where the previous one ended, and this comparison drops the
      // repeat.
      if (!(pixels.back() == q)) pixels.push_back(q);
    });
    // The walk ends on poly[i], so the last pixel is its place, even when poly[i] equals the point
    // before and nothing was added.
    if (tracking) pixelOf[i] = pixels.size() - 1;
  }
  if (tracking) {
    std::vector<std::size_t>& translated = (*scratch)->translated;
    translated.clear();
    for (std::size_t position : *corners->output) {
      const std::size_t mapped = pixelOf[position];
      // Corners that round to one pixel are reported once. Positions arrive in ascending order, so
      // looking at the last one is enough.
      if (translated.empty() || translated.back() != mapped) translated.push_back(mapped);
    }
    corners->output->assign(translated.begin(), translated.end());
  }
  return pixels;
}

// The subdivided points of one segment before they are joined: segments are flattened on
// every core at once.
struct SegmentScratch {
  std::vector<PointI> points;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointI); }
};

// Leaves vectors of 0.001 or shorter as they are, since dividing by a length near zero would blow
// up noise or give NaN.
PointF UnitIfLong(PointF v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length > 0.001f) return {v.x / length, v.y / length};
  return v;
}

}  // namespace

std::vector<PointI> PolyBezierToPolyline(const std::vector<PointI>& polyBezier, bool pixelLine,
                                         bool closed, optional<double> tolerance,
                                         optional<InputOutputCornerIndices> corners) {
  return PolyBezierToPolylineT(polyBezier, pixelLine, closed, tolerance, corners);
}

// The single-segment form of the pixel line above, without corners or closing. segment must point
// to four control points; pixels is cleared first, so old content never remains.
void CubicSegmentToPixelLine(const PointI* segment, std::vector<PointI>& pixels) {
  pixels.clear();
  const ThreadScratch<SegmentScratch> scratch;
  std::vector<PointI>& poly = scratch->points;
  poly.clear();
  auto sink = [&poly](float x, float y) {
    poly.push_back(PointI{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)});
  };
  const PointF p0 = ToFloat(segment[0]), p1 = ToFloat(segment[1]);
  const PointF p2 = ToFloat(segment[2]), p3 = ToFloat(segment[3]);
  SubdivideCubicBezier(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, sink, 0.25f);
  if (poly.empty()) return;
  pixels.push_back(poly.front());
  for (std::size_t i = 1; i < poly.size(); ++i) {
    WalkLine(poly[i - 1], poly[i], [&pixels](PointI q) {
      if (!(pixels.back() == q)) pixels.push_back(q);
    });
  }
}

std::vector<PointI> PolyBezierToPolyline(const std::vector<PointF>& polyBezier, bool pixelLine,
                                         bool closed) {
  return PolyBezierToPolylineT(polyBezier, pixelLine, closed, optional<double>(),
                               optional<InputOutputCornerIndices>());
}

std::pair<std::vector<PointF>, std::vector<PointF>> PolyBezierToPolylineAndVectors(
    const std::vector<PointF>& polyBezier) {
  std::pair<std::vector<PointF>, std::vector<PointF>> result;
  // Named references, not a structured binding: clang 14 cannot capture bindings.
  auto& points = result.first;
  auto& directions = result.second;
  auto pointSink = [&points](float x, float y) { points.push_back({x, y}); };
  auto vectorSink = [&directions](float x, float y) { directions.push_back({x, y}); };
  for (std::size_t e = 3; e < polyBezier.size(); e += 3) {
    const std::size_t s = points.size();
    const PointF* q = polyBezier.data() + e - 3;
    SubdivideCubicBezier(q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y, pointSink,
                         vectorSink, 0.25f);
    // The joint came out of both segments. Its second copy is erased from both vectors, which must
    // keep equal indices, and the directions are averaged. The mean is not rescaled: (1,0) and
    // (0,1) give (0.5,0.5).
    if (s > 0 && points[s] == points[s - 1]) {
      const PointF a = UnitIfLong(directions[s - 1]), b = UnitIfLong(directions[s]);
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(s));
      directions.erase(directions.begin() + static_cast<std::ptrdiff_t>(s));
      directions[s - 1] = PointF{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    }
  }
  return result;
}

void PolyBezierToPolylinePoints(const PointF* polyBezier, std::size_t count, std::vector<PointF>& points) {
  points.clear();
  for (std::size_t e = 3; e < count; e += 3) {
    const PointF* q = polyBezier + e - 3;
    // A segment's first point equal to the last one kept is the joint, kept once.
    bool joint = !points.empty();
    SubdivideCubicBezierWith(
        q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y,
        [&points, &joint](float x, float y) {
          const PointF p{x, y};
          if (joint) {
            // Only the first point of each segment is compared, so equal points later within a
            // segment are kept.
            joint = false;
            if (p == points.back()) return;
          }
          points.push_back(p);
        },
        0.25f);
  }
}

namespace {

// Adds the longer side of each control polygon step to the point count: (0,0), (4,2), (4,6), (8,6)
// gives 4 + 4 + 4 + 4 = 16.
template <class P>
double PixelBound(const std::vector<P>& points) {
  double sum = static_cast<double>(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double dx = std::fabs(static_cast<double>(points[i].x) - static_cast<double>(points[i - 1].x));
    const double dy = std::fabs(static_cast<double>(points[i].y) - static_cast<double>(points[i - 1].y));
    sum += std::max(dx, dy);
  }
  // A NaN sum would compare false against any budget and seem to fit; infinity makes it too large
  // instead.
  return std::isnan(sum) ? HUGE_VAL : sum;
}

}  // namespace

double PolyBezierPixelBound(const std::vector<PointF>& polyBezier) { return PixelBound(polyBezier); }
double PolyBezierPixelBound(const std::vector<PointI>& polyBezier) { return PixelBound(polyBezier); }

// Returns the power of two by which to divide the coordinates, or 0 when no step will do. 1000
// pixels with a budget of 300 go to 500, then 250, giving 4. The negated test also turns away a
// NaN budget.
int PixelLineStep(double pixels, double budget) {
  if (!std::isfinite(pixels) || !(budget >= 1)) return 0;
  int step = 1;
  // Halving the coordinates halves the lengths (the point count is bounded by the input).
  while (pixels > budget) {
    // Stops before doubling could overflow int; the largest step returned is 2^29.
    if (step >= (1 << 29)) return 0;
    step *= 2;
    pixels /= 2;
  }
  return step;
}

}  // namespace KyvSoftware::Maths
