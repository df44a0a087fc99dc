/*
 * Decides whether two colour blocks of a Zr4 sub-design overlap, so that swapping them could
 * change the result. Crossing visible stitches settle it at once. Otherwise, if a block has an
 * applique, the area where appliques meet the other block is collected, both blocks are drawn
 * separately, and the pictures are compared pixel by pixel within that area. Drawing is the costly
 * step, so the cheaper tests come before it.
 */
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

namespace {

RectI BoxOf(const CColorSortZr4::ColBlock& block) {
  return {block.minX, block.minY, block.maxX, block.maxY};
}

// Inclusive rectangles that share at least a point.
bool Touch(const RectI& a, const RectI& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Meaningful for rectangles that touch; callers test that first. A shared edge gives a width or
// height of 0.
RectI Intersection(const RectI& a, const RectI& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// A region without area is replaced, not widened: 0, 0, 0, 0 with 5, 5, 9, 9 gives 5, 5, 9, 9 and
// does not reach back to the origin. Adding 20, 0, 30, 8 then gives 5, 0, 30, 9.
void Merge(RectI& region, const RectI& r) {
  if (region.bottom > region.top && region.right > region.left) {
    region = {std::min(region.left, r.left), std::min(region.top, r.top),
              std::max(region.right, r.right), std::max(region.bottom, r.bottom)};
  } else {
    region = r;
  }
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
    // Starts inside out, left above right and top above bottom, so the starting values do not
    // enlarge the bounds.
    RectI r{536870911, 536870911, -536870912, -536870912};
    applique->UpdateBounds(r);
    rects.push_back(r);
    if (Touch(r, otherBox)) Merge(region, Intersection(r, otherBox));
  }
  // Rectangles that miss the other box are returned too, as the caller still compares them with
  // the other block's appliques.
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
  // A pixel counts when its top byte is not 0: 0x0000FF00 shifted by 24 gives 0, 0xFF00FF00 gives
  // 255. Positions outside the picture are not covered.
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
  const auto drawn = [](const CEmbStitch& s) {
    return s.type == EmbStitchType::Normal && s.visible;
  };
  if (Touch(boxA, boxB) && SegmentsCross(blockA, blockB, drawn)) return true;
  if (!blockA.applique && !blockB.applique) return false;

  RectI region{0, 0, 0, 0};
  const std::vector<RectI> rectsA = AppliqueRects(blockA, boxB, region);
  const std::vector<RectI> rectsB = AppliqueRects(blockB, boxA, region);
  for (const RectI& ra : rectsA)
    for (const RectI& rb : rectsB)
      if (Touch(ra, rb)) Merge(region, Intersection(ra, rb));
  // Appliques that share just an edge or a corner leave no area to compare.
  if (region.bottom <= region.top || region.right <= region.left) return false;

  // Each block alone, drawn as the export preview draws; only where thread or fabric
  // lies (alpha) matters.
  const auto render = [this](const ColBlock& block, std::uint64_t index) {
    // The colour stitch added here stands for the block's first entry, so the loop starts at 1.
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

  // Each picture has its own transform, so the same design corner can fall on different pixels in
  // the two.
  const PointI topLeftA = pictureA.Map(region.left, region.top);
  const PointI bottomRightA = pictureA.Map(region.right, region.bottom);
  const PointI topLeftB = pictureB.Map(region.left, region.top);
  const PointI bottomRightB = pictureB.Map(region.right, region.bottom);
  // Rounding can make the window differ between the pictures; with 41 and 40 pixels, 40 are
  // compared.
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
  // With a height of 20, tops at -3 and 5 and pictures 12 and 30 high, firstY is 3 and endY is
  // min(20, 15, 25) = 15. Rows 0 to 11 of A then meet rows 8 to 19 of B. If the end does not
  // exceed the start, nothing is compared and the result is false.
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
