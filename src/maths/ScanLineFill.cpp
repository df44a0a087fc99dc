#include "maths/ScanLineFill.h"

#include <algorithm>
#include <cstdint>

#include "maths/KyvCurveFlattening.h"
#include "maths/PlanarGeometry.h"
#include "maths/RowOrder.h"

namespace KyvSoftware::Maths {

using CommonTypes::RectI;

namespace {

// Counts that run past the points are cut short; negative counts are empty rings.
template <typename F>
void ForEachRing(std::size_t total, const std::vector<int>& counts, F&& ring) {
  std::size_t offset = 0;
  for (const int count : counts) {
    const std::size_t n = std::min<std::size_t>(count > 0 ? count : 0, total - offset);
    ring(offset, n);
    offset += n;
  }
}

template <typename T>
void PaintScanlines(const std::vector<Sline>& spans, const SizeI& size, std::vector<T>& bitmap) {
  const std::int64_t width = size.width > 0 ? size.width : 0;
  const std::int64_t height = size.height > 0 ? size.height : 0;
  bitmap.assign(static_cast<std::size_t>(width * height), T{0});
  if (bitmap.empty()) return;
  for (const Sline& s : spans) {
    if (s.y < 0 || s.y >= height) continue;
    const std::int64_t first = std::max<std::int64_t>(s.x1, 0);
    const std::int64_t last = std::min<std::int64_t>(s.x2, width - 1);
    if (last < first) continue;
    const auto row = bitmap.begin() + static_cast<std::ptrdiff_t>(s.y * width);
    std::fill(row + static_cast<std::ptrdiff_t>(first), row + static_cast<std::ptrdiff_t>(last + 1), T{1});
  }
}

template <typename T>
void PaintPixellines(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                     std::vector<T>& bitmap, SizeI& size, PointI& origin) {
  if (pixels.empty()) return;
  const RectI r = GetBoundingRectangle(pixels.data(), static_cast<int>(pixels.size()));
  origin = {r.left - 10, r.top - 10};
  size = {r.right - r.left + 21, r.bottom - r.top + 21};
  bitmap.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), T{0});

  std::vector<WindingPoint> points;
  GetSortedWindingPoints(pixels, counts, points);
  int sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PointI& a = points[i].point;
    const PointI& b = points[i + 1].point;
    if (a.y != b.y) {
      sum = 0;
      continue;
    }
    sum += points[i].direction;
    if (b.x >= a.x && (sum % 2 != 0 || b.x - a.x < 3)) {
      const auto row = bitmap.begin() + static_cast<std::ptrdiff_t>(a.y - origin.y) * size.width;
      std::fill(row + (a.x - origin.x), row + (b.x - origin.x) + 1, T{1});
    }
  }
}

}  // namespace

std::pair<std::vector<PointI>, std::vector<int>> GetShapePixelPointsOnKyvCurves(
    const std::vector<PointI>& points, const std::vector<int>& types, const std::vector<int>& counts) {
  std::pair<std::vector<PointI>, std::vector<int>> result;
  // Named references, not a structured binding: clang 14 cannot capture bindings.
  auto& pixels = result.first;
  auto& pixelCounts = result.second;
  pixelCounts.reserve(counts.size());
  ForEachRing(std::min(points.size(), types.size()), counts, [&](std::size_t offset, std::size_t n) {
    const std::size_t before = pixels.size();
    KyvCurveToPixels2(pixels, points.data() + offset, types.data() + offset, static_cast<int>(n),
                      nullptr);
    pixelCounts.push_back(static_cast<int>(pixels.size() - before));
  });
  return result;
}

bool CompareWindingPoint(const WindingPoint& a, const WindingPoint& b) {
  return a.point.y < b.point.y || (a.point.y == b.point.y && a.point.x < b.point.x);
}

void GetSortedWindingPoints(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                            std::vector<WindingPoint>& windingPoints) {
  if (pixels.empty()) return;
  windingPoints.clear();
  windingPoints.reserve(pixels.size());
  ForEachRing(pixels.size(), counts, [&](std::size_t offset, std::size_t n) {
    const PointI* ring = pixels.data() + offset;
    for (std::size_t m = 0; m < n; ++m) {
      const PointI& prev = ring[m == 0 ? n - 1 : m - 1];
      const PointI& next = ring[m + 1 == n ? 0 : m + 1];
      const int y = ring[m].y;
      windingPoints.push_back({ring[m], int{y < next.y} - int{y < prev.y}});
    }
  });
  OrderByRows(windingPoints.data(), windingPoints.data() + windingPoints.size(),
              [](const WindingPoint& w) -> const PointI& { return w.point; });
}

bool GetScanLinesToFillPolygon(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                               std::vector<Sline>& spans, EGetScanLineGapHandling gapHandling) {
  if (pixels.size() == 1) {
    spans.assign(1, Sline{pixels[0].x, pixels[0].x, pixels[0].y});
    return true;
  }
  std::vector<WindingPoint> points;
  GetSortedWindingPoints(pixels, counts, points);
  spans.clear();
  if (spans.capacity() < 1000) spans.reserve(1000);

  const int gap = gapHandling == eScanLineGapOne ? 1 : 2;
  int sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PointI& a = points[i].point;
    const PointI& b = points[i + 1].point;
    if (a.y != b.y) {
      sum = 0;
      // A lone last pixel still gets its span; lone pixels of other rows get none.
      if (i + 2 == points.size()) spans.push_back({b.x, b.x, b.y});
      continue;
    }
    sum += points[i].direction;
    if (static_cast<std::int64_t>(b.x) - a.x > gap && sum % 2 == 0) continue;
    // Merging against the span's own end keeps spans of a row from overlapping.
    if (!spans.empty() && spans.back().y == a.y && a.x <= static_cast<std::int64_t>(spans.back().x2) + 1)
      spans.back().x2 = std::max(spans.back().x2, b.x);
    else
      spans.push_back({a.x, b.x, a.y});
  }
  return !spans.empty();
}

bool GetScanLinesToFillPolygon(const std::vector<PointI>& pixels, std::vector<Sline>& spans,
                               EGetScanLineGapHandling gapHandling) {
  return GetScanLinesToFillPolygon(pixels, {static_cast<int>(pixels.size())}, spans, gapHandling);
}

void OffsetScanLines(std::vector<Sline>& spans, int dx, int dy) {
  for (Sline& s : spans) {
    s.x1 += dx;
    s.x2 += dx;
    s.y += dy;
  }
}

void CreateBitmapFromScanlines(const std::vector<Sline>& spans, const SizeI& size,
                               std::vector<int>& bitmap) {
  PaintScanlines(spans, size, bitmap);
}

void CreateBitmapFromScanlines(const std::vector<Sline>& spans, const SizeI& size,
                               std::vector<unsigned char>& bitmap) {
  PaintScanlines(spans, size, bitmap);
}

void CreateBitmapFromPixellines(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                                std::vector<int>& bitmap, SizeI& size, PointI& origin) {
  PaintPixellines(pixels, counts, bitmap, size, origin);
}

void CreateBitmapFromPixellines(const std::vector<PointI>& pixels, const std::vector<int>& counts,
                                std::vector<unsigned char>& bitmap, SizeI& size, PointI& origin) {
  PaintPixellines(pixels, counts, bitmap, size, origin);
}

}  // namespace KyvSoftware::Maths
