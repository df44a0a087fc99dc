#include "export/quilting/EmbroideryBitmapForQuilting.h"

#include <cmath>
#include <limits>

#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"
#include "export/quilting/QuiltingAsDrawn.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::RorodIdev {

namespace {

// Room around the drawing's paths on every side, in document units (5 mm).
constexpr float kMargin = 50.0f;
constexpr std::uint32_t kWhiteLine = 0xFFFFFFFFu;

// A side of the grid in whole pixels, toward zero, from that side of the paths' bounds.
double GridSide(float boundsSide) { return std::trunc(static_cast<double>(boundsSide + 2 * kMargin)); }

// A grid beyond what the route can hold (or a drawing not in finite units) is nothing to
// trace rather than an allocation that fails.
bool GridFits(const CommonTypes::RectF& bounds) {
  const float originX = bounds.x - kMargin;
  const float originY = bounds.y - kMargin;
  constexpr double kIntRange = static_cast<double>(std::numeric_limits<std::int32_t>::max());
  return std::isfinite(originX) && std::isfinite(originY) && std::fabs(originX) < kIntRange / 2 &&
         std::fabs(originY) < kIntRange / 2 &&
         GridSide(bounds.width) * GridSide(bounds.height) <= static_cast<double>(ExportQuilting::kLargestPreviewPixels);
}

bool HasPaths(const CommonTypes::RectF& bounds) { return bounds.width >= 0 && bounds.height >= 0; }

}  // namespace

bool IsTooLargeForQuiltingGrid(const CNode& root) {
  const CommonTypes::RectF bounds = GetBBoxRecurse(root, false, CMatrix3x3());
  return HasPaths(bounds) && !GridFits(bounds);
}

optional<EmbroideryBitmapForQuilting> MakeEmbroideryBitmapForQuilting(const CNode& root) {
  const CommonTypes::RectF bounds = GetBBoxRecurse(root, false, CMatrix3x3());
  if (!HasPaths(bounds) || !GridFits(bounds)) return {};

  const float originX = bounds.x - kMargin;
  const float originY = bounds.y - kMargin;
  const double width = GridSide(bounds.width);
  const double height = GridSide(bounds.height);

  ExpressEmbroideryParams params;
  params.outlineCreationMethod = 1;  // white lines
  params.outlineLineType = 0;
  params.outlineLineColour = 0xFF000000u;
  params.threadMapper = [](std::uint8_t, std::uint8_t, std::uint8_t) {
    return Zr4::MakeEmbThread(0, 0, 0, 40, Zr4::kMaterialRayon, "", "", "");
  };
  const CommonTypes::SizeI size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  // Only the left and top edges are read; whole units toward zero.
  const auto left = static_cast<std::int32_t>(originX);
  const auto top = static_cast<std::int32_t>(originY);
  params.area = CommonTypes::RectI{left, top, left + size.width, top + size.height};

  const ExpressEmbroideryBitmaps_t rendered = MakeExpressEmbroideryBitmapsWithPasses(size, root, params, {Pass::line});
  if (rendered.layers.size() != 1 || rendered.layers[0].bitmap == nullptr) return {};
  const Graphics::CColourMap32bit& bitmap = *rendered.layers[0].bitmap;
  const CommonTypes::SizeI bitmapSize = bitmap.GetSize();
  const std::uint32_t* words = bitmap.GetData();
  const std::size_t count = static_cast<std::size_t>(std::max(bitmapSize.width, 0)) *
                            static_cast<std::size_t>(std::max(bitmapSize.height, 0));
  if (words == nullptr && count != 0) return {};

  EmbroideryBitmapForQuilting result;
  result.size = bitmapSize;
  // A grid of hundreds of megabytes: its memory faulted in and its pixels set on the cores.
  ResizeOnLargePages(result.pixels, count);
  std::int32_t* grid = result.pixels.data();
  ForEachStretchOnCores(count, std::size_t{1} << 20, [grid, words](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) grid[i] = words[i] == kWhiteLine ? 1 : 0;
  });
  result.pixelToDocument = [originX, originY](CommonTypes::PointF p) {
    return CommonTypes::PointF{p.x + originX, p.y + originY};
  };
  return result;
}

}  // namespace KyvSoftware::RorodIdev
