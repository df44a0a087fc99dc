#pragma once
// 4-connected scan-line flood fill over any pixel array, through accessor functions, so
// that colour maps and byte masks share one implementation.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::Graphics {

namespace FloodFillImpl {

// Pixel access over a plain array of stride pixels per row.
template <typename T>
struct SimplePixelReader {
  T* data;
  std::int32_t stride;

  static T* GetScan(const SimplePixelReader& reader, std::int32_t y) {
    return reader.data + static_cast<std::ptrdiff_t>(reader.stride) * y;
  }
  static T& GetAt(const SimplePixelReader& reader, std::int32_t x, std::int32_t y) { return GetScan(reader, y)[x]; }
};

}  // namespace FloodFillImpl

// Fills the area 4-connected to seed whose pixels the predicate accepts, within the
// inclusive rectangle minX..maxX, minY..maxY. Rows are read through getScan(reader, y)
// (the pointer to column 0 of row y) and pixels written through getAt(writer, x, y).
// The seed pixel is filled without being tested. A seed outside the rectangle, or an
// empty rectangle, does nothing. Each seed is expanded once, so a fill value that the
// predicate still accepts cannot loop.
template <typename TPixel, typename TPixelPtr = TPixel*, typename TValue, typename TReader, typename TPredicate,
          typename TRowAccessor, typename TWriter, typename TPixelAccessor>
void FloodFill4(TReader& reader, TRowAccessor getScan, TPredicate belongs, TWriter& writer,
                TPixelAccessor getAt, CommonTypes::PointI seed, std::int32_t minX, std::int32_t minY,
                std::int32_t maxX, std::int32_t maxY, TValue fill) {
  if (maxX < minX || maxY < minY) return;
  if (seed.x < minX || seed.x > maxX || seed.y < minY || seed.y > maxY) return;
  const std::size_t width = static_cast<std::size_t>(std::int64_t{maxX} - minX + 1);
  const std::size_t height = static_cast<std::size_t>(std::int64_t{maxY} - minY + 1);
  std::vector<std::uint8_t> visited(width * height, 0);
  auto visitedAt = [&](std::int32_t x, std::int32_t y) -> std::uint8_t& {
    return visited[static_cast<std::size_t>(std::int64_t{y} - minY) * width +
                   static_cast<std::size_t>(std::int64_t{x} - minX)];
  };

  std::deque<CommonTypes::PointI> queue;
  queue.push_back(seed);
  while (!queue.empty()) {
    const CommonTypes::PointI p = queue.front();
    queue.pop_front();
    if (visitedAt(p.x, p.y)) continue;

    TPixelPtr row = getScan(reader, p.y);
    // 64-bit ends: the rectangle may reach the limits of int32.
    std::int64_t left = std::int64_t{p.x} - 1;
    while (left >= minX && belongs(row[left])) --left;
    std::int64_t right = std::int64_t{p.x} + 1;
    while (right <= maxX && belongs(row[right])) ++right;

    // One seed per run of a neighbour row: at its right end within the walked columns.
    std::int64_t markAbove = right + 9, markBelow = right + 9;
    TPixelPtr above = p.y > minY ? getScan(reader, p.y - 1) : TPixelPtr{};
    TPixelPtr below = p.y < maxY ? getScan(reader, p.y + 1) : TPixelPtr{};
    for (std::int64_t c = right - 1; c > left; --c) {
      const std::int32_t x = static_cast<std::int32_t>(c);
      getAt(writer, x, p.y) = fill;
      if (p.y > minY && belongs(above[c])) {
        if (markAbove != c + 1) queue.push_back({x, p.y - 1});
        markAbove = c;
      }
      if (p.y < maxY && belongs(below[c])) {
        if (markBelow != c + 1) queue.push_back({x, p.y + 1});
        markBelow = c;
      }
    }
    visitedAt(p.x, p.y) = 1;
  }
}

// Exact fill of a whole width x height array (rows back to back): the area of pixels for
// which compare(pixel, seed pixel's value before the fill) is true. Nothing for a null
// array, an empty size or a seed outside the array.
template <typename TPixel, typename TCompare>
void FloodFill4(TPixel* pixels, std::int32_t width, std::int32_t height, std::int32_t seedX, std::int32_t seedY,
                TPixel fill, TCompare compare) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  if (seedX < 0 || seedX >= width || seedY < 0 || seedY >= height) return;
  using Reader = FloodFillImpl::SimplePixelReader<TPixel>;
  Reader reader{pixels, width};
  const TPixel seedValue = Reader::GetAt(reader, seedX, seedY);
  auto belongs = [&](const TPixel& pixel) { return compare(pixel, seedValue); };
  FloodFill4<TPixel>(reader, &Reader::GetScan, belongs, reader, &Reader::GetAt, CommonTypes::PointI{seedX, seedY},
                     0, 0, width - 1, height - 1, fill);
}

}  // namespace KyvSoftware::Graphics
