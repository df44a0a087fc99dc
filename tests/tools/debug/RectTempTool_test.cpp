// The rectangle debug tool: its label, its corners and how a press continues, swaps or
// restarts the rectangle.
#include "tools/debug/DebugTools.h"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "draw/render/GraphicsContext.h"
#include "tools/view/ViewToolScene.h"

namespace rect_temp_tool_test {

using namespace ViewToolTest;
using namespace KyvSoftware::RorodIdev;

namespace {

// Counts what the vector text paints.
struct GraphicsRecorder : RecordingContext, IGraphicsContext {
  void FillPath(Brush*, GraphicsPath*) override { ++fills; }
  void DrawPath(Pen*, GraphicsPath*) override { ++strokes; }
  GraphicsContextCompositingMode GetCompositingMode() const override { return SourceOver; }
  void SetCompositingMode(GraphicsContextCompositingMode) override {}
  int fills = 0;
  int strokes = 0;
};

std::string LabelOf(Scene& scene) {
  // The rectangle is the first shape drawn; its label is made from the same corners.
  const RecordingContext drawn = scene.Draw(50);
  if (drawn.shapes.empty() || !drawn.shapes[0].first.rectTL) return "";
  const Tools::DCRectTL& r = *drawn.shapes[0].first.rectTL;
  return RectTempLabel(r.topLeft, {r.topLeft.x + r.size.width, r.topLeft.y + r.size.height});
}

}  // namespace

TEST(RectTempLabel, TwoDecimalsHalvesAwayFromZeroSixDigits) {
  struct Case {
    PointF start, end;
    std::string label;
  };
  const Case cases[] = {
      {{0.125f, 1}, {10, 5}, "LTRB: 0.13, 1, 10, 5 ~ |9.88, 4"},
      {{0, 0}, {-0.125f, 0}, "LTRB: -0.13, 0, 0, 0 ~ |0.13, 0"},
      {{123456.78f, 2}, {123456.78f, 2}, "LTRB: 123457, 2, 123457, 2 ~ |0, 0"},
      {{30, 40}, {10, 20}, "LTRB: 10, 20, 30, 40 ~ |20, 20"},
      {{-1.5f, -2.25f}, {1.5f, 2.25f}, "LTRB: -1.5, -2.25, 1.5, 2.25 ~ |3, 4.5"},
  };
  // The decimal point is a point whatever the user's locale.
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  for (const Case& c : cases) EXPECT_EQ(RectTempLabel(c.start, c.end), c.label) << c.label;
  std::locale::global(previous);
}

TEST(RectTempTool, AClickMakesARectangleOfSizeZero) {
  Scene scene(MakeRectTempTool(), "rectTempTool");
  EXPECT_TRUE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(scene.Cursor(), "default_one");
  EXPECT_TRUE(scene.Draw(50).shapes.empty());
  EXPECT_TRUE(scene.Gesture({{3, 4}}));
  EXPECT_EQ(LabelOf(scene), "LTRB: 3, 4, 3, 4 ~ |0, 0");
  EXPECT_EQ(scene.Current(), optional<std::string>("rectTempTool"));
}

TEST(RectTempTool, DrawsTheRectangleItsCornersAndItsLabel) {
  Scene scene(MakeRectTempTool(), "rectTempTool");
  scene.delegate.zoom = 2;
  scene.Gesture({{10, 20}, {50, 40}});
  EXPECT_TRUE(scene.Draw(90).shapes.empty());
  const RecordingContext drawn = scene.Draw(50);
  ASSERT_EQ(drawn.shapes.size(), 6u);
  EXPECT_EQ(drawn.shapes[0].first.rectTL->size, (Tools::SizeF{40, 20}));
  EXPECT_EQ(drawn.shapes[0].second.fill, optional<Tools::Color>(Tools::Color{64.0f / 255, 128.0f / 255, 128.0f / 255, 128.0f / 255}));
  EXPECT_FALSE(drawn.shapes[0].second.stroke.has_value());
  EXPECT_EQ(drawn.shapes[1].second.stroke, optional<Tools::Color>(Tools::Color{192.0f / 255, 0, 0, 0}));
  EXPECT_EQ(drawn.shapes[1].second.strokeWidth, optional<float>(1.0f));
  // Handles of five view pixels on the top-left and bottom-right corners.
  EXPECT_EQ(drawn.shapes[2].first.rectCtr->centre, (PointF{10, 20}));
  EXPECT_EQ(drawn.shapes[2].first.rectCtr->size, (Tools::SizeF{2.5f, 2.5f}));
  EXPECT_EQ(drawn.shapes[4].first.rectCtr->centre, (PointF{50, 40}));
  EXPECT_EQ(drawn.shapes[5].second.stroke, optional<Tools::Color>(Tools::Color{64.0f / 255, 0, 0, 0}));

  // The label needs a graphics context; without one it is left out.
  GraphicsRecorder graphics;
  DrawParams params;
  params.layer = 50;
  scene.tool->GetDrawTool()->OnDraw(graphics, params);
  EXPECT_EQ(graphics.shapes.size(), 6u);
  EXPECT_GT(graphics.fills, 10);
  EXPECT_EQ(graphics.strokes, 0);

  // It survives deactivation.
  scene.tool->GetActionTool()->OnKillActive();
  EXPECT_EQ(scene.Draw(50).shapes.size(), 6u);
}

TEST(RectTempTool, APressNearACornerReshapesElsewhereRestarts) {
  struct Case {
    std::vector<PointF> second;  // the next gesture, after a drag from (10, 10) to (50, 40)
    std::string label;
  };
  const Case cases[] = {
      // Within five view pixels (2.5 units) of the moving corner: it moves on.
      {{{51, 41}, {60, 60}}, "LTRB: 10, 10, 60, 60 ~ |50, 50"},
      // Of the first corner: the corners swap and the first one moves.
      {{{12, 11}, {0, 0}}, "LTRB: 0, 0, 50, 40 ~ |50, 40"},
      // Elsewhere: a new rectangle.
      {{{20, 20}, {30, 25}}, "LTRB: 20, 20, 30, 25 ~ |10, 5"},
      {{{13, 10}, {30, 25}}, "LTRB: 13, 10, 30, 25 ~ |17, 15"},
  };
  for (const Case& c : cases) {
    Scene scene(MakeRectTempTool(), "rectTempTool");
    scene.delegate.zoom = 2;
    scene.Gesture({{10, 10}, {50, 40}});
    scene.Gesture(c.second);
    EXPECT_EQ(LabelOf(scene), c.label);
  }
}

}  // namespace rect_temp_tool_test
