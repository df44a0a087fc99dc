/*
 * Draws shapes through the context that MakeDrawContext returns and checks single pixels of a
 * small bitmap. The tests that look at pixels first make a BitmapTarget, then a delegate that
 * supplies the zoom, then the context; the last test makes no target, and drawing must then do
 * nothing. Lines are placed so that their edges fall on pixel borders or halfway between them,
 * which makes the expected alpha 255, 0 or about 128.
 */
#include "tools/CanvasDrawContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolTestFixture.h"

namespace canvas_draw_context_test {

namespace Tools = KyvSoftware::Tools;
using KyvSoftware::RorodIdev::IGraphicsContext;
using Tools::Color;
using Tools::PointF;
using Tools::RenderProperties;
using Tools::Shape;
using ToolTest::BitmapTarget;
using ToolTest::PlainToolDelegate;
using KyvSoftware::optional;

namespace {

// Alpha comes first, then red, green and blue.
const Color kBlack{1, 0, 0, 0};

// An empty width leaves strokeWidth unset, which is not the same as 0: the context then uses the
// width it last had.
RenderProperties Stroke(optional<float> width, optional<Tools::EDashPattern> dash = {}) {
  RenderProperties p;
  p.stroke = kBlack;
  p.strokeWidth = width;
  p.dash = dash;
  return p;
}

}  // namespace

TEST(CanvasDrawContext, DashesKeepTheirScreenLength) {
  struct Case {
    int code;
    float zoom;
    std::vector<int> inkedColumns, clearColumns;
  };
  // Dash lengths shrink as the zoom grows: 4 units at zoom 2 are 8 pixels on screen. Codes 2 and 3
  // at zoom 1 run 3 on and 3 off, code 3 starting with the gap, so it inks columns 3 to 5 and 9 to
  // 11.
  const std::vector<Case> cases = {
      {1, 2, {5, 6, 13, 14}, {1, 2, 9, 10}},  // 4 units on and off, starting with a gap
      {0, 2, {1, 2, 9, 10}, {5, 6, 13, 14}},
      {2, 1, {0, 2, 6, 8}, {3, 5, 9, 11}},
      {3, 1, {3, 5, 9, 11}, {0, 2, 6, 8}},
      {7, 2, {0, 3, 5, 9}, {}},  // solid
  };
  for (const Case& c : cases) {
    BitmapTarget bitmap(32, 16);
    ASSERT_TRUE(bitmap.ok());
    PlainToolDelegate delegate;
    delegate.zoom = c.zoom;
    auto context = Tools::MakeDrawContext(delegate);
    context->RenderShape(Shape::FromPolyline({{0, 8}, {32, 8}}, false), Stroke(4.0f, c.code));
    for (int x : c.inkedColumns) EXPECT_EQ(bitmap.Alpha(x, 8), 255) << "code " << c.code << " x " << x;
    for (int x : c.clearColumns) EXPECT_EQ(bitmap.Alpha(x, 8), 0) << "code " << c.code << " x " << x;
  }
}

TEST(CanvasDrawContext, AStrokeWithoutWidthKeepsTheLastWidth) {
  BitmapTarget bitmap(40, 40);
  ASSERT_TRUE(bitmap.ok());
  PlainToolDelegate delegate;
  auto context = Tools::MakeDrawContext(delegate);
  // Row 19 spans y 19..20: fully inked by a line 2 wide at y = 20, half by one 1 wide.
  context->RenderShape(Shape::FromPolyline({{0, 20}, {40, 20}}, false), Stroke({}));
  // Before any width is given the context strokes 1 wide: 19.5 to 20.5 covers half of row 19.
  EXPECT_NEAR(bitmap.Alpha(10, 19), 128, 2);
  context->RenderShape(Shape::FromPolyline({{0, 5}, {40, 5}}, false), Stroke(2.0f));
  context->RenderShape(Shape::FromPolyline({{0, 30}, {40, 30}}, false), Stroke({}));
  // The width 2 from the stroke before still holds, so 29 to 31 is inked. A fall back to 1 would
  // give about 128 here.
  EXPECT_EQ(bitmap.Alpha(10, 29), 255);
}

TEST(CanvasDrawContext, PolyBezierDrawsWholeSegmentsOnly) {
  // A straight segment along y = 5, then one down x = 30.
  const std::vector<PointF> points = {{0, 5}, {10, 5}, {20, 5}, {30, 5}, {30, 15}, {30, 25}, {30, 35}};
  // The first segment takes four points and each further one three more. 7 points make two
  // segments; with 6 the second is one short and is left out.
  for (std::size_t count : {std::size_t{7}, std::size_t{6}}) {
    BitmapTarget bitmap(40, 40);
    ASSERT_TRUE(bitmap.ok());
    PlainToolDelegate delegate;
    auto context = Tools::MakeDrawContext(delegate);
    Shape shape;
    // The span only points into points, which must outlive the call to RenderShape.
    shape.polyBezier = Tools::PointSpan{points.data(), count};
    context->RenderShape(shape, Stroke(2.0f));
    EXPECT_EQ(bitmap.Alpha(15, 4), 255) << count;
    EXPECT_EQ(bitmap.Alpha(30, 20), count == 7 ? 255 : 0) << count;
  }
}

TEST(CanvasDrawContext, PolylineWinsOverEllipseAndFillComesBeforeStroke) {
  BitmapTarget bitmap(40, 40);
  ASSERT_TRUE(bitmap.ok());
  PlainToolDelegate delegate;
  auto context = Tools::MakeDrawContext(delegate);
  Shape shape = Shape::FromPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  // The shape now carries two geometries. Only the polyline is drawn, so the ellipse's centre at
  // (30, 30) stays empty.
  shape.ellipse = Tools::DCEllipse{{30, 30}, {10, 10}, {}};
  RenderProperties p;
  p.fill = Color{1, 1, 0, 0};
  p.stroke = Color{1, 0, 0, 1};
  p.strokeWidth = 4.0f;
  context->RenderShape(shape, p);
  EXPECT_EQ(bitmap.Alpha(30, 30), 0);
  EXPECT_EQ(bitmap.Channel(5, 5, 1), 255);  // red fill inside
  // The stroke, 4 wide on the edge x = 10, spans 8 to 12 and so overlaps the fill at column 9.
  // Blue without red there shows that the fill came first.
  EXPECT_EQ(bitmap.Channel(9, 5, 3), 255);  // blue stroke over the fill's edge
  EXPECT_EQ(bitmap.Channel(9, 5, 1), 0);
}

TEST(CanvasDrawContext, EllipseAndRectanglesFillTheirBoxes) {
  BitmapTarget bitmap(40, 40);
  ASSERT_TRUE(bitmap.ok());
  PlainToolDelegate delegate;
  auto context = Tools::MakeDrawContext(delegate);
  RenderProperties fill;
  fill.fill = kBlack;
  Shape ellipse;
  // Unrotated it spans x 2 to 18 and y 6 to 14, so (4, 10) is inside and (10, 4) outside. A turn
  // by 90 degrees would swap the two results.
  ellipse.ellipse = Tools::DCEllipse{{10, 10}, {16, 8}, 90.0f};  // drawn unrotated
  context->RenderShape(ellipse, fill);
  EXPECT_EQ(bitmap.Alpha(4, 10), 255);
  EXPECT_EQ(bitmap.Alpha(10, 4), 0);
  Shape rect;
  // Given by centre and size, it spans 28 to 32: pixel 28 is the first one filled and 27 is still
  // clear.
  rect.rectCtr = Tools::DCRectCtr{{30, 30}, {4, 4}, {}};
  context->RenderShape(rect, fill);
  EXPECT_EQ(bitmap.Alpha(28, 28), 255);
  EXPECT_EQ(bitmap.Alpha(27, 30), 0);
  Shape degenerate;  // zero size draws nothing and harms nothing
  degenerate.ellipse = Tools::DCEllipse{{20, 20}, {0, 0}, {}};
  context->RenderShape(degenerate, Stroke(1.0f, 0));
  context->RenderShape(rect, fill);
  EXPECT_EQ(bitmap.Alpha(28, 28), 255);
}

TEST(CanvasDrawContext, AZoomOfZeroStrokesSolidInsteadOfBreakingTheTarget) {
  BitmapTarget bitmap(16, 16);
  ASSERT_TRUE(bitmap.ok());
  PlainToolDelegate delegate;
  // A dash length divided by this zoom would not be finite, so the dash code has to be dropped.
  delegate.zoom = 0;
  auto context = Tools::MakeDrawContext(delegate);
  context->RenderShape(Shape::FromPolyline({{0, 8}, {16, 8}}, false), Stroke(2.0f, 0));
  EXPECT_EQ(bitmap.Alpha(12, 7), 255);
  delegate.zoom = 1;
  context->RenderShape(Shape::FromPolyline({{0, 2}, {16, 2}}, false), Stroke(2.0f));
  // The second line, spanning y 1 to 3, shows that the target still draws after the stroke at zoom
  // 0.
  EXPECT_EQ(bitmap.Alpha(12, 1), 255);
}

TEST(CanvasDrawContext, IsAGraphicsContextThatIgnoresCompositing) {
  PlainToolDelegate delegate;
  auto context = Tools::MakeDrawContext(delegate);
  auto* graphics = dynamic_cast<IGraphicsContext*>(context.get());
  ASSERT_NE(graphics, nullptr);
  graphics->SetCompositingMode(KyvSoftware::RorodIdev::SourceCopy);
  // Still 0 after SourceCopy was set: the setter leaves no trace.
  EXPECT_EQ(graphics->GetCompositingMode(), 0);
  // No current target: nothing to draw on, nothing happens.
  context->RenderShape(Shape::FromPolyline({{0, 0}, {1, 1}}, false), Stroke(1.0f));
}

}  // namespace canvas_draw_context_test
