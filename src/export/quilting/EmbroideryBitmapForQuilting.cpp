#include "export/quilting/EmbroideryBitmapForQuilting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <span>

#include "draw/DrawingBounds.h"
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

// drawnRows, where set, is handed the line pass's bands as they are drawn on the cores.
optional<RenderedGrid> RenderGrid(const CNode& root, ExpressEmbroideryParams::BandRowsSink drawnRows = {}) {
  // The paths' curves are made on the cores as they are bounded, ready for the picture's.
  const CommonTypes::RectF bounds = DrawingBoundsOnCores(root, false);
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
  params.lineBandRows = std::move(drawnRows);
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

namespace {

// The runs of rows firstRow to firstRow + rows - 1, whose words start at words, appended to
// runs; each row read once and only its words that are not 0 written: the rows without a
// line stay as they are in the caches and in memory.
void TakeRowRunsClearing(std::uint32_t* words, std::size_t width, std::size_t firstRow, std::size_t rows,
                         std::vector<QuiltingLineRun>& runs) {
  for (std::size_t r = 0; r < rows; ++r) {
    const std::size_t y = firstRow + r;
    std::uint32_t* row = words + r * width;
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
      runs.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x - 1)});
    }
  }
}

// Rows taken together, on one core.
constexpr std::size_t kRowsAStretch = 64;

// The runs of a stretch of rows.
struct RowStretchRuns {
  std::size_t firstRow = 0, rows = 0;
  std::vector<QuiltingLineRun> runs;
};

// The runs of the rows no stretch holds, taken in stretches on the cores, with those of the
// stretches: all in row order. The stretches' rows lie in the picture and do not overlap.
QuiltingLineRunList TakeRunsBesideStretches(std::uint32_t* words, CommonTypes::SizeI size,
                                            std::vector<RowStretchRuns> stretches) {
  const auto width = static_cast<std::size_t>(size.width);
  const auto height = static_cast<std::size_t>(size.height);
  const auto byFirstRow = [](const RowStretchRuns& a, const RowStretchRuns& b) { return a.firstRow < b.firstRow; };
  std::sort(stretches.begin(), stretches.end(), byFirstRow);
  const std::size_t taken = stretches.size();
  std::size_t row = 0;
  const auto addStretches = [&](std::size_t to) {
    for (; row < to; row = std::min(row + kRowsAStretch, to))
      stretches.push_back({row, std::min(kRowsAStretch, to - row), {}});
  };
  for (std::size_t k = 0; k < taken; ++k) {
    addStretches(stretches[k].firstRow);
    row = std::max(row, stretches[k].firstRow + stretches[k].rows);
  }
  addStretches(height);
  ForEachOnCores(stretches.size() - taken, [&](std::size_t k) {
    RowStretchRuns& stretch = stretches[taken + k];
    TakeRowRunsClearing(words + stretch.firstRow * width, width, stretch.firstRow, stretch.rows, stretch.runs);
  });
  std::sort(stretches.begin(), stretches.end(), byFirstRow);
  // Laid in place on the cores, into memory that no clearing touched first.
  std::vector<std::size_t> at(stretches.size() + 1, 0);
  for (std::size_t k = 0; k < stretches.size(); ++k) at[k + 1] = at[k] + stretches[k].runs.size();
  QuiltingLineRunList runs(at.back());
  ForEachOnCores(stretches.size(), [&](std::size_t k) {
    std::copy(stretches[k].runs.begin(), stretches[k].runs.end(), runs.begin() + static_cast<std::ptrdiff_t>(at[k]));
  });
  return runs;
}

}  // namespace

std::vector<QuiltingLineRun> TakeLineRunsClearing(std::uint32_t* words, CommonTypes::SizeI size) {
  if (words == nullptr || PixelCount(size) == 0) return {};
  const QuiltingLineRunList runs = TakeRunsBesideStretches(words, size, {});
  return {runs.begin(), runs.end()};
}

optional<QuiltingLineRuns> MakeQuiltingLineRuns(const CNode& root) {
  // Each band drawn on the cores is read for its runs at once on its own thread, beside the
  // other bands' drawing; only the rows no band handed over are read after.
  std::mutex lock;
  std::vector<RowStretchRuns> drawn;
  const auto takeBand = [&](std::int32_t firstRow, std::int32_t rows, std::span<std::uint32_t> pixels) {
    if (firstRow < 0 || rows <= 0 || pixels.empty() || pixels.size() % static_cast<std::size_t>(rows) != 0) return;
    const std::size_t width = pixels.size() / static_cast<std::size_t>(rows);
    // In stretches of a few rows, as the rows no band holds are taken: lists of thousands
    // of runs, not one large one a band, which the allocator would map and unmap apart.
    std::vector<RowStretchRuns> stretches;
    for (std::size_t r = 0; r < static_cast<std::size_t>(rows); r += kRowsAStretch) {
      RowStretchRuns& stretch = stretches.emplace_back();
      stretch.firstRow = static_cast<std::size_t>(firstRow) + r;
      stretch.rows = std::min(kRowsAStretch, static_cast<std::size_t>(rows) - r);
      TakeRowRunsClearing(pixels.data() + r * width, width, stretch.firstRow, stretch.rows, stretch.runs);
    }
    const std::lock_guard<std::mutex> hold(lock);
    for (RowStretchRuns& stretch : stretches) drawn.push_back(std::move(stretch));
  };
  optional<RenderedGrid> rendered = RenderGrid(root, takeBand);
  if (!rendered) return {};
  QuiltingLineRuns result;
  result.grid = GridOf(*rendered);
  const CommonTypes::SizeI size = result.grid.size;
  if (rendered->bitmap->GetData() != nullptr && PixelCount(size) > 0)
    result.runs = TakeRunsBesideStretches(rendered->bitmap->GetData(), size, std::move(drawn));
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
