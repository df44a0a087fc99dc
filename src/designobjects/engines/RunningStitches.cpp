/*
 * Turns a line into needle points about one stitch length apart and sews them once, out and back,
 * or three times per step. Point lists are first made into pixels with corner indices, while pixel
 * lines have their corners searched for; both then go through one walk that appends needle points
 * to a list. The sewing templates read that list and write either straight to a context or into a
 * plan, which goes to a context later in one call. The service object and the static members of
 * CStitchManager share these helpers, some of which reuse per-thread lists that are cleared or
 * overwritten before use.
 */
#include "designobjects/engines/RunningStitches.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "designobjects/engines/CurveRep.h"
#include "designobjects/engines/StitchManager.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/BorderTracer.h"
#include "maths/KyvCurve2.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::CEmbStitch;

namespace {

// A needle point and the index of its pixel in the line it was taken from.
struct NeedlePoint {
  PointI point;
  // Kept because RunningStitchWithTabs compares it with vertex ranges; a coordinate would not tell
  // two passes over the same spot apart.
  std::size_t index;
};

// The root taken in double is a first guess that can be slightly off once v has more bits than a
// double holds exactly. The two loops step it down or up until r * r <= v < (r + 1) * (r + 1),
// with the products formed in 128 bits so that they do not wrap for the sums FloorDistance passes.
std::uint64_t IntegerSquareRoot(unsigned __int128 v) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(v)));
  while (static_cast<unsigned __int128>(r) * r > v) --r;
  while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

// Rounded down exactly: an offset of (3, 4) is 5, never 4.
std::int64_t FloorDistance(const PointI& a, const PointI& b) {
  // Coordinate differences reach 2^32, so their squares need more than 64 bits.
  const auto dx = static_cast<__int128>(b.x) - a.x;
  const auto dy = static_cast<__int128>(b.y) - a.y;
  // A sum of squares is not negative, so the change to unsigned keeps its value.
  const auto sq = static_cast<unsigned __int128>(dx * dx + dy * dy);
  return static_cast<std::int64_t>(IntegerSquareRoot(sq));
}

// Used where the walk runs over polyline vertices for tabs: a distance of 4.6 counts as 5 there,
// while FloorDistance would give 4 and ask for a further vertex.
std::int64_t RoundedDistance(const PointI& a, const PointI& b) {
  return KyvSoftware::Maths::RoundHalfAwayFromZero(
      KyvSoftware::Maths::DistanceBetween2Points(a, b));
}

// Needle points along pixels P (n of them) with the corner indices given: each on the
// first candidate pixel whose distance from the previous needle point equals the stitch
// length, the candidate nudged one pixel per try and taken as it is after 30 tries;
// every corner is a needle point, and so is the last pixel.
// Lines are sewn on every core at once: their working lists stay on the thread.
struct PixelLineScratch {
  std::vector<PointI> pixels;
  std::vector<int> corners, kinds;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  // Counts capacity, not size, since a vector that was cleared or made smaller by resize still
  // keeps its allocation.
  std::size_t HeldBytes() const {
    return pixels.capacity() * sizeof(PointI) + (corners.capacity() + kinds.capacity()) * sizeof(int);
  }
};

// The needle points of a planned line, gone once its stitches are made.
struct NeedleScratch {
  std::vector<PointI> points;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return points.capacity() * sizeof(PointI); }
};

// The walk's filtered corner list, separate from the one in PixelLineScratch because that one is
// still being read while this is filled.
struct CornerScratch {
  std::vector<std::int64_t> corners;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return corners.capacity() * sizeof(std::int64_t); }
};

// Hands each needle point to emit as soon as it is found, so the caller decides what is stored.
// cornerIndices must be ascending: the walk takes them in order and looks at the last one to see
// whether the line's end is included. Eight pixels in a row with corners 0 and 7 and a length of 3
// give indices 0, 3, 6 and 7, the last step being whatever is left.
template <class Distance, class Emit>
void CollectRunningStitchNeedlePointsImpl(const PointI* pixels, std::size_t n,
                                          const std::vector<int>& cornerIndices, int stitchLength,
                                          bool includeFirst, Distance distance, Emit emit) {
  // A length below 1 would never move on, or would look before the line.
  if (stitchLength < 1 || n < 2) return;
  const auto last = static_cast<std::int64_t>(n - 1);
  const KyvSoftware::ThreadScratch<CornerScratch> scratch;
  std::vector<std::int64_t>& corners = scratch->corners;
  corners.clear();
  corners.reserve(cornerIndices.size() + 1);
  // Indices outside the line are dropped, since those kept are used to read pixels.
  for (int k : cornerIndices) {
    if (k >= 0 && k <= last) corners.push_back(k);
  }
  // The end pixel closes the list, so it is not empty and corners[f] exists for as long as f <=
  // lastCorner.
  if (corners.empty() || corners.back() != last) corners.push_back(last);

  auto produce = [&](std::int64_t index) {
    emit(NeedlePoint{pixels[index], static_cast<std::size_t>(index)});
  };
  if (includeFirst) produce(0);
  const std::size_t lastCorner = corners.size() - 1;
  const auto length = static_cast<std::int64_t>(stitchLength);
  // g is the index distances are measured from, at first pixel 0 whether or not it was emitted. f
  // is the next corner to reach, s the nudge added to g + length, and tries the number of nudges
  // so far.
  std::int64_t g = 0;
  std::size_t f = 0;
  std::int64_t s = 0;
  int tries = 0;
  for (;;) {
    const std::int64_t h = g + length + s;
    // No further candidate fits and just the closing corner is ahead; the statement after the loop
    // then adds the end pixel.
    if (f >= lastCorner && h > last) break;
    // A candidate at or beyond the next corner gives way to the corner, so a stitch is cut short
    // there instead of crossing it. As corners[f] is at most last, this also keeps h inside the
    // line for the read below.
    if (h >= corners[f]) {
      produce(corners[f]);
      g = corners[f];
      if (f++ == lastCorner) return;
      continue;
    }
    const std::int64_t d = distance(pixels[g], pixels[h]);
    // On a diagonal with length 6 the offsets 6, 5 and 4 give floored distances 8, 7 and 5. The
    // search then swings between offsets 5 and 4 without an exact hit, and after 30 nudges offset
    // 4 is taken; without that limit it would not end.
    if (tries == 30 || d == length) {
      produce(h);
      g = h;
      s = 0;
      tries = 0;
    } else {
      s += d < length ? 1 : -1;
      ++tries;
    }
  }
  if (g != last) produce(last);
}

// Appends to out without clearing it, measuring with FloorDistance.
void CollectNeedlePoints(const PointI* pixels, std::size_t count, const std::vector<int>& corners,
                         int stitchLength, bool includeFirst, std::vector<PointI>& out) {
  CollectRunningStitchNeedlePointsImpl(pixels, count, corners, stitchLength, includeFirst,
                                       FloorDistance,
                                       [&out](const NeedlePoint& p) { out.push_back(p.point); });
}

// False for a handling that is none of the listed ones.
bool PixelLineOfPoints(const PointI* points, PointTypeView kinds, int count,
                       EKyvCurveHandling handling, std::vector<PointI>& pixels,
                       std::vector<int>& corners, std::vector<int>& intKinds) {
  // The curve code is given the kinds as a plain int array, so the view is copied element by
  // element first.
  intKinds.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    intKinds[static_cast<std::size_t>(i)] = kinds[static_cast<std::size_t>(i)];
  switch (handling) {
    case eKyvCurveToPixels: {
      // KyvCurveToPixels into the lists kept for the next line.
      pixels.clear();
      // Raw room for two corner indices per point. The call answers how many it used, and the
      // resize below cuts off the rest.
      corners.assign(count > 0 ? 2 * static_cast<std::size_t>(count) : 0, 0);
      const int n = KyvSoftware::Maths::KyvCurveToPixels2(pixels, points, intKinds.data(), count,
                                                          corners.empty() ? nullptr : corners.data());
      corners.resize(static_cast<std::size_t>(n));
      return true;
    }
    case eKyvCurveSectionsOpen:
    case eKyvCurveSectionsClosed: {
      KyvSoftware::Maths::CKyvCurve2 curve{points,
                                           {},
                                           intKinds.data(),
                                           static_cast<std::uint32_t>(count),
                                           handling == eKyvCurveSectionsOpen ? 0 : 1};
      // Both lists are replaced by the returned ones, so what an earlier line left in them does
      // not matter.
      std::tie(pixels, corners) =
          KyvSoftware::Maths::ToPixellineAndCornerIndices(curve.ToCurveSections());
      return true;
    }
  }
  return false;
}

// Makes the pixel line in thread storage, then appends its needle points to out. Null points, a
// count below 1 or an unlisted handling leave out as it was.
void NeedlePointsOfPoints(const PointI* points, PointTypeView kinds, int count, int stitchLength,
                          bool includeFirst, EKyvCurveHandling handling, std::vector<PointI>& out) {
  if (count <= 0 || points == nullptr) return;
  const KyvSoftware::ThreadScratch<PixelLineScratch> scratch;
  std::vector<PointI>& pixels = scratch->pixels;
  std::vector<int>& corners = scratch->corners;
  if (!PixelLineOfPoints(points, kinds, count, handling, pixels, corners, scratch->kinds)) return;
  CollectNeedlePoints(pixels.data(), pixels.size(), corners, stitchLength, includeFirst, out);
}

// Pixel-line counterpart of NeedlePointsOfPoints. Index 0 is made a corner if the search left it
// out, which is why the first pixel is emitted even without includeFirst. A single pixel passes
// the check here but yields nothing in the walk.
void NeedlePointsOfPixels(const PointI* pixels, int count, int stitchLength, bool includeFirst,
                          std::vector<PointI>& out) {
  if (count < 1 || pixels == nullptr) return;
  std::vector<int> corners;
  KyvSoftware::Maths::CBorderTracer::FindCorners(pixels, count, corners);
  // 0 goes in front and count - 1 at the back, which keeps the list ascending as the walk needs.
  if (corners.empty() || corners.front() != 0) corners.insert(corners.begin(), 0);
  if (corners.back() != count - 1) corners.push_back(count - 1);
  CollectNeedlePoints(pixels, static_cast<std::size_t>(count), corners, stitchLength, includeFirst,
                      out);
}

// One of two overloads picked by the sink type, so the sewing templates below serve a context and
// a plan alike. Both stand above the templates so that lookup from there finds them.
void Sew(ICreateStitchesContext& ctx, const PointI& point) {
  ctx.Add(CEmbStitch(point, KyvSoftware::Zr4::EmbStitchType::Normal));
}

// The stitches a context would be given, kept to be given at once.
void Sew(std::vector<CEmbStitch>& stitches, const PointI& point) {
  stitches.emplace_back(point, KyvSoftware::Zr4::EmbStitchType::Normal);
}

// A plan held until sewing takes exactly its room, rather than up to twice it by growing.
void Reserve(ICreateStitchesContext&, std::size_t) {}
// The sewing functions pass the exact number of stitches they are about to add, so a change to
// what they sew needs the matching change in that number.
void Reserve(std::vector<CEmbStitch>& stitches, std::size_t count) { stitches.reserve(stitches.size() + count); }

template <class Sink>
void SewRunning(Sink& ctx, const std::vector<PointI>& needlePoints) {
  Reserve(ctx, needlePoints.size());
  for (const PointI& p : needlePoints) Sew(ctx, p);
}

// previous is where the needle is taken to stand before the first step and is not sewn on its own:
// start P with needle points A and B gives A P A B A B. In a pixel line the first needle point is
// the start itself, so the first three stitches fall on one spot.
template <class Sink>
void SewTriple(Sink& ctx, PointI previous, const std::vector<PointI>& needlePoints) {
  Reserve(ctx, 3 * needlePoints.size());
  for (const PointI& p : needlePoints) {
    Sew(ctx, p);
    Sew(ctx, previous);
    Sew(ctx, p);
    previous = p;
  }
}

// Moves an interior point at right angles to the line through its two neighbours, odd indices to
// one side and even ones to the other. With (0,0), (10,0), (20,0), (30,0) and width 6 the result
// is (0,0), (10,-3), (20,3), (30,0). n is still read after out has been written, so they must be
// two different lists.
void ZigZag(const std::vector<PointI>& n, std::vector<PointI>& out, int width) {
  if (n.empty()) return;
  out = n;
  const double half = width * 0.5;
  for (std::size_t i = 1; i + 1 < n.size(); ++i) {
    // Equal neighbours give no direction and a length of 0 to divide by; the point keeps its
    // copied position.
    if (n[i - 1] == n[i + 1]) continue;
    const double dx = static_cast<double>(n[i - 1].x) - n[i + 1].x;
    const double dy = static_cast<double>(n[i - 1].y) - n[i + 1].y;
    const double length = std::hypot(dx, dy);
    // Truncation rounds towards zero, so neither part of the offset grows beyond half the width.
    const auto ox = static_cast<int>(std::trunc(dy * half / length));
    const auto oy = static_cast<int>(std::trunc(dx * half / length));
    const PointI& p = n[i];
    out[i] = i % 2 == 1 ? PointI{p.x - ox, p.y + oy} : PointI{p.x + ox, p.y - oy};
  }
}

// q: the needle points with the first one, which it may change. Every double line ends
// where it began.
template <class Sink>
void SewDouble(Sink& ctx, std::vector<PointI>& q, int stitchLength,
               int zigzagWidth, bool endTreatment) {
  const std::size_t k = q.size();
  if (k == 0) return;
  // With width 0 the points A, B, C are sewn A B C B A, the turning point once. Two or fewer
  // points have no interior to move and go the same way.
  if (zigzagWidth == 0 || k <= 2) {
    Reserve(ctx, 2 * k - 1);
    for (std::size_t i = 0; i + 1 < k; ++i) Sew(ctx, q[i]);
    for (std::size_t i = k; i-- > 0;) Sew(ctx, q[i]);
    return;
  }
  std::vector<PointI> z;
  ZigZag(q, z, zigzagWidth);
  if (!endTreatment) {
    Reserve(ctx, 2 * k - 1);
    for (const PointI& p : q) Sew(ctx, p);
    // z differs from q in interior points alone, so the way back takes indices k - 2 down to 1;
    // stopping at 1 also keeps the unsigned i from wrapping.
    for (std::size_t i = k - 2; i >= 1; --i) Sew(ctx, z[i]);
    Sew(ctx, q[0]);
    return;
  }
  // A last step shorter than two thirds of a stitch is merged into the turn.
  const double lastStep = KyvSoftware::Maths::DistanceBetween2Points(q[k - 1], q[k - 2]);
  // The product is divided as integers: length 10 gives 20 / 3 = 6, so a last step of 5 is merged
  // and one of 6 is kept.
  if ((2 * static_cast<std::int64_t>(stitchLength)) / 3 > lastStep) {
    // The point before the end leaves both lists at the same index, since q and z must stay
    // aligned for the offset below. Three or more points are present here, so at least two remain
    // and m is at least 1.
    q.erase(q.begin() + static_cast<std::ptrdiff_t>(k - 2));
    z.erase(z.begin() + static_cast<std::ptrdiff_t>(k - 2));
  }
  const std::size_t m = q.size() - 1;
  Reserve(ctx, 2 * m + 2);
  for (std::size_t i = 0; i < m; ++i) Sew(ctx, q[i]);
  // The sideways offset of the zigzag point before the end, used doubled on both sides of the end.
  // For (0,0), (10,0), (20,0), (30,0), width 6 and length 10 it is (0,3), and the stitches are
  // (0,0), (10,0), (20,0), (30,6), (30,-6), (20,0), (10,-3), (0,0). If the merge left two points
  // the offset is zero and both turning stitches fall on the end.
  const PointI o{z[m - 1].x - q[m - 1].x, z[m - 1].y - q[m - 1].y};
  Sew(ctx, PointI{q[m].x + 2 * o.x, q[m].y + 2 * o.y});
  Sew(ctx, PointI{q[m].x - 2 * o.x, q[m].y - 2 * o.y});
  Sew(ctx, q[m - 1]);
  // Ends on z[0], which ZigZag leaves equal to q[0]. With m of 1 the loop is empty and the stitch
  // before it was already the start.
  for (std::size_t i = m - 1; i-- > 0;) Sew(ctx, z[i]);
}

// The view borrows the array, so kinds must outlive it.
PointTypeView IntKinds(const int* kinds) {
  PointTypeView view;
  view.intKinds = kinds;
  return view;
}

// The line's length up to each vertex decides whether it lies in a tab; answers the
// index ranges (inclusive) of the stretches outside tabs.
std::vector<std::pair<std::size_t, std::size_t>> SewnRanges(const std::vector<PointI>& vertices,
                                                            int firstTabOffset, int sewnLength,
                                                            int tabLength) {
  // Tab starts stand at even and tab ends at odd positions. The binary search needs them
  // ascending, which holds as long as the lengths are not negative.
  std::vector<double> bounds{static_cast<double>(firstTabOffset),
                             static_cast<double>(firstTabOffset) + tabLength};
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  enum class State { Unknown, Inside, Outside } state = State::Unknown;
  std::size_t start = 0;
  double along = 0;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    along += KyvSoftware::Maths::DistanceBetween2Points(vertices[i - 1], vertices[i]);
    // pos is the number of bounds smaller than the length so far; odd means past a tab's start but
    // not past its end. A vertex exactly on a start is outside, one exactly on an end is still
    // inside.
    auto pos = static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), along) -
                                        bounds.begin());
    // Tabs are added when the line outruns the known ones, at most nine per vertex; the limit also
    // ends the search when tab and gap are both 0. After the ninth, pos is put back to an even
    // index, so a vertex still beyond counts as outside.
    for (int extension = 1; pos == bounds.size() && extension <= 9; ++extension) {
      const std::size_t before = bounds.size();
      const double tabStart = bounds.back() + sewnLength;
      bounds.push_back(tabStart);
      bounds.push_back(tabStart + tabLength);
      pos = static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), along) -
                                     bounds.begin());
      if (extension == 9 && pos == bounds.size()) pos = before;
    }
    const State now = pos % 2 == 1 ? State::Inside : State::Outside;
    if (now == state) continue;
    if (now == State::Inside) {
      // The range closes on the first vertex inside the tab, so that one still belongs to the
      // stretch. With vertices 1 apart, a first tab at 5, tabs 3 long and gaps of 10, the ranges
      // begin with 0 to 6 and 9 to 19.
      ranges.emplace_back(start, i);
    } else {
      // The loop starts at vertex 1, so a line that begins outside a tab takes in vertex 0 here.
      start = i == 1 ? 0 : i;
    }
    state = now;
  }
  // A line that ends outside a tab has a stretch still open. With fewer than two vertices the
  // state is still Unknown, so size() - 1 is not computed for an empty list.
  if (state == State::Outside) ranges.emplace_back(start, vertices.size() - 1);
  return ranges;
}

// Holds no data: its methods call the helpers above or the static members of CStitchManager, so
// the two interfaces give the same stitches.
class RunningStitches final : public IStitchManager_RunningStitches {
 public:
  void RunningStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                     int count, int stitchLength, EKyvCurveHandling handling) override {
    std::vector<PointI> needlePoints;
    NeedlePointsOfPoints(points, kinds, count, stitchLength, false, handling, needlePoints);
    SewRunning(ctx, needlePoints);
  }
  void RunningStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels, int count,
                                  int stitchLength) override {
    CStitchManager::RunningStitchFromPixelLine(ctx, pixels, count, stitchLength);
  }
  std::vector<PointI> RunningStitch(const PointI* points, PointTypeView kinds, int count,
                                    int stitchLength, bool includeFirst,
                                    EKyvCurveHandling handling) override {
    std::vector<PointI> needlePoints;
    NeedlePointsOfPoints(points, kinds, count, stitchLength, includeFirst, handling, needlePoints);
    return needlePoints;
  }
  std::vector<PointI> RunningStitchFromPixelLine(const PointI* pixels, int count, int stitchLength,
                                                 bool includeFirst) override {
    std::vector<PointI> needlePoints;
    NeedlePointsOfPixels(pixels, count, stitchLength, includeFirst, needlePoints);
    return needlePoints;
  }
  // Walks the polyline's vertices rather than a pixel line, because needle points and tab ranges
  // must index the same list. A needle point is then kept if its index falls in one of the ranges.
  std::vector<PointI> RunningStitchWithTabs(const PointI* points, PointTypeView kinds, int count,
                                            int stitchLength, bool includeFirst, int firstTabOffset,
                                            int sewnLength, int tabLength) override {
    if (count <= 0 || points == nullptr) return {};
    const CCurveRep line(points, kinds, static_cast<std::size_t>(count), false);
    const auto& [vertices, corners] = line.Polyline(true);
    std::vector<NeedlePoint> needlePoints;
    CollectRunningStitchNeedlePointsImpl(
        vertices.data(), vertices.size(), corners, stitchLength, includeFirst, RoundedDistance,
        [&needlePoints](const NeedlePoint& p) { needlePoints.push_back(p); });
    // Without this, back() below would be called on an empty list.
    if (needlePoints.empty()) return {};
    const auto ranges = SewnRanges(vertices, firstTabOffset, sewnLength, tabLength);
    std::vector<PointI> result;
    // Stops before the last point, which is added after the loop without a test; testing it here
    // as well could add it twice.
    for (std::size_t i = 0; i + 1 < needlePoints.size(); ++i) {
      const std::size_t index = needlePoints[i].index;
      const bool sewn = std::any_of(ranges.begin(), ranges.end(), [index](const auto& range) {
        return range.first <= index && index <= range.second;
      });
      if (sewn) result.push_back(needlePoints[i].point);
    }
    result.push_back(needlePoints.back().point);
    return result;
  }
  void DoubleStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                    int count, int stitchLength, EKyvCurveHandling handling, int zigzagWidth,
                    bool endTreatment) override {
    std::vector<PointI> needlePoints;
    NeedlePointsOfPoints(points, kinds, count, stitchLength, true, handling, needlePoints);
    SewDouble(ctx, needlePoints, stitchLength, zigzagWidth, endTreatment);
  }
  void DoubleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels, int count,
                                 int stitchLength, int zigzagWidth, bool endTreatment) override {
    CStitchManager::DoubleStitchFromPixelLine(ctx, pixels, count, stitchLength, zigzagWidth,
                                              endTreatment);
  }
  void GetZigZagStitches(const std::vector<PointI>& points, std::vector<PointI>& out,
                         int width) override {
    ZigZag(points, out, width);
  }
  void TripleStitch(ICreateStitchesContext& ctx, const PointI* points, PointTypeView kinds,
                    int count, int stitchLength, EKyvCurveHandling handling) override {
    std::vector<PointI> needlePoints;
    NeedlePointsOfPoints(points, kinds, count, stitchLength, false, handling, needlePoints);
    // The argument is evaluated even when no needle points were made, so points[0] is guarded; the
    // zero point is then not sewn, as the list is empty.
    SewTriple(ctx, count > 0 && points != nullptr ? points[0] : PointI{0, 0}, needlePoints);
  }
  void TripleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels, int count,
                                 int stitchLength) override {
    CStitchManager::TripleStitchFromPixelLine(ctx, pixels, count, stitchLength);
  }
  // Plans and sews in one go; calling PlanRun ahead and SewPlannedRun later gives the same
  // stitches.
  void RunDblTripleStitch(ICreateStitchesContext& ctx, const CCurveRep& line, int stitchLength,
                          ERunType run, DoubleParams params) override {
    SewPlannedRun(ctx, PlanRun(line, stitchLength, run, params));
  }
};

}  // namespace

std::unique_ptr<IStitchManager_RunningStitches> MakeRunningStitchesObj() {
  return std::make_unique<RunningStitches>();
}

// Touches no context. An empty line or an unlisted run type gives an empty plan, and the handling
// is eKyvCurveToPixels for the three run types.
PlannedRun PlanRun(const CCurveRep& line, int stitchLength, ERunType run,
                   IStitchManager_RunningStitches::DoubleParams params) {
  PlannedRun plan;
  const auto& [points, kinds] = line.AsKyvCurve();
  if (points.empty()) return plan;
  const auto count = static_cast<int>(points.size());
  const KyvSoftware::ThreadScratch<NeedleScratch> scratch;
  std::vector<PointI>& needlePoints = scratch->points;
  // The list stays with the thread and the helpers append to it, so leftovers of the previous line
  // would otherwise be sewn again.
  needlePoints.clear();
  switch (run) {
    case eRunTypeRunning:
      NeedlePointsOfPoints(points.data(), IntKinds(kinds.data()), count, stitchLength, false,
                           eKyvCurveToPixels, needlePoints);
      SewRunning(plan.stitches, needlePoints);
      break;
    case eRunTypeDouble:
      // A double line's needle points begin with its first point: it comes back to it.
      NeedlePointsOfPoints(points.data(), IntKinds(kinds.data()), count, stitchLength, true,
                           eKyvCurveToPixels, needlePoints);
      SewDouble(plan.stitches, needlePoints, stitchLength, params.zigzagWidth,
                params.endTreatment);
      break;
    case eRunTypeTriple:
      NeedlePointsOfPoints(points.data(), IntKinds(kinds.data()), count, stitchLength, false,
                           eKyvCurveToPixels, needlePoints);
      SewTriple(plan.stitches, points[0], needlePoints);
      break;
  }
  return plan;
}

// Passes the plan on in a single call, where direct sewing adds stitch by stitch, and leaves it
// unchanged.
void SewPlannedRun(ICreateStitchesContext& ctx, const PlannedRun& plan) {
  ctx.AddStitches(plan.stitches.data(), plan.stitches.size());
}

void CStitchManager::RunningStitch(ICreateStitchesContext& ctx, const PointI* points,
                                   const int* kinds, int count, int stitchLength,
                                   EKyvCurveHandling handling) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPoints(points, IntKinds(kinds), count, stitchLength, false, handling, needlePoints);
  SewRunning(ctx, needlePoints);
}

// Appends to out, so a caller that reuses a list has to clear it first.
void CStitchManager::RunningStitch(const PointI* points, const int* kinds, int count,
                                   int stitchLength, std::vector<PointI>& out, bool includeFirst,
                                   EKyvCurveHandling handling) {
  NeedlePointsOfPoints(points, IntKinds(kinds), count, stitchLength, includeFirst, handling, out);
}

void CStitchManager::RunningStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                                int count, int stitchLength) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPixels(pixels, count, stitchLength, false, needlePoints);
  SewRunning(ctx, needlePoints);
}

// Appends to out like the overload for points.
void CStitchManager::RunningStitchFromPixelLine(const PointI* pixels, int count, int stitchLength,
                                                std::vector<PointI>& out, bool includeFirst) {
  NeedlePointsOfPixels(pixels, count, stitchLength, includeFirst, out);
}

void CStitchManager::DoubleStitch(ICreateStitchesContext& ctx, const PointI* points,
                                  const int* kinds, int count, int stitchLength,
                                  EKyvCurveHandling handling, int zigzagWidth, bool endTreatment) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPoints(points, IntKinds(kinds), count, stitchLength, true, handling, needlePoints);
  SewDouble(ctx, needlePoints, stitchLength, zigzagWidth, endTreatment);
}

void CStitchManager::DoubleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                               int count, int stitchLength, int zigzagWidth,
                                               bool endTreatment) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPixels(pixels, count, stitchLength, true, needlePoints);
  SewDouble(ctx, needlePoints, stitchLength, zigzagWidth, endTreatment);
}

// Unlike the needle point functions this replaces the contents of out, unless points is empty.
void CStitchManager::GetZigZagStitches(const std::vector<PointI>& points, std::vector<PointI>& out,
                                       int width) {
  ZigZag(points, out, width);
}

void CStitchManager::TripleStitch(ICreateStitchesContext& ctx, const PointI* points,
                                  const int* kinds, int count, int stitchLength,
                                  EKyvCurveHandling handling) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPoints(points, IntKinds(kinds), count, stitchLength, false, handling, needlePoints);
  SewTriple(ctx, count > 0 && points != nullptr ? points[0] : PointI{0, 0}, needlePoints);
}

void CStitchManager::TripleStitchFromPixelLine(ICreateStitchesContext& ctx, const PointI* pixels,
                                               int count, int stitchLength) {
  std::vector<PointI> needlePoints;
  NeedlePointsOfPixels(pixels, count, stitchLength, false, needlePoints);
  SewTriple(ctx, count > 0 && pixels != nullptr ? pixels[0] : PointI{0, 0}, needlePoints);
}

}  // namespace ShapeListObjects
