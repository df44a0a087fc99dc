#pragma once
// The area of a fill shrunk on a raster for its underlay: every inside pixel gets its
// city-block distance from the outline, the pixels at least the shrink distance inside
// are kept, and so is a thin line along the ridge of the distance map, so that parts too
// narrow for the shrink still get an underlay line along their middle. The kept pixels
// are traced back into outlines with holes. Integers in stitch units, one pixel a unit.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;

// Contours of one shape, outer first, then holes.
using ShapeContours = std::vector<std::vector<PointI>>;

enum PixelMaskingType : std::int32_t {
  ePixelMaskingNone = 0,
  ePixelMaskingClearInside = 1,  // outside distances, 0 inside
  ePixelMaskingInsideOnly = 2,   // inside distances, 0 outside
};

// Cells row by row over the bounds of the outline pixels: origin is their top left,
// farCorner one past their bottom right.
struct ShapeBitmapData {
  std::vector<std::int32_t> cells;
  PointI origin{0, 0};
  PointI farCorner{0, 0};

  SizeI Size() const { return {farCorner.x - origin.x, farCorner.y - origin.y}; }
};

// The shapes of the area (contours as vectors of points) shrunk by f; empty for f <= 0,
// and for an area too large to rasterise. A traced region of area 30 or less gives a
// shape without contours.
std::vector<ShapeContours> ShrinkShapeForUnderlay(const ShapeContours& contours, std::int32_t f);
// The same from closed pixel outlines, back to back with a count each.
std::vector<ShapeContours> ShrinkShapePixelLines(const std::vector<PointI>& pixels,
                                                 const std::vector<std::int32_t>& counts, std::int32_t f);
// The ways of finding the pixels a shrink keeps; each keeps the same pixels, Chosen takes
// the cheapest for the area.
enum class EShrinkWay { Chosen, CappedGrid, ByteGrid, Spans };
// The pixels ShrinkShapePixelLines keeps, as runs {x1, x2, y} from the outline's top left,
// found the given way where it applies to the area.
std::vector<std::array<std::int32_t, 3>> ShrinkKeptRuns(const std::vector<PointI>& pixels,
                                                        const std::vector<std::int32_t>& counts, std::int32_t f,
                                                        EShrinkWay way);
ShapeBitmapData GetShapeBitmapData(const std::vector<PointI>& pixels, const std::vector<std::int32_t>& counts,
                                   PixelMaskingType masking);

// Largest of the four side (or diagonal) neighbours of a cell; -1 for each outside the grid.
std::int32_t GetMaxOfNearestPoints(const std::vector<std::int32_t>& cells, SizeI size, std::int32_t index);
std::int32_t GetMaxOfNearestDiagonaalPoints(const std::vector<std::int32_t>& cells, SizeI size,
                                            std::int32_t index);
// A cell above 0 that equals the largest of its side neighbours (or, with diagonals,
// of its diagonal neighbours); a strict peak is none.
bool IsSkeletonPoint(const std::vector<std::int32_t>& cells, SizeI size, std::int32_t index, bool diagonals);
// Skeleton cells in index order; none when the size does not match the cells.
std::vector<std::int32_t> ExtractSkeletonPtIndexes(const std::vector<std::int32_t>& cells, SizeI size,
                                                   bool diagonals);
std::vector<PointI> ExtractSkeletonPoints(const std::vector<std::int32_t>& cells, SizeI size, bool diagonals);
// The cell and its side neighbours that are above 0 become value.
void PromoteSkeletonPoint(std::vector<std::int32_t>& cells, SizeI size, std::int32_t index, std::int32_t value);

namespace Helpers {

// The 8-connected pixel line through the points, no pixel twice in a row.
std::vector<PointI> PolylineToPixels(const std::vector<PointI>& points);

// Debugging dumps of a cell grid: a black and white TGA (non-zero cells white), a text
// picture (one line per row: "." for 0, digits and letters for 1 to 35, "#" above, "-"
// below 0), and that picture written line by line with the row numbers.
bool SaveBWMapAsTga(const std::vector<std::int32_t>& cells, SizeI size, const char* path);
std::string GetRepresentingString(const std::vector<std::int32_t>& cells, SizeI size);
void TraceRepresentingStringLineByLine(const std::vector<std::int32_t>& cells, SizeI size, std::ostream& out);

}  // namespace Helpers

}  // namespace ShapeListObjects
