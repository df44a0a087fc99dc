#pragma once
// Closed pixel outlines (rings of 8-connected pixels, all rings back to back with a count
// per ring) into horizontal spans covering the outline pixels and what they enclose, by
// the even-odd rule; and spans or rings painted into row-major bitmaps of 1 and 0.
#include <cstdint>
#include <utility>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Maths {

using CommonTypes::PointI;
using CommonTypes::SizeI;

// One span of a row; both ends inclusive, so end < start covers nothing.
struct Sline {
  std::int32_t x1;
  std::int32_t x2;
  std::int32_t y;
  friend bool operator==(const Sline&, const Sline&) = default;
};

// An outline pixel and where its ring heads: +1 steadily towards larger y, -1 towards
// smaller y, 0 at turning points.
struct WindingPoint {
  PointI point;
  int direction;
};

// How far apart two outline pixels of one row may be and still always be joined.
enum EGetScanLineGapHandling : int {
  eScanLineGapTwo = 0,  // any value but 1 means a gap of 2
  eScanLineGapOne = 1,
};

// Pixel rings of corner/curve point lists given back to back with per-ring counts, and
// the pixel count of each ring.
std::pair<std::vector<PointI>, std::vector<int>> GetShapePixelPointsOnKyvCurves(
    const std::vector<PointI>& points, const std::vector<int>& types, const std::vector<int>& counts);

// Replaces spans by the fill of the rings, ordered by row then x, no two of a row
// overlapping or touching. True when there is at least one span. Counts running past
// the pixels are cut short.
bool GetScanLinesToFillPolygon(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                               std::vector<Sline>& spans, EGetScanLineGapHandling gapHandling);
// All pixels taken as one ring.
bool GetScanLinesToFillPolygon(const std::vector<PointI>& pixels, std::vector<Sline>& spans,
                               EGetScanLineGapHandling gapHandling);

// Winding points of every ring pixel sorted by CompareWindingPoint; equal points in any order.
void GetSortedWindingPoints(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                            std::vector<WindingPoint>& windingPoints);
bool CompareWindingPoint(const WindingPoint& a, const WindingPoint& b);

void OffsetScanLines(std::vector<Sline>& spans, int dx, int dy);

// The bitmap becomes width x height entries, 0 but for 1 on the spans' pixels; the parts
// of spans outside the bitmap are left out.
void CreateBitmapFromScanlines(const std::vector<Sline>& spans, const SizeI& size,
                               std::vector<int>& bitmap);
void CreateBitmapFromScanlines(const std::vector<Sline>& spans, const SizeI& size,
                               std::vector<unsigned char>& bitmap);

// Fills the rings into a bitmap of their bounds with a margin of 10 pixels on every side:
// size receives its width and height, origin the position of its first pixel. An empty
// pixel list changes nothing.
void CreateBitmapFromPixellines(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                                std::vector<int>& bitmap, SizeI& size, PointI& origin);
void CreateBitmapFromPixellines(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                                std::vector<unsigned char>& bitmap, SizeI& size, PointI& origin);

}  // namespace KyvSoftware::Maths
