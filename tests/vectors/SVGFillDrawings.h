#pragma once
// Drawings whose non-zero fills are hard to convert, for the tests and the benchmark of the
// SVG import: path data and polygon points in user units.
#include <cstdint>
#include <string>

namespace svg_fill_drawings {

// Bars one unit wide, a unit apart, 100 tall, a square across the last.
inline std::string Bars(int bars) {
  std::string d;
  for (int i = 0; i < bars; ++i) d += "M" + std::to_string(2 * i) + " 0h1v100h-1z";
  return d + "M" + std::to_string(2 * bars - 3) + " 40h3v3h-3z";
}

// Thin triangles 2 units wide and 1000 tall side by side, each touching the next with a
// corner.
inline std::string Slivers(int slivers) {
  std::string d;
  for (int i = 0; i < slivers; ++i)
    d += "M" + std::to_string(2 * i) + " 0L" + std::to_string(2 * i + 1) + " 1000L" + std::to_string(2 * i + 2) + " 0z";
  return d;
}

// The corners of a polygon at pseudo-random places in a square of 100, crossing itself all
// over.
inline std::string TangledPoints(int corners, std::uint32_t seed = 12345) {
  std::string points;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return std::to_string((seed >> 8) % 100000 / 1000.0);
  };
  for (int i = 0; i < corners; ++i) {
    const std::string x = next();
    points += x + "," + next() + " ";
  }
  return points;
}

}  // namespace svg_fill_drawings
