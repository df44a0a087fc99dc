#include "export/vectorwriting/VectorShape.h"

#include <gtest/gtest.h>

#include <vector>

namespace vector_shape_test {

using namespace KyvSoftware::Graphics;

namespace {

// An axis-aligned rectangle of the given area (1 high), anticlockwise unless said.
std::vector<PointF> Rectangle(float area, bool clockwise = false) {
  std::vector<PointF> r{{0, 0}, {area, 0}, {area, 1}, {0, 1}};
  if (clockwise) return {r[0], r[3], r[2], r[1]};
  return r;
}

// A shape whose curve entry i carries the marker i in its types, to follow the pairing.
VectorShape ShapeOf(const std::vector<std::vector<PointF>>& outlines) {
  VectorShape shape;
  for (std::size_t i = 0; i < outlines.size(); ++i)
    shape.push_back(outlines[i], {outlines[i], std::vector<std::int32_t>(outlines[i].size(), static_cast<int>(i))});
  return shape;
}

std::vector<int> Markers(const VectorShape& shape) {
  std::vector<int> markers;
  for (const auto& entry : *shape.curveData) markers.push_back(entry.second.empty() ? -1 : entry.second[0]);
  return markers;
}

}  // namespace

TEST(VectorShape, BiggestAreaMovesLastWithItsCurveEntry) {
  struct Case {
    const char* name;
    std::vector<std::vector<PointF>> outlines;
    std::vector<int> order;  // original indices after the call
  };
  const std::vector<PointF> one{{5, 5}}, two{{0, 0}, {9, 9}};
  const std::vector<Case> cases = {
      {"first of equal areas", {Rectangle(5), Rectangle(9), Rectangle(9, true), Rectangle(2)}, {0, 2, 3, 1}},
      {"already last", {Rectangle(5), Rectangle(2), Rectangle(9)}, {0, 1, 2}},
      {"single", {Rectangle(3)}, {0}},
      {"orientation does not count", {Rectangle(4, true), Rectangle(4), Rectangle(1)}, {1, 2, 0}},
      // Ties keep the first as the biggest, and it moves even when nothing encloses an area.
      {"too few points enclose nothing", {one, two, one}, {1, 2, 0}},
      {"degenerate before a real one", {two, Rectangle(1), one}, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    VectorShape shape = ShapeOf(c.outlines);
    shape.MakeBiggestAreaLast();
    std::vector<std::vector<PointF>> expected;
    for (const int i : c.order) expected.push_back(c.outlines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(shape.outlines, expected) << c.name;
    EXPECT_EQ(Markers(shape), c.order) << c.name;
  }
}

TEST(VectorShape, BiggestAreaLastLeavesAbsentCurveDataAbsent) {
  VectorShape shape;
  shape.outlines = {Rectangle(9), Rectangle(5)};
  shape.MakeBiggestAreaLast();
  EXPECT_FALSE(shape.curveData.has_value());
  EXPECT_EQ(shape.outlines, (std::vector<std::vector<PointF>>{Rectangle(5), Rectangle(9)}));

  VectorShape empty;
  empty.MakeBiggestAreaLast();
  EXPECT_TRUE(empty.outlines.empty());
}

TEST(VectorShape, PushBackCreatesCurveDataWithExactlyOneEntry) {
  VectorShape shape;
  // A cleared optional still holds its old list; the first push_back must not keep it.
  shape.curveData = std::vector<VectorShape::CurveEntry>{{{{1, 1}}, {1}}, {{{2, 2}}, {1}}};
  shape.curveData.reset();
  const VectorShape::CurveEntry curve{{{0, 0}, {5, 5}}, {1, 0}};
  shape.push_back({{0, 0}, {1, 1}, {5, 5}}, curve);
  ASSERT_TRUE(shape.curveData.has_value());
  ASSERT_EQ(shape.curveData->size(), 1u);
  EXPECT_EQ((*shape.curveData)[0], curve);
  ASSERT_EQ(shape.outlines.size(), 1u);

  shape.push_back({{7, 7}}, {{{7, 7}}, {1}});
  EXPECT_EQ(shape.outlines.size(), 2u);
  EXPECT_EQ(shape.curveData->size(), 2u);
}

}  // namespace vector_shape_test
