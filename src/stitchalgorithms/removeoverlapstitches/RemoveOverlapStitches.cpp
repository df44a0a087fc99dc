/*
 * Removes covered stitches from classic designs: the coverage of a design is painted into a mask,
 * the mask is traced into polygons, and polygons are cut out of a design. The pair pass, the
 * tracing and the polygon walk come from the shared core, which calls back into the steps here
 * that depend on IDesign. Polygons travel as three lists: all points end to end, the point count
 * of each polygon, and the positions of the outlines among those counts. Counts 40, 12, 30 with
 * outline positions 0, 2 mean that the 12 points are a hole of the first outline.
 */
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

bool CRemoveOverlapStitches::RemoveStitchesInShape(const std::vector<PointI>& points,
                                                   const std::vector<int>& pointCounts,
                                                   const std::vector<int>& outlineIndices,
                                                   IDesign* design, const ProgressBlock* block) {
  if (pointCounts.empty() || design == nullptr) return false;
  // The copy must be taken before the first cut. Cutting an outline also removes the stitches that
  // lie in its holes, and they can then be fetched only from this copy.
  const std::unique_ptr<IDesign> saved = CopyOf(*design);
  return Core::WalkCutPolygons(
      points, pointCounts, outlineIndices, saved->GetDesignRectangle(),
      Core::OverlapProgress(progress), block,
      [design](const PointI* polygon, int count) {
        const auto cut = CutOutDesignWithPolygon(design, polygon, count, false, true, false, false,
                                                 nullptr, nullptr);
        if (!cut) return false;
        // The caller keeps its own pointer to design, so the result is copied into that object. A
        // null cut leaves it as it was and counts as no change.
        CSimpleDesign::Copy(*cut, *design, true);
        return true;
      },
      [design, &saved](const PointI* polygon, int count) {
        // For a hole the piece comes from the uncut copy and is appended to design. A missing or
        // empty piece is dropped before the merge, so it does not count as a change.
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

RectI CRemoveOverlapStitches::Bounds(const IDesign* design) {
  if (design == nullptr) return {1, 1, 0, 0};
  return design->GetDesignRectangle();
}

void CRemoveOverlapStitches::ReplaceContent(IDesign& design, const IDesign& cut) const {
  // Read before the copy and set again after it, so the design ends with its own notes and not
  // those of the cut.
  const std::wstring notes = design.GetDesignNotes();
  CSimpleDesign::Copy(cut, design, false);
  design.SetDesignNotes(notes);
}

std::unique_ptr<IDesign> CRemoveOverlapStitches::CopyOf(const IDesign& design) {
  auto copy = std::make_unique<CSimpleDesign>();
  CSimpleDesign::Copy(design, *copy, true);
  return copy;
}

std::unique_ptr<Graphics::BWMap> CRemoveOverlapStitches::CreateDesignMonoDrawing(IDesign* design,
                                                                                 RectI rect) {
  if (design == nullptr || design->GetStitchCount() == 0) return nullptr;
  std::unique_ptr<Graphics::BWMap> mask = Core::MakeClearMask(rect);
  if (!mask) return nullptr;
  auto reader = std::as_const(*design).GetStitchReader();
  reader->First();
  if (reader->IsDone()) return mask;
  // The painter starts at the first item's position and the loop begins with that same item, so a
  // segment to it has no length. An empty reader has returned above, since it has no current item.
  Core::CoveragePainter painter(*mask, rect, reader->GetCurrentItem().position);
  // Tells whether the segment to the next item may be thread; each case leaves it set for the item
  // after. For stitch, trim, visible jump, stitch: the segment to the trim is drawn, the one to
  // the jump is not, and the last one is drawn because the jump set draw back to true.
  bool draw = true;
  for (; !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    switch (stitch.type) {
      case kAbsStitchColourChange: {
        // A negative index names no colour: a zero-filled record.
        const std::size_t index = stitch.colourIndex < 0 ? design->GetColourCount()
                                                         : static_cast<std::size_t>(stitch.colourIndex);
        // For a negative colourIndex the index equals the colour count, one past the last colour,
        // and not the huge number a plain cast would give.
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
        // An invisible normal stitch hides just the segment leading to it, as draw returns to true
        // below. For other types in this branch the visible flag is ignored.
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

void CRemoveOverlapStitches::GetDesignCutlines(IDesign* design, std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, int borderInset,
                                               bool withHoles) {
  TraceCoverage(design, points, pointCounts, outlineIndices, borderInset,
                [&](std::vector<int>& image, std::uint32_t width, std::uint32_t height) {
                  const SizeI size{static_cast<std::int32_t>(width),
                                   static_cast<std::int32_t>(height)};
                  if (borderInset >= 0) {
                    GetBorderPolygons(image.data(), size, points, pointCounts, outlineIndices,
                                      withHoles, borderInset);
                    return;
                  }
                  // Growing past the image's extent covers it all the same.
                  const std::int64_t grow = -static_cast<std::int64_t>(borderInset);
                  // The negation above is done in 64 bits because the lowest int has no positive
                  // counterpart. On a 200 by 100 image the extent is 302: an inset of -5 dilates
                  // by 5, one of -1000 by 302.
                  const std::int64_t extent = std::int64_t{width} + height + 2;
                  Graphics::CImageEnhance::DilateBWBitmapByN(
                      image, width, height, static_cast<std::uint32_t>(std::min(grow, extent)),
                      Graphics::CImageEnhance::eDilateCircular);
                  GetBorderPolygons(image.data(), size, points, pointCounts, outlineIndices,
                                    withHoles, 0);
                });
}

void CRemoveOverlapStitches::GetBorderPolygons(const int* image, SizeI size,
                                               std::vector<PointI>& points,
                                               std::vector<int>& pointCounts,
                                               std::vector<int>& outlineIndices, bool withHoles,
                                               int borderInset) {
  const auto append = [&](const Maths::CBorderTracer::BorderInfo& info, bool outline) {
    std::vector<PointI> polygon;
    Maths::ConvertShapeToPolygon(polygon, info.points, info.cornerMarks, info.count, 15);
    CloseRing(polygon);
    if (borderInset > 0) Maths::OffsetPolygon6D(polygon, static_cast<unsigned>(borderInset), outline);
    // Taken before the count is pushed, so it is this polygon's own index in pointCounts.
    if (outline) outlineIndices.push_back(static_cast<int>(pointCounts.size()));
    points.insert(points.end(), polygon.begin(), polygon.end());
    pointCounts.push_back(static_cast<int>(polygon.size()));
  };
  const auto region = [&](Maths::CBorderTracer& tracer,
                          const Maths::CBorderTracer::BorderInfo& outline) {
    append(outline, true);
    // Holes follow their outline directly, so the polygons up to the next outline index belong to
    // it. GetFirstHole is only the test and start of the walk; the borders come from GetNextHole
    // until it returns null.
    if (withHoles && tracer.GetFirstHole())
      while (const auto* hole = tracer.GetNextHole()) append(*hole, false);
  };
  Core::TraceRegions(image, size, points, pointCounts, outlineIndices, region);
}

}  // namespace KyvSoftware::StitchAlgorithms
