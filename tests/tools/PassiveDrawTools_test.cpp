// The standing content of the canvas painted through the tool manager: the document, the
// grid and edges, the repeat preview, the frame time, and the built-in vector text.
#include "tools/PassiveDrawTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "ToolTestFixture.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/render/GraphicsPath.h"
#include "tools/CanvasDrawContext.h"
#include "tools/VectorText.h"

namespace passive_draw_tools_test {

namespace Tools = KyvSoftware::Tools;
using namespace KyvSoftware::RorodIdev;
using Tools::PointF;
using Tools::RectF;
using KyvSoftware::optional;
using ToolTest::BitmapTarget;
using ToolTest::PlainToolDelegate;

namespace {

struct Line {
  PointF from, to;
  // Holds -1 when the tool gave a stroke but no stroke width.
  float width;
  float alpha;
  Tools::Color colour;
  // A line whose two ends coincide is not vertical, and slanted lines count as not vertical too.
  bool vertical() const { return from.x == to.x && from.y != to.y; }
};

// A draw context that is also the renderer's graphics context: it records what tools draw
// and passes it on to the Cairo one.
class RecordingContext : public Tools::IDrawContext, public IGraphicsContext {
 public:
  explicit RecordingContext(Tools::IToolDelegate& delegate) : m_inner(Tools::MakeDrawContext(delegate)) {}

  void RenderShape(const Tools::Shape& shape, const Tools::RenderProperties& properties) override {
    // Every shape is kept here, while lines takes only stroked polylines of exactly two points; a
    // rectangle is therefore found in shapes alone.
    shapes.push_back(shape);
    if (shape.polyline && shape.polyline->count == 2 && properties.stroke)
      lines.push_back({shape.polyline->points[0], shape.polyline->points[1], properties.strokeWidth.value_or(-1),
                       properties.stroke->alpha, *properties.stroke});
    m_inner->RenderShape(shape, properties);
  }
  void FillPath(Brush* brush, GraphicsPath* path) override {
    // RectF stores a size, so the right and bottom extremes are tracked apart and turned into
    // width and height at the end: x values from 20 to 70 give x 20 and width 50. All points
    // passed in count, and a path without points still adds a zero box to fills.
    RectF box{0, 0, 0, 0};
    bool any = false;
    float right = 0, bottom = 0;
    path->VisitSections(
        [&](const PointF* points, std::size_t count, PathCurveType) {
          for (std::size_t i = 0; i < count; ++i) {
            const PointF& p = points[i];
            // The comma operators keep all the seeding under this one if; without it the box would
            // always include the origin.
            if (!any) box = {p.x, p.y, 0, 0}, right = p.x, bottom = p.y;
            box.x = std::min(box.x, p.x);
            box.y = std::min(box.y, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
            any = true;
          }
        },
        [](bool, std::size_t) {});
    box.width = right - box.x;
    box.height = bottom - box.y;
    fills.push_back(box);
    Graphics().FillPath(brush, path);
  }
  void DrawPath(Pen* pen, GraphicsPath* path) override {
    ++strokes;
    Graphics().DrawPath(pen, path);
  }
  GraphicsContextCompositingMode GetCompositingMode() const override {
    // Graphics() is not const, so the cast is written out again for this const method.
    return dynamic_cast<const IGraphicsContext&>(*m_inner).GetCompositingMode();
  }
  void SetCompositingMode(GraphicsContextCompositingMode mode) override { Graphics().SetCompositingMode(mode); }

  std::vector<Tools::Shape> shapes;
  std::vector<Line> lines;
  std::vector<RectF> fills;  // bounds of each filled path
  int strokes = 0;

 private:
  // A reference cast throws std::bad_cast if the inner context is no graphics context, so a wrong
  // setup fails the test instead of dropping the drawing.
  IGraphicsContext& Graphics() { return dynamic_cast<IGraphicsContext&>(*m_inner); }
  // The unique owner makes the context move-only, which is why Draw hands it out by value and the
  // tests reassign drawn by moving.
  std::unique_ptr<Tools::IDrawContext> m_inner;
};

// A document of 1000 x 1000 on a canvas at zoom 1, drawn through a tool manager.
struct Canvas {
  // The delegate is built from the document, so document must stay declared before it. Destruction
  // runs the other way: the tools go before the delegate they were given, and that goes before the
  // document.
  Canvas() : document(MakeDocument()), delegate(document.get()), tools(Tools::MakeTools()) {}

  void Add(std::unique_ptr<Tools::ITool> tool) {
    std::shared_ptr<Tools::ITool> shared = std::move(tool);
    shared->SetDelegate(delegate);
    tools->AddDrawTool(shared);
  }
  // Without an argument the dirty rectangle is empty and the drawing is not limited to an area.
  // The context is new on each call, so its lists and counts describe a single frame.
  RecordingContext Draw(optional<RectF> dirty = {}) {
    RecordingContext context(delegate);
    Tools::DrawParams params;
    params.dirtyRect = dirty;
    tools->OnDraw(context, params);
    return context;
  }
  IProperties& Properties() { return *document->Properties(); }

  BitmapTarget target{64, 64};
  std::unique_ptr<IDocument> document;
  PlainToolDelegate delegate;
  std::unique_ptr<Tools::ITools> tools;
};

// Gives one coordinate per line in drawing order, x for vertical lines and y for the rest, so that
// the tests can check order and position together.
std::vector<float> Across(const std::vector<Line>& lines, bool vertical) {
  std::vector<float> out;
  for (const Line& l : lines)
    if (l.vertical() == vertical) out.push_back(vertical ? l.from.x : l.from.y);
  return out;
}

// The start is repeated as the fifth point to bring the outline back to where it began. The count
// passed to AddCurve has to match both arrays.
std::shared_ptr<CKyvCurvePath> Square(float left, float top, float side) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[] = {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}, {left, top}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  return path;
}

}  // namespace

TEST(DrawGridTool, CentredGridWithAxesAndEdges) {
  Canvas canvas;
  canvas.Add(MakeDrawGridTool());
  canvas.Properties().SetGridSize(100);
  canvas.Properties().SetGridOrigin(IProperties::GridOriginCentre);
  canvas.Properties().SetGridDivisions(IProperties::GridDivisions1);
  canvas.Properties().SetGridColor({85, 150, 185});
  const RecordingContext drawn = canvas.Draw();
  // Nine vertical and nine horizontal grid lines plus four edges.
  ASSERT_EQ(drawn.lines.size(), 22u);
  // The lines run outwards from the centre in pairs, the negative side first. -500 and 500 are
  // absent because the edges are drawn there.
  const std::vector<float> expected{0, -100, 100, -200, 200, -300, 300, -400, 400};
  const std::vector<float> vertical = Across(drawn.lines, true);
  ASSERT_EQ(vertical.size(), 11u);  // nine lines, then two edges
  EXPECT_EQ(std::vector<float>(vertical.begin(), vertical.begin() + 9), expected);
  for (int k = 0; k < 9; ++k) {
    const Line& vertical = drawn.lines[static_cast<std::size_t>(k)];
    EXPECT_EQ(vertical.from.y, -500);
    EXPECT_EQ(vertical.to.y, 500);
    // The first line of each direction goes through the origin and is an axis, drawn twice as wide
    // as the others.
    EXPECT_EQ(vertical.width, k == 0 ? 2.0f : 1.0f) << k;
    // The horizontal lines follow at indexes 9 to 17, in the same outward order.
    EXPECT_EQ(drawn.lines[9 + static_cast<std::size_t>(k)].from.y, expected[static_cast<std::size_t>(k)]);
  }
  // The colour is set in bytes and drawn as fractions of 255, with alpha first and at 1.
  EXPECT_EQ(drawn.lines[0].colour, (Tools::Color{1, 85 / 255.0f, 150 / 255.0f, 185 / 255.0f}));
  // The edges last, thin: left, right, top, bottom.
  const Line* edges = &drawn.lines[18];
  EXPECT_EQ(edges[0].from.x, -500);
  EXPECT_EQ(edges[1].from.x, 500);
  EXPECT_EQ(edges[2].from.y, -500);
  EXPECT_EQ(edges[3].from.y, 500);
  EXPECT_TRUE(edges[0].vertical() && edges[1].vertical() && !edges[2].vertical() && !edges[3].vertical());
  for (int k = 0; k < 4; ++k) EXPECT_EQ(edges[k].width, 1.0f);
}

TEST(DrawGridTool, CornerOriginSubdivisionsAndHiddenGrid) {
  Canvas canvas;
  canvas.Add(MakeDrawGridTool());
  IProperties& properties = canvas.Properties();
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions1);
  properties.SetGridOrigin(IProperties::GridOriginCorner);
  RecordingContext drawn = canvas.Draw();
  // From a corner the lines run in ascending order instead of outwards, and the last two values
  // are again the edges.
  EXPECT_EQ(Across(drawn.lines, true),
            (std::vector<float>{-400, -300, -200, -100, 0, 100, 200, 300, 400, -500, 500}));
  // The corner origin lies on the document edge, so no inner line is an axis and all have the thin
  // width.
  for (const Line& l : drawn.lines) EXPECT_EQ(l.width, 1.0f);

  properties.SetGridOrigin(IProperties::GridOriginCentre);
  properties.SetGridDivisions(IProperties::GridDivisions2);
  drawn = canvas.Draw();
  const std::vector<float> across = Across(drawn.lines, true);
  ASSERT_EQ(across.size(), 21u);  // 19 lines 50 apart, then the two edges
  for (std::size_t k = 0; k < 19; ++k) {
    const float x = across[k];
    const Line& l = drawn.lines[k];
    // Lines halfway between the 100-unit ones are half transparent. fmod keeps the sign of its
    // first argument, so fabs is needed: -150 would otherwise give -50 and miss the comparison.
    EXPECT_EQ(l.alpha, std::fmod(std::fabs(x), 100.0f) == 50 ? 0.5f : 1.0f) << x;
  }

  properties.SetGridSize(0.005f);
  // A spacing this small draws no grid lines and leaves the four edges, whereas hiding the grid
  // below removes the edges as well.
  EXPECT_EQ(canvas.Draw().lines.size(), 4u);
  properties.SetGridIsVisible(false);
  EXPECT_TRUE(canvas.Draw().lines.empty());
}

TEST(DrawGridTool, OnlyLinesInTheDirtyAreaAreWalked) {
  Canvas canvas;
  canvas.Add(MakeDrawGridTool());
  IProperties& properties = canvas.Properties();
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions1);
  properties.SetGridOrigin(IProperties::GridOriginCentre);
  // Grown by 4 view pixels: x and y from -154 to -46.
  RecordingContext drawn = canvas.Draw(RectF{-150, -150, 100, 100});
  // Of the multiples of 100 only -100 lies between -154 and -46. The edges at -500 and 500 are
  // outside the area and are left out too.
  EXPECT_EQ(Across(drawn.lines, true), std::vector<float>{-100});
  EXPECT_EQ(Across(drawn.lines, false), std::vector<float>{-100});

  // A document near the integer range with a grid just above 0.01: no pass could walk its
  // lines, so none are drawn, but the edges are, at once.
  properties.SetDocumentSize({2000000000, 1000});
  // 2000000000 / 0.02 would be 100000000000 vertical lines, so the time limit below fails if the
  // tool tries to step through them.
  properties.SetGridSize(0.02f);
  const auto start = std::chrono::steady_clock::now();
  drawn = canvas.Draw();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(drawn.lines.size(), 4u);
  // Its lines are still drawn where a view shows them.
  properties.SetGridSize(100);
  // Floats near 5e8 are 32 apart, so the left side is stored as 5e8 - 64. The area still holds
  // just one multiple of 100, and 5e8 itself is exact, which allows the equality check.
  drawn = canvas.Draw(RectF{5e8f - 50, -10, 100, 20});
  EXPECT_EQ(Across(drawn.lines, true), std::vector<float>{5e8f});
  EXPECT_EQ(Across(drawn.lines, false), std::vector<float>{0});
}

TEST(DrawMultiplyTool, SpokesAndTiles) {
  Canvas canvas;
  canvas.Add(MakeDrawMultiplyTool());
  EXPECT_TRUE(canvas.Draw().shapes.empty());  // no multiply mode

  auto circle = std::make_shared<Multiply>();
  circle->m_mode = MultiplyCircle;
  circle->m_circleCount = 4;
  circle->m_circleMethod = 0;
  canvas.document->Multiply()->SetMultiplyMode(circle);
  RecordingContext drawn = canvas.Draw();
  ASSERT_EQ(drawn.lines.size(), 4u);
  // Four spokes are 360 / 4 = 90 degrees apart, starting on the positive x axis and turning
  // towards positive y.
  const PointF ends[] = {{500, 0}, {0, 500}, {-500, 0}, {0, -500}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(drawn.lines[k].from, (PointF{0, 0}));
    EXPECT_NEAR(drawn.lines[k].to.x, ends[k].x, 0.5);
    EXPECT_NEAR(drawn.lines[k].to.y, ends[k].y, 0.5);
    // The tolerance above would accept an end at 500.4; this bound keeps the spokes inside the
    // document.
    EXPECT_LE(std::max(std::fabs(drawn.lines[k].to.x), std::fabs(drawn.lines[k].to.y)), 500.0f);
    EXPECT_EQ(drawn.lines[k].width, 3.0f);
    EXPECT_EQ(drawn.lines[k].colour, (Tools::Color{1, 0, 0, 1}));
  }

  auto tiles = std::make_shared<Multiply>();
  tiles->m_mode = MultiplyHorizontal;
  tiles->m_horizontal = MultiplyTileOptions{3, false, 100};
  canvas.document->Multiply()->SetMultiplyMode(tiles);
  drawn = canvas.Draw();
  // Three tiles of 100 span -150 to 150. The borders of the middle tile, 50 and -50, come first
  // and are the thick ones; the outer borders follow with width 1.
  EXPECT_EQ(Across(drawn.lines, true), (std::vector<float>{50, -50, 150, -150}));
  std::vector<float> widths;
  for (const Line& l : drawn.lines) widths.push_back(l.width);
  EXPECT_EQ(widths, (std::vector<float>{3, 3, 1, 1}));

  auto both = std::make_shared<Multiply>();
  both->m_mode = MultiplyTile;
  both->m_horizontal = MultiplyTileOptions{2, false, 100};
  both->m_vertical = MultiplyTileOptions{3, false, 60};
  canvas.document->Multiply()->SetMultiplyMode(both);
  drawn = canvas.Draw();
  ASSERT_FALSE(drawn.shapes.empty());
  // The tile rectangle is drawn after the lines, hence back().
  const Tools::Shape& tile = drawn.shapes.back();
  ASSERT_TRUE(tile.rectTL.has_value());
  // Two columns of 100 span -100 to 100 and three rows of 60 span -90 to 90, so this is the left
  // column's tile in the middle row: x from -100 to 0, y from -30 to 30.
  EXPECT_EQ(tile.rectTL->topLeft, (PointF{-100, -30}));
  EXPECT_EQ(tile.rectTL->size, (Tools::SizeF{100, 60}));
  EXPECT_TRUE(tile.closed);
  EXPECT_EQ(drawn.lines.front().from.y, -90);  // the vertical lines span the rows
  for (const Line& l : drawn.lines) EXPECT_EQ(l.width, 1.0f);
}

TEST(DrawFrameRateTool, AverageFrameTimeFromTheSecondFrame) {
  Canvas canvas;
  std::int64_t now = 0;
  // The tool reads the time through this reference, so moving now forward between two draws sets
  // the frame time. The unit is nanoseconds: 16000000 is shown as 16 ms.
  canvas.Add(MakeDrawFrameRateTool([&] { return now; }));
  // The first frame has no earlier one to measure from, so no text appears.
  EXPECT_TRUE(canvas.Draw().fills.empty());
  now += 16000000;
  RecordingContext drawn = canvas.Draw();
  // "16 MS": four glyphs filled, none stroked, 15 view pixels at the document centre.
  ASSERT_EQ(drawn.fills.size(), 4u);
  EXPECT_EQ(drawn.strokes, 0);
  EXPECT_NEAR(drawn.fills[0].y, -0.9f * 15, 1e-3);
  EXPECT_NEAR(drawn.fills[0].y + drawn.fills[0].height, 0, 1e-3);
  // The space takes up a cell but adds no fill, so the fourth fill sits in the fifth cell: 4 *
  // 11.25 + 1.5 = 46.5.
  EXPECT_NEAR(drawn.fills[3].x, 4 * 0.75f * 15 + 0.1f * 15, 1e-3);  // "S" in the fifth cell
  canvas.delegate.zoom = 3;
  now += 16000000;
  drawn = canvas.Draw();
  ASSERT_EQ(drawn.fills.size(), 4u);
  // The text keeps its size on screen: 15 view pixels at zoom 3 are 5 document units, and a glyph
  // is 0.9 of that, 4.5 high.
  EXPECT_NEAR(drawn.fills[0].height, 0.9f * 5, 1e-3);
}

TEST(DrawGraphicsTool, ModesLeaveOutTheDocumentOrOneNode) {
  Canvas canvas;
  // The test keeps its share of the parameters and changes them between draws; the tool picks the
  // new values up at the next frame.
  auto parameters = std::make_shared<DrawGraphicsParameters>();
  canvas.Add(MakeDrawGraphicsTool(parameters, 40));
  CNode* root = canvas.document->RootNode()->GetAsNode();
  auto first = Square(2, 2, 10);
  auto second = Square(20, 2, 10);
  dynamic_cast<CGroupBase&>(*root).ChildAdd(first);
  dynamic_cast<CGroupBase&>(*root).ChildAdd(second);
  EXPECT_EQ(canvas.Draw().fills.size(), 2u);

  parameters->mode = 2;
  EXPECT_TRUE(canvas.Draw().fills.empty());
  parameters->mode.reset();
  EXPECT_EQ(canvas.Draw().fills.size(), 2u);

  // The edit path is the top-most one when none is selected.
  parameters->mode = 1;
  RecordingContext drawn = canvas.Draw();
  ASSERT_EQ(drawn.fills.size(), 1u);
  // The square left is the one at x 2, so the second, added last, counts as the top-most.
  EXPECT_EQ(drawn.fills[0].x, 2);
  parameters->mode.reset();
  parameters->excludedNode = first.get();
  drawn = canvas.Draw();
  ASSERT_EQ(drawn.fills.size(), 1u);
  EXPECT_EQ(drawn.fills[0].x, 20);
}

TEST(DrawTool, OnlyADrawFacetOnItsLayer) {
  int calls = 0;
  // The comparison binds tighter than +=, so a call adds 1 on layer 55 and 0 on any other.
  auto tool = MakeDrawTool([&](Tools::EDrawLayer layer, IGraphicsContext&, IToolDelegatePD&, Tools::ITool&,
                               Tools::IDrawTool&, const Tools::DrawParams&) { calls += layer == 55; },
                           55, "Probe");
  ASSERT_NE(tool->GetDrawTool(), nullptr);
  EXPECT_EQ(tool->GetMouseTool(), nullptr);
  EXPECT_EQ(tool->GetActionTool(), nullptr);
  EXPECT_FALSE(tool->ToolName().has_value());
  EXPECT_EQ(tool->GetDrawTool()->DrawToolName(), "Probe");
  const auto layers = tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(layers.second, 1u);
  EXPECT_EQ(layers.first[0], 55);
  Canvas canvas;
  canvas.Add(std::move(tool));
  canvas.Draw();
  EXPECT_EQ(calls, 1);
  // A plain draw context is no graphics context: nothing is called.
  struct Plain : Tools::IDrawContext {
    void RenderShape(const Tools::Shape&, const Tools::RenderProperties&) override {}
  } plain;
  canvas.tools->OnDraw(plain, {});
  EXPECT_EQ(calls, 1);
}

TEST(RenderSomeText, GlyphsAdvanceAndUnknownBytesAreQuestionMarks) {
  // The target is not passed to anything, yet its pixels are read below: drawing lands on it while
  // it exists, so it has to be alive before the text is rendered.
  BitmapTarget target(260, 120);
  PlainToolDelegate delegate;
  RecordingContext context(delegate);
  FillProperties fill;
  fill.m_colour = 0xFF000000;
  LineProperties line;
  line.m_visible = false;
  // s = 1: the 1 at x 10, nothing for the space, the 2 at x 160; baseline y 100.
  RenderSomeText(context, fill, line, 10, 100, 100, "1 2");
  ASSERT_EQ(context.fills.size(), 2u);
  EXPECT_EQ(context.fills[0].x, 20);   // the 1's outline spans x 10..60 of its cell
  EXPECT_EQ(context.fills[0].y, 10);   // a capital-high glyph: 0.9 size above the baseline
  EXPECT_EQ(context.fills[0].y + context.fills[0].height, 100);
  // A cell is 0.75 of the size, so the third one starts at 10 + 2 * 75 = 160, and the outline
  // begins 10 further in.
  EXPECT_EQ(context.fills[1].x, 170);
  EXPECT_GT(target.Alpha(60, 50), 200);   // the 1's stem
  // The space's cell runs from x 85 to 160.
  EXPECT_EQ(target.Alpha(120, 50), 0);    // the space's cell
  EXPECT_GT(target.Alpha(200, 95), 200);  // the 2's foot

  RecordingContext unknown(delegate);
  RenderSomeText(unknown, fill, line, 0, 100, 100, "a");
  RecordingContext question(delegate);
  RenderSomeText(question, fill, line, 0, 100, 100, "?");
  ASSERT_EQ(unknown.fills.size(), 1u);
  // Only the bounds are compared: the same left side and height as the question mark's stand for
  // the same glyph.
  EXPECT_EQ(unknown.fills[0].x, question.fills[0].x);
  EXPECT_EQ(unknown.fills[0].height, question.fills[0].height);
  RecordingContext bytes(delegate);
  // Text is looked up byte by byte, so a multi-byte character yields as many glyphs as it has
  // bytes.
  RenderSomeText(bytes, fill, line, 0, 100, 100, "\xc3\xa9");  // two bytes, two glyphs
  EXPECT_EQ(bytes.fills.size(), 2u);
  RecordingContext empty(delegate);
  RenderSomeText(empty, fill, line, 0, 100, 100, "");
  EXPECT_TRUE(empty.fills.empty());
}

}  // namespace passive_draw_tools_test
