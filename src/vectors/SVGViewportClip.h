#pragma once
// The viewport of a nested "svg" element, which clips what it holds (SVG's overflow
// hidden). A drawing holds no clip: a shape wholly outside the viewport is left out, one
// wholly inside is kept, and one that crosses its edge is cut there. What cannot be cut is
// drawn whole and named.
#include <cstddef>
#include <span>
#include <vector>

#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "vectors/SVGPathRecords.h"

namespace KyvSoftware::RorodIdev {

struct SVGViewportClip {
  CMatrix3x3 toViewport;        // drawing space to the space the viewport stands in
  CommonTypes::RectF viewport;  // in that space
  std::size_t depth = 0;        // of its "svg" element among the open elements
};

// How skippedValues names a shape drawn whole across a viewport's edge, as it could not be
// cut.
inline constexpr const char* kViewportClipDropped =
    "svg viewport clip: dropped, so what crosses its edge is drawn whole and the look changes";

struct ViewportPlacement {
  // The depth of the deepest viewport the shape lies wholly outside of, lines included.
  optional<std::size_t> outsideOf;
  // It crosses the edge of a viewport it is not outside of.
  bool crossing = false;
};

// Where the records of one shape lie against the viewports; toDrawing takes the records
// to drawing space (their line widths with them).
ViewportPlacement PlaceInViewports(std::span<const CCardinalPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips);
ViewportPlacement PlaceInViewports(std::span<const CKyvBezierPathData> shape, const CMatrix3x3& toDrawing,
                                   const std::vector<SVGViewportClip>& clips);

// What the cuts to viewports may still do in one import, in units of some tens of
// nanoseconds, charged before each step: a section looked at costs a few, a crossing
// found by bisection some tens, a corner/curve record's curve a few a point.
struct ViewportCutWork {
  double left = double(std::size_t{1} << 23);
};

enum class ViewportCut { Unchanged, Cut, Uncut };

// Cuts the records of one path (drawing space) to the viewports: a fill (a closed record
// of a fill colour) to its part inside, closed along the edge so that it fills there what
// it filled by the even-odd rule, its curves kept where they lie inside and only the
// crossings cut; a line where it leaves, as open sub-paths (its width is not cut). Where anything is cut, the records become the fill's (no
// line) and then the line's (no fill), each part joined into one path. Uncut, the records
// as they were, when they cannot be cut: a space without inverse, points beyond what the
// drawing holds, or past the work left (once it is spent, at once, without a look).
ViewportCut CutToViewports(std::vector<CCardinalPathData>& path, const std::vector<SVGViewportClip>& clips,
                           ViewportCutWork& work);
ViewportCut CutToViewports(std::vector<CKyvBezierPathData>& path, const std::vector<SVGViewportClip>& clips,
                           ViewportCutWork& work);

}  // namespace KyvSoftware::RorodIdev
