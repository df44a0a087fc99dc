// The program itself quit during an Export tab run: it ends within a second, its recovery
// folder cleaned as after an idle quit. A child process of fyx on the test's X server,
// clicked and typed into as a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "core/ExportTabState.h"
#include "document/DocumentFile.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_quit_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

constexpr std::uint32_t kKeyQ = 0x71;
constexpr int kShapes = 1000;
const QRect kFrame(40, 30, 1000, 700);

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    ProcessEvents(20);
  }
  return true;
}

QByteArray Drawing() {
  const std::unique_ptr<RI::IDocument> grid = RI::ExportTesting::GridOfFilledShapes(kShapes);
  RI::SaveLXFFSource source;
  source.root = grid->RootNode()->Get();
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  EXPECT_FALSE(RI::SaveLXFFV1(out, source));
  return QByteArray(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<qsizetype>(out.Bytes().size()));
}

// Where the Export tab and its filled-embroidery button lie in a window of the frame's
// size: the test's own window of the same program code lays them out as the child's does.
struct Places {
  QPoint exportTab;
  QPoint filled;
};

Places FindPlaces() {
  Places places;
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.NewDocument());
  DocumentWindow& window = *document->Window();
  window.resize(kFrame.size());
  EXPECT_TRUE(RealWindow::ShowAndWait(window));
  ControlPanel& panel = *document->controlPanel();
  QTabBar& bar = *panel.tabView()->tabBar();
  places.exportTab = bar.mapTo(&window, bar.tabRect(ControlPanel::kExportTabIndex).center());
  panel.tabView()->setCurrentIndex(ControlPanel::kExportTabIndex);
  ProcessEvents(100);
  auto* filled = panel.view()->findChild<QRadioButton*>("exportEmbroideryFilledIsEnabled");
  EXPECT_NE(filled, nullptr);
  if (filled != nullptr) places.filled = filled->mapTo(&window, QPoint(8, filled->height() / 2));
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  ProcessEvents(100);
  return places;
}

TEST(ExportQuitRealWindowTest, QuittingDuringAFilledRunEndsTheProgramWithinASecond) {
  X11::Client x;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"home", "config", "state", "files"}) ASSERT_TRUE(QDir(folder.path()).mkpath(name));
  const QString path = folder.filePath("files") + "/lattice.fyx";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Drawing());
  }
  Places places;
  {
    ScopedMemoryDefaults defaults;
    QtScheduler scheduler;
    Runtime::SetMainScheduler(&scheduler);
    places = FindPlaces();
    Runtime::SetMainScheduler(nullptr);
  }

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", folder.filePath("home"));
  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  environment.insert("XDG_STATE_HOME", folder.filePath("state"));
  environment.insert("http_proxy", "http://127.0.0.1:9");
  environment.insert("https_proxy", "http://127.0.0.1:9");
  environment.remove("no_proxy");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(FYX_PROGRAM), {path});
  ASSERT_TRUE(program.waitForStarted(5000));
  const auto kill = qScopeGuard([&] {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished(5000);
    }
  });
  xcb_window_t window = 0;
  WaitFor(
      [&] {
        for (xcb_window_t w : x.WindowsOf(program.processId()))
          if (x.TransientFor(w) == 0 && x.Title(w).contains("lattice.fyx")) window = w;
        return window != 0;
      },
      20000);
  ASSERT_NE(window, 0u);
  x.SetFrame(window, kFrame);
  ASSERT_TRUE(WaitFor([&] { return x.Frame(window) == kFrame; }, 3000));
  ProcessEvents(500);

  // The Export tab, its picture run over, then the filled embroidery.
  x.Press(window, places.exportTab);
  x.Release(window, places.exportTab);
  ProcessEvents(3000);
  x.Press(window, places.filled);
  x.Release(window, places.filled);
  ProcessEvents(500);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QImage running = screen->grabWindow(0, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height()).toImage();
  EXPECT_TRUE(running.save(RealWindow::ScreenshotPath("export-quit-during-run.png"), "PNG"));
  ASSERT_EQ(program.state(), QProcess::Running);

  QElapsedTimer quitting;
  quitting.start();
  ASSERT_TRUE(x.TypeKey(window, kKeyQ, XCB_MOD_MASK_CONTROL));
  ASSERT_TRUE(program.waitForFinished(5000));
  const qint64 took = quitting.elapsed();
  std::fprintf(stderr, "the program ended %lld ms after Ctrl+Q\n", static_cast<long long>(took));
  EXPECT_LT(took, 1000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  const QString recovery = folder.filePath("state") + "/corvian-fyx/recovery";
  EXPECT_EQ(QDir(recovery).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

}  // namespace

}  // namespace export_quit_real_window_test
