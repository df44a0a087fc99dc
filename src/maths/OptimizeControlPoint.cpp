/*
 * Reduces pixel outlines to a few control points whose redrawn curve stays within meanError on
 * average and maxError at worst. GetOptimizedControlPoints cuts the outline at its corners and
 * hands each longer section to FitSection, which tries more points and then splits the range until
 * the curve fits. The two ProcessOneCurvedSection methods are other ways to fit one section: one
 * takes the longest piece it can from the front, the other places points by curvature. The first
 * of them tests against sortedPixels and drawnPixels, which GetOptimizedControlPoints sets up when
 * prepareCurvedSections is on, so that call has to come first.
 */
#include "maths/OptimizeControlPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "fundamentals/ThreadScratch.h"
#include "maths/CArray_MFC.h"
#include "maths/FastPixelLookup.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PixelDistanceTable.h"
#include "maths/PixelLineFeatures.h"
#include "maths/RowOrder.h"

namespace KyvSoftware::Maths {

using CommonTypes::LessYX;
using CommonTypes::PointI;

namespace {

// Ranges shorter than this are accepted without measuring.
constexpr int kShortRange = 30;
// Ranges from this length on start with four points, however often the section was split.
constexpr int kLongRange = 120;
// From this length on a failed range is split near its worst pixel instead of in its middle.
constexpr int kVeryLongRange = 480;
// A range that still fails with this many points is split.
constexpr int kMostPointsPerRange = 7;

// Projection test of p against the segment from a to b: false when the foot leaves the
// segment (or a equals b) or p lies at least limit away.
bool NearSegment(const PointI& p, const PointI& a, const PointI& b, double limit) {
  double footX = 0.0, footY = 0.0;
  const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
  const double lengthSquared = ex * ex + ey * ey;
  const double t =
      lengthSquared == 0.0 ? -1.0 : ((double(p.x) - a.x) * ex + (double(p.y) - a.y) * ey) / lengthSquared;
  // Equal ends were given t = -1 above and so leave here as well.
  if (t < 0.0 || t > 1.0) return false;
  footX = a.x + t * ex;
  footY = a.y + t * ey;
  return std::hypot(p.x - footX, p.y - footY) < limit;
}

void DrawCurve(std::vector<PointI>& curve, const std::vector<PointI>& points,
               const std::vector<int>& types) {
  // The drawing call appends, so the pixels of the trial before must go first.
  curve.clear();
  KyvCurveToPixels2(curve, points.data(), types.data(), static_cast<int>(points.size()), nullptr);
}

// Positions in the section, both included; neighbouring ranges share an end.
struct Range {
  int a, b;
};

// A section's working memory: sections of every outline are fitted on every core at once.
struct FitScratch {
  std::vector<Range> ranges;
  std::vector<int> chosen;
  std::vector<int> indices;
  std::vector<PointI> controls;
  std::vector<int> controlTypes;
  std::vector<PointI> curve;
  CFastPixelLookup lookup;

  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const {
    return ranges.capacity() * sizeof(Range) +
           (chosen.capacity() + indices.capacity() + controlTypes.capacity()) * sizeof(int) +
           (controls.capacity() + curve.capacity()) * sizeof(PointI) + lookup.HeldBytes();
  }
};

// The fitted points of one outline before they are handed out.
struct FittedScratch {
  std::vector<PointI> points;
  std::vector<int> types;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointI) + types.capacity() * sizeof(int); }
};

}  // namespace

COptimizeControlPoint::COptimizeControlPoint() = default;
COptimizeControlPoint::~COptimizeControlPoint() = default;

int COptimizeControlPoint::GetOptimizedControlPoints(PointI* outPoints, int* outTypes) {
  // Without input the preparation below still runs, so the pixels of an earlier outline do not
  // linger.
  const bool haveInput = points != nullptr && pointCount > 0;
  if (prepareCurvedSections) {
    sortedPixels.assign(points, points + (haveInput ? pointCount : 0));
    // This must be the order of LessYX, since the intersection test searches these pixels by
    // binary search with it.
    OrderByRows(sortedPixels.data(), sortedPixels.data() + sortedPixels.size(),
                [](const PointI& p) -> const PointI& { return p; });
    drawnPixels = std::make_unique<std::vector<PointI>>();
  }
  if (!haveInput) return 0;

  const ThreadScratch<FittedScratch> scratch;
  std::vector<PointI>& fitted = scratch->points;
  std::vector<int>& types = scratch->types;
  // The first point is written here as a corner; each section then adds only what follows its own
  // start.
  fitted.assign(1, points[0]);
  types.assign(1, 1);
  const int last = pointCount - 1;
  int start = 0;
  while (start < last) {
    int end = start + 1;
    while (end < last && !(pointTypes != nullptr && pointTypes[end] == 1)) ++end;
    // Two neighbouring points leave nothing to fit and are joined by a straight line between
    // corners.
    if (end == start + 1) {
      fitted.push_back(points[end]);
      types.push_back(1);
    } else {
      // The section includes both of its corners. Its first one is already in fitted, and
      // FitSection skips it as a repeat.
      FitSection(points + start, end - start + 1, fitted, types);
    }
    start = end;
  }
  // Never more than pointCount: every point written is a distinct input index.
  if (outPoints != nullptr) std::copy(fitted.begin(), fitted.end(), outPoints);
  if (outTypes != nullptr) std::copy(types.begin(), types.end(), outTypes);
  return static_cast<int>(fitted.size());
}

void COptimizeControlPoint::FitSection(const PointI* section, int size, std::vector<PointI>& outPoints,
                                       std::vector<int>& outTypes) const {
  const ThreadScratch<FitScratch> scratch;
  std::vector<Range>& ranges = scratch->ranges;
  // The ranges serve as a work list that grows while the loop walks it. That is why it is walked
  // by index and a and b are copied out: adding ranges may move the storage.
  ranges.assign(1, Range{0, size - 1});
  std::vector<int>& chosen = scratch->chosen;
  chosen.clear();
  std::vector<int>& indices = scratch->indices;
  std::vector<PointI>& controls = scratch->controls;
  std::vector<int>& controlTypes = scratch->controlTypes;
  std::vector<PointI>& curve = scratch->curve;
  CFastPixelLookup& lookup = scratch->lookup;
  const CPixelDistanceTable& distance = CPixelDistanceTable::Shared();

  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const int a = ranges[r].a, b = ranges[r].b;
    const int c = b - a;
    int k = 4;
    // Shorter ranges start with fewer points once the section has been split: 4 for the whole
    // section, 3 after the first split, 2 after that. With 2 or 3 points the trial is drawn as
    // straight lines.
    if (c < kLongRange) k = ranges.size() < 2 ? 4 : ranges.size() <= 4 ? 3 : 2;
    for (;;) {
      indices.resize(static_cast<std::size_t>(k));
      for (int i = 0; i < k; ++i) {
        const double t = double(i) / (k - 1);
        // Evenly spread and rounded down: 0 to 100 with k = 4 gives 0, 33, 66 and 100. The ends
        // come out as exactly a and b. Very short ranges can repeat an index, which is sorted out
        // after the loop.
        indices[i] = static_cast<int>(t * b + (1.0 - t) * a);
      }
      if (c < kShortRange) {
        chosen.insert(chosen.end(), indices.begin(), indices.end());
        break;
      }

      controls.clear();
      controlTypes.assign(static_cast<std::size_t>(k), 0);
      // The range ends are corners for this trial, so that it can be judged alone. In the output
      // only the ends of the whole section are corners.
      controlTypes.front() = controlTypes.back() = 1;
      for (int index : indices) controls.push_back(section[index]);
      DrawCurve(curve, controls, controlTypes);
      lookup.SetPoints(curve.data(), static_cast<int>(curve.size()));

      // A longer range at few points gives up at the first pixel beyond the limit.
      const bool stopEarly = k < kMostPointsPerRange;
      // A sum past the mean's limit only grows: the fit fails whatever the pixels left. Its
      // worst pixel is wanted only to split a very long range at the most points.
      const bool stopAtMean = stopEarly || c < kVeryLongRange;
      // The range has c + 1 pixels. The first lies on the curve, adds nothing to the sum and is
      // not visited, but it counts in the mean.
      const double meanLimit = meanError * (c + 1);  // a first, cheaper look
      double sum = 0.0;
      double largest = 0.0;
      int largestPosition = 0;
      bool stopped = false;
      int nearest = -1;  // the last pixel's nearest, near the next pixel's
      for (int m = 1; m <= c; ++m) {
        const PointI& p = section[a + m];
        nearest = lookup.GetNearestPoint(p, nearest);
        const float d = distance(p, curve[static_cast<std::size_t>(nearest)]);
        // Here the worst distance alone makes the fit fail, so the unfinished sum is not used and
        // the mean is set to 0 below.
        if (stopEarly && d > maxError) {
          largest = d;
          largestPosition = m + 1;
          stopped = true;
          break;
        }
        sum += d;
        if (d > largest) {
          largest = d;
          largestPosition = m + 1;
        }
        // The division repeats the formula of the final verdict, so rounding in the product cannot
        // break off a range that would have passed.
        if (stopAtMean && sum > meanLimit && sum / (c + 1) > meanError) break;
      }
      const double mean = stopped ? 0.0 : sum / (c + 1);
      if (mean <= meanError && largest <= maxError) {
        chosen.insert(chosen.end(), indices.begin(), indices.end());
        break;
      }
      // One more point and the whole range is drawn and measured again.
      if (k < kMostPointsPerRange) {
        ++k;
        continue;
      }
      // Split in three; the middle range holds the worst pixel.
      double f = 0.5;
      if (c >= kVeryLongRange) f = std::clamp(double(largestPosition) / c, 0.25, 0.75);
      // The middle range always gets a quarter of the length. For 0 to 400 f is 0.5, so g = 0.375
      // and h = 0.625, and the ranges are 0 to 150, 150 to 250 and 250 to 400. As f stays between
      // 0.25 and 0.75, no part exceeds 9/16 of the whole; the splitting therefore ends, at the
      // latest at the short ranges.
      const double g = 0.75 * f;
      const double h = f + 0.25 * (1.0 - f);
      const int q = static_cast<int>(g * b + (1.0 - g) * a);
      const int s = static_cast<int>(h * b + (1.0 - h) * a);
      ranges.push_back({a, q});
      ranges.push_back({q, s});
      ranges.push_back({s, b});
      break;
    }
  }

  // Ranges were accepted in work-list order and share their ends, so the indices need sorting and
  // each must be kept once.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

  // No gap more than twice as long as its neighbour.
  for (std::size_t i = 1; i + 1 < chosen.size();) {
    const int d1 = chosen[i] - chosen[i - 1];
    const int d2 = chosen[i + 1] - chosen[i];
    // For 0, 10, 50 the gaps are 10 and 40, so 30 is added. A gap split here is at least 3 long,
    // so the midpoint is a new index and the loop ends.
    if (2 * std::int64_t{d1} < d2) {
      chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(i + 1), (chosen[i] + chosen[i + 1]) / 2);
      // The new point changes the gaps around it, so the check starts over.
      i = 1;
    } else if (2 * std::int64_t{d2} < d1) {
      chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(i), (chosen[i - 1] + chosen[i]) / 2);
      i = 1;
    } else {
      ++i;
    }
  }

  // Four points that lie close to one line shrink to the two ends, drawn as a straight line.
  if (chosen.size() == 4) {
    const PointI four[4] = {section[chosen[0]], section[chosen[1]], section[chosen[2]], section[chosen[3]]};
    if (FourPointsInOneLine(four)) chosen = {chosen[0], chosen[3]};
  }

  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const bool end = i == 0 || i + 1 == chosen.size();
    const PointI& p = section[chosen[i]];
    // This catches the section's first point, already written as the end of the section before,
    // and chosen pixels that share a position.
    if (!outPoints.empty() && outPoints.back() == p) {
      // The line came back to the point just written: the section still ends at a corner.
      if (end) outTypes.back() = 1;
      continue;
    }
    outPoints.push_back(p);
    outTypes.push_back(end ? 1 : 0);
  }
}

bool COptimizeControlPoint::FourPointsInOneLine(const PointI* four) const {
  // Stricter than the fit itself when meanError is small: with meanError 0.7 and maxError 2 an
  // inner point must lie less than 1.4 from the line.
  const double limit = std::min(maxError, 2.0 * meanError);
  const PointI &p0 = four[0], &p1 = four[1], &p2 = four[2], &p3 = four[3];
  // An inner point equal to an end passes without the projection test, which would reject it if
  // the two ends coincide.
  if (!(p1 == p0 || p1 == p3) && !NearSegment(p1, p0, p3, limit)) return false;
  if (!(p2 == p0 || p2 == p3) && !NearSegment(p2, p3, p0, limit)) return false;
  return true;
}

double COptimizeControlPoint::GetAverageError(const std::vector<PointI>& section,
                                              std::vector<PointI>& curve, const int& count,
                                              double& largest, int& largestPosition) const {
  largest = 0.0;
  largestPosition = 0;
  if (count < 2) return 0.0;
  // Nothing to measure against: never a good fit.
  if (curve.empty()) {
    // Infinity exceeds any finite limit, and the position stays 0, so the caller gets no place to
    // cut at.
    largest = std::numeric_limits<double>::infinity();
    return largest;
  }
  CFastPixelLookup lookup;
  lookup.SetPoints(curve.data(), static_cast<int>(curve.size()));
  const int n = std::min<std::int64_t>(count, static_cast<std::int64_t>(section.size()));
  double sum = 0.0;
  for (int i = 1; i < n; ++i) {
    const PointI& p = section[static_cast<std::size_t>(i)];
    const PointI& q = curve[static_cast<std::size_t>(lookup.GetNearestPoint(p))];
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    sum += d;
    if (d > largest) {
      largest = d;
      // Counted from 1: it is the number of pixels up to and including the worst one, which a
      // caller can use directly as a new length.
      largestPosition = i + 1;
    }
  }
  // The first pixel is not measured but counts in the mean, as in FitSection.
  return sum / count;
}

// Measures to the endless line through a and b, with within telling whether the foot lies between
// them. For a = (0, 0), b = (10, 0), p = (15, 4) the foot is (15, 0), the distance 4 and within
// false. If a equals b, the distance is taken to a and within is false.
double COptimizeControlPoint::GetSmallestDistanceToLine(const PointI& a, const PointI& b, const PointI& p,
                                                        double* footX, double* footY, bool* within) {
  const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
  const double lengthSquared = ex * ex + ey * ey;
  double t = -1.0, x = a.x, y = a.y;
  if (lengthSquared != 0.0) {
    t = ((double(p.x) - a.x) * ex + (double(p.y) - a.y) * ey) / lengthSquared;
    x = a.x + t * ex;
    y = a.y + t * ey;
  }
  if (footX != nullptr) *footX = x;
  if (footY != nullptr) *footY = y;
  if (within != nullptr) *within = t >= 0.0 && t <= 1.0;
  return std::hypot(p.x - x, p.y - y);
}

void COptimizeControlPoint::Get4PointTestCurve(std::vector<PointI>& curve, const PointI* four) {
  // Only the ends are corners, so the four points form one run, just long enough for a spline.
  static const int kTypes[4] = {1, 0, 0, 1};
  curve.clear();
  KyvCurveToPixels2(curve, four, kTypes, 4, nullptr);
}

// Tells whether the curve hits pixels of the outline or of curves already accepted, leaving out
// those of the section it replaces. A given lookup must have been built from this same section,
// since its answers are used as indices into it.
bool COptimizeControlPoint::IsNewLineCausingSelfIntersection(const std::vector<PointI>& testCurve,
                                                             const std::vector<PointI>& section,
                                                             const CFastPixelLookup* lookup) const {
  if (testCurve.size() < 3) return false;
  CFastPixelLookup own;
  if (lookup == nullptr) {
    own.SetPoints(section.data(), static_cast<int>(section.size()));
    lookup = &own;
  }
  // The two end pixels are left out, as the curve is meant to touch its neighbours there.
  for (std::size_t i = 1; i + 1 < testCurve.size(); ++i) {
    const PointI& p = testCurve[i];
    const auto nearest = static_cast<std::size_t>(lookup->GetNearestPoint(p));
    // Running over the section's own pixels is no collision. The bound also catches a negative
    // index, which becomes huge in the cast.
    if (nearest < section.size() && section[nearest] == p) continue;
    if (std::binary_search(sortedPixels.begin(), sortedPixels.end(), p, LessYX)) return true;
    if (drawnPixels && std::binary_search(drawnPixels->begin(), drawnPixels->end(), p, LessYX))
      return true;
  }
  return false;
}

// Uses section up: each round accepts a piece from its front, erases it and goes on with the rest.
// Each accepted curve joins drawnPixels, so later pieces and later sections are tested against it.
void COptimizeControlPoint::ProcessOneCurvedSection(std::vector<PointI>& section,
                                                    std::vector<PointI>& outPoints,
                                                    std::vector<int>& outTypes) {
  if (!drawnPixels) drawnPixels = std::make_unique<std::vector<PointI>>();
  CFastPixelLookup lookup;
  std::vector<PointI> curve;
  while (section.size() >= 2) {
    std::int64_t a = static_cast<std::int64_t>(section.size());
    lookup.SetPoints(section.data(), static_cast<int>(section.size()));
    PointI four[4];
    for (;;) {
      four[0] = section[0];
      // For a = 100 the four points are pixels 0, 33, 66 and 99.
      four[1] = section[static_cast<std::size_t>(a / 3)];
      four[2] = section[static_cast<std::size_t>(2 * a / 3)];
      four[3] = section[static_cast<std::size_t>(a - 1)];
      Get4PointTestCurve(curve, four);
      // Pieces of fewer than six pixels are taken untested, so every round ends with a piece.
      if (a < 6) break;
      if (!IsNewLineCausingSelfIntersection(curve, section, &lookup)) {
        double largest = 0.0;
        int position = 0;
        const int count = static_cast<int>(a);
        const double mean = GetAverageError(section, curve, count, largest, position);
        if (mean <= meanError && largest <= maxError) break;
        if (position > 0 && position < a) {
          // The worst pixel becomes the last point of the next, shorter piece.
          a = position;
          continue;
        }
      }
      // Reached after a collision, or when the worst pixel gives no shorter length. From 6 up this
      // always shrinks a, with 6 becoming 5.
      a = a * 9 / 10;
    }

    const auto middle = static_cast<std::ptrdiff_t>(drawnPixels->size());
    // From here on curve is no longer in drawing order. Sorting it and merging the two sorted
    // halves keeps drawnPixels fit for binary search.
    std::sort(curve.begin(), curve.end(), LessYX);
    drawnPixels->insert(drawnPixels->end(), curve.begin(), curve.end());
    std::inplace_merge(drawnPixels->begin(), drawnPixels->begin() + middle, drawnPixels->end(), LessYX);

    if (FourPointsInOneLine(four)) {
      // A straight piece needs corners at both ends, so the point written before it turns into
      // one.
      if (!outTypes.empty()) outTypes.back() = 1;
      outPoints.push_back(four[3]);
      outTypes.push_back(1);
    } else {
      // The first of the four is not written: the curve runs on from the last point already in
      // outPoints.
      for (int i = 1; i < 4; ++i) {
        if (four[i] == four[i - 1]) continue;
        outPoints.push_back(four[i]);
        outTypes.push_back(0);
      }
    }
    section.erase(section.begin(), section.begin() + static_cast<std::ptrdiff_t>(a));
  }
  if (section.size() == 1) {
    if (outPoints.empty()) {
      outPoints.push_back(section[0]);
      outTypes.push_back(1);
    } else {
      // A single pixel left over cannot form a piece, so the last point is moved onto it and the
      // curve still ends at the section's end.
      outPoints.back() = section[0];
    }
  }
  if (!outTypes.empty()) outTypes.back() = 1;
}

void COptimizeControlPoint::ProcessOneCurvedSection2(const std::vector<PointI>& section,
                                                     std::vector<PointI>& outPoints,
                                                     std::vector<int>& outTypes) {
  const int n = static_cast<int>(section.size());
  if (n < 2) return;

  // Curvature profile.
  CArray_MFC<double> curvature;
  curvature.SetSize(static_cast<std::size_t>(n));
  // These steps work in place on one array and build on each other, so their order matters: angles
  // are joined and filtered before they become curvature.
  PixelLineFeatures::GetCurveTangentAngles(section.data(), n, curvature);
  PixelLineFeatures::MakeAngleContinuous(curvature.data(), n);
  PixelLineFeatures::ApplyFilter(curvature.data(), n, 200);
  PixelLineFeatures::ConvertAnglesToCurvature(curvature.data(), n);

  // Split at the peaks of the curvature.
  std::set<int> splits;
  double top = 0.0;
  int candidate = 0;
  // The first and last 20 pixels give no peaks. A peak counts once the curvature has dropped by
  // more than 0.005 below it. Then top follows the fall, so a later, lower peak is found too; a
  // long fall enters the same candidate again, which the set ignores.
  for (int i = 20; i < n - 20; ++i) {
    const double v = curvature[static_cast<std::size_t>(i)];
    if (v > top) {
      candidate = i;
      top = v;
    } else if (v < top - 0.005) {
      splits.insert(candidate);
      top = v;
    }
  }
  if (n > 40) {
    if (splits.size() == 1) {
      const int v = *splits.begin();
      // The second split halves the longer side: with n = 100 and a peak at 70 it is 35. Together
      // with the ends there are then four points, enough for a spline.
      splits.insert(v > n / 2 ? v / 2 : (v + n - 1) / 2);
    } else if (splits.empty()) {
      splits.insert(n / 3);
      splits.insert(2 * n / 3);
    }
  }
  splits.insert(0);
  splits.insert(n - 1);
  const std::vector<int> split(splits.begin(), splits.end());

  // Control points where the curvature summed along a walk, plus a share of the
  // budget per pixel, passes the budget; never within 20 pixels of the walk's start
  // or of the point before.
  auto place = [&](double budget) {
    std::vector<int> result;
    std::vector<int> walk;
    auto step = [&](int j, int w, double& sum, int& lastChosen) {
      if (w > 0) sum += curvature[static_cast<std::size_t>(j)] + budget / 100.0;
      // The walk itself starts 10 pixels from the split point, so the first point placed lies at
      // least 30 pixels from it.
      const bool eligible = w >= 20 && (lastChosen < 0 || w - lastChosen > 20);
      if (eligible && sum > budget) {
        walk.push_back(j);
        // The surplus is carried over to the next point. On a straight stretch the share of budget
        // / 100 per pixel alone places a point about every 100 pixels.
        sum -= budget;
        lastChosen = w;
      }
    };
    for (std::size_t si = 0; si < split.size(); ++si) {
      const int s = split[si];
      walk.clear();
      if (si > 0) {
        // The walks from two neighbouring splits stop about 10 pixels short of the middle between
        // them. For splits at 0 and 200 one covers 10 to 89 and the other 190 down to 110.
        const int stop = (split[si - 1] + s) / 2 + 10;
        double sum = 0.0;
        int lastChosen = -1;
        for (int j = s - 10, w = 0; j >= stop; --j, ++w) step(j, w, sum, lastChosen);
        // This walk ran backwards, and the result must be in ascending order.
        std::reverse(walk.begin(), walk.end());
      }
      result.insert(result.end(), walk.begin(), walk.end());
      result.push_back(s);
      walk.clear();
      if (si + 1 < split.size()) {
        const int stop = (s + split[si + 1]) / 2 - 10;
        double sum = 0.0;
        int lastChosen = -1;
        for (int j = s + 10, w = 0; j < stop; ++j, ++w) step(j, w, sum, lastChosen);
      }
      result.insert(result.end(), walk.begin(), walk.end());
    }
    return result;
  };

  // Searches for a large budget, meaning few points, that still fits. It doubles while the fit
  // holds, then halves the interval between lo, the last budget that fitted, and hi. If 1 fits and
  // 2 does not, 1.5 comes next.
  double lo = 0.0, hi = 1.0;
  bool doubling = true;
  std::vector<PointI> controls;
  std::vector<int> types;
  std::vector<PointI> curve;
  for (;;) {
    const double budget = doubling ? hi : (lo + hi) / 2.0;
    const std::vector<int> chosen = place(budget);
    controls.clear();
    for (int index : chosen) controls.push_back(section[static_cast<std::size_t>(index)]);
    types.assign(controls.size(), 0);
    // The splits at 0 and n - 1 are always chosen and differ, so there are at least two points.
    types.front() = types.back() = 1;
    DrawCurve(curve, controls, types);
    double largest = 0.0;
    int position = 0;
    const double mean = GetAverageError(section, curve, n, largest, position);
    // If budgets 1, 2, 4 and 8 fit, 16 ends the doubling. Should 16 fit as well, lo and hi are
    // both 16 and the next round finishes the search.
    if (static_cast<int>(chosen.size()) > n / 2 || budget > 10.0) doubling = false;

    if (budget - lo > 1e-4) {
      if (mean <= meanError && largest <= maxError) {
        lo = budget;
        if (doubling) hi *= 2.0;
      } else {
        hi = budget;
        doubling = false;
      }
      continue;
    }
    // The search is over once the budget tried is within 1e-4 of lo, and the points just placed
    // for it are handed out.
    if (controls.size() == 4 && FourPointsInOneLine(controls.data())) {
      outPoints.push_back(controls.front());
      outTypes.push_back(types.front());
    } else {
      // The section's last point is left out, here and in the straight case, so it has to come
      // from whatever is appended next.
      outPoints.insert(outPoints.end(), controls.begin(), controls.end() - 1);
      outTypes.insert(outTypes.end(), types.begin(), types.end() - 1);
    }
    return;
  }
}

}  // namespace KyvSoftware::Maths
