#include "designobjects/engines/FillPatternImpl.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "designobjects/engines/UserFills.h"
#include "graphics/ImageIO.h"
#include "graphics/SystemFills.h"

namespace KyvSoftware {

using Graphics::BWMap;

namespace {

struct PatternRepeat {
  int shift;  // along the row from one step of rows to the next
  int width;  // between needle points of a row
  int rows;   // rows of a step, times the caller's rows per step
};

// Patterns 1 to 16; 1 to 12 staggered, 13 to 16 aligned.
constexpr PatternRepeat PatternRepeatTable[16] = {
    {15, 30, 1}, {13, 39, 1}, {16, 48, 1}, {20, 60, 1}, {15, 30, 2}, {13, 39, 2},
    {16, 48, 2}, {20, 60, 2}, {15, 30, 4}, {13, 39, 4}, {16, 48, 4}, {20, 60, 4},
    {0, 30, 1},  {0, 40, 1},  {0, 50, 1},  {0, 60, 1},
};

constexpr int kFirstDiagonal = 16;
constexpr int kFirstCatalogue = 20;
constexpr int kFirstUserPattern = 501;
constexpr int kUserPatternBase = 500;

// Needle-point spacing of diagonal patterns 17 to 20.
int DiagonalSpacing(int index) { return 20 + 10 * (index - kFirstDiagonal); }

// The table index (0 based) a pattern number below 501 stands for.
int ResolvePatternIndex(int pattern) {
  const int f = pattern == 491 ? 3 : pattern;
  int count = 0;
  {
    ISystemFills::Lock lock;
    count = lock.get().GetNumberFillPatterns();
  }
  const int index = f <= count ? f - 1 : 2;
  return std::max(index, 0);
}

std::unique_ptr<BWMap> CatalogueBitmap(int index) {
  ISystemFills::Lock lock;
  return lock.get().GetBitmap(index);
}

std::unique_ptr<BWMap> UserBitmap(int number) {
  IUserFills::Lock lock;
  IUserFills* fills = lock.get();
  return fills != nullptr ? fills->GetBitmap(number, true) : nullptr;
}

// Pixels of a row are drawn up to the padded width; the map drops those past its width.
std::int64_t PaddedWidth(const BWMap& map) { return std::int64_t{map.bytesPerRow} * 8; }

// Copies the tile over the map, tiles starting at the positions congruent to the origin
// so that neighbouring areas line up; the tile both sets and clears.
void TileOver(BWMap& map, const BWMap& tile, CommonTypes::PointI origin) {
  const std::int64_t w = tile.width, h = tile.height;
  // A tile without pixels (or bytes) would never advance.
  if (w == 0 || h == 0 || tile.bits.size() < std::uint64_t{tile.bytesPerRow} * tile.height) return;
  std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(h));
  for (std::int64_t k = 0; k < h; ++k) {
    const auto first = tile.bits.begin() + static_cast<std::ptrdiff_t>(k * tile.bytesPerRow);
    rows[static_cast<std::size_t>(k)].assign(first, first + tile.bytesPerRow);
  }
  std::int64_t x0 = origin.x % w;
  if (x0 > 0) x0 -= w;
  std::int64_t y0 = origin.y % h;
  if (y0 > 0) y0 -= h;
  const std::int64_t right = std::min<std::int64_t>(PaddedWidth(map), INT32_MAX);
  for (std::int64_t top = y0; top < map.height; top += h) {
    for (std::int64_t left = x0; left < right; left += w) {
      const auto x1 = static_cast<std::int32_t>(std::min<std::int64_t>(left + w - 1, INT32_MAX));
      for (std::int64_t k = 0; k < h; ++k) {
        const std::int64_t y = top + k;
        if (y < 0 || y >= map.height) continue;
        map.SetLinePixelsFromData(static_cast<std::int32_t>(left), x1, static_cast<std::int32_t>(y),
                                  rows[static_cast<std::size_t>(k)]);
      }
    }
  }
}

void SizeAndClear(BWMap& map, CommonTypes::SizeI size) {
  map.SetSizeAndClear(static_cast<std::uint32_t>(std::max(size.width, 0)),
                      static_cast<std::uint32_t>(std::max(size.height, 0)));
}

// Staggered and aligned patterns: the needle points of a row every width pixels, moved
// on by shift after each step of rows.
void DrawStaggered(BWMap& map, const PatternRepeat& repeat, int rowsPerStep, bool shiftFirstStep) {
  const std::int64_t padded = PaddedWidth(map);
  const std::int64_t rowsOfStep = std::int64_t{rowsPerStep} * repeat.rows;
  std::int64_t u = 0;
  std::int64_t c = shiftFirstStep ? 1 : 0;
  for (std::uint32_t y = 0; y < map.height; ++y) {
    for (std::int64_t x = u; x < padded; x += repeat.width)
      map.SetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    if (c >= rowsOfStep) {
      u += repeat.shift;
      if (u >= repeat.width) u = 0;
      c = 0;
    }
    ++c;
  }
}

// Diagonal patterns: the needle points move one pixel left every rowsPerStep rows,
// wrapping after spacing steps.
void DrawDiagonal(BWMap& map, int spacing, int rowsPerStep, bool shiftFirstStep) {
  const std::int64_t padded = PaddedWidth(map);
  // No rows per step would divide by zero; such a pattern stands still, as with 1.
  const std::int64_t n = rowsPerStep == 0 ? 1 : rowsPerStep;
  const std::int64_t offset = shiftFirstStep ? -1 : 0;
  std::int64_t x = spacing;
  for (std::int64_t y = 0; y < map.height; ++y) {
    const bool move = shiftFirstStep ? y > 0 && (y + 1) % n == 1 : y % n == 1;
    if (move) x = x < 2 ? spacing : x - 1;
    for (std::int64_t p = x + offset; p < padded; p += spacing) {
      map.SetPixel(static_cast<std::int32_t>(p), static_cast<std::int32_t>(y));
    }
  }
}

// A map of the given size, or null when it has no pixels or more than a picture may have.
std::unique_ptr<BWMap> MakeTile(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 ||
      width * height > static_cast<std::int64_t>(Graphics::kMaxDecodedPixels)) {
    return nullptr;
  }
  auto tile = std::make_unique<BWMap>();
  tile->SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  return tile;
}

}  // namespace

FillPatternImpl::FillPatternImpl() : bitmap(std::make_unique<BWMap>()) {}

FillPatternImpl::~FillPatternImpl() = default;

int FillPatternImpl::GetPointInPattern(int x, int y) const { return bitmap->GetPixel(x, y); }

void FillPatternImpl::SetUpPattern(int pattern, int rowsPerStep, CommonTypes::SizeI size,
                                   CommonTypes::PointI origin, bool shiftFirstStep) {
  if (pattern >= kFirstUserPattern) {
    SetUpUserPattern(pattern, size, origin);
    return;
  }
  SizeAndClear(*bitmap, size);
  const int index = ResolvePatternIndex(pattern);
  if (index < kFirstDiagonal) {
    DrawStaggered(*bitmap, PatternRepeatTable[index], rowsPerStep, shiftFirstStep);
  } else if (index < kFirstCatalogue) {
    DrawDiagonal(*bitmap, DiagonalSpacing(index), rowsPerStep, shiftFirstStep);
  } else if (const std::unique_ptr<BWMap> tile = CatalogueBitmap(index)) {
    TileOver(*bitmap, *tile, origin);
  }
}

bool FillPatternImpl::SetUpUserPattern(int pattern, CommonTypes::SizeI size,
                                       CommonTypes::PointI origin) {
  SizeAndClear(*bitmap, size);
  if (const std::unique_ptr<BWMap> tile = GetUserFillPattern(pattern - kUserPatternBase)) {
    TileOver(*bitmap, *tile, origin);
  }
  return true;
}

std::unique_ptr<BWMap> FillPatternImpl::GetUserFillPattern(int number) {
  return UserBitmap(number);
}

std::unique_ptr<BWMap> GetPatternRepeat(int pattern, int rowsPerStep) {
  int f = pattern;
  if (pattern >= kFirstUserPattern) {
    if (std::unique_ptr<BWMap> user = UserBitmap(pattern - kUserPatternBase)) return user;
    f = 3;
  }
  const int index = ResolvePatternIndex(f);
  if (index < 12) {
    const PatternRepeat& repeat = PatternRepeatTable[index];
    const std::int64_t rowsOfStep = std::int64_t{rowsPerStep} * repeat.rows;
    auto tile = MakeTile(repeat.width, (repeat.width / repeat.shift) * rowsOfStep);
    if (!tile) return nullptr;
    for (std::uint32_t y = 0; y < tile->height; ++y) {
      tile->SetPixel(static_cast<std::int32_t>(y / rowsOfStep * repeat.shift),
                     static_cast<std::int32_t>(y));
    }
    return tile;
  }
  if (index < kFirstDiagonal) {
    auto tile = MakeTile(PatternRepeatTable[index].width, 1);
    tile->SetPixel(0, 0);
    return tile;
  }
  if (index < kFirstCatalogue) {
    const int spacing = DiagonalSpacing(index);
    auto tile = MakeTile(spacing, std::int64_t{rowsPerStep} * spacing);
    if (!tile) return nullptr;
    for (std::uint32_t y = 0; y < tile->height; ++y) {
      const std::int64_t block = rowsPerStep >= 2 ? y / rowsPerStep : 0;
      tile->SetPixel(static_cast<std::int32_t>(spacing - 1 - block), static_cast<std::int32_t>(y));
    }
    return tile;
  }
  return CatalogueBitmap(index);
}

}  // namespace KyvSoftware
