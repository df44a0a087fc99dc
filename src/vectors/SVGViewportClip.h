#pragma once
// The viewport of a nested "svg" element, which clips what it holds (SVG's overflow
// hidden). A drawing holds no clip: a shape wholly outside the viewport is left out, one
// wholly inside is kept, and one that crosses its edge is drawn whole and named.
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

// How skippedValues names a shape drawn whole across a viewport's edge.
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

}  // namespace KyvSoftware::RorodIdev
