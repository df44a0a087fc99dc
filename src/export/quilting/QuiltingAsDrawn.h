#pragma once
// Quilting as drawn: every visible path line flattened into a pixel line in document
// units, the lines put in sewing order and thinned into stitch points, and the preview
// picture of stitch lines shared with the automatic route.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "export/quilting/QuiltingDirection.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

class CNode;

namespace ExportQuilting {

using CommonTypes::PointI;
using CommonTypes::RectI;
using StitchLine = std::vector<PointI>;
using StitchLines = std::vector<StitchLine>;

// The pixels of the integer line from a to b, both ends included; equal ends give one.
// The error term is the one every quilting line and preview shares, so that the lines of
// both routes step alike.
std::vector<PointI> BresenhamLine(PointI a, PointI b);
// The same pixels handed one by one to visit, without a list.
template <class Visit>
void ForEachBresenhamPixel(PointI a, PointI b, Visit visit);

// One flattened curve of a path. Points are changed only through SetPoints, which keeps
// the ends and bounds true.
struct PixelPart {
  PixelPart() = default;
  explicit PixelPart(std::vector<PointI> list) { SetPoints(std::move(list)); }

  // Takes the points over and recomputes the ends and bounds.
  void SetPoints(std::vector<PointI> list);

  optional<PointI> minEnd;  // the smaller end point by x, then y; absent without points
  optional<PointI> maxEnd;  // the larger one
  optional<RectI> bounds;   // inclusive on all four sides
  std::vector<PointI> points;
};

// One part per curve of every path node whose line is visible, in pre-order. Sections
// that cannot be held in integer document units (not finite, beyond about 100 m, or a
// section of more than a million pixels) are left out.
std::vector<PixelPart> ExtractPixelPartsFromRootNode(const CNode* root);
// Direction 1 moves the part with the least left edge to the front, direction 2 the one
// with the greatest right edge (the earliest of equals), swapping it with the first.
std::vector<PixelPart> ReorderPixelParts(std::vector<PixelPart>&& parts, EExportQuiltingDirection direction);
// The parts' points as lines in sewing order: after the first, always the part with the
// nearest end, entered at that end. No travel between lines is added.
StitchLines StitchInSequence(std::vector<PixelPart> parts, EExportQuiltingDirection direction);

// Replaces a pixel line by its stitch points: the ends, the corners met beyond the scan
// and in between points at most 20 source points apart whose straight stitch stays within
// 1.5 units of the line. One point becomes two copies of it.
void BreakupPixelLine(std::vector<PointI>& line);
// The same stitch points written over the line in its own storage, whose room stays as it
// was: a line kept for the next one is then broken up without the allocator.
void BreakupPixelLineInItsRoom(std::vector<PointI>& line);

// A transparent picture of the lines' bounds widened by 5 units, one pixel per unit, and
// its rectangle in document units. Without points, or beyond kLargestPreviewPixels,
// picture and rectangle stay as they were.
void ProducePreviewFromResult(const StitchLines& lines, std::shared_ptr<Graphics::CColourMap32bit>& picture,
                              CommonTypes::RectF& rect);
// Draws the lines moved by the offset: three-pixel black strokes, and dotted one-pixel
// connections from each line's end to the next line's start. Pixels off the picture are
// left out.
void ProducePreviewFromResultImpl(int offsetX, int offsetY, Graphics::CColourMap32bit& picture,
                                  const StitchLines& lines);

// Largest preview or quilting grid made, in pixels (one per tenth of a millimetre): 1 GiB
// of pixels, a drawing of about 1.6 x 1.6 m.
inline constexpr std::int64_t kLargestPreviewPixels = std::int64_t{1} << 28;

template <class Visit>
void ForEachBresenhamPixel(PointI a, PointI b, Visit visit) {
  // 64-bit arithmetic: the ends may lie anywhere in the int range.
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  int sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  if (sx == 0 && sy == 0) sy = 1;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const std::int64_t A = 2 * adx;
  const std::int64_t B = 2 * ady;
  std::int64_t x = a.x;
  std::int64_t y = a.y;
  visit(PointI{a.x, a.y});
  if (B < A) {
    std::int64_t e = B - adx;
    for (std::int64_t i = 0; i < adx; ++i) {
      if (e >= 0) {
        y += sy;
        e -= A;
      }
      x += sx;
      e += B;
      visit(PointI{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
  } else {
    std::int64_t e = A - ady;
    for (std::int64_t i = 0; i < ady; ++i) {
      if (e >= 0) {
        x += sx;
        e -= B;
      }
      y += sy;
      e += A;
      visit(PointI{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
  }
}

}  // namespace ExportQuilting
}  // namespace KyvSoftware::RorodIdev
