#include "stitchalgorithms/removeoverlapstitches/OverlapRemovalCore.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace KyvSoftware::StitchAlgorithms::OverlapRemoval {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Segments p-q and r-s share a point, ends included; parallel ones never do. Exact for
// every 32-bit coordinate, where the differences of far-apart points leave 32 bits.
bool SegmentsMeet(const PointI& p, const PointI& q, const PointI& r, const PointI& s) {
  using Wide = __int128;
  const Wide d1x = Wide{q.x} - p.x, d1y = Wide{q.y} - p.y;
  const Wide d2x = Wide{s.x} - r.x, d2y = Wide{s.y} - r.y;
  const Wide wx = Wide{p.x} - r.x, wy = Wide{p.y} - r.y;
  const Wide den = d1x * d2y - d2x * d1y;
  const Wide a = d2x * wy - d2y * wx;
  const Wide b = d1x * wy - d1y * wx;
  if (den > 0) return 0 <= a && a <= den && 0 <= b && b <= den;
  if (den < 0) return den <= a && a <= 0 && den <= b && b <= 0;
  return false;
}

bool Inside(const PointI& p, const RectI& r) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// Marks the set cells of one line; thin runs (at most thinLength cells) are accounted.
class RunMarker {
 public:
  RunMarker(std::vector<int>& image, double thinLength, std::int64_t& remaining)
      : m_image(image), m_thinLength(thinLength), m_remaining(remaining) {}

  // Walks count cells from start by step and marks its thin runs; onRun(s, e) sees every
  // run by its first and last ordinal along the line and may end the walk with false.
  template <class OnRun>
  bool Walk(std::size_t start, std::ptrdiff_t step, std::int64_t count, OnRun&& onRun) {
    std::int64_t k = 0;
    while (k < count) {
      if (m_image[Cell(start, step, k)] <= 0) {
        ++k;
        continue;
      }
      const std::int64_t s = k;
      while (k < count && m_image[Cell(start, step, k)] > 0) ++k;
      const std::int64_t e = k - 1;
      if (static_cast<double>(e - s + 1) <= m_thinLength)
        for (std::int64_t i = s; i <= e; ++i) Mark(Cell(start, step, i));
      if (!onRun(s, e)) return false;
    }
    return true;
  }
  void Walk(std::size_t start, std::ptrdiff_t step, std::int64_t count) {
    Walk(start, step, count, [](std::int64_t, std::int64_t) { return true; });
  }

 private:
  static std::size_t Cell(std::size_t start, std::ptrdiff_t step, std::int64_t k) {
    return static_cast<std::size_t>(static_cast<std::int64_t>(start) + step * k);
  }
  void Mark(std::size_t cell) {
    if (m_image[cell] == 1) {
      m_image[cell] = 2;
      --m_remaining;
    }
  }

  std::vector<int>& m_image;
  double m_thinLength;
  std::int64_t& m_remaining;
};

// Rows of runs longer than the wide length that keep overlapping the run which opened
// the block make the overlap a solid area, whatever the other passes would find.
class WideBlockDetector {
 public:
  explicit WideBlockDetector(double wideLength) : m_wide(wideLength) {}

  // False once the block has grown past wideLength + 1 continuations.
  bool Run(std::int64_t y, std::int64_t s, std::int64_t e) {
    if (m_row == -1) {
      m_row = y;
      m_start = s;
      m_end = e;
    } else if (m_row == y - 1) {
      if (static_cast<double>(m_end - s) > 0.75 * m_wide &&
          static_cast<double>(e - m_start) > 0.75 * m_wide) {
        ++m_count;
        m_row = y;
        if (static_cast<double>(m_count) > 1.0 + m_wide) return false;
      } else {
        Drop();
      }
    } else if (m_row != y) {
      Drop();
    }
    return true;
  }

 private:
  void Drop() {
    m_row = -1;
    m_count = 0;
  }
  double m_wide;
  std::int64_t m_row = -1, m_start = 0, m_end = 0, m_count = 0;
};

// Clips the segment to the rectangle by parameter (Liang-Barsky); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

std::unique_ptr<Graphics::BWMap> MakeClearMask(const RectI& rect) {
  const std::int64_t width = std::int64_t{rect.right} - rect.left;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  if (width < 0 || height < 0 || width > kMaxMaskPixels || height > kMaxMaskPixels) return nullptr;
  if (width != 0 && height > kMaxMaskPixels / width) return nullptr;
  auto mask = std::make_unique<Graphics::BWMap>();
  mask->SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  return mask;
}

bool GrowRect(const RectI& rect, std::int64_t margin, RectI& grown) {
  const std::int64_t left = rect.left - margin, top = rect.top - margin;
  const std::int64_t right = rect.right + margin, bottom = rect.bottom + margin;
  for (const std::int64_t v : {left, top, right, bottom})
    if (v < kInt32Min || v > kInt32Max) return false;
  grown = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
           static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
  return true;
}

int ThreadWidthOfIndex(std::int64_t index) {
  static const std::int32_t weights[9] = {6, 6, 6, 5, 5, 4, 4, 3, 3};
  return index >= 0 && index <= 8 ? weights[index] : 4;
}

bool IsLongCutworkStitch(const PointI& a, const PointI& b) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return static_cast<float>(std::hypot(dx, dy)) > kLongCutworkStitch;
}

bool StrictLineOutsideRect(const PointI& a, const PointI& b, const RectI& rect) {
  if (Inside(a, rect) || Inside(b, rect)) return false;
  if ((a.x < rect.left && b.x < rect.left) || (a.y < rect.top && b.y < rect.top) ||
      (a.x > rect.right && b.x > rect.right) || (a.y > rect.bottom && b.y > rect.bottom))
    return true;
  if (SegmentsMeet(a, b, {rect.left, rect.top}, {rect.right, rect.bottom})) return false;
  return !SegmentsMeet(a, b, {rect.right, rect.top}, {rect.left, rect.bottom});
}

void IntersectTwoMasks(SizeI size, const std::vector<int>& a, const std::vector<int>& b,
                       std::vector<int>& out) {
  const std::int64_t cells =
      size.width > 0 && size.height > 0 ? std::int64_t{size.width} * size.height : 0;
  out.assign(static_cast<std::size_t>(cells), 0);
  const std::size_t known = std::min({out.size(), a.size(), b.size()});
  for (std::size_t i = 0; i < known; ++i) out[i] = a[i] == 1 && b[i] == 1 ? 1 : 0;
}

bool FastTestThinImage(std::vector<int>& image, SizeI size, double thinLength,
                       double wideLength) {
  const std::int64_t w = size.width > 0 ? size.width : 0;
  const std::int64_t h = size.height > 0 ? size.height : 0;
  // An image shorter than its size is taken as far as it goes: whole rows only.
  const std::int64_t rows = w == 0 ? 0 : std::min<std::int64_t>(h, static_cast<std::int64_t>(image.size()) / w);
  std::int64_t n = 0;
  for (std::int64_t i = 0; i < w * rows; ++i)
    if (image[static_cast<std::size_t>(i)] > 0) ++n;
  if (n == 0) return true;
  std::int64_t r = n;
  RunMarker marker(image, thinLength, r);
  const auto at = [w](std::int64_t x, std::int64_t y) { return static_cast<std::size_t>(y * w + x); };

  WideBlockDetector detector(wideLength);
  for (std::int64_t y = 0; y < rows; ++y) {
    const bool solid = !marker.Walk(at(0, y), 1, w, [&](std::int64_t s, std::int64_t e) {
      if (static_cast<double>(e - s + 1) > wideLength) return detector.Run(y, s, e);
      return true;
    });
    if (solid) return false;
    if (r == 0) break;
  }
  for (std::int64_t x = 0; x < w && r != 0; ++x) marker.Walk(at(x, 0), static_cast<std::ptrdiff_t>(w), rows);

  if (2 * r > n) return false;
  if (r < 11) return true;

  // Lines of constant x + y, from the top row and then the right column, towards lower x.
  const std::ptrdiff_t down_left = static_cast<std::ptrdiff_t>(w) - 1;
  for (std::int64_t x = 0; x < w && r != 0; ++x)
    marker.Walk(at(x, 0), down_left, std::min(x + 1, rows));
  for (std::int64_t y = 1; y < rows && r != 0; ++y)
    marker.Walk(at(w - 1, y), down_left, std::min(w, rows - y));
  // Lines of constant x - y, from the left column upwards and then the top row.
  const std::ptrdiff_t down_right = static_cast<std::ptrdiff_t>(w) + 1;
  for (std::int64_t y = rows - 1; y >= 0 && r != 0; --y)
    marker.Walk(at(0, y), down_right, std::min(w, rows - y));
  for (std::int64_t x = 1; x < w && r != 0; ++x)
    marker.Walk(at(x, 0), down_right, std::min(w - x, rows));
  return r < 11;
}

bool IsThinOverlapOfMasks(Graphics::BWMap& a, const Graphics::BWMap& b) {
  // The common pixels byte by byte: the same cells as intersecting the two int images,
  // with one image instead of three.
  const std::size_t bytes = std::min(a.bits.size(), b.bits.size());
  for (std::size_t i = 0; i < bytes; ++i) a.bits[i] &= b.bits[i];
  std::vector<int> image;
  std::uint32_t width = 0, height = 0;
  a.ExtractBitmapData(image, width, height);
  return FastTestThinImage(image, {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)},
                           kThinLength, kWideLength);
}

void CoveragePainter::SegmentTo(const PointI& p, bool draw) {
  const PointI from = m_previous;
  m_previous = p;
  if (!draw) return;
  if (m_cutwork && IsLongCutworkStitch(from, p)) return;
  if (StrictLineOutsideRect(from, p, m_rect)) return;

  double x0 = static_cast<double>(from.x) - m_rect.left, y0 = static_cast<double>(from.y) - m_rect.top;
  double x1 = static_cast<double>(p.x) - m_rect.left, y1 = static_cast<double>(p.y) - m_rect.top;
  // Only a segment reaching far beyond the mask is clipped: it would be stepped pixel by
  // pixel along its whole length. Near ones are drawn from their own end points.
  const double margin = 64.0 + m_lineWidth;
  const double w = m_mask.width, h = m_mask.height;
  const auto far = [&](double x, double y) {
    return x < -margin || y < -margin || x > w + margin || y > h + margin;
  };
  if (far(x0, y0) || far(x1, y1)) {
    if (!ClipSegment(x0, y0, x1, y1, -margin, -margin, w + margin, h + margin)) return;
  }
  m_mask.DrawThickenedLine(static_cast<std::int32_t>(std::lround(x0)),
                           static_cast<std::int32_t>(std::lround(y0)),
                           static_cast<std::int32_t>(std::lround(x1)),
                           static_cast<std::int32_t>(std::lround(y1)), m_lineWidth, true);
}

}  // namespace KyvSoftware::StitchAlgorithms::OverlapRemoval
