/*
 * Checks the steps that turn pictures and embroidery objects into vector shapes for the cutter.
 * Black strokes in a bitmap become centre lines, satin lines are mapped back from engine
 * coordinates to pixels and then through the caller's transform, and applique stitches become
 * filled outlines in their thread colour. Small hand-made inputs make the expected numbers easy to
 * work out, and a large random list compares one thread with four. The last test paints a white
 * rectangle through a bitmap context and reads the pixels back.
 */
#include "export/cutter/ShapesFromImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "designobjects/lineobjects/ColourStitch.h"
#include "designobjects/lineobjects/SatinLine.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"

namespace shapes_from_image_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;
using CommonTypes::PointI;
using Graphics::ARGB;
using Graphics::CColourMap32bit;
using Graphics::VectorShape;

namespace {

// Pixels are 32-bit ARGB with alpha in the top byte, so both are opaque and 0 is fully
// transparent.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Fills x0 up to but not including x0 + w, and likewise in y. Nothing is clipped, so the rectangle
// must lie inside the picture.
void FillRect(CColourMap32bit& picture, int x0, int y0, int w, int h, std::uint32_t colour) {
  const int width = picture.GetSize().width;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) picture.GetData()[y * width + x] = colour;
}

// A horizontal black bar 4 pixels high from x 20 to 99 at y 30..33, and a vertical one
// from y 50 to 109 at x 140..143: what the cutter's render pass paints for two lines.
CColourMap32bit TwoBars() {
  CColourMap32bit picture(180, 130, kWhite);
  // Starting at 20 with a width of 80, the last painted column is 99 and the right edge lies at
  // 100.
  FillRect(picture, 20, 30, 80, 4, kBlack);
  FillRect(picture, 140, 50, 4, 60, kBlack);
  return picture;
}


// The form shared by line shapes from both sources: one flattened outline, one curve with a kind
// for each point, and the common line style. A failed ASSERT leaves this helper but not the test
// that called it.
void ExpectLineShapeForm(const VectorShape& shape) {
  ASSERT_EQ(shape.outlines.size(), 1u);
  ASSERT_TRUE(shape.curveData.has_value());
  ASSERT_EQ(shape.curveData->size(), 1u);
  const auto& [points, flags] = (*shape.curveData)[0];
  EXPECT_EQ(points.size(), flags.size());
  EXPECT_GE(points.size(), 2u);
  EXPECT_FALSE(shape.outlines[0].empty());
  ASSERT_TRUE(shape.renderParameters.has_value());
  EXPECT_EQ(*shape.renderParameters, LineShapeStyle());
  EXPECT_EQ(shape.renderParameters->strokeColour, (ARGB{255, 0, 0, 0}));
  EXPECT_EQ(shape.renderParameters->strokeWidth, 2);
  EXPECT_FALSE(shape.renderParameters->hasFill);
  EXPECT_EQ(shape.renderParameters->fillColour, (ARGB{0, 0, 0, 0}));
}

}  // namespace

TEST(ObtainLinesFromImage, TracesEachBarAsOneBlackCentreLine) {
  const CColourMap32bit picture = TwoBars();
  // Kept for comparison after the call, to show that tracing does not write into its input.
  const CColourMap32bit before = picture;
  const std::vector<VectorShape> shapes = ObtainLinesFromImage(picture, {});
  ASSERT_EQ(shapes.size(), 2u);
  for (const VectorShape& shape : shapes) ExpectLineShapeForm(shape);
  EXPECT_TRUE(std::equal(picture.GetData(), picture.GetData() + 180 * 130, before.GetData()));

  // Each centre line runs along the middle of its bar, from near one end to near the other
  // (in pixel coordinates, within a pixel or two across and a few pixels at the ends).
  int horizontal = 0, vertical = 0;
  for (const VectorShape& shape : shapes) {
    const auto& points = (*shape.curveData)[0].first;
    const PointF a = points.front(), b = points.back();
    // The two ends of the horizontal bar's line have nearly the same y, which tells the bars apart
    // without relying on the order of the shapes.
    if (std::fabs(a.y - b.y) < 1) {
      ++horizontal;
      // Rows 30 to 33 cover y 30 to 34 in coordinates, so the middle is 32; columns 140 to 143
      // give 142 in the same way.
      for (const PointF& p : shape.outlines[0]) EXPECT_NEAR(p.y, 32, 2);
      // The smaller and larger end are compared because the line may run either way.
      EXPECT_NEAR(std::fmin(a.x, b.x), 20, 4);
      EXPECT_NEAR(std::fmax(a.x, b.x), 100, 4);
    } else {
      ++vertical;
      for (const PointF& p : shape.outlines[0]) EXPECT_NEAR(p.x, 142, 2);
      EXPECT_NEAR(std::fmin(a.y, b.y), 50, 4);
      EXPECT_NEAR(std::fmax(a.y, b.y), 110, 4);
    }
  }
  // Two shapes could both lie on one bar; one of each kind shows that both bars were found.
  EXPECT_EQ(horizontal, 1);
  EXPECT_EQ(vertical, 1);
}

// Traces the same picture with and without a translation and compares point by point, so the
// transform may change coordinates but not the number of points, their kinds or the order of the
// shapes.
TEST(ObtainLinesFromImage, TransformMovesEveryPoint) {
  const CColourMap32bit picture = TwoBars();
  const std::vector<VectorShape> plain = ObtainLinesFromImage(picture, {});
  const std::vector<VectorShape> moved =
      ObtainLinesFromImage(picture, CMatrix3x3::MakeTranslation(-250.0f, 1000.0f));
  ASSERT_EQ(plain.size(), moved.size());
  // Without this, two empty results would pass with nothing compared.
  ASSERT_FALSE(plain.empty());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto& a = (*plain[i].curveData)[0];
    const auto& b = (*moved[i].curveData)[0];
    ASSERT_EQ(a.first.size(), b.first.size());
    EXPECT_EQ(a.second, b.second);
    for (std::size_t k = 0; k < a.first.size(); ++k) {
      EXPECT_FLOAT_EQ(b.first[k].x, a.first[k].x - 250.0f);
      EXPECT_FLOAT_EQ(b.first[k].y, a.first[k].y + 1000.0f);
    }
    ASSERT_EQ(plain[i].outlines[0].size(), moved[i].outlines[0].size());
    for (std::size_t k = 0; k < plain[i].outlines[0].size(); ++k) {
      // The flattened outline is allowed a small tolerance, whereas the curve points above must
      // agree to float precision.
      EXPECT_NEAR(moved[i].outlines[0][k].x, plain[i].outlines[0][k].x - 250.0f, 1e-3);
      EXPECT_NEAR(moved[i].outlines[0][k].y, plain[i].outlines[0][k].y + 1000.0f, 1e-3);
    }
  }
}

// Three ways to have nothing to trace: a picture with no black in it, a default-made picture and
// one of zero width. Each gives an empty list and not an error.
TEST(ObtainLinesFromImage, NothingToTraceGivesNoShape) {
  EXPECT_TRUE(ObtainLinesFromImage(CColourMap32bit(60, 40, kWhite), {}).empty());
  EXPECT_TRUE(ObtainLinesFromImage(CColourMap32bit(), {}).empty());
  EXPECT_TRUE(ObtainLinesFromImage(CColourMap32bit(0, 40, kWhite), {}).empty());
}

namespace {

// The point count comes from points, so kinds must hold at least as many entries. In the results 1
// marks a corner and 0 a curve point.
std::shared_ptr<ShapeListObjects::SSatinLine> SatinLine(const std::vector<PointI>& points,
                                                        const std::vector<int>& kinds) {
  return std::make_shared<ShapeListObjects::SSatinLine>(points.data(), ShapeListObjects::PointTypeView{kinds.data()},
                                                        static_cast<int>(points.size()), 20, 4);
}

}  // namespace

TEST(SatinLineShapes, UndoesTheEngineTransformAndKeepsOnlySatinLines) {
  ShapeListObjects::CShapeList list;
  // Thread changes stand before and between the satin lines, so skipping by position instead of by
  // type would give wrong shapes.
  list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(PointI{0, 0}));
  list.push_back(SatinLine({{30, 40}, {50, 40}, {70, 60}}, {1, 0, 1}));
  list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(PointI{5, 5}));
  list.push_back(SatinLine({{10, 20}, {90, 20}}, {1, 1}));

  // The engine doubled and moved by (10, 20): (30, 40) was pixel (10, 10).
  const AutoloomCreation::Transform created{2.0f, 10.0f, 20.0f};
  const std::vector<VectorShape> shapes = SatinLineShapes(list, created, {});
  ASSERT_EQ(shapes.size(), 2u);
  for (const VectorShape& shape : shapes) ExpectLineShapeForm(shape);
  const auto& first = (*shapes[0].curveData)[0];
  // Subtract the offset, then divide by the scale: (50, 40) gives (40 / 2, 20 / 2) = (20, 10) and
  // (70, 60) gives (60 / 2, 40 / 2) = (30, 20).
  EXPECT_EQ(first.first, (std::vector<PointF>{{10, 10}, {20, 10}, {30, 20}}));
  EXPECT_EQ(first.second, (std::vector<std::int32_t>{1, 0, 1}));
  const auto& second = (*shapes[1].curveData)[0];
  EXPECT_EQ(second.first, (std::vector<PointF>{{0, 0}, {40, 0}}));
  // The flattened outline runs from the first point to the last.
  EXPECT_EQ(shapes[0].outlines[0].front(), (PointF{10, 10}));
  EXPECT_EQ(shapes[0].outlines[0].back(), (PointF{30, 20}));

  // Then the caller's transform.
  CMatrix3x3 scaleAndMove({3, 0, 1, 0, 3, -1, 0, 0, 1});
  // The caller's matrix works on the restored pixel points, not on the engine's. It maps x to 3x +
  // 1 and y to 3y - 1, so (40, 0) becomes (121, -1).
  const std::vector<VectorShape> mapped = SatinLineShapes(list, created, scaleAndMove);
  EXPECT_EQ((*mapped[1].curveData)[0].first, (std::vector<PointF>{{1, -1}, {121, -1}}));
}

// The limit counts objects of any type in the list, not satin lines: one line alone gives nothing,
// yet the same line together with a thread change gives one shape.
TEST(SatinLineShapes, FewerThanTwoObjectsGiveNothing) {
  ShapeListObjects::CShapeList list;
  EXPECT_TRUE(SatinLineShapes(list, {}, {}).empty());
  list.push_back(SatinLine({{30, 40}, {50, 40}}, {1, 1}));
  EXPECT_TRUE(SatinLineShapes(list, {}, {}).empty());
  list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(PointI{0, 0}));
  EXPECT_EQ(SatinLineShapes(list, {}, {}).size(), 1u);
  // A scale of 0 has no inverse: nothing rather than points at infinity.
  EXPECT_TRUE(SatinLineShapes(list, AutoloomCreation::Transform{0.0f, 0.0f, 0.0f}, {}).empty());
}

TEST(SatinLineShapes, LinesShapedOnFourCoresAreThoseOfOneCoreInListOrder) {
  // Hundreds of lines of random points and kinds between thread changes and other objects.
  std::mt19937 random(180);
  ShapeListObjects::CShapeList list;
  std::vector<std::size_t> counts;
  list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(PointI{0, 0}));
  for (int i = 0; i < 700; ++i) {
    // Happens for i = 0, 97, 194 and so on up to 679, which shifts list positions against line
    // numbers.
    if (i % 97 == 0) list.push_back(std::make_shared<ShapeListObjects::SColourStitch>(PointI{i, i}));
    std::vector<PointI> points;
    std::vector<int> kinds;
    // From 1 to 40 points. Even a line of a single point has to give a shape, since 700 are
    // expected below.
    const int count = 1 + static_cast<int>(random() % 40);
    counts.push_back(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      points.push_back({static_cast<int>(random() % 5000), static_cast<int>(random() % 5000)});
      kinds.push_back(static_cast<int>(random() % 2));
    }
    list.push_back(SatinLine(points, kinds));
  }
  const AutoloomCreation::Transform created{1.5f, 3.25f, -7.5f};
  // A rotation, as 0.8 * 0.8 + 0.6 * 0.6 = 1, with a shift; x and y mix, so swapped coordinates
  // would show.
  const CMatrix3x3 turn({0.8f, -0.6f, 12.5f, 0.6f, 0.8f, -3.0f, 0, 0, 1});
  for (const optional<CMatrix3x3>& transform : {optional<CMatrix3x3>{}, optional<CMatrix3x3>{turn}}) {
    std::vector<VectorShape> one, four;
    {
      // The scope ends with its block, so the pool of one thread is gone before the pool of four
      // is set up.
      const SharedThreadsScope pool(1);
      one = SatinLineShapes(list, created, transform);
    }
    {
      const SharedThreadsScope pool(4);
      four = SatinLineShapes(list, created, transform);
    }
    ASSERT_EQ(one.size(), 700u);
    // Exact equality, not a tolerance: sharing out the work must not change any value or its
    // place.
    EXPECT_TRUE(one == four);
    // In list order: each shape holds as many curve points as its line.
    for (std::size_t i = 0; i < one.size(); ++i)
      ASSERT_EQ((*one[i].curveData)[0].first.size(), counts[i]) << i;
  }
}

namespace {

// Builds a stitch that owns its outlines as payload. An empty list gives a stitch with payload but
// no outline, which differs from a stitch without payload; the test below uses both.
Zr4::CEmbStitch AppliqueStitch(std::vector<std::vector<Zr4::AppliqueData::Point_Corner>> shapes) {
  auto data = std::make_unique<Zr4::AppliqueData>();
  data->shapes = std::move(shapes);
  return Zr4::CEmbStitch({0, 0}, Zr4::EmbStitchType::Applique, true, true, std::move(data));
}

// Five points, the last repeating the first to close the outline, with each one marked as a
// corner.
std::vector<Zr4::AppliqueData::Point_Corner> Square(float x, float y, float side) {
  return {{{x, y}, true}, {{x + side, y}, true}, {{x + side, y + side}, true}, {{x, y + side}, true}, {{x, y}, true}};
}

}  // namespace

// Walks a design with two thread changes. Stitches before the first change take the default
// thread, and stitches after a change take that thread until the next one.
TEST(AppliqueFillShapes, OneShapePerOutlinedAppliqueStitchInItsBlockColour) {
  Zr4::CEmbSubDesign design;
  // Before any thread change: the default thread, black.
  design.AddStitch(AppliqueStitch({Square(0, 0, 10)}));
  design.AddColourStitch(Zr4::MakeEmbThread(0x11, 0x22, 0x33, 40, Zr4::kMaterialRayon, "", "", ""), {0, 0});
  // An ordinary stitch between the appliques adds no shape and does not end the colour block.
  design.AddStitch(Zr4::CEmbStitch({1, 1}, Zr4::EmbStitchType::Normal));
  design.AddStitch(AppliqueStitch({}));  // no outline: passed over
  design.AddStitch(Zr4::CEmbStitch({1, 1}, Zr4::EmbStitchType::Applique));  // no payload
  // Two outline curves, one of them with a curve point.
  std::vector<Zr4::AppliqueData::Point_Corner> round = {
      {{20, 0}, true}, {{30, 5}, false}, {{20, 10}, true}, {{20, 0}, true}};
  // Two outlines in one stitch stay together as one shape with two outlines.
  design.AddStitch(AppliqueStitch({Square(0, 0, 10), round}));
  design.AddStitch(AppliqueStitch({Square(50, 50, 4)}));
  design.AddColourStitch(Zr4::MakeEmbThread(0xAA, 0xBB, 0xCC, 40, Zr4::kMaterialRayon, "", "", ""), {0, 0});
  design.AddStitch(AppliqueStitch({Square(80, 80, 4)}));

  const std::vector<VectorShape> shapes = AppliqueFillShapes(design);
  ASSERT_EQ(shapes.size(), 4u);
  // Listed in stitch order: the default thread, two stitches of the first added thread, then one
  // of the second.
  const std::vector<ARGB> fills = {{255, 0, 0, 0}, {255, 0x11, 0x22, 0x33}, {255, 0x11, 0x22, 0x33},
                                   {255, 0xAA, 0xBB, 0xCC}};
  const std::vector<std::size_t> outlineCounts = {1, 2, 1, 1};
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(shapes[i].renderParameters.has_value());
    EXPECT_TRUE(shapes[i].renderParameters->hasFill);
    // Fill shapes carry a stroke as well, opaque black whatever the thread colour, so hasFill and
    // not hasStroke tells them from line shapes.
    EXPECT_TRUE(shapes[i].renderParameters->hasStroke);
    EXPECT_EQ(shapes[i].renderParameters->fillColour, fills[i]);
    EXPECT_EQ(shapes[i].renderParameters->strokeColour, (ARGB{255, 0, 0, 0}));
    EXPECT_EQ(shapes[i].renderParameters->strokeWidth, 2);
    ASSERT_EQ(shapes[i].outlines.size(), outlineCounts[i]);
    ASSERT_TRUE(shapes[i].curveData.has_value());
    EXPECT_EQ(shapes[i].curveData->size(), outlineCounts[i]);
  }
  // Curves in stored order with their kinds; a square of corners flattens to its corners.
  const auto& two = *shapes[1].curveData;
  EXPECT_EQ(two[0].second, (std::vector<std::int32_t>{1, 1, 1, 1, 1}));
  EXPECT_EQ(two[1].first, (std::vector<PointF>{{20, 0}, {30, 5}, {20, 10}, {20, 0}}));
  // A corner flag of true becomes kind 1 and false becomes 0, so the curve point (30, 5) shows as
  // the single 0.
  EXPECT_EQ(two[1].second, (std::vector<std::int32_t>{1, 0, 1, 1}));
  EXPECT_EQ(shapes[1].outlines[0].front(), (PointF{0, 0}));
  EXPECT_EQ(shapes[1].outlines[0].back(), (PointF{0, 0}));
  for (const PointF& p : shapes[1].outlines[0]) {
    EXPECT_TRUE(p.x == 0 || p.x == 10 || p.y == 0 || p.y == 10) << p.x << "," << p.y;
  }
  // The curved outline bulges out towards its curve point.
  float right = 0;
  for (const PointF& p : shapes[1].outlines[1]) right = std::fmax(right, p.x);
  // The outline passes through its curve point at x 30, or within half a unit of it; a curve
  // merely pulled towards that point would stop short.
  EXPECT_NEAR(right, 30, 0.5);
}

TEST(SetGraphicsContextWithWhiteBackground, PaintsOnlyTheRectangleOpaqueWhite) {
  PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
  // Paired with restoreState below, with the context created and released between the two.
  renderer.saveState();
  DrawRendererSettings settings;
  settings.offsetX = -10;  // document (10, 20) lands on pixel (0, 0)
  settings.offsetY = -20;
  std::unique_ptr<IGraphicsContext> context = renderer.makeContextOnBitmap({20, 20}, settings);
  ASSERT_NE(context, nullptr);
  // The rectangle is x, y, width and height in document units. With the offsets, x 12 - 10 = 2 up
  // to 8 and y 24 - 20 = 4 up to 14 are the pixels painted.
  SetGraphicsContextWithWhiteBackground(*context, {12, 24, 6, 10});
  // The bitmap is taken while the context still exists; it is owned separately and read after the
  // context is gone.
  std::unique_ptr<CColourMap32bit> bitmap = renderer.extractBitmap(*context);
  context.reset();
  renderer.restoreState();
  ASSERT_NE(bitmap, nullptr);
  const std::uint32_t* pixels = bitmap->GetData();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 2 && x < 8 && y >= 4 && y < 14;
      // Pixels outside stay 0, so the new bitmap starts transparent and the white comes from the
      // painted rectangle alone.
      EXPECT_EQ(pixels[y * 20 + x], inside ? kWhite : 0u) << x << "," << y;
    }
}

}  // namespace shapes_from_image_test
