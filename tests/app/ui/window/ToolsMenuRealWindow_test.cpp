// A new user's first path: the Tools menu of a window on the screen, opened and chosen
// with the mouse, then a freehand stroke dragged on the canvas, which the export run writes as a
// machine file. Under Xvfb the screenshots go to build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "document/IDocument.h"
#include "document/canvas/Tools.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "draw/io/Graphics7KT.h"
#include "export/run/ExportRun.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace tools_menu_real_window_test {

namespace {

using RealWindow::CaptureAround;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

namespace RI = KyvSoftware::RorodIdev;

// Finds an item by the action it is routed to, so the wording of the menu does not matter. Gives
// the first match, or null when the menu has none; submenus are not searched.
QAction* ItemOf(QMenu& menu, const std::string& action) {
  for (QAction* item : menu.actions()) {
    if (RoutedActionName(item) == action) return item;
  }
  return nullptr;
}

TEST(ToolsMenuRealWindow, AFreehandPathDrawnWithTheToolsMenusToolExports) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  // The chain is worked out anew at each call, so it follows whichever document is current. With
  // no document it is empty.
  SetApplicationChain([&controller] {
    std::vector<Runtime::IActionTarget*> chain;
    if (DocumentBase* document = controller.CurrentDocument()) chain = document->ResponderTargets();
    return chain;
  });
  auto* document = static_cast<Document*>(controller.NewDocument());
  ASSERT_NE(document, nullptr);
  DocumentWindow& window = *document->Window();
  LXView& canvas = *document->mainView();
  ASSERT_TRUE(ShowAndWait(window));

  // Tools, then Freehand Draw, with the mouse.
  QMenuBar& bar = *window.menuBar();
  QAction* toolsTitle = nullptr;
  for (QAction* menu : bar.actions()) {
    // The title may hold an ampersand that marks its shortcut letter, so it is removed before the
    // comparison. The text is a copy, and the menu keeps its own.
    if (menu->text().remove('&') == QLatin1String("Tools")) toolsTitle = menu;
  }
  ASSERT_NE(toolsTitle, nullptr);
  QMenu& tools = *toolsTitle->menu();
  // The title's rectangle is in the menu bar's own coordinates, which is what the click on the bar
  // expects.
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(toolsTitle).center());
  QElapsedTimer timer;
  timer.start();
  while (!tools.isVisible() && timer.elapsed() < 2000) ProcessEvents(10);
  ASSERT_TRUE(tools.isVisible());
  ProcessEvents(100);
  CaptureAround(window).save(ScreenshotPath("tools-menu.png"));
  QAction* freehand = ItemOf(tools, "toolFreehandDraw:");
  ASSERT_NE(freehand, nullptr);
  EXPECT_TRUE(freehand->isEnabled());
  QTest::mouseClick(&tools, Qt::LeftButton, {}, tools.actionGeometry(freehand).center());
  ProcessEvents(100);
  EXPECT_FALSE(tools.isVisible());
  ASSERT_TRUE(document->isToolEngagedWithName("createFreehand"));
  // The update notice is sent by hand here, so the toolbar's state can be read straight away
  // without waiting for the ticker.
  WindowUpdateTicker::WindowDidUpdate().Notify(&window);
  // No selection tool is current any more.
  EXPECT_FALSE(document->toolbarSelectControl()->isSelectedForSegment(0));

  // A wave across the drawing area, dragged with the mouse on the canvas.
  std::vector<QPointF> stroke;
  // 41 points, 15 units apart, from x = -300 to -300 + 15 * 40 = 300. The sine's argument runs
  // from 0 to 40 / 6, about 6.67, so the stroke is slightly more than one full wave, 120 units
  // high on either side of zero.
  for (int i = 0; i <= 40; ++i) {
    const float x = -300.0f + 15.0f * static_cast<float>(i);
    stroke.push_back(CanvasInput::WidgetPointOf(canvas, {x, 120.0f * std::sin(static_cast<float>(i) / 6.0f)}));
  }
  CanvasInput::MouseScript mouse(canvas);
  mouse.Drag(stroke);
  ProcessEvents(100);

  const RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // One child means that the whole drag made a single path. The check stops the test on failure
  // because the next line reads the first child.
  ASSERT_EQ(root.GetKids().size(), 1u);
  EXPECT_NE(dynamic_cast<const RI::CKyvCurvePath*>(root.GetKids().front().get()), nullptr);
  EXPECT_EQ(document->undoStack()->undoText(), "Freehand Draw");
  EXPECT_TRUE(document->IsDocumentEdited());
  CaptureAround(window).save(ScreenshotPath("freehand-path.png"));

  // The quilting robot's file of the drawing holds the path.
  RI::ExportRun run;
  RI::ExportParam asDrawn;
  asDrawn.boolValue = true;
  const RI::ExportRunResult started =
      run.Start(RI::EExportMode::QuiltingRobot, *document->pdDoc(), "", {{RI::ExportKeys::kQuiltingAsDrawn, asDrawn}});
  ASSERT_TRUE(started.Succeeded()) << started.message;
  // The folder and all in it are deleted when this object goes, so it has to outlive both the save
  // and the load that follows.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  RI::ExportSaveValues robot;
  robot.format = 13;
  const std::filesystem::path target = folder.filePath("wave.7kt").toStdString();
  const RI::ExportRunResult saved = run.Save(target, robot, {});
  ASSERT_TRUE(saved.Succeeded()) << saved.message;
  // The file is read back with the loader, so the test covers its contents and not merely that
  // saving reported success.
  const RI::Load7KTGraphicsResult loaded =
      RI::Load7KTGraphics(target.wstring().c_str(), RI::Load7KTGraphicsSettings());
  EXPECT_EQ(loaded.status, RI::k7KTOK);
  ASSERT_NE(loaded.root, nullptr);
  EXPECT_FALSE(loaded.root->GetKids().empty());

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  // The chain's function refers to the local controller and must be gone before the controller is
  // destroyed.
  SetApplicationChain({});
  ProcessEvents();
}

}  // namespace

}  // namespace tools_menu_real_window_test
