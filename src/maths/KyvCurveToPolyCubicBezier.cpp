/*
 * Turns a list of points with corner flags into a poly cubic Bezier: one start point, then two
 * controls and an end point per segment. One way collects the flags, has SplitUpCurve cut them
 * into runs and converts each run in one go, in buffers kept on the thread. The other feeds the
 * points through a six-entry window and picks, segment by segment, the fitting part of a
 * four-point spline. For a cyclic curve it walks an index list extended past both ends and drops
 * the segments that touch the extension.
 */
#include "maths/KyvCurveToPolyCubicBezier.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "fundamentals/ThreadScratch.h"
#include "maths/CardinalSpline.h"

namespace KyvSoftware::Maths {

namespace KyvCurveToPolyCubicBezierImpl {

struct Point {
  int kind;  // 0 curve point, 1 corner, 2 empty slot beyond the list
  PointF point;
};

constexpr int kCurve = 0;
constexpr int kCorner = 1;
// Padding before and after the list lets the window rules test for a missing neighbour without
// index checks.
constexpr int kEmpty = 2;

// Sliding window of the six newest entries, oldest first.
class Buffer6Pt {
 public:
  Buffer6Pt() { m_entries.reserve(6); }
  void push_back(const Point& p) {
    if (m_entries.size() == 6) m_entries.erase(m_entries.begin());
    m_entries.push_back(p);
  }
  const Point& operator[](std::size_t i) const { return m_entries[i]; }

 private:
  std::vector<Point> m_entries;
};

// Appends points [from, to] (of the 10 the spline of four window entries delivers)
// as one segment.
void AppendSplinePart(const Point* four, double tension, int from, int to,
                      std::vector<PointF>& segment) {
  const PointF points[4] = {four[0].point, four[1].point, four[2].point, four[3].point};
  PointF spline[10];
  // Four points make three segments and so 3 * 3 + 1 = 10 spline points: 0 to 3 is the first
  // segment, 3 to 6 the middle one, 6 to 9 the last.
  CCardinalSpline::GetCardinalSplinePoints(tension, points, 4, spline);
  segment.insert(segment.end(), spline + from, spline + to + 1);
}

// point and isCorner: callables taking an index.
template <std::size_t N, class PointAt, class CornerAt>
std::vector<PointF> Process(const PointAt& point, const CornerAt& isCorner, unsigned count, float tension,
                            const optional<std::array<int, N>>& skip) {
  std::vector<PointF> result;
  // This also keeps the segment count, the divisor below, from being zero.
  if (count < 2) return result;
  std::array<int, N> skipped{};
  if (skip.has_value()) {
    // Negative numbers count from the last segment.
    const int segments = static_cast<int>(count) - 1;
    // With 10 segments, -1 becomes 9 and -3 becomes 7. The sort that follows is needed by the
    // binary search in the loop.
    for (std::size_t i = 0; i < N; ++i) skipped[i] = (((*skip)[i] % segments) + segments) % segments;
    std::sort(skipped.begin(), skipped.end());
  }
  Buffer6Pt window;
  for (int i = 0; i < 6; ++i) window.push_back(Point{kEmpty, PointF{0, 0}});
  result.reserve(4 * static_cast<std::size_t>(count) + 4);

  const double splineTension = static_cast<double>(tension);
  std::vector<PointF> segment;
  segment.reserve(4);
  // The segment in hand runs from w[2] to w[3], three entries behind the newest. Empty entries
  // after the list push the last segment into that place, at j = count + 1.
  for (unsigned j = 0; j < count + 4; ++j) {
    if (j < count)
      window.push_back(Point{isCorner(j) ? kCorner : kCurve, point(j)});
    else
      window.push_back(Point{kEmpty, PointF{0, 0}});
    Point w[6];
    for (std::size_t i = 0; i < 6; ++i) w[i] = window[i];
    if (w[2].kind == kEmpty || w[3].kind == kEmpty) continue;
    const int number = static_cast<int>(j) - 3;  // index of w2 among the points
    if (skip.has_value() && std::binary_search(skipped.begin(), skipped.end(), number)) continue;

    auto is = [&w](int i, int kind) { return w[i].kind == kind; };
    segment.clear();
    // Both ends are curve points with a neighbour on each side, so the middle part of the spline
    // from w[1] to w[4] is taken.
    if (is(2, kCurve) && is(3, kCurve) && !is(1, kEmpty) && !is(4, kEmpty)) {
      AppendSplinePart(w + 1, splineTension, 3, 6, segment);
    } else if (is(3, kCurve) && is(4, kCurve) && !is(5, kEmpty) &&
               (is(2, kCorner) || (is(2, kCurve) && is(1, kEmpty)))) {
      // A curved stretch starts here, at a corner or at the list's start, so nothing before w[2]
      // may bend it. The conditions on w[4] and w[5] ensure that the stretch has the four points
      // the spline needs.
      AppendSplinePart(w + 2, splineTension, 0, 3, segment);
    } else if (is(1, kCurve) && is(2, kCurve) && !is(0, kEmpty) &&
               (is(3, kCorner) || (is(3, kCurve) && is(4, kEmpty)))) {
      // The mirror case: the stretch ends at w[3], and the spline uses only points up to there.
      AppendSplinePart(w + 0, splineTension, 6, 9, segment);
    } else {
      // Stretches of two or three points end up here; controls lying on the ends make the segment
      // straight.
      segment = {w[2].point, w[2].point, w[3].point, w[3].point};
    }
    // Adjacent segments share their joint, stored once.
    result.insert(result.end(), segment.begin() + (result.empty() ? 0 : 1), segment.end());
  }
  return result;
}

}  // namespace KyvCurveToPolyCubicBezierImpl

namespace {

// The corner flags and runs of one curve, kept on the thread: every line and outline of
// the design objects passes here.
struct CurveRunScratch {
  std::vector<unsigned char> flags;
  std::vector<unsigned> runs;
  std::vector<PointF> run;
  std::vector<PointF> bezier;  // a run's spline before it joins the result
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  // Capacities are counted, not sizes, because cleared vectors still hold their memory.
  std::size_t HeldBytes() const {
    return flags.capacity() + runs.capacity() * sizeof(unsigned) +
           (run.capacity() + bezier.capacity()) * sizeof(PointF);
  }
};

}  // namespace

// Asks isCorner once per point, but point may be asked several times for the same index, so it
// must give the same answer each time.
std::vector<PointF> KyvCurveToPolyCubicBezier(const std::function<PointF(unsigned int)>& point,
                                              const std::function<bool(unsigned int)>& isCorner,
                                              unsigned count, float tension) {
  const ThreadScratch<CurveRunScratch> scratch;
  std::vector<unsigned char>& flags = scratch->flags;
  flags.resize(count);
  for (unsigned i = 0; i < count; ++i) flags[i] = isCorner(i) ? 1 : 0;
  std::vector<unsigned>& runs = scratch->runs;
  // The kept vector still holds the runs of an earlier call, and the split only appends.
  runs.clear();
  SplitUpCurve(flags.begin(), flags.end(), std::back_inserter(runs), false);

  std::vector<PointF> result;
  // Each point gives at most three: itself and the two controls before the next.
  result.reserve(3 * static_cast<std::size_t>(count) + 1);
  std::vector<PointF>& run = scratch->run;
  for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
    const unsigned a = runs[r], k = runs[r + 1];
    // With short runs not curved, k is either 2 or at least 4: a run of three points arrives as
    // two straight pairs.
    if (k == 2) {
      if (result.empty()) result.push_back(point(a));
      // The factors are 0.33 and 0.66, not thirds.
      for (const double f : {0.33, 0.66}) {
        const PointF p = point(a), q = point(a + 1);
        const float dx = q.x - p.x, dy = q.y - p.y;
        // From x = 0 to x = 100 the controls lie at 33 and 66.
        result.push_back(PointF{p.x + static_cast<float>(static_cast<double>(dx) * f),
                                p.y + static_cast<float>(static_cast<double>(dy) * f)});
      }
      result.push_back(point(a + 1));
    } else {
      run.clear();
      for (unsigned i = 0; i < k; ++i) run.push_back(point(a + i));
      std::vector<PointF>& bezier = scratch->bezier;
      CardinalSplineToCubicBezier(run.data(), static_cast<int>(k), false, tension, bezier);
      // The run's first point is the last point of the run before it, so it is skipped unless the
      // result is still empty.
      const std::size_t joint = result.empty() ? 0 : 1;
      if (bezier.size() > joint)
        result.insert(result.end(), bezier.begin() + static_cast<std::ptrdiff_t>(joint), bezier.end());
    }
  }
  return result;
}

std::vector<PointF> KyvCurveToPolyCubicBezier2(const std::function<PointF(unsigned int)>& point,
                                               const std::function<bool(unsigned int)>& isCorner,
                                               unsigned count,
                                               EKyvCurveToPolyCubicBezierBehaviour behaviour,
                                               optional<float> tension) {
  using namespace KyvCurveToPolyCubicBezierImpl;
  if (count < 2) return {};
  const float t = tension.has_value() ? *tension : 0.6f;
  bool endsMeet = false;
  if (count >= 3) {
    const PointF a = point(0), b = point(count - 1);
    // Measured for Cyclic too, because it also decides below whether the last point counts as a
    // duplicate.
    endsMeet = std::hypot(a.x - b.x, a.y - b.y) < 0.01f;
  }
  const bool cyclic = behaviour == EKyvCurveToPolyCubicBezierBehaviour::Cyclic ||
                      (behaviour == EKyvCurveToPolyCubicBezierBehaviour::CyclicIfEndsMeet && endsMeet);
  if (!cyclic) return Process<1>(point, isCorner, count, t, optional<std::array<int, 1>>());

  // Three wrap points on either side give the tangents across the seam; when the
  // ends meet, the duplicate last point is left out on both sides.
  const int n = static_cast<int>(count);
  std::vector<unsigned> indices;
  indices.reserve(count + 6);
  auto wrap = [n](int v) { return static_cast<unsigned>(((v % n) + n) % n); };
  // For n = 5 the list becomes 2 3 4, 0 to 4, 0 1 2, or 1 2 3, 0 to 4, 1 2 3 when the ends meet.
  const int lead = endsMeet ? -4 : -3;
  const int trail = endsMeet ? 1 : 0;
  for (int i = 0; i < 3; ++i) indices.push_back(wrap(lead + i));
  for (int i = 0; i < n; ++i) indices.push_back(static_cast<unsigned>(i));
  for (int i = 0; i < 3; ++i) indices.push_back(wrap(trail + i));

  // For n = 5 there are 11 indices and 10 segments. Skipping 0, 1, 2, 7, 8 and 9 keeps segments 3
  // to 6, those between the caller's own five points.
  return Process<6>([&](unsigned k) { return point(indices[k]); },
                    [&](unsigned k) { return isCorner(indices[k]); }, count + 6, t,
                    optional<std::array<int, 6>>(std::array<int, 6>{0, 1, 2, -1, -2, -3}));
}

}  // namespace KyvSoftware::Maths
