/*
 * Holds pixels as a row-major int array of zeros and ones, either filled by rectangle or read from
 * text rows, and supplies point helpers for building and checking paths.
 */
#pragma once
// Small bitmaps for the satin trace tests, drawn as rows of text ('#' is region).
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace SatinTraceTests {

using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::SizeI;

struct Bitmap {
  SizeI size{0, 0};
  std::vector<int> bits;

  Bitmap() = default;
  Bitmap(int width, int height) : size{width, height}, bits(static_cast<std::size_t>(width * height), 0) {}
  // The first row sets the width, so there must be at least one row and all rows must be equally
  // long, or bits no longer matches size.
  explicit Bitmap(std::initializer_list<std::string> rows) {
    size = {static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size())};
    for (const std::string& row : rows)
      for (char c : row) bits.push_back(c == '#' ? 1 : 0);
  }
  void Fill(int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) Set(x, y);
  }
  // Nothing checks the range: an x past the width lands in the next row.
  void Set(int x, int y, int v = 1) { bits[static_cast<std::size_t>(y * size.width + x)] = v; }
  int At(int x, int y) const { return bits[static_cast<std::size_t>(y * size.width + x)]; }
};

// A skeleton map of width x height bytes with the given pixels set.
inline std::vector<unsigned char> SkeletonMap(int width, int height, const std::vector<PointI>& pixels) {
  std::vector<unsigned char> map(static_cast<std::size_t>(width * height), 0);
  for (const PointI& p : pixels) map[static_cast<std::size_t>(p.y * width + p.x)] = 128;
  return map;
}

// Both ends are included and the longer axis moves one pixel a step: {0, 0} to {4, 2} gives n = 4
// and y 0, 0, 1, 1, 2.
inline std::vector<PointI> Line(PointI a, PointI b) {
  std::vector<PointI> out;
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  for (int i = 0; i <= n; ++i)
    out.push_back({a.x + (n == 0 ? 0 : dx * i / n), a.y + (n == 0 ? 0 : dy * i / n)});
  return out;
}

// Equal points count as adjacent too.
inline bool Adjacent(const PointI& a, const PointI& b) {
  const int dx = a.x - b.x, dy = a.y - b.y;
  return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

}  // namespace SatinTraceTests
