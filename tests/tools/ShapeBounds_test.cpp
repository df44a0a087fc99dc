/*
 * Pins down the boxes GetBounds computes for a shape and the lines ShowDirtyRect draws for a dirty
 * rectangle. The bounds tests fill one or more alternatives of a Shape and compare the returned
 * box with values worked out by hand, covering rotation, stroke width, curve extrema and the order
 * in which alternatives are consulted. The dirty-rectangle test instead passes a recording draw
 * context and reads back what was rendered.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/canvas/DrawContext.h"

namespace shape_bounds_test {

namespace Tools = KyvSoftware::Tools;
using Tools::PointF;
using Tools::RectF;
using Tools::Shape;

namespace {

void ExpectRect(const RectF& actual, const RectF& expected, const char* label) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5) << label;
  EXPECT_NEAR(actual.y, expected.y, 1e-5) << label;
  EXPECT_NEAR(actual.width, expected.width, 1e-5) << label;
  EXPECT_NEAR(actual.height, expected.height, 1e-5) << label;
}

// Keeps shapes and properties in parallel, so index i in both vectors belongs to the same
// RenderShape call.
class RecordingContext : public Tools::IDrawContext {
 public:
  void RenderShape(const Shape& shape, const Tools::RenderProperties& properties) override {
    shapes.push_back(shape);
    props.push_back(properties);
  }
  std::vector<Shape> shapes;
  std::vector<Tools::RenderProperties> props;
};

}  // namespace

TEST(ShapeBounds, RotatedCentredRectangleWithAndWithoutStroke) {
  Shape shape;
  // A quarter turn swaps 10 by 4 into 4 by 10 about the centre, giving (-2, -5). A stroke of 2
  // then adds half its width, 1, on every side.
  shape.rectCtr = Tools::DCRectCtr{{0, 0}, {10, 4}, 90.0f};
  ExpectRect(*Tools::GetBounds(shape, {}), {-2, -5, 4, 10}, "no stroke");
  ExpectRect(*Tools::GetBounds(shape, 2.0f), {-3, -6, 6, 12}, "stroke 2");
}

TEST(ShapeBounds, EachAlternative) {
  Shape ellipse;
  ellipse.ellipse = Tools::DCEllipse{{0, 0}, {10, 4}, 90.0f};
  ExpectRect(*Tools::GetBounds(ellipse, {}), {-2, -5, 4, 10}, "ellipse rotated");
  ellipse.ellipse->rotation = {};
  ExpectRect(*Tools::GetBounds(ellipse, {}), {-5, -2, 10, 4}, "ellipse");

  Shape rectTL;
  rectTL.rectTL = Tools::DCRectTL{{1, 2}, {3, 4}, {}};
  ExpectRect(*Tools::GetBounds(rectTL, {}), {1, 2, 3, 4}, "rectTL");
  rectTL.rectTL->rotation = 45.0f;
  const RectF turned = *Tools::GetBounds(rectTL, {});
  // At 45 degrees the width is (3 + 4) / √2, about 4.95.
  EXPECT_NEAR(turned.width, 7 / 1.41421356f, 1e-4);

  // The extrema of the curve, not its control points.
  const std::vector<PointF> arch = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  Shape bezier;
  // The span refers to the storage of arch, which therefore has to outlive bezier.
  bezier.polyBezier = Tools::PointSpan{arch.data(), arch.size()};
  // At t = 0.5 the height is (3·10 + 3·10) / 8 = 7.5, well below the control points at 10.
  ExpectRect(*Tools::GetBounds(bezier, {}), {0, 0, 10, 7.5f}, "polyBezier");

  const Shape line = Shape::FromPolyline({{3, -1}, {-2, 4}, {1, 1}}, false);
  // The points span (-2, -1) to (3, 4), and the stroke of 1 widens that by 0.5 per side.
  ExpectRect(*Tools::GetBounds(line, 1.0f), {-2.5f, -1.5f, 6, 6}, "polyline");

  const Shape corners = Shape::FromKyvCurve({{{0, 0}, 1}, {{5, 0}, 1}, {{5, 5}, 1}}, false);
  ExpectRect(*Tools::GetBounds(corners, {}), {0, 0, 5, 5}, "kyvCurve");

  // A stroke width alone gives an empty shape no bounds.
  EXPECT_FALSE(Tools::GetBounds(Shape(), 2.0f).has_value());
}

TEST(ShapeBounds, TheFirstAlternativeDecides) {
  Shape shape = Shape::FromPolyline({{100, 100}, {200, 200}}, false);
  shape.rectCtr = Tools::DCRectCtr{{0, 0}, {2, 2}, {}};
  ExpectRect(*Tools::GetBounds(shape, {}), {-1, -1, 2, 2}, "rectCtr before polyline");
  shape.ellipse = Tools::DCEllipse{{10, 10}, {2, 2}, {}};
  ExpectRect(*Tools::GetBounds(shape, {}), {9, 9, 2, 2}, "ellipse first");
}

TEST(ShapeBounds, CopiedShapeKeepsItsOwnPoints) {
  Shape copy;
  {
    const Shape original = Shape::FromPolyline({{1, 1}, {4, 5}}, true);
    // The original dies at the end of this block, so the copy must not depend on its storage for
    // the points.
    copy = original;
  }
  ExpectRect(*Tools::GetBounds(copy, {}), {1, 1, 3, 4}, "copy");
  EXPECT_TRUE(copy.closed);
}

TEST(ShowDirtyRect, FourSpokesFromTheCentre) {
  RecordingContext context;
  Tools::ShowDirtyRect(context, {});
  EXPECT_TRUE(context.shapes.empty());

  Tools::DrawParams params;
  params.dirtyRect = RectF{0, 0, 10, 20};
  Tools::ShowDirtyRect(context, params);
  ASSERT_EQ(context.shapes.size(), 4u);
  const PointF corners[4] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
  for (int i = 0; i < 4; ++i) {
    const Tools::PointSpan& span = *context.shapes[i].polyline;
    ASSERT_EQ(span.count, 2u);
    // Each spoke starts at the centre of the 10 by 20 rectangle.
    EXPECT_EQ(span.points[0], (PointF{5, 10}));
    EXPECT_EQ(span.points[1], corners[i]);
    const Tools::RenderProperties& p = context.props[i];
    EXPECT_FALSE(p.fill.has_value());
    EXPECT_FALSE(p.dash.has_value());
    // This alpha equals 64 / 255.
    EXPECT_NEAR(p.stroke->alpha, 0.2509804f, 1e-7);
    EXPECT_EQ(p.stroke->red + p.stroke->green + p.stroke->blue, 0.0f);
    EXPECT_EQ(*p.strokeWidth, 1.0f);
  }
}

}  // namespace shape_bounds_test
