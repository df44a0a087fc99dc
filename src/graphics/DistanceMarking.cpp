// Distance marking, dilation and outline offsetting of CImageEnhance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "graphics/ImageEnhance.h"
#include "maths/BorderTracer.h"
#include "maths/PlanarGeometry.h"
#include "maths/Rounding.h"
#include "maths/ScanLineFill.h"

namespace KyvSoftware::Graphics {

using CommonTypes::PointI;

namespace {

// Within a 5-pixel reach: every step of a unit coordinate, and every other step whose
// coordinates differ and are not 0 (multiples of shorter steps add nothing).
std::vector<CImageEnhance::DilateDiff> CircularOffsets() {
  // Each weight is the step's length in hundredths of a pixel: (2, 3) costs 361, while two
  // diagonals and a straight step would add up to 382.
  std::vector<CImageEnhance::DilateDiff> offsets;
  for (int dx = 0; dx <= 5; ++dx)
    for (int dy = 0; dy <= 5; ++dy)
      if (dx == 1 || dy == 1 || (dx != dy && dx != 0 && dy != 0))
        offsets.push_back({dx, dy, Maths::RoundHalfAwayFromZero(std::hypot(double(dx), double(dy)) * 100)});
  return offsets;
}

// A diagonal step costs the same as a straight one, so pixels at equal distance from a mark form a
// square.
const std::vector<CImageEnhance::DilateDiff> kSquareOffsets{{1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

bool HoldsSize(const std::vector<std::int32_t>& bitmap, std::uint32_t width, std::uint32_t height) {
  // Dividing instead of multiplying keeps width * height from overflowing; width > 0 has to be
  // tested first because it is the divisor.
  return width > 0 && height > 0 && bitmap.size() / width >= height;
}

// Marks by the style and answers the distance of one pixel in its units.
std::int32_t MarkByStyle(std::vector<std::int32_t>& bitmap, std::uint32_t width, std::uint32_t height,
                         CImageEnhance::DilateStyle style) {
  // The returned unit converts a pixel count into the marked distances: three pixels are 300 in
  // the circular style and 3 in the square and diamond ones.
  switch (style) {
    case CImageEnhance::eDilateCircular: {
      static const std::vector<CImageEnhance::DilateDiff> circular = CircularOffsets();
      CImageEnhance::FourPassDilateDistanceMarking(bitmap, width, height, circular, 100);
      return 100;
    }
    case CImageEnhance::eDilateSquare:
      CImageEnhance::FourPassDilateDistanceMarking(bitmap, width, height, kSquareOffsets, 1);
      return 1;
    case CImageEnhance::eDilateDiamond:
      CImageEnhance::TwoPassDilateDistanceMarking(bitmap, width, height);
      return 1;
  }
  return 1;
}

void MovePoints(std::vector<PointI>& points, std::int32_t dx, std::int32_t dy) {
  for (PointI& p : points) p = {p.x + dx, p.y + dy};
}

}  // namespace

void CImageEnhance::TwoPassDilateDistanceMarking(std::vector<std::int32_t>& bitmap, std::uint32_t width,
                                                 std::uint32_t height) {
  if (HoldsSize(bitmap, width, height)) TwoPassDilateDistanceMarking(bitmap.data(), width, height);
}

// Replaces each pixel by its city-block distance to the nearest 1. The forward pass carries
// distances from above and the left, the backward pass from below and the right: a single row 0 0
// 1 0 becomes 5 5 0 1, then 2 1 0 1.
void CImageEnhance::TwoPassDilateDistanceMarking(std::int32_t* d, std::uint32_t width, std::uint32_t height) {
  if (d == nullptr || width == 0 || height == 0) return;
  const std::size_t w = width, h = height;
  // The longest path inside the map is width + height - 2, so this start value is larger than any
  // real distance.
  const std::int32_t far = static_cast<std::int32_t>(width + height);
  for (std::size_t y = 0; y < h; ++y) {
    std::int32_t* row = d + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      // Input values can be replaced within the forward pass because it reads only the pixels
      // above and to the left, which already hold distances.
      std::int32_t v = row[x] == 1 ? 0 : far;
      if (v != 0) {
        if (y > 0) v = std::min(v, d[(y - 1) * w + x] + 1);
        if (x > 0) v = std::min(v, row[x - 1] + 1);
      }
      row[x] = v;
    }
  }
  for (std::size_t y = h; y-- > 0;) {
    std::int32_t* row = d + y * w;
    for (std::size_t x = w; x-- > 0;) {
      std::int32_t v = row[x];
      if (y + 1 < h) v = std::min(v, row[x + w] + 1);
      if (x + 1 < w) v = std::min(v, row[x + 1] + 1);
      row[x] = v;
    }
  }
}

// Each pass looks into one quadrant and scans in the order that visits those neighbours before the
// pixel itself, so distances chain across the map within a pass. Offsets must not be negative, or
// the first pass would read pixels that still hold input values.
void CImageEnhance::FourPassDilateDistanceMarking(std::vector<std::int32_t>& bitmap, std::uint32_t width,
                                                  std::uint32_t height, const std::vector<DilateDiff>& offsets,
                                                  std::int32_t scale) {
  if (offsets.empty() || !HoldsSize(bitmap, width, height)) return;
  const std::int64_t w = width, h = height;
  // At scale 100 a width plus height above 21,474,836 would no longer fit 32 bits, hence the
  // clamp.
  const std::int32_t far =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{scale} * (w + h), INT32_MIN, INT32_MAX));
  std::int32_t* d = bitmap.data();
  // (sx, sy) mirror the steps into one quadrant; neighbours off the map are skipped, which
  // for steps of non-negative coordinates is the x >= dx, y >= dy (and alike) test.
  auto relax = [&](std::int64_t x, std::int64_t y, int sx, int sy) {
    std::int32_t& v = d[y * w + x];
    for (const DilateDiff& o : offsets) {
      const std::int64_t nx = x + sx * std::int64_t{o.dx}, ny = y + sy * std::int64_t{o.dy};
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      // The sum needs 64 bits, since a neighbour may still hold a start value of INT32_MAX.
      const std::int64_t candidate = std::int64_t{d[ny * w + nx]} + o.weight;
      if (candidate < v) v = static_cast<std::int32_t>(std::max<std::int64_t>(candidate, INT32_MIN));
    }
  };
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x) {
      std::int32_t& v = d[y * w + x];
      v = v == 1 ? 0 : far;
      relax(x, y, -1, -1);
    }
  for (std::int64_t y = h - 1; y >= 0; --y)
    for (std::int64_t x = w - 1; x >= 0; --x) relax(x, y, 1, 1);
  for (std::int64_t y = h - 1; y >= 0; --y)
    for (std::int64_t x = 0; x < w; ++x) relax(x, y, -1, 1);
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = w - 1; x >= 0; --x) relax(x, y, 1, -1);
}

void CImageEnhance::DilateBWBitmapByN(std::vector<std::int32_t>& bitmap, std::uint32_t width, std::uint32_t height,
                                      std::uint32_t n, DilateStyle style) {
  if (width == 0 || height == 0 || n == 0 || bitmap.size() != std::size_t{width} * height) return;
  // With n = 3 in the circular style the limit is 300: a pixel two diagonals from a mark (282)
  // becomes 1, one at (1, 3) from it (316) becomes 0.
  const std::int64_t limit = std::int64_t{MarkByStyle(bitmap, width, height, style)} * n;
  for (std::int32_t& v : bitmap) v = v <= limit ? 1 : 0;
}

// Grows (n > 0) or shrinks (n < 0) the shape by marking distances from its outline, thresholding
// them and tracing the result back into points and counts. Distances start at the listed points
// alone; nothing is drawn between them, so gaps in the outline distort the offset.
void CImageEnhance::OffsetShapePixelLines6D(std::vector<PointI>& points, std::vector<std::int32_t>& counts,
                                            std::int32_t n, DilateStyle style) {
  if (n == 0 || points.empty()) return;
  const CommonTypes::RectI box = Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
  const std::int64_t grow = n > 0 ? n : 0;
  const std::int64_t left = box.left - grow, top = box.top - grow;
  // For x from 10 to 20 and n = 3, left is 7 and the width 17, which leaves three free columns on
  // either side. Shrinking needs no margin.
  const std::int64_t w64 = box.right + grow - left + 1, h64 = box.bottom + grow - top + 1;
  // The shifted points and the tracer work in 32-bit coordinates.
  if (w64 > INT32_MAX || h64 > INT32_MAX || left < INT32_MIN || top < INT32_MIN) throw std::bad_alloc();
  const std::int32_t originX = static_cast<std::int32_t>(left), originY = static_cast<std::int32_t>(top);
  const std::uint32_t width = static_cast<std::uint32_t>(w64), height = static_cast<std::uint32_t>(h64);
  std::vector<std::int32_t> bitmap(std::size_t{width} * height, 0);

  MovePoints(points, -originX, -originY);
  for (const PointI& p : points) bitmap[std::size_t(p.y) * width + std::size_t(p.x)] = 1;
  const std::int32_t unit = MarkByStyle(bitmap, width, height, style);

  std::vector<Maths::Sline> spans;
  if (!Maths::GetScanLinesToFillPolygon(points, counts, spans, Maths::eScanLineGapTwo)) {
    // The points were shifted in place, so this exit has to shift them back.
    MovePoints(points, originX, originY);
    return;
  }
  for (const Maths::Sline& s : spans) {
    if (s.y < 0 || s.y >= std::int64_t{height} || s.x2 < s.x1) continue;
    std::int32_t* row = bitmap.data() + std::size_t(s.y) * width;
    const std::int32_t x1 = std::max(s.x1, 0), x2 = std::min<std::int64_t>(s.x2, width - 1);
    // Distances so far are the same on both sides of the outline. Growing sets the inside to 0 so
    // that it passes the threshold whole; shrinking negates it to tell it from the outside.
    for (std::int32_t x = x1; x <= x2; ++x) row[x] = n > 0 ? 0 : -row[x];
  }
  // Shrinking: the inside keeps its distance, the outside becomes 0.
  if (n < 0)
    for (std::int32_t& v : bitmap) v = v <= 0 ? -v : 0;
  const std::int64_t reach = (n > 0 ? std::int64_t{n} : -std::int64_t{n}) * unit;
  for (std::int32_t& v : bitmap) {
    // In the circular style with |n| = 3 the reach is 300. Shrinking keeps inside pixels at 300 or
    // more; growing inverts the test and keeps those below 300, so the bitmap's outermost ring
    // stays 0.
    v = v >= reach ? 1 : 0;
    if (n > 0) v = 1 - v;
  }

  Maths::CBorderTracer tracer;
  tracer.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  tracer.bitmap = bitmap.data();
  tracer.createControlPoints = false;
  tracer.allCorners = false;
  tracer.CreateBorderPoints();
  points.clear();
  counts.clear();
  // Each contour adds its points at the end and one entry to counts, so the two vectors must be
  // extended together.
  auto append = [&](const Maths::CBorderTracer::BorderInfo& info) {
    points.insert(points.end(), info.points, info.points + info.count);
    counts.push_back(info.count);
  };
  for (int k = 1; k <= tracer.shapeCount; ++k) {
    tracer.selectedLabel = k;
    const Maths::CBorderTracer::BorderInfo* found = tracer.GetBorderPoints();
    if (found == nullptr) continue;
    // Copying the record keeps its count and pointer as reported, whatever GetFirstHole does to
    // the one behind found.
    const Maths::CBorderTracer::BorderInfo outer = *found;
    // Serves only as a yes or no; the hole contours come from GetNextHole until it returns null,
    // and follow their outer contour.
    const bool holes = tracer.GetFirstHole();
    if (outer.count < 1) continue;
    append(outer);
    if (holes)
      while (const Maths::CBorderTracer::BorderInfo* hole = tracer.GetNextHole()) append(*hole);
  }
  MovePoints(points, originX, originY);
}

}  // namespace KyvSoftware::Graphics
