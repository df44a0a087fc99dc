// The Design and View tabs in a window on the screen, over a sample drawing: everything
// selected, a line width picked from the popup, line and fill of one path swapped; then a new design
// size typed and applied, and the background fade moved to its end. Screenshots of both tabs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/objecttree/FilmstripTreeOutline.h"
#include "ui/objecttree/FilmstripTreeVC.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace design_view_real_window_test {

namespace {

using namespace RealWindow;

void TypeInto(QLineEdit& field, const QString& text) {
  QTest::mouseDClick(&field, Qt::LeftButton);
  field.selectAll();
  QTest::keyClicks(&field, text);
  ProcessEvents(50);
}

TEST(DesignViewRealWindow, AWidthIsPickedTheColoursSwappedAndTheDesignResizedAndFaded) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  {
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto* document = static_cast<Document*>(controller.OpenDocument(QStringLiteral(FYX_EXAMPLES_DIR "/picture.fyx")));
    ASSERT_NE(document, nullptr);
    DocumentWindow& window = *document->Window();
    window.resize(1200, 820);
    ASSERT_TRUE(ShowAndWait(window));
    ControlPanel& panel = *document->controlPanel();
    QTabWidget& tabs = *panel.tabView();
    QWidget* canvas = document->mainView();

    ClickTab(tabs, 0);
    ASSERT_EQ(tabs.currentIndex(), 0);
    ASSERT_TRUE(ApplicationRouter().SendAction("selectAll:"));
    ProcessEvents(200);

    // The widest line, picked from the open popup as a user picks it.
    QComboBox& widths = *panel.dtLineWidthButton();
    ASSERT_TRUE(widths.isEnabled());
    const int widest = widths.count() - 1;
    ASSERT_EQ(widths.itemText(widest), QStringLiteral("10 mm"));
    const QImage before = canvas->grab().toImage();
    widths.showPopup();
    ProcessEvents(200);
    QAbstractItemView& list = *widths.view();
    const QModelIndex entry = list.model()->index(widest, 0);
    list.scrollTo(entry);
    ProcessEvents(50);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(entry).center());
    ProcessEvents(200);
    EXPECT_TRUE(document->IsDocumentEdited());
    WindowUpdateTicker::WindowDidUpdate().Notify(&window);
    ProcessEvents(100);
    EXPECT_EQ(widths.currentIndex(), widest);
    EXPECT_GT(ChangedPixels(before, canvas->grab().toImage()), 500);

    // Sun and hill differ in colour: nothing to swap until the sun alone is picked in the
    // object list.
    auto& swap = *panel.view()->findChild<QPushButton*>("dtSwapColor");
    EXPECT_FALSE(swap.isEnabled());
    FilmstripOutlineView& outline = *document->filmstrip()->outlineView();
    const QModelIndex sunRow = outline.outlineModel().indexForItem(outline.itemAtRow(0), 2);
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, Qt::NoModifier, outline.visualRect(sunRow).center());
    ProcessEvents(200);
    WindowUpdateTicker::WindowDidUpdate().Notify(&window);
    ProcessEvents(100);
    ASSERT_TRUE(swap.isEnabled());
    const QImage widened = canvas->grab().toImage();
    QTest::mouseClick(&swap, Qt::LeftButton);
    ProcessEvents(200);
    EXPECT_GT(ChangedPixels(widened, canvas->grab().toImage()), 500);
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("design-tab.png"), "PNG"));

    // The View tab: a design of 300 x 200 mm, and the picture shown at the fade's end, whole.
    ClickTab(tabs, 1);
    ASSERT_EQ(tabs.currentIndex(), 1);
    TypeInto(*panel.vtDesignWidthTf(), QStringLiteral("300"));
    TypeInto(*panel.vtDesignHeightTf(), QStringLiteral("200"));
    QTest::mouseClick(panel.view()->findChild<QPushButton*>("designSizeApply"), Qt::LeftButton);
    ProcessEvents(200);
    EXPECT_EQ(document->pdDoc()->Properties()->GetDocumentSize(), (KyvSoftware::CommonTypes::SizeI{3000, 2000}));
    EXPECT_EQ(document->mainView()->documentSize().width, 3000);

    QSlider& fade = *panel.backgroundFadeSlider();
    ASSERT_TRUE(fade.isEnabled());
    const QImage unfaded = canvas->grab().toImage();
    fade.setFocus();
    QTest::keyClick(&fade, Qt::Key_End);
    ProcessEvents(200);
    EXPECT_EQ(fade.value(), fade.maximum());
    EXPECT_EQ(fade.toolTip(), QStringLiteral("Fade Background (%1%)").arg(fade.maximum()));
    EXPECT_GT(ChangedPixels(unfaded, canvas->grab().toImage()), 500);
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("view-tab.png"), "PNG"));

    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace design_view_real_window_test
