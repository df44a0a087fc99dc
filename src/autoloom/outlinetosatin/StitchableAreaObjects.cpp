// The design objects of one route step: satin areas (or satin-like fills), packing runs and
// fills, travel runs and the jumps between them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "autoloom/outlinetosatin/MathsFns.h"
#include "autoloom/outlinetosatin/StitchableArea.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/StitchObjects.h"
#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/shapelist/ShapeList.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"

namespace KyvSoftware {

using CommonTypes::PointI;
using ShapeListObjects::PointTypeView;

namespace {

// Inset of the packing outlines, in pixels, and the smallest area they keep.
constexpr double kPackingInset = -2.0;
constexpr float kTinyRingArea = 30.0f;
// Pixels, compared with a strict less-than: a vertex exactly 4.0 away from a sample is left out.
constexpr double kKeepPointReach = 4.0;
// Applies when parameters is null, the one case in which AddRunningStitch has no length to read.
constexpr int kDefaultRunLength = 15;

PointTypeView Kinds(const int* types) { return PointTypeView{types, nullptr}; }

// The pixels of the line from a to b, both ends, then b once more.
void LineWithRepeatedEnd(std::vector<PointI>& line, const PointI& a, const PointI& b) {
  // resize discards what the buffer held, so callers can pass the same vector for one line after
  // another.
  line.resize(static_cast<std::size_t>(Maths::GetPointsInLineCount(a, b)));
  Maths::GetPointsInLine(a, b, line.data());
  line.push_back(b);
}

// Index of the nearest point, scanning from the last; a later (lower) index must be
// strictly nearer, so ties go to the highest index. -1 for no points.
int NearestFromLast(const PointI* points, int count, const PointI& target) {
  // Stays -1 when the loop does not run, so callers either rule out an empty list first or treat a
  // negative index as "no point".
  int best = -1;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (int i = count - 1; i >= 0; --i) {
    const std::int64_t d = MathsFns::GetDistanceSquared(points[i], target);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Centre of the bounding box. The sums are made in 64 bits because left + right may exceed the int
// range; the division truncates toward zero, so edges 3 and 8 give 5.
PointI BoundsCentre(const PointI* points, int count) {
  const CommonTypes::RectI r = Maths::GetBoundingRectangle(points, count);
  return {static_cast<int>((std::int64_t{r.left} + r.right) / 2),
          static_cast<int>((std::int64_t{r.top} + r.bottom) / 2)};
}

// The offsetter closes its rings by repeating the first point; the packing walks take
// them open, so that a rotated ring holds each point once.
void OpenRing(std::vector<PointI>& ring) {
  // The size test keeps a ring of one point from being emptied, since its first and last points
  // are the same element.
  if (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
}

// Makes the ring point nearest the target the first one and keeps the cyclic order: A B C D with C
// nearest becomes C D A B. The test k > 0 also covers the -1 of an empty ring.
void RotateToNearest(std::vector<PointI>& ring, const PointI& target) {
  const int k = NearestFromLast(ring.data(), static_cast<int>(ring.size()), target);
  if (k > 0) std::rotate(ring.begin(), ring.begin() + k, ring.end());
}

// The sub-area outline inset for packing, tiny pieces dropped.
std::vector<std::vector<std::vector<PointI>>> PackingRings(const std::vector<PointI>& outline) {
  std::vector<std::vector<std::vector<PointI>>> groups;
  // The inset can break a narrow outline into several groups or leave none at all, hence the
  // nested result: groups, then rings, then points. AddAreaPacking takes ring 0 of a group as its
  // outline and the rest as holes.
  Maths::OffsetPolygon({outline}, kPackingInset, Maths::eJoinTypeRound, groups, false);
  Maths::FilterOutTinyOutlineOrHole(groups, kTinyRingArea);
  for (auto& group : groups)
    for (auto& ring : group) OpenRing(ring);
  return groups;
}

// Falls back to the first point for an index out of range, including the -1 of NearestFromLast.
// points[0] is then read unchecked, so the caller must guarantee at least one point.
const PointI& StartPoint(const PointI* points, int count, int startIndex) {
  return startIndex >= 0 && startIndex < count ? points[startIndex] : points[0];
}

}  // namespace

PointI GetLastPoint(const ShapeListObjects::CShapeList& list) {
  const std::shared_ptr<ShapeListObjects::MyObject> last = list.back();
  if (!last) return {0, 0};
  const PointI* p = last->GetLastPoint(nullptr);
  return p != nullptr ? *p : PointI{0, 0};
}

// Stitches one sub-area from currentPosition to the link point. Both are passed as keep points to
// the curve fit, along with vertices near the split edges, so that the reduced outline retains
// points close to where the stitching enters and leaves.
void CStitchableArea::AddSatinObjects(int area, const PointI& link, bool connectObjects) {
  if (area < 0 || static_cast<std::size_t>(area) >= subAreaOutlines.size()) return;
  std::vector<PointI> keep{currentPosition, link};
  GetKeepPointsForSplitEdges(area, keep);
  const std::vector<PointI>& outline = subAreaOutlines[static_cast<std::size_t>(area)];
  if (outline.empty()) return;

  std::vector<PointI> points;
  std::vector<int> types;
  const int n = GetSatinControlPoints(outline, points, types, keep.data(), static_cast<int>(keep.size()), true);
  // Fewer than three control points enclose no area; nothing is added and currentPosition stays
  // where it was.
  if (n < 3) return;
  // The fit renumbers the outline, so start and end are searched again among the fitted points.
  // Both may land on the same index.
  const int startIndex = NearestFromLast(points.data(), n, currentPosition);
  const int endIndex = NearestFromLast(points.data(), n, link);
  const bool thin = static_cast<std::size_t>(area) < subAreaIsThin.size() &&
                    subAreaIsThin[static_cast<std::size_t>(area)] != 0;
  // A thin sub-area goes straight to the fill. Otherwise the fill is the fallback for a satin
  // without direction lines; as AddSatinArea adds nothing when it returns false, not even its
  // jump, the jump is not made twice.
  if (thin || !AddSatinArea(points.data(), types.data(), n, connectObjects, startIndex, endIndex))
    AddSatinLikeFill(points.data(), types.data(), n, connectObjects, startIndex, endIndex);
}

void CStitchableArea::GetKeepPointsForSplitEdges(int area, std::vector<PointI>& keep) const {
  if (area < 0 || static_cast<std::size_t>(area) >= subAreaVertices.size()) return;
  const std::vector<int>& vertices = subAreaVertices[static_cast<std::size_t>(area)];
  const int pointCount = static_cast<int>(outlinePoints.size());
  std::vector<PointI> line;
  // All split edges of the shape are tried, not just those bordering this sub-area; the distance
  // test below discards the ones that lie elsewhere.
  for (const Edge& edge : splitEdges) {
    if (edge.first < 0 || edge.second < 0 || edge.first >= pointCount || edge.second >= pointCount) continue;
    // Each point found goes in twice, so that it outweighs a lone keep point nearby.
    for (int pass = 0; pass < 2; ++pass) {
      LineWithRepeatedEnd(line, P(edge.first), P(edge.second));
      const int n = static_cast<int>(line.size());
      // Rounded up, giving samples at most about 8 pixels apart with both ends included. A line of
      // 17 pixels plus its repeated end has n = 18 and m = 3, and samples indices 0, 5, 11 and 17.
      // The repeated end makes n at least 1, so m is never 0.
      const int m = (n + 7) / 8;
      for (int j = 0; j <= m; ++j) {
        const PointI& s = line[static_cast<std::size_t>(static_cast<std::int64_t>(n - 1) * j / m)];
        if (vertices.empty()) continue;
        int nearest = vertices[0];
        double best = Maths::DistanceBetween2Points(s, P(nearest));
        for (std::size_t k = 1; k < vertices.size(); ++k) {
          const double d = Maths::DistanceBetween2Points(s, P(vertices[k]));
          if (d < best) {
            best = d;
            nearest = vertices[k];
          }
        }
        // Neighbouring samples can find the same vertex, which is then appended again for each of
        // them.
        if (best < kKeepPointReach) keep.push_back(P(nearest));
      }
    }
  }
}

// Without fitCurve the outline itself is returned, each point marked 1 as a control point. With
// it, the curve is turned into pixels and reduced again. Callers must go by the returned count:
// when no pixels result it is 0, although controlPoints still holds the copied outline.
int CStitchableArea::GetSatinControlPoints(const std::vector<PointI>& outline, std::vector<PointI>& controlPoints,
                                           std::vector<int>& pointTypes, const PointI* keep, int keepCount,
                                           bool fitCurve) const {
  if (outline.empty()) return 0;
  controlPoints = outline;
  const int n = static_cast<int>(controlPoints.size());
  pointTypes.assign(controlPoints.size(), 1);
  if (!fitCurve) return n;

  // Closing repeats of the first pixel are stripped next. Left in, they would win the tie in
  // NearestFromLast, and a keep point at the seam would be recorded at the end of the line instead
  // of its beginning.
  std::vector<PointI> pixels = Maths::KyvCurveToPixels(controlPoints.data(), pointTypes.data(), n, nullptr);
  while (pixels.size() >= 2 && pixels.back() == pixels.front()) pixels.pop_back();
  if (pixels.empty()) return 0;

  // Indices into pixels, in the order of the keep points and repeated where several share a pixel.
  // The early return above ensures that no -1 is cast to unsigned here.
  std::vector<unsigned long> kept;
  if (keep != nullptr && keepCount > 0) {
    kept.reserve(static_cast<std::size_t>(keepCount));
    for (int i = 0; i < keepCount; ++i)
      kept.push_back(static_cast<unsigned long>(
          NearestFromLast(pixels.data(), static_cast<int>(pixels.size()), keep[i])));
  }
  const auto precision = parameters != nullptr ? parameters->reducePrecision
                                               : Maths::ReduceControlPointsPrecision::Coarse;
  Maths::GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), controlPoints, pointTypes,
                                       precision, kept.empty() ? nullptr : &kept);
  return static_cast<int>(controlPoints.size());
}

// Runs once along each inset ring. currentPosition moves with each run, so every ring is rotated
// to begin near the place where the previous one ended. The rings are open, so a run stops at the
// ring's last point and does not return to its first.
void CStitchableArea::AddTramlinePacking(int area, bool connectObjects) {
  if (area < 0 || static_cast<std::size_t>(area) >= subAreaOutlines.size()) return;
  auto groups = PackingRings(subAreaOutlines[static_cast<std::size_t>(area)]);
  std::vector<int> types;
  for (auto& group : groups) {
    for (auto& ring : group) {
      if (ring.empty()) continue;
      RotateToNearest(ring, currentPosition);
      types.assign(ring.size(), 1);
      AddRunningStitch(ring.data(), types.data(), static_cast<int>(ring.size()), RunningPacking,
                       connectObjects, true);
    }
  }
}

// Adds one fill per inset group. The outline is rotated to the point nearest currentPosition,
// which lets index 0 serve as both start and end; holes keep their own starting points.
void CStitchableArea::AddAreaPacking(int area, bool connectObjects) {
  if (area < 0 || static_cast<std::size_t>(area) >= subAreaOutlines.size()) return;
  auto groups = PackingRings(subAreaOutlines[static_cast<std::size_t>(area)]);
  std::vector<PointI> points;
  std::vector<int> sizes;
  std::vector<int> types;
  for (auto& group : groups) {
    points.clear();
    sizes.clear();
    for (std::size_t k = 0; k < group.size(); ++k) {
      std::vector<PointI>& ring = group[k];
      if (k == 0) RotateToNearest(ring, currentPosition);
      points.insert(points.end(), ring.begin(), ring.end());
      sizes.push_back(static_cast<int>(ring.size()));
    }
    // Points being present implies at least one ring, so sizes[0] exists. A group whose outline is
    // empty is skipped even if it has holes.
    if (points.empty() || sizes[0] < 1) continue;
    types.assign(points.size(), 1);
    AddPackingFill(points.data(), types.data(), sizes, connectObjects, 0, 0);
  }
}

void CStitchableArea::AddJump(const PointI& from, const PointI& to) {
  if (from == to || shapeList == nullptr) return;
  const std::shared_ptr<ShapeListObjects::MyObject> last = shapeList->back();
  // Consecutive jumps merge, and from is then ignored because the existing jump keeps its own
  // start. A jump (0, 0) to (10, 0) followed by a request for (10, 5) leaves a single jump (0, 0)
  // to (10, 5).
  if (last && last->ObjectName() == ShapeListObjects::eJumpStitch) {
    last->SetPoint("outline.1", &to, ShapeListObjects::CurvePointType{}, ShapeListObjects::EnumPointParameters{});
  } else {
    shapeList->push_back(new ShapeListObjects::SJumpStitch(from, to));
  }
  // Read back from the list instead of copied from the argument, as in the other Add methods, so
  // the position is the end the last object itself reports.
  currentPosition = GetLastPoint(*shapeList);
}

// Without densify the given points and types go into the run as they are. With it, of the types
// only the first is read: it decides whether the first point is kept.
void CStitchableArea::AddRunningStitch(PointI* points, int* pointTypes, int count, RunningStitchType type,
                                       bool jumpFirst, bool densify) {
  if (shapeList == nullptr || points == nullptr || pointTypes == nullptr || count < 1) return;
  std::vector<PointI> out;
  std::vector<int> outTypes;
  const PointI* use = points;
  const int* useTypes = pointTypes;
  int useCount = count;
  if (densify) {
    out.push_back(points[0]);
    outTypes.push_back(pointTypes[0]);
    std::vector<unsigned long> kept;
    if (pointTypes[0] != 0) kept.push_back(0);
    std::vector<PointI> line;
    line.reserve(100);
    for (int i = 1; i < count; ++i) {
      // Each line begins at the last pixel already in out, which is why the copying below starts
      // at k = 1.
      LineWithRepeatedEnd(line, out.back(), points[i]);
      const int n = static_cast<int>(line.size());
      // Marks (n - 1) * j / m for j = 1 .. m: about every sixth pixel, the last always.
      const int m = (n + 5) / 6;
      // From (0, 0) to (12, 0) there are 13 pixels plus the repeated end: n = 14, m = 3, marks at
      // 4, 8 and 13. For n of 2 or more, m does not exceed n - 1, so the marks are distinct and k
      // meets each in turn.
      int j = 1;
      for (int k = 1; k < n; ++k) {
        const bool mark = j <= m && k == static_cast<int>(static_cast<std::int64_t>(n - 1) * j / m);
        out.push_back(line[static_cast<std::size_t>(k)]);
        outTypes.push_back(mark ? 1 : 0);
        if (mark) {
          // Must follow the push_back, since it records the index of the pixel just added.
          kept.push_back(out.size() - 1);
          ++j;
        }
      }
    }
    const auto precision = parameters != nullptr ? parameters->reducePrecision
                                                 : Maths::ReduceControlPointsPrecision::Coarse;
    // A copy is needed because the call writes its result into out; a pointer into out would be
    // reading the buffer being replaced.
    const std::vector<PointI> pixels = out;
    Maths::GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), out, outTypes,
                                         precision, &kept);
    // Leaves before the jump is made, so a failed fit does not alter the list.
    if (out.empty()) return;
    use = out.data();
    useTypes = outTypes.data();
    useCount = static_cast<int>(out.size());
  }

  // Aims at the first point after fitting, which is where the run begins.
  if (jumpFirst) AddJump(currentPosition, use[0]);
  int length = kDefaultRunLength;
  if (parameters != nullptr) {
    switch (type) {
      case RunningTravel: length = parameters->travelRunLength; break;
      case RunningOutline: length = parameters->outlineRunLength; break;
      case RunningPacking: length = parameters->packingRunLength; break;
      default: break;
    }
  }
  shapeList->push_back(new ShapeListObjects::SRunningStitch(use, Kinds(useTypes), useCount, optional<int>(length)));
  currentPosition = GetLastPoint(*shapeList);
}

bool CStitchableArea::AddSatinArea(const PointI* points, const int* pointTypes, int count, bool jumpFirst,
                                   int startIndex, int endIndex) {
  if (shapeList == nullptr || parameters == nullptr || points == nullptr || count < 1) return false;
  auto satin = std::make_unique<ShapeListObjects::SSatinArea>(points, Kinds(pointTypes), count,
                                                              parameters->satinDensity, 0,
                                                              parameters->satinCompensation);
  // Tested before anything touches the list, so that the caller can fall back to a fill. The
  // unique_ptr frees the rejected object.
  if (!satin->GenerateDirectionLines()) return false;
  // The jump has to be in the list ahead of the satin, and it must be made while currentPosition
  // is still the end of the previous object.
  if (jumpFirst) AddJump(currentPosition, StartPoint(points, count, startIndex));
  satin->SetStartIndex(startIndex, ShapeListObjects::eAcceptAnyKind);
  satin->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
  satin->zigZagUnderlay = parameters->zigZagUnderlay;
  satin->edgeWalkUnderlay = parameters->edgeWalkUnderlay;
  // Ownership passes to the list here; satin must not be used afterwards.
  shapeList->push_back(satin.release());
  currentPosition = GetLastPoint(*shapeList);
  return true;
}

// Takes a single outline and adds no holes, as sub-areas are cut so that they have none. Nothing
// is added, and no jump made, while parameters is null.
void CStitchableArea::AddSatinLikeFill(const PointI* points, const int* pointTypes, int count, bool jumpFirst,
                                       int startIndex, int endIndex) {
  if (shapeList == nullptr || parameters == nullptr || points == nullptr || count < 1) return;
  if (jumpFirst) AddJump(currentPosition, StartPoint(points, count, startIndex));
  auto fill = std::make_unique<ShapeListObjects::SFillStitch>();
  fill->SetFillPoints(points, Kinds(pointTypes), count);
  fill->tileBitmapPoint = BoundsCentre(points, count);
  fill->pattern = static_cast<std::uint32_t>(parameters->satinLikeFillPattern);
  fill->compensation = static_cast<std::uint32_t>(parameters->satinLikeFillCompensation);
  fill->SetSingleDensity(parameters->satinLikeFillDensity);
  fill->SetStartIndex(startIndex, ShapeListObjects::eAcceptAnyKind);
  fill->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
  fill->underlay = static_cast<std::uint32_t>(parameters->satinLikeFillUnderlay);
  shapeList->push_back(fill.release());
  currentPosition = GetLastPoint(*shapeList);
}

void CStitchableArea::AddPackingFill(const PointI* points, const int* pointTypes, const std::vector<int>& sizes,
                                     bool jumpFirst, int startIndex, int endIndex) {
  if (shapeList == nullptr || parameters == nullptr || points == nullptr || sizes.empty() || sizes[0] < 1)
    return;
  // Only the outline's points count as a start: an index that falls among the holes is out of
  // range and gives point 0.
  if (jumpFirst) AddJump(currentPosition, StartPoint(points, sizes[0], startIndex));
  auto fill = std::make_unique<ShapeListObjects::SFillStitch>();
  fill->SetFillPoints(points, Kinds(pointTypes), sizes[0]);
  fill->tileBitmapPoint = BoundsCentre(points, sizes[0]);
  fill->pattern = static_cast<std::uint32_t>(parameters->packingFillPattern);
  fill->SetSingleDensity(parameters->packingFillDensity);
  fill->SetStartIndex(startIndex, ShapeListObjects::eAcceptAnyKind);
  fill->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
  // Fixed at 0, whereas AddSatinLikeFill takes its underlay from the parameters.
  fill->underlay = 0;
  // Holes follow the outline without gaps: sizes of 40, 12 and 8 put the first hole at offset 40
  // and the second at 52.
  std::size_t offset = static_cast<std::size_t>(sizes[0]);
  for (std::size_t k = 1; k < sizes.size(); ++k) {
    const int size = sizes[k];
    if (size > 0)
      fill->AddHole(points + offset, Kinds(pointTypes + offset), size,
                    ShapeListObjects::MyObjectWithHoles::eCheckBoundingBoxes);
    // Advances past skipped entries too. A size of zero or below takes up no points, and the max
    // keeps a negative one from moving the offset back.
    offset += static_cast<std::size_t>(std::max(size, 0));
  }
  shapeList->push_back(fill.release());
  currentPosition = GetLastPoint(*shapeList);
}

}  // namespace KyvSoftware
