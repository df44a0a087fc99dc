#include "stitchalgorithms/removeoverlapstitches/RemoveOverlapStitches.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "graphics/ImageEnhance.h"
#include "maths/BorderTracer.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/PolygonOffset.h"
#include "stitchalgorithms/designcutter/DesignSplitter.h"
#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"
#include "stitchformats/AbsStitch.h"
#include "stitchformats/SimpleDesign.h"

namespace KyvSoftware::StitchAlgorithms {

namespace Core = OverlapRemoval;

namespace {

std::unique_ptr<CSimpleDesign> CopyOf(const IDesign& design) {
  auto copy = std::make_unique<CSimpleDesign>();
  CSimpleDesign::Copy(design, *copy, true);
  return copy;
}

// The design cut-out takes closed polygons only.
void CloseRing(std::vector<PointI>& ring) {
  if (!ring.empty() && !(ring.front() == ring.back())) ring.push_back(ring.front());
}

}  // namespace

bool RemoveOverlapStitches(const std::vector<IDesign*>& designs, bool skipThinOverlaps,
                           bool wrapAround, int borderInset, ISubThreadProgress* progress) {
  CRemoveOverlapStitches worker(progress, wrapAround, borderInset);
  return worker.GetCutDesigns(designs, skipThinOverlaps);
}

void GetDesignCutlines(IDesign* design, std::vector<PointI>& points, std::vector<int>& pointCounts,
                       std::vector<int>& outlineIndices, int borderInset, bool withHoles) {
  CRemoveOverlapStitches::GetDesignCutlines(design, points, pointCounts, outlineIndices,
                                            borderInset, withHoles);
}

bool CRemoveOverlapStitches::GetCutDesigns(const std::vector<IDesign*>& designs,
                                           bool skipThinOverlaps) {
  return Core::RunPairPass<true>(*this, Core::OverlapProgress(progress), designs,
                                 skipThinOverlaps, wrapAround);
}

std::unique_ptr<IDesign> CRemoveOverlapStitches::CutDesignUsingAnotherDesign(
    IDesign* design, IDesign* another, const ProgressBlock* block) {
  if (design == nullptr) return nullptr;
  if (another == nullptr) return CopyOf(*design);
  AssignProgressPosition(block, 0.1);
  Core::CutLines lines;
  GetDesignCutlines(another, lines.points, lines.pointCounts, lines.outlineIndices, borderInset,
                    true);
  std::unique_ptr<CSimpleDesign> copy = CopyOf(*design);
  ProgressBlock sub;
  const ProgressBlock* subBlock = nullptr;
  if (block != nullptr) {
    sub = {block->start + 0.2 * block->span, 0.8 * block->span};
    subBlock = &sub;
    AssignProgressPosition(subBlock, 0.0);
  }
  if (!RemoveStitchesInShape(lines.points, lines.pointCounts, lines.outlineIndices, copy.get(),
                             subBlock))
    return nullptr;
  return copy;
}

bool CRemoveOverlapStitches::RemoveStitchesInShape(const std::vector<PointI>& points,
                                                   const std::vector<int>& pointCounts,
                                                   const std::vector<int>& outlineIndices,
                                                   IDesign* design, const ProgressBlock* block) {
  if (pointCounts.empty() || design == nullptr) return false;
  const std::unique_ptr<CSimpleDesign> saved = CopyOf(*design);
  return Core::WalkCutPolygons(
      points, pointCounts, outlineIndices, saved->GetDesignRectangle(),
      Core::OverlapProgress(progress), block,
      [design](const PointI* polygon, int count) {
        const auto cut = CutOutDesignWithPolygon(design, polygon, count, false, true, false, false,
                                                 nullptr, nullptr);
        if (!cut) return false;
        CSimpleDesign::Copy(*cut, *design, true);
        return true;
      },
      [design, &saved](const PointI* polygon, int count) {
        const auto part = CutOutDesignWithPolygon(saved.get(), polygon, count, true, true, false,
                                                  false, nullptr, nullptr);
        if (!part || part->GetStitchCount() == 0) return false;
        CSimpleDesign::MergeDesign(*design, *part, false, true);
        return true;
      });
}

void CRemoveOverlapStitches::AttachAdditionalDesign(IDesign& design, const IDesign& additional) {
  CSimpleDesign::MergeDesign(design, additional, false, true);
}

bool CRemoveOverlapStitches::IsToRemoveOverlap(IDesign* a, IDesign* b) {
  const RectI ba = Bounds(a), bb = Bounds(b);
  if (!Core::IsValidBounds(ba) || !Core::IsValidBounds(bb) || !Core::BoundsOverlap(ba, bb))
    return false;
  return !IsThinOverlap(a, b, Core::BoundsIntersection(ba, bb));
}

void CRemoveOverlapStitches::AssignProgressPosition(const ProgressBlock* block, double fraction) {
  Core::OverlapProgress(progress).AssignProgressPosition(block, fraction);
}

void CRemoveOverlapStitches::ReportProgress(int percent) {
  Core::OverlapProgress(progress).ReportProgress(percent);
}

bool CRemoveOverlapStitches::ToStop() { return Core::OverlapProgress(progress).ToStop(); }

RectI CRemoveOverlapStitches::Bounds(const IDesign* design) const {
  if (design == nullptr) return {1, 1, 0, 0};
  return design->GetDesignRectangle();
}

void CRemoveOverlapStitches::ReplaceContent(IDesign& design, const IDesign& cut) const {
  const std::wstring notes = design.GetDesignNotes();
  CSimpleDesign::Copy(cut, design, false);
  design.SetDesignNotes(notes);
}

std::unique_ptr<Graphics::BWMap> CRemoveOverlapStitches::CreateDesignMonoDrawing(IDesign* design,
                                                                                 RectI rect) {
  if (design == nullptr || design->GetStitchCount() == 0) return nullptr;
  std::unique_ptr<Graphics::BWMap> mask = Core::MakeClearMask(rect);
  if (!mask) return nullptr;
  auto reader = std::as_const(*design).GetStitchReader();
  reader->First();
  if (reader->IsDone()) return mask;
  Core::CoveragePainter painter(*mask, rect, reader->GetCurrentItem().position);
  bool draw = true;
  for (; !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    switch (stitch.type) {
      case kAbsStitchColourChange: {
        // A negative index names no colour: a zero-filled record.
        const std::size_t index = stitch.colourIndex < 0 ? design->GetColourCount()
                                                         : static_cast<std::size_t>(stitch.colourIndex);
        const ColourData colour = design->GetColour(index);
        painter.StartColourBlock(stitch.position, GetThreadWidth(colour), BlockIsCutwork(colour));
        draw = true;
        break;
      }
      case kAbsStitchJump:
        // A hidden jump leaves the next segment undrawn too.
        painter.SegmentTo(stitch.position, false);
        draw = stitch.visible != 0;
        break;
      case kAbsStitchTrim:
        painter.SegmentTo(stitch.position, draw);
        draw = false;
        break;
      default:
        if (stitch.type == kAbsStitchNormal && stitch.visible == 0) draw = false;
        painter.SegmentTo(stitch.position, draw);
        draw = true;
        break;
    }
  }
  return mask;
}

int CRemoveOverlapStitches::GetThreadWidth(const ColourData& colour) {
  return Core::ThreadWidthOfIndex(static_cast<std::int64_t>(colour.weight));
}

bool CRemoveOverlapStitches::BlockIsCutwork(const ColourData& colour) {
  const std::string manufacturer = ColourDataText(colour.manufacturer, 39);
  return manufacturer.size() >= 7 && manufacturer.find("Cutwork") != std::string::npos;
}

bool CRemoveOverlapStitches::IsLongCutworkStitch(const PointI& a, const PointI& b) {
  return Core::IsLongCutworkStitch(a, b);
}

bool CRemoveOverlapStitches::StrictLineOutsideRect(const PointI& a, const PointI& b, RectI rect) {
  return Core::StrictLineOutsideRect(a, b, rect);
}

bool CRemoveOverlapStitches::IsThinOverlap(IDesign* a, IDesign* b, RectI rect) {
  const std::unique_ptr<Graphics::BWMap> maskA = CreateDesignMonoDrawing(a, rect);
  if (!maskA) return false;
  const std::unique_ptr<Graphics::BWMap> maskB = CreateDesignMonoDrawing(b, rect);
  if (!maskB) return false;
  return Core::IsThinOverlapOfMasks(*maskA, *maskB);
}

void CRemoveOverlapStitches::IntersectTwoMasks(SizeI size, const std::vector<int>& a,
                                               const std::vector<int>& b, std::vector<int>& out) {
  Core::IntersectTwoMasks(size, a, b, out);
}

bool CRemoveOverlapStitches::FastTestThinImage(std::vector<int>& image, SizeI size,
                                               double thinLength, double wideLength) {
  return Core::FastTestThinImage(image, size, thinLength, wideLength);
}

void CRemoveOverlapStitches::GetDesignCutlines(IDesign* design, std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, int borderInset,
                                               bool withHoles) {
  points.clear();
  pointCounts.clear();
  outlineIndices.clear();
  if (design == nullptr || design->GetStitchCount() == 0) return;
  const RectI bounds = design->GetDesignRectangle();
  if (!Core::IsValidBounds(bounds)) return;
  int widest = 4;
  for (std::size_t i = 0; i < design->GetColourCount(); ++i)
    widest = std::max(widest, GetThreadWidth(design->GetColour(i)));
  const std::int64_t grow = borderInset < 0 ? -static_cast<std::int64_t>(borderInset) : 0;
  RectI rect{};
  if (!Core::GrowRect(bounds, widest + 1 + grow, rect)) return;
  const std::unique_ptr<Graphics::BWMap> mask = CreateDesignMonoDrawing(design, rect);
  if (!mask) return;
  std::vector<int> image;
  std::uint32_t width = 0, height = 0;
  mask->ExtractBitmapData(image, width, height);
  const SizeI size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  if (grow > 0) {
    // Growing past the image's extent covers it all the same.
    const std::int64_t extent = std::int64_t{width} + height + 2;
    Graphics::CImageEnhance::DilateBWBitmapByN(image, width, height,
                                              static_cast<std::uint32_t>(std::min(grow, extent)),
                                              Graphics::CImageEnhance::eDilateCircular);
    GetBorderPolygons(image.data(), size, points, pointCounts, outlineIndices, withHoles, 0);
  } else {
    GetBorderPolygons(image.data(), size, points, pointCounts, outlineIndices, withHoles, borderInset);
  }
  for (PointI& p : points) {
    p.x += rect.left;
    p.y += rect.top;
  }
}

void CRemoveOverlapStitches::GetBorderPolygons(const int* image, SizeI size,
                                               std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, bool withHoles,
                                               int borderInset) {
  Maths::CBorderTracer tracer;
  tracer.size = size;
  tracer.bitmap = image;
  tracer.CreateBorderPoints();
  points.clear();
  pointCounts.clear();
  outlineIndices.clear();

  const auto append = [&](const Maths::CBorderTracer::BorderInfo& info, bool outline) {
    std::vector<PointI> polygon;
    Maths::ConvertShapeToPolygon(polygon, info.points, info.cornerMarks, info.count, 15);
    CloseRing(polygon);
    if (borderInset > 0) Maths::OffsetPolygon6D(polygon, static_cast<unsigned>(borderInset), outline);
    if (outline) outlineIndices.push_back(static_cast<int>(pointCounts.size()));
    points.insert(points.end(), polygon.begin(), polygon.end());
    pointCounts.push_back(static_cast<int>(polygon.size()));
  };
  for (int region = 1; region <= tracer.shapeCount; ++region) {
    tracer.selectedLabel = region;
    const auto* outline = tracer.GetBorderPoints();
    if (outline == nullptr || outline->count < 1) continue;
    append(*outline, true);
    if (withHoles && tracer.GetFirstHole())
      while (const auto* hole = tracer.GetNextHole()) append(*hole, false);
  }
}

}  // namespace KyvSoftware::StitchAlgorithms
