// Help > Reset All Settings asks first, in a window on the screen: the question is on top
// of the drawing window with the keyboard; Escape keeps every setting, Return resets them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "core/Preferences.h"
#include "ui/controls/ActionBridge.h"
#include "ui/services/DialogService.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/DocumentWindow.h"

namespace reset_settings_real_window_test {

namespace {

using namespace RealWindow;


TEST(ResetSettingsRealWindow, TheQuestionIsOnTopWithTheKeysAndEscapeKeepsWhatReturnResets) {
  X11::Client x;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  ScopedMemoryDefaults defaults;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  QtDialogService dialogs;
  SetDialogService(&dialogs);
  {
    AppDelegate delegate;
    SetApplicationChain([&delegate] { return delegate.responderChain(); });
    DocumentBase* document = delegate.documentController().NewDocument();
    ASSERT_NE(document, nullptr);
    DocumentWindow& window = *document->Window();
    window.resize(900, 600);
    ASSERT_TRUE(ShowAndWait(window));
    QAction* reset = nullptr;
    for (QAction* item : window.HelpMenu()->actions())
      if (RoutedActionName(item) == "resetModule:") reset = item;
    ASSERT_NE(reset, nullptr);
    // Both values differ from what the Return pass expects after the reset (rulers shown, units
    // 0), so a kept setting and a reset one cannot be mistaken for each other.
    Runtime::StandardUserDefaults().Set("showRulers", false);
    Runtime::StandardUserDefaults().Set("units", 1);

    // Escape has to come first: it must leave the two values set above in place, and the Return
    // pass then wipes them.
    for (const bool resetting : {false, true}) {
      SCOPED_TRACE(resetting);
      bool asked = false;
      QTimer look;
      // The answer is given from a timer because the question is modal: the trigger below does not
      // come back until it is closed, and the timer goes on firing meanwhile. Each tick looks for
      // a visible message box and does nothing until there is one.
      QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Waiting inside this handler runs events, so the flag and the stopped timer keep a second
        // tick from answering the same question again.
        if (asked || box == nullptr || !box->isVisible()) return;
        asked = true;
        look.stop();
        EXPECT_EQ(box->text(), QStringLiteral("Do you want to reset all settings?"));
        EXPECT_EQ(box->parentWidget(), &window);
        EXPECT_TRUE(WaitFor([&] { return x.InputFocus() == static_cast<xcb_window_t>(box->winId()); }, 3000))
            << "the question does not have the keyboard";
        EXPECT_EQ(QApplication::activeWindow(), box);
        EXPECT_TRUE(CaptureAround(window).save(
            ScreenshotPath(QStringLiteral("reset-settings-question-%1.png").arg(resetting ? "return" : "escape")),
            "PNG"));
        // The box may be destroyed once the key closes it. The guarded pointer then turns null, so
        // the wait never reads a dead object.
        const QPointer<QMessageBox> question = box;
        EXPECT_TRUE(x.TypeKeyWhereFocused(resetting ? kReturn : kEscape));
        if (!WaitFor([&] { return question == nullptr || !question->isVisible(); }, 3000)) {
          ADD_FAILURE() << "the key did not reach the question";
          // Closes the question when the key failed to, so that the trigger returns and the test
          // fails instead of hanging.
          question->reject();
        }
      });
      look.start(20);
      reset->trigger();
      look.stop();
      EXPECT_TRUE(asked);
      // Built after the question is closed, so it shows the settings as the answer left them.
      const KyvSoftware::RorodIdev::Preferences now;
      if (resetting) {
        EXPECT_TRUE(Runtime::StandardUserDefaults().Keys().empty());
        EXPECT_TRUE(now.ShowRulers());
        EXPECT_EQ(now.Units(), 0);
      } else {
        EXPECT_FALSE(now.ShowRulers());
        EXPECT_EQ(now.Units(), 1);
      }
    }
    delegate.documentController().CloseAllDocuments();
    ProcessEvents();
    // The chain's function holds the delegate by reference, so it is taken out before the block
    // ends and the delegate is destroyed.
    SetApplicationChain({});
  }
  // Both services are locals of this test and are registered by address, so the registrations are
  // cleared before they go out of scope.
  SetDialogService(nullptr);
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace reset_settings_real_window_test
