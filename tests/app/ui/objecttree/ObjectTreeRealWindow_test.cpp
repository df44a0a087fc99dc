// The object tree and the transform window on the screen, with the real event loop's
// timers: under Xvfb captured from the X server (build/screenshots/xvfb/), under the
// offscreen platform from Qt's own backing store.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "core/Scheduler.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/Group.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/objecttree/FilmstripTreeOutline.h"
#include "ui/objecttree/FilmstripTreeVC.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/Transform.h"

namespace object_tree_real_window_test {

namespace {

using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

namespace RI = KyvSoftware::RorodIdev;

// A drawing with a group of two red squares and a separate blue square is put into a real
// document, whose window is shown, clicked and captured. The click goes from the tree's row into
// the node's selected flag, and the transform window, opened through its View menu action, then
// reads its width from that selection. The menu helper finds an item by its routed action name, so
// the test does not depend on menu titles. The documents live in an inner block and are closed
// there, while the scheduler they run on is still set.
QAction* ViewMenuItem(Document& document, const std::string& action) {
  for (QAction* menu : document.Window()->menuBar()->actions()) {
    if (menu->menu() == nullptr) continue;
    for (QAction* item : menu->menu()->actions()) {
      if (RoutedActionName(item) == action) return item;
    }
  }
  return nullptr;
}

TEST(ObjectTreeRealWindow, ThumbnailsFollowAndASelectedRowIsEditedInTheTransformWindow) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  {
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto* document = static_cast<Document*>(controller.NewDocument());
    RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
    auto group = std::make_shared<RI::CGroup>();
    group->SetName(L"Pair");
    group->ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-300, -300, -200, -200), true,
                                                    RI::ExportTesting::kRed));
    group->ChildAdd(RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(-150, -300, -50, -200), true,
                                                    RI::ExportTesting::kRed));
    root.ChildAdd(group);
    auto blue =
        RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 80, 80), true, RI::ExportTesting::kBlue);
    blue->SetName(L"Blue");
    root.ChildAdd(blue);
    // The nodes were put straight into the tree, so the change is announced by hand before the
    // window is shown.
    RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);

    DocumentWindow& window = *document->Window();
    window.resize(900, 560);
    ASSERT_TRUE(ShowAndWait(window));
    FilmstripOutlineView& outline = *document->filmstrip()->outlineView();
    // Row numbers count expanded rows only: collapsed, the tree has the group at 0 and the blue
    // square at 1. Expanded, the red squares take rows 1 and 2 and blue moves to 3, which the
    // click below relies on.
    outline.expandItem(outline.itemAtRow(0));
    // The user clicks the blue square's row: the drawing selects it.
    const QModelIndex blueRow = outline.outlineModel().indexForItem(outline.itemAtRow(3), 2);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(blueRow).center());
    EXPECT_TRUE((blue->GetFlags() & RI::kNodeSelected) != 0);
    // The thumbnails come with the event loop's timer.
    ProcessEvents(800);
    const QImage shot = CaptureWindow(window);
    ASSERT_TRUE(shot.save(ScreenshotPath("object-tree-window.png"), "PNG"));
    const QRect thumbnail = outline.visualRect(outline.outlineModel().indexForItem(outline.itemAtRow(1), 0));
    // The click on a column partly out of view leaves the rows where they were sideways.
    EXPECT_EQ(outline.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(outline.viewport()->rect().contains(thumbnail));
    // The sample point lies 12 pixels in from the cell's right edge at mid height. It is mapped to
    // the window because the capture covers the whole window, then scaled to image pixels: at a
    // ratio of 2, point (40, 100) reads pixel (80, 200).
    const QPoint red = outline.viewport()->mapTo(&window, thumbnail.center() + QPoint(thumbnail.width() / 2 - 12, 0));
    const QColor seen = shot.pixelColor(red * shot.devicePixelRatio());
    // Bounds instead of an exact colour let a slightly altered red pass. A white background would
    // still fail, on its green value.
    EXPECT_GT(seen.red(), 200) << seen.name().toStdString();
    EXPECT_LT(seen.green(), 80) << seen.name().toStdString();

    QAction* item = ViewMenuItem(*document, "transform:");
    ASSERT_NE(item, nullptr);
    item->trigger();
    // This gives null when no transform window has been made, so it shows that the menu item
    // really opened one.
    Transform* transform = Transform::SharedIfMade();
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(ShowAndWait(*transform->window()));
    // The blue square is 80 drawing units wide, and ten units make a millimetre, hence 8 mm. Had
    // the red squares been selected too, the width would start at -300 and be far larger.
    EXPECT_EQ(transform->tfWidth()->text(), "8 mm");
    ASSERT_TRUE(CaptureWindow(*transform->window()).save(ScreenshotPath("transform-window-shown.png"), "PNG"));

    Transform::ReleaseShared();
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    // Events left over from closing run here, while the controller and the scheduler still exist.
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace object_tree_real_window_test
