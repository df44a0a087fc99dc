#include "designobjects/engines/UnderlaySkeleton.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "designobjects/engines/FillShape.h"
#include "fundamentals/ScratchBuffer.h"
#include "fundamentals/ThreadScratch.h"
#include "graphics/BWMap.h"
#include "graphics/ImageEnhance.h"
#include "maths/BorderTracer.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/ScanLineFill.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ShapeListObjects {

namespace {

using KyvSoftware::kMaxFillCoordinate;
using KyvSoftware::kMaxFillRasterCells;
using KyvSoftware::kMaxFillRasterSide;

// Traced regions enclosing no more than this are too small for an underlay.
constexpr float kMinUnderlayArea = 30.0f;
// The summed longer axis of all segments an outline may have before it is refused.
constexpr std::int64_t kMaxOutlineLength = std::int64_t{1} << 22;
// Above this shrink the rows' bands are worked out on the grid.
constexpr std::int32_t kMaxSpanShrink = 1 << 16;
// What a pixel of the spans' way costs against a cell of the capped grid.
constexpr std::int64_t kSpanCellCost = 4;

constexpr int kSideOffsets[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr int kDiagonalOffsets[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool GridMatches(const std::vector<std::int32_t>& cells, SizeI size) {
  return size.width > 0 && size.height > 0 &&
         std::int64_t{size.width} * size.height == static_cast<std::int64_t>(cells.size());
}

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

namespace {

// Each contour's pixels after those of the contours before it, as PolylineToPixels gives them.
void AppendPolylinePixels(const std::vector<PointI>& points, std::vector<PointI>& pixels,
                          std::vector<PointI>& step) {
  if (points.empty()) return;
  pixels.push_back(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) {
    step.resize(static_cast<std::size_t>(KyvSoftware::Maths::GetPointsInLineCount(points[i - 1], points[i])));
    KyvSoftware::Maths::GetPointsInLine(points[i - 1], points[i], step.data());
    for (const PointI& p : step)
      if (!(p == pixels.back())) pixels.push_back(p);
  }
}

// The outline pixels of an underlay's shrinking, kept on the thread for its next shape.
struct OutlinePixelsScratch {
  std::vector<PointI> pixels, step;
  std::vector<std::int32_t> counts;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  std::size_t HeldBytes() const {
    return (pixels.capacity() + step.capacity()) * sizeof(PointI) + counts.capacity() * sizeof(std::int32_t);
  }
};

}  // namespace

std::vector<ShapeContours> ShrinkShapeForUnderlay(const ShapeContours& contours, std::int32_t f) {
  if (f <= 0 || !ContoursWithinLimits(contours)) return {};
  const KyvSoftware::ThreadScratch<OutlinePixelsScratch> scratch;
  std::vector<PointI>& pixels = scratch->pixels;
  std::vector<std::int32_t>& counts = scratch->counts;
  pixels.clear();
  counts.clear();
  for (const std::vector<PointI>& contour : contours) {
    const std::size_t before = pixels.size();
    AppendPolylinePixels(contour, pixels, scratch->step);
    counts.push_back(static_cast<std::int32_t>(pixels.size() - before));
  }
  return ShrinkShapePixelLines(pixels, counts, f);
}

ShapeBitmapData GetShapeBitmapData(const std::vector<PointI>& pixels, const std::vector<std::int32_t>& counts,
                                   PixelMaskingType masking) {
  ShapeBitmapData data;
  if (pixels.empty()) return data;
  const KyvSoftware::CommonTypes::RectI bounds =
      KyvSoftware::Maths::GetBoundingRectangle(pixels.data(), static_cast<int>(std::min<std::size_t>(pixels.size(), INT32_MAX)));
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
    for (std::int64_t x = a; x <= b; ++x) row[x] = masking == ePixelMaskingClearInside ? 0 : -row[x];
  }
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

using KyvSoftware::Maths::Sline;

// The skeleton rule of IsSkeletonPoint over a whole grid of w x h cells at once: the
// indices in order. Cells off the grid count as -1, so only the edge cells look for
// them; the others read their neighbours straight from the rows around.
void SkeletonIndices(const std::int32_t* cells, std::int64_t w, std::int64_t h, std::vector<std::int32_t>& out) {
  auto at = [&](std::int64_t x, std::int64_t y) { return x < 0 || y < 0 || x >= w || y >= h ? -1 : cells[y * w + x]; };
  auto edgeCell = [&](std::int64_t x, std::int64_t y) {
    const std::int32_t v = cells[y * w + x];
    if (v <= 0) return;
    const std::int32_t side = std::max({at(x, y - 1), at(x - 1, y), at(x + 1, y), at(x, y + 1)});
    bool ridge = side != 0 && side == v;
    if (!ridge) {
      const std::int32_t diagonal = std::max({at(x - 1, y - 1), at(x - 1, y + 1), at(x + 1, y - 1), at(x + 1, y + 1)});
      ridge = diagonal != 0 && diagonal == v;
    }
    if (ridge) out.push_back(static_cast<std::int32_t>(y * w + x));
  };
  for (std::int64_t y = 0; y < h; ++y) {
    if (y == 0 || y == h - 1 || w < 3) {
      for (std::int64_t x = 0; x < w; ++x) edgeCell(x, y);
      continue;
    }
    const std::int32_t* up = cells + (y - 1) * w;
    const std::int32_t* row = cells + y * w;
    const std::int32_t* down = cells + (y + 1) * w;
    edgeCell(0, y);
    for (std::int64_t x = 1; x + 1 < w; ++x) {
      const std::int32_t v = row[x];
      if (v <= 0) continue;
      const std::int32_t side = std::max(std::max(up[x], row[x - 1]), std::max(row[x + 1], down[x]));
      bool ridge = side != 0 && side == v;
      if (!ridge) {
        const std::int32_t diagonal = std::max(std::max(up[x - 1], down[x - 1]), std::max(up[x + 1], down[x + 1]));
        ridge = diagonal != 0 && diagonal == v;
      }
      if (ridge) out.push_back(static_cast<std::int32_t>(y * w + x));
    }
    edgeCell(w - 1, y);
  }
}

// Spans (moved into the grid's frame) of which every row lies in the grid and holds its
// spans in order, apart from each other.
bool SpansInOrder(const std::vector<Sline>& spans, std::int64_t width, std::int64_t height) {
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Sline& s = spans[i];
    if (s.y < 0 || s.y >= height || s.x1 > s.x2 || s.x1 < 0 || s.x2 >= width) return false;
    if (i > 0) {
      const Sline& p = spans[i - 1];
      if (p.y > s.y || (p.y == s.y && p.x2 >= s.x1)) return false;
    }
  }
  return true;
}

// The kept pixels as runs, cell by cell over the whole grid: the inside distances (all
// distances when the area gave no spans), the ridge raised to f, the cells at f or more.
void KeptOnGrid(const std::vector<PointI>& pixels, const std::vector<Sline>* spans, PointI origin,
                std::int64_t width, std::int64_t height, std::int32_t f, std::vector<Sline>& kept) {
  // A fresh grid of the area's size costs more in page faults than the work on it.
  KyvSoftware::ScratchBuffer<std::int32_t> grid(static_cast<std::size_t>(width * height));
  std::int32_t* cells = grid.data();
  std::fill(grid.begin(), grid.end(), 0);
  for (const PointI& p : pixels)
    cells[static_cast<std::size_t>((p.y - origin.y) * width + (p.x - origin.x))] = 1;
  KyvSoftware::Graphics::CImageEnhance::TwoPassDilateDistanceMarking(cells, static_cast<std::uint32_t>(width),
                                                                    static_cast<std::uint32_t>(height));
  if (spans != nullptr) {
    for (const Sline& s : *spans) {
      if (s.y < 0 || s.y >= height) continue;
      const std::int64_t a = std::max<std::int64_t>(s.x1, 0), b = std::min<std::int64_t>(s.x2, width - 1);
      std::int32_t* row = cells + s.y * width;
      for (std::int64_t x = a; x <= b; ++x) row[x] = -row[x];
    }
    for (std::int32_t& v : grid) v = v < 1 ? -v : 0;
  }

  // The ridge is found on the distances before any cell is raised.
  std::vector<std::int32_t> ridge;
  SkeletonIndices(cells, width, height, ridge);
  for (const std::int32_t index : ridge) {
    const std::int64_t x = index % width, y = index / width;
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
}

// Each cell of the row no more than one past the cell of the row next to it, in blocks of
// eight that the compiler makes vector steps of.
void MinWithNextRow(std::int32_t* __restrict row, const std::int32_t* __restrict next, std::size_t w) {
  std::size_t x = 0;
  for (; x + 8 <= w; x += 8)
    for (std::size_t k = 0; k < 8; ++k) row[x + k] = std::min(row[x + k], next[x + k] + 1);
  for (; x < w; ++x) row[x] = std::min(row[x], next[x] + 1);
}

// The same runs for spans in order, on a grid of the distances capped at f + 1: as
// KeptOnSpans reasons, no comparison that decides a pixel looks past that. The capped
// distances come from the same two passes started at the cap, each split into a pass
// along the columns and one along the row.
void KeptOnCappedGrid(const std::vector<PointI>& pixels, const std::vector<Sline>& spans, PointI origin,
                      std::int64_t width, std::int64_t height, std::int32_t f, std::vector<Sline>& kept) {
  const std::int32_t cap = f + 1;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t n = w * h;
  KyvSoftware::ScratchBuffer<std::int32_t> grid(n);
  std::int32_t* d = grid.data();
  std::fill(d, d + n, cap);
  for (const PointI& p : pixels) d[static_cast<std::size_t>(p.y - origin.y) * w + static_cast<std::size_t>(p.x - origin.x)] = 0;
  for (std::size_t y = 0; y < h; ++y) {
    std::int32_t* row = d + y * w;
    if (y > 0) MinWithNextRow(row, row - w, w);
    for (std::size_t x = 1; x < w; ++x) row[x] = std::min(row[x], row[x - 1] + 1);
  }
  for (std::size_t y = h; y-- > 0;) {
    std::int32_t* row = d + y * w;
    if (y + 1 < h) MinWithNextRow(row, row + w, w);
    for (std::size_t x = w - 1; x-- > 0;) row[x] = std::min(row[x], row[x + 1] + 1);
  }
  // Only the spans' cells are inside.
  {
    std::size_t i = 0;
    for (std::size_t y = 0; y < h; ++y) {
      std::int32_t* row = d + y * w;
      std::size_t x = 0;
      for (; i < spans.size() && static_cast<std::size_t>(spans[i].y) == y; ++i) {
        std::fill(row + x, row + spans[i].x1, 0);
        x = static_cast<std::size_t>(spans[i].x2) + 1;
      }
      std::fill(row + x, row + w, 0);
    }
  }

  // The ridge on the distances; a raised cell stays when it is inside.
  KyvSoftware::ScratchBuffer<std::uint8_t> raisedGrid(n);
  std::uint8_t* raised = raisedGrid.data();
  std::fill(raised, raised + n, std::uint8_t{0});
  auto at = [&](std::int64_t x, std::int64_t y) {
    return x < 0 || y < 0 || x >= width || y >= height ? -1 : d[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
  };
  for (std::size_t y = 0; y < h; ++y) {
    const std::int32_t* row = d + y * w;
    const bool inner = y > 0 && y + 1 < h;
    for (std::size_t x = 0; x < w; ++x) {
      const std::int32_t v = row[x];
      if (v < 1 || v > f) continue;
      bool ridge;
      if (inner && x > 0 && x + 1 < w) {
        const std::int32_t* up = row - w;
        const std::int32_t* down = row + w;
        ridge = std::max(std::max(up[x], down[x]), std::max(row[x - 1], row[x + 1])) == v ||
                std::max(std::max(up[x - 1], up[x + 1]), std::max(down[x - 1], down[x + 1])) == v;
      } else {
        const auto cx = static_cast<std::int64_t>(x), cy = static_cast<std::int64_t>(y);
        ridge = std::max({at(cx, cy - 1), at(cx - 1, cy), at(cx + 1, cy), at(cx, cy + 1)}) == v ||
                std::max({at(cx - 1, cy - 1), at(cx - 1, cy + 1), at(cx + 1, cy - 1), at(cx + 1, cy + 1)}) == v;
      }
      if (!ridge) continue;
      std::uint8_t* r = raised + y * w + x;
      r[0] = 1;
      if (x > 0) r[-1] = 1;
      if (x + 1 < w) r[1] = 1;
      if (y > 0) r[-static_cast<std::ptrdiff_t>(w)] = 1;
      if (y + 1 < h) r[w] = 1;
    }
  }
  for (std::size_t y = 0; y < h; ++y) {
    const std::int32_t* row = d + y * w;
    const std::uint8_t* up = raised + y * w;
    auto stays = [&](std::size_t x) { return row[x] >= f || (up[x] != 0 && row[x] > 0); };
    for (std::size_t x = 0; x < w;) {
      if (!stays(x)) {
        ++x;
        continue;
      }
      const std::size_t start = x;
      while (x < w && stays(x)) ++x;
      kept.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x - 1), static_cast<std::int32_t>(y)});
    }
  }
}

// Caps up to this keep the distances in bytes, with room for a cap added to them.
constexpr std::int32_t kMaxByteCap = 127;

#if defined(__SSE2__)
__m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

// target[x] = min(own[x], other[x] + add) for x below n; target may be own. A pass writes
// each byte from bytes it does not write (or from itself, with a min that gives the same
// again), so the last bytes are worked out as one block that ends at n, overlapping the
// block before it.
void MinWithOtherPlus(std::uint8_t* target, const std::uint8_t* own, const std::uint8_t* other, std::size_t n,
                      std::uint8_t add) {
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i step = _mm_set1_epi8(static_cast<char>(add));
  auto block = [&](std::size_t at) {
    Store(target + at, _mm_min_epu8(Load(own + at), _mm_add_epi8(Load(other + at), step)));
  };
  for (; x + 16 <= n; x += 16) block(x);
  if (x < n && n >= 16) {
    block(n - 16);
    return;
  }
#endif
  for (; x < n; ++x) target[x] = std::min(own[x], static_cast<std::uint8_t>(other[x] + add));
}

// Each byte no more than one past the byte of the row next to it.
void MinWithNextRowBytes(std::uint8_t* row, const std::uint8_t* next, std::size_t w) {
  MinWithOtherPlus(row, row, next, w, 1);
}

// One step of the sideways passes: each byte no more than s past the byte s before it
// (forwards) or s after it (backwards), as the row stood before the step. After steps of
// 1, 2, 4, ... below the cap every byte holds the least over the bytes up to a cap away
// of theirs plus the distance, which is what the serial pass leaves: a byte farther off
// adds at least the cap, and no byte exceeds it.
void MinWithShifted(std::uint8_t* row, const std::uint8_t* before, std::size_t w, std::size_t s, bool forwards) {
  if (s >= w) return;
  MinWithOtherPlus(forwards ? row + s : row, forwards ? before + s : before, forwards ? before : before + s, w - s,
                   static_cast<std::uint8_t>(s));
}

// Ridge flags of a row of distances between the rows above and below (each with a zero
// byte before and after it): a cell from 1 to f that equals the largest of its side
// neighbours or of its diagonal ones.
void RidgeOfByteRow(const std::uint8_t* __restrict up, const std::uint8_t* __restrict row,
                    const std::uint8_t* __restrict down, std::size_t w, std::uint8_t f,
                    std::uint8_t* __restrict ridge) {
    auto one = [&](std::size_t x) {
    const std::uint8_t v = row[x];
    const std::uint8_t side = std::max(std::max(up[x], down[x]), std::max(row[x - 1], row[x + 1]));
    const std::uint8_t diagonal = std::max(std::max(up[x - 1], up[x + 1]), std::max(down[x - 1], down[x + 1]));
    const bool candidate = static_cast<std::uint8_t>(v - 1) < f;  // 1 to f
    return static_cast<std::uint8_t>(candidate & ((side == v) | (diagonal == v)));
  };
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(1), high = _mm_set1_epi8(static_cast<char>(f));
  auto block = [&](std::size_t at) {
    const __m128i v = Load(row + at);
    const __m128i side = _mm_max_epu8(_mm_max_epu8(Load(up + at), Load(down + at)),
                                      _mm_max_epu8(Load(row + at - 1), Load(row + at + 1)));
    const __m128i diagonal = _mm_max_epu8(_mm_max_epu8(Load(up + at - 1), Load(up + at + 1)),
                                          _mm_max_epu8(Load(down + at - 1), Load(down + at + 1)));
    const __m128i candidate = _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(v, low), high), v);
    const __m128i equal = _mm_or_si128(_mm_cmpeq_epi8(side, v), _mm_cmpeq_epi8(diagonal, v));
    Store(ridge + at, _mm_and_si128(_mm_and_si128(candidate, equal), low));
  };
  for (; x + 16 <= w; x += 16) block(x);
  if (x < w && w >= 16) {
    block(w - 16);
    return;
  }
#endif
  for (; x < w; ++x) ridge[x] = one(x);
}

// 1 where a cell of the row stays: at least f deep, or inside and raised by a ridge cell
// on it, beside it or above or below it.
void StaysOfByteRow(const std::uint8_t* __restrict row, const std::uint8_t* __restrict ridge,
                    const std::uint8_t* __restrict above, const std::uint8_t* __restrict below, std::size_t w,
                    std::uint8_t f, std::uint8_t* __restrict stays) {
  auto one = [&](std::size_t x) {
    const bool raised = (ridge[x - 1] | ridge[x] | ridge[x + 1] | above[x] | below[x]) != 0;
    return static_cast<std::uint8_t>((row[x] >= f) | (raised & (row[x] > 0)));
  };
  std::size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), bit = _mm_set1_epi8(1), deep = _mm_set1_epi8(static_cast<char>(f));
  auto block = [&](std::size_t at) {
    const __m128i v = Load(row + at);
    const __m128i raised = _mm_or_si128(_mm_or_si128(Load(ridge + at - 1), Load(ridge + at)),
                                        _mm_or_si128(Load(ridge + at + 1), _mm_or_si128(Load(above + at), Load(below + at))));
    const __m128i notRaisedInside = _mm_or_si128(_mm_cmpeq_epi8(raised, zero), _mm_cmpeq_epi8(v, zero));
    const __m128i isDeep = _mm_cmpeq_epi8(_mm_max_epu8(v, deep), v);
    Store(stays + at, _mm_or_si128(_mm_and_si128(isDeep, bit), _mm_andnot_si128(notRaisedInside, bit)));
  };
  for (; x + 16 <= w; x += 16) block(x);
  if (x < w && w >= 16) {
    block(w - 16);
    return;
  }
#endif
  for (; x < w; ++x) stays[x] = one(x);
}

// The byte grid's rows of working memory, kept on the thread: underlays are shrunk on
// every core at once.
struct ByteRowsScratch {
  std::vector<std::uint8_t> before, ridgeRows, stays;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return before.capacity() + ridgeRows.capacity() + stays.capacity(); }
};

// KeptOnCappedGrid for a cap of at most kMaxByteCap, with the same comparisons on bytes:
// the grid has a border of zero cells, which a ridge cell (at least 1) compares as it
// compares the cells off the grid, and the ridge is kept for three rows only.
void KeptOnByteGrid(const std::vector<PointI>& pixels, const std::vector<Sline>& spans, PointI origin,
                    std::int64_t width, std::int64_t height, std::int32_t f, std::vector<Sline>& kept) {
  const auto cap = static_cast<std::uint8_t>(f + 1);
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  const std::size_t stride = w + 2;
  const std::size_t n = stride * (h + 2);
  KyvSoftware::ScratchBuffer<std::uint8_t> grid(n);
  std::uint8_t* g = grid.data();
  std::fill(g, g + stride, std::uint8_t{0});
  std::fill(g + (h + 1) * stride, g + n, std::uint8_t{0});
  auto cellRow = [&](std::size_t y) { return g + (y + 1) * stride + 1; };
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* row = cellRow(y);
    row[-1] = 0;
    row[w] = 0;
    std::fill(row, row + w, cap);
  }
  for (const PointI& p : pixels)
    cellRow(static_cast<std::size_t>(p.y - origin.y))[static_cast<std::size_t>(p.x - origin.x)] = 0;
  const KyvSoftware::ThreadScratch<ByteRowsScratch> rows;
  std::vector<std::uint8_t>& before = rows->before;
  before.resize(w);
  auto sideways = [&](std::uint8_t* row, bool forwards) {
    for (std::size_t s = 1; s < cap; s *= 2) {
      std::copy(row, row + w, before.begin());
      MinWithShifted(row, before.data(), w, s, forwards);
    }
  };
  for (std::size_t y = 0; y < h; ++y) {
    std::uint8_t* row = cellRow(y);
    if (y > 0) MinWithNextRowBytes(row, cellRow(y - 1), w);
    sideways(row, true);
  }
  for (std::size_t y = h; y-- > 0;) {
    std::uint8_t* row = cellRow(y);
    if (y + 1 < h) MinWithNextRowBytes(row, cellRow(y + 1), w);
    sideways(row, false);
  }
  // Only the spans' cells are inside.
  {
    std::size_t i = 0;
    for (std::size_t y = 0; y < h; ++y) {
      std::uint8_t* row = cellRow(y);
      std::size_t x = 0;
      for (; i < spans.size() && static_cast<std::size_t>(spans[i].y) == y; ++i) {
        std::fill(row + x, row + spans[i].x1, std::uint8_t{0});
        x = static_cast<std::size_t>(spans[i].x2) + 1;
      }
      std::fill(row + x, row + w, std::uint8_t{0});
    }
  }

  // Ridge rows y - 1, y and y + 1, each with a zero flag before and after it.
  std::vector<std::uint8_t>& ridgeRows = rows->ridgeRows;
  ridgeRows.assign(3 * stride, 0);
  auto ridgeRow = [&](std::size_t y) { return ridgeRows.data() + (y % 3) * stride + 1; };
  const auto limit = static_cast<std::uint8_t>(f);
  auto findRidge = [&](std::size_t y) {
    if (y < h) {
      RidgeOfByteRow(cellRow(y) - stride, cellRow(y), cellRow(y) + stride, w, limit, ridgeRow(y));
    } else {
      std::fill(ridgeRow(y), ridgeRow(y) + w, std::uint8_t{0});
    }
  };
  std::fill(ridgeRow(2), ridgeRow(2) + w, std::uint8_t{0});  // row -1
  findRidge(0);
  std::vector<std::uint8_t>& stays = rows->stays;
  stays.assign(w + 1, 0);
  for (std::size_t y = 0; y < h; ++y) {
    findRidge(y + 1);
    // Ridge row y + 2 is row y - 1.
    StaysOfByteRow(cellRow(y), ridgeRow(y), ridgeRow(y + 2), ridgeRow(y + 1), w, limit, stays.data());
    const auto yy = static_cast<std::int32_t>(y);
    for (std::size_t x = 0; x < w;) {
      if (stays[x] == 0) {
        ++x;
        continue;
      }
      const std::size_t start = x;
      while (stays[x] != 0) ++x;  // stays[w] is 0
      kept.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(x - 1), yy});
    }
  }
}

// The same runs from the inside spans, row by row, looking only near the outline. What is
// kept is every inside pixel at least f from the outline, and the ridge with its inside
// side neighbours; a ridge pixel deeper than f and its neighbours are at least f deep and
// kept anyway. So only distances up to f + 2 (those of a ridge pixel no deeper than f and
// of its eight neighbours) are ever compared, and they lie within f + 2 of an outline
// pixel: each row is worked out there only, the rest of its inside spans is kept whole.
// Off the outline's band a distance stands for "more than f" as f + 1.
void KeptOnSpans(const std::vector<PointI>& pixels, const std::vector<Sline>& spans, PointI origin,
                 std::int64_t width, std::int64_t height, std::int32_t f, std::vector<Sline>& kept) {
  const std::int32_t reach = f + 2;
  const std::int32_t deeper = f + 1;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);

  // The outline pixels' columns row by row, and their rows column by column, in order,
  // each once.
  std::vector<std::int32_t> rowBegin(h + 1, 0), rowEnd(h, 0);
  for (const PointI& p : pixels) ++rowBegin[static_cast<std::size_t>(p.y - origin.y) + 1];
  for (std::size_t y = 0; y < h; ++y) rowBegin[y + 1] += rowBegin[y];
  std::vector<std::int32_t> columns(pixels.size());
  {
    std::vector<std::int32_t> next(rowBegin.begin(), rowBegin.end() - 1);
    for (const PointI& p : pixels)
      columns[static_cast<std::size_t>(next[static_cast<std::size_t>(p.y - origin.y)]++)] = p.x - origin.x;
  }
  std::vector<std::int32_t> columnBegin(w + 1, 0);
  for (std::size_t y = 0; y < h; ++y) {
    const auto first = columns.begin() + rowBegin[y], last = columns.begin() + rowBegin[y + 1];
    std::sort(first, last);
    rowEnd[y] = static_cast<std::int32_t>(std::unique(first, last) - columns.begin());
    for (auto c = first; c != columns.begin() + rowEnd[y]; ++c) ++columnBegin[static_cast<std::size_t>(*c) + 1];
  }
  for (std::size_t x = 0; x < w; ++x) columnBegin[x + 1] += columnBegin[x];
  std::vector<std::int32_t> rowsOfColumn(static_cast<std::size_t>(columnBegin[w]));
  std::vector<std::int32_t> columnNext(columnBegin.begin(), columnBegin.end() - 1);
  for (std::size_t y = 0; y < h; ++y)
    for (std::int32_t i = rowBegin[y]; i < rowEnd[y]; ++i)
      rowsOfColumn[static_cast<std::size_t>(columnNext[static_cast<std::size_t>(columns[static_cast<std::size_t>(i)])]++)] =
          static_cast<std::int32_t>(y);
  // columnNext[x] now walks column x: its first row not above the current one.
  std::copy(columnBegin.begin(), columnBegin.end() - 1, columnNext.begin());

  std::vector<std::int32_t> spanBegin(h + 1, 0);
  for (const Sline& s : spans) ++spanBegin[static_cast<std::size_t>(s.y) + 1];
  for (std::size_t y = 0; y < h; ++y) spanBegin[y + 1] += spanBegin[y];

  // The last rows' distances (inside only, capped at f + 1), their bands (the ranges
  // worked out) and their ridges: a row's runs need the ridge of the rows beside it, and
  // a row's ridge the distances of the rows beside it.
  constexpr std::size_t kRows = 4;
  struct Range {
    std::int32_t first, last;
  };
  std::vector<std::int32_t> distances(kRows * w);
  std::vector<Range> bands[kRows];
  std::vector<std::int32_t> ridges[kRows];
  std::vector<std::int32_t> nearest(w);
  std::vector<std::uint8_t> raised(w, 0);
  auto row = [&](std::int64_t y) { return distances.data() + static_cast<std::size_t>(y) % kRows * w; };
  auto at = [&](std::int64_t x, std::int64_t y) {
    return x < 0 || y < 0 || x >= width || y >= height ? -1 : row(y)[x];
  };

  // The columns with an outline pixel within reach rows of the current row, as bits, with
  // the number of such pixels of each.
  std::vector<std::int32_t> inReach(w, 0);
  std::vector<std::uint64_t> reached((w + 63) / 64, 0);
  auto enter = [&](std::int64_t r, int change) {
    if (r < 0 || r >= height) return;
    for (std::int32_t i = rowBegin[static_cast<std::size_t>(r)]; i < rowEnd[static_cast<std::size_t>(r)]; ++i) {
      const auto x = static_cast<std::size_t>(columns[static_cast<std::size_t>(i)]);
      inReach[x] += change;
      if (inReach[x] == 0)
        reached[x / 64] &= ~(std::uint64_t{1} << (x % 64));
      else
        reached[x / 64] |= std::uint64_t{1} << (x % 64);
    }
  };
  for (std::int64_t r = 0; r < reach; ++r) enter(r, 1);
  struct Near {
    std::int32_t x, dy;
  };
  std::vector<Near> near;

  auto distancesOfRow = [&](std::int64_t y) {
    enter(y + reach, 1);
    enter(y - reach - 1, -1);
    // Each column in reach with its row distance to the nearest outline pixel, left to right.
    near.clear();
    for (std::size_t k = 0; k < reached.size(); ++k)
      for (std::uint64_t bits = reached[k]; bits != 0; bits &= bits - 1) {
        const std::size_t x = k * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        std::int32_t& i = columnNext[x];
        const std::int32_t end = columnBegin[x + 1];
        while (i < end && rowsOfColumn[static_cast<std::size_t>(i)] < y) ++i;
        std::int64_t dy = reach + 1;
        if (i < end) dy = rowsOfColumn[static_cast<std::size_t>(i)] - y;
        if (i > columnBegin[x]) dy = std::min<std::int64_t>(dy, y - rowsOfColumn[static_cast<std::size_t>(i - 1)]);
        near.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(dy)});
      }
    // Columns closer than 2 * reach + 2 share a range; within it the city-block distance
    // is the row distances spread sideways by one a column.
    std::vector<Range>& band = bands[static_cast<std::size_t>(y) % kRows];
    band.clear();
    for (std::size_t i = 0; i < near.size();) {
      std::size_t j = i;
      while (j + 1 < near.size() && near[j + 1].x - near[j].x <= 2 * reach + 1) ++j;
      const std::int32_t left = std::max(0, near[i].x - reach);
      const auto right = static_cast<std::int32_t>(std::min<std::int64_t>(width - 1, near[j].x + reach));
      std::fill(nearest.begin() + left, nearest.begin() + right + 1, reach + 1);
      for (std::size_t k = i; k <= j; ++k) nearest[static_cast<std::size_t>(near[k].x)] = near[k].dy;
      for (std::int32_t x = left + 1; x <= right; ++x)
        nearest[static_cast<std::size_t>(x)] = std::min(nearest[static_cast<std::size_t>(x)], nearest[static_cast<std::size_t>(x) - 1] + 1);
      for (std::int32_t x = right - 1; x >= left; --x)
        nearest[static_cast<std::size_t>(x)] = std::min(nearest[static_cast<std::size_t>(x)], nearest[static_cast<std::size_t>(x) + 1] + 1);
      band.push_back({left, right});
      i = j + 1;
    }
    std::int32_t* d = row(y);
    const Sline* s = spans.data() + spanBegin[static_cast<std::size_t>(y)];
    const Sline* sEnd = spans.data() + spanBegin[static_cast<std::size_t>(y) + 1];
    for (const Range& r : band) {
      std::fill(d + r.first, d + r.last + 1, 0);
      while (s != sEnd && s->x2 < r.first) ++s;
      for (const Sline* t = s; t != sEnd && t->x1 <= r.last; ++t)
        for (std::int32_t x = std::max(t->x1, r.first); x <= std::min(t->x2, r.last); ++x)
          d[x] = std::min(nearest[static_cast<std::size_t>(x)], deeper);
    }
  };

  auto ridgeOfRow = [&](std::int64_t y) {
    std::vector<std::int32_t>& ridge = ridges[static_cast<std::size_t>(y) % kRows];
    ridge.clear();
    const std::int32_t* d = row(y);
    const std::int32_t* up = y > 0 ? row(y - 1) : nullptr;
    const std::int32_t* down = y + 1 < height ? row(y + 1) : nullptr;
    for (const Range& r : bands[static_cast<std::size_t>(y) % kRows])
      for (std::int32_t x = r.first; x <= r.last; ++x) {
        const std::int32_t v = d[x];
        if (v < 1 || v > f) continue;
        if (up != nullptr && down != nullptr && x > 0 && x + 1 < width) {
          if (std::max(std::max(up[x], down[x]), std::max(d[x - 1], d[x + 1])) == v ||
              std::max(std::max(up[x - 1], up[x + 1]), std::max(down[x - 1], down[x + 1])) == v)
            ridge.push_back(x);
        } else if (std::max({at(x, y - 1), at(x - 1, y), at(x + 1, y), at(x, y + 1)}) == v ||
                   std::max({at(x - 1, y - 1), at(x - 1, y + 1), at(x + 1, y - 1), at(x + 1, y + 1)}) == v) {
          ridge.push_back(x);
        }
      }
  };

  std::vector<std::int32_t> marked;
  auto runsOfRow = [&](std::int64_t y) {
    const std::int32_t* d = row(y);
    marked.clear();
    auto raise = [&](std::int64_t x) {
      if (x < 0 || x >= width || d[x] <= 0 || raised[static_cast<std::size_t>(x)] != 0) return;
      raised[static_cast<std::size_t>(x)] = 1;
      marked.push_back(static_cast<std::int32_t>(x));
    };
    for (const std::int32_t x : ridges[static_cast<std::size_t>(y) % kRows]) {
      raise(x);
      raise(x - 1);
      raise(x + 1);
    }
    for (const std::int64_t r : {y - 1, y + 1})
      if (r >= 0 && r < height)
        for (const std::int32_t x : ridges[static_cast<std::size_t>(r) % kRows]) raise(x);

    const auto yy = static_cast<std::int32_t>(y);
    auto keep = [&](std::int32_t a, std::int32_t b) {
      if (!kept.empty() && kept.back().y == yy && kept.back().x2 + 1 == a)
        kept.back().x2 = b;
      else
        kept.push_back({a, b, yy});
    };
    const std::vector<Range>& band = bands[static_cast<std::size_t>(y) % kRows];
    std::size_t k = 0;
    for (std::int32_t i = spanBegin[static_cast<std::size_t>(y)]; i < spanBegin[static_cast<std::size_t>(y) + 1]; ++i) {
      const Sline& s = spans[static_cast<std::size_t>(i)];
      std::int32_t x = s.x1;
      while (x <= s.x2) {
        while (k < band.size() && band[k].last < x) ++k;
        if (k < band.size() && band[k].first <= x) {
          const std::int32_t end = std::min(s.x2, band[k].last);
          auto stays = [&](std::int32_t c) { return d[c] >= f || raised[static_cast<std::size_t>(c)] != 0; };
          while (x <= end) {
            if (!stays(x)) {
              ++x;
              continue;
            }
            const std::int32_t a = x;
            while (x <= end && stays(x)) ++x;
            keep(a, x - 1);
          }
        } else {
          const std::int32_t end = k < band.size() ? std::min(s.x2, band[k].first - 1) : s.x2;
          keep(x, end);
          x = end + 1;
        }
      }
    }
    for (const std::int32_t x : marked) raised[static_cast<std::size_t>(x)] = 0;
  };

  for (std::int64_t y = 0; y < height + 2; ++y) {
    if (y < height) distancesOfRow(y);
    if (y >= 1 && y <= height) ridgeOfRow(y - 1);
    if (y >= 2) runsOfRow(y - 2);
  }
}

}  // namespace

namespace {

struct KeptRunsScratch {
  std::vector<Sline> kept;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return kept.capacity() * sizeof(Sline); }
};

struct KeptArea {
  PointI origin;
  std::int64_t width = 0, height = 0;
  std::vector<Sline> kept;
};

// The pixels a shrink keeps, as runs relative to the outline's bounds; false when there
// is nothing to shrink or the area is too large. way names a way of working them out
// (where it applies) in place of the cheapest.
bool KeptRuns(const std::vector<PointI>& pixels, const std::vector<std::int32_t>& counts, std::int32_t f,
              EShrinkWay way, KeptArea& area) {
  if (f <= 0 || pixels.empty()) return false;
  const KyvSoftware::CommonTypes::RectI bounds = KyvSoftware::Maths::GetBoundingRectangle(
      pixels.data(), static_cast<int>(std::min<std::size_t>(pixels.size(), INT32_MAX)));
  const std::int64_t width = std::int64_t{bounds.right} + 1 - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} + 1 - bounds.top;
  if (width <= 0 || height <= 0 || width > kMaxFillRasterSide + 1 || height > kMaxFillRasterSide + 1 ||
      width * height > kMaxFillRasterCells)
    return false;
  const PointI origin{bounds.left, bounds.top};
  area.origin = origin;
  area.width = width;
  area.height = height;
  std::vector<Sline>& kept = area.kept;

  // GetShapeBitmapData (inside only), the skeleton and the threshold, as runs of the
  // kept pixels.
  std::vector<Sline> spans;
  if (!KyvSoftware::Maths::GetScanLinesToFillPolygon(pixels, counts, spans,
                                                     static_cast<KyvSoftware::Maths::EGetScanLineGapHandling>(0))) {
    KeptOnGrid(pixels, nullptr, origin, width, height, f, kept);
  } else {
    KyvSoftware::Maths::OffsetScanLines(spans, -bounds.left, -bounds.top);
    // The spans' way looks at 2f + 5 rows of outline pixels for every row, at several
    // times the cost of a cell of the capped grid; for a shrink wide against the area the
    // grid is cheaper.
    const bool byteGridServes = f + 1 <= kMaxByteCap;
    if (f > kMaxSpanShrink || !SpansInOrder(spans, width, height))
      KeptOnGrid(pixels, &spans, origin, width, height, f, kept);
    else if (way == EShrinkWay::Spans)
      KeptOnSpans(pixels, spans, origin, width, height, f, kept);
    else if (way == EShrinkWay::ByteGrid && byteGridServes)
      KeptOnByteGrid(pixels, spans, origin, width, height, f, kept);
    else if (way == EShrinkWay::CappedGrid)
      KeptOnCappedGrid(pixels, spans, origin, width, height, f, kept);
    else if (kSpanCellCost * (2 * std::int64_t{f} + 5) * static_cast<std::int64_t>(pixels.size()) < width * height)
      KeptOnSpans(pixels, spans, origin, width, height, f, kept);
    else if (byteGridServes)
      KeptOnByteGrid(pixels, spans, origin, width, height, f, kept);
    else
      KeptOnCappedGrid(pixels, spans, origin, width, height, f, kept);
  }
  return true;
}

}  // namespace

std::vector<std::array<std::int32_t, 3>> ShrinkKeptRuns(const std::vector<PointI>& pixels,
                                                        const std::vector<std::int32_t>& counts, std::int32_t f,
                                                        EShrinkWay way) {
  std::vector<std::array<std::int32_t, 3>> runs;
  KeptArea area;
  if (!KeptRuns(pixels, counts, f, way, area)) return runs;
  runs.reserve(area.kept.size());
  for (const Sline& s : area.kept) runs.push_back({s.x1, s.x2, s.y});
  return runs;
}

namespace {

struct ShrinkTracerScratch {
  KyvSoftware::Maths::CBorderTracer tracer;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return tracer.HeldBytes(); }
};

}  // namespace

std::vector<ShapeContours> ShrinkShapePixelLines(const std::vector<PointI>& pixels,
                                                 const std::vector<std::int32_t>& counts, std::int32_t f) {
  std::vector<ShapeContours> shapes;
  // The kept runs grow in memory kept on the thread and go back to it at the end.
  const KyvSoftware::ThreadScratch<KeptRunsScratch> keptRuns;
  KeptArea area;
  struct GiveBack {
    std::vector<Sline>& from;
    std::vector<Sline>& to;
    ~GiveBack() {
      from.clear();
      from.swap(to);
    }
  } giveBack{area.kept, keptRuns->kept};
  area.kept.swap(keptRuns->kept);
  area.kept.clear();
  if (!KeptRuns(pixels, counts, f, EShrinkWay::Chosen, area)) return shapes;
  const PointI origin = area.origin;
  const std::int64_t width = area.width, height = area.height;
  const std::vector<Sline>& kept = area.kept;

  // One tracer serves the thread's shrinks in turn; traced again it holds nothing of its
  // last trace.
  const KyvSoftware::ThreadScratch<ShrinkTracerScratch> scratch;
  KyvSoftware::Maths::CBorderTracer& tracer = scratch->tracer;
  tracer.selectedLabel = 1;
  tracer.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  tracer.createControlPoints = false;
  // Only the points are read: every pixel a corner spares looking for the corners.
  tracer.allCorners = true;
  tracer.CreateBorderPointsFromSpans(kept);
  auto placed = [&](const KyvSoftware::Maths::CBorderTracer::BorderInfo& info) {
    std::vector<PointI> contour(info.points, info.points + info.count);
    for (PointI& p : contour) p = p + origin;
    return contour;
  };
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
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

namespace Helpers {

std::vector<PointI> PolylineToPixels(const std::vector<PointI>& points) {
  std::vector<PointI> pixels, step;
  AppendPolylinePixels(points, pixels, step);
  return pixels;
}

bool SaveBWMapAsTga(const std::vector<std::int32_t>& cells, SizeI size, const char* path) {
  if (!GridMatches(cells, size) || path == nullptr) return false;
  KyvSoftware::Graphics::BWMap map;
  map.SetSizeAndClear(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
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
      text += v == 0 ? '.' : v < 0 ? '-' : v < 36 ? kDigits[v] : '#';
    }
    text += '\n';
  }
  return text;
}

void TraceRepresentingStringLineByLine(const std::vector<std::int32_t>& cells, SizeI size, std::ostream& out) {
  std::istringstream lines(GetRepresentingString(cells, size));
  std::string line;
  for (int row = 0; std::getline(lines, line); ++row) out << row << ": " << line << '\n';
}

}  // namespace Helpers

}  // namespace ShapeListObjects
