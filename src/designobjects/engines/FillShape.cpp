/*
 * Turns a fill area's outline into rows of horizontal spans, and these into linked groups of rows.
 * RotateFillArea comes first, because it sets the start, end and pattern origin that GetScanLines
 * then shifts into the frame of the bitmap it draws. From then on spans, bitmap and pattern share
 * that frame, whose origin is the top left of the grown area. GroupScanLines links groups by their
 * index, and the row removal thins them to the stitch spacing and closes up the array. The work
 * vectors can be lent by a FillShapeMemory, so that their storage is used again.
 */
#include "designobjects/engines/FillShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/CurveRep.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/Angles.h"
#include "maths/BorderTracer.h"
#include "maths/KyvCurve2.h"
#include "maths/KyvCurveFlattening.h"
#include "maths/LinePoints.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"

namespace KyvSoftware {

using Maths::RoundHalfAwayFromZero;
using Maths::Sline;

namespace {

// Degrees to radians as the fills have always turned their areas.
constexpr double kDegreesToRadians = Maths::kDegreesToRadiansNineDecimals;
// Gaps of at most this many pixels are closed when they stay narrow this many rows down.
constexpr int kNarrowGapLimit = 5;
constexpr int kNarrowGapDepth = 19;
// Bounds that keep hostile outlines from costing unbounded time and memory: the pixel
// outline's length (the sum of the longer axis of every segment) and the span count.
constexpr std::int64_t kMaxOutlineLength = std::int64_t{1} << 22;
constexpr std::size_t kMaxSpans = std::size_t{1} << 17;

// An empty outline passes. Contours are not told apart, so the jump from one to the next counts
// towards the length too. A step from (0, 0) to (30, -40) adds 40.
bool OutlineWithinLimits(const std::vector<PointI>& points) {
  if (points.empty()) return true;
  std::int64_t left = points[0].x, right = left, top = points[0].y, bottom = top;
  std::int64_t length = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::int64_t x = points[i].x, y = points[i].y;
    if (std::llabs(x) > kMaxFillCoordinate || std::llabs(y) > kMaxFillCoordinate) return false;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
    if (i > 0) {
      length += std::max(std::llabs(x - points[i - 1].x), std::llabs(y - points[i - 1].y));
      if (length > kMaxOutlineLength) return false;
    }
  }
  return right - left <= kMaxFillRasterSide && bottom - top <= kMaxFillRasterSide;
}

// The contours as runs of the points, cut short where the points or kinds run out.
template <class Visit>
void ForEachContour(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                    const std::vector<std::int32_t>& sizes, Visit visit) {
  const std::size_t total = std::min(points.size(), kinds.size());
  std::size_t offset = 0;
  for (std::int32_t size : sizes) {
    if (offset >= total) return;
    // A size of zero or less takes no points. Sizes 4 and 6 over 7 points give the runs 0 to 3 and
    // 4 to 6.
    if (size <= 0) continue;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(size), total - offset);
    visit(offset, n);
    offset += n;
  }
}

// The caller's pattern origin may lie anywhere; its shift into the bitmap frame saturates.
PointI SaturatingDifference(PointI p, PointI origin) {
  // Taken in 64 bits: 2000000000 less -1000000000 is 3000000000, which becomes INT32_MAX instead
  // of wrapping to a negative shift.
  auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {clamp(std::int64_t{p.x} - origin.x), clamp(std::int64_t{p.y} - origin.y)};
}

Sline ShiftedSpan(const Sline& s, std::int64_t d) {
  return Sline{static_cast<std::int32_t>(s.x1 - d), static_cast<std::int32_t>(s.x2 + d), s.y};
}

// The first gap below the gap that ends at leftX2 and starts again at rightX1 on row y;
// from is where the spans of row y continue.
int FindGapBelow(const std::vector<Sline>& spans, std::size_t from, std::int32_t y,
                 std::int64_t leftX2, std::int64_t rightX1, int& j, int& w) {
  // The spans must be ordered by row and then from left to right. The result is 0 when the next
  // row has no matching gap, 2 when one span there covers the whole gap, and 1 when a gap was
  // found; j is then the span to its left and w its width.
  w = 0;
  if (spans.empty() || spans.back().y == y) return 0;
  std::size_t k = from;
  while (k < spans.size() && spans[k].y == y) ++k;
  bool taken = false;
  std::int64_t best = 0;
  const std::int64_t next = std::int64_t{y} + 1;
  for (; k < spans.size() && spans[k].y == next; ++k) {
    const Sline& s = spans[k];
    if (s.x1 <= leftX2 && s.x2 >= rightX1) return 2;
    if (k + 1 >= spans.size() || spans[k + 1].y != next) break;
    const Sline& t = spans[k + 1];
    if (s.x2 < rightX1 && t.x1 > leftX2) {
      // The gap with the best score wins, the leftmost on a tie. For a gap over pixels 10 to 14
      // (leftX2 9, rightX1 15) and spans below that end at 7 and start again at 12, the score is
      // min(1, 6) = 1 and w is 4.
      const std::int64_t score = std::min(t.x1 - leftX2 - 2, rightX1 - s.x2 - 2);
      if (!taken || score > best) {
        taken = true;
        best = score;
        j = static_cast<int>(k);
        w = static_cast<int>(std::int64_t{t.x1} - s.x2 - 1);
      }
    }
  }
  return taken && w > 0 ? 1 : 0;
}

// True when the gap may be closed: it meets a solid row below, or it stays within the limit for
// depth rows. It is false when the gap grows past the limit or finds no gap under it, as where the
// area ends.
bool CheckGapBelow(const std::vector<Sline>& spans, std::size_t from, std::int32_t y,
                   std::int64_t leftX2, std::int64_t rightX1, int depth, int limit) {
  // Followed row by row; depth bounds the walk.
  for (;;) {
    int j = 0, w = 0;
    const int r = FindGapBelow(spans, from, y, leftX2, rightX1, j, w);
    if (r == 2) return true;
    if (r != 1 || w > limit) return false;
    if (depth < 2) return true;
    const std::size_t k = static_cast<std::size_t>(j);
    // The gap just found is the one to follow next. Its right span is still on the new row, so the
    // search for the row after that can resume there.
    from = k + 1;
    y = spans[k].y;
    leftX2 = spans[k].x2;
    rightX1 = spans[k + 1].x1;
    --depth;
  }
}

}  // namespace

FillShape::FillShape()
    : shapeBitmap(std::make_unique<Graphics::BWMap>()),
      pattern(std::make_unique<FillPatternImpl>()) {}

FillShape::~FillShape() = default;

// Counts capacities, not sizes, because a cleared vector still holds its storage. Group slots no
// longer in use count too, since their line buffers stay allocated.
std::size_t FillShapeMemory::HeldBytes() const {
  std::size_t bytes = scanLines.capacity() * sizeof(Maths::Sline) + groups.capacity() * sizeof(ScanLineGroup) +
                      (shapePixelPoints.capacity() + sortedContourPoints.capacity() + needlePoints.capacity()) *
                          sizeof(PointI) +
                      (contourSizes.capacity() + sortedContourOrder.capacity()) * sizeof(std::int32_t) +
                      (aliveGroups.capacity() + candidates.capacity()) * sizeof(int) +
                      needleMaxLengths.capacity() * sizeof(double) + route.capacity() * sizeof(PathNode);
  for (const ScanLineGroup& group : groups) bytes += group.lines.capacity() * sizeof(ScanLineCenter);
  if (bitmap) bytes += bitmap->bits.capacity();
  return bytes;
}

// One swap lends the storage and a second hands it back, so TakeMemory and GiveBackMemory share
// this. A new work vector must be added here, to the clearing in TakeMemory and to HeldBytes.
void FillShape::SwapMemory(FillShapeMemory& memory) {
  scanLines.swap(memory.scanLines);
  groups.swap(memory.groups);
  shapePixelPoints.swap(memory.shapePixelPoints);
  sortedContourPoints.swap(memory.sortedContourPoints);
  needlePoints.swap(memory.needlePoints);
  contourSizes.swap(memory.contourSizes);
  needleMaxLengths.swap(memory.needleMaxLengths);
  route.swap(memory.route);
  shapeBitmap.swap(memory.bitmap);
  sortedContourOrder.swap(memory.sortedContourOrder);
  aliveGroups.swap(memory.aliveGroups);
  candidateScratch.swap(memory.candidates);
}

void FillShape::TakeMemory(FillShapeMemory& memory) {
  // A slot past groupCount is reset as it is taken, so the groups stay as they are.
  SwapMemory(memory);
  // The contents may stem from an earlier fill and must go, but clear keeps the capacity, which is
  // the point of lending the memory.
  scanLines.clear();
  shapePixelPoints.clear();
  sortedContourPoints.clear();
  needlePoints.clear();
  contourSizes.clear();
  needleMaxLengths.clear();
  route.clear();
  sortedContourOrder.clear();
  aliveGroups.clear();
  candidateScratch.clear();
  groupCount = 0;
  // The lent memory may come without a bitmap, while the later steps use the pointer unchecked.
  if (shapeBitmap)
    shapeBitmap->SetSizeAndClear(0, 0);
  else
    shapeBitmap = std::make_unique<Graphics::BWMap>();
}

void FillShape::GiveBackMemory(FillShapeMemory& memory) { SwapMemory(memory); }

// Without sizes nothing is touched. The turn is about the centre of the unturned bounding
// rectangle, with the angle in degrees: 90 takes (cx + 10, cy) to (cx, cy + 10). The pattern
// origin turns along, so it keeps its place relative to the area, and the rectangle is measured
// again because turning changes it.
bool FillShape::RotateFillArea(std::vector<PointI>& points, const std::vector<std::int32_t>& sizes,
                               std::int32_t angle) {
  if (sizes.empty()) return false;
  const int count = static_cast<int>(std::min<std::size_t>(points.size(), INT32_MAX));
  shapeRect = Maths::GetBoundingRectangle(points.data(), count);
  rotationCentre = {static_cast<std::int32_t>((std::int64_t{shapeRect.left} + shapeRect.right) / 2),
                    static_cast<std::int32_t>((std::int64_t{shapeRect.top} + shapeRect.bottom) / 2)};
  const double radians = angle * kDegreesToRadians;
  const double s = std::sin(radians), c = std::cos(radians);
  const double cx = rotationCentre.x, cy = rotationCentre.y;
  auto turn = [&](PointI& p) {
    const double dx = p.x - cx, dy = p.y - cy;
    p = {RoundHalfAwayFromZero(cx + c * dx - s * dy), RoundHalfAwayFromZero(cy + s * dx + c * dy)};
  };
  for (PointI& p : points) turn(p);
  turn(patternOrigin);
  shapeRect = Maths::GetBoundingRectangle(points.data(), count);
  // An index beyond the points takes the nearest point there is.
  auto at = [&](std::int32_t index) {
    if (points.empty()) return PointI{0, 0};
    // Index -1 gives the first point, and 12 of 10 points gives the last. The points are already
    // turned when this runs.
    const std::int64_t i = std::clamp<std::int64_t>(index, 0, std::int64_t(points.size()) - 1);
    return points[static_cast<std::size_t>(i)];
  };
  startPoint = at(startIndex);
  endPoint = at(endIndex);
  return true;
}

bool FillShape::GetScanLines(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                             const std::vector<std::int32_t>& sizes, std::int32_t compensation,
                             bool /*curveHandling*/) {
  // tooLarge sets the refusals for size apart from a polygon that could not be scanned, as both
  // return false. The flags are reset because an earlier call may have left them set.
  tooLarge = false;
  pixelOutlinePending = false;
  if (!OutlineWithinLimits(points)) {
    tooLarge = true;
    return false;
  }
  GetShapePixelOnKyvOrBezierCurve(points, kinds, sizes, shapePixelPoints, contourSizes);
  sortedContourPoints.clear();
  sortedContourOrder.clear();
  if (!Maths::GetScanLinesToFillPolygon(shapePixelPoints, contourSizes, scanLines,
                                        static_cast<Maths::EGetScanLineGapHandling>(0)))
    return false;
  if (scanLines.size() > kMaxSpans) {
    tooLarge = true;
    return false;
  }
  shapeRect = Maths::GetBoundingRectangle(shapePixelPoints.data(), static_cast<int>(shapePixelPoints.size()));

  // The same d as in ApplyCompensation, so the limits are tested on the grown area before anything
  // grows. A rectangle from 0 to 99 with a compensation of 3 gives d 4 and a width of 107, which
  // is 108 pixel columns.
  const std::int64_t d = std::int64_t{std::clamp<std::int32_t>(compensation, 0, kMaxFillRasterSide)} + 1;
  const std::int64_t width = std::int64_t{shapeRect.right} - shapeRect.left + 2 * d;
  const std::int64_t height = std::int64_t{shapeRect.bottom} - shapeRect.top + 2 * d;
  if (width > kMaxFillRasterSide || height > kMaxFillRasterSide ||
      (width + 1) * (height + 1) > kMaxFillRasterCells) {
    tooLarge = true;
    return false;
  }

  // The order matters. Gaps are judged on the grown spans, and the bitmap is drawn from spans
  // still in the old frame, with the origin subtracted while drawing. Only then are the spans
  // themselves shifted; doing it earlier would subtract the origin twice.
  ApplyCompensation(compensation);
  CloseNarrowGaps();
  CreateMemoryBitmap();
  Maths::OffsetScanLines(scanLines, -bitmapOrigin.x, -bitmapOrigin.y);
  // While the outline is pending, its points are still in the unshifted frame, although spans and
  // bitmap have moved.
  if (deferPixelOutline)
    pixelOutlinePending = true;
  else
    UpdateShapePixelPoints();
  return true;
}

// Spans grow only along their row. The rectangle also grows by d above and below, but no rows are
// added there.
void FillShape::ApplyCompensation(std::int32_t compensation) {
  if (scanLines.empty()) return;
  // The area always grows by at least one pixel a side; a negative compensation would
  // turn spans inside out.
  const std::int64_t d = std::int64_t{std::clamp<std::int32_t>(compensation, 0, kMaxFillRasterSide)} + 1;
  shapeRect = {static_cast<std::int32_t>(shapeRect.left - d), static_cast<std::int32_t>(shapeRect.top - d),
               static_cast<std::int32_t>(shapeRect.right + d), static_cast<std::int32_t>(shapeRect.bottom + d)};
  std::size_t kept = 0;
  for (std::size_t i = 0; i < scanLines.size(); ++i) {
    const Sline s = ShiftedSpan(scanLines[i], d);
    // Grown spans that overlap or touch become one. With d 1, the spans 0 to 4 and 6 to 9 become
    // -1 to 5 and 5 to 10, joined to -1 to 10. Looking at the last kept span is enough, because
    // all spans grow alike and keep their order.
    if (kept > 0) {
      Sline& k = scanLines[kept - 1];
      if (k.y == s.y && std::int64_t{s.x1} <= std::int64_t{k.x2} + 1) {
        k.x2 = std::max(k.x2, s.x2);
        continue;
      }
    }
    scanLines[kept++] = s;
  }
  scanLines.resize(kept);
}

void FillShape::CloseNarrowGaps() {
  std::vector<Sline>& s = scanLines;
  if (s.size() < 2) return;
  // Compacted in place: s[0, w) are the finished spans, s[r, end) the untouched rest,
  // which is all that the look below a gap reads.
  std::size_t w = 1;
  for (std::size_t r = 1; r < s.size();) {
    Sline& previous = s[w - 1];
    Sline current = s[r];
    if (previous.y == current.y &&
        std::int64_t{current.x1} - previous.x2 - 1 <= kNarrowGapLimit) {
      if (CheckGapBelow(s, r, current.y, previous.x2, current.x1, kNarrowGapDepth, kNarrowGapLimit)) {
        // The joined span stays the previous one, so the next gap on the row is measured from its
        // new end.
        previous.x2 = current.x2;
        ++r;
        continue;
      }
      // A narrow gap that is not closed gets one pixel wider at its right. A span of one pixel is
      // left alone, as it would turn inside out.
      if (current.x1 < current.x2) ++current.x1;
    }
    s[w++] = current;
    ++r;
  }
  s.resize(w);
}

// Looks at the gap between spans i and i + 1, which must lie on one row, since only the row of
// span i is passed on. The result codes are those of FindGapBelow, with 0 when there is no span i
// + 1.
int FillShape::FindConnectedGapInNextY(int i, int& j, int& w) const {
  w = 0;
  if (i < 0 || static_cast<std::size_t>(i) + 1 >= scanLines.size()) return 0;
  const Sline& left = scanLines[static_cast<std::size_t>(i)];
  const Sline& right = scanLines[static_cast<std::size_t>(i) + 1];
  return FindGapBelow(scanLines, static_cast<std::size_t>(i) + 1, left.y, left.x2, right.x1, j, w);
}

bool FillShape::CheckRestOfRange(int i, int depth, int limit) const {
  if (i < 0 || static_cast<std::size_t>(i) + 1 >= scanLines.size()) return false;
  const Sline& left = scanLines[static_cast<std::size_t>(i)];
  const Sline& right = scanLines[static_cast<std::size_t>(i) + 1];
  return CheckGapBelow(scanLines, static_cast<std::size_t>(i) + 1, left.y, left.x2, right.x1, depth, limit);
}

void FillShape::CreateMemoryBitmap() {
  // The origin has to be taken before shapeRect is reset to start at 0. The centre, pattern
  // origin, start and end are shifted in place, so a second call would shift them again unless
  // they were set anew.
  bitmapOrigin = {shapeRect.left, shapeRect.top};
  rotationCentre = rotationCentre - bitmapOrigin;
  patternOrigin = SaturatingDifference(patternOrigin, bitmapOrigin);
  startPoint = startPoint - bitmapOrigin;
  endPoint = endPoint - bitmapOrigin;
  shapeRect = {0, 0, shapeRect.right - bitmapOrigin.x, shapeRect.bottom - bitmapOrigin.y};
  shapeBitmap->SetSizeAndClear(static_cast<std::uint32_t>(std::max(shapeRect.right, 0)),
                               static_cast<std::uint32_t>(std::max(shapeRect.bottom, 0)));
  for (const Sline& s : scanLines)
    shapeBitmap->SetLinePixels(s.x1 - bitmapOrigin.x, s.x2 - bitmapOrigin.x, s.y - bitmapOrigin.y, true);
  // Start and end must lie inside the area.
  shapeBitmap->SetLinePixels(startPoint.x, startPoint.x + 1, startPoint.y, true);
  shapeBitmap->SetLinePixels(endPoint.x, endPoint.x + 1, endPoint.y, true);
}

namespace {

struct TracerScratch {
  Maths::CBorderTracer tracer;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 18;
  std::size_t HeldBytes() const { return tracer.HeldBytes(); }
};

}  // namespace

// Replaces the outline by the border of the final spans, so that it follows the compensation and
// the closed gaps. The spans must already be in the bitmap frame. If the trace yields nothing, the
// old points are only shifted, and contourSizes still fits them.
void FillShape::UpdateShapePixelPoints() {
  pixelOutlinePending = false;
  const std::int64_t width = std::int64_t{shapeRect.right} + 1, height = std::int64_t{shapeRect.bottom} + 1;
  auto keepOld = [&] {
    // The old outline moves into the bitmap frame with everything else.
    for (PointI& p : shapePixelPoints) p = p - bitmapOrigin;
  };
  if (width <= 0 || height <= 0) return keepOld();
  // Traced straight from the spans: a raster of the area would cost more than the fill.
  // One tracer serves the thread's fills in turn; a tracer traced again holds nothing of
  // its last trace.
  const ThreadScratch<TracerScratch> scratch;
  Maths::CBorderTracer& tracer = scratch->tracer;
  tracer.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  tracer.createControlPoints = false;
  // Only the points are read: every pixel a corner spares looking for the corners.
  tracer.allCorners = true;
  tracer.CreateBorderPointsFromSpans(scanLines);
  const Maths::CBorderTracer::BorderInfo* border = tracer.GetBorderPoints();
  if (border == nullptr || border->count <= 0) return keepOld();
  // Copied out because the tracer is used again. The outer border comes first and the holes
  // follow, with one size each in the same order, so adding up the sizes finds where a contour
  // starts.
  shapePixelPoints.assign(border->points, border->points + border->count);
  contourSizes.clear();
  contourSizes.reserve(100);
  contourSizes.push_back(border->count);
  if (tracer.GetFirstHole()) {
    while (const Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole()) {
      shapePixelPoints.insert(shapePixelPoints.end(), hole->points, hole->points + hole->count);
      contourSizes.push_back(hole->count);
    }
  }
  sortedContourPoints.clear();
  sortedContourOrder.clear();
}

// ---- Grouping

void FillShape::EnsureGroupSlot() {
  // Groups are made as they are used: a group is about 1.7 kB, and most fills need few.
  if (static_cast<std::size_t>(groupCount) >= groups.size()) groups.resize(static_cast<std::size_t>(groupCount) + 1);
}

// Sweeps the spans row by row, for which they must be in row order. aliveGroups holds the groups
// that the next row may still extend, so ended groups cost no more comparisons.
void FillShape::GroupScanLines() {
  groupCount = 0;
  aliveGroups.clear();
  if (scanLines.empty()) return;
  EnsureGroupSlot();
  const Sline& first = scanLines[0];
  groups[0].Reset();
  groups[0].AddScanLine(ScanLineCenter::FromSpan(first.x1, first.x2, first.y));
  groupCount = 1;
  if (scanLines.size() == 1) {
    groups[0].alive = 1;
    return;
  }
  // The first group can go on only if the second span is on the same row or the next one; a
  // difference of 2 means an empty row between them.
  groups[0].alive = std::int64_t{scanLines[1].y} - first.y < 2 ? 1 : 0;
  if (groups[0].alive != 0) aliveGroups.push_back(0);
  for (std::size_t i = 1; i < scanLines.size();) {
    const std::int32_t row = scanLines[i].y;
    // The whole row is placed before any group is retired, since a later span may still extend
    // one. A group whose last line is not on this row has then ended, including one just split,
    // whose line on this row went to a branch.
    for (; i < scanLines.size() && scanLines[i].y == row; ++i) PutScanlineInGroups(scanLines[i]);
    std::erase_if(aliveGroups, [&](int g) {
      ScanLineGroup& group = groups[static_cast<std::size_t>(g)];
      if (group.lastLine.y == row) return false;
      group.alive = 0;
      return true;
    });
  }
}

// May enlarge the groups vector, which invalidates references into it. Callers therefore keep
// indices and look their groups up again afterwards.
int FillShape::StartNewGroup(const ScanLineCenter& line) {
  EnsureGroupSlot();
  const int index = groupCount;
  ScanLineGroup& group = groups[static_cast<std::size_t>(index)];
  group.Reset();
  group.AddScanLine(line);
  group.alive = 1;
  aliveGroups.push_back(index);
  ++groupCount;
  return index;
}

void FillShape::PutScanlineInGroups(const Sline& span) {
  const ScanLineCenter line = ScanLineCenter::FromSpan(span.x1, span.x2, span.y);
  std::vector<int>& candidates = candidateScratch;
  candidates.clear();
  int split = -1;
  for (int g : aliveGroups) {
    const ScanLineGroup& group = groups[static_cast<std::size_t>(g)];
    ScanLineCenter reference = group.lastLine;
    const bool onRow = reference.y == line.y;
    // A group that already took a span of this row is compared by its line before that. If it
    // began on this row it has no such line and cannot be a parent.
    if (onRow) {
      if (group.lineCount < 2) continue;
      reference = group.GetScanLine(group.lineCount - 2);
    }
    // One pixel of slack lets spans touch at a corner: 21 to 30 touches 10 to 20 on the row above,
    // while 22 to 30 does not.
    const bool touches = std::int64_t{line.y} == std::int64_t{reference.y} + 1 &&
                         std::int64_t{line.x1} <= std::int64_t{reference.x2} + 1 &&
                         std::int64_t{line.x2} >= std::int64_t{reference.x1} - 1;
    if (!touches) continue;
    candidates.push_back(g);
    if (onRow) split = g;
  }

  // The plain case: a single group above that nothing has continued yet. A link with
  // connectedAtTop 0 leads to a group below, and a group that has one takes no more rows, so the
  // span then starts a new group under it.
  if (split < 0 && candidates.size() == 1) {
    ScanLineGroup& group = groups[static_cast<std::size_t>(candidates[0])];
    bool groupBelow = false;
    for (int i = 0; i < group.connectionCount && !groupBelow; ++i)
      groupBelow = group.connectedAtTop[static_cast<std::size_t>(i)] == 0;
    if (!groupBelow) {
      group.AddScanLine(line);
      return;
    }
  }

  // Say a group ends with 0 to 20 and the next row holds 0 to 8 and 12 to 20. The first span
  // extends the group. The second finds it taken, so 0 to 8 is cut off into a branch below, and 12
  // to 20 starts another.
  if (split >= 0) {
    // The split group ends a row higher; its span on this row starts a branch.
    const ScanLineCenter removed = groups[static_cast<std::size_t>(split)].lastLine;
    groups[static_cast<std::size_t>(split)].DeleteLastScanLine();
    if (groups[static_cast<std::size_t>(split)].connectionCount < ScanLineGroup::kMaxConnections) {
      const int branch = StartNewGroup(removed);
      groups[static_cast<std::size_t>(branch)].AddConnection(split, 1);
      groups[static_cast<std::size_t>(split)].AddConnection(branch, 0);
    }
  }

  const int added = StartNewGroup(line);
  // Links run both ways, with 0 in the upper group and 1 in the lower. Two candidates mean that
  // two groups merge into this one. Both counts are tested first, so that no link exists on one
  // side only.
  for (int c : candidates) {
    ScanLineGroup& candidate = groups[static_cast<std::size_t>(c)];
    ScanLineGroup& group = groups[static_cast<std::size_t>(added)];
    if (candidate.connectionCount >= ScanLineGroup::kMaxConnections ||
        group.connectionCount >= ScanLineGroup::kMaxConnections)
      break;
    candidate.AddConnection(added, 0);
    group.AddConnection(c, 1);
  }
}

// ---- Row keeping

void FillShape::RemoveUnusedLineFromGroupsNormal(std::int32_t spacing) {
  // Spacing comes from density records; below 1 it would divide by zero.
  const std::int32_t rows = std::max(spacing, 1);
  // Spacing 4 gives 3 and spacing 15 gives 1. Beyond that the division would give 0, so the step
  // is held at 1.
  travelRowStep = rows > 15 ? 1 : 15 / rows;
  RemoveUnusedLines(&rows, 1);
}

void FillShape::RemoveUnusedLines(const std::int32_t* spacings, std::int32_t count) {
  if (scanLines.empty() || spacings == nullptr || count < 1) return;
  const std::int64_t top = scanLines[0].y;
  const std::int64_t every = std::max(spacings[0], 1);
  std::vector<char> keep;
  if (count != 1) GetRequiredYsForGradientEffect(spacings, count, keep);
  // Rows count from the first span's row for all groups alike, so the rows kept in neighbouring
  // groups line up: with top 10 and spacing 4 they are 10, 14 and 18.
  auto kept = [&](std::int32_t y) {
    const std::int64_t r = y - top;
    if (r < 0) return false;
    if (count == 1) return r % every == 0;
    return static_cast<std::size_t>(r) < keep.size() && keep[static_cast<std::size_t>(r)] != 0;
  };

  // Groups are only marked in the loop. Links are indices, so closing up the array at once would
  // renumber groups still to be visited.
  std::vector<char> removed(static_cast<std::size_t>(std::max(groupCount, 0)), 0);
  for (int g = 0; g < groupCount; ++g) {
    ScanLineGroup& group = groups[static_cast<std::size_t>(g)];
    // The rows kept move down in place: each lands at or before where it was read.
    std::size_t rows = 0;
    for (int i = 0; i < group.lineCount; ++i) {
      const ScanLineCenter line = group.GetScanLine(i);
      if (kept(line.y)) group.lines[rows++] = line;
    }
    // A group that lies between two kept rows loses all its lines. It goes if its two neighbours
    // can be joined directly, or if it has just one neighbour. Otherwise its middle line stays,
    // shrunk to the centre, so the group keeps a position; of 5 lines that is index 2.
    if (rows == 0) {
      // Nothing was moved: the group's rows are as they were.
      if (group.connectionCount == 2 && UnlinkDual(g)) {
        removed[static_cast<std::size_t>(g)] = 1;
        continue;
      }
      if (group.connectionCount == 1 && UnlinkSingle(g)) {
        removed[static_cast<std::size_t>(g)] = 1;
        continue;
      }
      if (group.lineCount <= 0) continue;
      ScanLineCenter middle = group.GetScanLine(group.lineCount / 2);
      middle.x1 = middle.x2 = middle.centre;
      group.lines[rows++] = middle;
    }
    group.lineCount = static_cast<std::int32_t>(rows);
    group.lastLine = group.lines[rows - 1];
  }
  MoveGroupsDown(removed);
}

void FillShape::RemoveSingleConnectedGroup(int k) {
  if (k < 0 || k >= groupCount || !UnlinkSingle(k)) return;
  std::vector<char> removed(static_cast<std::size_t>(groupCount), 0);
  removed[static_cast<std::size_t>(k)] = 1;
  MoveGroupsDown(removed);
}

bool FillShape::RemoveDualConnectedGroup(int k) {
  if (k < 0 || k >= groupCount || !UnlinkDual(k)) return false;
  std::vector<char> removed(static_cast<std::size_t>(groupCount), 0);
  removed[static_cast<std::size_t>(k)] = 1;
  MoveGroupsDown(removed);
  return true;
}

// Only the neighbour changes; k keeps its slot until MoveGroupsDown. A neighbour index out of
// range leaves nothing to unlink and still gives true.
bool FillShape::UnlinkSingle(int k) {
  const ScanLineGroup& group = groups[static_cast<std::size_t>(k)];
  if (group.connectionCount != 1) return false;
  const int neighbour = group.connectedGroup[0];
  if (neighbour >= 0 && neighbour < groupCount && neighbour != k)
    groups[static_cast<std::size_t>(neighbour)].DropConnection(k);
  return true;
}

bool FillShape::UnlinkDual(int k) {
  const ScanLineGroup& group = groups[static_cast<std::size_t>(k)];
  if (group.connectionCount != 2) return false;
  const int a = group.connectedGroup[0], b = group.connectedGroup[1];
  const int atTopA = group.connectedAtTop[0], atTopB = group.connectedAtTop[1];
  auto valid = [&](int g) { return g >= 0 && g < groupCount && g != k; };
  if (!valid(a) || !valid(b) || a == b) return false;
  ScanLineGroup& groupA = groups[static_cast<std::size_t>(a)];
  ScanLineGroup& groupB = groups[static_cast<std::size_t>(b)];
  const PointI endA = GroupEndPosition(groupA, groupA.FindConnectedPosition(k) == 1 ? 1 : 0);
  const PointI endB = GroupEndPosition(groupB, groupB.FindConnectedPosition(k) == 1 ? 1 : 0);
  // No link has been changed up to here, so a false result leaves the groups as they were and the
  // caller can keep k.
  if (!CheckLineInShape(endA, endB, 1)) return false;
  auto relink = [k](ScanLineGroup& from, int to, int atTop) {
    // A direct link between the neighbours is dropped first, or the pair would be linked twice.
    // With a above k and b below it, k holds 1 for a and 0 for b, so a now gets b with 0 and b
    // gets a with 1.
    from.DropConnection(to);
    const int i = from.FindConnection(k);
    if (i < 0) return;
    from.connectedGroup[static_cast<std::size_t>(i)] = to;
    from.connectedAtTop[static_cast<std::size_t>(i)] = atTop;
  };
  relink(groupA, b, atTopB);
  relink(groupB, a, atTopA);
  return true;
}

void FillShape::MoveGroupsDown(const std::vector<char>& removed) {
  const std::size_t n = std::min(removed.size(), static_cast<std::size_t>(std::max(groupCount, 0)));
  // below[g]: removed groups before g, by which every later index drops.
  std::vector<std::int32_t> below(n + 1, 0);
  // With the second and fourth of five groups removed, below is 0, 0, 1, 1, 2, 2, so group 2
  // becomes 1 and group 4 becomes 2.
  for (std::size_t g = 0; g < n; ++g) below[g + 1] = below[g] + (removed[g] != 0 ? 1 : 0);
  if (below[n] == 0) return;
  std::size_t w = 0;
  for (std::size_t g = 0; g < n; ++g) {
    if (removed[g] != 0) continue;
    ScanLineGroup& group = groups[g];
    for (int i = 0; i < group.connectionCount; ++i) {
      std::int32_t& c = group.connectedGroup[static_cast<std::size_t>(i)];
      // Links to removed groups must be gone by now, as a leftover one would come to point at
      // another group.
      if (c >= 0 && static_cast<std::size_t>(c) < n) c -= below[static_cast<std::size_t>(c)];
    }
    // Swapped, not overwritten, so the line buffer of a removed group moves towards the end and
    // serves a later group.
    if (w != g) std::swap(groups[w], groups[g]);
    ++w;
  }
  groupCount -= below[n];
}

// ---- Pattern, bitmap and gradient rows

void FillShape::SetUpPattern(int number, int rowsPerStep) {
  // Sized from the same rectangle as the shape bitmap, so that pattern and shape are read at the
  // same coordinates. This needs GetScanLines to have run.
  pattern->SetUpPattern(number, rowsPerStep,
                        {shapeRect.right - shapeRect.left, shapeRect.bottom - shapeRect.top},
                        patternOrigin, false);
}

void FillShape::SetUpUserPattern(int number) {
  pattern->SetUpUserPattern(number, {shapeRect.right - shapeRect.left, shapeRect.bottom - shapeRect.top},
                            patternOrigin);
}

// The bitmap answers 1 outside its pixels, so a 1 beyond its edges does not mean that the point is
// in the area.
int FillShape::GetPointInShape(int x, int y) const { return shapeBitmap->GetPixel(x, y); }

float FillShape::GapBetweenScanlines(const std::int32_t* spacings, std::int32_t count, std::int32_t y,
                                     std::int32_t range, bool& rising) {
  rising = true;
  if (spacings == nullptr || count < 1) return 0.0f;
  if (count == 1 || range <= 0) return static_cast<float>(spacings[0]);
  // Spacings 4 and 10 over a range of 100 give t 0.5 at row 50, and so a gap of 7. Rows outside
  // the range take the value of the nearest row in it.
  const std::int64_t row = std::clamp<std::int64_t>(y, 0, std::int64_t{range} - 1);
  const float t = static_cast<float>(row * (std::int64_t{count} - 1)) / static_cast<float>(range);
  // Rounding of t must not reach past the last pair.
  const int k = std::clamp(static_cast<int>(std::floor(t)), 0, count - 2);
  const std::int32_t low = spacings[k], high = spacings[k + 1];
  rising = high >= low;
  return static_cast<float>(low) +
         (t - static_cast<float>(k)) * static_cast<float>(std::int64_t{high} - low);
}

void FillShape::GetRequiredYsForGradientEffect(const std::int32_t* spacings, std::int32_t count,
                                               std::vector<char>& keep) const {
  keep.clear();
  if (scanLines.empty() || spacings == nullptr || count < 1) return;
  const std::int64_t y0 = scanLines.front().y, y1 = scanLines.back().y;
  const std::int64_t range = y1 - y0;
  keep.assign(static_cast<std::size_t>(range + 1), 0);
  if (count == 1) {
    const std::int64_t every = std::max(spacings[0], 1);
    for (std::int64_t r = 0; r <= range; r += every) keep[static_cast<std::size_t>(r)] = 1;
    return;
  }
  // Steps alternate between the two whole spacings around the interpolated one, in a
  // ratio that follows its fraction.
  static constexpr int kRatios[7][2] = {{1, 4}, {1, 2}, {2, 3}, {1, 1}, {3, 2}, {2, 1}, {4, 1}};
  std::int64_t counter = 0;
  float restartFraction = 0.0f;
  for (std::int64_t y = y0; y <= y1;) {
    keep[static_cast<std::size_t>(y - y0)] = 1;
    bool rising = true;
    const float v = GapBetweenScanlines(spacings, count, static_cast<std::int32_t>(y - y0),
                                        static_cast<std::int32_t>(range), rising);
    // For 4.25 on a rising ramp the primary spacing is 4, the secondary 5, f 0.25 and i 7. The
    // table then gives 2 to 1, so a cycle is two steps of 4 and one of 5. A falling ramp swaps the
    // roles.
    const float primary = rising ? std::floor(v) : std::ceil(v);
    const float secondary = rising ? std::ceil(v) : std::floor(v);
    const float f = std::fabs(v - primary);
    const int i = static_cast<int>((1.0f - f) * 10.0f);
    int a = i, b = static_cast<int>(10.0f * f + 1.0f);
    if (i >= 2 && i <= 8) {
      a = kRatios[i - 2][0];
      b = kRatios[i - 2][1];
    }
    // A new first decimal of the fraction changes the ratio, so the cycle starts again with its
    // primary steps. Otherwise the counter runs on through a + b steps.
    if (static_cast<int>(10.0f * f) != static_cast<int>(10.0f * restartFraction)) {
      counter = 0;
      restartFraction = f;
    } else {
      ++counter;
    }
    counter %= std::max(a + b, 1);
    const std::int64_t step = static_cast<std::int64_t>(counter < a ? primary : secondary);
    // At least one row, so that a spacing of 0 or less cannot stall the loop.
    y += std::max<std::int64_t>(step, 1);
  }
}

// ---- Outlines to pixels

namespace {

// A contour whose points after the first are all corners, as KyvCurveToPixels2 draws it:
// each straight line without its end point, then the last point unless the pixels end on
// it already. A step to a neighbouring pixel adds just the pixel it starts from, and a
// step that stays adds nothing, so only longer steps are drawn. False, with nothing
// added, for a contour that has other kinds.
bool AppendCornerContour(std::vector<PointI>& pixels, const PointI* points, const std::int32_t* kinds,
                         std::size_t n) {
  // The caller has already judged the first kind. The others are all checked before a pixel is
  // added, so the caller can fall back to KyvCurveToPixels2 with the pixels unchanged.
  for (std::size_t i = 1; i < n; ++i)
    if (kinds[i] != 1) return false;
  for (std::size_t i = 1; i < n; ++i) {
    const PointI& a = points[i - 1];
    const PointI& b = points[i];
    const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
    // The corners (0, 0), (1, 0) and (1, 1) add (0, 0) and (1, 0) here, and the last one after the
    // loop.
    if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) {
      if (!(a == b)) pixels.push_back(a);
    } else {
      Maths::LineToPointsArray(&pixels, a, b);
    }
  }
  if (pixels.empty() || !(pixels.back() == points[n - 1])) pixels.push_back(points[n - 1]);
  return true;
}

}  // namespace

std::pair<std::vector<PointI>, std::vector<std::int32_t>> GetShapePixelOnKyvOrBezierCurve(
    const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
    const std::vector<std::int32_t>& sizes) {
  std::pair<std::vector<PointI>, std::vector<std::int32_t>> result;
  GetShapePixelOnKyvOrBezierCurve(points, kinds, sizes, result.first, result.second);
  return result;
}

void GetShapePixelOnKyvOrBezierCurve(const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
                                     const std::vector<std::int32_t>& sizes, std::vector<PointI>& pixels,
                                     std::vector<std::int32_t>& counts) {
  // The outputs are cleared before the input is read, so they must not be the same vectors as
  // points or sizes.
  pixels.clear();
  counts.clear();
  ForEachContour(points, kinds, sizes, [&](std::size_t offset, std::size_t n) {
    const std::size_t before = pixels.size();
    // The first point's kind picks the method for the whole contour. A first kind outside 0 to 5
    // draws nothing.
    const int kind = kinds[offset];
    if (kind == 0 || kind == 1) {
      if (!AppendCornerContour(pixels, points.data() + offset, kinds.data() + offset, n))
        Maths::KyvCurveToPixels2(pixels, points.data() + offset, kinds.data() + offset, static_cast<int>(n),
                                 nullptr);
    } else if (kind >= 2 && kind <= 5) {
      const ShapeListObjects::CCurveRep curve(points.data() + offset,
                                              ShapeListObjects::PointTypeView{kinds.data() + offset, nullptr},
                                              n, true);
      const std::vector<PointI>& line = curve.Polyline(true).first;
      pixels.insert(pixels.end(), line.begin(), line.end());
    }
    // A contour without pixels gets no count, so counts can be shorter than sizes, but its sum
    // still equals the number of pixels.
    if (pixels.size() > before) counts.push_back(static_cast<std::int32_t>(pixels.size() - before));
  });
}

std::pair<std::vector<PointI>, std::vector<std::int32_t>> GetShapePixelPointsVC2Closed(
    const std::vector<PointI>& points, const std::vector<std::int32_t>& kinds,
    const std::vector<std::int32_t>& sizes) {
  std::pair<std::vector<PointI>, std::vector<std::int32_t>> result;
  ForEachContour(points, kinds, sizes, [&](std::size_t offset, std::size_t n) {
    Maths::CKyvCurve2 curve{};
    curve.pointsI = points.data() + offset;
    curve.types = kinds.data() + offset;
    curve.count = static_cast<std::uint32_t>(n);
    curve.closeMode = 1;
    const std::vector<PointI> line = Maths::ToPixellineAndCornerIndices(curve.ToCurveSections()).first;
    result.first.insert(result.first.end(), line.begin(), line.end());
    // Here a contour that yields no pixels is still counted, with 0, unlike in
    // GetShapePixelOnKyvOrBezierCurve.
    result.second.push_back(static_cast<std::int32_t>(line.size()));
  });
  return result;
}

}  // namespace KyvSoftware
