// The running application as a user meets it: the main window, numbers written under the
// user's locale, delayed calls on the event loop.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "TestSupport.h"
#include "document/ApplicationSettingsProvider.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/ActionBridge.h"
#include "ui/AppDelegate.h"
#include "ui/DocumentWindow.h"
#include "ui/QtScheduler.h"
#include "vectors/SVGGraphics.h"

namespace {

// The stores and scripted dialogs are set up before the delegate, and as locals end in reverse
// order, they outlive it and its documents.
TEST(StartUpTest, MainWindowScreenshotIsWrittenToTheBuildFolder) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  AppDelegate delegate;
  DocumentBase* document = delegate.documentController().NewDocument();
  DocumentWindow* window = document->Window();
  ASSERT_NE(window, nullptr);
  ProcessEvents();
  const QPixmap shot = window->grab();
  ASSERT_FALSE(shot.isNull());
  // grab() counts device pixels while size() counts logical ones: at a ratio of 2, an 800x600
  // window gives a shot of 1600x1200.
  EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());

  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + "/main-window.png";
  ASSERT_TRUE(shot.save(path, "PNG"));
  // Reading the file back proves it decodes; an unreadable one would give a null image of size
  // 0x0.
  EXPECT_EQ(QImage(path).size(), shot.size());

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  delegate.documentController().CloseAllDocuments();
  ProcessEvents();
}

TEST(StartUpTest, NumbersAreWrittenWithAPointWhateverTheUsersLocale) {
  // With a null locale, setlocale only reports the current setting and changes nothing.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 12.5);
  EXPECT_STREQ(text, "12.5");
  if (!g_startedUnderGermanLocale) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The rest of the user's locale stays.
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)).rfind("de_DE", 0), 0u);

  KyvSoftware::RorodIdev::EnableMireloSettingsProvider();
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  KyvSoftware::RorodIdev::SaveSVGGraphics(stream, nullptr, KyvSoftware::RorodIdev::Units_Millimetres);
  const std::string svg(stream.Bytes().begin(), stream.Bytes().end());
  EXPECT_NE(svg.find('.'), std::string::npos);
  // Written with a decimal comma, 0.5 would become 0,5, which this search would find.
  EXPECT_EQ(svg.find("0,"), std::string::npos);
}

TEST(StartUpTest, QtSchedulerRunsDelayedCallsOnTheEventLoop) {
  QtScheduler scheduler;
  std::string order;
  scheduler.CallAfter(0.03, [&] { order += 'b'; });
  scheduler.CallAfter(0.0, [&] { order += 'a'; });
  const auto cancelled = scheduler.CallAfter(0.01, [&] { order += 'x'; });
  // Cancelled before any event runs, so its 'x' must not appear although its delay is shorter than
  // that of 'b'.
  scheduler.Cancel(cancelled);
  Runtime::DelayedCall call(scheduler);
  call.Schedule(0.01, [&] { order += 'y'; });
  // Scheduling the same DelayedCall again replaces its pending call, so 'y' is dropped. What is
  // left runs by delay, not by order of request: 'a' at 0 s, 'c' at 0.02 s, 'b' at 0.03 s.
  call.Schedule(0.02, [&] { order += 'c'; });
  EXPECT_EQ(order, "");
  ProcessEvents(120);
  EXPECT_EQ(order, "acb");
}

}  // namespace
