/*
 * Traced pixel borders are reduced to control points, moved into picture coordinates and built
 * into fill, underlay, line-in-area or satin objects. Fills and quick types get their border and
 * holes from a tracer they own, while satin passes shifted ends to an engine it owns. The area's
 * position must be set before extraction, because it is added to the points there. A fill can be
 * built ahead by PrepareCanObjects and is then handed over by the next ExtractCanObjects with the
 * same ends; quick types reduce their outline in the constructor. Without a border these creators
 * append nothing.
 */
#include "autoloom/creators/StitchCreators.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "autoloom/lxcommon/ImageArea.h"
#include "autoloom/outlinetosatin/OutlineToSatin.h"
#include "autoloom/preferences/Applique.h"
#include "designobjects/fillobjects/Area.h"
#include "designobjects/fillobjects/FillStitch.h"
#include "designobjects/lineobjects/LineObjects.h"
#include "designobjects/lineobjects/MotifLine.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "designobjects/shapelist/ShapeList.h"
#include "maths/PlanarGeometry.h"
#include "maths/PolygonOffset.h"

namespace StitchCreatorClasses {

using KyvSoftware::Maths::ReduceControlPointsPrecision;
using ShapeListObjects::PointTypeView;
using ShapeListObjects::SFillStitch;

namespace {

// Underlay fills lie this far inside the area; smaller pieces are dropped.
constexpr double kUnderlayInset = -4.0;
constexpr float kTinyRingArea = 30.0f;
// Gaps between the ends of a traced loop that still count as closed, in pixels.
constexpr double kLoopGapMin = 0.01;
constexpr double kLoopGapMax = 2.0;
// Outlines of 30 pixels or more reach this cap, since SmoothingWindow takes a third of the count.
constexpr int kLargestWindow = 10;

// Hands over the vector's own storage without a length, so callers pass the point count beside it
// and keep the vector alive and unresized meanwhile.
PointTypeView Kinds(const std::vector<int>& types) { return PointTypeView{types.data(), nullptr}; }

void Shift(std::vector<PointI>& points, const PointI& offset) {
  for (PointI& p : points) p = p + offset;
}

PointI BoundsCentre(const std::vector<PointI>& points) {
  const KyvSoftware::CommonTypes::RectI r =
      KyvSoftware::Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
  // The sum is made in 64 bits because two large coordinates can pass the int range. Halving drops
  // the fraction: left 3 and right 8 give 5.
  return {static_cast<int>((std::int64_t{r.left} + r.right) / 2),
          static_cast<int>((std::int64_t{r.top} + r.bottom) / 2)};
}

std::vector<PointI> Pixels(const CBorderTracer::BorderInfo* border) {
  // A missing border, missing points and a count of zero or less all become an empty vector, so
  // callers need just one test.
  if (border == nullptr || border->points == nullptr || border->count <= 0) return {};
  return std::vector<PointI>(border->points, border->points + border->count);
}

// The fill of one underlay pass over control points in picture coordinates.
std::unique_ptr<SFillStitch> UnderlayFill(const std::vector<PointI>& points, const std::vector<int>& types,
                                          const CreatorParameters& parameters, int angle) {
  auto fill = std::make_unique<SFillStitch>();
  fill->SetFillPoints(points.data(), Kinds(types), static_cast<int>(points.size()));
  fill->tileBitmapPoint = BoundsCentre(points);
  fill->pattern = static_cast<std::uint32_t>(parameters.fillPattern);
  // Start, end and underlay are left to the caller, which sets them once the holes are in.
  fill->compensation = 0;
  fill->angle = angle;
  fill->SetSingleDensity(parameters.packingFillDensity);
  return fill;
}

}  // namespace

int nFillSatinlikePattern() {
  // Initialised on the first call; the language makes other threads calling at that moment wait,
  // so creators working in parallel read one finished value.
  static const int pattern = KyvSoftware::COutlineToSatin::CParameters().satinLikeFillPattern;
  return pattern;
}

int GetNearestOutlineIndex(const PointI* points, int count, const PointI& target) {
  if (points == nullptr || count <= 0) return -1;
  if (count == 1) return 0;
  int best = 0;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  // An exact hit ends the search early, as nothing can be nearer.
  for (int i = 0; i + 1 < count && bestDistance != 0; ++i) {
    // In 64 bits: squares of picture-wide distances pass the 32-bit range.
    const std::int64_t dx = std::int64_t{points[i].x} - target.x;
    const std::int64_t dy = std::int64_t{points[i].y} - target.y;
    const std::int64_t d = dx * dx + dy * dy;
    // The strict comparison keeps the earliest of equally near points.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void CloseOutlineLoop(std::vector<PointI>& points) {
  if (points.size() < 2) return;
  const double gap = KyvSoftware::Maths::DistanceBetween2Points(points.back(), points.front());
  // Ends at (11, 11) and (10, 10) are about 1.41 apart, so the last point is moved onto the first;
  // ends exactly 2 apart stay open. No point is added or removed, so a parallel list of types
  // keeps its length.
  if (gap > kLoopGapMin && gap < kLoopGapMax) points.back() = points.front();
}

void PrepareOutlinePoints(std::vector<PointI>& points, std::vector<int>& pointTypes,
                          ReduceControlPointsPrecision precision, const CBorderTracer::BorderInfo* border,
                          const PointI& offset, const PointI* keep, int keepCount) {
  // Cleared before any exit, so a border without pixels leaves both lists empty rather than
  // holding the previous outline. MakeFill relies on this when it reuses its hole vectors.
  points.clear();
  pointTypes.clear();
  const std::vector<PointI> pixels = Pixels(border);
  if (pixels.empty()) return;
  const int n = static_cast<int>(pixels.size());
  if (keep == nullptr || keepCount < 1) {
    KyvSoftware::Maths::GetControlPointsFromPixelLine(pixels.data(), n, points, pointTypes, precision, nullptr);
  } else {
    // The reduction is told which pixels must survive by their index in the unshifted border, so
    // these are looked up before the offset is added.
    std::vector<unsigned long> kept;
    for (int i = 0; i < keepCount; ++i)
      kept.push_back(static_cast<unsigned long>(GetNearestOutlineIndex(pixels.data(), n, keep[i])));
    KyvSoftware::Maths::GetControlPointsFromPixelLine(pixels.data(), n, points, pointTypes, precision, &kept);
  }
  Shift(points, offset);
  CloseOutlineLoop(points);
}

void FilterOutDuplicates(std::vector<PointI>& points, std::vector<int>& pointTypes) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Each point is compared with the last one kept, not with all earlier ones: A, A, B, A becomes
    // A, B, A, and the closing point of a loop survives.
    if (kept > 0 && points[i] == points[kept - 1]) continue;
    // Compacts in place; kept never passes i, so no point is overwritten before it has been read.
    points[kept] = points[i];
    // The type list may be shorter than the points; the bounds tests leave types that do not exist
    // alone.
    if (i < pointTypes.size() && kept < pointTypes.size()) pointTypes[kept] = pointTypes[i];
    ++kept;
  }
  points.resize(kept);
  if (pointTypes.size() > kept) pointTypes.resize(kept);
}

// ---- CFillCreator

CFillCreator::~CFillCreator() = default;

void CFillCreator::SetFillAngleFromColour(unsigned int colour) {
  const unsigned r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // Multiplies by 15/32 in integers: a sum of 255 gives 3825 / 32 = 119, and the largest sum, 765,
  // gives 358. Colours with equal sums share an angle, whatever the byte order.
  angle = static_cast<int>(((r + g + b) * 15u) >> 5);
}

void CFillCreator::SetupFromBitmap(KyvSoftware::CImageArea* area) {
  if (area == nullptr) return;
  origin = area->position;
  // Changes this creator's own copy of the parameters, so other creators keep their pattern.
  if (area->HasFlag(KyvSoftware::CImageArea::Background)) parameters.fillPattern = nFillSatinlikePattern();
}

void CFillCreator::PrepareCanObjects(PointI start, PointI end) {
  auto made = std::make_unique<Prepared>();
  made->start = start;
  made->end = end;
  // A null result is stored too, so extraction with the same ends does not repeat a build that
  // gave nothing.
  made->fill = MakeFill(start, end);
  prepared = std::move(made);
}

void CFillCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool, bool, bool, PointI start, PointI end,
                                     std::bitset<64>&) {
  std::unique_ptr<SFillStitch> fill;
  if (prepared && prepared->start == start && prepared->end == end)
    fill = std::move(prepared->fill);
  else
    fill = MakeFill(start, end);
  // The prepared fill serves one extraction, whether it matched or not; a later call builds
  // afresh.
  prepared.reset();
  if (fill) list.push_back(fill.release());
}

std::unique_ptr<SFillStitch> CFillCreator::MakeFill(PointI start, PointI end) {
  if (!borderTracer) return nullptr;
  const CBorderTracer::BorderInfo* border = borderTracer->GetBorderPoints();
  if (border == nullptr) return nullptr;
  // Both ends are kept as control points through the reduction, so the fill can begin and end
  // close to where it was asked to.
  const PointI keep[2] = {start, end};
  PrepareOutlinePoints(outlinePoints, pointTypes, parameters.reducePrecision, border, origin, keep, 2);
  if (outlinePoints.empty()) return nullptr;
  const int n = static_cast<int>(outlinePoints.size());
  // The reduction renumbers the points, so the ends are searched for again, now with the origin
  // added: with origin (100, 50), a start of (3, 4) is sought at (103, 54).
  const int startIndex = GetNearestOutlineIndex(outlinePoints.data(), n, start + origin);
  const int endIndex = GetNearestOutlineIndex(outlinePoints.data(), n, end + origin);

  auto fill = std::make_unique<SFillStitch>();
  fill->SetFillPoints(outlinePoints.data(), Kinds(pointTypes), n);
  fill->tileBitmapPoint = BoundsCentre(outlinePoints);
  fill->pattern = static_cast<std::uint32_t>(parameters.fillPattern);
  fill->compensation = static_cast<std::uint32_t>(parameters.fillCompensation);
  fill->angle = angle;
  fill->SetSingleDensity(parameters.fillDensity);
  fill->SetStartIndex(startIndex, ShapeListObjects::eAcceptAnyKind);
  fill->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
  fill->underlay = static_cast<std::uint32_t>(parameters.fillUnderlay);

  // GetFirstHole decides whether there is anything to walk; the holes themselves come from
  // GetNextHole until it returns null.
  if (borderTracer->GetFirstHole()) {
    std::vector<PointI> hole;
    std::vector<int> holeTypes;
    while (const CBorderTracer::BorderInfo* info = borderTracer->GetNextHole()) {
      // Holes need no kept points, because the start and end indices refer to the outer outline.
      PrepareOutlinePoints(hole, holeTypes, parameters.reducePrecision, info, origin, nullptr, 0);
      if (hole.empty()) continue;
      if (!fill->AddHole(hole.data(), Kinds(holeTypes), static_cast<int>(hole.size()),
                         ShapeListObjects::MyObjectWithHoles::eCheckBoundingBoxes))
        break;
    }
  }
  return fill;
}

// ---- CUnderlayCreator

void CUnderlayCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool, bool, bool, PointI start,
                                         PointI end, std::bitset<64>&) {
  if (parameters.underlayMode == 0 || !borderTracer) return;
  // Ring 0 is the outer border and the holes follow it; the offset shapes are read in the same
  // order below.
  std::vector<std::vector<PointI>> rings{Pixels(borderTracer->GetBorderPoints())};
  if (rings[0].empty()) return;
  if (borderTracer->GetFirstHole()) {
    while (const CBorderTracer::BorderInfo* hole = borderTracer->GetNextHole()) rings.push_back(Pixels(hole));
  }
  std::vector<std::vector<std::vector<PointI>>> shapes;
  // Shrinking can split a narrow area into several shapes, or leave none. Each shape is handled as
  // a separate piece with its own ends and fills.
  KyvSoftware::Maths::OffsetPolygon(rings, kUnderlayInset, KyvSoftware::Maths::eJoinTypeRound, shapes, true);
  KyvSoftware::Maths::FilterOutTinyOutlineOrHole(shapes, kTinyRingArea);

  const auto precision = parameters.reducePrecision;
  std::vector<PointI> points;
  std::vector<int> types;
  for (const auto& shape : shapes) {
    if (shape.empty() || shape[0].empty()) continue;
    std::unique_ptr<SFillStitch> fills[2];
    const std::vector<PointI>& outline = shape[0];
    const int count = static_cast<int>(outline.size());
    // Every piece keeps the pixels nearest the area's start and end, even if those lie in another
    // piece. The lookup is in area-local coordinates, before the shift.
    const std::vector<unsigned long> kept{
        static_cast<unsigned long>(GetNearestOutlineIndex(outline.data(), count, start)),
        static_cast<unsigned long>(GetNearestOutlineIndex(outline.data(), count, end))};
    KyvSoftware::Maths::GetControlPointsFromPixelLine(outline.data(), count, points, types, precision, &kept);
    Shift(points, origin);
    const int n = static_cast<int>(points.size());
    // Both indices must be taken now, as the loop over the holes reuses points and types and
    // overwrites the outline.
    const int startIndex = GetNearestOutlineIndex(points.data(), n, start + origin);
    const int endIndex = GetNearestOutlineIndex(points.data(), n, end + origin);
    if (n == 0) continue;
    if (firstAngle >= 0) fills[0] = UnderlayFill(points, types, parameters, firstAngle);
    if (secondAngle >= 0) fills[1] = UnderlayFill(points, types, parameters, secondAngle);

    for (std::size_t k = 1; k < shape.size(); ++k) {
      const std::vector<PointI>& ring = shape[k];
      if (ring.empty()) continue;
      KyvSoftware::Maths::GetControlPointsFromPixelLine(ring.data(), static_cast<int>(ring.size()), points, types,
                                                        precision, nullptr);
      Shift(points, origin);
      for (auto& fill : fills) {
        // A pass that refuses a hole is dropped for this piece, while the other pass carries on by
        // itself.
        if (fill && !fill->AddHole(points.data(), Kinds(types), static_cast<int>(points.size()),
                                   ShapeListObjects::MyObjectWithHoles::eCheckBoundingBoxes))
          fill.reset();
      }
    }

    // Remembered here because release() below empties fills[0] before the second pass asks about
    // it. With start index 3 and end index 12, the second pass starts at 12 after a first pass,
    // but at 3 when it is alone.
    const bool firstPresent = fills[0] != nullptr;
    if (fills[0]) {
      fills[0]->SetStartIndex(startIndex, ShapeListObjects::eAcceptAnyKind);
      fills[0]->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
      fills[0]->underlay = 0;
      list.push_back(fills[0].release());
    }
    if (fills[1]) {
      // The second pass begins where the first ended.
      fills[1]->SetStartIndex(firstPresent ? endIndex : startIndex, ShapeListObjects::eAcceptAnyKind);
      fills[1]->SetEndIndex(endIndex, ShapeListObjects::eAcceptAnyKind);
      fills[1]->underlay = 0;
      list.push_back(fills[1].release());
    }
  }
}

// ---- CQuickTypeCreator

CQuickTypeCreator::CQuickTypeCreator(const CITCParameters& p, ObjectType type, KyvSoftware::CImageArea* area,
                                     CBorderTracer* tracer)
    : CBaseCreator(p), quickType(type), motif(p.motif), applique(p.applique), borderTracer(tracer) {
  if (area != nullptr) areaPosition = area->position;
  // Reads the tracer and fills outlinePoints, so it has to run before the first point is taken
  // below.
  SetupOutlineData(type == QuickBorder);
  if (area == nullptr) return;
  // Without an outline nothing is emitted; the seed keeps the area's ends inside it.
  const PointI first = outlinePoints.empty() ? area->seedPoint : outlinePoints.front();
  // Both ends get the same area-local point, since the outline is a loop that begins and ends
  // there.
  area->startPoint = first;
  area->endPoint = first;
}

CQuickTypeCreator::~CQuickTypeCreator() = default;

void CQuickTypeCreator::SetupOutlineData(bool rotate) {
  outlinePoints.clear();
  pointTypes.clear();
  if (!borderTracer) return;
  const CBorderTracer::BorderInfo* border = borderTracer->GetBorderPoints();
  std::vector<PointI> pixels = Pixels(border);
  if (pixels.empty()) return;
  if (rotate) {
    const PointI best = GetBestOutlinePoint(border);
    // A point that is not found gives k equal to the size, which the remainder turns into 0,
    // meaning no rotation.
    const std::size_t k = static_cast<std::size_t>(std::find(pixels.begin(), pixels.end(), best) - pixels.begin());
    std::rotate(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(k % pixels.size()), pixels.end());
  }
  KyvSoftware::Maths::GetControlPointsFromPixelLine(pixels.data(), static_cast<int>(pixels.size()), outlinePoints,
                                                    pointTypes, parameters.reducePrecision, nullptr);
  // Closing comes before filtering because it can create a duplicate: with a front of (5, 5), an
  // ending of (5, 5), (5, 6) becomes (5, 5) twice, and the filter drops one.
  CloseOutlineLoop(outlinePoints);
  FilterOutDuplicates(outlinePoints, pointTypes);
}

// A third on each side keeps the window from wrapping onto itself: 9 pixels give 3 a side, 7 in
// all, and fewer than 3 pixels give 0.
int CQuickTypeCreator::SmoothingWindow(int count) { return std::min(count / 3, kLargestWindow); }

PointI CQuickTypeCreator::GetBestOutlinePoint(const CBorderTracer::BorderInfo* border) const {
  const std::vector<PointI> p = Pixels(border);
  const int n = static_cast<int>(p.size());
  if (n == 0) return {0, 0};
  // Measured once per pixel, from the neighbours two steps away around the loop, so the weighted
  // sums below merely look values up.
  std::vector<double> straightness(p.size());
  for (int i = 0; i < n; ++i)
    straightness[static_cast<std::size_t>(i)] = KyvSoftware::Maths::SignedDotProductSquared(
        p[static_cast<std::size_t>((i - 2 + n) % n)], p[static_cast<std::size_t>(i)],
        p[static_cast<std::size_t>((i + 2) % n)]);
  const int w = SmoothingWindow(n);
  PointI result = p[0];
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < n; ++i) {
    double score = 0.0;
    for (int j = -w; j <= w; ++j) {
      const double weight = 1.0 / (std::abs(j) + 1);
      // Weights fall off as 1, 1/4, 1/9 with distance. The double remainder is needed because C++
      // keeps the sign: for n = 10, index -3 gives -3, then 7.
      score += weight * weight * straightness[static_cast<std::size_t>(((i + j) % n + n) % n)];
    }
    // The lowest score counts as straightest, and a tie stays with the earlier pixel.
    if (score < best) {
      best = score;
      result = p[static_cast<std::size_t>(i)];
    }
  }
  return result;
}

void CQuickTypeCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool, bool, bool, PointI, PointI,
                                          std::bitset<64>&) {
  if (!borderTracer || borderTracer->GetBorderPoints() == nullptr || outlinePoints.empty()) return;
  // Shifts a copy, so outlinePoints stays area-local and a second extraction does not add the
  // position twice.
  std::vector<PointI> points = outlinePoints;
  Shift(points, areaPosition);
  const int n = static_cast<int>(points.size());
  std::unique_ptr<ShapeListObjects::MyObject> line;
  auto runLine = [&](auto object) {
    ShapeListObjects::SetLinePointsImpl(*object, points.data(), Kinds(pointTypes), n);
    const auto length = static_cast<std::uint32_t>(parameters.runLength);
    // The length is written straight into the field, so the object is marked dirty by hand, and
    // just when the value really changes.
    if (object->stitchLength != length) {
      object->stitchLength = length;
      object->SetDirty(true);
    }
    line = std::move(object);
  };
  switch (quickType) {
    case QuickBorder:
      line = std::make_unique<ShapeListObjects::SSatinLine>(points.data(), Kinds(pointTypes), n, parameters.satinWidth,
                                                            parameters.satinDensity);
      break;
    case QuickRun: runLine(std::make_unique<ShapeListObjects::SRunningStitch>()); break;
    case QuickDoubleRun: runLine(std::make_unique<ShapeListObjects::SDoubleStitch>()); break;
    case QuickTripleRun: runLine(std::make_unique<ShapeListObjects::STripleStitch>()); break;
    case QuickMotif: {
      auto motifLine = std::make_unique<ShapeListObjects::SMotifLine>(points.data(), Kinds(pointTypes), n);
      motifLine->SetParameters(motif);
      line = std::move(motifLine);
      break;
    }
    default: return;
  }
  std::unique_ptr<ShapeListObjects::MyObject> converted = line->ConvertObject(ShapeListObjects::eArea, 0);
  line.reset();
  auto* area = dynamic_cast<ShapeListObjects::SArea*>(converted.get());
  // If the conversion yields no area object, nothing is appended and converted frees whatever it
  // holds.
  if (area == nullptr) return;
  if (applique->enabled) area->CopyProperties(&applique->area);
  else area->appliqueMethod = ShapeListObjects::SArea::NoApplique;
  // The line built above has already been released, so the underlay is set on the satin line found
  // inside the area.
  if (quickType == QuickBorder) {
    if (auto* satin = dynamic_cast<ShapeListObjects::SSatinLine*>(area->line.get()))
      satin->underlay = parameters.satinUnderlay != 0;
  }
  list.push_back(converted.release());
}

// ---- CSatinCreator

CSatinCreator::CSatinCreator(const CITCParameters& p) : CBaseCreator(p) {}
// Defined here, where COutlineToSatin is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
CSatinCreator::~CSatinCreator() = default;

// Takes ownership of the engine and deletes the one held before.
void CSatinCreator::SetOTS(KyvSoftware::COutlineToSatin* ots) { outlineToSatin.reset(ots); }

bool CSatinCreator::SetupFromImageArea(KyvSoftware::CImageArea* area) {
  // A null area leaves the position as it was, and the call still reports success.
  if (area != nullptr) areaPosition = area->position;
  return true;
}

void CSatinCreator::ExtractCanObjects(ShapeListObjects::CShapeList& list, bool connectObjects, bool, bool,
                                      PointI start, PointI end, std::bitset<64>&) {
  if (!outlineToSatin) return;
  outlineToSatin->ProcessSatin(list, start + areaPosition, end + areaPosition, connectObjects, 0);
}

}  // namespace StitchCreatorClasses
