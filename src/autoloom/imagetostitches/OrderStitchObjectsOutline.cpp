// The outer outline of an area's mask. The border tracer finds every region and hole of a
// bitmap; the sewing order reads only the outline it traces first, from the topmost row's
// leftmost pixel, so that one is walked here alone, step for step as the tracer walks it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "graphics/BWMap.h"
#include "maths/BorderTracer.h"

namespace KyvSoftware {

using CommonTypes::PointI;

namespace {

// Neighbour steps by direction, clockwise on screen from east.
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};

class MaskPixels {
 public:
  explicit MaskPixels(const Graphics::BWMap& map)
      : m_bits(map.bits.data()), m_bytesPerRow(map.bytesPerRow), m_width(map.width), m_height(map.height) {}

  bool Set(std::int64_t x, std::int64_t y) const {
    return ((m_bits[static_cast<std::size_t>(y) * m_bytesPerRow + static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7))) &
            1) != 0;
  }

  // The first set pixel in row order; false for none. Bits past the width are no pixels.
  bool First(PointI& at) const {
    const std::size_t fullBytes = m_width / 8;
    const std::uint32_t tail = m_width % 8;
    for (std::uint32_t y = 0; y < m_height; ++y) {
      const std::uint8_t* row = m_bits + static_cast<std::size_t>(y) * m_bytesPerRow;
      std::size_t b = 0;
      for (; b + 8 <= fullBytes; b += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + b, 8);
        if (word != 0) break;
      }
      for (; b < fullBytes && row[b] == 0; ++b) {
      }
      std::uint8_t byte = 0;
      if (b < fullBytes)
        byte = row[b];
      else if (tail != 0)
        byte = static_cast<std::uint8_t>(row[b] & (0xFF00u >> tail));
      if (byte == 0) continue;
      int bit = 0;
      while (((byte >> (7 - bit)) & 1) == 0) ++bit;
      at = PointI{static_cast<int>(b * 8 + static_cast<std::size_t>(bit)), static_cast<int>(y)};
      return true;
    }
    return false;
  }

  // The first set neighbour of current clockwise from direction, and its direction.
  bool Scan(const PointI& current, int direction, PointI& next, int& foundDirection) const {
    for (int i = 0; i < 8; ++i) {
      const int d = (direction + i) & 7;
      const std::int64_t x = std::int64_t{current.x} + kStepX[d];
      const std::int64_t y = std::int64_t{current.y} + kStepY[d];
      if (static_cast<std::uint64_t>(x) >= m_width || static_cast<std::uint64_t>(y) >= m_height) continue;
      if (!Set(x, y)) continue;
      next = PointI{static_cast<int>(x), static_cast<int>(y)};
      foundDirection = d;
      return true;
    }
    return false;
  }

 private:
  const std::uint8_t* m_bits;
  std::uint64_t m_bytesPerRow;
  std::uint64_t m_width;
  std::uint64_t m_height;
};

}  // namespace

bool COrderStitchObjects::TraceOuterOutline(const Graphics::BWMap& mask, std::vector<PointI>& out) {
  out.clear();
  // Only a map whose rows hold its width is read here.
  if (mask.bytesPerRow < (std::uint64_t{mask.width} + 7) / 8 ||
      mask.bits.size() < std::uint64_t{mask.height} * mask.bytesPerRow ||
      mask.width > static_cast<std::uint32_t>(INT32_MAX) || mask.height > static_cast<std::uint32_t>(INT32_MAX))
    return false;
  const MaskPixels pixels(mask);
  PointI start{0, 0};
  if (!pixels.First(start)) return true;
  out.push_back(start);
  PointI found{0, 0};
  int step = 0;
  if (!pixels.Scan(start, 0, found, step)) return true;
  // A closed outline passes each pixel at most once per incoming direction; the bound
  // only guards against a walk that never meets its start again.
  const std::int64_t longest = 8 * std::int64_t{mask.width} * std::int64_t{mask.height} + 2;
  PointI current = found;
  for (;;) {
    out.push_back(current);
    // The search starts two steps past the way back to the previous pixel.
    const bool more = pixels.Scan(current, (step + 6) & 7, found, step);
    if (current == start && more && found == out[1]) break;
    if (!more || static_cast<std::int64_t>(out.size()) >= longest) break;
    current = found;
  }
  return true;
}

void COrderStitchObjects::GetOutlinePoints(const CImageArea* area, std::vector<PointI>& out) {
  out.clear();
  if (area == nullptr || !area->mask) return;
  // The walk grows its list point by point: on a list the thread keeps, so that the outline
  // costs one allocation of its own rather than one at every doubling, which on the cores
  // wait on each other in the allocator.
  thread_local std::vector<PointI> walk;
  constexpr std::size_t kMostPointsKept = std::size_t{1} << 16;
  if (TraceOuterOutline(*area->mask, walk)) {
    out.assign(walk.begin(), walk.end());
    if (walk.capacity() > kMostPointsKept) std::vector<PointI>().swap(walk);
    return;
  }
  TraceEveryBorderForOutline(area, out);
}

void COrderStitchObjects::TraceEveryBorderForOutline(const CImageArea* area, std::vector<PointI>& out) {
  out.clear();
  if (area == nullptr || !area->mask) return;
  Maths::CBorderTracer tracer;
  tracer.size = area->mask->GetSize();
  tracer.createControlPoints = false;
  tracer.allCorners = true;
  tracer.CreateBorderPointsFromSpans(area->mask->SetRuns());
  if (const Maths::CBorderTracer::BorderInfo* border = tracer.GetBorderPoints())
    out.assign(border->points, border->points + border->count);
}

}  // namespace KyvSoftware
