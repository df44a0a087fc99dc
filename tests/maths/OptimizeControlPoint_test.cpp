/*
 * Tests the fitter that reduces a pixel line to a few control points, typed 1 for a corner and 0
 * for a point the curve bends through. Most tests run the whole fit through Optimize and compare
 * it with known points, with the pixels drawn again from the fit, or with PlainFit, a slow second
 * implementation of the same rules. The remaining tests call single steps of the fitter and fill
 * the fields those steps need by hand. Input lines come from Straight, SmoothLine and Circle or
 * are built from sine and cosine.
 */
#include "maths/OptimizeControlPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PixelDistanceTable.h"

namespace optimize_control_point_test {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::CFastPixelLookup;
using KyvSoftware::Maths::COptimizeControlPoint;
using KyvSoftware::Maths::CPixelDistanceTable;
using KyvSoftware::Maths::KyvCurveToPixels;
using KyvSoftware::Maths::KyvCurveToPixels2;

namespace {

struct Fit {
  std::vector<PointI> points;
  std::vector<int> types;
};

// line and marks must have the same length, because one pointCount covers both. The output buffers
// get the size of the input and are then cut to the returned count, which relies on a fit having
// no more points than the line has pixels.
Fit Optimize(const std::vector<PointI>& line, const std::vector<int>& marks, double meanError = 1.2,
             double maxError = 3.0) {
  COptimizeControlPoint fitter;
  fitter.pointCount = static_cast<int>(line.size());
  fitter.points = line.data();
  fitter.pointTypes = marks.data();
  fitter.meanError = meanError;
  fitter.maxError = maxError;
  Fit fit{std::vector<PointI>(line.size()), std::vector<int>(line.size())};
  const int n = fitter.GetOptimizedControlPoints(fit.points.data(), fit.types.data());
  fit.points.resize(static_cast<std::size_t>(n));
  fit.types.resize(static_cast<std::size_t>(n));
  return fit;
}

// The count includes the start: from (0, 0) with step (1, 1) and count 11 the last pixel is (10,
// 10).
std::vector<PointI> Straight(PointI from, PointI step, int count) {
  std::vector<PointI> line;
  for (int i = 0; i < count; ++i) line.push_back({from.x + i * step.x, from.y + i * step.y});
  return line;
}

// Smooth pixel line through the given points (one spline run).
std::vector<PointI> SmoothLine(const std::vector<PointI>& through) {
  std::vector<int> types(through.size(), 0);
  types.front() = types.back() = 1;
  return KyvCurveToPixels(through.data(), types.data(), static_cast<int>(through.size()), nullptr);
}

std::vector<PointI> Circle(int radius) {
  std::vector<PointI> ring;
  for (int i = 0; i <= 24; ++i) {
    // The modulo gives the 25th point the angle 0 again, so the ring ends exactly on its first
    // pixel whatever the rounding of sine and cosine.
    const double a = 2.0 * std::numbers::pi * (i % 24) / 24.0;
    ring.push_back({static_cast<int>(std::lround(radius * std::cos(a))),
                    static_cast<int>(std::lround(radius * std::sin(a)))});
  }
  return SmoothLine(ring);
}

// Largest distance of a pixel of the line from the pixels of the fitted curve.
double LargestDeviation(const std::vector<PointI>& line, const Fit& fit) {
  const std::vector<PointI> drawn =
      KyvCurveToPixels(fit.points.data(), fit.types.data(), static_cast<int>(fit.points.size()), nullptr);
  double largest = 0.0;
  for (const PointI& p : line) {
    // Starts above any real distance, so a fit that draws no pixels yields a huge deviation and
    // fails. The measure goes one way only: a drawn pixel far from the line is not noticed.
    double best = 1e300;
    for (const PointI& q : drawn) best = std::min(best, std::hypot(double(p.x - q.x), double(p.y - q.y)));
    largest = std::max(largest, best);
  }
  return largest;
}

// ASSERT_FALSE leaves only this helper, not the test that calls it. Equal points are ruled out for
// neighbours only, since a closed ring has the same first and last point.
void ExpectWellFormed(const Fit& fit, const std::vector<PointI>& line) {
  ASSERT_FALSE(fit.points.empty());
  EXPECT_EQ(fit.points.front(), line.front());
  EXPECT_EQ(fit.points.back(), line.back());
  EXPECT_EQ(fit.types.front(), 1);
  EXPECT_EQ(fit.types.back(), 1);
  for (std::size_t i = 1; i < fit.points.size(); ++i) EXPECT_FALSE(fit.points[i] == fit.points[i - 1]) << i;
  for (int t : fit.types) EXPECT_TRUE(t == 0 || t == 1);
}

}  // namespace

TEST(OptimizeControlPoint, StraightLinesBecomeTwoCorners) {
  // Short lines are accepted at once, long ones pass the measured 4-point fit; the
  // straightness test then drops the two inner points.
  for (int count : {12, 31, 200, 1000}) {
    for (PointI step : {PointI{1, 0}, PointI{0, -1}, PointI{1, 1}}) {
      const std::vector<PointI> line = Straight({5, 7}, step, count);
      const Fit fit = Optimize(line, std::vector<int>(line.size(), 0));
      EXPECT_EQ(fit.points, (std::vector<PointI>{line.front(), line.back()})) << count;
      EXPECT_EQ(fit.types, (std::vector<int>{1, 1})) << count;
    }
  }
}

TEST(OptimizeControlPoint, TinyInputs) {
  EXPECT_EQ(Optimize({}, {}).points.size(), 0u);
  // A lone pixel is an end, so it comes back as a corner although its mark is 0.
  const Fit one = Optimize({{4, 4}}, {0});
  EXPECT_EQ(one.points, (std::vector<PointI>{{4, 4}}));
  EXPECT_EQ(one.types, (std::vector<int>{1}));

  // Marked neighbours are joined corner to corner without fitting.
  const std::vector<PointI> steps{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
  const Fit marked = Optimize(steps, {1, 1, 1, 1});
  EXPECT_EQ(marked.points, steps);
  EXPECT_EQ(marked.types, (std::vector<int>{1, 1, 1, 1}));

  // With the default fields there is nothing to read or write, so null output pointers are
  // allowed. The list of drawn pixels is still created.
  COptimizeControlPoint empty;
  EXPECT_EQ(empty.GetOptimizedControlPoints(nullptr, nullptr), 0);
  EXPECT_TRUE(empty.drawnPixels != nullptr);
}

TEST(OptimizeControlPoint, ShortSectionsTakeTheirFirstTrial) {
  // A sharp V of 21 pixels, unmarked: four points at thirds of the section whatever
  // the error, since a section under 31 pixels is never measured.
  std::vector<PointI> v = Straight({0, 0}, {1, 1}, 11);
  // The tip (10, 10) has index 10 and the last pixel (20, 0) index 20. The thirds of 20 are 6.67
  // and 13.33, which are cut to 6 and 13, so the tip itself is not chosen.
  for (int i = 1; i <= 10; ++i) v.push_back({10 + i, 10 - i});
  const Fit fit = Optimize(v, std::vector<int>(v.size(), 0));
  EXPECT_EQ(fit.points, (std::vector<PointI>{v[0], v[6], v[13], v[20]}));
  EXPECT_EQ(fit.types, (std::vector<int>{1, 0, 0, 1}));

  // Marking the tip splits it into two straight sections.
  std::vector<int> marks(v.size(), 0);
  // The sections 0 to 10 and 10 to 20 share the tip, which must appear once in the result. Each is
  // straight, so its inner points are dropped.
  marks[10] = 1;
  const Fit cornered = Optimize(v, marks);
  EXPECT_EQ(cornered.points, (std::vector<PointI>{v[0], v[10], v[20]}));
  EXPECT_EQ(cornered.types, (std::vector<int>{1, 1, 1}));
}

TEST(OptimizeControlPoint, CurvesStayWithinTheLimits) {
  struct Case {
    const char* name;
    std::vector<PointI> line;
    double meanError;
  };
  const std::vector<Case> cases{
      {"circle r40", Circle(40), 1.2},
      {"circle r150", Circle(150), 0.3},
      {"wave", SmoothLine({{0, 0}, {60, 50}, {120, -40}, {180, 45}, {240, -30}, {300, 0}}), 0.75},
      {"spiral-ish", SmoothLine({{0, 0}, {100, 0}, {100, 100}, {20, 100}, {20, 30}, {70, 30}, {70, 60}}),
       1.2},
  };
  for (const Case& c : cases) {
    std::vector<int> marks(c.line.size(), 0);
    const Fit fit = Optimize(c.line, marks, c.meanError);
    ExpectWellFormed(fit, c.line);
    // Demands more than eight pixels per control point; otherwise a fit that kept nearly the whole
    // line would pass the distance check below.
    EXPECT_LT(fit.points.size() * 8, c.line.size()) << c.name;
    // Ranges under 31 pixels are taken unmeasured, so allow a pixel beyond the limit.
    EXPECT_LE(LargestDeviation(c.line, fit), 4.0) << c.name;
  }
}

TEST(OptimizeControlPoint, OutputMayOverwriteTheInput) {
  std::vector<PointI> line = Circle(60);
  std::vector<int> marks(line.size(), 0);
  marks[line.size() / 2] = 1;
  // This must run before the second fit, which overwrites line and marks.
  const Fit apart = Optimize(line, marks);

  COptimizeControlPoint fitter;
  fitter.pointCount = static_cast<int>(line.size());
  fitter.points = line.data();
  fitter.pointTypes = marks.data();
  const int n = fitter.GetOptimizedControlPoints(line.data(), marks.data());
  line.resize(static_cast<std::size_t>(n));
  marks.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(line, apart.points);
  EXPECT_EQ(marks, apart.types);
  // The mark sits at the middle pixel, so the two halves are expected to yield equally many
  // points, which puts the corner at the middle index.
  EXPECT_EQ(marks[static_cast<std::size_t>(n) / 2], 1);  // the marked pixel stays a corner
}

TEST(OptimizeControlPoint, FitWithoutCurvedSectionsPreparedIsTheSameAndLeavesThemAlone) {
  std::vector<PointI> line;
  std::vector<int> marks;
  for (int i = 0; i <= 360; ++i) {
    const double a = 6.283185307179586 * i / 360.0;
    // The points are not neighbouring pixels: around 90 degrees x moves by about 6 from one to the
    // next, so the fitter also has to cope with gaps. The marks fall on 0, 97, 194 and 291, which
    // gives sections of unequal length.
    line.push_back({static_cast<int>(std::lround(200 * std::cos(a) + 30 * std::cos(5 * a))),
                    static_cast<int>(std::lround(150 * std::sin(a)))});
    marks.push_back(i % 97 == 0 ? 1 : 0);
  }
  for (const double meanError : {0.3, 1.2}) {
    const Fit prepared = Optimize(line, marks, meanError);
    COptimizeControlPoint fitter;
    fitter.pointCount = static_cast<int>(line.size());
    fitter.points = line.data();
    fitter.pointTypes = marks.data();
    fitter.meanError = meanError;
    fitter.prepareCurvedSections = false;
    Fit fit{std::vector<PointI>(line.size()), std::vector<int>(line.size())};
    const int n = fitter.GetOptimizedControlPoints(fit.points.data(), fit.types.data());
    fit.points.resize(static_cast<std::size_t>(n));
    fit.types.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(fit.points, prepared.points) << meanError;
    EXPECT_EQ(fit.types, prepared.types) << meanError;
    // The whole fit must give equal points without these two fields, so it may not come to depend
    // on them. Only the switch differs between the two runs.
    EXPECT_TRUE(fitter.sortedPixels.empty());
    EXPECT_EQ(fitter.drawnPixels, nullptr);
  }
}

// The fit with every trial measured over all its pixels, each nearest curve pixel found
// without a hint: the plain form of the section fitter.
Fit PlainFit(const std::vector<PointI>& line, const std::vector<int>& marks, double meanError, double maxError) {
  // Used only for its straightness test, which derives its limit from the two errors, so both must
  // be set as in the fit under test.
  COptimizeControlPoint four;
  four.meanError = meanError;
  four.maxError = maxError;
  const CPixelDistanceTable& distance = CPixelDistanceTable::Shared();
  // The first pixel is written here as a corner, so line must not be empty. Each section then
  // finds its start already in place.
  Fit fit{{line[0]}, {1}};
  // Fits one section between two corners. Ranges are tried with more and more points and split
  // when that is not enough; the chosen indices are then sorted, evened out, tested for
  // straightness and appended to fit.
  auto fitSection = [&](const PointI* section, int size) {
    struct Range {
      // Indices into the section, both ends included.
      int a, b;
    };
    // A work list that grows while it is walked: a failed range stays in it, but adds no indices
    // of its own.
    std::vector<Range> ranges{{0, size - 1}};
    std::vector<int> chosen;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
      // Copied out by value, since the insert further down can move the storage of the vector. c
      // counts steps, so the range has c + 1 pixels.
      const int a = ranges[r].a, b = ranges[r].b, c = b - a;
      // The first trial gets coarser as splitting goes on: a range under 120 steps starts with 4
      // points while it is the only one, with 3 after the first split (4 ranges in the list) and
      // with 2 after that. Longer ranges start with 4 each time.
      int k = c < 120 ? (ranges.size() < 2 ? 4 : ranges.size() <= 4 ? 3 : 2) : 4;
      for (;;) {
        std::vector<int> indices;
        for (int i = 0; i < k; ++i) {
          const double t = double(i) / (k - 1);
          // Cuts down to a whole index. For t = 0 and t = 1 the result is exactly a and b, so
          // adjoining ranges meet in the same pixel.
          indices.push_back(static_cast<int>(t * b + (1.0 - t) * a));
        }
        // 31 pixels make c = 30, so that is the shortest range that is measured.
        if (c < 30) {
          chosen.insert(chosen.end(), indices.begin(), indices.end());
          break;
        }
        std::vector<PointI> controls;
        for (int index : indices) controls.push_back(section[index]);
        std::vector<int> types(static_cast<std::size_t>(k), 0);
        types.front() = types.back() = 1;
        std::vector<PointI> curve;
        KyvCurveToPixels2(curve, controls.data(), types.data(), k, nullptr);
        CFastPixelLookup lookup;
        lookup.SetPoints(curve.data(), static_cast<int>(curve.size()));
        double sum = 0.0, largest = 0.0;
        int largestPosition = 0;
        bool stopped = false;
        // The first pixel is left out because the curve starts on it, yet it counts as a zero in
        // the mean, which is divided by c + 1.
        for (int m = 1; m <= c; ++m) {
          const PointI& p = section[a + m];
          const float d = distance(p, curve[static_cast<std::size_t>(lookup.GetNearestPoint(p))]);
          // Below 7 points the trial has failed already and the next one follows, so the rest need
          // not be measured. The trial with 7 points must run to the end, because the place of its
          // largest error decides the split.
          if (k < 7 && d > maxError) {
            largest = d;
            stopped = true;
            break;
          }
          sum += d;
          if (d > largest) {
            largest = d;
            largestPosition = m + 1;
          }
        }
        // The value for a stopped trial does not matter: its largest error is over the limit, so
        // the test below rejects it anyway.
        const double mean = stopped ? 0.0 : sum / (c + 1);
        if (mean <= meanError && largest <= maxError) {
          chosen.insert(chosen.end(), indices.begin(), indices.end());
          break;
        }
        if (k < 7) {
          ++k;
          continue;
        }
        // Splits into three overlapping-free parts, the middle one around f. From 480 steps on, f
        // follows the largest error but stays within a quarter of either end; shorter ranges use
        // the middle. For a = 0 and b = 400, f is 0.5, g 0.375 and h 0.625, which gives the ranges
        // 0 to 150, 150 to 250 and 250 to 400.
        const double f = c >= 480 ? std::clamp(double(largestPosition) / c, 0.25, 0.75) : 0.5;
        const double g = 0.75 * f, h = f + 0.25 * (1.0 - f);
        const int q = static_cast<int>(g * b + (1.0 - g) * a), s2 = static_cast<int>(h * b + (1.0 - h) * a);
        ranges.insert(ranges.end(), {{a, q}, {q, s2}, {s2, b}});
        break;
      }
    }
    // Split ranges are handled after those already waiting, so their indices come out of order,
    // and a boundary between two ranges is entered by both.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    // Evens out the spacing: a gap more than twice its neighbour is halved. For 0, 10, 40 the gaps
    // are 10 and 30, so 25 goes in and leaves 10, 15, 15. The scan starts over after each
    // insertion, since the new gaps may upset a pair already passed. Gaps are at least 1 here, so
    // a halved one is at least 3 and its midpoint is a new index.
    for (std::size_t i = 1; i + 1 < chosen.size();) {
      const int d1 = chosen[i] - chosen[i - 1], d2 = chosen[i + 1] - chosen[i];
      if (2 * d1 < d2) {
        chosen.insert(chosen.begin() + static_cast<long>(i + 1), (chosen[i] + chosen[i + 1]) / 2);
        i = 1;
      } else if (2 * d2 < d1) {
        chosen.insert(chosen.begin() + static_cast<long>(i), (chosen[i - 1] + chosen[i]) / 2);
        i = 1;
      } else {
        ++i;
      }
    }
    // Only a section left with exactly four points can collapse to its two ends; longer lists stay
    // as they are, even if straight.
    if (chosen.size() == 4) {
      const PointI q[4] = {section[chosen[0]], section[chosen[1]], section[chosen[2]], section[chosen[3]]};
      if (four.FourPointsInOneLine(q)) chosen = {chosen[0], chosen[3]};
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      const bool end = i == 0 || i + 1 == chosen.size();
      const PointI& p = section[chosen[i]];
      // Equal neighbours are merged. That covers the start of each section, which the previous one
      // has already written, and if a section's end falls on an inner point, that point is turned
      // into a corner.
      if (fit.points.back() == p) {
        if (end) fit.types.back() = 1;
        continue;
      }
      fit.points.push_back(p);
      fit.types.push_back(end ? 1 : 0);
    }
  };
  const int last = static_cast<int>(line.size()) - 1;
  // Each section ends at the next marked pixel or at the last one, and the next section starts on
  // that same pixel. A mark on the first pixel changes nothing, since it is a corner anyway.
  for (int start = 0; start < last;) {
    int end = start + 1;
    while (end < last && marks[static_cast<std::size_t>(end)] != 1) ++end;
    if (end == start + 1) {
      fit.points.push_back(line[static_cast<std::size_t>(end)]);
      fit.types.push_back(1);
    } else {
      fitSection(line.data() + start, end - start + 1);
    }
    start = end;
  }
  return fit;
}

TEST(OptimizeControlPoint, FitIsThatOfEveryTrialMeasuredOverAllItsPixels) {
  // The standard fixes the sequence of this generator for a given seed, and the numbers are
  // reduced by plain remainders rather than by library distributions, whose results may differ
  // between implementations.
  std::mt19937 random(1605);
  for (int c = 0; c < 40; ++c) {
    // Wavy closed rings and open curves of 60 to 2,000 pixels, corners here and there.
    const int corners = 3 + static_cast<int>(random() % 9);
    std::vector<PointI> controls;
    const double r = 40 + static_cast<double>(random() % 600);
    for (int i = 0; i <= corners; ++i) {
      const double a = 6.283185307179586 * (i % corners) / corners;
      const double w = r * (0.6 + 0.4 * static_cast<double>(random() % 100) / 100.0);
      controls.push_back({static_cast<int>(w * std::cos(a)), static_cast<int>(w * std::sin(a))});
    }
    if (c % 3 == 0) controls.back() = {controls.back().x + 17, controls.back().y - 9};
    std::vector<int> types(controls.size(), 0);
    types.front() = types.back() = 1;
    // A corner among the controls gives the line a real kink that need not be marked for the
    // fitter.
    if (c % 4 == 1) types[controls.size() / 2] = 1;
    std::vector<PointI> line;
    KyvCurveToPixels2(line, controls.data(), types.data(), static_cast<int>(controls.size()), nullptr);
    std::vector<int> marks(line.size(), 0);
    for (std::size_t i = 0; i < line.size(); ++i)
      if (random() % 400 == 0) marks[i] = 1;
    for (const double meanError : {0.3, 0.75, 1.2}) {
      // With the limit 1.0 the mean limit 1.2 cannot decide anything, since a mean is never above
      // the largest error; the other pairs let both limits matter.
      for (const double maxError : {1.0, 3.0}) {
        const Fit expected = PlainFit(line, marks, meanError, maxError);
        const Fit fit = Optimize(line, marks, meanError, maxError);
        // Both must choose the same pixels, not merely similar ones, so a shortcut in the fitter
        // may save work but not change a single decision.
        ASSERT_EQ(fit.points, expected.points) << c << " " << meanError << " " << maxError;
        ASSERT_EQ(fit.types, expected.types) << c << " " << meanError << " " << maxError;
      }
    }
  }
}

TEST(OptimizeControlPoint, FourPointsInOneLine) {
  COptimizeControlPoint fitter;  // limit min(3.0, 2 * 1.2) = 2.4
  struct Case {
    PointI four[4];
    bool inLine;
  };
  const Case cases[] = {
      {{{0, 0}, {3, 2}, {7, -2}, {10, 0}}, true},
      {{{0, 0}, {3, 3}, {7, 0}, {10, 0}}, false},    // 3 away
      {{{0, 0}, {-1, 0}, {7, 0}, {10, 0}}, false},   // before the chord's start
      {{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, true},    // inner points on the ends are skipped
      {{{0, 0}, {3, 1}, {-3, 1}, {0, 0}}, false},    // closed: no chord to project on
      {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitter.FourPointsInOneLine(c.four), c.inLine)
        << c.four[1].x << "," << c.four[1].y << " " << c.four[2].x << "," << c.four[2].y;
  }
  fitter.meanError = 1.0;  // limit 2.0
  // The point (5, 2) lies exactly 2 from the chord and is refused, so a distance must be below the
  // limit, not equal to it.
  const PointI twoAway[4] = {{0, 0}, {5, 2}, {6, 0}, {10, 0}};
  EXPECT_FALSE(fitter.FourPointsInOneLine(twoAway));
}

TEST(OptimizeControlPoint, DistanceToLine) {
  double x = 0, y = 0;
  bool within = false;
  EXPECT_DOUBLE_EQ(COptimizeControlPoint::GetSmallestDistanceToLine({0, 0}, {10, 0}, {5, 3}, &x, &y, &within), 3.0);
  EXPECT_EQ(x, 5.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_TRUE(within);
  // The distance is to the endless line, not to the segment: 4 down to (15, 0), although the
  // nearer end (10, 0) is about 6.4 away. The flag tells that the foot lies outside the segment.
  EXPECT_DOUBLE_EQ(COptimizeControlPoint::GetSmallestDistanceToLine({0, 0}, {10, 0}, {15, -4}, &x, &y, &within), 4.0);
  EXPECT_EQ(x, 15.0);
  EXPECT_FALSE(within);
  // Without a direction the distance is that to the single point: offsets 3 and 4 give 5, and the
  // flag stays false.
  EXPECT_DOUBLE_EQ(COptimizeControlPoint::GetSmallestDistanceToLine({2, 2}, {2, 2}, {5, 6}, &x, &y, &within), 5.0);
  EXPECT_EQ(x, 2.0);
  EXPECT_FALSE(within);
  // The three outputs may be left out. The foot is (2, 2).
  EXPECT_DOUBLE_EQ(COptimizeControlPoint::GetSmallestDistanceToLine({0, 0}, {4, 4}, {4, 0}), std::sqrt(8.0));
}

TEST(OptimizeControlPoint, AverageError) {
  COptimizeControlPoint fitter;
  const std::vector<PointI> section{{0, 0}, {1, 1}, {2, 0}, {3, 2}};
  std::vector<PointI> curve{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // Start values that no result can have, so the checks show that both outputs are written.
  double largest = -1;
  int position = -1;
  EXPECT_DOUBLE_EQ(fitter.GetAverageError(section, curve, 4, largest, position), (1.0 + 0.0 + 2.0) / 4);
  EXPECT_EQ(largest, 2.0);
  // Positions count from 1: the largest error belongs to index 3 and is reported as 4.
  EXPECT_EQ(position, 4);
  // Only the first count pixels are measured; the first never is.
  EXPECT_DOUBLE_EQ(fitter.GetAverageError(section, curve, 2, largest, position), 0.5);
  EXPECT_EQ(position, 2);
  // A count of 1 leaves nothing to measure, and the outputs are reset rather than kept from the
  // call before.
  EXPECT_EQ(fitter.GetAverageError(section, curve, 1, largest, position), 0.0);
  EXPECT_EQ(largest, 0.0);
  EXPECT_EQ(position, 0);
}

TEST(OptimizeControlPoint, TestCurveAndSelfCrossing) {
  // The old point must vanish, as the test curve replaces the content of the vector.
  std::vector<PointI> curve{{9, 9}};
  const PointI four[4] = {{0, 0}, {3, 0}, {6, 0}, {9, 0}};
  COptimizeControlPoint::Get4PointTestCurve(curve, four);
  EXPECT_EQ(curve, Straight({0, 0}, {1, 0}, 10));

  // A hook: the shortcut across its mouth lands on pixels of the line itself.
  const std::vector<PointI> line = SmoothLine({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 8}});
  COptimizeControlPoint fitter;
  // Filled by hand, because no whole fit has run on this fitter. The order must be that of LessYX.
  fitter.sortedPixels = line;
  std::sort(fitter.sortedPixels.begin(), fitter.sortedPixels.end(), KyvSoftware::CommonTypes::LessYX);
  CFastPixelLookup lookup;
  lookup.SetPoints(line.data(), 20);  // the part before the hook
  const std::vector<PointI> head(line.begin(), line.begin() + 20);
  // A column from y = -3 to 36, which cuts the head near its start and then the returning arm of
  // the hook.
  std::vector<PointI> across = Straight({line[5].x, -3}, {0, 1}, 40);
  EXPECT_TRUE(fitter.IsNewLineCausingSelfIntersection(across, head, &lookup));
  // Covering the head's own pixels is no crossing; only meeting other pixels of the line is.
  const std::vector<PointI> along(line.begin(), line.begin() + 20);
  EXPECT_FALSE(fitter.IsNewLineCausingSelfIntersection(along, head, &lookup));
  const std::vector<PointI> outside = Straight({-50, -50}, {1, 0}, 10);
  EXPECT_FALSE(fitter.IsNewLineCausingSelfIntersection(outside, head, &lookup));
}

TEST(OptimizeControlPoint, AlternativeFitters) {
  struct Case {
    const char* name;
    std::vector<PointI> line;
  };
  const std::vector<Case> cases{
      {"straight", Straight({0, 0}, {1, 0}, 120)},
      {"wave", SmoothLine({{0, 0}, {60, 50}, {120, -40}, {180, 45}, {240, 0}})},
      {"circle", Circle(50)},
  };
  for (const Case& c : cases) {
    COptimizeControlPoint fitter;
    fitter.sortedPixels = c.line;
    std::sort(fitter.sortedPixels.begin(), fitter.sortedPixels.end(), KyvSoftware::CommonTypes::LessYX);
    // A copy, because the call empties the section it is given.
    std::vector<PointI> section = c.line;
    // The start has to be in the lists beforehand; the call adds what follows, up to and including
    // the last pixel. ProcessOneCurvedSection2 below works the other way round: it writes the
    // start itself and leaves out the end.
    std::vector<PointI> points{c.line.front()};
    std::vector<int> types{1};
    fitter.ProcessOneCurvedSection(section, points, types);
    EXPECT_TRUE(section.empty()) << c.name;
    EXPECT_EQ(points.back(), c.line.back()) << c.name;
    EXPECT_EQ(types.back(), 1) << c.name;
    EXPECT_LT(points.size(), c.line.size() / 4) << c.name;
    EXPECT_TRUE(std::is_sorted(fitter.drawnPixels->begin(), fitter.drawnPixels->end(),
                               KyvSoftware::CommonTypes::LessYX));

    std::vector<PointI> points2;
    std::vector<int> types2;
    fitter.ProcessOneCurvedSection2(c.line, points2, types2);
    ASSERT_FALSE(points2.empty()) << c.name;
    EXPECT_EQ(points2.front(), c.line.front()) << c.name;  // the last point is the caller's
    EXPECT_EQ(types2.front(), 1) << c.name;
    EXPECT_EQ(points2.size(), types2.size());
    if (std::string(c.name) == "straight") {
      // Only the start is written, so with the end added by the caller a straight line has two
      // points.
      EXPECT_EQ(points2.size(), 1u);
    }
  }
}

}  // namespace optimize_control_point_test
