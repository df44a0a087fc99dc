// A user drawing on the canvas of a new window on the screen: a freehand loop and a
// Bezier triangle, each one path and one undo entry, then panning with space and a drag.
// Under Xvfb the window is captured from the X server (build/screenshots/xvfb/).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QUndoStack>
#include <QWindow>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "app/ui/canvas/CanvasTestSupport.h"
#include "draw/Root.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_input_real_window_test {

namespace {

using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

using namespace CanvasInput;

TEST(CanvasInputRealWindow, ANewWindowTakesDrawnPathsAndPansWithSpace) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.NewDocument());
  ASSERT_NE(document, nullptr);
  DocumentWindow& window = *document->Window();
  LXView& canvas = *document->mainView();
  ASSERT_TRUE(ShowAndWait(window));
  document->WindowDidBecomeMain();
  const auto objects = [document] { return document->pdDoc()->RootNode()->Get()->GetKids().size(); };
  const auto pixel = [&](const QImage& shot, float x, float y) {
    const QPoint inWindow = canvas.mapTo(&window, WidgetPointOf(canvas, {x, y}).toPoint());
    return shot.pixelColor(inWindow * shot.devicePixelRatio());
  };
  const QImage before = CaptureWindow(window);
  MouseScript mouse(canvas);

  // A freehand loop round (-250, 0) that ends where it began: closed, so filled.
  canvas.tools()->SelectActionTool("createFreehand");
  std::vector<QPointF> loop;
  for (int i = 0; i <= 36; ++i) {
    const double angle = i * 10 * 3.14159265 / 180;
    loop.push_back(WidgetPointOf(canvas, {static_cast<float>(-250 + 150 * std::cos(angle)),
                                          static_cast<float>(150 * std::sin(angle))}));
  }
  mouse.Drag(loop);
  EXPECT_EQ(objects(), 1u);
  EXPECT_EQ(document->undoStack()->count(), 1);

  // A Bezier triangle round (250, 0), closed by a click on its first point.
  canvas.tools()->SelectActionTool("createBezier");
  for (const PointF corner : {PointF{150, 120}, PointF{350, 120}, PointF{250, -130}, PointF{150, 120}}) {
    mouse.Click(WidgetPointOf(canvas, corner));
  }
  EXPECT_EQ(objects(), 2u);
  EXPECT_EQ(document->undoStack()->count(), 2);
  ProcessEvents(200);
  const QImage drawn = CaptureWindow(window);
  ASSERT_TRUE(drawn.save(ScreenshotPath("canvas-drawn-paths.png"), "PNG"));
  // Inside each shape, off the grid lines, the canvas shows something other than before.
  EXPECT_NE(pixel(drawn, -250, 50), pixel(before, -250, 50)) << pixel(drawn, -250, 50).name().toStdString();
  EXPECT_NE(pixel(drawn, 250, 50), pixel(before, 250, 50)) << pixel(drawn, 250, 50).name().toStdString();
  // Outside them nothing changed.
  EXPECT_EQ(pixel(drawn, 0, -300), pixel(before, 0, -300));

  // Space and a drag: the view follows the drag.
  canvas.zaZoomPercent(400);
  ProcessEvents(100);
  const ViewPoint origin = canvas.clipViewOrigin();
  SendKey(canvas, QEvent::KeyPress, Qt::Key_Space);
  ASSERT_EQ(canvas.tools()->CurrentActionToolName(true).value(), "panToPoint");
  const QPointF start(canvas.width() / 2.0, canvas.height() / 2.0);
  mouse.Drag({start, start + QPointF(30, 10), start + QPointF(80, 40)});
  SendKey(canvas, QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_NEAR(canvas.clipViewOrigin().x, origin.x - 80, 0.5);
  EXPECT_NEAR(canvas.clipViewOrigin().y, origin.y - 40, 0.5);
  // Back to the tool under the pan.
  EXPECT_EQ(canvas.tools()->CurrentActionToolName(true).value(), "createBezier");
  ProcessEvents(200);
  ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("canvas-panned.png"), "PNG"));

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  ProcessEvents();
}

}  // namespace

}  // namespace canvas_input_real_window_test
