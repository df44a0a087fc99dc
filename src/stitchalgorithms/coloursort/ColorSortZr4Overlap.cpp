#include <algorithm>
#include <cstdint>
#include <vector>

#include "maths/Rounding.h"
#include "stitchalgorithms/coloursort/ColorSortZr4.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/Make3dBitmap.h"
#include "zr4/emb/AppliqueData.h"

namespace KyvSoftware::StitchAlgorithms {

using CommonTypes::PointI;
using CommonTypes::RectI;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;

void CColorSortZr4::COverlapArray::SetOverlapCalculationCounters(std::uint64_t n) {
  m_setCount = 0;
  m_expectedPairs = GetTriArraySize(n);
}

void CColorSortZr4::COverlapArray::SetSize(std::uint64_t n) {
  m_cells.clear();
  m_cells.shrink_to_fit();
  m_size = 0;
  if (n == 0) return;
  m_cells.assign(static_cast<std::size_t>(GetTriArraySize(n)), kUndecided);
  m_size = n;
}

void CColorSortZr4::COverlapArray::SetNoSwapable(std::uint64_t a, std::uint64_t b) {
  if (a >= m_size || b >= m_size) return;
  std::int32_t& cell = m_cells[static_cast<std::size_t>(GetTriArrayIndex(a, b))];
  if (cell != kUndecided) return;
  cell = kFixed;
  ++m_setCount;
}

bool CColorSortZr4::COverlapArray::GetAt(std::uint64_t a, std::uint64_t b) {
  // A block the table does not know cannot be moved past safely.
  if (a >= m_size || b >= m_size) return true;
  const auto index = static_cast<std::size_t>(GetTriArrayIndex(a, b));
  if (m_cells[index] == kUndecided) {
    const bool overlap = m_owner->OverlapBlock(a, b);
    m_cells[index] = overlap ? kFixed : kFree;
    ++m_setCount;
    if (overlap) {
      std::deque<std::pair<std::uint64_t, std::uint64_t>> queue{{a, b}};
      SpreadOverlapRelations(queue);
    }
    if (m_expectedPairs > 1) {
      const std::uint64_t p =
          std::min<std::uint64_t>(m_setCount * 100 / (m_expectedPairs - 1), 100);
      if (static_cast<int>(p) != m_owner->LastPercent())
        m_owner->UpdateProgress(static_cast<int>(p));
    }
  }
  return m_cells[index] == kFixed;
}

void CColorSortZr4::COverlapArray::SpreadOverlapRelations(
    std::deque<std::pair<std::uint64_t, std::uint64_t>>& queue) {
  if (m_setCount >= m_expectedPairs || queue.empty()) return;
  const auto cell = [this](std::uint64_t a, std::uint64_t b) -> std::int32_t& {
    return m_cells[static_cast<std::size_t>(GetTriArrayIndex(a, b))];
  };
  const auto between = [](std::uint64_t low, std::uint64_t mid, std::uint64_t high) {
    return (low < mid && mid < high) || (high < mid && mid < low);
  };
  do {
    const auto [e, f] = queue.front();
    for (std::uint64_t g = 0; g < m_size; ++g) {
      if (g == e || g == f) continue;
      // e sewn between g and f, fixed against both: g and f cannot trade places either.
      if (cell(e, g) == kFixed && cell(f, g) != kFixed && between(g, e, f)) {
        cell(f, g) = kFixed;
        ++m_setCount;
        ++m_spreadCount;
        queue.emplace_back(g, f);
      } else if (cell(f, g) == kFixed && cell(e, g) != kFixed && between(e, f, g)) {
        cell(e, g) = kFixed;
        ++m_setCount;
        ++m_spreadCount;
        queue.emplace_back(g, e);
      }
    }
    queue.pop_front();
  } while (m_setCount < m_expectedPairs && !queue.empty());
}

void CColorSortZr4::COverlapArray::CleanUp() {
  m_cells.clear();
  m_cells.shrink_to_fit();
  m_size = 0;
}

namespace {

struct Segment {
  PointI from;
  PointI to;
};

// The drawn segments of a block: those ending at a shown normal stitch.
std::vector<Segment> DrawnSegments(const CColorSortZr4::ColBlock& block) {
  std::vector<Segment> segments;
  for (int i = 0; i + 1 < block.count; ++i) {
    const CEmbStitch& to = block.first[i + 1];
    if (to.type == EmbStitchType::Normal && to.visible)
      segments.push_back({block.first[i].position, to.position});
  }
  return segments;
}

RectI BoxOf(const CColorSortZr4::ColBlock& block) {
  return {block.minX, block.minY, block.maxX, block.maxY};
}

// Inclusive rectangles that share at least a point.
bool Touch(const RectI& a, const RectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RectI Intersection(const RectI& a, const RectI& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

void Merge(RectI& region, const RectI& r) {
  if (region.bottom > region.top && region.right > region.left) {
    region = {std::min(region.left, r.left), std::min(region.top, r.top),
              std::max(region.right, r.right), std::max(region.bottom, r.bottom)};
  } else {
    region = r;
  }
}

// +1 when r lies left of p -> q (y growing downwards: the positive cross product), else -1;
// collinear points give -1, so touching and collinear segments count as crossing.
int Side(const PointI& p, const PointI& q, const PointI& r) {
  const std::int64_t lhs = (std::int64_t{r.y} - p.y) * (std::int64_t{q.x} - p.x);
  const std::int64_t rhs = (std::int64_t{r.x} - p.x) * (std::int64_t{q.y} - p.y);
  return lhs > rhs ? 1 : -1;
}

bool Cross(const Segment& a, const Segment& b) {
  return Side(a.from, a.to, b.from) * Side(a.from, a.to, b.to) <= 0 &&
         Side(b.from, b.to, a.from) * Side(b.from, b.to, a.to) <= 0;
}

// Both ends beyond the same side of the box: the segment cannot meet anything inside.
bool OutsideOnOneSide(const Segment& s, const RectI& box) {
  return (s.from.y < box.top && s.to.y < box.top) || (s.from.x < box.left && s.to.x < box.left) ||
         (s.from.x > box.right && s.to.x > box.right) ||
         (s.from.y > box.bottom && s.to.y > box.bottom);
}

bool SegmentsCross(const CColorSortZr4::ColBlock& a, const CColorSortZr4::ColBlock& b) {
  const std::vector<Segment> segmentsA = DrawnSegments(a);
  const std::vector<Segment> segmentsB = DrawnSegments(b);
  const RectI boxB = BoxOf(b);
  for (const Segment& sa : segmentsA) {
    if (OutsideOnOneSide(sa, boxB)) continue;
    for (const Segment& sb : segmentsB)
      if (Cross(sa, sb)) return true;
  }
  return false;
}

// The rectangles of the block's appliques; where one meets the other block's box, the
// meeting goes into the region.
std::vector<RectI> AppliqueRects(const CColorSortZr4::ColBlock& block, const RectI& otherBox,
                                 RectI& region) {
  std::vector<RectI> rects;
  for (int i = 0; i < block.count; ++i) {
    const CEmbStitch& s = block.first[i];
    if (s.type != EmbStitchType::Applique) continue;
    const auto* applique = dynamic_cast<const Zr4::AppliqueData*>(s.payload.get());
    if (applique == nullptr) continue;
    RectI r{536870911, 536870911, -536870912, -536870912};
    applique->UpdateBounds(r);
    rects.push_back(r);
    if (Touch(r, otherBox)) Merge(region, Intersection(r, otherBox));
  }
  return rects;
}

struct Picture {
  std::vector<std::uint32_t> pixels;
  CommonTypes::SizeI size{0, 0};
  Zr4::BitmapFromDesignTransform transform;

  // The pixel of a design point, halves away from zero.
  PointI Map(int x, int y) const {
    return {Maths::RoundHalfAwayFromZero(static_cast<double>(x) * transform.sx + transform.ox),
            Maths::RoundHalfAwayFromZero(static_cast<double>(y) * transform.sy + transform.oy)};
  }
  bool Covered(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= size.width || y >= size.height) return false;
    return (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                   static_cast<std::size_t>(x)] >>
            24) != 0;
  }
};

}  // namespace

bool CColorSortZr4::OverlapBlock(std::uint64_t a, std::uint64_t b) {
  if (a >= m_blocks.size() || b >= m_blocks.size()) return true;
  const ColBlock& blockA = m_blocks[static_cast<std::size_t>(a)];
  const ColBlock& blockB = m_blocks[static_cast<std::size_t>(b)];
  if (blockA.count == 0 || blockB.count == 0) return false;

  const RectI boxA = BoxOf(blockA), boxB = BoxOf(blockB);
  if (Touch(boxA, boxB) && SegmentsCross(blockA, blockB)) return true;
  if (!blockA.applique && !blockB.applique) return false;

  RectI region{0, 0, 0, 0};
  const std::vector<RectI> rectsA = AppliqueRects(blockA, boxB, region);
  const std::vector<RectI> rectsB = AppliqueRects(blockB, boxA, region);
  for (const RectI& ra : rectsA)
    for (const RectI& rb : rectsB)
      if (Touch(ra, rb)) Merge(region, Intersection(ra, rb));
  if (region.bottom <= region.top || region.right <= region.left) return false;

  // Each block alone, drawn as the export preview draws; only where thread or fabric
  // lies (alpha) matters.
  const auto render = [this](const ColBlock& block, std::uint64_t index) {
    Zr4::CEmbSubDesign design;
    const CEmbStitch& cs = *block.first;
    const auto colour = static_cast<std::size_t>(m_blockColours[static_cast<std::size_t>(index)]);
    design.AddColourStitch(m_threads[colour], cs.position, cs.flag, cs.visible);
    for (int i = 1; i < block.count; ++i) design.AddStitch(block.first[i]);
    const Zr4::Drawing::EmbStitchDrawingParams params =
        Zr4::Drawing::EmbStitchDrawingParams::Make3D(
            Zr4::Drawing::CutOutFill{0x0000FF00, 0xFFFFFFFF}, -1.0f, 0, {});
    Picture picture;
    Make3dBitmapFromDesigns(Zr4::COneOrManyDesigns(design), params, 1.0f, picture.pixels,
                            picture.size, 0, &picture.transform);
    return picture;
  };
  const Picture pictureA = render(blockA, a);
  const Picture pictureB = render(blockB, b);

  const PointI topLeftA = pictureA.Map(region.left, region.top);
  const PointI bottomRightA = pictureA.Map(region.right, region.bottom);
  const PointI topLeftB = pictureB.Map(region.left, region.top);
  const PointI bottomRightB = pictureB.Map(region.right, region.bottom);
  const std::int64_t width = std::min(std::int64_t{bottomRightA.x} - topLeftA.x,
                                      std::int64_t{bottomRightB.x} - topLeftB.x);
  const std::int64_t height = std::min(std::int64_t{bottomRightA.y} - topLeftA.y,
                                       std::int64_t{bottomRightB.y} - topLeftB.y);
  // The window clipped to both pictures: positions outside either hold nothing there.
  const std::int64_t firstX =
      std::max<std::int64_t>({0, -std::int64_t{topLeftA.x}, -std::int64_t{topLeftB.x}});
  const std::int64_t firstY =
      std::max<std::int64_t>({0, -std::int64_t{topLeftA.y}, -std::int64_t{topLeftB.y}});
  const std::int64_t endX =
      std::min<std::int64_t>({width, pictureA.size.width - std::int64_t{topLeftA.x},
                              pictureB.size.width - std::int64_t{topLeftB.x}});
  const std::int64_t endY =
      std::min<std::int64_t>({height, pictureA.size.height - std::int64_t{topLeftA.y},
                              pictureB.size.height - std::int64_t{topLeftB.y}});
  for (std::int64_t dy = firstY; dy < endY; ++dy)
    for (std::int64_t dx = firstX; dx < endX; ++dx)
      if (pictureA.Covered(topLeftA.x + dx, topLeftA.y + dy) &&
          pictureB.Covered(topLeftB.x + dx, topLeftB.y + dy))
        return true;
  return false;
}

}  // namespace KyvSoftware::StitchAlgorithms
