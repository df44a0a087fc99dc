#include "export/quilting/NearestPixelIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "fundamentals/WorkPool.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::RorodIdev::ExportQuilting {

namespace {

std::size_t PixelCount(SizeI size) {
  if (size.width <= 0 || size.height <= 0) return 0;
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

std::int64_t FloorDivision(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Squared distance of two pixel positions, exact in 64 bits.
std::int64_t SquaredDistance(PointI a, PointI b) {
  const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// Distinct squared integer distances keep their order as distances, so the distance
// itself decides only between equal squares; with the part and the pixel's place as the
// last keys the answer is the same whatever order the parts are searched in.
bool BeatenBy(const NearestPixel& best, std::int64_t sq, double d, std::size_t k, std::size_t i) {
  if (!best.part || sq != best.squared) return !best.part || sq < best.squared;
  if (d != best.distance) return d < best.distance;
  return k != *best.part ? k < *best.part : i < best.index;
}

// Between pixels at the squared distance of the best; bestAt is the best's pixel in the
// bitmap and measured whether best.distance holds its distance yet.
[[gnu::cold]] void TakeIfNearerOfEqualSquares(NearestPixel& best, bool& measured, PointI& bestAt, PointI position,
                                              PointI p, PointI local, std::size_t k, std::size_t i) {
  if (!measured) best.distance = Maths::DistanceBetween2Points(position, bestAt);
  measured = true;
  const double d = Maths::DistanceBetween2Points(position, p);
  if (!BeatenBy(best, best.squared, d, k, i)) return;
  best.part = k;
  best.index = i;
  best.pixel = local;
  best.distance = d;
  bestAt = p;
}

// Cells a side at most, so that parts spread along one line do not make a long grid.
constexpr std::int64_t kMostCellsASide = 1024;
// Beyond this the square of a distance no longer fits in 64 bits.
constexpr std::int64_t kLongestSquarable = 3037000499;

}  // namespace

namespace {

// PixelsOf a part whose pixels are held as runs: the same places, row by row.
NearestPixelIndex::PartPixels PixelsOfRuns(const TracePart& part) {
  NearestPixelIndex::PartPixels pixels;
  if (PixelCount(part.size) == 0) return pixels;
  const auto width = static_cast<std::size_t>(part.size.width);
  const auto rows = static_cast<std::size_t>(part.size.height);
  std::vector<std::uint32_t>& places = pixels.places;
  std::vector<std::uint32_t>& rowStarts = pixels.rowStarts;
  rowStarts.assign(rows + 1, 0);
  places.reserve(std::min(part.pixelCount, PixelCount(part.size)));
  std::size_t row = 0;
  for (const QuiltingLineRun& run : part.runs) {
    // Runs out of order or off the region are left out, as no region could hold them.
    if (run.y < 0 || static_cast<std::size_t>(run.y) >= rows || static_cast<std::size_t>(run.y) < row) continue;
    const std::int32_t x1 = std::max(run.x1, 0);
    const std::int32_t x2 = std::min(run.x2, part.size.width - 1);
    if (x1 > x2) continue;
    if (static_cast<std::size_t>(x1) + static_cast<std::size_t>(run.y) * width < (places.empty() ? 0 : places.back() + 1))
      continue;
    for (; row < static_cast<std::size_t>(run.y); ++row) rowStarts[row + 1] = static_cast<std::uint32_t>(places.size());
    const std::size_t start = static_cast<std::size_t>(run.y) * width;
    for (std::int32_t x = x1; x <= x2; ++x) places.push_back(static_cast<std::uint32_t>(start + static_cast<std::size_t>(x)));
    const std::int32_t y = run.y + part.offset.y;
    const std::int32_t first = x1 + part.offset.x, last = x2 + part.offset.x;
    optional<NearestPixelIndex::Box>& box = pixels.box;
    if (!box) {
      box = NearestPixelIndex::Box{first, y, last, y};
      continue;
    }
    box->left = std::min(box->left, first);
    box->right = std::max(box->right, last);
    box->bottom = y;
  }
  for (; row < rows; ++row) rowStarts[row + 1] = static_cast<std::uint32_t>(places.size());
  return pixels;
}

}  // namespace

NearestPixelIndex::PartPixels NearestPixelIndex::PixelsOf(const TracePart& part) {
  if (part.region.empty() && !part.runs.empty()) return PixelsOfRuns(part);
  PartPixels pixels;
  const std::size_t count = std::min(PixelCount(part.size), part.region.size());
  if (count == 0) return pixels;
  const auto width = static_cast<std::size_t>(part.size.width);
  const std::int32_t* region = part.region.data();
  std::vector<std::uint32_t>& places = pixels.places;
  std::vector<std::uint32_t>& rowStarts = pixels.rowStarts;
  const std::size_t rows = (count + width - 1) / width;
  rowStarts.assign(rows + 1, 0);
  // Only a hint: a count found with the region, and never more than the region holds.
  places.reserve(std::min(part.pixelCount, count));
  optional<Box>& box = pixels.box;
  for (std::size_t row = 0; row < rows; ++row) {
    const std::size_t start = row * width, end = std::min(start + width, count);
    const std::size_t before = places.size();
    for (std::size_t i = start; i < end;) {
      if (region[i] == 0) {
        // Most of a region is blank: pass over it eight pixels at a time.
        ++i;
        while (i + 8 <= end && (region[i] | region[i + 1] | region[i + 2] | region[i + 3] | region[i + 4] |
                                region[i + 5] | region[i + 6] | region[i + 7]) == 0)
          i += 8;
        continue;
      }
      places.push_back(static_cast<std::uint32_t>(i));
      ++i;
    }
    rowStarts[row + 1] = static_cast<std::uint32_t>(places.size());
    if (places.size() == before) continue;
    // A row's first and last pixels are its least and greatest x.
    const std::int32_t y = static_cast<std::int32_t>(row) + part.offset.y;
    const std::int32_t first = static_cast<std::int32_t>(places[before] - start) + part.offset.x;
    const std::int32_t last = static_cast<std::int32_t>(places.back() - start) + part.offset.x;
    if (!box) {
      box = Box{first, y, last, y};
      continue;
    }
    box->left = std::min(box->left, first);
    box->right = std::max(box->right, last);
    box->bottom = y;
  }
  return pixels;
}

namespace {

std::vector<NearestPixelIndex::PartPixels> PixelsOfParts(const std::vector<TracePart>& parts) {
  std::vector<NearestPixelIndex::PartPixels> pixels(parts.size());
  ForEachOnCores(parts.size(), [&](std::size_t k) { pixels[k] = NearestPixelIndex::PixelsOf(parts[k]); });
  return pixels;
}

}  // namespace

NearestPixelIndex::NearestPixelIndex(const std::vector<TracePart>& parts)
    : NearestPixelIndex(parts, PixelsOfParts(parts)) {}

NearestPixelIndex::NearestPixelIndex(const std::vector<TracePart>& parts, std::vector<PartPixels> pixels)
    : parts_(parts), pixels_(std::move(pixels)), taken_(parts.size(), false), metIn_(parts.size(), 0) {
  pixels_.resize(parts.size());
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  std::size_t withPixels = 0;
  for (const PartPixels& part : pixels_) {
    const optional<Box>& box = part.box;
    if (!box) continue;
    left = withPixels == 0 ? box->left : std::min<std::int64_t>(left, box->left);
    top = withPixels == 0 ? box->top : std::min<std::int64_t>(top, box->top);
    right = withPixels == 0 ? box->right : std::max<std::int64_t>(right, box->right);
    bottom = withPixels == 0 ? box->bottom : std::max<std::int64_t>(bottom, box->bottom);
    ++withPixels;
  }
  if (withPixels == 0) return;
  const std::int64_t width = right - left + 1, height = bottom - top + 1;
  // About one cell a part.
  auto size = static_cast<std::int64_t>(
      std::ceil(std::sqrt(static_cast<double>(width) * static_cast<double>(height) / static_cast<double>(withPixels))));
  size = std::max({size, std::int64_t{1}, (width + kMostCellsASide - 1) / kMostCellsASide,
                   (height + kMostCellsASide - 1) / kMostCellsASide});
  origin_ = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)};
  cellSize_ = size;
  columns_ = (width + size - 1) / size;
  rows_ = (height + size - 1) / size;
  cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  for (std::size_t k = 0; k < pixels_.size(); ++k) {
    if (!pixels_[k].box) continue;
    const Box& box = *pixels_[k].box;
    for (std::int64_t cy = (box.top - top) / size; cy <= (box.bottom - top) / size; ++cy)
      for (std::int64_t cx = (box.left - left) / size; cx <= (box.right - left) / size; ++cx)
        cells_[static_cast<std::size_t>(cy * columns_ + cx)].push_back(k);
  }
}

void NearestPixelIndex::Take(std::size_t part) {
  if (part >= taken_.size() || taken_[part]) return;
  taken_[part] = true;
  if (!pixels_[part].box) return;
  const Box& box = *pixels_[part].box;
  const std::int64_t left = origin_.x, top = origin_.y;
  for (std::int64_t cy = (box.top - top) / cellSize_; cy <= (box.bottom - top) / cellSize_; ++cy)
    for (std::int64_t cx = (box.left - left) / cellSize_; cx <= (box.right - left) / cellSize_; ++cx) {
      std::vector<std::size_t>& cell = cells_[static_cast<std::size_t>(cy * columns_ + cx)];
      cell.erase(std::find(cell.begin(), cell.end(), part));
    }
}

NearestPixel NearestPixelIndex::Nearest(PointI position) {
  NearestPixel best;
  if (cells_.empty()) return best;
  ++search_;
  PointI bestAt{0, 0};    // the best pixel in the bitmap
  bool measured = false;  // whether best.distance is its distance yet
  const std::int64_t cx0 = FloorDivision(std::int64_t{position.x} - origin_.x, cellSize_);
  const std::int64_t cy0 = FloorDivision(std::int64_t{position.y} - origin_.y, cellSize_);
  const auto gap = [](std::int64_t c, std::int64_t n) { return c < 0 ? -c : (c >= n ? c - (n - 1) : 0); };
  const std::int64_t firstRing = std::max(gap(cx0, columns_), gap(cy0, rows_));
  const std::int64_t lastRing =
      std::max({std::abs(cx0), std::abs(columns_ - 1 - cx0), std::abs(cy0), std::abs(rows_ - 1 - cy0)});

  const auto meet = [&](std::int64_t cx, std::int64_t cy) {
    for (const std::size_t k : cells_[static_cast<std::size_t>(cy * columns_ + cx)]) {
      if (metIn_[k] == search_) continue;
      metIn_[k] = search_;
      const Box& box = *pixels_[k].box;
      const std::int64_t dx = position.x < box.left    ? std::int64_t{box.left} - position.x
                              : position.x > box.right ? std::int64_t{position.x} - box.right
                                                       : 0;
      const std::int64_t dy = position.y < box.top      ? std::int64_t{box.top} - position.y
                              : position.y > box.bottom ? std::int64_t{position.y} - box.bottom
                                                        : 0;
      ring_.emplace_back(dx * dx + dy * dy, k);
    }
  };
  const auto meetRow = [&](std::int64_t cy, std::int64_t from, std::int64_t to) {
    if (cy < 0 || cy >= rows_) return;
    for (std::int64_t cx = std::max<std::int64_t>(from, 0); cx <= std::min(to, columns_ - 1); ++cx) meet(cx, cy);
  };
  const auto meetColumn = [&](std::int64_t cx, std::int64_t from, std::int64_t to) {
    if (cx < 0 || cx >= columns_) return;
    for (std::int64_t cy = std::max<std::int64_t>(from, 0); cy <= std::min(to, rows_ - 1); ++cy) meet(cx, cy);
  };

  for (std::int64_t r = firstRing; r <= lastRing; ++r) {
    // Every pixel of a cell r cells away lies more than (r - 1) cells' width away, and
    // every part not met yet lies in such cells only.
    if (best.part && r > 0) {
      const std::int64_t nearest = (r - 1) * cellSize_ + 1;
      if (nearest > kLongestSquarable || nearest * nearest > best.squared) break;
    }
    ring_.clear();
    if (r == 0) {
      meet(cx0, cy0);
    } else {
      meetRow(cy0 - r, cx0 - r, cx0 + r);
      meetRow(cy0 + r, cx0 - r, cx0 + r);
      meetColumn(cx0 - r, cy0 - r + 1, cy0 + r - 1);
      meetColumn(cx0 + r, cy0 - r + 1, cy0 + r - 1);
    }
    // The nearest boxes first, so that the farther ones are passed over whole.
    std::sort(ring_.begin(), ring_.end());
    for (const auto& entry : ring_) {
      const std::int64_t boxSquared = entry.first;
      const std::size_t k = entry.second;
      if (best.part && boxSquared > best.squared) break;
      const TracePart& part = parts_[k];
      const auto width = static_cast<std::size_t>(part.size.width);
      const std::uint32_t* places = pixels_[k].places.data();
      const std::vector<std::uint32_t>& rowStarts = pixels_[k].rowStarts;
      // Whether the pixel at places[j] is beyond the best, after taking it if it beats it.
      const auto beyond = [&](std::size_t j) {
        const std::size_t i = places[j];
        const PointI local{static_cast<std::int32_t>(i % width), static_cast<std::int32_t>(i / width)};
        const PointI p{local.x + part.offset.x, local.y + part.offset.y};
        const std::int64_t sq = SquaredDistance(position, p);
        if (best.part && sq > best.squared) return true;
        // The distance decides only between equal squares: measured only for those.
        if (best.part && sq == best.squared) {
          TakeIfNearerOfEqualSquares(best, measured, bestAt, position, p, local, k, i);
          return false;
        }
        best.part = k;
        best.index = i;
        best.pixel = local;
        best.squared = sq;
        bestAt = p;
        measured = false;
        return false;
      };
      const std::int64_t column =
          std::clamp<std::int64_t>(std::int64_t{position.x} - part.offset.x, 0, static_cast<std::int64_t>(width));
      // Whether the row is beyond the best, after searching it.
      const auto rowBeyond = [&](std::size_t row) {
        const std::int64_t dy = std::int64_t{part.offset.y} + static_cast<std::int64_t>(row) - position.y;
        if (best.part && dy * dy > best.squared) return true;
        const std::size_t first = rowStarts[row], last = rowStarts[row + 1];
        if (first == last) return false;
        // Outwards from the position's column: past a pixel beyond the best, every
        // pixel on that side is farther still.
        const auto from = static_cast<std::size_t>(row * width + static_cast<std::size_t>(column));
        const std::size_t split = static_cast<std::size_t>(std::lower_bound(places + first, places + last, from) - places);
        for (std::size_t j = split; j < last && !beyond(j);) ++j;
        for (std::size_t j = split; j > first && !beyond(j - 1);) --j;
        return false;
      };
      // Rows outwards from the position's row too: the nearest rows first make the best
      // tight soonest, and past a row beyond it every row on that side is farther still.
      if (rowStarts.size() < 2) continue;
      const std::size_t rows = rowStarts.size() - 1;
      const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(
          std::int64_t{position.y} - part.offset.y, 0, static_cast<std::int64_t>(rows) - 1));
      for (std::size_t row = at; row < rows && !rowBeyond(row);) ++row;
      for (std::size_t row = at; row > 0 && !rowBeyond(row - 1);) --row;
    }
  }
  if (best.part && !measured) best.distance = Maths::DistanceBetween2Points(position, bestAt);
  return best;
}

}  // namespace KyvSoftware::RorodIdev::ExportQuilting
