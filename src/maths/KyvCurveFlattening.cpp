/*
 * Turns corner/curve point lists into pixel lines, flattened point lists or sampled polygons.
 * Lists are split into runs between corners: a run of three or more intervals is drawn as a
 * cardinal spline, a shorter one as straight lines. Neighbouring runs share a point, so each
 * function has to drop the repeat in its own way. Splines are rendered by RenderSplineInto, and
 * GetPointsInPolygon_ joins the runs into pixels and reports corner positions.
 */
#include "maths/KyvCurveFlattening.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "fundamentals/ThreadScratch.h"
#include "maths/BezierSubdivisionT.h"
#include "maths/CardinalSpline.h"
#include "maths/LinePoints.h"
#include "maths/Rounding.h"

namespace KyvSoftware::Maths {

namespace {

// The spline's points as CCardinalSpline::DrawCurveToBuffer renders them, in one pass
// rather than a sizing pass and a drawing pass: each segment's subdivision starts on the
// last point of the one before and rewrites it, repeats inside a segment dropped.
void RenderSplineInto(std::vector<PointI>& buffer, const PointI* points, int count, float tolerance, bool arch) {
  buffer.clear();
  if (arch && count == 3) {
    CCardinalSpline spline;
    spline.points = points;
    spline.pointCount = count;
    buffer.assign(static_cast<std::size_t>(spline.DrawCurveToBuffer(nullptr, tolerance, arch)), PointI{});
    const int n = spline.DrawCurveToBuffer(buffer.data(), tolerance, arch);
    buffer.resize(static_cast<std::size_t>(n));
    return;
  }
  if (count <= 0 || points == nullptr) return;
  if (count == 1) {
    buffer.push_back(points[0]);
    return;
  }
  CCardinalSpline spline;
  spline.points = points;
  spline.pointCount = count;
  SplineControlRoom room(count);
  PointI* const control = room.data();
  spline.GetCardinalSplinePoints(control);
  if (tolerance < 0.0f) tolerance = 0.25f;
  int n = 0;
  auto sink = [&buffer, &n](float x, float y) {
    const PointI p{RoundHalfAwayFromZero(x), RoundHalfAwayFromZero(y)};
    // n counts the current segment's points only, so its first point is stored without a
    // comparison; this also keeps back() from being called on an empty buffer.
    if (n == 0 || !(buffer.back() == p)) {
      buffer.push_back(p);
      ++n;
    }
  };
  auto toFloat = [](const PointI& p) { return PointF{static_cast<float>(p.x), static_cast<float>(p.y)}; };
  for (int j = 0; j + 1 < count; ++j) {
    if (!buffer.empty()) buffer.pop_back();
    n = 0;
    // Neighbouring segments share a control point: four spline points have 3 * 4 - 2 = 10 of them,
    // and segment 2 reads 6 to 9.
    const PointI* c = control + 3 * static_cast<std::ptrdiff_t>(j);
    const PointF c0 = toFloat(c[0]), c1 = toFloat(c[1]), c2 = toFloat(c[2]), c3 = toFloat(c[3]);
    SubdivideCubicBezierWith(c0.x, c0.y, c1.x, c1.y, c2.x, c2.y, c3.x, c3.y, sink, tolerance);
  }
}

std::vector<PointI> RenderSpline(const PointI* points, int count, float tolerance, bool arch) {
  std::vector<PointI> buffer;
  RenderSplineInto(buffer, points, count, tolerance, arch);
  return buffer;
}

// The spline's points before they are joined into a pixel line: curves are flattened on
// every core at once.
struct SplineScratch {
  std::vector<PointI> points;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointI); }
};

// Calls run(a, i) for every run [a, i]; needs count >= 2.
template <class Run>
void ForEachRun(const int* types, int count, Run&& run) {
  // Runs overlap in their end point, and the first and last points bound a run whatever their
  // type. Types 1 0 0 1 0 give [0, 3] and [3, 4]. Only the value 1 splits, not other non-zero
  // types.
  int a = 0;
  for (int i = 1; i < count; ++i) {
    if (i == count - 1 || types[i] == 1) {
      run(a, i);
      a = i;
    }
  }
}

void AppendUnlessLast(std::vector<PointI>& out, const PointI& p) {
  if (out.empty() || !(out.back() == p)) out.push_back(p);
}

}  // namespace

void CardinalCurveToPixelLine(std::vector<PointI>& out, const PointI* points, int count,
                              bool threePointArch) {
  if (points == nullptr || count <= 0) return;
  const ThreadScratch<SplineScratch> scratch;
  std::vector<PointI>& q = scratch->points;
  RenderSplineInto(q, points, count, 0.25f, threePointArch);
  if (q.empty()) return;
  // The lines between the spline's points, each line's end the next one's start, written
  // into room taken once: a line by line append sizes and clears the room for each.
  std::int64_t total = 1;
  bool tooLong = false;
  for (std::size_t j = 0; j + 1 < q.size(); ++j) {
    const std::int64_t dx = std::int64_t{q[j + 1].x} - q[j].x, dy = std::int64_t{q[j + 1].y} - q[j].y;
    const std::int64_t n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    // A line of n steps has n + 1 pixels, so INT_MAX steps would be one pixel more than an int can
    // count; such input is drawn line by line below.
    tooLong = tooLong || n >= INT_MAX;
    total += n;
  }
  if (tooLong) {
    for (std::size_t j = 0; j + 1 < q.size(); ++j) LineToPointsArray(&out, q[j], q[j + 1]);
    out.push_back(q.back());
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(total));
  PointI* at = out.data() + start;
  // Each line starts on the pixel where the one before ended, so at steps back by one and the
  // shared pixel is counted once. Points (0,0), (3,1), (3,5) take 3 and 4 steps, which makes total
  // 8. A single point skips the loop and is stored by the assignment after it.
  for (std::size_t j = 0; j + 1 < q.size(); ++j) at += GetPointsInLine(q[j], q[j + 1], at) - 1;
  *at = q.back();
}

std::vector<PointI> FlattenCurve(const PointI* points, const int* types, int count, float tolerance) {
  std::vector<PointI> out;
  if (points == nullptr || types == nullptr || count < 2) return out;
  ForEachRun(types, count, [&](int a, int i) {
    if (i - a <= 2) {
      for (int j = a; j <= i; ++j) AppendUnlessLast(out, points[j]);
    } else {
      for (const PointI& p : RenderSpline(points + a, i - a + 1, tolerance, false)) AppendUnlessLast(out, p);
    }
  });
  return out;
}

void FlattenCardinalCurve(const PointI* points, const int* types, int count, std::vector<PointI>& out) {
  if (points == nullptr || count <= 0) return;
  std::vector<PointI> local;
  if (count >= 2 && types != nullptr) {
    ForEachRun(types, count, [&](int a, int i) {
      if (i - a >= 3) {
        const std::vector<PointI> spline = RenderSpline(points + a, i - a + 1, 0.25f, false);
        local.insert(local.end(), spline.begin(), spline.end());
        if (!local.empty()) local.pop_back();  // the next run supplies the end point
      } else {
        AppendUnlessLast(local, points[a]);
        if (i - a == 2) local.push_back(points[a + 1]);
      }
    });
  }
  // Supplies the end of the last run, and is the only point added when count is 1 or types is
  // null. It also guarantees that local.front() exists.
  AppendUnlessLast(local, points[count - 1]);
  if (!out.empty() && out.back() == local.front()) out.pop_back();
  out.insert(out.end(), local.begin(), local.end());
}

std::vector<PointI> KyvCurveToPixels(const PointI* points, const int* types, int count,
                                     std::vector<int>* cornerIndices) {
  std::vector<PointI> out;
  // GetPointsInPolygon_ writes through the bare pointer without a bound, so the room is taken
  // first and cut to the returned count afterwards. It marks at most once per interval, so count -
  // 1 times at most.
  if (cornerIndices != nullptr) cornerIndices->assign(count > 0 ? 2 * static_cast<std::size_t>(count) : 0, 0);
  const int n = GetPointsInPolygon_(out, points, types, count,
                                    cornerIndices != nullptr ? cornerIndices->data() : nullptr);
  if (cornerIndices != nullptr) cornerIndices->resize(static_cast<std::size_t>(n));
  return out;
}

int KyvCurveToPixels2(std::vector<PointI>& out, const PointI* points, const int* types, int count,
                      int* cornerIndices) {
  return GetPointsInPolygon_(out, points, types, count, cornerIndices);
}

void ConvertShapeToPolygon(std::vector<PointI>& out, const PointI* points, const int* types,
                           const int& count, int spacing) {
  out.clear();
  if (points == nullptr || types == nullptr || count <= 0) return;
  out.reserve(static_cast<std::size_t>(count));
  out.push_back(points[0]);
  std::vector<PointI> pixels;
  int f = 0;
  while (count >= 2) {
    while (f < count - 1 && points[f + 1] == points[f]) ++f;
    if (f >= count - 1) break;
    int i = f + 1;
    while (i < count - 1 && types[i] == 0) ++i;
    if (i == f + 1) {
      out.push_back(points[i]);
    } else {
      pixels.clear();
      // The types strictly between f and i are all 0, so the stretch is a single run, and its
      // pixel line ends exactly on points[i].
      GetPointsInPolygon_(pixels, points + f, types + f, i - f + 1, nullptr);
      const auto s = static_cast<long long>(pixels.size());
      // Without a positive spacing the stretch becomes one straight edge, so its end
      // vertex is never lost.
      const int n = spacing > 0 && s > spacing
                        ? RoundHalfAwayFromZero(std::ceil(static_cast<double>(s - 1) / spacing))
                        : 0;
      if (n < 1) {
        out.push_back(points[i]);
      } else {
        // With 11 pixels and spacing 4, n is ceil(10 / 4) = 3 and the picks are pixels 3, 6 and
        // 10. Pixel 0 is left out because the start of the stretch is already in out.
        for (long long j = 1; j <= n; ++j) out.push_back(pixels[static_cast<std::size_t>(((s - 1) * j) / n)]);
      }
    }
    f = i;
  }
}

const int* MarkEffectiveCorners(const int* first, const int* last, std::vector<int>& scratch) {
  if (first == nullptr || first >= last) return first;
  const std::ptrdiff_t n = last - first;
  bool anyZeroOrOne = false;
  // The cast turns negative types into large values, so one comparison tests for 0 or 1. A list
  // with neither is returned as it is, ends included.
  for (std::ptrdiff_t i = 0; i < n && !anyZeroOrOne; ++i) anyZeroOrOne = static_cast<unsigned>(first[i]) <= 1u;
  if (!anyZeroOrOne) return first;

  bool needsChange = first[0] != 1 || first[n - 1] != 1;
  for (std::ptrdiff_t p = 0; p + 2 < n && !needsChange; ++p)
    needsChange = first[p] == 1 && first[p + 1] == 0 && first[p + 2] == 1;
  if (!needsChange) return first;

  // The caller's types stay untouched; the result points into scratch and is valid only until
  // scratch changes. Types 0 0 1 0 0 0 become 1 0 1 0 0 1 here and 1 1 1 0 0 1 after the loop.
  scratch.assign(first, last);
  scratch.front() = 1;
  scratch.back() = 1;
  // A corner followed by exactly one point before the next corner: a run of two
  // intervals, which is drawn straight, so its middle point is a corner in effect.
  std::size_t p = 0;
  while (p + 1 < scratch.size()) {
    std::size_t q = p + 1;
    while (scratch[q] != 1) ++q;
    if (q == p + 2) scratch[p + 1] = 1;
    p = q;
  }
  return scratch.data();
}

}  // namespace KyvSoftware::Maths

int GetPointsInPolygon_(std::vector<KyvSoftware::CommonTypes::PointI>& out,
                        const KyvSoftware::CommonTypes::PointI* points, const int* types, int count,
                        int* cornerIndices) {
  using namespace KyvSoftware::Maths;
  if (points == nullptr || count <= 0) return 0;
  int written = 0;
  auto mark = [&]() {
    // Indices count from the start of out, including what it held before the call. The mark is the
    // place the next pixel will take.
    if (cornerIndices != nullptr) cornerIndices[written++] = static_cast<int>(out.size());
  };
  if (count >= 2 && types != nullptr) {
    ForEachRun(types, count, [&](int a, int i) {
      if (i - a >= 3) {
        CardinalCurveToPixelLine(out, points + a, i - a + 1, false);
        // The end pixel is dropped because the next run, or the final append, supplies it again.
        // After 10 pixels in an empty out, 9 remain and the mark is 9, the place of that shared
        // pixel.
        if (!out.empty()) out.pop_back();
        mark();
      } else {
        for (int j = a; j < i; ++j) {
          LineToPointsArray(&out, points[j], points[j + 1]);
          mark();
        }
      }
    });
  }
  const PointI& lastPoint = points[count - 1];
  if (out.empty() || !(out.back() == lastPoint)) {
    out.push_back(lastPoint);
    // written is above 0 only when cornerIndices is not null, so the pointer needs no test of its
    // own.
    if (written > 0) cornerIndices[written - 1] = static_cast<int>(out.size()) - 1;
  }
  return written;
}
