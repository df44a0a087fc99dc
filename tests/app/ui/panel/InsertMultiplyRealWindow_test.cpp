// The Insert and Multiply tabs in a window on the screen: lettering typed and inserted,
// a shape picked from the popover and inserted, then repeated around a circle and
// finished. Screenshots of both tabs, the family popup and the shape popover.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "core/MultiplyTabState.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "draw/Root.h"
#include "ui/panel/ControlPanel.h"
#include "ui/panel/ShapePopover.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace insert_multiply_real_window_test {

namespace {

using namespace RealWindow;

// Counts direct children of the root node, so a block of lettering counts as one, however many
// letters it holds.
int Children(Document& document) { return static_cast<int>(document.pdDoc()->RootNode()->Get()->GetKids().size()); }

TEST(InsertMultiplyRealWindow, LetteringAndAShapeAreInsertedAndTheShapeRepeatedAroundACircle) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  // The scheduler is set before the controller exists and unset after the inner block ends, so the
  // document and its window are gone while it is still in place.
  Runtime::SetMainScheduler(&scheduler);
  {
    // The factory makes Document objects, which is what allows the static_cast on the result of
    // NewDocument.
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto& document = *static_cast<Document*>(controller.NewDocument());
    DocumentWindow& window = *document.Window();
    window.resize(1200, 820);
    ASSERT_TRUE(ShowAndWait(window));
    ControlPanel& panel = *document.controlPanel();
    QTabWidget& tabs = *panel.tabView();

    ClickTab(tabs, 2);
    ASSERT_EQ(tabs.currentIndex(), 2);
    auto* field = panel.view()->findChild<QPlainTextEdit*>("itFontTextField");
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Corvian"));
    QTest::keyClick(field, Qt::Key_Return);
    // Two lines, seven letters and three, which must still arrive in the drawing as one child of
    // the root.
    QTest::keyClicks(field, QStringLiteral("FYX"));
    const int family = panel.itFontPicker()->findText(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(family, 0);
    panel.itFontPicker()->setCurrentIndex(family);
    // Qt sends activated when a user picks an entry, not when code sets the index, so the signal
    // is emitted by hand for the panel to take the choice.
    emit panel.itFontPicker()->activated(family);
    // Looked up after the family was chosen, because the typeface list is filled from the current
    // family.
    const int bold = panel.itTypefacePicker()->findText(QStringLiteral("Bold"));
    ASSERT_GE(bold, 0);
    panel.itTypefacePicker()->setCurrentIndex(bold);
    emit panel.itTypefacePicker()->activated(bold);

    // The family popup shows each family in its face.
    panel.itFontPicker()->showPopup();
    ProcessEvents(200);
    // The popup is a window of its own, so it is reached from its view and captured apart from the
    // document window.
    QWidget* familyList = panel.itFontPicker()->view()->window();
    ASSERT_TRUE(familyList->isVisible());
    ASSERT_TRUE(CaptureWindow(*familyList).save(ScreenshotPath("insert-family-popup.png"), "PNG"));
    panel.itFontPicker()->hidePopup();
    ProcessEvents(100);

    auto* apply = panel.view()->findChild<QPushButton*>("letteringApply");
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    ProcessEvents(100);
    ASSERT_EQ(Children(document), 1);

    // A shape picked from the popover, then inserted.
    QAbstractButton* choose = panel.shapeSelectButton();
    QTest::mouseClick(choose, Qt::LeftButton);
    ProcessEvents(200);
    KyvShapePopover& popover = *panel.shapePopover();
    ASSERT_TRUE(popover.popover()->isVisible());
    ASSERT_TRUE(CaptureWindow(*popover.popover()).save(ScreenshotPath("insert-shape-popover.png"), "PNG"));
    QListView* cells = popover.collectionView();
    // Rows count from zero, so row 14 is the fifteenth cell. It is scrolled into view first,
    // because visualRect gives a place relative to the viewport and a click on a cell outside it
    // would miss.
    const QModelIndex star = popover.arrangedObjects().index(14, 0);
    cells->scrollTo(star);
    QTest::mouseClick(cells->viewport(), Qt::LeftButton, {}, cells->visualRect(star).center());
    ProcessEvents(100);
    ASSERT_FALSE(popover.popover()->isVisible());
    ASSERT_EQ(panel.insertTabState()->selectedShapeIndex(), 14);
    QTest::mouseClick(panel.view()->findChild<QPushButton*>("applyShape"), Qt::LeftButton);
    ProcessEvents(200);
    ASSERT_EQ(Children(document), 2);
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("insert-tab.png"), "PNG"));

    // Eight copies of the shape around the drawing's centre.
    ClickTab(tabs, 4);
    ASSERT_EQ(tabs.currentIndex(), 4);
    QWidget* canvas = document.mainView();
    // Grabbed after the tab change and before Apply, so that the difference counted later comes
    // from the preview.
    const QImage before = canvas->grab().toImage();
    panel.mtModeControl()->performClick(0);
    // The count is set by key on the tab's state in place of moving the slider, before Apply
    // starts the preview.
    panel.mts().SetValueForKey("circleRepeats", Runtime::Value(8.0));
    QTest::mouseClick(panel.view()->findChild<QPushButton*>("multiplyModeApply"), Qt::LeftButton);
    ProcessEvents(300);
    // Apply starts a preview and Finish turns it into nodes. While it runs GetMultiplyMode holds a
    // value, and afterwards it is null again.
    ASSERT_NE(document.pdDoc()->Multiply()->GetMultiplyMode(), nullptr);
    const QImage previewed = canvas->grab().toImage();
    EXPECT_GT(ChangedPixels(before, previewed), 200);
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("multiply-tab.png"), "PNG"));
    QTest::mouseClick(panel.view()->findChild<QPushButton*>("multiplyModeFinish"), Qt::LeftButton);
    ProcessEvents(100);
    // The lettering remains one child and the shape becomes eight: 1 + 8 = 9. The original shape
    // is counted among the eight.
    EXPECT_EQ(Children(document), 9);
    EXPECT_EQ(document.pdDoc()->Multiply()->GetMultiplyMode(), nullptr);

    // Marks the document as unchanged before closing, so that no unsaved work is left to ask
    // about.
    document.UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace insert_multiply_real_window_test
