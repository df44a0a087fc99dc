/*
 * Drives ExportCutter's export without hidden lines and checks both its answer and the work it
 * asks for on the way. Watched wraps the default engines so that a Watch counts the render passes,
 * traces and express embroidery calls, keeps their arguments and can refuse or replace some of
 * them. Lines travel from the drawing through a rendered bitmap to the trace, while fills come
 * from the applique stitches of an express embroidery. Helpers split the resulting shapes into
 * fills and lines, and the later tests read pixels or geometry to see what was covered. A Watch
 * has to outlive the cutter that reports to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "draw/NodeAlgorithms.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "draw/render/RecordingContext.h"
#include "export/cutter/CutterTestSupport.h"
#include "export/cutter/ExportCutter.h"
#include "export/cutter/ShapesFromImage.h"
#include "fundamentals/WorkPool.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"

namespace hidden_line_exclusion_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::CutterTesting;
using CommonTypes::SizeI;
using Graphics::VectorShape;

namespace {

// The engines with every call noted; the render pass may be refused and the express
// embroidery replaced.
struct Watch {
  // Counts requests for a context, including refused ones, so 1 with traces at 0 means that the
  // pass was tried and stopped there.
  int renderPasses = 0;
  SizeI contextSize{0, 0};
  DrawRendererSettings contextSettings;
  // Read at the moment a context is requested, so it may be set after the engines are built.
  bool refuseContext = false;
  int traces = 0;
  SizeI tracedSize{0, 0};
  // Empty both when no trace ran and when a trace got no transform; check traces to tell the two
  // apart.
  optional<CMatrix3x3> traceTransform;
  int expressCalls = 0;
  optional<CommonTypes::RectI> expressArea;
  // While this is empty the calls go on to the real express embroidery.
  std::function<ExpressEmbroideryResult(const CNode&, const ExpressEmbroideryParams&)> express;
};

// The lambdas hold the Watch by reference, so it must be declared before the cutter that receives
// these engines.
ExportCutterEngines Watched(Watch& watch) {
  ExportCutterEngines engines = DefaultExportCutterEngines();
  // Copied before the member is overwritten below; read later, it would be the wrapper itself and
  // the call would recurse.
  const auto realExpress = engines.expressEmbroidery;
  engines.makeRenderer = [&watch] {
    PlatformBitmapRenderer renderer = MakePlatformBitmapRenderer();
    // The init-capture takes the real function before the assignment replaces it, so make does not
    // lead back to this lambda.
    renderer.makeContextOnBitmap = [&watch, make = renderer.makeContextOnBitmap](SizeI size,
                                                                                DrawRendererSettings settings) {
      ++watch.renderPasses;
      watch.contextSize = size;
      watch.contextSettings = settings;
      // A null context stands for a platform that cannot supply one; the size and settings have
      // been noted by then.
      return watch.refuseContext ? nullptr : make(size, settings);
    };
    return renderer;
  };
  engines.traceLines = [&watch](const Graphics::CColourMap32bit& picture, optional<CMatrix3x3> transform) {
    ++watch.traces;
    watch.tracedSize = picture.GetSize();
    watch.traceTransform = transform;
    // The real trace still runs, so tests with this engine look at true centre lines and not at
    // canned ones.
    return ObtainLinesFromImage(picture, transform);
  };
  engines.expressEmbroidery = [&watch, realExpress](const CNode& drawing, const ExpressEmbroideryParams& params) {
    ++watch.expressCalls;
    watch.expressArea = params.area;
    return watch.express ? watch.express(drawing, params) : realExpress(drawing, params);
  };
  return engines;
}

// The type is optional so that a test can also pass an empty choice. The cutter owns the root from
// here on, so anything needed from the drawing must be read before the call.
std::unique_ptr<ExportCutter> Cutter(std::unique_ptr<CNode> root, Watch& watch, optional<std::int64_t> type) {
  auto cutter = std::make_unique<ExportCutter>(std::move(root), Watched(watch));
  Choose(*cutter, type, false);
  return cutter;
}

// An express embroidery that answers one applique stitch per square.
std::function<ExpressEmbroideryResult(const CNode&, const ExpressEmbroideryParams&)> AppliquesAt(
    std::vector<float> xs) {
  // Captures xs by value because the returned function outlives the parameter. The drawing and the
  // parameters are ignored, so the answer is the same whatever is filled.
  return [xs](const CNode&, const ExpressEmbroideryParams&) {
    auto design = std::make_unique<Zr4::CEmbSubDesign>();
    // The thread goes in before the stitches so that they belong to its colour block; the fills
    // then come out as 255, 1, 2, 3.
    design->AddColourStitch(Zr4::MakeEmbThread(1, 2, 3, 40, Zr4::kMaterialRayon, "", "", ""), {0, 0});
    for (const float x : xs) {
      auto data = std::make_unique<Zr4::AppliqueData>();
      // The last point repeats the first to close the outline: x 50 gives (50, 0), (60, 0), (60,
      // 10) and (50, 0) again.
      data->shapes = {{{{x, 0}, true}, {{x + 10, 0}, true}, {{x + 10, 10}, true}, {{x, 0}, true}}};
      design->AddStitch(Zr4::CEmbStitch({0, 0}, Zr4::EmbStitchType::Applique, true, true, std::move(data)));
    }
    ExpressEmbroideryResult result;
    result.embroidery = std::make_unique<Embroidery>(std::move(design));
    return result;
  };
}

// A shape without render parameters counts as a line here, so fills and lines together make up the
// whole list.
bool IsFill(const VectorShape& shape) { return shape.renderParameters && shape.renderParameters->hasFill; }

// Every fill shape before every line shape.
void ExpectFillsFirst(const std::vector<VectorShape>& shapes) {
  // From the first line onwards no fill may follow. With no line at all the searched range is
  // empty and the check passes, as it does for an empty list.
  const auto firstLine = std::find_if(shapes.begin(), shapes.end(), [](const VectorShape& s) { return !IsFill(s); });
  EXPECT_TRUE(std::none_of(firstLine, shapes.end(), IsFill));
}

std::vector<VectorShape> Lines(const std::vector<VectorShape>& shapes) {
  std::vector<VectorShape> lines;
  for (const VectorShape& shape : shapes)
    if (!IsFill(shape)) lines.push_back(shape);
  return lines;
}

}  // namespace

TEST(HiddenLineExclusion, RenderPassHasOnePixelPerUnitFromTheBoxCorner) {
  Watch watch;
  // A filled box 123.7 x 45.2 at (10, 20) without a line, and nothing else.
  auto cutter = Cutter(Drawing({Path({Square(10, 20, 133.7f, 65.2f)}, FillOnly())}), watch, LinesOnly);
  EXPECT_FALSE(cutter->GetSVGExportData_ExcludeHiddenLines().has_value());  // white on white
  EXPECT_EQ(watch.renderPasses, 1);
  EXPECT_EQ(watch.contextSize, (SizeI{123, 45}));
  EXPECT_EQ(watch.contextSettings.scaleX, 1.0f);
  EXPECT_EQ(watch.contextSettings.scaleY, 1.0f);
  // The offset is the negated box corner, which puts document point (10, 20) on pixel (0, 0).
  EXPECT_NEAR(watch.contextSettings.offsetX, -10.0f, 1e-4);
  EXPECT_NEAR(watch.contextSettings.offsetY, -20.0f, 1e-4);
  EXPECT_TRUE(watch.contextSettings.options.empty());
  // ASSERT because the checks below read what the trace noted.
  ASSERT_EQ(watch.traces, 1);
  EXPECT_EQ(watch.tracedSize, (SizeI{123, 45}));
  ASSERT_TRUE(watch.traceTransform.has_value());
  // A pixel (px, py) is the document point (px + x, py + y).
  const std::vector<float> expected = {1, 0, 10, 0, 1, 20, 0, 0, 1};
  // The nine values go row by row, so pixel (5, 7) maps to (5 + 10, 7 + 20) = (15, 27), the
  // reverse of the render offset.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR((*watch.traceTransform)[i], expected[i], 1e-4) << i;
  // LinesOnly does not ask for an embroidery even though the one path is filled.
  EXPECT_EQ(watch.expressCalls, 0);
}

// An unset type, an unknown number and FillsOnly on a drawing without fills all give no value, and
// none of them gets as far as a render pass.
TEST(HiddenLineExclusion, ObjectTypesWithoutAnswer) {
  struct Case {
    const char* name;
    optional<std::int64_t> type;
    int renderPasses;
  };
  for (const Case& c : {Case{"unset", {}, 0}, Case{"7", 7, 0}, Case{"fills of lines", FillsOnly, 0}}) {
    SCOPED_TRACE(c.name);
    Watch watch;
    auto cutter = Cutter(Drawing({Path({Square(0, 0, 100, 100)}, LineOnly())}), watch, c.type);
    EXPECT_FALSE(cutter->GetSVGExportData_ExcludeHiddenLines().has_value());
    EXPECT_EQ(watch.renderPasses, c.renderPasses);
  }
  // A null root is accepted by the constructor and by the choice of type; the export answers it
  // with no value.
  ExportCutter noRoot(nullptr);
  Choose(noRoot, LinesAndFills, false);
  EXPECT_FALSE(noRoot.GetSVGExportData_ExcludeHiddenLines().has_value());
}

// The fill stands between two lines in the drawing, so a result in drawing order would fail. The
// canned embroidery makes the number of fills exactly two, whatever the real engine would find.
TEST(HiddenLineExclusion, FillShapesComeBeforeLineShapes) {
  Watch watch;
  watch.express = AppliquesAt({0, 50});
  auto drawing = Drawing({Path({Points{{0, 100}, {300, 100}}}, LineOnly()), Path({Square(0, 0, 60, 60)}, FillOnly()),
                          Path({Points{{0, 200}, {300, 200}}}, LineOnly())});
  // Measured before the drawing is moved into the cutter on the next statement; afterwards the
  // pointer is null.
  const CommonTypes::RectF box = GetBBoxRecurse(*drawing, true, CMatrix3x3());
  auto cutter = Cutter(std::move(drawing), watch, LinesAndFills);
  const auto shapes = cutter->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(shapes.has_value());
  // The trace may cut a line into pieces; each lies on one of the two lines.
  ASSERT_GE(shapes->size(), 4u);
  EXPECT_TRUE(IsFill((*shapes)[0]) && IsFill((*shapes)[1]));
  EXPECT_EQ((*shapes)[0].renderParameters->fillColour, (Graphics::ARGB{255, 1, 2, 3}));
  // Exactly two shapes are fills, the two canned appliques; everything else came from the trace.
  EXPECT_EQ(Lines(*shapes).size(), shapes->size() - 2);
  for (const VectorShape& line : Lines(*shapes))
    for (const PointF& p : line.outlines[0]) EXPECT_TRUE(std::fabs(p.y - 100) < 3 || std::fabs(p.y - 200) < 3) << p.y;
  ExpectFillsFirst(*shapes);
  // The fills' area is the drawing's box (line widths included) and 2 mm more.
  ASSERT_TRUE(watch.expressArea.has_value());
  // Truncation goes towards zero, so a left edge of -20.5 gives -20, where rounding down would
  // give -21. The 20 added on each side is the 2 mm, at ten units to the millimetre.
  const auto truncated = [](float v) { return static_cast<std::int32_t>(std::trunc(v)); };
  EXPECT_EQ(*watch.expressArea,
            (CommonTypes::RectI{truncated(box.x - 20), truncated(box.y - 20), truncated(box.x + box.width + 20),
                                truncated(box.y + box.height + 20)}));
  EXPECT_LT(box.x, 0.0f);  // the line widths count
}

// With LinesAndFills the render pass comes first, and its failure ends the export: neither the
// trace nor the embroidery is called, so a caller does not get fills with their lines silently
// absent.
TEST(HiddenLineExclusion, NoContextMeansNoValueNotEvenFills) {
  Watch watch;
  watch.refuseContext = true;
  watch.express = AppliquesAt({0});
  auto cutter = Cutter(Drawing({Path({Square(0, 0, 60, 60)}, FillAndLine())}), watch, LinesAndFills);
  EXPECT_FALSE(cutter->GetSVGExportData_ExcludeHiddenLines().has_value());
  // The refused request is counted, which shows that the cutter did try.
  EXPECT_EQ(watch.renderPasses, 1);
  EXPECT_EQ(watch.traces, 0);
  EXPECT_EQ(watch.expressCalls, 0);

  // FillsOnly never renders, so the fills are made.
  Watch fills;
  // The same refusal is set here, but it has no effect because no context is asked for.
  fills.refuseContext = true;
  fills.express = AppliquesAt({0});
  auto fillsOnly = Cutter(Drawing({Path({Square(0, 0, 60, 60)}, FillAndLine())}), fills, FillsOnly);
  const auto shapes = fillsOnly->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(shapes.has_value());
  EXPECT_EQ(shapes->size(), 1u);
  EXPECT_EQ(fills.renderPasses, 0);
}

// Leaves watch.express empty, so the real embroidery has to cope with 255 separate colours.
TEST(HiddenLineExclusion, FillsOfMoreColoursThanTheAreaSearchTakesAreAllCut) {
  // 255 squares of colours of their own wrote an empty file, as if nothing were filled.
  std::vector<std::shared_ptr<CNode>> squares;
  for (int i = 0; i < 255; ++i) {
    // Sixteen squares to a row, 40 apart with sides of 30, so a gap of 10 keeps neighbours from
    // touching. For i = 17 the remainder 1 and the quotient 1 give (40, 40).
    const float x = 40.0f * static_cast<float>(i % 16), y = 40.0f * static_cast<float>(i / 16);
    squares.push_back(Path({Square(x, y, x + 30, y + 30)}, FillOnly(ExportTesting::DistinctColour(i))));
  }
  Watch watch;
  auto cutter = Cutter(Drawing(squares), watch, FillsOnly);
  const auto shapes = cutter->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(shapes.has_value());
  // One shape per square: a lost or merged colour would lower the count.
  EXPECT_EQ(shapes->size(), 255u);
  EXPECT_TRUE(std::all_of(shapes->begin(), shapes->end(), IsFill));
}

// A box 0.005 wide is turned away before the embroidery starts. The canned engine would have
// answered with an applique, so an empty result together with a count of 0 shows that it was not
// asked.
TEST(HiddenLineExclusion, TinyDrawingMakesNoFillsWithoutCallingTheEmbroidery) {
  Watch watch;
  watch.express = AppliquesAt({0});
  ExportCutter cutter(Drawing({Path({Square(0, 0, 0.005f, 50)}, FillOnly())}), Watched(watch));
  EXPECT_TRUE(cutter.ObtainShapesFromImageForFillsOnly(*Drawing({Path({Square(0, 0, 0.005f, 50)}, FillOnly())})).empty());
  EXPECT_EQ(watch.expressCalls, 0);
  // A failed embroidery gives nothing either.
  watch.express = [](const CNode&, const ExpressEmbroideryParams&) {
    ExpressEmbroideryResult result;
    // The result carries an embroidery object as well as the failure mark, so a non-null pointer
    // alone does not mean success.
    result.failed = true;
    result.embroidery = std::make_unique<Embroidery>(std::make_unique<Zr4::CEmbSubDesign>());
    return result;
  };
  ExportCutter failing(Drawing({Path({Square(0, 0, 50, 50)}, FillOnly())}), Watched(watch));
  EXPECT_TRUE(failing.ObtainShapesFromImageForFillsOnly(*Drawing({Path({Square(0, 0, 50, 50)}, FillOnly())})).empty());
  // Both cutters report to the same Watch; the count is 1 because the tiny drawing added nothing
  // to it.
  EXPECT_EQ(watch.expressCalls, 1);
}

// Looks from inside the engine call at the drawing the cutter prepares. What is needed later is
// copied out during the call, and the kept pointer is only compared with null afterwards.
TEST(HiddenLineExclusion, ExpressEmbroideryGetsTheFilledPathsInAppliqueMode) {
  Watch watch;
  const CNode* seen = nullptr;
  std::size_t paths = 0;
  bool linesHidden = true;
  ExpressEmbroideryParams given;
  watch.express = [&](const CNode& drawing, const ExpressEmbroideryParams& params) {
    seen = &drawing;
    for (const auto& kid : drawing.GetKids()) {
      ++paths;
      // The flag stays false once one visible line is seen. The cast to a reference throws if a
      // kid is not a path, so another node type would fail the test too.
      linesHidden = linesHidden && !dynamic_cast<const CPathBase&>(*kid).GetLine().m_visible;
    }
    given = params;
    // An empty result has no embroidery, which the cutter must turn into an empty list of shapes.
    return ExpressEmbroideryResult{};
  };
  // One path of each sort: filled with a line, line alone, filled without a line. The first and
  // the last are the two expected to arrive.
  auto drawing = Drawing({Path({Square(0, 0, 50, 50)}, FillAndLine()), Path({Points{{0, 80}, {50, 80}}}, LineOnly()),
                          Path({Square(60, 0, 90, 30)}, FillOnly())});
  // The cutter's own drawing is smaller than the argument, whose paths reach x 90 and y 80, so the
  // area checked at the end shows which of the two was measured.
  ExportCutter cutter(Drawing({Path({Square(0, 0, 50, 50)}, FillAndLine())}), Watched(watch));
  EXPECT_TRUE(cutter.ObtainShapesFromImageForFillsOnly(*drawing).empty());
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(paths, 2u);  // the line path is gone
  EXPECT_TRUE(linesHidden);
  EXPECT_EQ(drawing->GetKids().size(), 3u);  // the caller's drawing is untouched
  EXPECT_TRUE(dynamic_cast<const CPathBase&>(*drawing->GetKids().front()).GetLine().m_visible);
  EXPECT_TRUE(given.applique);
  EXPECT_EQ(given.method, 1);
  EXPECT_EQ(given.fillSatinBias, (std::vector<std::uint8_t>{0, 8}));
  EXPECT_EQ(given.designUnderlay, (std::vector<std::uint8_t>{0, 0}));
  EXPECT_FALSE(given.appliqueMatchPlacementLine);
  EXPECT_TRUE(given.appliqueUseOption2);
  EXPECT_EQ(given.appliquePieceMargin, 0);
  EXPECT_EQ(given.outlineCreationMethod, 0);
  EXPECT_EQ(given.outlineLineType, 2);
  EXPECT_EQ(given.outlineLineValue, 40);
  EXPECT_EQ(given.outlineLineColour, 0xFF0000FFu);
  EXPECT_EQ(given.fabricType, 1);
  EXPECT_FALSE(given.renderedBitmapSink);
  EXPECT_EQ(given.backgroundColour, optional<Color>(0xFFFFFFFFu));
  // ASSERT because the mapper is called on the next statement.
  ASSERT_TRUE(given.threadMapper);
  EXPECT_EQ(given.threadMapper(255, 0, 0).manufacturerName, "Robison-Anton Rayon 40");
  // The box is the export object's own drawing (line widths included), not the argument.
  EXPECT_EQ(*given.area, (CommonTypes::RectI{-22, -22, 72, 72}));
}

// The traced drawing: a line from x 0 to 400 at y 100 and a filled square over x 200..300,
// the square drawn before or after the line.
std::vector<VectorShape> TracedBar(bool squareAbove, std::int64_t type) {
  Watch watch;
  // The line lies at y 100, halfway down the square's 50 to 150, so the square covers it from x
  // 200 to 300.
  const auto line = Path({Points{{0, 100}, {400, 100}}}, LineOnly(2));
  const auto square = Path({Square(200, 50, 300, 150)}, FillOnly());
  // Later paths are painted over earlier ones, so the order of the list decides whether the line
  // is hidden.
  auto cutter = Cutter(squareAbove ? Drawing({line, square}) : Drawing({square, line}), watch, type);
  const auto shapes = cutter->GetSVGExportData_ExcludeHiddenLines();
  // No value becomes an empty list, so callers have to check for shapes before they trust a loop
  // over them.
  return shapes ? *shapes : std::vector<VectorShape>{};
}

// The covered stretch must leave a gap in the traced line. Every point is checked to lie outside
// the square, and the ends of the pieces must lie near the square's two edges, so a line cut much
// too short fails as well.
TEST(HiddenLineExclusion, LineUnderAFillIsTracedOnlyWhereItShows) {
  const std::vector<VectorShape> shapes = TracedBar(true, LinesOnly);
  ASSERT_FALSE(shapes.empty());
  // Start beyond any real coordinate so that the first point replaces both.
  float left = 1e9f, right = -1e9f;
  bool endsAtLeftEdge = false, startsAtRightEdge = false;
  for (const VectorShape& shape : shapes) {
    for (const auto& outline : shape.outlines)
      for (const PointF& p : outline) {
        EXPECT_NEAR(p.y, 100, 3);
        // Four units inside each edge are tolerated, since a centre line traced from pixels does
        // not stop exactly at 200 or 300.
        EXPECT_FALSE(p.x > 204 && p.x < 296) << p.x;  // nothing where the square covers it
        left = std::min(left, p.x);
        right = std::max(right, p.x);
      }
    const auto& points = (*shape.curveData)[0].first;
    // Both ends are tried because a piece may be traced in either direction.
    for (const PointF& end : {points.front(), points.back()}) {
      endsAtLeftEdge = endsAtLeftEdge || std::fabs(end.x - 200) < 5;
      startsAtRightEdge = startsAtRightEdge || std::fabs(end.x - 300) < 5;
    }
  }
  EXPECT_TRUE(endsAtLeftEdge);
  EXPECT_TRUE(startsAtRightEdge);
  // Taken over all pieces together: the visible parts still reach the two outer ends of the line.
  EXPECT_NEAR(left, 0, 5);
  EXPECT_NEAR(right, 400, 5);
}

// The counterpart with the line on top: one unbroken shape from 0 to 400. The minimum and maximum
// of the two ends make the check independent of the tracing direction.
TEST(HiddenLineExclusion, LineAboveAFillIsTracedWhole) {
  const std::vector<VectorShape> shapes = TracedBar(false, LinesOnly);
  ASSERT_EQ(shapes.size(), 1u);
  const auto& points = (*shapes[0].curveData)[0].first;
  EXPECT_NEAR(std::min(points.front().x, points.back().x), 0, 5);
  EXPECT_NEAR(std::max(points.front().x, points.back().x), 400, 5);
}

// One path with both a fill and a line changes its role with the object type: LinesOnly traces it
// as lines and calls no embroidery, while LinesAndFills gives it as fills with no line shape
// beside them.
TEST(HiddenLineExclusion, FilledOutlineIsALineOfLinesOnlyButAFillOfLinesAndFills) {
  // Builds a fresh drawing for each call, because a cutter takes ownership of the one it gets.
  const auto drawing = [] { return Drawing({Path({Square(20, 20, 220, 170)}, FillAndLine(0xFF2050C0))}); };
  Watch lines;
  const auto linesOnly = Cutter(drawing(), lines, LinesOnly)->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(linesOnly.has_value());
  EXPECT_FALSE(linesOnly->empty());
  for (const VectorShape& shape : *linesOnly) EXPECT_FALSE(IsFill(shape));
  EXPECT_EQ(lines.expressCalls, 0);

  Watch both;
  const auto linesAndFills = Cutter(drawing(), both, LinesAndFills)->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(linesAndFills.has_value());
  EXPECT_EQ(Lines(*linesAndFills).size(), 0u);
  ASSERT_FALSE(linesAndFills->empty());
  for (const VectorShape& shape : *linesAndFills) {
    ASSERT_TRUE(IsFill(shape));
    EXPECT_EQ(shape.renderParameters->fillColour.a, 255);
    EXPECT_EQ(shape.renderParameters->strokeColour, (Graphics::ARGB{255, 0, 0, 0}));
    // The applique outline lies along the square's edge.
    for (const auto& outline : shape.outlines)
      for (const PointF& p : outline) {
        // The square spans 20 to 220 across and 20 to 170 down; the limits allow 10 units beyond
        // it on each side.
        EXPECT_GT(p.x, 10);
        EXPECT_LT(p.x, 230);
        EXPECT_GT(p.y, 10);
        EXPECT_LT(p.y, 180);
      }
  }
}

// Runs the real trace and the real embroidery together, unlike the ordering test with canned
// appliques. Numbers of shapes are lower bounds because either engine may split its result.
TEST(HiddenLineExclusion, FillsAndLinesTogetherKeepFillsFirst) {
  Watch watch;
  auto cutter = Cutter(Drawing({Path({Square(20, 20, 120, 120)}, FillOnly(0xFFC02020)),
                                Path({Points{{0, 200}, {300, 200}}}, LineOnly())}),
                       watch, LinesAndFills);
  const auto shapes = cutter->GetSVGExportData_ExcludeHiddenLines();
  ASSERT_TRUE(shapes.has_value());
  EXPECT_GE(Lines(*shapes).size(), 1u);
  EXPECT_GE(shapes->size() - Lines(*shapes).size(), 1u);
  ExpectFillsFirst(*shapes);
  // One render pass and one embroidery serve the whole export.
  EXPECT_EQ(watch.renderPasses, 1);
  EXPECT_EQ(watch.expressCalls, 1);
}

TEST(HiddenLineExclusion, DrawingTooLargeForAPictureIsNeitherRenderedNorEmbroidered) {
  // 20000 x 20000 units would be a picture of 400 million pixels.
  for (const std::int64_t type : {LinesOnly, FillsOnly, LinesAndFills}) {
    SCOPED_TRACE(type);
    Watch watch;
    watch.express = AppliquesAt({0});
    auto cutter = Cutter(Drawing({Path({Square(0, 0, 20000, 20000)}, FillAndLine())}), watch, type);
    EXPECT_FALSE(cutter->GetSVGExportData_ExcludeHiddenLines().has_value());
    EXPECT_EQ(watch.renderPasses, 0);
    EXPECT_EQ(watch.expressCalls, 0);
  }
}

namespace {

// Lines of several widths at fractional places, crossing and running under and over fills,
// down a picture tall enough for bands on four cores.
std::unique_ptr<CRoot> TallDrawingOfLinesAndFills() {
  std::vector<std::shared_ptr<CNode>> paths;
  for (int i = 0; i < 24; ++i) {
    // Five columns 57.1 apart with squares 90.4 wide, and rows 61.3 apart with squares 75.9 high,
    // so successive squares overlap within a run of five. The last row starts at 7.7 + 23 * 61.3 =
    // 1417.6, which makes the picture tall.
    const float x = 3.3f + static_cast<float>(i % 5) * 57.1f;
    const float y = 7.7f + static_cast<float>(i) * 61.3f;
    paths.push_back(Path({Square(x, y, x + 90.4f, y + 75.9f)}, i % 3 == 0 ? FillAndLine() : FillOnly()));
    // Each bent line follows its square in the list and so lies over it, while later squares may
    // cover parts of it. Widths cycle through 2, 3, 4 and 5.
    paths.push_back(Path({{{x - 20.25f, y + 10.5f}, {x + 140.75f, y + 95.125f}, {x + 20.5f, y + 160.0f}}},
                         LineOnly(static_cast<float>(2 + i % 4))));
  }
  return Drawing(paths);
}

// The pixels the render pass hands the trace, with the process's pool of threads.
std::vector<std::uint32_t> RenderedPixels(std::int64_t objectType, unsigned threads, SizeI& size) {
  // Declared first so that it is destroyed last and the pool stays in place for the whole life of
  // the cutter.
  const SharedThreadsScope pool(threads);
  std::vector<std::uint32_t> pixels;
  ExportCutterEngines engines = DefaultExportCutterEngines();
  engines.traceLines = [&](const Graphics::CColourMap32bit& picture, optional<CMatrix3x3>) {
    size = picture.GetSize();
    // Copied during the call, since the picture is lent to the trace by reference. Returning no
    // shapes keeps the real tracing out of the comparison.
    pixels = ExportTesting::Pixels(picture);
    return std::vector<VectorShape>{};
  };
  ExportCutter cutter(TallDrawingOfLinesAndFills(), std::move(engines));
  Choose(cutter, objectType, false);
  // The answer is dropped on purpose: the trace above has already stored the pixels. If it did not
  // run, pixels stays empty and size keeps the caller's value.
  cutter.GetSVGExportData_ExcludeHiddenLines();
  return pixels;
}

}  // namespace

// Renders the same drawing with one thread and with four and requires identical pixels, so no seam
// may show where bands meet or where a line crosses from one band into the next.
TEST(HiddenLineExclusion, TheRenderPassInBandsOnFourCoresPaintsThePixelsOfOneCore) {
  for (const std::int64_t type : {LinesOnly, LinesAndFills}) {
    SizeI one{0, 0}, four{0, 0};
    const std::vector<std::uint32_t> alone = RenderedPixels(type, 1, one);
    const std::vector<std::uint32_t> banded = RenderedPixels(type, 4, four);
    {
      // The number of bands depends on the pool in force, so it is asked under four threads again.
      // With a single band the comparison would prove nothing.
      const SharedThreadsScope pool(4);
      ASSERT_GE(BandsOnCores(four.height), 2) << "the picture is drawn in bands";
    }
    ASSERT_EQ(one, four);
    ASSERT_EQ(alone.size(), static_cast<std::size_t>(one.width) * static_cast<std::size_t>(one.height));
    // Compared as a bool so that a mismatch does not print two whole pictures.
    EXPECT_TRUE(alone == banded) << type;
    // White ground, black lines and the grey of their edges.
    EXPECT_EQ(std::count(alone.begin(), alone.end(), 0u), 0);
    // Together with the next check this rules out two equal but blank pictures.
    EXPECT_GT(std::count(alone.begin(), alone.end(), 0xFFFFFFFFu), 0);
    EXPECT_GT(std::count(alone.begin(), alone.end(), 0xFF000000u), 0);
  }
}

}  // namespace hidden_line_exclusion_test
