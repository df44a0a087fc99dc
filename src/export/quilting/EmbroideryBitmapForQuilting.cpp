#include "export/quilting/EmbroideryBitmapForQuilting.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/Matrix3x3.h"
#include "draw/NodeAlgorithms.h"
#include "export/ExpressEmbroideryParams.h"
#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"
#include "export/quilting/QuiltingAsDrawn.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"
#include "graphics/PixelRuns.h"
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

namespace {

// The line pass rendered for the grid, and the grid's document origin.
struct RenderedGrid {
  ExpressEmbroideryBitmaps_t rendered;
  Graphics::CColourMap32bit* bitmap = nullptr;  // in rendered
  float originX = 0, originY = 0;
};

optional<RenderedGrid> RenderGrid(const CNode& root) {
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
  // Only white (all ones) is told from the rest: no exchange of red and blue.
  params.redBlueUnread = true;
  params.threadMapper = [](std::uint8_t, std::uint8_t, std::uint8_t) {
    return Zr4::MakeEmbThread(0, 0, 0, 40, Zr4::kMaterialRayon, "", "", "");
  };
  const CommonTypes::SizeI size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  // Only the left and top edges are read; whole units toward zero.
  const auto left = static_cast<std::int32_t>(originX);
  const auto top = static_cast<std::int32_t>(originY);
  params.area = CommonTypes::RectI{left, top, left + size.width, top + size.height};

  RenderedGrid grid;
  grid.rendered = MakeExpressEmbroideryBitmapsWithPasses(size, root, params, {Pass::line});
  if (grid.rendered.layers.size() != 1 || grid.rendered.layers[0].bitmap == nullptr) return {};
  grid.bitmap = grid.rendered.layers[0].bitmap.get();
  const CommonTypes::SizeI bitmapSize = grid.bitmap->GetSize();
  if (grid.bitmap->GetData() == nullptr && bitmapSize.width > 0 && bitmapSize.height > 0) return {};
  grid.originX = originX;
  grid.originY = originY;
  return grid;
}

std::size_t PixelCount(CommonTypes::SizeI size) {
  return static_cast<std::size_t>(std::max(size.width, 0)) * static_cast<std::size_t>(std::max(size.height, 0));
}

// The record without its pixels.
EmbroideryBitmapForQuilting GridOf(const RenderedGrid& rendered) {
  EmbroideryBitmapForQuilting grid;
  grid.size = rendered.bitmap->GetSize();
  grid.pixelToDocument = [originX = rendered.originX, originY = rendered.originY](CommonTypes::PointF p) {
    return CommonTypes::PointF{p.x + originX, p.y + originY};
  };
  return grid;
}

}  // namespace

optional<EmbroideryBitmapForQuilting> MakeEmbroideryBitmapForQuilting(const CNode& root) {
  const optional<RenderedGrid> rendered = RenderGrid(root);
  if (!rendered) return {};
  EmbroideryBitmapForQuilting result = GridOf(*rendered);
  const std::uint32_t* words = rendered->bitmap->GetData();
  const std::size_t count = PixelCount(result.size);
  // A grid of hundreds of megabytes: its memory kept from the last run or faulted in on the
  // cores, and every value set there once.
  result.pixels.resize(count);
  std::int32_t* grid = result.pixels.data();
  ForEachStretchOnCores(count, std::size_t{1} << 20, [grid, words](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) grid[i] = words[i] == kWhiteLine ? 1 : 0;
  });
  return result;
}

std::vector<QuiltingLineRun> TakeLineRunsClearing(std::uint32_t* words, CommonTypes::SizeI size) {
  std::vector<QuiltingLineRun> runs;
  if (words == nullptr || PixelCount(size) == 0) return runs;
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  // Each row is read once, and only its words that are not 0 are written: the rows
  // without a line stay as they are in the caches and in memory.
  constexpr std::size_t kRowsABand = 64;
  std::vector<std::vector<QuiltingLineRun>> bands((height + kRowsABand - 1) / kRowsABand);
  ForEachStretchOnCores(height, kRowsABand, [&](std::size_t from, std::size_t to) {
    std::vector<QuiltingLineRun>& band = bands[from / kRowsABand];
    for (std::size_t y = from; y < to; ++y) {
      std::uint32_t* row = words + y * width;
      for (std::size_t x = 0; x < width;) {
        if (row[x] == 0) {
          // Most of a row is blank.
          x = Graphics::EndOfValueRun(row, x + 1, width, 0);
          continue;
        }
        if (row[x] != kWhiteLine) {
          row[x++] = 0;
          continue;
        }
        const std::size_t x1 = x;
        while (x < width && row[x] == kWhiteLine) row[x++] = 0;
        band.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x - 1)});
      }
    }
  });
  std::size_t total = 0;
  for (const std::vector<QuiltingLineRun>& band : bands) total += band.size();
  runs.reserve(total);
  for (std::vector<QuiltingLineRun>& band : bands) {
    runs.insert(runs.end(), band.begin(), band.end());
    std::vector<QuiltingLineRun>().swap(band);
  }
  return runs;
}

optional<QuiltingLineRuns> MakeQuiltingLineRuns(const CNode& root) {
  optional<RenderedGrid> rendered = RenderGrid(root);
  if (!rendered) return {};
  QuiltingLineRuns result;
  result.grid = GridOf(*rendered);
  const CommonTypes::SizeI size = result.grid.size;
  result.runs = TakeLineRunsClearing(rendered->bitmap->GetData(), size);
  // The cleared picture goes on as a fresh transparent one, its memory back to the kept
  // store when it goes.
  auto blank = std::make_unique<Graphics::CKeptColourMap32bit>();
  const Graphics::CColourMap32bit::ImplDataRefs from = rendered->bitmap->ImplData();
  const Graphics::CColourMap32bit::ImplDataRefs to = blank->ImplData();
  to.pixels->swap(*from.pixels);
  *to.width = static_cast<std::uint32_t>(std::max(size.width, 0));
  *to.height = static_cast<std::uint32_t>(std::max(size.height, 0));
  *to.premultiplied = false;
  *from.width = 0;
  *from.height = 0;
  if (to.pixels->size() >= PixelCount(size)) result.blank = std::move(blank);
  return result;
}

}  // namespace KyvSoftware::RorodIdev
