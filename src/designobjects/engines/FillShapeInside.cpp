// Stitches of the fill engine kept inside the area: a stitch whose straight line would
// leave the area (across a notch, a hole or a bay) follows the outline instead.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designobjects/engines/FillShape.h"
#include "designobjects/engines/StitchManager.h"
#include "fundamentals/ThreadScratch.h"
#include "maths/LinePoints.h"

namespace KyvSoftware {

namespace {

// Running stitch length along the outline of a detour.
constexpr int kDetourStitchLength = 10;
// With the end-distance check, a detour is not worth it for a gap this short whose
// detour is longer than kShortGapDetour pixels, nor for any gap when the detour exceeds
// kDetourRatio times the gap.
constexpr double kShortGap = 30.0;
constexpr std::size_t kShortGapDetour = 50;
constexpr double kDetourRatio = 20.0;

int Truncate(double v) {
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

double Distance(PointI a, PointI b) {
  return std::hypot(double(b.x) - a.x, double(b.y) - a.y);
}

// Fills are routed on every core at once: the memory of a way round stays on the thread.
struct DetourScratch {
  std::vector<PointI> path;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return path.capacity() * sizeof(PointI); }
};

struct RouteScratch {
  std::vector<PointI> line, detour, needles;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 17;
  std::size_t HeldBytes() const {
    return (line.capacity() + detour.capacity() + needles.capacity()) * sizeof(PointI);
  }
};

// The sorted copy of a fill's outlines is made on every core at once.
struct SortEntry {
  PointI point;
  std::int32_t order;
};

struct SortScratch {
  std::vector<SortEntry> entries;
  std::vector<std::size_t> rowStart;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const {
    return entries.capacity() * sizeof(SortEntry) + rowStart.capacity() * sizeof(std::size_t);
  }
};

struct KindsScratch {
  std::vector<int> kinds;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 16;
  std::size_t HeldBytes() const { return kinds.capacity() * sizeof(int); }
};

}  // namespace

void FillShape::RotateStitchInShape(int x1, int y1, int x2, int y2, double maxLength) {
  if (GetPointInShape(x1, y1) == 1 && GetPointInShape(x2, y2) == 1) {
    const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    // Every second pixel of the line is enough to find a way out of the area.
    for (std::int64_t i = 1; n > 1 && i < n; i += 2) {
      const int x = Truncate(x1 + double(i) * double(dx) / double(n) + 0.5);
      const int y = Truncate(y1 + double(i) * double(dy) / double(n) + 0.5);
      if (GetPointInShape(x, y) != 0) continue;
      const ThreadScratch<DetourScratch> scratch;
      std::vector<PointI>& path = scratch->path;
      GetRouteInsideShape({x1, y1}, {x2, y2}, path);
      for (std::size_t k = 1; k < path.size(); ++k)
        RotateStitch(path[k - 1].x, path[k - 1].y, path[k].x, path[k].y, maxLength);
      return;
    }
  }
  RotateStitch(x1, y1, x2, y2, maxLength);
}

bool FillShape::CheckLineInShape(PointI a, PointI b, int step) const {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n <= 1) return true;
  const double ux = double(dx) / double(n), uy = double(dy) / double(n);
  const std::int64_t stride = std::max(step, 1);
  for (std::int64_t k = 1; k < n; k += stride) {
    if (GetPointInShape(Truncate(a.x + k * ux + 0.5), Truncate(a.y + k * uy + 0.5)) == 0) return false;
  }
  return true;
}

void FillShape::GetRouteInsideShape(PointI a, PointI b, std::vector<PointI>& path) {
  path.clear();
  path.reserve(50);
  path.push_back(a);
  if (GetPointInShape(a.x, a.y) != 1 || GetPointInShape(b.x, b.y) != 1) {
    path.push_back(b);
    return;
  }
  const int m = Maths::GetPointsInLineCount(a, b);
  const ThreadScratch<RouteScratch> scratch;
  std::vector<PointI>& line = scratch->line;
  line.assign(static_cast<std::size_t>(std::max(m, 1)), PointI{});
  Maths::GetPointsInLine(a, b, line.data());
  auto inside = [&](int i) {
    const PointI& p = line[static_cast<std::size_t>(i)];
    return GetPointInShape(p.x, p.y) == 1;
  };
  std::vector<PointI>& detour = scratch->detour;
  std::vector<PointI>& needles = scratch->needles;
  for (int position = 0; position < m - 1;) {
    int e = position;
    while (e < m - 1 && inside(e)) ++e;
    int g = e;
    while (g < m - 1 && !inside(g)) ++g;
    // Two pixels or fewer outside are crossed straight.
    if (g - e > 2) {
      const PointI p = line[static_cast<std::size_t>(e - 1)];
      const PointI q = line[static_cast<std::size_t>(g)];
      PointI onP{}, onQ{};
      const int contour = GetContourNumber(p, onP);
      if (contour >= 0 && contour == GetContourNumber(q, onQ)) {
        detour.clear();
        GetShortestRoute(contour, onP, onQ, detour);
        const double gap = Distance(p, q);
        if (endDistanceChecked && ((gap <= kShortGap && detour.size() > kShortGapDetour) ||
                                   double(detour.size()) > kDetourRatio * gap)) {
          path.push_back(p);
          path.push_back(q);
        } else {
          GetNeedlePtsFromPixelLine(needles, detour, kDetourStitchLength);
          path.insert(path.end(), needles.begin(), needles.end());
        }
      }
    }
    if (g <= position) break;
    position = g;
  }
  if (!(path.back() == b)) path.push_back(b);
}

int FillShape::GetContourNumber(PointI p, PointI& found) {
  static constexpr int kAround[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                        {1, 1}, {0, 1},   {-1, 1}, {-1, 0}};
  if (!EnsureSortedContours()) return -1;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < contourSizes.size(); ++k) {
    const std::size_t n = std::min<std::size_t>(std::max(contourSizes[k], 0),
                                                 sortedContourPoints.size() - offset);
    const auto first = sortedContourPoints.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto last = first + static_cast<std::ptrdiff_t>(n);
    for (const auto& d : kAround) {
      const PointI c{p.x + d[0], p.y + d[1]};
      if (GetPointInShape(c.x, c.y) != 1) continue;
      if (std::binary_search(first, last, c, CommonTypes::LessYX)) {
        found = c;
        return static_cast<int>(k);
      }
    }
    offset += n;
  }
  return -1;
}

void FillShape::GetShortestRoute(int k, PointI from, PointI to, std::vector<PointI>& path) {
  if (!EnsureSortedContours() || k < 0 || static_cast<std::size_t>(k) >= contourSizes.size()) return;
  std::size_t offset = 0;
  for (int c = 0; c < k; ++c) offset += static_cast<std::size_t>(std::max(contourSizes[static_cast<std::size_t>(c)], 0));
  if (offset >= shapePixelPoints.size()) return;
  const std::int64_t n = std::min<std::int64_t>(std::max(contourSizes[static_cast<std::size_t>(k)], 0),
                                                static_cast<std::int64_t>(shapePixelPoints.size() - offset));
  // The first position of a pixel in outline order, through the sorted copy.
  auto position = [&](PointI p) -> std::int64_t {
    const auto first = sortedContourPoints.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto last = first + static_cast<std::ptrdiff_t>(n);
    const auto it = std::lower_bound(first, last, p, CommonTypes::LessYX);
    if (it == last || !(*it == p)) return -1;
    return sortedContourOrder[static_cast<std::size_t>(it - sortedContourPoints.begin())];
  };
  const std::int64_t i = position(from), j = position(to);
  if (i < 0 || j < 0) return;
  const PointI* run = shapePixelPoints.data() + offset;
  const std::int64_t d = std::llabs(i - j);
  path.clear();
  if (n < 2 * d) {
    // Through the outline's closing point.
    if (i >= j) {
      for (std::int64_t t = i; t < n; ++t) path.push_back(run[t]);
      for (std::int64_t t = 0; t <= j; ++t) path.push_back(run[t]);
    } else {
      for (std::int64_t t = i; t >= 0; --t) path.push_back(run[t]);
      for (std::int64_t t = n - 1; t >= j; --t) path.push_back(run[t]);
    }
  } else {
    const std::int64_t s = i <= j ? 1 : -1;
    for (std::int64_t t = i; t != j + s; t += s) path.push_back(run[t]);
  }
}

void FillShape::GetNeedlePtsFromPixelLine(std::vector<PointI>& out, const std::vector<PointI>& pixels,
                                          int stitchLength) {
  out.clear();
  if (pixels.empty()) return;
  const ThreadScratch<KindsScratch> scratch;
  std::vector<int>& kinds = scratch->kinds;
  kinds.assign(pixels.size(), 0);
  ShapeListObjects::CStitchManager::RunningStitch(pixels.data(), kinds.data(), static_cast<int>(pixels.size()),
                                                  stitchLength, out, true, ShapeListObjects::eKyvCurveToPixels);
}

void FillShape::GetSortedContourPoints() {
  sortedContourPoints.clear();
  sortedContourOrder.clear();
  EnsureSortedContours();
}

bool FillShape::EnsureSortedContours() {
  if (pixelOutlinePending) UpdateShapePixelPoints();
  if (shapePixelPoints.empty()) return false;
  if (sortedContourPoints.size() == shapePixelPoints.size() &&
      sortedContourOrder.size() == shapePixelPoints.size())
    return true;
  using Entry = SortEntry;
  auto byPosition = [](const Entry& a, const Entry& b) {
    if (CommonTypes::LessYX(a.point, b.point)) return true;
    if (CommonTypes::LessYX(b.point, a.point)) return false;
    return a.order < b.order;
  };
  const std::size_t total = shapePixelPoints.size();
  sortedContourPoints.resize(total);
  sortedContourOrder.resize(total);
  const ThreadScratch<SortScratch> scratch;
  std::vector<Entry>& entries = scratch->entries;
  std::vector<std::size_t>& rowStart = scratch->rowStart;
  std::size_t offset = 0;
  // Each outline's run on its own; a count past the pixels is cut short and pixels
  // past the counts form one more run.
  // The order (y, x, position) is total, so any sort gives the same entries: the rows are
  // counted out first, and each row's few pixels sorted on their own.
  auto sortRun = [&](std::size_t n) {
    if (n == 0) return;
    const PointI* run = shapePixelPoints.data() + offset;
    std::int64_t top = run[0].y, bottom = top;
    for (std::size_t t = 0; t < n; ++t) {
      top = std::min<std::int64_t>(top, run[t].y);
      bottom = std::max<std::int64_t>(bottom, run[t].y);
    }
    entries.resize(n);
    const auto rows = static_cast<std::uint64_t>(bottom - top) + 1;
    if (rows > 4 * static_cast<std::uint64_t>(n) + 64) {
      for (std::size_t t = 0; t < n; ++t) entries[t] = {run[t], static_cast<std::int32_t>(t)};
      std::sort(entries.begin(), entries.end(), byPosition);
    } else {
      // Counted into rows straight from the outline, in outline order within a row.
      rowStart.assign(static_cast<std::size_t>(rows) + 1, 0);
      for (std::size_t t = 0; t < n; ++t) ++rowStart[static_cast<std::size_t>(run[t].y - top) + 1];
      for (std::size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
      for (std::size_t t = 0; t < n; ++t)
        entries[rowStart[static_cast<std::size_t>(run[t].y - top)]++] = {run[t], static_cast<std::int32_t>(t)};
      // rowStart[r] is now the end of row r, the start of row r + 1.
      std::size_t first = 0;
      for (std::size_t r = 0; r + 1 < rowStart.size(); ++r) {
        const std::size_t end = rowStart[r];
        if (end - first > 1)
          std::sort(entries.begin() + static_cast<std::ptrdiff_t>(first),
                    entries.begin() + static_cast<std::ptrdiff_t>(end), byPosition);
        first = end;
      }
    }
    for (std::size_t t = 0; t < n; ++t) {
      sortedContourPoints[offset + t] = entries[t].point;
      sortedContourOrder[offset + t] = entries[t].order;
    }
    offset += n;
  };
  for (std::int32_t size : contourSizes) {
    if (offset >= total) break;
    sortRun(std::min<std::size_t>(static_cast<std::size_t>(std::max(size, 0)), total - offset));
  }
  if (offset < total) sortRun(total - offset);
  return true;
}

int FillShape::FindPositionOfPointOnContour(const PointI* pixels, int count, PointI point) {
  for (int i = 0; pixels != nullptr && i < count; ++i)
    if (pixels[i] == point) return i;
  return -1;
}

}  // namespace KyvSoftware
