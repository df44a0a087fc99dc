#pragma once
// Small areas for the fill engine tests: outlines as corner points, engines prepared up
// to their groups, and engines over hand-made spans.
#include <cmath>
#include <utility>
#include <vector>

#include "designobjects/engines/FillShape.h"

namespace FillShapeTests {

using KyvSoftware::FillShape;
using KyvSoftware::ScanLineCenter;
using KyvSoftware::ScanLineGroup;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::Maths::Sline;

// Contours of corner points, each closed on its first point.
struct Outline {
  std::vector<PointI> points;
  std::vector<int> kinds;
  std::vector<int> sizes;

  Outline& Add(std::vector<PointI> contour) {
    contour.push_back(contour.front());
    points.insert(points.end(), contour.begin(), contour.end());
    kinds.insert(kinds.end(), contour.size(), 1);
    sizes.push_back(static_cast<int>(contour.size()));
    return *this;
  }
  Outline& Rect(int left, int top, int right, int bottom) {
    return Add({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
  }
  // A polygon of 36 corners on the circle.
  Outline& Circle(int cx, int cy, int r) {
    std::vector<PointI> ring;
    for (int i = 0; i < 36; ++i) {
      const double a = i * 3.14159265358979 / 18;
      ring.push_back({static_cast<int>(std::lround(cx + r * std::cos(a))),
                      static_cast<int>(std::lround(cy + r * std::sin(a)))});
    }
    return Add(ring);
  }
};

// Turned, rasterised and grouped; start and end at the given outline points.
inline bool Prepare(FillShape& fill, Outline outline, int angle = 0, int compensation = 0, int start = 0,
                    int end = 2) {
  fill.startIndex = start;
  fill.endIndex = end;
  if (!fill.RotateFillArea(outline.points, outline.sizes, angle)) return false;
  if (!fill.GetScanLines(outline.points, outline.kinds, outline.sizes, compensation, false)) return false;
  fill.GroupScanLines();
  return true;
}

// An engine over spans given in bitmap coordinates: bitmap, traced outline and groups.
inline void SetSpans(FillShape& fill, const std::vector<Sline>& spans, int width, int height) {
  fill.scanLines = spans;
  fill.shapeRect = {0, 0, width, height};
  fill.shapeBitmap->SetSizeAndClear(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  for (const Sline& s : spans) fill.shapeBitmap->SetLinePixels(s.x1, s.x2, s.y, true);
  fill.UpdateShapePixelPoints();
  fill.GroupScanLines();
}

// Spans of every row from top to bottom, left to right, with columns [holeLeft, holeRight]
// left out on rows [holeTop, holeBottom].
inline std::vector<Sline> SpansWithNotch(int left, int right, int top, int bottom, int holeLeft, int holeRight,
                                         int holeTop, int holeBottom) {
  std::vector<Sline> spans;
  for (int y = top; y <= bottom; ++y) {
    if (y >= holeTop && y <= holeBottom) {
      if (holeLeft > left) spans.push_back({left, holeLeft - 1, y});
      if (holeRight < right) spans.push_back({holeRight + 1, right, y});
    } else {
      spans.push_back({left, right, y});
    }
  }
  return spans;
}

inline ScanLineGroup GroupOf(const std::vector<Sline>& spans) {
  ScanLineGroup group;
  for (const Sline& s : spans) group.AddScanLine(ScanLineCenter::FromSpan(s.x1, s.x2, s.y));
  return group;
}

// A group made by hand at index, with room made for it as grouping makes room.
inline void PutGroup(FillShape& fill, int index, ScanLineGroup group) {
  const auto at = static_cast<std::size_t>(index);
  if (fill.groups.size() <= at) fill.groups.resize(at + 1);
  fill.groups[at] = std::move(group);
}

inline void Link(FillShape& fill, int upper, int lower) {
  fill.groups[static_cast<std::size_t>(upper)].AddConnection(lower, 0);
  fill.groups[static_cast<std::size_t>(lower)].AddConnection(upper, 1);
}

}  // namespace FillShapeTests
