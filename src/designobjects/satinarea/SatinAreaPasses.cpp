// The stitching passes of a satin area: edge-walk underlay, zig-zag underlay and column.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PolygonOffset.h"

namespace ShapeListObjects {

namespace {

// Coordinates and widths here count tenths of a millimetre, so 10 is the 1 mm that
// PostThickenPoints widens narrow places towards.
constexpr int kMinimumColumnWidth = 10;  // 1 mm
constexpr int kEdgeWalkInset = 4;
constexpr float kSmallestEdgeWalkRing = 30.0f;
constexpr int kEdgeWalkStitchLength = 15;
constexpr int kPolygonSampling = 15;
constexpr int kUnderlayDensity = 40;
constexpr int kUnderlayBreakup = 20;

// Both coordinates widen to 64 bits before the subtraction, since two far apart ints can differ by
// more than an int holds. The root is left out because callers only compare distances.
std::int64_t SquaredDistance(const PointI& a, const PointI& b) {
  const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
  const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The index of the first point nearest to p from first on; first when there is none.
std::size_t NearestIndex(const std::vector<PointI>& points, std::size_t first, const PointI& p) {
  // Starting from first means an empty range still returns an index, which may equal
  // points.size(), so callers have to check it before using it. The strict comparison keeps the
  // earliest of several equally near points.
  std::size_t best = first;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = first; i < points.size(); ++i) {
    const std::int64_t d = SquaredDistance(points[i], p);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

// One side of the column from the first rung to the last, walking the pixel line forward
// (side A) or backward (side B); rungs receive their positions in the side.
std::vector<PointI> CollectColumnSide(const std::vector<PointI>& pixels, std::vector<int>& rungs,
                                      bool forward) {
  // Both vectors must be non-empty, as the code reads rungs.front() and divides by n. The count
  // includes both ends and wraps past pixel 0: with n = 100, going forward from 90 to 10 gives (10
  // - 90 + 100) % 100 + 1 = 21 pixels. Equal ends give one pixel, not a full turn.
  const int n = static_cast<int>(pixels.size());
  const int first = rungs.front();
  const int last = rungs.back();
  const int count = forward ? (last - first + n) % n + 1 : (first - last + n) % n + 1;
  std::vector<PointI> side;
  side.reserve(static_cast<std::size_t>(count));
  std::size_t r = 0;
  for (int pos = 0; pos < count; ++pos) {
    const int index = forward ? (first + pos) % n : (first - pos + n) % n;
    // Rungs may share a pixel, for instance where lines fan out from one point, so a loop rather
    // than a single test gives them all the same position.
    side.push_back(pixels[static_cast<std::size_t>(index)]);
    while (r < rungs.size() && rungs[r] == index) rungs[r++] = pos;
  }
  // A rung out of order along the side would stay a pixel index; it ends the side.
  for (; r < rungs.size(); ++r) rungs[r] = count - 1;
  return side;
}

}  // namespace

// Sews one pass from start to end. The order is fixed: the pixel line is rebuilt first, which
// drops the shaping of an earlier pass, then sections are indexed on it, and only then are pixels
// moved. The caller has to set density, compensation and travelStitchLength beforehand.
void CSatinArea::CreateStitches(Points& out, const PointI& start, const PointI& end,
                                const CStitchManager::PatternInfo& pattern,
                                KyvSoftware::optional<int> breakupLength,
                                EKyvCurveHandling handling) {
  currentPoint = start;
  MakePixelLine(handling);
  SetupDirectionLineExtraData(KyvSoftware::optional<PointI>(end));
  // No sections means there were no pixels or no direction lines. Leaving here also protects the
  // calls to sections.back() below; the pass then shrinks to the end point, or to nothing when it
  // equals the start.
  if (sections.empty()) {
    if (end != currentPoint) out.push_back(end);
    return;
  }
  // Compensation comes before the minimum width, so that places narrowed by a negative
  // compensation are widened again afterwards.
  if (compensation != 0) CompensatePixelLine();
  PostThickenPoints(kMinimumColumnWidth);

  ContinuousColumnDesc desc;
  std::vector<int> rungsA;
  std::vector<int> rungsB;
  for (const CStitchingSection& s : sections) {
    rungsA.push_back(s.sideAStart);
    rungsB.push_back(s.sideBStart);
  }
  // Neighbouring sections share a rung, so the starts plus the last end give one rung more than
  // there are sections: a single direction line makes two sections and three rungs, tip, line and
  // tip.
  rungsA.push_back(sections.back().sideAEnd);
  rungsB.push_back(sections.back().sideBEnd);
  desc.side1Polyline = CollectColumnSide(pixelLine, rungsA, true);
  desc.side2Polyline = CollectColumnSide(pixelLine, rungsB, false);
  // CollectColumnSide has by now replaced the pixel indices in the rung lists with positions in
  // the side, so they index the polylines and no longer pixelLine.
  for (const int pos : rungsA) desc.side1RungPoints.push_back(desc.side1Polyline[static_cast<std::size_t>(pos)]);
  for (const int pos : rungsB) desc.side2RungPoints.push_back(desc.side2Polyline[static_cast<std::size_t>(pos)]);
  desc.side1RungKinds.assign(rungsA.size(), 0);
  desc.side1RungKinds.front() = 1;
  desc.side1RungKinds.back() = 1;
  desc.side2RungKinds = desc.side1RungKinds;
  desc.side1RungIndices = std::move(rungsA);
  desc.side2RungIndices = std::move(rungsB);

  const PointI tip1 = desc.side1RungPoints.front();
  const PointI tip2 = desc.side1RungPoints.back();
  // The pass begins at the tip nearer to the start point; a tie goes to the first tip.
  const bool fromTip1 = SquaredDistance(start, tip1) <= SquaredDistance(start, tip2);
  StitchChosenType(Nearest(fromTip1 ? tip1 : tip2), out);
  // Marks where the column begins in out. Stitches before it belong to the way to the tip and are
  // left out of the search for the turning stitch and of the breakup.
  const std::size_t travelled = out.size();

  std::vector<PointI> column = CStitchManager::GetContinuousColumnNeedlePts(
      desc, density, static_cast<int>(pattern.pattern), {}, nullptr, -1);
  if (!fromTip1) std::reverse(column.begin(), column.end());
  out.insert(out.end(), column.begin(), column.end());

  // Sew the column up to the stitch nearest the end point, travel to the far tip and sew
  // the rest back towards that stitch, so the pass ends near the end point.
  const std::size_t j = column.empty() ? 0 : NearestIndex(out, travelled, end);
  // Stitch j stays in out and also opens the tail. With column stitches c0 to c9 and c6 nearest
  // the end point, out keeps c0 to c6, travels to the far tip, and then receives c9, c8, c7, c6.
  std::vector<PointI> tail;
  if (j < out.size()) {
    tail.assign(out.begin() + static_cast<std::ptrdiff_t>(j), out.end());
    out.resize(j + 1);
  }
  if (!out.empty()) {
    // The travel to the far tip has to set out from the turning stitch, not from where the first
    // travel ended.
    currentPoint = out.back();
    StitchChosenType(Nearest(fromTip1 ? tip2 : tip1), out);
  }
  out.insert(out.end(), tail.rbegin(), tail.rend());
  if (end != currentPoint) out.push_back(end);

  if (breakupLength.has_value() && out.size() > travelled) {
    // The breakup works on a separate list that may come back with another length, so the old
    // stitches are cut off and the result appended instead of being copied over them.
    std::vector<PointI> part(out.begin() + static_cast<std::ptrdiff_t>(travelled), out.end());
    CStitchManager::BreakupForZigzagSatinUnderlay(part, *breakupLength);
    out.resize(travelled);
    out.insert(out.end(), part.begin(), part.end());
  }
}

// Adds one running stitch group per ring of the inset outline. It reads points[0], so count must
// be at least 1, which StitchShape has checked.
void CSatinArea::EdgeWalkUnderlay(std::vector<Points>& groups, const PointI* points,
                                  const int* kinds, int count, const PointI& start) const {
  Points closed(points, points + count);
  closed.push_back(points[0]);
  std::vector<int> closedKinds;
  for (int i = 0; i < count; ++i) closedKinds.push_back(kinds != nullptr ? kinds[i] : eNoPointKind);
  closedKinds.push_back(closedKinds.front());
  Points polygon;
  KyvSoftware::Maths::ConvertShapeToPolygon(polygon, closed.data(), closedKinds.data(), count + 1,
                                            kPolygonSampling);
  if (polygon.size() < 2) return;

  // The ring begins and ends at the start point.
  std::size_t nearest = NearestIndex(polygon, 0, start);
  // The closing duplicate must go before the rotation, otherwise it would end up as a doubled
  // point in the middle of the ring.
  if (polygon.back() == polygon.front()) polygon.pop_back();
  if (nearest >= polygon.size()) nearest = 0;
  std::rotate(polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(nearest), polygon.end());
  // The nearest vertex is overwritten by the start point rather than kept beside it: A B C D with
  // C nearest turns into C D A B and then start D A B start.
  if (polygon.front() != start) polygon.front() = start;
  if (polygon.back() != start) polygon.push_back(start);

  std::vector<std::vector<Points>> shapes;
  KyvSoftware::Maths::OffsetPolygon({polygon}, -kEdgeWalkInset, KyvSoftware::Maths::eJoinTypeRound,
                                    shapes, false);
  KyvSoftware::Maths::FilterOutTinyOutlineOrHole(shapes, kSmallestEdgeWalkRing);
  // An inset can split the outline into several shapes, and each may have several rings. If none
  // is left after the filter, no group is added.
  for (const std::vector<Points>& shape : shapes) {
    for (const Points& ring : shape) {
      const std::vector<int> corners(ring.size(), 1);
      Points group;
      CStitchManager::RunningStitch(ring.data(), corners.data(), static_cast<int>(ring.size()),
                                    kEdgeWalkStitchLength, group, true, eKyvCurveToPixels);
      groups.push_back(std::move(group));
    }
  }
}

void CSatinArea::StitchShape(std::vector<Points>& groups, const PointI* points, const int* kinds,
                             int count, const SSatinArea& object,
                             const std::vector<SatinAreaDirectionLine>& lines,
                             const CStitchManager::PatternInfo& pattern,
                             EKyvCurveHandling handling) {
  if (points == nullptr || count < 1) return;
  // The indices come from the object's record; one outside the outline acts as 0.
  const auto pointAt = [&](int index) { return points[index >= 0 && index < count ? index : 0]; };
  const PointI start = pointAt(object.GetStartIndex());
  const PointI end = pointAt(object.GetEndIndex());

  // Lines that form no ladder leave just a step from start to end. It joins the last group if that
  // already ends at start, otherwise it opens a new one.
  if (!Initialize(points, PointTypeView{kinds, nullptr}, count, lines)) {
    if (groups.empty() || groups.back().empty() || groups.back().back() != start)
      groups.push_back({start});
    groups.back().push_back(end);
    return;
  }

  if (object.edgeWalkUnderlay) EdgeWalkUnderlay(groups, points, kinds, count, start);

  if (object.zigZagUnderlay) {
    density = kUnderlayDensity;
    // The underlay takes five less than the column's compensation and at most 0: 20 becomes 0, 3
    // becomes -2 and -10 becomes -15, so in these cases it lies narrower than the column on top.
    compensation = static_cast<int>(std::min<std::int64_t>(std::int64_t{object.compensation} - 5, 0));
    travelStitchLength = object.stitchLength;
    Points group;
    // Start serves as both ends, so that the column that follows can begin where the underlay
    // finished.
    CreateStitches(group, start, start, pattern, kUnderlayBreakup, handling);
    groups.push_back(std::move(group));
  }

  // The underlay has overwritten these members, so they are set again from the object before the
  // column is sewn.
  density = object.density;
  compensation = object.compensation;
  travelStitchLength = object.stitchLength;
  Points group;
  CreateStitches(group, start, end, pattern, {}, handling);
  groups.push_back(std::move(group));
}

void CSatinArea_StitchShape(std::vector<std::vector<PointI>>& groups, const PointI* points,
                            const int* kinds, int count, const SSatinArea& object,
                            const std::vector<SatinAreaDirectionLine>& lines,
                            const CStitchManager::PatternInfo& pattern,
                            EKyvCurveHandling handling) {
  // A new stitcher for each call keeps lines, sections and pixels of one object from reaching the
  // next.
  CSatinArea stitcher;
  stitcher.StitchShape(groups, points, kinds, count, object, lines, pattern, handling);
}

}  // namespace ShapeListObjects
