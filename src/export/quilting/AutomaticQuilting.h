#pragma once
// Automatic quilting: the connected line areas of the quilting bitmap cut out by a flood
// fill, each traced into one centre line by the satin tracer, the lines put in sewing
// order; and the preview pictures of the result and of the areas. Coordinates are pixel
// positions of the quilting bitmap, column first.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "export/quilting/EmbroideryBitmapForQuilting.h"
#include "export/quilting/QuiltingAsDrawn.h"
#include "export/quilting/QuiltingDirection.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"

namespace ShapeListObjects {
class CShapeList;
}
namespace KyvSoftware {
class CQuickSatin;
}

namespace KyvSoftware::RorodIdev::ExportQuilting {

using CommonTypes::SizeI;

// One 4-connected area of the bitmap, held in a region cropped to the area's box plus a
// one-pixel border, so that memory grows with the areas' boxes and not with areas x bitmap.
struct TracePart {
  // size.width x size.height values row by row: 1 for the area's pixels, 0 elsewhere.
  // Empty where the runs below hold the area instead.
  std::vector<std::int32_t> region;
  // Where region is empty: the area's pixels as runs of region rows (y, columns x1 to x2,
  // region positions), in row order and left to right, the region's 1s and nothing else.
  std::vector<QuiltingLineRun> runs;
  SizeI size{0, 0};
  // Bitmap position of region's first pixel; may lie outside the bitmap by the border.
  PointI offset{0, 0};
  // Filled by ReorderTraceParts or with the region, offset added: the area's pixel of
  // least (greatest) x, the topmost of that column.
  optional<PointI> leftmost;
  optional<PointI> rightmost;
  // Set where leftmost and rightmost were found with the region, as ReorderTraceParts
  // finds them: it then leaves them as they are.
  bool extremesFound = false;
  // The area's pixel count where it was found with the region, else 0.
  std::size_t pixelCount = 0;
  // Size of the whole bitmap. The tracer's thinning allowance grows with the map it is
  // given, so a cropped region is traced with the allowance of the whole bitmap.
  SizeI bitmapSize{0, 0};
};

// Start or end left to the tracer.
inline constexpr PointI kNoTracePoint{2147483647, 2147483647};

// Traces one part into line objects appended to list. start and end are positions in the
// part's region (kNoTracePoint: none), and so are the points of the objects; false when
// the trace fails.
using PartTracer = std::function<bool(const TracePart& part, PointI start, PointI end,
                                      ShapeListObjects::CShapeList& list)>;

// The areas of non-zero pixels, in the row order of their first pixels; areas touching
// only at a corner are separate. At most 1,000,000 areas.
std::vector<TracePart> ExtractTracePartsByFloodFill(const EmbroideryBitmapForQuilting& bitmap);
// The same parts of a grid of the given size given by its runs of line pixels (the longest
// of each row, in row order).
std::vector<TracePart> ExtractTracePartsFromRuns(std::span<const QuiltingLineRun> runs, SizeI size);
// The same parts with their pixels held as runs rather than spread into regions: every
// function here takes either and answers alike.
std::vector<TracePart> ExtractTracePartsAsRuns(std::span<const QuiltingLineRun> runs, SizeI size);
// Fills leftmost and rightmost of every part; direction 1 moves the part reaching furthest
// left to the front, direction 2 the one reaching furthest right (earliest of equals).
std::vector<TracePart> ReorderTraceParts(std::vector<TracePart>&& parts, EExportQuiltingDirection direction);
// The traced lines in sewing order, as pixel lines in bitmap positions. The first part is
// asked to run between its leftmost and rightmost pixels as the direction says; each later
// one, the part nearest to the last line's end, to start at its pixel nearest to that end.
// A part whose trace fails or yields no running line adds nothing.
StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             const PartTracer& tracer);
StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction);

// What the sewing is done with: its spent lists and tracers and the parts. Let go as one
// piece beside other work on the cores, they cost the sewing no time; several cores
// letting go of them at once wait on each other in the allocator.
struct SewingLeftovers {
  SewingLeftovers();
  ~SewingLeftovers();
  SewingLeftovers(const SewingLeftovers&) = delete;
  SewingLeftovers& operator=(const SewingLeftovers&) = delete;
  // Lets go of the lists, then the tracers, then the parts.
  void LetGo() noexcept;
  std::vector<std::unique_ptr<ShapeListObjects::CShapeList>> lists;
  std::vector<std::unique_ptr<CQuickSatin>> tracers;
  std::vector<TracePart> parts;
};
// The same lines, what the sewing is done with left in leftovers.
StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             SewingLeftovers& leftovers);
// What is done to each line after it is made, on its own: called on the cores for every
// line, in no order, before StitchInSequence returns with copies of the lines as it left
// them. The line's storage is kept for the next line on its core: a finish that keeps its
// room (BreakupPixelLineInItsRoom) costs the allocator nothing.
using LineFinish = std::function<void(StitchLine& line)>;
// The same, each line finished by finish on the other cores while the later ones are sewn.
StitchLines StitchInSequence(std::vector<TracePart> parts, EExportQuiltingDirection direction,
                             SewingLeftovers& leftovers, const LineFinish& finish);

// The satin tracer in single-trace mode (parameter 20), without control-point reduction,
// seeded at the region's first pixel. An absent end aims at the bitmap's origin.
bool ExtractQuickSatin(const TracePart& part, PointI start, PointI end, ShapeListObjects::CShapeList& list);

// A transparent picture of the bitmap's size with the lines drawn as by
// ProducePreviewFromResultImpl, and the bitmap's rectangle in document units. Nothing
// changes without a bitmap.
void ProducePreviewFromResult(const StitchLines& lines, const optional<EmbroideryBitmapForQuilting>& bitmap,
                              std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect);
// The same on blank where it is a transparent picture of the bitmap's size that is not
// premultiplied, whose memory then need not be cleared again; on a fresh picture otherwise.
void ProducePreviewFromResultOn(std::unique_ptr<Graphics::CColourMap32bit> blank, const StitchLines& lines,
                                const optional<EmbroideryBitmapForQuilting>& bitmap,
                                std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect);
// The same picture with every part's area painted in the next colour of MakeRandColourMaker.
void ProducePreviewFromTraceParts(const std::vector<TracePart>& parts,
                                  const optional<EmbroideryBitmapForQuilting>& bitmap,
                                  std::shared_ptr<Graphics::CColourMap32bit>& picture, CommonTypes::RectF& rect);
// A fresh source of light random colours, 0xAARRGGBB, always the same sequence.
std::function<std::uint32_t()> MakeRandColourMaker();

}  // namespace KyvSoftware::RorodIdev::ExportQuilting
