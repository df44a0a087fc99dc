// The window's toolbar on the screen at the size a new window has: every item in view,
// none in the overflow menu, and its help button, with no browser to open the page, says
// so over the window with the page's address. Under Xvfb the screenshots go to
// build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "core/OnlineAddresses.h"
#include "core/OnlineHelp.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace toolbar_real_window_test {

namespace {

using RealWindow::CaptureAround;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

TEST(ToolbarRealWindow, AtTheDefaultSizeEveryItemShowsAndHelpWithoutABrowserGivesTheAddress) {
  ScopedMemoryDefaults defaults;
  Runtime::ForgetHelpSettings();
  RecordingUrlOpener opener(false);
  {
    AppDelegate delegate;
    SetApplicationChain([&delegate] { return delegate.responderChain(); });
    auto& document = *static_cast<Document*>(delegate.documentController().NewDocument());
    DocumentWindow& window = *document.Window();
    // The offscreen screen is smaller than a new window.
    window.resize(DocumentWindow::kDefaultSize);
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_EQ(window.size(), DocumentWindow::kDefaultSize);

    QToolBar& toolbar = *document.toolbar();
    const QRect bar = toolbar.rect();
    int shown = 0;
    for (QAction* action : toolbar.actions()) {
      QWidget* item = toolbar.widgetForAction(action);
      if (item == nullptr) continue;
      EXPECT_TRUE(item->isVisible()) << item->objectName().toStdString();
      EXPECT_TRUE(bar.contains(item->geometry())) << item->objectName().toStdString();
      ++shown;
    }
    EXPECT_GE(shown, 10);
    const auto* overflow = toolbar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(overflow == nullptr || !overflow->isVisible()) << "items in the overflow menu";
    EXPECT_TRUE(CaptureAround(window).save(ScreenshotPath("toolbar-default-size.png"), "PNG"));

    // Its help: nothing opens, and the alert over the window says where the page is.
    auto* help = toolbar.findChild<QPushButton*>(QStringLiteral("toolbar_help"));
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    QMessageBox* alert = nullptr;
    QElapsedTimer timer;
    timer.start();
    while (alert == nullptr && timer.elapsed() < 3000) {
      ProcessEvents(20);
      alert = window.findChild<QMessageBox*>();
    }
    ASSERT_NE(alert, nullptr);
    const QString address = QString::fromUtf8(Runtime::BuiltInHelpBaseAddress()) + "index.html#rhmapid=ToolbarHelp";
    EXPECT_EQ(opener.opened, std::vector<QString>{address});
    EXPECT_EQ(alert->text(), "The help page could not be shown.");
    EXPECT_TRUE(alert->informativeText().endsWith(address)) << alert->informativeText().toStdString();
    // The address can be copied from it.
    EXPECT_TRUE(alert->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    ProcessEvents(300);
    EXPECT_TRUE(CaptureAround(window).save(ScreenshotPath("toolbar-help-without-a-browser.png"), "PNG"));
    alert->button(QMessageBox::Ok)->click();
    ProcessEvents(50);

    document.UpdateChangeCount(DocumentBase::ChangeCleared);
    delegate.documentController().CloseAllDocuments();
    ProcessEvents();
    SetApplicationChain({});
  }
  Runtime::ForgetHelpSettings();
}

}  // namespace

}  // namespace toolbar_real_window_test
