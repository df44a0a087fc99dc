/*
 * Checks how fill and line properties become brushes and pens. CreateBrush yields a solid brush or
 * null, depending on the fill type and on where the matrix sends the gradient points; CreatePen
 * copies some fields and translates others through small number tables. The tests also fix the
 * numeric brush kinds and what a cloned brush shares with its source.
 */
#include "draw/render/Brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "draw/render/Pen.h"

namespace brush_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The colour is the same for every case, which lets the loop below check that it reaches the
// brush.
FillProperties Fill(FillType type, PointF start, PointF end) {
  FillProperties fill;
  fill.m_type = type;
  fill.m_colour = 0xff123456;
  fill.m_gradientStart = start;
  fill.m_gradientEnd = end;
  return fill;
}

}  // namespace

TEST(CreateBrush, SolidUnlessTheGradientKeepsTwoPoints) {
  const CMatrix3x3 identity;
  const CMatrix3x3 scaled({2, 0, 5, 0, 3, -1, 0, 0, 1});
  // Both scale factors are zero, so every point lands on (7,9) and two distinct gradient points
  // coincide.
  const CMatrix3x3 squashed({0, 0, 7, 0, 0, 9, 0, 0, 1});
  struct Case {
    const char* what;
    FillProperties fill;
    CMatrix3x3 matrix;
    bool solid;
  };
  // A gradient turns solid when its two points are equal after the matrix is applied: the same
  // fill gives null under the identity and a solid brush when squashed. NaN never equals itself,
  // so two NaN points count as distinct. A solid fill ignores its points altogether.
  const Case cases[] = {
      {"solid, default box", Fill(FillSolid, {0, 0}, {100, 200}), identity, true},
      {"solid, NaN box", Fill(FillSolid, {kNaN, 0}, {kNaN, 0}), scaled, true},
      {"gradient, default box", Fill(FillGradient, {0, 0}, {100, 200}), identity, false},
      {"gradient, default box scaled", Fill(FillGradient, {0, 0}, {100, 200}), scaled, false},
      {"gradient, coinciding points", Fill(FillGradient, {4, 4}, {4, 4}), scaled, true},
      {"gradient, points squashed together", Fill(FillGradient, {0, 0}, {100, 200}), squashed, true},
      {"gradient, NaN point", Fill(FillGradient, {kNaN, 1}, {kNaN, 1}), identity, false},
      {"no fill, distinct points", Fill(FillNone, {0, 0}, {100, 200}), identity, false},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<Brush> brush = CreateBrush(c.fill, c.matrix);
    if (!c.solid) {
      // Null is the expected answer here, not a failure, so callers of CreateBrush must be ready
      // for it.
      EXPECT_EQ(brush, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(brush, nullptr) << c.what;
    ASSERT_EQ(brush->GetType(), Brush::kSolid) << c.what;
    // The cast relies on the type check just above.
    EXPECT_EQ(static_cast<SolidBrush&>(*brush).color, 0xff123456u) << c.what;
  }
}

TEST(Brush, KindsAndClones) {
  const SolidBrush solid(0x80ff0000);
  const std::unique_ptr<Brush> solidCopy = solid.Clone();
  ASSERT_EQ(solidCopy->GetType(), 0);
  EXPECT_EQ(static_cast<SolidBrush&>(*solidCopy).color, 0x80ff0000u);

  GraphicsPath path;
  path.AddCurveBits({{{{1, 2}, {3, 4}}, PathCurveType::Line}}, true);
  path.fillMode = GraphicsPath::EvenOdd;
  PathGradientBrush gradient(path);
  EXPECT_EQ(gradient.GetType(), 3);
  EXPECT_TRUE(gradient.stops.empty());
  path.curves.clear();  // the brush keeps a copy of its own
  ASSERT_EQ(gradient.path->curves.size(), 1u);
  EXPECT_EQ(gradient.path->fillMode, GraphicsPath::EvenOdd);

  gradient.stops.push_back({0xff00ff00, 0.5f});
  const std::unique_ptr<Brush> clone = gradient.Clone();
  ASSERT_EQ(clone->GetType(), 3);
  const auto& cloned = static_cast<PathGradientBrush&>(*clone);
  // The clone points at the very same path object but has its own list of stops. A change to the
  // path through one brush therefore shows in the other, while one to the stops does not.
  EXPECT_EQ(cloned.path.get(), gradient.path.get());
  ASSERT_EQ(cloned.stops.size(), 1u);
  EXPECT_EQ(cloned.stops[0].color, 0xff00ff00u);
}

TEST(CreatePen, DefaultsAndCopiedFields) {
  // A pen made directly has caps of 0, whereas one made from a default line gets 2, so the two
  // kinds of default must not be mixed up.
  const Pen pen;
  EXPECT_EQ(pen.color, 0xff000000u);
  EXPECT_EQ(pen.width, 1.0f);
  EXPECT_EQ(pen.miterLimit, 10.0f);
  EXPECT_EQ(pen.lineStyle, 0);
  EXPECT_EQ(pen.startCap, 0);
  EXPECT_EQ(pen.endCap, 0);
  EXPECT_EQ(pen.lineJoin, 2);

  LineProperties line;
  line.m_colour = 0x80abcdef;
  line.m_width = 12.5f;
  line.m_miterLimit = 3;
  line.m_visible = false;  // not the pen's concern
  const Pen made = CreatePen(line);
  EXPECT_EQ(made.color, 0x80abcdefu);
  EXPECT_EQ(made.width, 12.5f);
  EXPECT_EQ(made.miterLimit, 3.0f);
  // Defaults of a line: round caps and join.
  EXPECT_EQ(made.startCap, 2);
  EXPECT_EQ(made.endCap, 2);
  EXPECT_EQ(made.lineJoin, 2);
}

TEST(CreatePen, MapsTypeCapAndJoin) {
  struct Map {
    std::int32_t in;
    std::int32_t out;
  };
  // Types 3 and 4 change places, and values outside 0 to 4 fall back to 0.
  for (const Map m : {Map{0, 0}, Map{1, 1}, Map{2, 2}, Map{3, 4}, Map{4, 3}, Map{5, 0}, Map{9, 0}, Map{-1, 0}}) {
    LineProperties line;
    line.m_type = static_cast<LineType>(m.in);
    EXPECT_EQ(CreatePen(line).lineStyle, m.out) << "line type " << m.in;
  }
  // Joins 0 and 3 change places, and unknown values fall back to 2, which is also the pen's own
  // default.
  for (const Map m : {Map{0, 3}, Map{1, 1}, Map{2, 2}, Map{3, 0}, Map{7, 2}, Map{-4, 2}}) {
    LineProperties line;
    line.m_join = m.in;
    EXPECT_EQ(CreatePen(line).lineJoin, m.out) << "join " << m.in;
  }
  // One cap value sets both ends of the line. Just 1 and 2 have a counterpart, 3 and 2; the other
  // values tried give 0.
  for (const Map m : {Map{0, 0}, Map{1, 3}, Map{2, 2}, Map{3, 0}, Map{-2, 0}}) {
    LineProperties line;
    line.m_cap = m.in;
    const Pen pen = CreatePen(line);
    EXPECT_EQ(pen.startCap, m.out) << "cap " << m.in;
    EXPECT_EQ(pen.endCap, m.out) << "cap " << m.in;
  }
}

}  // namespace brush_test
