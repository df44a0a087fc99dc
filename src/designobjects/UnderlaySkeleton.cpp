/*
 * Shrinks an outline with holes into the smaller shapes used for an underlay. Contours become
 * pixel lines, these are marked on a grid, and the cells inside get their distance from the
 * outline. Cells of at least f stay, and the ridge of parts too narrow for that is raised to f so
 * that they do not vanish. The runs that stay are traced back into contours in the input's
 * coordinates. ShrinkShapePixelLines does all of this on one reused grid, while the bitmap,
 * skeleton and promote functions offer the same steps singly on a plain vector.
 */
#include "designobjects/UnderlaySkeleton.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "designobjects/FillShape.h"
#include "fundamentals/ScratchBuffer.h"
#include "graphics/BWMap.h"
#include "graphics/ImageEnhance.h"
#include "maths/BorderTracer.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/ScanLineFill.h"

namespace ShapeListObjects {

namespace {

using KyvSoftware::kMaxFillCoordinate;
using KyvSoftware::kMaxFillRasterCells;
using KyvSoftware::kMaxFillRasterSide;

// Traced regions enclosing no more than this are too small for an underlay.
constexpr float kMinUnderlayArea = 30.0f;
// The summed longer axis of all segments an outline may have before it is refused.
constexpr std::int64_t kMaxOutlineLength = std::int64_t{1} << 22;

// Steps as {dx, dy}. MaxAround takes a maximum over them, so their order does not matter there.
constexpr int kSideOffsets[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr int kDiagonalOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The product is taken in 64 bits so that large sides cannot wrap round to a matching cell count.
// An empty grid never matches, which also keeps the index divisions by width away from zero.
bool GridMatches(const std::vector<std::int32_t>& cells, SizeI size) {
  return size.width > 0 && size.height > 0 &&
         std::int64_t{size.width} * size.height == static_cast<std::int64_t>(cells.size());
}

// Neighbours beyond the edge count as -1, below any distance, so they can never win against a real
// cell. The result is also -1 for an index outside the grid or a size that does not fit the cells.
std::int32_t MaxAround(const std::vector<std::int32_t>& cells, SizeI size, std::int32_t index,
                       const int (&offsets)[4][2]) {
  std::int32_t best = -1;
  if (!GridMatches(cells, size) || index < 0 || static_cast<std::size_t>(index) >= cells.size()) return best;
  const std::int32_t x = index % size.width, y = index / size.width;
  for (const auto& d : offsets) {
    const std::int32_t nx = x + d[0], ny = y + d[1];
    const std::int32_t v = nx < 0 || ny < 0 || nx >= size.width || ny >= size.height
                               ? -1
                               : cells[static_cast<std::size_t>(ny) * size.width + nx];
    best = std::max(best, v);
  }
  return best;
}

// Run before any pixel is made, since the pixel lines and the grid grow with these figures. The
// length adds the longer axis of each segment, so a step from (0,0) to (30,-40) counts 40. The
// segment from a contour's last point back to its first is not counted. Contours without points
// pass.
bool ContoursWithinLimits(const ShapeContours& contours) {
  std::int64_t length = 0;
  bool any = false;
  std::int64_t left = 0, right = 0, top = 0, bottom = 0;
  for (const std::vector<PointI>& contour : contours) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
      const std::int64_t x = contour[i].x, y = contour[i].y;
      if (std::llabs(x) > kMaxFillCoordinate || std::llabs(y) > kMaxFillCoordinate) return false;
      if (!any) {
        left = right = x;
        top = bottom = y;
        any = true;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (i > 0) length += std::max(std::llabs(x - contour[i - 1].x), std::llabs(y - contour[i - 1].y));
      if (length > kMaxOutlineLength) return false;
    }
  }
  return right - left <= kMaxFillRasterSide && bottom - top <= kMaxFillRasterSide;
}

}  // namespace

// An f of zero or less and an outline beyond the limits both give an empty result, the same as an
// outline without points.
std::vector<ShapeContours> ShrinkShapeForUnderlay(const ShapeContours& contours, std::int32_t f) {
  if (f <= 0 || !ContoursWithinLimits(contours)) return {};
  std::vector<PointI> pixels;
  std::vector<std::int32_t> counts;
  for (const std::vector<PointI>& contour : contours) {
    const std::vector<PointI> line = Helpers::PolylineToPixels(contour);
    pixels.insert(pixels.end(), line.begin(), line.end());
    // One count per contour, in step with the joined pixels, is how the later scan-line fill tells
    // the contours apart. A contour without points adds a zero.
    counts.push_back(static_cast<std::int32_t>(line.size()));
  }
  return ShrinkShapePixelLines(pixels, counts, f);
}

// Returns the grid with the corner that maps cell (0,0) back to the input. Empty cells mean there
// were no pixels or the area was over the limits. Masking types other than the two tested below
// leave the distances as marked, inside and outside.
ShapeBitmapData GetShapeBitmapData(const std::vector<PointI>& pixels, const std::vector<std::int32_t>& counts,
                                   PixelMaskingType masking) {
  ShapeBitmapData data;
  if (pixels.empty()) return data;
  const KyvSoftware::CommonTypes::RectI bounds =
      KyvSoftware::Maths::GetBoundingRectangle(pixels.data(), static_cast<int>(std::min<std::size_t>(pixels.size(), INT32_MAX)));
  // Both edges belong to the grid, so pixels from x = 3 to x = 7 need 5 columns. For the same
  // reason the limit below is one more than the largest side, and farCorner lies one past the last
  // pixel.
  const std::int64_t width = std::int64_t{bounds.right} + 1 - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} + 1 - bounds.top;
  if (width <= 0 || height <= 0 || width > kMaxFillRasterSide + 1 || height > kMaxFillRasterSide + 1 ||
      width * height > kMaxFillRasterCells)
    return data;
  data.origin = {bounds.left, bounds.top};
  data.farCorner = {bounds.right + 1, bounds.bottom + 1};
  std::vector<std::int32_t>& cells = data.cells;
  cells.assign(static_cast<std::size_t>(width * height), 0);
  for (const PointI& p : pixels)
    cells[static_cast<std::size_t>((p.y - bounds.top) * width + (p.x - bounds.left))] = 1;
  KyvSoftware::Graphics::CImageEnhance::TwoPassDilateDistanceMarking(cells, static_cast<std::uint32_t>(width),
                                                                    static_cast<std::uint32_t>(height));
  // If the fill below yields no spans, the unmasked distances are returned.
  if (masking != ePixelMaskingClearInside && masking != ePixelMaskingInsideOnly) return data;

  std::vector<KyvSoftware::Maths::Sline> spans;
  if (!KyvSoftware::Maths::GetScanLinesToFillPolygon(pixels, counts, spans,
                                                     static_cast<KyvSoftware::Maths::EGetScanLineGapHandling>(0)))
    return data;
  KyvSoftware::Maths::OffsetScanLines(spans, -bounds.left, -bounds.top);
  for (const KyvSoftware::Maths::Sline& s : spans) {
    if (s.y < 0 || s.y >= height) continue;
    const std::int64_t a = std::max<std::int64_t>(s.x1, 0), b = std::min<std::int64_t>(s.x2, width - 1);
    std::int32_t* row = cells.data() + static_cast<std::size_t>(s.y * width);
    // For the inside-only case the sign serves as a temporary inside mark, which saves a second
    // grid. It counts on spans that do not overlap, since a cell negated twice would look like an
    // outside one.
    for (std::int64_t x = a; x <= b; ++x) row[x] = masking == ePixelMaskingClearInside ? 0 : -row[x];
  }
  // Flips the marked cells back and clears the rest: -1 -2 -1 inside becomes 1 2 1, while a 2
  // outside becomes 0.
  if (masking == ePixelMaskingInsideOnly)
    for (std::int32_t& v : cells) v = v < 1 ? -v : 0;
  return data;
}

std::int32_t GetMaxOfNearestPoints(const std::vector<std::int32_t>& cells, SizeI size, std::int32_t index) {
  return MaxAround(cells, size, index, kSideOffsets);
}

std::int32_t GetMaxOfNearestDiagonaalPoints(const std::vector<std::int32_t>& cells, SizeI size,
                                            std::int32_t index) {
  return MaxAround(cells, size, index, kDiagonalOffsets);
}

// A cell is on the skeleton when its highest side neighbour equals it, meaning none is higher and
// at least one is level. With diagonals, the same test on the four corners is enough by itself,
// whatever the side neighbours hold. A single peak above all its neighbours does not count: a 3
// amid 2s fails, though two 3s side by side both pass. Zero and negative cells never qualify.
bool IsSkeletonPoint(const std::vector<std::int32_t>& cells, SizeI size, std::int32_t index, bool diagonals) {
  if (!GridMatches(cells, size) || index < 0 || static_cast<std::size_t>(index) >= cells.size()) return false;
  const std::int32_t v = cells[static_cast<std::size_t>(index)];
  if (v <= 0) return false;
  const std::int32_t side = GetMaxOfNearestPoints(cells, size, index);
  if (side != 0 && side == v) return true;
  if (!diagonals) return false;
  const std::int32_t diagonal = GetMaxOfNearestDiagonaalPoints(cells, size, index);
  return diagonal != 0 && diagonal == v;
}

std::vector<std::int32_t> ExtractSkeletonPtIndexes(const std::vector<std::int32_t>& cells, SizeI size,
                                                   bool diagonals) {
  std::vector<std::int32_t> indices;
  if (!GridMatches(cells, size)) return indices;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (IsSkeletonPoint(cells, size, static_cast<std::int32_t>(i), diagonals))
      indices.push_back(static_cast<std::int32_t>(i));
  return indices;
}

std::vector<PointI> ExtractSkeletonPoints(const std::vector<std::int32_t>& cells, SizeI size, bool diagonals) {
  std::vector<PointI> points;
  for (std::int32_t i : ExtractSkeletonPtIndexes(cells, size, diagonals))
    points.push_back({i % size.width, i / size.width});
  return points;
}

// Sets the cell and its four side neighbours to value, replacing higher values as well as lower
// ones. Cells at zero or below stay as they are, so a promoted line cannot spread outside the
// shape. Find all skeleton points before promoting any, as the changed values would alter the
// test.
void PromoteSkeletonPoint(std::vector<std::int32_t>& cells, SizeI size, std::int32_t index, std::int32_t value) {
  if (!GridMatches(cells, size) || index < 0 || static_cast<std::size_t>(index) >= cells.size()) return;
  std::int32_t& cell = cells[static_cast<std::size_t>(index)];
  if (cell > 0) cell = value;
  const std::int32_t x = index % size.width, y = index / size.width;
  for (const auto& d : kSideOffsets) {
    const std::int32_t nx = x + d[0], ny = y + d[1];
    if (nx < 0 || ny < 0 || nx >= size.width || ny >= size.height) continue;
    std::int32_t& neighbour = cells[static_cast<std::size_t>(ny) * size.width + nx];
    if (neighbour > 0) neighbour = value;
  }
}

namespace {

// The skeleton rule of IsSkeletonPoint over a whole grid of w x h cells at once, rows
// walked with pointers: the indices in order.
void SkeletonIndices(const std::int32_t* cells, std::int64_t w, std::int64_t h, std::vector<std::int32_t>& out) {
  // Gives -1 beyond the edge, as MaxAround does, so both forms of the rule agree along the border.
  auto at = [&](std::int64_t x, std::int64_t y) { return x < 0 || y < 0 || x >= w || y >= h ? -1 : cells[y * w + x]; };
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      const std::int32_t v = cells[y * w + x];
      if (v <= 0) continue;
      const std::int32_t side = std::max({at(x, y - 1), at(x - 1, y), at(x + 1, y), at(x, y + 1)});
      bool ridge = side != 0 && side == v;
      if (!ridge) {
        // The corners are read when the sides have not settled the matter, which matches
        // IsSkeletonPoint with diagonals on. A change to the rule has to be made in both places.
        const std::int32_t diagonal = std::max({at(x - 1, y - 1), at(x - 1, y + 1), at(x + 1, y - 1), at(x + 1, y + 1)});
        ridge = diagonal != 0 && diagonal == v;
      }
      if (ridge) out.push_back(static_cast<std::int32_t>(y * w + x));
    }
}

}  // namespace

// The counts must describe the pixels contour by contour and in order. The result holds one entry
// per traced region, its outer contour first and its holes after it.
std::vector<ShapeContours> ShrinkShapePixelLines(const std::vector<PointI>& pixels,
                                                 const std::vector<std::int32_t>& counts, std::int32_t f) {
  std::vector<ShapeContours> shapes;
  if (f <= 0 || pixels.empty()) return shapes;
  // GetShapeBitmapData (inside only), the skeleton and the threshold, on cells reused
  // from call to call: a fresh grid of the area's size costs more in page faults than
  // the work on it.
  const KyvSoftware::CommonTypes::RectI bounds = KyvSoftware::Maths::GetBoundingRectangle(
      pixels.data(), static_cast<int>(std::min<std::size_t>(pixels.size(), INT32_MAX)));
  const std::int64_t width = std::int64_t{bounds.right} + 1 - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} + 1 - bounds.top;
  if (width <= 0 || height <= 0 || width > kMaxFillRasterSide + 1 || height > kMaxFillRasterSide + 1 ||
      width * height > kMaxFillRasterCells)
    return shapes;
  const PointI origin{bounds.left, bounds.top};
  KyvSoftware::ScratchBuffer<std::int32_t> grid(static_cast<std::size_t>(width * height));
  std::int32_t* cells = grid.data();
  // The reused cells still hold an earlier call's values, so they must be cleared before the
  // outline is marked with 1.
  std::fill(grid.begin(), grid.end(), 0);
  for (const PointI& p : pixels)
    cells[static_cast<std::size_t>((p.y - bounds.top) * width + (p.x - bounds.left))] = 1;
  KyvSoftware::Graphics::CImageEnhance::TwoPassDilateDistanceMarking(cells, static_cast<std::uint32_t>(width),
                                                                    static_cast<std::uint32_t>(height));
  std::vector<KyvSoftware::Maths::Sline> spans;
  if (KyvSoftware::Maths::GetScanLinesToFillPolygon(pixels, counts, spans,
                                                    static_cast<KyvSoftware::Maths::EGetScanLineGapHandling>(0))) {
    KyvSoftware::Maths::OffsetScanLines(spans, -bounds.left, -bounds.top);
    for (const KyvSoftware::Maths::Sline& s : spans) {
      if (s.y < 0 || s.y >= height) continue;
      const std::int64_t a = std::max<std::int64_t>(s.x1, 0), b = std::min<std::int64_t>(s.x2, width - 1);
      std::int32_t* row = cells + s.y * width;
      for (std::int64_t x = a; x <= b; ++x) row[x] = -row[x];
    }
    // Outside cells become 0 here, and the raising below skips them. When the fill gives no spans
    // this step is left out and the marked distances are used as they stand.
    for (std::int32_t& v : grid) v = v < 1 ? -v : 0;
  }

  // The ridge is found on the distances before any cell is raised.
  std::vector<std::int32_t> ridge;
  SkeletonIndices(cells, width, height, ridge);
  for (const std::int32_t index : ridge) {
    const std::int64_t x = index % width, y = index / width;
    // Makes a narrow part survive the threshold. With f = 6 and a ridge of distance 3 along row 4,
    // the positive cells of rows 3 to 5 become 6 and stay as a band three cells wide. A cell
    // already above f is lowered to f, which changes nothing because the test below keeps every
    // cell of at least f.
    auto raise = [&](std::int64_t cx, std::int64_t cy) {
      if (cx < 0 || cy < 0 || cx >= width || cy >= height) return;
      std::int32_t& cell = cells[cy * width + cx];
      if (cell > 0) cell = f;
    };
    raise(x, y);
    raise(x, y - 1);
    raise(x - 1, y);
    raise(x + 1, y);
    raise(x, y + 1);
  }
  // What stays is traced from its runs.
  std::vector<KyvSoftware::Maths::Sline> kept;
  // Collects each row's runs with both ends included. With f = 3, the row 1 2 3 4 3 2 1 gives the
  // run from 2 to 4. The runs come out ordered by row and then from left to right.
  for (std::int64_t y = 0; y < height; ++y) {
    const std::int32_t* row = cells + y * width;
    for (std::int64_t x = 0; x < width;) {
      if (row[x] < f) {
        ++x;
        continue;
      }
      const std::int64_t start = x;
      while (x < width && row[x] >= f) ++x;
      kept.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x - 1), static_cast<std::int32_t>(y)});
    }
  }

  KyvSoftware::Maths::CBorderTracer tracer;
  tracer.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  tracer.createControlPoints = false;
  tracer.allCorners = false;
  tracer.CreateBorderPointsFromSpans(kept);
  // Copies a traced border and adds the origin, since the tracer works in grid cells that start at
  // (0,0).
  auto placed = [&](const KyvSoftware::Maths::CBorderTracer::BorderInfo& info) {
    std::vector<PointI> contour(info.points, info.points + info.count);
    for (PointI& p : contour) p = p + origin;
    return contour;
  };
  // Labels start at 1, so the loop includes shapeCount itself. The label is selected before the
  // border and holes are asked for.
  for (int k = 1; k <= tracer.shapeCount; ++k) {
    tracer.selectedLabel = k;
    ShapeContours shape;
    const KyvSoftware::Maths::CBorderTracer::BorderInfo* border = tracer.GetBorderPoints();
    if (border != nullptr &&
        KyvSoftware::Maths::AreaOfPolygon(border->points, static_cast<unsigned>(border->count), true) >
            kMinUnderlayArea) {
      shape.push_back(placed(*border));
      if (tracer.GetFirstHole())
        while (const KyvSoftware::Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole())
          shape.push_back(placed(*hole));
    }
    // Added even when the region was too small or had no border, so the result can hold empty
    // shapes and callers have to expect them. Entry k - 1 belongs to label k.
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

namespace Helpers {

// Draws the polyline as a chain of pixels, open unless the last point repeats the first. A pixel
// equal to the one before it is dropped, so the joint of two segments appears once and a
// zero-length segment adds nothing. Pixels met again later, as where the line crosses itself, are
// kept.
std::vector<PointI> PolylineToPixels(const std::vector<PointI>& points) {
  std::vector<PointI> pixels;
  if (points.empty()) return pixels;
  pixels.push_back(points[0]);
  std::vector<PointI> step;
  for (std::size_t i = 1; i < points.size(); ++i) {
    step.resize(static_cast<std::size_t>(KyvSoftware::Maths::GetPointsInLineCount(points[i - 1], points[i])));
    KyvSoftware::Maths::GetPointsInLine(points[i - 1], points[i], step.data());
    for (const PointI& p : step)
      if (!(p == pixels.back())) pixels.push_back(p);
  }
  return pixels;
}

bool SaveBWMapAsTga(const std::vector<std::int32_t>& cells, SizeI size, const char* path) {
  if (!GridMatches(cells, size) || path == nullptr) return false;
  KyvSoftware::Graphics::BWMap map;
  map.SetSizeAndClear(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
  // Any value other than zero sets the pixel, so negative cells show as well.
  for (std::int32_t y = 0; y < size.height; ++y)
    for (std::int32_t x = 0; x < size.width; ++x)
      if (cells[static_cast<std::size_t>(y) * size.width + x] != 0) map.SetPixel(x, y);
  return KyvSoftware::Graphics::SaveAsTga(map, path);
}

std::string GetRepresentingString(const std::vector<std::int32_t>& cells, SizeI size) {
  std::string text;
  if (!GridMatches(cells, size)) return text;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  text.reserve(static_cast<std::size_t>(size.width + 1) * static_cast<std::size_t>(size.height));
  for (std::int32_t y = 0; y < size.height; ++y) {
    for (std::int32_t x = 0; x < size.width; ++x) {
      const std::int32_t v = cells[static_cast<std::size_t>(y) * size.width + x];
      // One character per cell: 10 prints as a, 35 as z, and 36 or more as #. Zero is a dot and
      // any negative value a minus sign, so columns stay aligned.
      text += v == 0 ? '.' : v < 0 ? '-' : v < 36 ? kDigits[v] : '#';
    }
    text += '\n';
  }
  return text;
}

// Row numbers start at 0 and equal the cell's y. A grid that does not match its size gives empty
// text, so nothing is written.
void TraceRepresentingStringLineByLine(const std::vector<std::int32_t>& cells, SizeI size, std::ostream& out) {
  std::istringstream lines(GetRepresentingString(cells, size));
  std::string line;
  for (int row = 0; std::getline(lines, line); ++row) out << row << ": " << line << '\n';
}

}  // namespace Helpers

}  // namespace ShapeListObjects
