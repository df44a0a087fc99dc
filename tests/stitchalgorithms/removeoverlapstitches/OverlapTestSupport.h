#pragma once
// Stitch paths of filled areas and borders for both design models, and images for the
// thin test and the tracing.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::StitchAlgorithms::OverlapTesting {

using CommonTypes::PointI;
using CommonTypes::RectI;

struct PathPoint {
  PointI at;
  bool visible = true;  // false: a hidden move ends here
};

// Rows spacing apart from top to bottom (both included), sewn back and forth with stitches
// of at most step along each row, covering the rectangle solidly with 4 pixel lines. A
// hole (left < x < right, top < y < bottom) is crossed by hidden moves.
inline std::vector<PathPoint> FillRows(RectI area, int spacing = 2, int step = 20,
                                       RectI hole = {0, 0, -1, -1}) {
  std::vector<PathPoint> path;
  bool forward = true;
  for (int y = area.top; y <= area.bottom; y += spacing) {
    const bool holeRow = hole.left < hole.right && hole.top < y && y < hole.bottom;
    std::vector<int> xs;
    const auto run = [&xs, step](int from, int to) {
      for (int x = from; x < to; x += step) xs.push_back(x);
      xs.push_back(to);
    };
    if (holeRow) {
      run(area.left, hole.left);
      run(hole.right, area.right);
    } else {
      run(area.left, area.right);
    }
    if (!forward) std::reverse(xs.begin(), xs.end());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const bool acrossHole = holeRow && i > 0 &&
                              ((xs[i - 1] == hole.left && xs[i] == hole.right) ||
                               (xs[i - 1] == hole.right && xs[i] == hole.left));
      path.push_back({{xs[i], y}, !acrossHole});
    }
    forward = !forward;
  }
  return path;
}

// The square's outline sewn once round in stitches of step, back to its start.
inline std::vector<PathPoint> Border(RectI square, int step = 10) {
  std::vector<PathPoint> path;
  for (int x = square.left; x < square.right; x += step) path.push_back({{x, square.top}});
  for (int y = square.top; y < square.bottom; y += step) path.push_back({{square.right, y}});
  for (int x = square.right; x > square.left; x -= step) path.push_back({{x, square.bottom}});
  for (int y = square.bottom; y >= square.top; y -= step) path.push_back({{square.left, y}});
  return path;
}

// A width x height image with the cells of each rectangle (left, top inclusive; right,
// bottom exclusive) set to value.
struct Image {
  int width = 0, height = 0;
  std::vector<int> cells;
  Image(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h, 0) {}
  Image& Fill(RectI r, int value = 1) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) cells[static_cast<std::size_t>(y) * width + x] = value;
    return *this;
  }
  CommonTypes::SizeI Size() const { return {width, height}; }
};

inline int CountOf(const std::vector<int>& cells, int value) {
  int n = 0;
  for (int c : cells) n += c == value ? 1 : 0;
  return n;
}

}  // namespace KyvSoftware::StitchAlgorithms::OverlapTesting
