// The cheapest test of the stitch-type decision: it looks at the pixels only, in
// horizontal, vertical and both diagonal scan lines, each pass stopping once every pixel
// lies in a thin stretch.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "autoloom/imagetostitches/DetermineStitchType.h"
#include "autoloom/imagetostitches/ImageToCanConverter.h"
#include "autoloom/lxcommon/ImageArea.h"
#include "fundamentals/ThreadScratch.h"
#include "graphics/BWMap.h"

namespace KyvSoftware::ImageToStitches_DTS {

namespace {

constexpr int kUndetermined = 1000;
// Up to this many pixels may lie outside every thin stretch of a running line.
constexpr std::uint64_t kStrayPixels = 10;

enum Cell : std::uint8_t { kClear = 0, kUncovered = 1, kCovered = 2 };

// The test's lists and cells, kept on each thread for its next area: the areas are tested
// on every core at once, where taking them afresh each time waits on the allocator's lock.
struct TestScratch {
  std::vector<Maths::Sline> runs, thinRuns;
  std::vector<std::uint8_t> cells;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;
  std::size_t HeldBytes() const {
    return (runs.capacity() + thinRuns.capacity()) * sizeof(Maths::Sline) + cells.capacity();
  }
};

class StretchScanner {
 public:
  StretchScanner(std::vector<std::uint8_t>& cells, std::int64_t width, std::uint64_t remaining, double thinLimit)
      : m_cells(cells), m_width(width), m_remaining(remaining), m_thinLimit(thinLimit) {}

  std::uint64_t Remaining() const { return m_remaining; }

  // Scans count cells from (x, y) in steps of (dx, dy). onStretch(first, last, length) is
  // called for every stretch once it is judged, with its first and last cell's x; it
  // answers false to stop the scan at once.
  template <class OnStretch>
  bool ScanLine(std::int64_t x, std::int64_t y, int dx, int dy, std::int64_t count, OnStretch onStretch) {
    std::int64_t length = 0, firstX = 0;
    std::int64_t startX = 0, startY = 0;
    auto judge = [&](std::int64_t lastX) {
      if (static_cast<double>(length) <= m_thinLimit) Cover(startX, startY, dx, dy, length);
      const bool goOn = onStretch(firstX, lastX, length);
      length = 0;
      return goOn;
    };
    for (std::int64_t i = 0; i < count; ++i, x += dx, y += dy) {
      if (m_cells[static_cast<std::size_t>(y * m_width + x)] != kClear) {
        if (length == 0) {
          firstX = x;
          startX = x;
          startY = y;
        }
        ++length;
      } else if (length > 0 && !judge(x - dx)) {
        return false;
      }
    }
    if (length > 0) return judge(x - dx);
    return true;
  }

 private:
  void Cover(std::int64_t x, std::int64_t y, int dx, int dy, std::int64_t length) {
    for (std::int64_t i = 0; i < length; ++i, x += dx, y += dy) {
      std::uint8_t& cell = m_cells[static_cast<std::size_t>(y * m_width + x)];
      if (cell != kUncovered) continue;
      cell = kCovered;
      // A pixel count below the mask's pixels must not wrap around.
      if (m_remaining > 0) --m_remaining;
    }
  }

  std::vector<std::uint8_t>& m_cells;
  std::int64_t m_width;
  std::uint64_t m_remaining;
  double m_thinLimit;
};

}  // namespace

int FastTestRunningOrFillType(const CImageArea* area, double thinLimit, double wideLimit) {
  if (area == nullptr || area->pixelCount == 0) return CImageToCanConverter::Run;
  const CommonTypes::SizeI size = area->mask ? area->mask->GetSize() : CommonTypes::SizeI{0, 0};
  const std::int64_t width = size.width > 0 ? size.width : 0;
  const std::int64_t height = size.height > 0 ? size.height : 0;
  if (width == 0 || height == 0) return kUndetermined;

  const Graphics::BWMap& mask = *area->mask;
  // Horizontal pass: a wide stretch that overlaps the block's opening stretch by more than
  // three quarters of wideLimit on both sides, row after row, makes a solid block. Row by
  // row the stretches are the mask's runs, none covered yet: the pass needs no cells, and
  // a block found ends the test before any are made.
  std::uint64_t remaining = area->pixelCount;
  const ThreadScratch<TestScratch> scratch;
  std::vector<Maths::Sline>& runs = scratch->runs;
  std::vector<Maths::Sline>& thinRuns = scratch->thinRuns;
  runs.clear();
  thinRuns.clear();
  std::int64_t blockRow = -1, blockStart = 0, blockEnd = 0, blockCount = 0;
  bool solidBlock = false;
  const double overlap = 0.75 * wideLimit;
  for (std::int64_t y = 0; y < height && !solidBlock; ++y) {
    runs.clear();
    mask.AppendSetRunsOfRow(static_cast<std::uint32_t>(y), runs);
    for (const Maths::Sline& run : runs) {
      const std::int64_t xs = run.x1, xe = run.x2, length = xe - xs + 1;
      if (static_cast<double>(length) <= thinLimit) {
        thinRuns.push_back(run);
        // A pixel count below the mask's pixels must not wrap around.
        remaining -= std::min<std::uint64_t>(remaining, static_cast<std::uint64_t>(length));
      }
      if (static_cast<double>(length) <= wideLimit) continue;
      if (blockRow == -1) {
        blockRow = y;
        blockStart = xs;
        blockEnd = xe;
      } else if (blockRow == y - 1) {
        if (static_cast<double>(blockEnd - xs) > overlap && static_cast<double>(xe - blockStart) > overlap) {
          if (static_cast<double>(blockCount + 1) > wideLimit + 1) {
            solidBlock = true;
            break;
          }
          ++blockCount;
          blockRow = y;
        } else {
          blockRow = -1;
          blockCount = 0;
        }
      } else if (blockRow != y) {
        blockRow = -1;
        blockCount = 0;
      }
    }
    if (remaining == 0) break;
  }
  if (solidBlock) return CImageToCanConverter::Fill;
  if (remaining == 0) return CImageToCanConverter::Run;

  // The later passes go across rows: cells of the mask, the horizontal pass's thin
  // stretches covered.
  std::vector<std::uint8_t>& cells = scratch->cells;
  cells.assign(static_cast<std::size_t>(width * height), kClear);
  for (std::int64_t y = 0; y < height; ++y) {
    runs.clear();
    mask.AppendSetRunsOfRow(static_cast<std::uint32_t>(y), runs);
    std::uint8_t* row = cells.data() + static_cast<std::size_t>(y * width);
    for (const Maths::Sline& run : runs) std::fill(row + run.x1, row + run.x2 + 1, kUncovered);
  }
  for (const Maths::Sline& run : thinRuns) {
    std::uint8_t* row = cells.data() + static_cast<std::size_t>(std::int64_t{run.y} * width);
    std::fill(row + run.x1, row + run.x2 + 1, kCovered);
  }
  StretchScanner scanner(cells, width, remaining, thinLimit);
  auto ignore = [](std::int64_t, std::int64_t, std::int64_t) { return true; };

  for (std::int64_t x = 0; x < width && scanner.Remaining() != 0; ++x) scanner.ScanLine(x, 0, 0, 1, height, ignore);

  if (std::uint64_t{area->pixelCount} < 2 * scanner.Remaining()) return kUndetermined;
  if (scanner.Remaining() <= kStrayPixels) return CImageToCanConverter::Run;

  // Anti-diagonals x + y = s from their upper ends, then diagonals x - y = c.
  for (std::int64_t s = 0; s <= width + height - 2 && scanner.Remaining() != 0; ++s) {
    const std::int64_t y0 = s > width - 1 ? s - (width - 1) : 0;
    const std::int64_t x0 = s - y0;
    const std::int64_t count = std::min(x0, height - 1 - y0) + 1;
    scanner.ScanLine(x0, y0, -1, 1, count, ignore);
  }
  for (std::int64_t c = -(height - 1); c <= width - 1 && scanner.Remaining() != 0; ++c) {
    const std::int64_t x0 = c > 0 ? c : 0;
    const std::int64_t y0 = c > 0 ? 0 : -c;
    const std::int64_t count = std::min(width - 1 - x0, height - 1 - y0) + 1;
    scanner.ScanLine(x0, y0, 1, 1, count, ignore);
  }
  return scanner.Remaining() <= kStrayPixels ? CImageToCanConverter::Run : kUndetermined;
}

}  // namespace KyvSoftware::ImageToStitches_DTS
