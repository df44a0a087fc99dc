// The feedback of a Bezier line: its outline and its anchors, handles and handle lines.
#include "tools/BezierCurveDrawing.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace bezier_curve_drawing_test {

namespace Tools = KyvSoftware::Tools;
using KyvSoftware::RorodIdev::DrawBezierHandles;
using KyvSoftware::RorodIdev::DrawBezierOutline;
using Tools::BezierTriple;
using Tools::CBezierCurveManager;
using Tools::PointF;
using Mode = CBezierCurveManager::EMode;

namespace {

BezierTriple Corner(PointF p) { return {p, p, p, 0}; }

struct Recorder : Tools::IDrawContext {
  void RenderShape(const Tools::Shape& shape, const Tools::RenderProperties& properties) override {
    shapes.emplace_back(shape, properties);
  }
  std::vector<std::pair<Tools::Shape, Tools::RenderProperties>> shapes;
};

}  // namespace

TEST(BezierCurveDrawing, OutlineAndHandles) {
  CBezierCurveManager manager(Mode::Create);
  const auto pixels = [](float n) { return n / 2; };
  Recorder none;
  DrawBezierOutline(none, pixels, manager);
  EXPECT_TRUE(none.shapes.empty());
  EXPECT_THROW(DrawBezierOutline(none, {}, manager), std::bad_function_call);
  EXPECT_THROW(DrawBezierHandles(none, {}, manager), std::bad_function_call);

  manager.GetTriples() = {{{-5, 0}, {0, 0}, {5, 0}, 2}, Corner({100, 0}), Corner({100, 100})};
  Recorder outline;
  DrawBezierOutline(outline, pixels, manager);
  ASSERT_EQ(outline.shapes.size(), 2u);
  const Tools::Shape& curve = outline.shapes[0].first;
  ASSERT_TRUE(curve.polyBezier);
  EXPECT_EQ(curve.polyBezier->count, 7u);
  EXPECT_FALSE(curve.closed);
  EXPECT_EQ(*outline.shapes[0].second.stroke, (Tools::Color{1, 1, 1, 1}));
  EXPECT_EQ(*outline.shapes[0].second.strokeWidth, 1);
  EXPECT_EQ(*outline.shapes[1].second.stroke, (Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(*outline.shapes[1].second.strokeWidth, 0.5f);

  Recorder handles;
  DrawBezierHandles(handles, pixels, manager);
  // Two handle lines (2 dashed strokes each), two handle dots and three squares (fill
  // and 2 strokes each).
  ASSERT_EQ(handles.shapes.size(), 2u * 2 + 5u * 3);
  EXPECT_EQ(*handles.shapes[0].second.dash, 2);
  EXPECT_EQ(*handles.shapes[1].second.dash, 3);
  // The dot of the incoming handle: black, ringed white; 7 pixels wide.
  const auto& [dot, dotFill] = handles.shapes[4];
  ASSERT_TRUE(dot.ellipse);
  EXPECT_EQ(dot.ellipse->size.width, 3.5f);
  EXPECT_EQ(*dotFill.fill, (Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(*handles.shapes[5].second.stroke, (Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(*handles.shapes[6].second.stroke, (Tools::Color{1, 1, 1, 1}));
  // The first anchor of a line of 3 is orange; the others white with a black rim.
  const auto& [start, startFill] = handles.shapes[7];
  ASSERT_TRUE(start.rectCtr);
  EXPECT_TRUE(start.closed);
  EXPECT_EQ(*startFill.fill, (Tools::Color{1, 1, 165 / 255.0f, 0}));
  EXPECT_EQ(*handles.shapes.back().second.stroke, (Tools::Color{1, 0, 0, 0}));
  EXPECT_EQ(*handles.shapes[handles.shapes.size() - 3].second.fill, (Tools::Color{1, 1, 1, 1}));
}

}  // namespace bezier_curve_drawing_test
