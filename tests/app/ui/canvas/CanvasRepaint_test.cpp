// The canvas redraws only what an edit changed: what it shows then is, pixel for pixel,
// what a redraw of the whole view shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <QGuiApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "document/IEditing.h"
#include "document/selection/ISelection.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "document/canvas/Tools.h"
#include "draw/Matrix3x3.h"
#include "draw/Multiply.h"
#include "document/IMultiply.h"
#include "fundamentals/WorkPool.h"
#include "tools/PassiveDrawTools.h"
#include "ui/canvas/ToolDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"

namespace canvas_repaint_test {

namespace {

using namespace CanvasTesting;
namespace RI = KyvSoftware::RorodIdev;

// The region of every paint the canvas got.
class PaintRegions : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

class CanvasRepaintTest : public testing::Test {
 protected:
  CanvasRepaintTest() : controller_([] { return std::make_unique<Document>(); }) {}
  ~CanvasRepaintTest() override {
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  // What the screen shows of the canvas: the window's pixels as the paints left them.
  static QImage Shown(LXView& canvas) {
    ProcessEvents();
    QWidget* window = canvas.window();
    const QPoint at = canvas.mapTo(window, QPoint(0, 0));
    QScreen* screen = window->windowHandle() != nullptr ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
    return screen->grabWindow(window->winId(), at.x(), at.y(), canvas.width(), canvas.height()).toImage();
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

// Overlapping shapes: filled ones under and over a line path whose sharp corners reach out.
void PutOverlappingShapes(RI::IDocument& drawing) {
  RI::CRoot& root = *drawing.RootNode()->Get();
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-300, -300, -100, -100), true, 0xFF2060C0u));
  root.ChildAdd(RI::ExportTesting::ColouredPath({{-250, -50}, {-150, -250}, {-50, -50}}, false, 0xFFC02020u));
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-200, -200, 0, 0), true, 0x8020A040u));
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(100, 100, 300, 300), true, 0xFFE0A000u));
  root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(200, 200, 400, 400), false, 0xFF000000u));
  RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
}

enum class Repaint { kNothing, kPart, kAny };

struct Step {
  std::string name;
  std::function<void(Document&, RI::IDocument&)> edit;
  Repaint repaint;
};

TEST_F(CanvasRepaintTest, AfterEachEditTheCanvasShowsWhatAWholeRedrawShows) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  RI::IDocument& drawing = *document.pdDoc();
  PutOverlappingShapes(drawing);
  ASSERT_FALSE(Shown(canvas).isNull());

  const auto select = [](RI::IDocument& d, std::vector<unsigned> indices) {
    d.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
    d.Selection()->SelectByIndices(indices);
    RI::g_ntfySelectionDidChange(&d, nullptr);
  };
  const std::vector<Step> steps = {
      {"select the line", [&](Document&, RI::IDocument& d) { select(d, {1}); }, Repaint::kPart},
      {"move it by 1 mm",
       [](Document&, RI::IDocument& d) {
         d.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                       {"undo.move_selected", "Move Selected"});
       },
       Repaint::kPart},
      {"select nothing", [&](Document&, RI::IDocument& d) { select(d, {}); }, Repaint::kPart},
      // Neither the old nor the new place is under the selection's marks.
      {"undo the move", [](Document& w, RI::IDocument&) { w.undo(); }, Repaint::kPart},
      {"select nothing again", [&](Document&, RI::IDocument& d) { select(d, {}); }, Repaint::kPart},
      {"recolour the unselected top square",
       [](Document&, RI::IDocument& d) {
         auto& square = static_cast<RI::CPathBase&>(*d.RootNode()->Get()->GetKids().back());
         square.GetLine().m_colour = 0xFF00C0C0u;
         RI::CNode::IncrementChangeIDDeep(square, true);
         RI::g_ntfyObjectAppearanceDidChange(&d, nullptr);
       },
       Repaint::kPart},
      {"select the top square", [&](Document&, RI::IDocument& d) { select(d, {4}); }, Repaint::kPart},
      {"delete it", [](Document& w, RI::IDocument&) { w.PerformAction("delete:", nullptr); }, Repaint::kPart},
      {"undo the delete", [](Document& w, RI::IDocument&) { w.undo(); }, Repaint::kPart},
      // A save announces the selection and the objects again, unchanged.
      {"clear the change count",
       [](Document& w, RI::IDocument&) { w.UpdateChangeCount(DocumentBase::ChangeCleared); }, Repaint::kNothing},
      {"select all", [](Document& w, RI::IDocument&) { w.PerformAction("selectAll:", nullptr); }, Repaint::kAny},
      {"move everything", [](Document&, RI::IDocument& d) {
         d.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(0, 30), true, nullptr,
                                       {"undo.move_selected", "Move Selected"});
       }, Repaint::kAny},
      {"undo that", [](Document& w, RI::IDocument&) { w.undo(); }, Repaint::kAny},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ProcessEvents();
    PaintRegions regions;
    canvas.installEventFilter(&regions);
    step.edit(document, drawing);
    const QImage partial = Shown(canvas);
    canvas.removeEventFilter(&regions);
    if (step.repaint == Repaint::kNothing) {
      EXPECT_TRUE(regions.painted.isEmpty());
    }
    if (step.repaint == Repaint::kPart) {
      EXPECT_FALSE(regions.painted.isEmpty());
      EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    }
    // Redrawn whole: the next step's record is the one this paint makes.
    canvas.setNeedsDisplay();
    const QImage whole = Shown(canvas);
    ASSERT_EQ(partial.size(), whole.size());
    EXPECT_TRUE(partial == whole);
  }
}

// Multiply's Finish and Cancel on a few shapes around a circle, and Finish on 1,200 (most
// of thousands of paths change at once): the canvas shows what a whole redraw shows, the
// circle's spokes gone, and the next small edit is drawn in part again.
TEST_F(CanvasRepaintTest, AFinishOrCancelOfMultiplyAndTheEditAfterShowWhatAWholeRedrawShows) {
  const struct {
    int shapes;
    bool finish;
  } cases[] = {{3, true}, {3, false}, {1200, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shapes) + (c.finish ? " finish" : " cancel"));
    auto& document = *static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    LXView& canvas = *document.mainView();
    RI::IDocument& drawing = *document.pdDoc();
    RI::CRoot& root = *drawing.RootNode()->Get();
    for (int i = 0; i < c.shapes; ++i) {
      const float x = -400 + 20.0f * static_cast<float>(i % 40), y = 20 + 10.0f * static_cast<float>(i / 40);
      root.ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, y, x + 12, y + 6), true,
                                                    0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8)));
    }
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    drawing.Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
    auto circle = std::make_shared<RI::Multiply>();
    circle->m_mode = RI::MultiplyCircle;
    circle->m_circleCount = 4;
    circle->m_circleMethod = std::uint8_t{0};
    drawing.Multiply()->SetMultiplyMode(circle);
    ASSERT_FALSE(Shown(canvas).isNull());

    const bool finish = c.finish;
    const std::vector<Step> steps = {
        {finish ? "finish" : "cancel",
         [finish](Document&, RI::IDocument& d) {
           if (finish)
             d.Multiply()->SetMultiplyMode(nullptr);
           else
             d.Multiply()->CancelMultiplyMode();
         },
         Repaint::kAny},
        {"recolour one shape",
         [](Document&, RI::IDocument& d) {
           auto& square = static_cast<RI::CPathBase&>(*d.RootNode()->Get()->GetKids().back());
           square.GetFill().m_colour = 0xFF00C0C0u;
           RI::CNode::IncrementChangeIDDeep(square, true);
           RI::g_ntfyObjectAppearanceDidChange(&d, nullptr);
         },
         Repaint::kPart},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      ProcessEvents();
      PaintRegions regions;
      canvas.installEventFilter(&regions);
      step.edit(document, drawing);
      const QImage partial = Shown(canvas);
      canvas.removeEventFilter(&regions);
      EXPECT_FALSE(regions.painted.isEmpty());
      if (step.repaint == Repaint::kPart) {
        EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
      }
      // Compared with a whole redraw, after which the record is made again.
      canvas.setNeedsDisplay();
      const QImage whole = Shown(canvas);
      ASSERT_EQ(partial.size(), whole.size());
      EXPECT_TRUE(partial == whole);
    }
    EXPECT_EQ(root.GetKids().size(), static_cast<std::size_t>(c.finish ? 4 * c.shapes : c.shapes));
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseDocument(document);
    ProcessEvents();
  }
}

// Pixels of two captures of the same size apart by at most the tolerance in each channel.
bool AlikeWithin(const QImage& a, const QImage& b, int tolerance) {
  if (a.size() != b.size()) return false;
  if (tolerance == 0) return a == b;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!Near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance)) return false;
    }
  }
  return true;
}

// A path beside the part redrawn whose line reaches into it is drawn there too, though the
// renderer's own test widens a path only by its line width in the path's own space: the
// spike of a sharp miter reaches farther, and so does a wide line on a node scaled down.
TEST_F(CanvasRepaintTest, ALineReachingIntoThePartRedrawnIsDrawnThere) {
  constexpr std::uint32_t kLine = 0xFF000000u;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<RI::CNode>()> neighbour;
    // A drawing point inside the square, off the grid, that the neighbour's line covers.
    float x, y;
    // Cairo strokes the join of segments wholly outside the clip by a shortcut whose
    // edges come out a few levels apart from those of a whole redraw; the spike missing
    // is black against green.
    int tolerance;
  };
  const Case cases[] = {
      // A 14 degree tip 75 units right of the square, its miter reaching 165 units beyond.
      {"a miter's spike",
       [] {
         auto spike = RI::ExportTesting::ColouredPath({{420, -10}, {175, 20}, {420, 50}, {420, -10}}, false, kLine);
         spike->GetLine().m_width = 40;
         spike->GetLine().m_join = 3;
         return std::static_pointer_cast<RI::CNode>(spike);
       },
       90, 20, 16},
      // 40 units right of the square, a line 140 units wide on a node shown at a twentieth.
      {"a wide line on a node scaled down",
       [] {
         auto square = RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(2800, -1000, 4800, 1000), false, kLine);
         square->GetLine().m_width = 140;
         auto group = std::make_shared<RI::CGroup>();
         group->ChildAdd(square);
         group->SetMatrix(RI::CMatrix3x3::MakeScale(0.05f, 0.05f, 0, 0));
         return std::static_pointer_cast<RI::CNode>(group);
       },
       90, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& document = *static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    LXView& canvas = *document.mainView();
    RI::IDocument& drawing = *document.pdDoc();
    auto square = RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-100, -100, 100, 100), true, 0xFF2060C0u);
    drawing.RootNode()->Get()->ChildAdd(square);
    drawing.RootNode()->Get()->ChildAdd(c.neighbour());
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    ASSERT_TRUE(Near(PixelAtDocumentPoint(canvas, Shown(canvas), c.x, c.y), Rgb(kLine)));
    // The record of drawn paths follows the whole view's paint, on a later turn of the loop;
    // without it the edit below would draw the whole view.
    ProcessEvents(50);

    PaintRegions regions;
    canvas.installEventFilter(&regions);
    square->GetFill().m_colour = 0xFF20C060u;
    RI::CNode::IncrementChangeIDDeep(*square, true);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    const QImage partial = Shown(canvas);
    canvas.removeEventFilter(&regions);
    ASSERT_FALSE(regions.painted.isEmpty());
    EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    EXPECT_TRUE(Near(PixelAtDocumentPoint(canvas, partial, c.x, c.y), Rgb(kLine)));
    canvas.setNeedsDisplay();
    EXPECT_TRUE(AlikeWithin(partial, Shown(canvas), c.tolerance));
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

// Lines whose paint reaches device pixels rather than drawing units: a line of no width is
// drawn one device pixel wide at every zoom, its miter at a 12 degree tip reaching nearly
// five pixels past the corner; a path without a line shows a hairline one drawing unit
// wide, which a large zoom makes wide. Deleted, neither leaves pixels behind.
TEST_F(CanvasRepaintTest, ADeletedThinLineLeavesNothingBehindAtAnyZoom) {
  constexpr std::uint32_t kLine = 0xFF000000u;
  struct Case {
    const char* name;
    bool line;
    float width;
    // Device pixels a drawing unit; 0 leaves the zoom that fits the drawing.
    float zoom;
  };
  const Case cases[] = {
      {"a line of width 0, the zoom that fits", true, 0, 0},
      {"a line of width 0, 2 pixels a unit", true, 0, 2},
      {"a line of width 0, a tenth of a pixel a unit", true, 0, 0.1f},
      // Past the canvas's own zoom range: the record holds at any zoom.
      {"no line, 12 pixels a unit", false, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& document = *static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    LXView& canvas = *document.mainView();
    if (c.zoom > 0) {
      canvas.setZoomMin(std::min(canvas.zoomMin(), c.zoom));
      canvas.setZoomMax(std::max(canvas.zoomMax(), c.zoom));
      canvas.zoomSet(c.zoom, true);
      ProcessEvents();
      ASSERT_NEAR(canvas.currentZoom(), c.zoom, 1e-3f * c.zoom);
    }
    RI::IDocument& drawing = *document.pdDoc();
    // Drawn over the grid's lines, what is left behind might not show.
    drawing.Properties()->SetGridIsVisible(false);
    // The tip pointing left, near the view's centre: at 12 pixels a unit the view shows a
    // few tens of units.
    const float tip = c.zoom > 4 ? 4 : 40;
    const float x = -1.37f * tip, y = 0.83f * tip;
    auto spike = RI::ExportTesting::ColouredPath(
        {{x + 10 * tip, y - 1.06f * tip}, {x, y}, {x + 10 * tip, y + 1.06f * tip}}, false, kLine);
    spike->GetLine().m_visible = c.line;
    spike->GetLine().m_width = c.width;
    spike->GetLine().m_join = 3;
    drawing.RootNode()->Get()->ChildAdd(spike);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    canvas.setNeedsDisplay();
    const QImage before = Shown(canvas);
    ProcessEvents(50);

    PaintRegions regions;
    canvas.installEventFilter(&regions);
    static_cast<RI::CGroupBase&>(*drawing.RootNode()->Get()).ChildRemove(spike.get());
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    const QImage partial = Shown(canvas);
    canvas.removeEventFilter(&regions);
    ASSERT_FALSE(regions.painted.isEmpty());
    EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    canvas.setNeedsDisplay();
    const QImage whole = Shown(canvas);
    ASSERT_EQ(partial.size(), whole.size());
    EXPECT_FALSE(before == whole);
    EXPECT_TRUE(partial == whole);
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

// A line of no width or the hairline of a path without a line, just outside the part
// redrawn, reaches into it by device pixels: it is drawn there too.
TEST_F(CanvasRepaintTest, AThinLineReachingIntoThePartRedrawnIsDrawnThere) {
  constexpr std::uint32_t kLine = 0xFF000000u;
  struct Case {
    const char* name;
    bool line;
    float zoom;  // 0: the zoom that fits the drawing
  };
  const Case cases[] = {
      {"a line of width 0", true, 0},
      {"no line, 12 pixels a unit", false, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& document = *static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    LXView& canvas = *document.mainView();
    if (c.zoom > 0) {
      canvas.setZoomMax(std::max(canvas.zoomMax(), c.zoom));
      canvas.zoomSet(c.zoom, true);
      ProcessEvents();
    }
    const float pixel = 1 / canvas.currentZoom();
    RI::IDocument& drawing = *document.pdDoc();
    drawing.Properties()->SetGridIsVisible(false);
    // The tip at (x, y) pointing left, its paint nearly five pixels (the miter of a line of
    // no width) or six (the hairline at 12 pixels a unit) beyond it.
    const float x = -3.3f * pixel, y = 2.7f * pixel;
    auto spike = RI::ExportTesting::ColouredPath(
        {{x + 200 * pixel, y - 21 * pixel}, {x, y}, {x + 200 * pixel, y + 21 * pixel}}, false, kLine);
    spike->GetLine().m_visible = c.line;
    spike->GetLine().m_width = 0;
    spike->GetLine().m_join = 3;
    // Ending five pixels left of the tip, with a line too thin to widen its part: the part
    // redrawn around it ends between the tip and the end of its paint.
    auto square = RI::ExportTesting::ColouredPath(
        RI::ExportTesting::Square(x - 35 * pixel, y - 20 * pixel, x - 5 * pixel, y + 20 * pixel), true, 0xFF2060C0u);
    square->GetLine().m_visible = true;
    square->GetLine().m_width = 0.01f * pixel;
    drawing.RootNode()->Get()->ChildAdd(square);
    drawing.RootNode()->Get()->ChildAdd(spike);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    canvas.setNeedsDisplay();
    ASSERT_FALSE(Shown(canvas).isNull());
    ProcessEvents(50);

    PaintRegions regions;
    canvas.installEventFilter(&regions);
    square->GetFill().m_colour = 0xFF20C060u;
    RI::CNode::IncrementChangeIDDeep(*square, true);
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    const QImage partial = Shown(canvas);
    canvas.removeEventFilter(&regions);
    ASSERT_FALSE(regions.painted.isEmpty());
    EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    canvas.setNeedsDisplay();
    // Cairo's shortcut for joins outside the clip, as above.
    EXPECT_TRUE(AlikeWithin(partial, Shown(canvas), 16));
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

TEST_F(CanvasRepaintTest, AnEditBeforeAWholePaintIsRecordedIsDrawnWhole) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  RI::IDocument& drawing = *document.pdDoc();
  PutOverlappingShapes(drawing);
  ASSERT_FALSE(Shown(canvas).isNull());

  // The whole view painted, its record of the paths still to come when the edit arrives.
  canvas.setNeedsDisplay();
  canvas.repaint();
  PaintRegions regions;
  canvas.installEventFilter(&regions);
  drawing.Selection()->SelectByIndices({3});
  drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(-150, 0), true, nullptr,
                                      {"undo.move_selected", "Move Selected"});
  const QImage shown = Shown(canvas);
  canvas.removeEventFilter(&regions);
  EXPECT_EQ(regions.painted.boundingRect(), canvas.rect());
  canvas.setNeedsDisplay();
  EXPECT_TRUE(shown == Shown(canvas));

  // Recorded once that paint is over: the next edit draws its part alone.
  ProcessEvents(50);
  canvas.installEventFilter(&regions);
  regions.painted = QRegion();
  drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(0, 10), true, nullptr,
                                      {"undo.move_selected", "Move Selected"});
  const QImage moved = Shown(canvas);
  canvas.removeEventFilter(&regions);
  EXPECT_FALSE(regions.painted.isEmpty());
  EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
  canvas.setNeedsDisplay();
  EXPECT_TRUE(moved == Shown(canvas));
}

// A change of the selection alone repaints the marks over the drawing's pixels as kept:
// the layers up to the drawing's own are not drawn again, and the screen is what a whole
// redraw shows. A change of the drawing, or of the view, draws them again.
TEST_F(CanvasRepaintTest, ASelectionChangeAloneDrawsOnlyWhatLiesAboveTheDrawing) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  RI::IDocument& drawing = *document.pdDoc();
  PutOverlappingShapes(drawing);
  ASSERT_FALSE(Shown(canvas).isNull());
  ProcessEvents(50);
  int drawingPasses = 0;
  std::shared_ptr<KyvSoftware::Tools::ITool> spy = RI::MakeDrawTool(
      [&drawingPasses](KyvSoftware::Tools::EDrawLayer, RI::IGraphicsContext&, RI::IToolDelegatePD&,
                       KyvSoftware::Tools::ITool&, KyvSoftware::Tools::IDrawTool&,
                       const KyvSoftware::Tools::DrawParams&) { ++drawingPasses; },
      KyvSoftware::Tools::kDrawingLayer, "spy");
  spy->SetDelegate(*canvas.toolDelegate());
  canvas.tools()->AddDrawTool(spy);
  canvas.setNeedsDisplay();
  ASSERT_FALSE(Shown(canvas).isNull());
  ProcessEvents(50);

  const struct {
    const char* name;
    std::function<void()> change;
    bool drawsTheDrawing;
  } steps[] = {
      {"select all", [&] { document.PerformAction("selectAll:", nullptr); }, false},
      {"select nothing", [&] { document.PerformAction("deselectAll:", nullptr); }, false},
      {"select one", [&] {
         drawing.Selection()->SelectByIndices({1});
         RI::g_ntfySelectionDidChange(&drawing, nullptr);
       }, false},
      {"move it", [&] {
         drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                             {"undo.move_selected", "Move Selected"});
       }, true},
      {"select all again", [&] { document.PerformAction("selectAll:", nullptr); }, false},
      {"zoom in", [&] { canvas.zaZoomIn(); }, true},
      {"select nothing again", [&] { document.PerformAction("deselectAll:", nullptr); }, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    ProcessEvents(50);
    PaintRegions regions;
    canvas.installEventFilter(&regions);
    const int before = drawingPasses;
    step.change();
    const QImage shown = Shown(canvas);
    canvas.removeEventFilter(&regions);
    EXPECT_FALSE(regions.painted.isEmpty());
    EXPECT_EQ(drawingPasses > before, step.drawsTheDrawing);
    canvas.setNeedsDisplay();
    EXPECT_TRUE(shown == Shown(canvas));
  }
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
}

// Paths added over all the others are drawn over the drawing's kept pixels, and an undo
// that takes exactly them away again puts back the pixels from before, drawing nothing; so
// does the undo of a delete of the last paths: each time the screen is what a whole redraw
// shows.
TEST_F(CanvasRepaintTest, PathsAddedOverTheOthersAndTakenAwayAgainShowWhatAWholeRedrawShows) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  RI::IDocument& drawing = *document.pdDoc();
  PutOverlappingShapes(drawing);
  ASSERT_FALSE(Shown(canvas).isNull());
  int drawingPasses = 0;
  std::size_t firstPath = 0;
  std::shared_ptr<KyvSoftware::Tools::ITool> spy = RI::MakeDrawTool(
      [&](KyvSoftware::Tools::EDrawLayer, RI::IGraphicsContext&, RI::IToolDelegatePD&, KyvSoftware::Tools::ITool&,
          KyvSoftware::Tools::IDrawTool&, const KyvSoftware::Tools::DrawParams& params) {
        ++drawingPasses;
        firstPath = params.firstPath;
      },
      KyvSoftware::Tools::kDrawingLayer, "spy");
  spy->SetDelegate(*canvas.toolDelegate());
  canvas.tools()->AddDrawTool(spy);
  canvas.setNeedsDisplay();
  const QImage before = Shown(canvas);
  ProcessEvents(50);

  const auto partly = [&](const std::function<void()>& change, int passes, std::size_t first) {
    ProcessEvents(50);
    PaintRegions regions;
    canvas.installEventFilter(&regions);
    const int passesBefore = drawingPasses;
    firstPath = 0;
    change();
    const QImage shown = Shown(canvas);
    canvas.removeEventFilter(&regions);
    EXPECT_FALSE(regions.painted.isEmpty());
    EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    // Fewer than none: drawn in pieces, as many as they come.
    if (passes >= 0) {
      EXPECT_EQ(drawingPasses - passesBefore, passes);
    } else {
      EXPECT_GT(drawingPasses, passesBefore);
    }
    if (passes != 0) {
      EXPECT_EQ(firstPath, first);
    }
    return shown;
  };
  // A translucent square over three of the shapes, and a line across them.
  const QImage added = partly(
      [&] {
        drawing.Editing()->AddNewNodes(
            {RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-250, -250, 150, 150), true, 0x80C020C0u),
             RI::ExportTesting::ColouredPath({{-350, 0}, {0, -350}, {350, 0}}, false, 0xFF000000u)},
            {"undo.insert", "Insert"});
      },
      1, 5);
  EXPECT_TRUE(partly([&] { document.undo(); }, 0, 0) == before);
  EXPECT_TRUE(partly([&] { document.redo(); }, 1, 5) == added);
  canvas.setNeedsDisplay();
  EXPECT_TRUE(added == Shown(canvas));
  // Taken away after a whole redraw, with nothing kept from before: drawn again.
  ProcessEvents(50);
  EXPECT_TRUE(partly([&] { document.undo(); }, -1, 0) == before);
  canvas.setNeedsDisplay();
  EXPECT_TRUE(before == Shown(canvas));
  // Everything deleted keeps the pixels with it: its undo draws nothing.
  ProcessEvents(50);
  const QImage all = partly([&] { document.PerformAction("selectAll:", nullptr); }, 0, 0);
  partly([&] { document.PerformAction("delete:", nullptr); }, -1, 0);
  EXPECT_TRUE(partly([&] { document.undo(); }, 0, 0) == all);
  canvas.setNeedsDisplay();
  EXPECT_TRUE(all == Shown(canvas));
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
}

}  // namespace

}  // namespace canvas_repaint_test

namespace canvas_repaint_test {
namespace {

// Curved shapes of see-through colours over the whole view, wide and thin lines across it.
void PutShapesOverEveryRow(RI::IDocument& drawing) {
  RI::CRoot& root = *drawing.RootNode()->Get();
  for (int row = 0; row < 14; ++row) {
    for (int column = 0; column < 14; ++column) {
      const float x = -455.0f + 70.0f * static_cast<float>(column) + 3.3f * static_cast<float>(row);
      const float y = -470.0f + 68.5f * static_cast<float>(row);
      const RI::ExportTesting::Points points = {{x, y}, {x + 61, y + 7}, {x + 50, y + 66}, {x + 4, y + 49}, {x, y}};
      auto shape = std::make_shared<RI::CKyvCurvePath>();
      const std::vector<int> corners = {1, 0, 0, 0, 1};
      shape->AddCurve(points.data(), corners.data(), points.size());
      shape->GetFill().m_type = RI::FillSolid;
      shape->GetFill().m_colour = (row + column) % 3 == 0 ? 0x80C02080u : 0xFF104080u + 0x00120900u * static_cast<unsigned>(column);
      shape->GetLine().m_visible = (row * 14 + column) % 5 == 0;
      shape->GetLine().m_width = 3;
      root.ChildAdd(shape);
    }
  }
  root.ChildAdd(RI::ExportTesting::ColouredPath({{-480, -480}, {470, 490}}, false, 0xFF20A020u));
  auto hairline = RI::ExportTesting::ColouredPath({{-470, 480}, {480, -470}, {-100, -300}}, false, 0xFF000000u);
  hairline->GetLine().m_visible = false;
  root.ChildAdd(hairline);
  RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
}

}  // namespace

// The drawing drawn in row bands on several cores shows every pixel one core shows, and
// the bands are taken where there are cores.
TEST_F(CanvasRepaintTest, BandsOnTheCoresPaintWhatOneCorePaints) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  PutShapesOverEveryRow(*document.pdDoc());
  ASSERT_FALSE(Shown(canvas).isNull());
  ASSERT_GE(canvas.height() * canvas.devicePixelRatioF(), 256);
  std::string drawnThrough;
  std::shared_ptr<KyvSoftware::Tools::ITool> spy = RI::MakeDrawTool(
      [&](KyvSoftware::Tools::EDrawLayer, RI::IGraphicsContext& graphics, RI::IToolDelegatePD&,
          KyvSoftware::Tools::ITool&, KyvSoftware::Tools::IDrawTool&,
          const KyvSoftware::Tools::DrawParams&) { drawnThrough = typeid(graphics).name(); },
      KyvSoftware::Tools::kDrawingLayer, "spy");
  spy->SetDelegate(*canvas.toolDelegate());
  canvas.tools()->AddDrawTool(spy);
  const auto drawnOn = [&](unsigned cores, std::string& through) {
    const KyvSoftware::SharedThreadsScope pool(cores);
    canvas.setNeedsDisplay();
    const QImage shown = Shown(canvas);
    through = drawnThrough;
    return shown;
  };
  std::string oneCore, several;
  const QImage one = drawnOn(1, oneCore);
  ASSERT_FALSE(one.isNull());
  for (const unsigned cores : {2u, 3u, 4u}) {
    SCOPED_TRACE(cores);
    const QImage banded = drawnOn(cores, several);
    EXPECT_NE(several, oneCore);
    ASSERT_EQ(banded.size(), one.size());
    EXPECT_TRUE(banded == one);
  }
  // Zoomed in, the shapes cross the bands' edges at other places.
  const float zoom = canvas.currentZoom() * 2.37f;
  canvas.setZoomMax(std::max(canvas.zoomMax(), zoom));
  canvas.zoomSet(zoom, true);
  ProcessEvents();
  const QImage zoomed = drawnOn(1, oneCore);
  EXPECT_TRUE(drawnOn(3, several) == zoomed);
  EXPECT_FALSE(zoomed == one);
}

// A crowded drawing, shapes over and under each other with lines of every reach, some in a
// scaled group: each small edit redraws the paths near what changed, found from the
// canvas's record of the drawing, and the screen is what a whole redraw shows. Wide open
// lines cross the edited areas' sides at a slant in both views, at two zooms.
TEST_F(CanvasRepaintTest, SmallEditsAmongManyOverlappingShapesShowWhatAWholeRedrawShows) {
  for (const unsigned cores : {1u, 4u}) {
    SCOPED_TRACE(cores);
    const KyvSoftware::SharedThreadsScope pool(cores);
    auto& document = *static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    LXView& canvas = *document.mainView();
    RI::IDocument& drawing = *document.pdDoc();
    RI::CRoot& root = *drawing.RootNode()->Get();
    std::uint32_t seed = 11;
    const auto random = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto group = std::make_shared<RI::CGroup>();
    group->SetMatrix(RI::CMatrix3x3::MakeScale(0.7f, 1.3f, 0, 0));
    for (int i = 0; i < 400; ++i) {
      const float x = -450 + 900 * random(), y = -450 + 900 * random(), size = 10 + 60 * random();
      const RI::Color colour = 0xFF000000u | (seed & 0xFFFFFFu) | (i % 3 == 0 ? 0 : 0x80000000u);
      std::shared_ptr<RI::CKyvCurvePath> path =
          i % 4 == 1
              ? RI::ExportTesting::ColouredPath({{x, y}, {x + size, y + size / 3}, {x + size / 2, y - size}}, false, colour)
              : RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, y, x + size, y + size), true, colour);
      if (i % 5 == 2) {
        path->GetLine().m_visible = true;
        path->GetLine().m_width = i % 10 == 2 ? 0 : 1 + 6 * random();
      }
      if (i % 9 == 4) {
        group->ChildAdd(path);
        if (group->GetKids().size() == 1) root.ChildAdd(group);
      } else {
        root.ChildAdd(path);
      }
    }
    RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr);
    ASSERT_FALSE(Shown(canvas).isNull());
    ProcessEvents(50);
    for (int step = 0; step < 8; ++step) {
      SCOPED_TRACE(step);
      // An undo puts back a root of its own.
      const unsigned count = static_cast<unsigned>(drawing.RootNode()->Get()->GetKids().size());
      ASSERT_GT(count, 0u);
      const unsigned picked = static_cast<unsigned>(random() * static_cast<float>(count)) % count;
      drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
      drawing.Selection()->SelectByIndices({picked});
      RI::g_ntfySelectionDidChange(&drawing, nullptr);
      ProcessEvents(50);
      PaintRegions regions;
      canvas.installEventFilter(&regions);
      if (step % 4 == 3) {
        document.undo();
      } else if (step % 4 == 2) {
        document.PerformAction("delete:", nullptr);
      } else {
        drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(60 * random() - 30, 60 * random() - 30),
                                            true, nullptr, {"undo.move_selected", "Move Selected"});
      }
      const QImage partial = Shown(canvas);
      canvas.removeEventFilter(&regions);
      EXPECT_FALSE(regions.painted.isEmpty());
      EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
      canvas.setNeedsDisplay();
      const QImage whole = Shown(canvas);
      ASSERT_EQ(partial.size(), whole.size());
      EXPECT_TRUE(partial == whole);
      // The next step's edit is found against a record made of this drawing.
      ProcessEvents(50);
    }
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
  }
}

}  // namespace canvas_repaint_test

namespace canvas_repaint_test {

// Many paths added over a drawing that fills every row, on several cores: they are drawn
// over the kept pixels as one core draws them, not in bands, and the screen is what a
// whole redraw on one core shows; so is the undo that takes them away and its redo.
TEST_F(CanvasRepaintTest, PathsAddedOnSeveralCoresAreDrawnAsOnOneCore) {
  auto& document = *static_cast<Document*>(controller_.NewDocument());
  ProcessEvents();
  LXView& canvas = *document.mainView();
  RI::IDocument& drawing = *document.pdDoc();
  PutShapesOverEveryRow(drawing);
  ASSERT_FALSE(Shown(canvas).isNull());
  ASSERT_GE(canvas.height() * canvas.devicePixelRatioF(), 256);
  const std::size_t before = drawing.RootNode()->Get()->GetKids().size();
  std::string drawnThrough;
  std::size_t firstPath = 0;
  std::shared_ptr<KyvSoftware::Tools::ITool> spy = RI::MakeDrawTool(
      [&](KyvSoftware::Tools::EDrawLayer, RI::IGraphicsContext& graphics, RI::IToolDelegatePD&,
          KyvSoftware::Tools::ITool&, KyvSoftware::Tools::IDrawTool&, const KyvSoftware::Tools::DrawParams& params) {
        drawnThrough = typeid(graphics).name();
        firstPath = params.firstPath;
      },
      KyvSoftware::Tools::kDrawingLayer, "spy");
  spy->SetDelegate(*canvas.toolDelegate());
  canvas.tools()->AddDrawTool(spy);
  const auto whole = [&] {
    const KyvSoftware::SharedThreadsScope pool(1);
    canvas.setNeedsDisplay();
    return Shown(canvas);
  };
  const std::string oneCore = (whole(), drawnThrough);
  for (const unsigned cores : {2u, 4u}) {
    SCOPED_TRACE(cores);
    const QImage start = whole();
    ProcessEvents(50);
    const KyvSoftware::SharedThreadsScope pool(cores);
    // Translucent squares and lines from the top rows to the bottom ones, over the others.
    std::vector<std::shared_ptr<RI::CNode>> added;
    for (int i = 0; i < 90; ++i) {
      const float x = -460.0f + 97.0f * static_cast<float>(i % 10) + 5.0f * static_cast<float>(cores);
      const float y = -465.0f + 104.0f * static_cast<float>(i / 10);
      auto path = i % 7 == 3 ? RI::ExportTesting::ColouredPath({{x, y}, {x + 80, y + 30}, {x + 20, y + 95}}, false, 0xFF000000u)
                             : RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(x, y, x + 55, y + 70), true,
                                                               0x80000000u | (0x00135791u * static_cast<unsigned>(i + 1) & 0xFFFFFFu));
      if (i % 4 == 1) {
        path->GetLine().m_visible = true;
        path->GetLine().m_width = 4;
      }
      added.push_back(std::move(path));
    }
    PaintRegions regions;
    canvas.installEventFilter(&regions);
    drawnThrough.clear();
    drawing.Editing()->AddNewNodes(added, {"undo.insert", "Insert"});
    const QImage shown = Shown(canvas);
    canvas.removeEventFilter(&regions);
    EXPECT_NE(regions.painted.boundingRect(), canvas.rect());
    EXPECT_EQ(firstPath, before);
    EXPECT_EQ(drawnThrough, oneCore);
    const QImage redrawn = whole();
    ASSERT_EQ(shown.size(), redrawn.size());
    EXPECT_TRUE(shown == redrawn);
    EXPECT_FALSE(shown == start);
    ProcessEvents(50);
    document.undo();
    EXPECT_TRUE(Shown(canvas) == start);
    ProcessEvents(50);
    document.redo();
    EXPECT_TRUE(Shown(canvas) == redrawn);
    ProcessEvents(50);
    document.undo();
    ProcessEvents(50);
  }
  document.UpdateChangeCount(DocumentBase::ChangeCleared);
}

}  // namespace canvas_repaint_test
