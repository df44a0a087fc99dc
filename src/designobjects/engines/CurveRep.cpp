/*
 * Converts one design line between its stored form, a poly cubic Bezier and sampled point lists,
 * and turns two-sided Bezier columns into corner-and-curve pairs. The first kind decides which
 * slot of Impl the constructor fills, and the queries then test which slot is set. PolylineN and
 * Polyline go through PolyBezierOfForm, whose corner anchors mark where sampling has to stop and
 * restart. For Bezier input, AsKyvCurve and AsClosedPolyCubicBezier work on the triples
 * themselves, trimmed by AnchorSpan. Polyline and AsKyvCurve keep their results in Impl, while
 * PolylineN computes afresh on each call.
 */
#include "designobjects/engines/CurveRep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "designobjects/base/ColumnSides.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/KyvBezierCurve.h"
#include "maths/KyvCurveToPolyCubicBezier.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolyBezierFlattening.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::Maths::CKyvBezierCurve;
using KyvSoftware::Maths::InputOutputCornerIndices;
using KyvSoftware::Maths::PolyBezierToPolyline;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

// A poly cubic Bezier (anchor, control, control, anchor, ...) and the indices of its
// corner anchors.
using PolyBezier = std::pair<std::vector<PointI>, std::vector<std::size_t>>;

// The constructors fill at most one of curveForm, bezierForm and connectedPolyline.
// connectedPolyline is also the cache of Polyline(true), so finding it set does not prove that the
// line was given as a polyline; test the two form slots for that.
struct CCurveRep::Impl {
  optional<PointsAndInts> curveForm;
  optional<PointsAndKinds> bezierForm;
  optional<PointsAndInts> connectedPolyline;
  optional<PointsAndInts> plainPolyline;
  bool closed = false;
  optional<PointsAndInts> curveFormCache;

  static PolyBezier SetupPolyBezierFromKyvCurve(const PointsAndInts& form, bool closed);
  static CKyvBezierCurve ExtractKyvBezierCurve(const PointsAndKinds& form);
  PolyBezier PolyBezierOfForm() const;
  PointsAndInts KyvCurveFromBezierForm() const;
};

namespace {

// The segment's pixel line into flat; one list serves every segment of a curve.
void FlattenSegment(const PointI* segment, std::vector<PointI>& flat) {
  // Callers read flat from index 0 as the pixels of this one segment.
  KyvSoftware::Maths::CubicSegmentToPixelLine(segment, flat);
}

std::vector<int> ToInts(const std::vector<std::size_t>& indices) {
  return std::vector<int>(indices.begin(), indices.end());
}

// Controls within 1.0 of the chord with their feet on it (to rounding) make a segment
// straight; so do controls sitting on their own anchors.
bool IsStraightSegment(const PointI* s) {
  // Tested before the zero-length chord, so a segment whose four points coincide counts as
  // straight.
  if (s[1] == s[0] && s[2] == s[3]) return true;
  // Equal ends leave no chord to measure against; with controls elsewhere the segment is a loop
  // and has to be sampled.
  if (s[3] == s[0]) return false;
  constexpr double kSlack = 1.0 / (1 << 20);
  for (const PointI& control : {s[1], s[2]}) {
    // For a chord from (0,0) to (100,0), a control at (30,1) passes with distance 1 and t 0.3. A
    // control at (-5,0) lies on the same line but has t -0.05, so the curve would overshoot its
    // end and is not straight.
    const auto foot = KyvSoftware::Maths::GetSmallestDistanceToLine2(s[0].x, s[0].y, s[3].x, s[3].y,
                                                                     control.x, control.y);
    if (!foot.has_value() || foot->distance > 1.0 || foot->t < -kSlack || foot->t > 1.0 + kSlack) {
      return false;
    }
  }
  return true;
}

// A curve's samples grow a point at a time on every core at once: they grow in lists kept
// on the thread, and the result takes a copy of just their size.
struct PolylineNScratch {
  std::vector<PointI> points, flat;
  std::vector<int> corners;
  std::vector<std::pair<PointI, bool>> run;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  // Counts capacity, not size, because clear() empties a list without giving up its memory.
  std::size_t HeldBytes() const {
    return (points.capacity() + flat.capacity()) * sizeof(PointI) + corners.capacity() * sizeof(int) +
           run.capacity() * sizeof(std::pair<PointI, bool>);
  }
};

class PolylineNBuilder {
 public:
  PolylineNBuilder(std::size_t step, PolylineNScratch& scratch)
      : m_step(step), m_points(scratch.points), m_corners(scratch.corners), m_run(scratch.run) {
    m_points.clear();
    m_corners.clear();
    m_run.clear();
  }

  // Neighbouring segments share an anchor, which would otherwise enter the run twice and distort
  // the even spacing that Flush works out from the run's length.
  void AddToRun(const PointI& point, bool corner) {
    if (!m_run.empty() && m_run.back().first == point) return;
    m_run.emplace_back(point, corner);
  }
  // Appends point unless the result already ends on it; a corner marks the result's end.
  void Take(const PointI& point, bool corner) {
    if (m_points.empty() || !(m_points.back() == point)) m_points.push_back(point);
    // The index is recorded even when the point was already there, so a corner that ends one
    // stretch and starts the next can be entered twice in a row; Finish drops the repeat.
    if (corner) m_corners.push_back(static_cast<int>(m_points.size() - 1));
  }
  // Evenly spaced samples of the run, its ends always among them.
  void Flush() {
    if (m_run.empty()) return;
    const std::size_t m = m_run.size() - 1;
    // A run shorter than one step keeps just its ends. A run of one point takes that point twice,
    // and Take stores it once.
    if (m < m_step) {
      Take(m_run.front().first, m_run.front().second);
      Take(m_run.back().first, m_run.back().second);
    } else {
      const auto k =
          static_cast<std::size_t>(std::ceil(static_cast<double>(m) / static_cast<double>(m_step)));
      // With 31 points and a step of 12, m is 30 and k is 3, so points 0, 10, 20 and 30 are taken.
      // Multiplying before dividing makes j == k land exactly on the last point, and rounding k up
      // keeps the average gap within the step.
      for (std::size_t j = 0; j <= k; ++j) {
        const auto& [point, corner] = m_run[j * m / k];
        Take(point, corner);
      }
    }
    m_run.clear();
  }
  PointsAndInts Finish() {
    Flush();
    // Removing neighbouring repeats is enough, since the recorded indices never decrease.
    const auto last = std::unique(m_corners.begin(), m_corners.end());
    return {std::vector<PointI>(m_points.begin(), m_points.end()), std::vector<int>(m_corners.begin(), last)};
  }

 private:
  std::size_t m_step;
  std::vector<PointI>& m_points;
  std::vector<int>& m_corners;
  std::vector<std::pair<PointI, bool>>& m_run;
};

// A run spans as many segments as lie between two corners, so the spacing stays even across smooth
// anchors. It is flushed at each corner, which puts corners at the ends of runs, where Flush is
// sure to take them. The step must be at least 1, as Flush divides by it.
PointsAndInts PolylineN_GetResult2(const std::vector<PointI>& bezier,
                                   std::vector<std::size_t> cornerAnchors, std::size_t step) {
  std::sort(cornerAnchors.begin(), cornerAnchors.end());
  auto isCorner = [&cornerAnchors](std::size_t index) {
    return std::binary_search(cornerAnchors.begin(), cornerAnchors.end(), index);
  };
  const KyvSoftware::ThreadScratch<PolylineNScratch> scratch;
  PolylineNBuilder builder(step, *scratch);
  std::vector<PointI>& flat = scratch->flat;
  flat.clear();
  for (std::size_t v = 0; v + 3 < bezier.size(); v += 3) {
    const PointI* segment = bezier.data() + v;
    const bool startCorner = isCorner(v);
    const bool endCorner = isCorner(v + 3);
    if (startCorner && endCorner) {
      // The stretch before this corner has to be written out first, because the straight case
      // below appends to the result directly and would otherwise overtake it.
      builder.Flush();
      if (IsStraightSegment(segment)) {
        builder.Take(segment[0], true);
        builder.Take(segment[3], true);
        continue;
      }
      FlattenSegment(segment, flat);
      for (std::size_t i = 0; i < flat.size(); ++i) {
        builder.AddToRun(flat[i], i == 0 || i + 1 == flat.size());
      }
      builder.Flush();
    } else if (startCorner) {
      builder.Flush();
      FlattenSegment(segment, flat);
      for (std::size_t i = 0; i < flat.size(); ++i) builder.AddToRun(flat[i], i == 0);
    } else {
      // No flush here: the segment starts at a smooth anchor and continues the current run. If it
      // ends in a corner, the next segment starts in that corner and flushes.
      FlattenSegment(segment, flat);
      for (std::size_t i = 0; i < flat.size(); ++i) {
        builder.AddToRun(flat[i], endCorner && i + 1 == flat.size());
      }
    }
  }
  return builder.Finish();
}

// The anchors of a Bezier point list without the first in-control and the last
// out-control; when closing, the last out-control, the first in-control and the first
// anchor follow. The list must hold at least one whole triple.
template <class T>
std::vector<T> AnchorSpan(const std::vector<T>& values, bool close) {
  // For triples c0 A0 c1, c2 A1 c3 the open result is A0 c1 c2 A1, and the closed one is A0 c1 c2
  // A1 c3 c0 A0. Points and kinds must be cut with the same flag to stay parallel.
  if (!close) return std::vector<T>(values.begin() + 1, values.end() - 1);
  std::vector<T> out(values.begin() + 1, values.end());
  out.push_back(values[0]);
  out.push_back(values[1]);
  return out;
}

// Compares the last anchor with the first; both sit in the middle of their triples. Needs at least
// two points, and a single triple never needs closing.
bool NeedsClosing(const std::vector<PointI>& points) {
  return !(points[points.size() - 2] == points[1]);
}

}  // namespace

// Point i of the form becomes anchor 3 * i of the Bezier, which is how the corner indices are
// found.
PolyBezier CCurveRep::Impl::SetupPolyBezierFromKyvCurve(const PointsAndInts& form, bool closed) {
  const std::vector<PointI>& points = form.first;
  const std::vector<int>& kinds = form.second;
  const auto n = static_cast<unsigned>(points.size());
  const std::vector<PointF> floats = KyvSoftware::Maths::KyvCurveToPolyCubicBezier(
      [&points](unsigned i) {
        return PointF{static_cast<float>(points[i].x), static_cast<float>(points[i].y)};
      },
      [&kinds](unsigned i) { return kinds[i] != 0; }, n, 0.6f);
  PolyBezier result;
  auto& [bezier, corners] = result;
  bezier.reserve(floats.size() + 3);
  for (const PointF& p : floats)
    bezier.push_back({RoundHalfAwayFromZero(p.x), RoundHalfAwayFromZero(p.y)});
  corners.reserve(static_cast<std::size_t>(std::count_if(kinds.begin(), kinds.end(), [](int k) { return k != 0; })) +
                  (closed ? 1 : 0));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] != 0) corners.push_back(3 * i);
  }
  // A closed line comes back to its start on a straight segment that ends in a corner.
  if (closed && !bezier.empty() && !(bezier.back() == bezier.front())) {
    const PointI last = bezier.back();
    const PointI first = bezier.front();
    // Each control sits on its own anchor, the pattern IsStraightSegment accepts at once.
    bezier.push_back(last);
    bezier.push_back(first);
    bezier.push_back(first);
    // Four points give ten Bezier points, 0 to 9; the three added ones are 10 to 12, so the
    // closing anchor is 12, or 3 * 4.
    corners.push_back(3 * static_cast<std::size_t>(n));
  }
  return result;
}

CKyvBezierCurve CCurveRep::Impl::ExtractKyvBezierCurve(const PointsAndKinds& form) {
  const std::vector<PointI>& points = form.first;
  const std::vector<ECurvePointType>& kinds = form.second;
  CKyvBezierCurve curve;
  curve.Assign(
      points.size(), [&points](std::size_t i) { return points[i]; },
      [&kinds](std::size_t i) { return static_cast<std::int32_t>(kinds[i]); });
  return curve;
}

// Gives an empty Bezier when neither form is set, even if a finished polyline is held.
PolyBezier CCurveRep::Impl::PolyBezierOfForm() const {
  if (curveForm.has_value()) return SetupPolyBezierFromKyvCurve(*curveForm, closed);
  PolyBezier result;
  if (bezierForm.has_value()) {
    result.first =
        ExtractKyvBezierCurve(*bezierForm).GetPolyCubicBezierPointsI(closed, &result.second);
  }
  return result;
}

// Flattens the whole line to pixels once, then samples each section between corner anchors.
// Requires bezierForm to be set.
PointsAndInts CCurveRep::Impl::KyvCurveFromBezierForm() const {
  const auto& [points, kinds] = *bezierForm;
  PointsAndInts result;
  // Without a whole triple there is no anchor to start from.
  if (points.size() < 3) return result;
  const bool close = closed && NeedsClosing(points);
  const std::vector<PointI> b = AnchorSpan(points, close);
  const std::vector<ECurvePointType> k = AnchorSpan(kinds, close);

  std::vector<std::size_t> anchorCorners{0};
  for (std::size_t i = 0; i < k.size(); ++i) {
    if (k[i] == eBezierCorner) anchorCorners.push_back(i);
  }
  anchorCorners.push_back(b.size() - 1);
  // The first or last anchor may itself be a corner and then stands in the list twice.
  anchorCorners.erase(std::unique(anchorCorners.begin(), anchorCorners.end()), anchorCorners.end());

  std::vector<std::size_t> mapped;
  const std::vector<PointI> pixels =
      PolyBezierToPolyline(b, true, closed, {}, InputOutputCornerIndices{&anchorCorners, &mapped});
  // Sampling needs sections that cover the pixel list from its first to its last entry in
  // ascending order. If the mapped corners do not give that, the curve's own conversion is used
  // instead.
  const bool usable = !mapped.empty() && mapped.front() == 0 && !pixels.empty() &&
                      mapped.back() == pixels.size() - 1 &&
                      std::is_sorted(mapped.begin(), mapped.end());
  if (!usable) return ExtractKyvBezierCurve(*bezierForm).ConvertToKyvCurve(closed);

  auto& [outPoints, outKinds] = result;
  // A corner at each section end and a curve point about every 12 pixels between them,
  // at least five points per section.
  for (std::size_t k = 1; k < mapped.size(); ++k) {
    const std::size_t a = mapped[k - 1];
    const std::size_t d = mapped[k] - a;
    const std::size_t s = std::max<std::size_t>(d / 12, 5);
    for (std::size_t j = 0; j < s; ++j) {
      // For a section of 30 pixels s is 5 and the offsets are 0, 7, 15, 22 and 30; for 120 pixels
      // s is 10. The minimum of five also keeps s - 1 from being zero.
      const PointI& p = pixels[a + j * d / (s - 1)];
      const bool sectionEnd = j == 0 || j + 1 == s;
      // Sections share their end pixel, and short ones repeat pixels: a distance of 2 gives
      // offsets 0, 0, 1, 1, 2. Repeats are merged, but a section end still turns the stored point
      // into a corner.
      if (!outPoints.empty() && outPoints.back() == p) {
        if (sectionEnd) outKinds.back() = 1;
        continue;
      }
      outPoints.push_back(p);
      outKinds.push_back(sectionEnd ? 1 : 0);
    }
  }
  return result;
}

CCurveRep::CCurveRep(const PointI* points, PointTypeView kinds, std::size_t count, bool closed)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->closed = closed;
  // Impl already exists here, so queries on an empty line can read it without a null check.
  if (count == 0 || points == nullptr) return;
  switch (CurveTypeOf(kinds[0])) {
    case eKyvCurve: {
      PointsAndInts form{std::vector<PointI>(points, points + count), std::vector<int>(count)};
      // Kinds are reduced to 1 and 0, which lets AsKyvCurve hand this form out unchanged.
      for (std::size_t i = 0; i < count; ++i) form.second[i] = kinds[i] != eCurvePoint ? 1 : 0;
      m_impl->curveForm = std::move(form);
      break;
    }
    case eBezierCurve: {
      PointsAndKinds form{std::vector<PointI>(points, points + count),
                          std::vector<ECurvePointType>(count)};
      for (std::size_t i = 0; i < count; ++i) form.second[i] = kinds[i];
      m_impl->bezierForm = std::move(form);
      break;
    }
    case eNoCurve:
      break;
  }
}

CCurveRep::CCurveRep(std::vector<PointI> polyline, bool closed, std::vector<int> cornerIndices)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->closed = closed;
  m_impl->connectedPolyline = PointsAndInts{std::move(polyline), std::move(cornerIndices)};
}

CCurveRep::~CCurveRep() = default;

PointsAndInts CCurveRep::PolylineN(int step) const {
  if (!m_impl->curveForm.has_value() && !m_impl->bezierForm.has_value()) return {};
  PolyBezier bezier = m_impl->PolyBezierOfForm();
  return PolylineN_GetResult2(bezier.first, std::move(bezier.second),
                              static_cast<std::size_t>(std::max(step, 1)));
}

// Each flag has its own cache slot. A slot is never reset once filled, which keeps the returned
// reference valid for the life of the object.
const PointsAndInts& CCurveRep::Polyline(bool connected) const {
  optional<PointsAndInts>& cache = connected ? m_impl->connectedPolyline : m_impl->plainPolyline;
  if (cache.has_value()) return *cache;
  // Stored before the form test so that an empty answer also has something to refer to.
  cache = PointsAndInts{};
  if (!m_impl->curveForm.has_value() && !m_impl->bezierForm.has_value()) return *cache;
  // The curve form's closing segment is already part of its Bezier.
  const bool close = m_impl->bezierForm.has_value() && m_impl->closed;
  const PolyBezier bezier = m_impl->PolyBezierOfForm();
  std::vector<std::size_t> mapped;
  cache->first = PolyBezierToPolyline(bezier.first, connected, close, {},
                                      InputOutputCornerIndices{&bezier.second, &mapped});
  cache->second = ToInts(mapped);
  return *cache;
}

const PointsAndInts& CCurveRep::AsKyvCurve() const {
  if (m_impl->curveForm.has_value()) return *m_impl->curveForm;
  optional<PointsAndInts>& cache = m_impl->curveFormCache;
  if (cache.has_value()) return *cache;
  cache = PointsAndInts{};
  if (m_impl->bezierForm.has_value()) cache = m_impl->KyvCurveFromBezierForm();
  return *cache;
}

PointI CCurveRep::GetTruePoint0() const {
  if (m_impl->curveForm.has_value()) {
    const auto& points = m_impl->curveForm->first;
    return points.empty() ? PointI{0, 0} : points[0];
  }
  if (m_impl->bezierForm.has_value()) {
    const auto& points = m_impl->bezierForm->first;
    // Index 0 is the first anchor's in-control; the anchor itself is at 1.
    return points.size() >= 2 ? points[1] : PointI{0, 0};
  }
  if (m_impl->connectedPolyline.has_value() && !m_impl->connectedPolyline->first.empty()) {
    return m_impl->connectedPolyline->first[0];
  }
  return {0, 0};
}

optional<PointsAndKinds> CCurveRep::AsClosedPolyCubicBezier() const {
  if (!m_impl->bezierForm.has_value()) return {};
  const auto& [points, kinds] = *m_impl->bezierForm;
  if (points.size() < 3) return {};
  // The line is closed whatever its own closed flag says, unless its ends already meet.
  const bool close = NeedsClosing(points);
  PointsAndKinds result{AnchorSpan(points, close), AnchorSpan(kinds, close)};
  auto& [b, k] = result;
  const std::size_t last = b.size() - 1;
  for (std::size_t j = 0; j <= last; j += 3) {
    // The ends are corners regardless of their controls, and j - 1 and j + 1 below would leave the
    // list there. Control kinds are left as they came.
    if (j == 0 || j == last || k[j] == eBezierCorner) {
      k[j] = eBezierCorner;
      continue;
    }
    const PointI a = b[j];
    const double ix = static_cast<double>(b[j - 1].x) - a.x,
                 iy = static_cast<double>(b[j - 1].y) - a.y;
    const double ox = static_cast<double>(b[j + 1].x) - a.x,
                 oy = static_cast<double>(b[j + 1].y) - a.y;
    // The dot product over this is the cosine between the two control arms, -1 when they are
    // exactly opposite. Arms (-10,0) and (10,1) give about -0.995 and stay smooth; (-10,0) and
    // (10,2) give about -0.981 and make a corner.
    const double lengths = std::hypot(ix, iy) * std::hypot(ox, oy);
    const bool bothOnAnchor = b[j - 1] == a && b[j + 1] == a;
    // Only controls opposite each other to within about eight degrees keep an anchor smooth.
    if (bothOnAnchor || lengths < 0.0001 || (ix * ox + iy * oy) / lengths >= -0.99) {
      k[j] = eBezierCorner;
    }
  }
  return result;
}

// Both sides get the same number of samples in each segment, so every point keeps its partner even
// where one side is much longer. Sides too short for a segment give an empty list, not an empty
// optional.
optional<PointsAndInts> KyvBezierColumnPtsToKyvCurveColumnPts(const PointI* points,
                                                              const int* kinds, std::size_t count) {
  PointTypeView view;
  view.intKinds = kinds;
  const ColumnSides sides = ExtractColumnSides(points, view, count, true);
  if (std::get<2>(sides) != eBezierCurve) return {};
  const ColumnSide* both[2] = {&std::get<0>(sides), &std::get<1>(sides)};
  // Side two is read at side one's indices.
  if (both[0]->size() != both[1]->size()) return {};

  PointsAndInts result;
  auto& [outPoints, outKinds] = result;
  std::vector<PointI> flat[2];
  for (std::size_t h = 3; h < both[0]->size(); h += 3) {
    const std::size_t s = h - 3;
    for (int side = 0; side < 2; ++side) {
      PointI segment[4];
      for (std::size_t i = 0; i < 4; ++i) segment[i] = (*both[side])[s + i].first;
      FlattenSegment(segment, flat[side]);
    }
    // Flat lists of 120 and 60 points give 10 pairs. The minimum of 3 keeps c - 1 above zero.
    const std::size_t c =
        std::max<std::size_t>(std::max(flat[0].size() / 12, flat[1].size() / 12), 3);
    for (std::size_t i = 0; i < c; ++i) {
      for (int side = 0; side < 2; ++side) {
        const std::vector<PointI>& f = flat[side];
        // Each side is spread over its own length, so the first and last pairs fall on the ends of
        // both lists. A side without pixels repeats its starting anchor, which preserves the
        // alternation of sides.
        outPoints.push_back(f.empty() ? (*both[side])[s].first : f[(f.size() - 1) * i / (c - 1)]);
        int kind = 0;
        // Only the first and last samples of a segment can be corners, and each side follows its
        // own anchor, so the two points of a pair may differ in kind.
        if (i == 0) kind = (*both[side])[s].second == eBezierCorner ? 1 : 0;
        if (i + 1 == c) kind = (*both[side])[h].second == eBezierCorner ? 1 : 0;
        outKinds.push_back(kind);
      }
    }
  }
  return result;
}

}  // namespace ShapeListObjects
