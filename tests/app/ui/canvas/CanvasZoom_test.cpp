// The canvas's zoom actions and their mirror in the window's zoom model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "core/Scheduler.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_zoom_test {

namespace {

using namespace CanvasTesting;

// Opens one document window per test and wires its zoom model to the canvas, so both directions
// can be checked: canvas actions written into the model, and model values delivered to the canvas
// through the callback. Delivery waits on the manual scheduler, so it happens only when a test
// advances the time.
class CanvasZoomTest : public testing::Test {
 protected:
  CanvasZoomTest() : controller_([] { return std::make_unique<Document>(); }) {
    // The zoom model takes the scheduler it is made with.
    Runtime::SetMainScheduler(&scheduler_);
    document_ = static_cast<Document*>(controller_.NewDocument());
    ProcessEvents();
    canvas_ = document_->mainView();
    // The callback counts its calls and still passes the percentage on, so a test can tell how
    // often the model fired as well as where the canvas ended up.
    document_->zoom()->setZoomDidChange([this](float percentage) {
      ++fired_;
      canvas_->zoomByPercentage(percentage);
    });
  }
  ~CanvasZoomTest() override {
    // The documents are marked unchanged first, then closed, and the events left by closing run
    // while the scheduler is still installed. Only then is the global pointer reset.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    Runtime::SetMainScheduler(nullptr);
  }

  // Declared first and so destroyed last: the controller and its documents go before the scheduler
  // that their zoom models use.
  Runtime::ManualScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  Document* document_ = nullptr;
  LXView* canvas_ = nullptr;
  int fired_ = 0;
};

TEST_F(CanvasZoomTest, EveryActionLeavesTheCanvasZoomInTheModelWithoutFiring) {
  const float fitted = canvas_->currentZoom();
  // Zoom to fit comes last so that the canvas ends where it started, which the comparison with the
  // fitted zoom below relies on.
  for (const char* action : {"zaZoomIn:", "zaZoomOut:", "zaZoom200:", "zaZoomToCanvas:", "zaZoom25:", "zaZoomToFit:"}) {
    ASSERT_TRUE(canvas_->RespondsToAction(action)) << action;
    canvas_->PerformAction(action, nullptr);
    EXPECT_FLOAT_EQ(document_->zoom()->zoomPercentage(), canvas_->currentPercentOfRealSize()) << action;
  }
  // Well past the model's delay of about 0.2, so a delivery left pending by any of the actions
  // would have been counted by now.
  scheduler_.Advance(1);
  EXPECT_EQ(fired_, 0);
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), fitted);
  EXPECT_EQ(canvas_->zoomViewMode(), KYVZoomView2::kModeFit);

  canvas_->zaZoomIn();
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), fitted * 1.2f);
}

TEST_F(CanvasZoomTest, FixedPercentagesAreOfRealSizeWithinTheCanvasLimits) {
  // The expected values rest on this real size: zoom is the percentage divided by ten times it, so
  // 800 % gives 800 / 280, about 2.857, and 50 % gives about 0.179.
  ASSERT_FLOAT_EQ(canvas_->realSizeF(), 28.0f);
  canvas_->PerformAction("zaZoom800:", nullptr);
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), 800.0f / 280.0f);
  EXPECT_FLOAT_EQ(canvas_->zoomMax(), 800.0f / 280.0f);
  EXPECT_NEAR(document_->zoom()->zoomPercentage(), 800, 0.01);
  canvas_->PerformAction("zaZoom50:", nullptr);
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), 50.0f / 280.0f);
  // Beyond the maximum the zoom stays at it.
  canvas_->zaZoomIn();
  // The step before this goes from 50 % to 60 %, inside the limits. This call lands exactly on the
  // maximum, and the next step would reach 960 % but is held at 800 %.
  canvas_->zaZoomPercent(800);
  canvas_->zaZoomIn();
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), 800.0f / 280.0f);
}

TEST_F(CanvasZoomTest, APercentageSetOnTheModelReachesTheCanvasOnceAndStays) {
  // The second value restarts the wait. At 0.29 only 0.19 has passed since 160 was set, so nothing
  // has fired; at 0.31 the model fires once, with 160, and the canvas never sees 150.
  document_->zoom()->setZoomPercentage(150);
  scheduler_.Advance(0.1);
  document_->zoom()->setZoomPercentage(160);
  scheduler_.Advance(0.19);
  EXPECT_EQ(fired_, 0);
  scheduler_.Advance(0.02);
  EXPECT_EQ(fired_, 1);
  EXPECT_NEAR(canvas_->currentPercentOfRealSize(), 160, 0.01);
  EXPECT_FLOAT_EQ(document_->zoom()->zoomPercentage(), 160);
}

TEST_F(CanvasZoomTest, ARectangleWithNegativeExtentZoomsAsItsNormalForm) {
  // Adding the negative extents gives the left and top edges: 100 - 200 = -100 and 50 - 100 = -50,
  // with size 200 by 100. That is the rectangle passed in the second call.
  canvas_->zoomToRect({100, 50, -200, -100});
  const float zoom = canvas_->currentZoom();
  const ViewPoint origin = canvas_->clipViewOrigin();
  EXPECT_EQ(canvas_->zoomViewMode(), KYVZoomView2::kModeFixed);
  EXPECT_FLOAT_EQ(document_->zoom()->zoomPercentage(), canvas_->currentPercentOfRealSize());
  // Back to the fitted state, so the second zoom starts from the same place as the first and its
  // result cannot merely be left over.
  canvas_->zaZoomToFit(nullptr);
  canvas_->zoomToRect({-100, -50, 200, 100});
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), zoom);
  EXPECT_EQ(canvas_->clipViewOrigin(), origin);
  // The rectangle fills the view along its tighter axis and is centred in it.
  const ViewSize clip = *canvas_->clipViewSize();
  // For a view of 400 by 300 the axes allow 400 / 200 = 2 and 300 / 100 = 3, so the zoom is 2. In
  // larger views the canvas maximum takes over.
  EXPECT_FLOAT_EQ(zoom, std::min(std::min(clip.width / 200, clip.height / 100), static_cast<double>(canvas_->zoomMax())));
  const ViewPoint centre = canvas_->centrePoint();
  // The rectangle is centred on document point (0, 0), which lies in the middle of the drawing
  // area, hence half the document size in bounds coordinates.
  EXPECT_NEAR(centre.x, canvas_->documentSize().width / 2, 1);
  EXPECT_NEAR(centre.y, canvas_->documentSize().height / 2, 1);

  // A tiny rectangle is still zoomed to, never taken for a click.
  canvas_->zaZoomToFit(nullptr);
  canvas_->zoomToRect({0, 0, 0.5f, 0.5f});
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), canvas_->zoomMax());
}

TEST_F(CanvasZoomTest, ZoomToDesignsNeedsADesign) {
  const float fitted = canvas_->currentZoom();
  // With nothing drawn the action changes neither the zoom nor the mode, so the canvas keeps
  // fitting its window.
  canvas_->PerformAction("zaZoomToDesigns:", nullptr);
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), fitted);
  EXPECT_EQ(canvas_->zoomViewMode(), KYVZoomView2::kModeFit);

  PutTestDrawing(*document_->pdDoc());
  canvas_->PerformAction("zaZoomToDesigns:", nullptr);
  EXPECT_GT(canvas_->currentZoom(), fitted);
  const ViewRect visible = canvas_->documentVisibleRect();
  // The square from (-390, -490) to (-310, -410) is in view (bounds coordinates).
  const ViewPoint corner = canvas_->correctPointToView(visible.origin);
  // Adding 500, half the document size, moves the origin from the centre to the corner. The
  // visible part must therefore cover 110 to 190 across and 10 to 90 down.
  EXPECT_LE(corner.x, -390 + 500);
  EXPECT_LE(corner.y, -490 + 500);
  EXPECT_GE(corner.x + visible.size.width, -310 + 500);
  EXPECT_GE(corner.y + visible.size.height, -410 + 500);
}

TEST_F(CanvasZoomTest, TheToolsZoomToARectangleOrOneStepIn) {
  const float fitted = canvas_->currentZoom();
  // An empty argument stands for a click without a dragged rectangle and zooms by the same factor
  // of 1.2 as the zoom-in action.
  canvas_->toolDelegate()->ZoomToRect({});
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), fitted * 1.2f);
  canvas_->toolDelegate()->ZoomToRect(KyvSoftware::CommonTypes::RectF{-100, -100, 200, 200});
  EXPECT_EQ(canvas_->zoomViewMode(), KYVZoomView2::kModeFixed);
  EXPECT_FLOAT_EQ(document_->zoom()->zoomPercentage(), canvas_->currentPercentOfRealSize());
}

TEST_F(CanvasZoomTest, TheViewMenuHoldsTheZoomItems) {
  QMenu* view = nullptr;
  for (QAction* item : document_->Window()->menuBar()->actions()) {
    // Menu texts may carry an ampersand marking the mnemonic, so it is removed before comparing.
    if (item->menu() != nullptr && item->text().remove('&') == "View") view = item->menu();
  }
  ASSERT_NE(view, nullptr);
  std::vector<std::string> actions;
  for (QAction* item : view->actions()) {
    // Submenus are flattened one level deep, so an item is found whether it stands in the menu
    // itself or in a submenu.
    if (item->menu() != nullptr) {
      for (QAction* inner : item->menu()->actions()) actions.push_back(RoutedActionName(inner));
    } else if (!item->isSeparator()) {
      actions.push_back(RoutedActionName(item));
    }
  }
  for (const char* action : {"zaZoomIn:", "zaZoomOut:", "zaZoomToCanvas:", "zaZoomToDesigns:", "zaZoom25:", "zaZoom50:",
                             "zaZoom75:", "zaZoom100:", "zaZoom200:", "zaZoom400:", "zaZoom800:"}) {
    EXPECT_NE(std::find(actions.begin(), actions.end(), action), actions.end()) << action;
  }
  // Through the window's routing, with the canvas heading the chain.
  const float fitted = canvas_->currentZoom();
  // The chain is global and its function captures this test, so it is emptied again right after
  // the action is sent.
  SetApplicationChain([this] { return document_->ResponderTargets(); });
  EXPECT_TRUE(ApplicationRouter().SendAction("zaZoomIn:"));
  SetApplicationChain({});
  EXPECT_FLOAT_EQ(canvas_->currentZoom(), fitted * 1.2f);
}

}  // namespace

}  // namespace canvas_zoom_test
