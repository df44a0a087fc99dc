#pragma once
// Corner/curve point lists to poly cubic Bezier. A list is cut into runs at its ends
// and at every corner; runs long enough become cardinal splines, the rest straight
// segments. Points and corner flags are read through function objects, so any point
// storage converts without copying. An empty function object throws
// std::bad_function_call; fewer than two points give an empty result.
#include <functional>
#include <iterator>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointF;

// Any other value acts as Open.
enum class EKyvCurveToPolyCubicBezierBehaviour : int {
  Open = 0,
  Cyclic = 1,
  // Cyclic when there are at least three points and the first and last lie less
  // than 0.01 apart; open otherwise.
  CyclicIfEndsMeet = 2,
};

// Whole runs at once: curved runs of four or more points through the spline of the
// run, straight segments with control points at 0.33 and 0.66 of the chord.
std::vector<PointF> KyvCurveToPolyCubicBezier(const std::function<PointF(unsigned int)>& point,
                                              const std::function<bool(unsigned int)>& isCorner,
                                              unsigned count, float tension);

// Segment by segment from four-point splines of a sliding window, straight segments
// with control points on their ends; optionally closed across the seam. An absent
// tension means 0.6.
std::vector<PointF> KyvCurveToPolyCubicBezier2(const std::function<PointF(unsigned int)>& point,
                                               const std::function<bool(unsigned int)>& isCorner,
                                               unsigned count,
                                               EKyvCurveToPolyCubicBezierBehaviour behaviour,
                                               optional<float> tension = {});

// Writes pairs (first point, point count) of the runs of a list of corner flags (one
// per point, non-zero = corner). The flags of the first and last point are not read.
// Runs shorter than 4 points (3 with shortRunsCurve) are written as one pair
// (i, 2) per straight segment.
template <class InputIt, class OutputIt>
OutputIt SplitUpCurve(InputIt first, InputIt last, OutputIt out, bool shortRunsCurve) {
  const auto n = static_cast<unsigned>(std::distance(first, last));
  if (n < 2) return out;
  const unsigned minRun = shortRunsCurve ? 3u : 4u;
  const unsigned lastIndex = n - 1;
  unsigned s = 0;
  while (s < lastIndex) {
    unsigned e = s + 1;
    while (e < lastIndex && !*std::next(first, e)) ++e;
    const unsigned k = e - s + 1;
    if (k >= minRun) {
      *out++ = s;
      *out++ = k;
    } else {
      for (unsigned i = 0; i + 1 < k; ++i) {
        *out++ = s + i;
        *out++ = 2u;
      }
    }
    s = e;
  }
  return out;
}

}  // namespace KyvSoftware::Maths
