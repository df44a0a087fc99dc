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

// Thin triangles side by side, each touching the next with a corner, leaning so far that
// many are alive at once across any cut of x as of y.
inline std::string LeaningSlivers(int slivers) {
  std::string d;
  for (int i = 0; i < slivers; ++i)
    d += "M" + std::to_string(2 * i) + " 0L" + std::to_string(2 * i + 1 + 2 * slivers) + " 1000L" + std::to_string(2 * i + 2) +
         " 0z";
  return d;
}

// A bar 2 units wide and 3n tall crossed by n bars 4 wide and 1 tall, 3 apart: one
// outline of 8n + 4 sides.
inline std::string BarCrossedByBars(int n) {
  std::string d = "M0 0h2v" + std::to_string(3 * n) + "h-2z";
  for (int i = 0; i < n; ++i) d += "M-1 " + std::to_string(3 * i + 1) + "h4v1h-4z";
  return d;
}

// The same turned the other way: the short bars all alive at once across the long one.
inline std::string BarCrossedByBarsTurned(int n) {
  std::string d = "M0 0v2h" + std::to_string(3 * n) + "v-2z";
  for (int i = 0; i < n; ++i) d += "M" + std::to_string(3 * i + 1) + " -1v4h1v-4z";
  return d;
}

// Discs of radius 5 along a line, each crossing the next, the same way round: arcs that
// the outline of their union cuts where they cross.
inline std::string CrossingDiscs(int discs) {
  std::string d;
  for (int i = 0; i < discs; ++i) d += "M" + std::to_string(6 * i) + " 5a5 5 0 1 0 10 0a5 5 0 1 0-10 0z";
  return d;
}

// Circles of radius 8 in one row, 3 apart, each crossing the five either side of it.
inline std::string RowOfCircles(int circles) {
  std::string d;
  for (int i = 0; i < circles; ++i) d += "M" + std::to_string(3 * i) + " 8a8 8 0 1 0 16 0a8 8 0 1 0-16 0z";
  return d;
}

// Squares on their corners, 8 across, in one row 2 apart.
inline std::string RowOfSquares(int squares) {
  std::string d;
  for (int i = 0; i < squares; ++i) d += "M" + std::to_string(2 * i) + " 4l4-4 4 4-4 4z";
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
