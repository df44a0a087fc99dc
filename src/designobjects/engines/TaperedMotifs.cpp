/*
 * Fills a column with copies of a motif and turns each copy into needle points. SetShapeData and
 * SetMotif supply the input; either GetTaperedMotifs then calls Prepare, which levels the motif
 * and builds the centre line with its two rails, three arrays read with the same index.
 * Proportional mode tries gaps until the copies fit, while fixed-width mode steps along the centre
 * by a set distance. A placement is a start index on the centre plus a length, and
 * MakeStretchedMotifOfFixedWidth maps the motif there and appends its stitches. Placement must
 * follow Prepare, since it reads the members Prepare fills.
 */
#include "designobjects/engines/TaperedMotifs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "designobjects/engines/ColumnCentreCurve.h"
#include "designobjects/engines/StitchManager.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

namespace {

using Maths::RoundHalfAwayFromZero;

// Proportional placement by gap: a gap that lets a copy start at or before the one
// before grows by this much per try.
constexpr double kGapRaise = 10.0;
// Count placement: growth of a gap that fits too many copies, and where the bisection
// between too many and too few stops.
constexpr double kGapGrowth = 16.0;
// A bracket 16 wide shrinks below this after 11 halvings.
constexpr double kGapResolution = 0.01;

// The sum is taken in double, so two large coordinates cannot overflow. Halves round outward: -3
// and 0 give -2.
PointI Midpoint(const PointI& a, const PointI& b) {
  return {RoundHalfAwayFromZero((static_cast<double>(a.x) + b.x) * 0.5),
          RoundHalfAwayFromZero((static_cast<double>(a.y) + b.y) * 0.5)};
}

// Keeps the fractions of a position between the rails until the final rounding or the direction
// test.
struct PointD {
  double x, y;
};

// a + (b - a) * t per coordinate.
PointD AlongD(const PointI& a, const PointI& b, double t) {
  return {a.x + (static_cast<double>(b.x) - a.x) * t, a.y + (static_cast<double>(b.y) - a.y) * t};
}

// A mapped copy that leaves this range, or spreads wider than a column may, comes from
// a motif out of all proportion to its base line; it is dropped, not sewn over gigabytes
// of pixels.
bool Sewable(const std::vector<std::int64_t>& xs, const std::vector<std::int64_t>& ys) {
  // Without points there is no extreme to dereference below.
  if (xs.empty()) return true;
  const auto [minX, maxX] = std::minmax_element(xs.begin(), xs.end());
  const auto [minY, maxY] = std::minmax_element(ys.begin(), ys.end());
  // Half the 32-bit range, so the difference of two accepted coordinates still fits in 32 bits.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() / 2;
  return *minX > -kLimit && *maxX < kLimit && *minY > -kLimit && *maxY < kLimit &&
         *maxX - *minX <= kMaxColumnExtent && *maxY - *minY <= kMaxColumnExtent;
}

}  // namespace

// Replaces the previous column. A null or empty point list leaves the column empty, which makes
// Prepare return false; null kinds leave only the kinds empty. Both arrays must hold count
// entries.
void CTaperedMotifs::SetShapeData(const PointI* points, const int* kinds, int count) {
  columnPoints.clear();
  columnKinds.clear();
  if (points == nullptr || count <= 0) return;
  columnPoints.assign(points, points + count);
  if (kinds != nullptr) columnKinds.assign(kinds, kinds + count);
}

// Stores the motif, flipped inside its own bounding box. Reversing mirrors x and also the order of
// points and kinds, so a left-to-right motif still runs left to right: x values 0, 3, 10 become
// 10, 7, 0 and then 0, 7, 10. The box sums are 64-bit because left + right may exceed 32 bits.
void CTaperedMotifs::SetMotif(const std::vector<PointI>& points, const std::vector<int>& kinds,
                              bool reverse, bool mirror) {
  motifPoints = points;
  motifKinds = kinds;
  const RectI given = Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
  if (reverse) {
    for (PointI& p : motifPoints)
      p.x = static_cast<std::int32_t>(static_cast<std::int64_t>(given.left) + given.right - p.x);
    std::reverse(motifPoints.begin(), motifPoints.end());
    std::reverse(motifKinds.begin(), motifKinds.end());
  }
  if (mirror) {
    for (PointI& p : motifPoints)
      p.y = static_cast<std::int32_t>(static_cast<std::int64_t>(given.top) + given.bottom - p.y);
  }
  motifBox = Maths::GetBoundingRectangle(motifPoints.data(), static_cast<int>(motifPoints.size()));
}

// Turns the motif about the origin until its first and last points share one y, changing
// motifPoints in place. Fewer than two points, or equal end points, give no direction and return
// false.
bool CTaperedMotifs::VerifyMotifPoints() {
  if (motifPoints.size() < 2 || motifPoints.front() == motifPoints.back()) return false;
  const PointI first = motifPoints.front(), last = motifPoints.back();
  if (first.y != last.y) {
    const double dx = static_cast<double>(last.x) - first.x;
    const double dy = static_cast<double>(last.y) - first.y;
    const double d = std::hypot(dx, dy);
    // Sine and cosine of the turn that cancels the slope. From (0,0) to (30,40), d is 50, c is 0.6
    // and s is -0.8, which takes the last point to (50,0).
    const double c = dx / d, s = -dy / d;
    for (PointI& p : motifPoints) p = RotatePoint(p, s, c);
  }
  return true;
}

// Walks from start, adding up pixel steps, and returns the first index at which the distance is
// reached, so the result may lie slightly beyond it. Negative distances walk towards index 0.
// Walks that run out stop at the end they reach; only a bad start or a distance that is not a
// number gives -1.
int CTaperedMotifs::LocateIndexOnCentreLine(const std::vector<PointI>& centreLine, int start,
                                            double distance) {
  const auto n = static_cast<int>(centreLine.size());
  if (start < 0 || start >= n || std::isnan(distance)) return -1;
  double along = 0.0;
  if (distance > 0) {
    for (int i = start; i + 1 < n; ++i) {
      along += PixelStep(centreLine[static_cast<std::size_t>(i)],
                         centreLine[static_cast<std::size_t>(i) + 1]);
      if (along >= distance) return i + 1;
    }
    return n - 1;
  }
  if (distance < 0) {
    for (int i = start; i > 0; --i) {
      along += PixelStep(centreLine[static_cast<std::size_t>(i) - 1],
                         centreLine[static_cast<std::size_t>(i)]);
      if (along >= -distance) return i - 1;
    }
    return 0;
  }
  return start;
}

// Finds how many centre points a copy needs from start to keep the motif's proportions. The copy
// grows point by point until its length relative to the mean rail distance matches the motif's
// width relative to its height. With a motif 100 wide and 50 high, factor 1 and a column 20
// across, that is at length 40. Returns -1 when the centre ends first; length then holds the
// distance that was left.
int CTaperedMotifs::GetNewFitMotifWidth(double factor, const std::vector<PointI>& centreLine,
                                        const std::vector<PointI>& railAPoints,
                                        const std::vector<PointI>& railBPoints, int start,
                                        double& length) const {
  length = 0.0;
  const std::size_t n = centreLine.size();
  if (start < 0 || static_cast<std::size_t>(start) >= n || railAPoints.size() < n ||
      railBPoints.size() < n || motifPoints.size() < 2)
    return -1;
  const double w = static_cast<double>(motifPoints.back().x) - motifPoints.front().x;
  const double heightScale = (static_cast<double>(motifBox.bottom) - motifBox.top) / factor;
  const auto s = static_cast<std::size_t>(start);
  double widthSum = Maths::DistanceBetween2Points(railAPoints[s], railBPoints[s]);
  for (std::size_t k = 0;; ++k) {
    if (s + 1 + k >= n) return -1;
    length += PixelStep(centreLine[s + k], centreLine[s + k + 1]);
    widthSum += Maths::DistanceBetween2Points(railAPoints[s + k + 1], railBPoints[s + k + 1]);
    // k + 1 steps touch k + 2 points, so the mean divides by the number of widths summed, and the
    // same number is the returned span.
    const auto span = static_cast<double>(k + 2);
    if (widthSum / span * w <= length * heightScale) return static_cast<int>(k + 2);
  }
}

// Lays copies from index 0 with the given gap and reports how that went: 0 fits, 1 means the gap
// is too small, -1 means fewer copies than maxCount. It is 1 when a copy beyond maxCount would
// still fit or when the next start does not move forward. The lists keep the copies found so far
// in every case; total is written only when the centre runs out.
int CTaperedMotifs::FitMotifsToShapeOnGivenGap(double gap, double factor, std::vector<int>& starts,
                                               std::vector<double>& lengths, double& total,
                                               optional<int> maxCount) {
  starts.clear();
  lengths.clear();
  int start = 0;
  double length = 0.0;
  for (;;) {
    const int span = GetNewFitMotifWidth(factor, centre, railA, railB, start, length);
    if (span < 0) break;
    if (maxCount && static_cast<std::int64_t>(starts.size()) >= maxCount.value()) return 1;
    starts.push_back(start);
    lengths.push_back(length);
    // start + span - 1 is the copy's last point, and the gap is measured from there. A negative
    // gap walks back into the copy; with a gap of 0 or more the next start is always later,
    // because a span has at least two points.
    const int next = LocateIndexOnCentreLine(centre, start + span - 1, gap);
    if (next <= start) return 1;
    start = next;
  }
  // The failed attempt left in length the distance from its start to the centre's end, so this is
  // roughly the room behind the last copy.
  total = gap + length;
  if (!maxCount) return 0;
  return static_cast<std::int64_t>(starts.size()) == maxCount.value() ? 0 : -1;
}

// Pulls the last copy to the end of the centre when room is left over, then shifts copies between
// the first and the last. The first start stays. Nothing moves with fewer than two copies or
// without spare room.
void CTaperedMotifs::MakeMotifGapEven(double total, double factor, std::vector<int>& starts,
                                      std::vector<double>& lengths) {
  if (!(total > 0) || starts.size() < 2 || lengths.size() != starts.size()) return;
  const std::vector<PointI> reversedCentre(centre.rbegin(), centre.rend());
  const std::vector<PointI> reversedA(railA.rbegin(), railA.rend());
  const std::vector<PointI> reversedB(railB.rbegin(), railB.rend());
  double lastLength = 0.0;
  // Measured on the reversed lines, the last copy gets the length that suits the column's width at
  // its end, not the width where it stood before.
  const int span = GetNewFitMotifWidth(factor, reversedCentre, reversedA, reversedB, 0, lastLength);
  if (span < 0) return;
  const std::size_t m = starts.size();
  // A span of 20 points on a centre of 100 starts at index 80 and covers 80 to 99.
  const int lastStart = static_cast<int>(centre.size()) - span;
  const std::int64_t shift = static_cast<std::int64_t>(lastStart) - starts[m - 1];
  starts[m - 1] = lastStart;
  lengths[m - 1] = lastLength;
  if (shift == 0 || m < 3) return;
  const auto between = static_cast<std::int64_t>(m - 2);
  for (std::size_t j = 1; j + 1 < m; ++j) {
    const std::int64_t move = (static_cast<std::int64_t>(j) - 1) * shift / between;
    const int moved = LocateIndexOnCentreLine(centre, starts[j], static_cast<double>(move));
    double movedLength = 0.0;
    // Start and length change together, and only if a copy still fits from the new start;
    // otherwise the old pair stays valid.
    if (moved >= 0 && GetNewFitMotifWidth(factor, centre, railA, railB, moved, movedLength) >= 0) {
      starts[j] = moved;
      lengths[j] = movedLength;
    }
  }
}

// Distance between the rails at centre index i, which must be valid for both; there is no range
// check.
double CTaperedMotifs::Width(int i) const {
  const auto k = static_cast<std::size_t>(i);
  return Maths::DistanceBetween2Points(railA[k], railB[k]);
}

// Maps the motif onto the column from start over length and appends its stitches to out. Bending
// mode places each point separately; rigid mode turns and scales the motif as a whole. A copy that
// cannot be mapped adds nothing. The box's width and height are divisors, hence the check that
// both are positive.
void CTaperedMotifs::MakeStretchedMotifOfFixedWidth(int start, double length,
                                                    std::vector<PointI>& out) {
  const auto n = static_cast<int>(centre.size());
  const double boxWidth = static_cast<double>(motifBox.right) - motifBox.left;
  const double height = static_cast<double>(motifBox.bottom) - motifBox.top;
  if (start < 0 || start >= n || railA.size() < centre.size() || railB.size() < centre.size() ||
      motifPoints.size() < 2 || !(boxWidth > 0) || !(height > 0))
    return;
  // Motif units to centre distance: length 40 for a box 20 wide doubles x distances.
  const double scale = length / boxWidth;
  const PointI m0 = motifPoints.front(), mk = motifPoints.back();
  const auto s = static_cast<std::size_t>(start);

  // Coordinates stay 64-bit until Sewable has checked them; only then may they be narrowed.
  std::vector<std::int64_t> xs, ys;
  xs.reserve(motifPoints.size());
  ys.reserve(motifPoints.size());
  if (fitToLine) {
    // Each point at its distance along the centre, across the full width there.
    for (const PointI& p : motifPoints) {
      const int i = LocateIndexOnCentreLine(
          centre, start, (static_cast<double>(p.x) - m0.x) * scale);
      if (i < 0) continue;
      // 0 at the box's top, which falls on rail A, and 1 at its bottom, which falls on rail B.
      const double t = (static_cast<double>(p.y) - motifBox.top) / height;
      const auto k = static_cast<std::size_t>(i);
      const PointD q = AlongD(railA[k], railB[k], t);
      xs.push_back(RoundHalfAwayFromZero(q.x));
      ys.push_back(RoundHalfAwayFromZero(q.y));
    }
  } else {
    // The copy stays rigid, turned along its chord from C0 to Ce.
    const double w = static_cast<double>(mk.x) - m0.x;
    // Without x distance between the end points, k below would divide by zero.
    if (w == 0) return;
    const int im = LocateIndexOnCentreLine(centre, start, w * 0.5 * scale);
    const int ie = LocateIndexOnCentreLine(centre, start, w * scale);
    const auto km = static_cast<std::size_t>(im), ke = static_cast<std::size_t>(ie);
    const PointI c0 = Midpoint(railA[s], railB[s]);
    const PointI cm = Midpoint(railA[km], railB[km]);
    const PointI ce = Midpoint(railA[ke], railB[ke]);
    // Without a chord there is no direction to turn the copy to.
    if (ce == c0) return;
    const double t0 = (static_cast<double>(m0.y) - motifBox.top) / height;
    const double te = (static_cast<double>(mk.y) - motifBox.top) / height;
    const PointD s0 = AlongD(railA[s], railB[s], 1.0 - t0);
    const PointD se = AlongD(railA[ke], railB[ke], 1.0 - te);
    // Chooses the turning direction that puts the motif's top towards rail A. With a chord along
    // +x and rail A at the smaller y there is no flip, and the motif's +y points to rail B.
    const bool flip = (se.y - s0.y) * (static_cast<double>(railA[s].x) - railB[s].x) <
                      (se.x - s0.x) * (static_cast<double>(railA[s].y) - railB[s].y);
    // The pivot is halfway between the end points in x and mid-box in y; it lands on cm, the
    // column's middle halfway along the copy.
    const auto cx = static_cast<std::int32_t>((static_cast<std::int64_t>(m0.x) + mk.x) / 2);
    const auto cy =
        static_cast<std::int32_t>((static_cast<std::int64_t>(motifBox.top) + motifBox.bottom) / 2);
    const double d = Maths::DistanceBetween2Points(c0, ce);
    const double ux = (static_cast<double>(ce.x) - c0.x) / d;
    const double uy = (static_cast<double>(ce.y) - c0.y) / d;

    double averageWidth = 0.0;
    if (!proportional) {
      const int iEnd = LocateIndexOnCentreLine(centre, start, length);
      const int lo = std::min(start, iEnd), hi = std::max(start, iEnd);
      // The mean rail distance under the copy, both ends included, becomes the height of a copy
      // that is not proportional.
      for (int i = lo; i <= hi; ++i) averageWidth += Width(i);
      averageWidth /= static_cast<double>(hi - lo + 1);
    }
    // One factor for both axes keeps the motif's shape: its end-to-end width becomes the chord
    // length.
    const double k = d / std::fabs(w);
    for (const PointI& p : motifPoints) {
      double ox = 0.0, oy = 0.0;
      if (!(p.x == cx && p.y == cy)) {
        const double u = static_cast<double>(p.x) - cx, v = static_cast<double>(p.y) - cy;
        if (!proportional) {
          // Each axis has its own factor here. With d 40, box width 20, averageWidth 30 and height
          // 10, an offset of (5, 5) becomes (10, 15) before turning.
          const double u2 = u * d / boxWidth, v2 = v * averageWidth / height;
          ox = flip ? ux * u2 + uy * v2 : ux * u2 - uy * v2;
          oy = flip ? uy * u2 - ux * v2 : uy * u2 + ux * v2;
        } else {
          ox = (flip ? ux * u + uy * v : ux * u - uy * v) * k;
          oy = (flip ? uy * u - ux * v : uy * u + ux * v) * k;
        }
      }
      xs.push_back(static_cast<std::int64_t>(cm.x) + RoundHalfAwayFromZero(ox));
      ys.push_back(static_cast<std::int64_t>(cm.y) + RoundHalfAwayFromZero(oy));
    }
  }
  // The kinds are read in parallel with the points, so a skipped point or a differing number of
  // kinds drops the whole copy.
  if (xs.size() != motifKinds.size() || !Sewable(xs, ys)) return;

  std::vector<PointI> mapped(xs.size());
  for (std::size_t i = 0; i < xs.size(); ++i)
    mapped[i] = {static_cast<std::int32_t>(xs[i]), static_cast<std::int32_t>(ys[i])};
  std::vector<PointI> stitchPoints;
  ShapeListObjects::CStitchManager::RunningStitch(
      mapped.data(), motifKinds.data(), static_cast<int>(mapped.size()), stitchLength, stitchPoints,
      true, ShapeListObjects::eKyvCurveToPixels);
  CopyPoints(stitchPoints, out);
}

// Appends the stitches, each segment sewn there, back and there again with tripleStitch: a, b, c
// becomes a, b, a, b, c, b, c.
void CTaperedMotifs::CopyPoints(const std::vector<PointI>& stitchPoints,
                                std::vector<PointI>& out) const {
  if (!tripleStitch) {
    out.insert(out.end(), stitchPoints.begin(), stitchPoints.end());
    return;
  }
  if (stitchPoints.empty()) return;
  out.push_back(stitchPoints[0]);
  for (std::size_t i = 1; i < stitchPoints.size(); ++i) {
    out.push_back(stitchPoints[i]);
    out.push_back(stitchPoints[i - 1]);
    out.push_back(stitchPoints[i]);
  }
}

// Checks and levels the motif, then rebuilds the centre and rails. out is cleared only after the
// motif checks pass, so an early false leaves its old contents, while a failure to build a centre
// leaves it empty.
bool CTaperedMotifs::Prepare(std::vector<PointI>& out) {
  if (columnPoints.empty() || !VerifyMotifPoints()) return false;
  // Every copy is scaled by the box's width and height.
  if (motifBox.right <= motifBox.left || motifBox.bottom <= motifBox.top) return false;
  out.clear();
  out.reserve(100);
  MakeCardinalCentreCurve(columnPoints, columnKinds, centre, railA, railB);
  return !centre.empty();
}

// Evens out the placements first, as that rewrites the starts and lengths the loop sews from.
void CTaperedMotifs::PlaceProportional(std::vector<int>& starts, std::vector<double>& lengths,
                                       double total, std::vector<PointI>& out) {
  MakeMotifGapEven(total, 1.0, starts, lengths);
  for (std::size_t i = 0; i < starts.size() && i < lengths.size(); ++i)
    MakeStretchedMotifOfFixedWidth(starts[i], lengths[i], out);
}

void CTaperedMotifs::GetTaperedMotifs(double gap, std::vector<PointI>& out) {
  if (!Prepare(out)) return;
  const double lc = CalculateCentreLineLength(centre);
  const auto n = static_cast<int>(centre.size());

  // For a centre 100 long, a gap of -125 is first raised by three steps to -95. The search ends at
  // the latest once the gap is no longer negative, as each start then lies beyond the one before.
  if (proportional) {
    // Not a number, or endlessly negative, never comes to fit.
    if (std::isnan(gap) || gap == -std::numeric_limits<double>::infinity()) return;
    // Every gap back over the whole centre lets the second copy start at the first: the
    // raising starts past them rather than walking there by tens.
    if (gap <= -lc) gap += kGapRaise * (std::floor((-lc - gap) / kGapRaise) + 1.0);
    std::vector<int> starts;
    std::vector<double> lengths;
    double total = 0.0;
    while (FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total) == 1) gap += kGapRaise;
    PlaceProportional(starts, lengths, total, out);
    return;
  }

  const int fw = fixedWidth;
  // A column no longer than one copy gets a single copy squeezed to its length.
  if (lc <= fw) {
    MakeStretchedMotifOfFixedWidth(0, lc, out);
    return;
  }
  std::vector<int> starts{0};
  const double step = fw + gap;
  // The start index stands for the distance travelled.
  while (starts.back() + step <= lc) {
    const int next = LocateIndexOnCentreLine(centre, starts.back(), step);
    // A step of no length (a gap of -fw or less) would never move on.
    if (next < 0 || next > n - fw / 2 || next <= starts.back()) break;
    starts.push_back(next);
  }
  // The last copy starts where a walk back of fw from the centre's end arrives.
  double back = 0.0;
  int steps = 0;
  for (int i = n - 1; i > 0 && back < fw; --i, ++steps)
    back += PixelStep(centre[static_cast<std::size_t>(i) - 1], centre[static_cast<std::size_t>(i)]);
  const int e = n - steps;
  // The last start found is replaced by e, and the others take a rising share of the difference.
  // With 200 points one unit apart, fw 40 and gap 20, the starts 0, 60, 120, 180 and e 160 become
  // 0, 54, 107, 160. With a single start the loop does not run, so p - 1 is never a zero divisor.
  const auto p = static_cast<std::int64_t>(starts.size());
  for (std::int64_t i = 0; i + 1 < p; ++i) {
    const std::int64_t spread = i * (static_cast<std::int64_t>(e) - starts.back()) / (p - 1);
    MakeStretchedMotifOfFixedWidth(static_cast<int>(starts[static_cast<std::size_t>(i)] + spread),
                                   fw, out);
  }
  MakeStretchedMotifOfFixedWidth(e, fw, out);
}

// Aims at count copies. Proportional mode searches for a gap between one that fits too many and
// one that fits too few; fixed-width mode computes the spacing directly.
void CTaperedMotifs::GetTaperedMotifs(int count, std::vector<PointI>& out) {
  if (count < 1 || !Prepare(out)) return;
  const double lc = CalculateCentreLineLength(centre);
  const auto n = static_cast<int>(centre.size());

  if (proportional) {
    std::vector<int> starts;
    std::vector<double> lengths;
    double total = 0.0;
    double gap = 0.0;
    int fit = FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total, count);
    double tooMany = 0.0, tooFew = 0.0;
    if (fit == -1) {
      // The first copy does not depend on the gap, so if not even that one fits, no gap will help.
      if (starts.empty()) return;
      // Closer and closer, by doubling steps, until enough fit.
      double decrease = 1.0;
      // Tries gaps of -1, -3, -7 and so on. This ends, because a gap reaching back over the whole
      // copy makes the next start stand still, which counts as 1.
      while (fit == -1) {
        tooFew = gap;
        gap -= decrease;
        decrease *= 2.0;
        fit = FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total, count);
      }
      tooMany = gap;
    } else if (fit == 1) {
      tooMany = gap;
      // With one copy wanted, a gap as long as the centre already leaves room for no other.
      gap = count > 1 ? lc / (count - 1) : lc;
      fit = FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total, count);
      while (fit == 1) {
        tooMany = gap;
        gap += kGapGrowth;
        fit = FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total, count);
      }
      tooFew = gap;
    }
    // tooMany stays below tooFew, and each try replaces the bound it matches. The number of copies
    // can jump past count, so the search also stops at a narrow bracket, and the copies of the
    // last try are used.
    while (fit != 0 && tooFew - tooMany >= kGapResolution) {
      gap = (tooMany + tooFew) * 0.5;
      fit = FitMotifsToShapeOnGivenGap(gap, 1.0, starts, lengths, total, count);
      if (fit == 1) tooMany = gap;
      if (fit == -1) tooFew = gap;
    }
    PlaceProportional(starts, lengths, total, out);
    return;
  }

  const int fw = fixedWidth;
  if (lc <= fw) {
    MakeStretchedMotifOfFixedWidth(0, lc, out);
    return;
  }
  MakeStretchedMotifOfFixedWidth(0, fw, out);
  // One copy has no spacing to the next (it would divide by zero).
  if (count == 1) return;
  const double w = static_cast<double>(motifPoints.back().x) - motifPoints.front().x;
  const double boxWidth = static_cast<double>(motifBox.right) - motifBox.left;
  // Start-to-start distance that lets the last copy end with the centre. For lc 300, fw 60, count
  // 5 and a motif whose end points span its box, it is (300 - 60) / 4 = 60, giving starts 0, 60,
  // 120, 180, 240. The step to 300 is then refused by the half-width limit below.
  const double spacing = (lc - w * fw / boxWidth) / (count - 1);
  int previous = 0;
  while (previous + spacing <= lc) {
    const int next = LocateIndexOnCentreLine(centre, previous, spacing);
    // A spacing of no length would never move on.
    if (next < 0 || next > n - fw / 2 || next <= previous) break;
    MakeStretchedMotifOfFixedWidth(next, fw, out);
    previous = next;
  }
}

// Fills the centre and both rails in one call, so that one index addresses a centre point and its
// two rail points.
void CTaperedMotifs::MakeCardinalCentreCurve(const std::vector<PointI>& points,
                                             std::vector<int>& kinds,
                                             std::vector<PointI>& centreLine,
                                             std::vector<PointI>& railAPoints,
                                             std::vector<PointI>& railBPoints) {
  ColumnCentreCurveTargets targets;
  targets.centre = &centreLine;
  targets.centreRailA = &railAPoints;
  targets.centreRailB = &railBPoints;
  MakeColumnCentreCurve(points, kinds, targets);
}

double CTaperedMotifs::CalculateCentreLineLength(const std::vector<PointI>& centreLine) {
  return PixelStepLength(centreLine.data(), centreLine.size());
}

// With y pointing up this turns counterclockwise about the origin; each coordinate is rounded on
// its own, so repeated turns add up rounding errors.
PointI CTaperedMotifs::RotatePoint(const PointI& p, double sin, double cos) {
  return {RoundHalfAwayFromZero(cos * p.x - sin * p.y), RoundHalfAwayFromZero(cos * p.y + sin * p.x)};
}

// The side test of the rigid mapping on whole coordinates: c to d is the run, a and b are opposite
// rail points. With c (0,0), d (10,0), a (5,8) and b (5,0), 0 < 80 gives true; a tie gives false.
bool CTaperedMotifs::UseFlipMotif(const PointI& a, const PointI& b, const PointI& c,
                                  const PointI& d) {
  return (static_cast<std::int64_t>(d.y) - c.y) * (static_cast<std::int64_t>(a.x) - b.x) <
         (static_cast<std::int64_t>(d.x) - c.x) * (static_cast<std::int64_t>(a.y) - b.y);
}

}  // namespace KyvSoftware
