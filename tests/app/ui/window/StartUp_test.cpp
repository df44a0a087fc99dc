// The running application as a user meets it: the main window, numbers written under the
// user's locale, delayed calls on the event loop.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QImage>
#include <QPixmap>

#include "app/ui/TestSupport.h"
#include "document/ApplicationSettingsProvider.h"
#include "document/SVGImportHook.h"
#include "document/selection/ClipboardHooks.h"
#include "export/vectorwriting/SVGGraphicsSaving.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ViewColors.h"
#include "ui/services/ClipboardFunctions.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Application.h"
#include "ui/window/DocumentWindow.h"
#include "vectors/SVGGraphics.h"

namespace start_up_test {

namespace {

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
  // A grabbed pixmap is measured in device pixels and the window in logical ones: at a ratio of 2,
  // a window 900 wide gives a picture 1800 wide.
  EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());

  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  const QString path = folder + "/main-window.png";
  ASSERT_TRUE(shot.save(path, "PNG"));
  // Read back from the disk, so the file itself is checked and not just the result of the save.
  EXPECT_EQ(QImage(path).size(), shot.size());

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  delegate.documentController().CloseAllDocuments();
  ProcessEvents();
}

TEST(StartUpTest, NumbersAreWrittenWithAPointWhateverTheUsersLocale) {
  // With a null locale the call only asks for the current setting and changes nothing.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 12.5);
  EXPECT_STREQ(text, "12.5");
  // The checks above hold under any locale. Those below mean something only when the run began
  // under a locale that writes 12,5 for 12.5.
  if (!g_startedUnderGermanLocale) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The rest of the user's locale stays.
  EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)).rfind("de_DE", 0), 0u);

  KyvSoftware::RorodIdev::EnableMireloSettingsProvider();
  KyvSoftware::Archivers::MemoryStreamRW<> stream;
  KyvSoftware::RorodIdev::SaveSVGGraphics(stream, nullptr, KyvSoftware::RorodIdev::Units_Millimetres);
  const std::string svg(stream.Bytes().begin(), stream.Bytes().end());
  // Makes sure that the output has a decimal number at all; without one, the search for a comma
  // after a zero would pass for nothing.
  EXPECT_NE(svg.find('.'), std::string::npos);
  EXPECT_EQ(svg.find("0,"), std::string::npos);
}

TEST(StartUpTest, QtSchedulerRunsDelayedCallsOnTheEventLoop) {
  QtScheduler scheduler;
  std::string order;
  // Far enough apart that a loaded machine cannot swap b and c between the two calls.
  scheduler.CallAfter(0.3, [&] { order += 'b'; });
  scheduler.CallAfter(0.0, [&] { order += 'a'; });
  const auto cancelled = scheduler.CallAfter(0.01, [&] { order += 'x'; });
  scheduler.Cancel(cancelled);
  Runtime::DelayedCall call(scheduler);
  call.Schedule(0.01, [&] { order += 'y'; });
  // Scheduling again on the same delayed call replaces what was waiting, so y must never run.
  call.Schedule(0.02, [&] { order += 'c'; });
  // Even a delay of zero waits for the event loop; nothing runs inside the scheduling call itself.
  EXPECT_EQ(order, "");
  QElapsedTimer timer;
  timer.start();
  while (order.size() < 3 && timer.elapsed() < 5000) ProcessEvents();
  ProcessEvents(50);  // a cancelled call that still fired would show now
  EXPECT_EQ(order, "acb");
}

}  // namespace

namespace {

TEST(StartUpTest, CoreServicesAreInstalledBeforeTheEventLoop) {
  using namespace KyvSoftware;
  InstallCoreServices();
  {
    // The lock lives only as long as this block, so the settings provider is free again before the
    // drawing is loaded.
    SettingsProvider::Singleton::Lock lock;
    // The application ships none of the engine's data files.
    EXPECT_STREQ(lock.get()->GetSystemFilePathW("SystemFillPatterns"), L"");
  }
  ASSERT_TRUE(static_cast<bool>(RorodIdev::g_loadSVGGraphics));
  QTemporaryDir folder;
  const QString path = folder.filePath("leaf.svg");
  {
    // The block ends the file's life, which closes it and writes out its buffer before the loader
    // opens the same path.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10mm' height='10mm' viewBox='0 0 10 10'>"
               "<rect x='1' y='1' width='5' height='5' fill='red'/></svg>");
  }
  // The wide string is a temporary that lasts until the end of this statement, so its pointer is
  // good for this call only.
  const RorodIdev::SVGLoadResult loaded =
      RorodIdev::g_loadSVGGraphics(path.toStdWString().c_str(), RorodIdev::CurveType_Bezier);
  EXPECT_FALSE(loaded.failed);
  // The hook is global and would otherwise stay set for tests that run later in the same process.
  RorodIdev::g_loadSVGGraphics = nullptr;

  ASSERT_TRUE(RorodIdev::GetClipboardWriteFunction()({1, 2, 3}));
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(RorodIdev::kClipboardMimeType));
  QGuiApplication::clipboard()->clear();
}

TEST(StartUpTest, ViewColoursConvertBothWays) {
  const QColor canvas = ToQColor(KyvSoftware::RorodIdev::Preferences::kCanvasColorDefault);
  EXPECT_EQ(canvas, QColor(230, 245, 255));
  EXPECT_EQ(canvas.spec(), QColor::Rgb);
  // Half of 255 is 127.5 and is expected as 127: the fraction is cut off, not rounded up to 128.
  EXPECT_EQ(ColorToRGB(QColor::fromRgbF(1.0f, 0.5f, 0.0f)), (KyvSoftware::RorodIdev::ColorTriple{255, 127, 0}));
  EXPECT_EQ(ColorToRGB(QColor::fromHsv(0, 255, 255)), (KyvSoftware::RorodIdev::ColorTriple{255, 0, 0}));
  // A default-made QColor is invalid and has no colour of its own; it comes out as black.
  EXPECT_EQ(ColorToRGB(QColor()), (KyvSoftware::RorodIdev::ColorTriple{0, 0, 0}));
}

}  // namespace

}  // namespace start_up_test
