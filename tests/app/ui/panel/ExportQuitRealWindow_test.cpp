// The program itself ended during an Export tab run: by Ctrl+Q, by closing its last window,
// and by Ctrl+Q and Don't Save on a changed drawing, it ends at once, without waiting for
// the run (which alone goes on for seconds), its recovery folder cleaned as after an idle
// quit; so too while Export... waits for the run behind its sheet. A child process of fyx
// on the test's X server, clicked and typed into as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "export/ExportAnswers.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/DialogService.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_quit_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

constexpr std::uint32_t kKeyA = 0x61;
constexpr std::uint32_t kKeyG = 0x67;
constexpr std::uint32_t kKeyQ = 0x71;
const QRect kFrame(40, 30, 1000, 700);

QString DrawingName(int shapes, bool lines) {
  return QStringLiteral("lattice-%1%2.fyx").arg(shapes).arg(lines ? "-lines" : "");
}

// Where the Export tab, its mode buttons and the Don't Save button of the question about
// changes lie: the test's own window of the same program code and size lays them out as
// the child's does.
struct Places {
  QPoint exportTab;
  std::array<QPoint, std::size(ExportTabState::kModeKeys)> modes;
  QSize question;
  QPoint dontSave;
  QPoint exportButton;
  // The run's busy bar, and its place as it shows with no run under way.
  QRect busyBar;
  QImage idleBusyBar;
};

Places FindPlaces(const QString& documentName) {
  Places places;
  DocumentController controller([] { return std::make_unique<Document>(); });
  auto* document = static_cast<Document*>(controller.NewDocument());
  // A path, so that the picture is made and its footer says nothing, as the child's does.
  document->pdDoc()->RootNode()->Get()->ChildAdd(
      RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 100, 100), true, 0xFF2266CCu));
  DocumentWindow& window = *document->Window();
  window.resize(kFrame.size());
  EXPECT_TRUE(RealWindow::ShowAndWait(window));
  ControlPanel& panel = *document->controlPanel();
  QTabBar& bar = *panel.tabView()->tabBar();
  places.exportTab = bar.mapTo(&window, bar.tabRect(ControlPanel::kExportTabIndex).center());
  panel.tabView()->setCurrentIndex(ControlPanel::kExportTabIndex);
  ProcessEvents(100);
  for (std::size_t i = 0; i < places.modes.size(); ++i) {
    auto* mode = panel.view()->findChild<QRadioButton*>(ExportTabState::kModeKeys[i]);
    EXPECT_NE(mode, nullptr) << ExportTabState::kModeKeys[i];
    if (mode != nullptr) places.modes[i] = mode->mapTo(&window, QPoint(8, mode->height() / 2));
  }
  // Below the options, in the same place in every mode.
  auto* exportButton = panel.view()->findChild<QPushButton*>("exportButton");
  EXPECT_NE(exportButton, nullptr);
  if (exportButton != nullptr) places.exportButton = exportButton->mapTo(&window, exportButton->rect().center());
  // As the child shows them once its picture is made: nothing said above them.
  EXPECT_TRUE(WaitForExportRun(panel.ets()));
  ProcessEvents(100);
  EXPECT_EQ(panel.exportStatusText(), QString());
  auto* busy = panel.view()->findChild<QWidget*>("exportProgress");
  EXPECT_NE(busy, nullptr);
  if (busy != nullptr) {
    EXPECT_FALSE(busy->isVisible());
    places.busyBar = QRect(busy->mapTo(&window, QPoint(0, 0)), busy->size());
    places.idleBusyBar = RealWindow::CaptureWindow(window).copy(places.busyBar);
  }
  // The program's question, shown and cancelled.
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("Don\u2019t Save")) {
        places.question = box->size();
        places.dontSave = button->mapTo(box, button->rect().center());
      }
    }
    box->reject();
  });
  look.start(50);
  QtDialogService().AskToSaveChanges(&window, documentName);
  look.stop();
  EXPECT_FALSE(places.question.isEmpty());
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  ProcessEvents(100);
  return places;
}

enum class Ending { CtrlQ, CloseWindow, ChangedCtrlQDontSave };

struct Case {
  const char* name;
  int shapes;
  bool lines;
  RI::EExportMode mode;
  int intoRunMs;  // the time from choosing the mode to ending the program
  Ending ending;
  qint64 limitMs;  // from the key or click that ends the program to its end
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Where the program waited for the run to end, it lived on after its last window for as
// long as the step under way took: 1 to 2 s for the filled run of 2,000 shapes, some 25 s
// for the cutting of their lines 1.5 s into it (a run that takes minutes on one core).
// Without that wait it ends in a tenth of a second; the limits leave room for a busy
// machine.
const Case kCases[] = {
    {"filled_1000", 1000, false, RI::EExportMode::EmbroideryFilled, 500, Ending::CtrlQ, 1000},
    {"filled_2000", 2000, false, RI::EExportMode::EmbroideryFilled, 500, Ending::CtrlQ, 2000},
    {"cutting_lines_2000", 2000, true, RI::EExportMode::CuttingMachine, 1500, Ending::CtrlQ, 3000},
    {"cutting_lines_2000_window_closed", 2000, true, RI::EExportMode::CuttingMachine, 1500, Ending::CloseWindow,
     3000},
    {"filled_2000_changed_dont_save", 2000, false, RI::EExportMode::EmbroideryFilled, 500,
     Ending::ChangedCtrlQDontSave, 2000},
};

// The child fyx with its own home, defaults and state folders, and its drawing window.
class Program {
 public:
  Program() {
    for (const char* name : {"home", "config", "state", "files"}) EXPECT_TRUE(QDir(m_folder.path()).mkpath(name));
  }
  ~Program() {
    if (m_program.state() != QProcess::NotRunning) {
      m_program.kill();
      m_program.waitForFinished(5000);
    }
  }

  QString Write(const QString& name, const std::vector<std::uint8_t>& bytes) {
    const QString path = m_folder.filePath("files") + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }

  bool Start(const QString& path, X11::Client& x) {
    m_program.setProcessEnvironment(RealWindow::ChildProgramEnvironment(m_folder.path()));
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(FYX_PROGRAM), {path});
    if (!m_program.waitForStarted(5000)) return false;
    const QString title = QFileInfo(path).fileName();
    RealWindow::WaitFor(
        [&] {
          for (xcb_window_t w : x.WindowsOf(m_program.processId()))
            if (x.TransientFor(w) == 0 && x.Title(w).contains(title)) window = w;
          return window != 0;
        },
        20000);
    return window != 0;
  }

  // Until the process ended, at most the time given: when its last window went and when it
  // ended, in milliseconds from the timer's start; -1 for what did not happen.
  std::pair<qint64, qint64> WaitForEnd(X11::Client& x, const QElapsedTimer& since, int milliseconds) {
    qint64 windowsGone = -1;
    while (since.elapsed() < milliseconds) {
      if (windowsGone < 0 && x.WindowsOf(m_program.processId()).empty()) windowsGone = since.elapsed();
      if (m_program.waitForFinished(5)) return {windowsGone < 0 ? since.elapsed() : windowsGone, since.elapsed()};
    }
    return {windowsGone, -1};
  }

  QString RecoveryFolder() const { return m_folder.filePath("state") + "/corvian-fyx/recovery"; }
  std::int64_t Pid() const { return m_program.processId(); }
  const QProcess& Process() const { return m_program; }

  xcb_window_t window = 0;

 private:
  QTemporaryDir m_folder;
  QProcess m_program;
};

class ExportQuitRealWindowTest : public testing::TestWithParam<Case> {};

TEST_P(ExportQuitRealWindowTest, EndingTheProgramDuringARunEndsItAtOnce) {
  X11::Client x;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  const Case& c = GetParam();
  Places places;
  {
    ScopedMemoryDefaults defaults;
    QtScheduler scheduler;
    Runtime::SetMainScheduler(&scheduler);
    places = FindPlaces(DrawingName(c.shapes, c.lines));
    Runtime::SetMainScheduler(nullptr);
  }
  Program program;
  const QString path = program.Write(DrawingName(c.shapes, c.lines), RI::ExportTesting::LatticeFile(c.shapes, c.lines));
  ASSERT_TRUE(program.Start(path, x));
  const xcb_window_t window = program.window;
  x.SetFrame(window, kFrame);
  ASSERT_TRUE(RealWindow::WaitFor([&] { return x.Frame(window) == kFrame; }, 3000));
  ProcessEvents(500);
  if (c.ending == Ending::ChangedCtrlQDontSave) {
    // Every shape in one group: a change the question asks about.
    ASSERT_TRUE(x.TypeKey(window, kKeyA, XCB_MOD_MASK_CONTROL));
    ProcessEvents(300);
    ASSERT_TRUE(x.TypeKey(window, kKeyG, XCB_MOD_MASK_CONTROL));
    ProcessEvents(500);
  }

  // The Export tab, its picture run over, then the mode.
  x.Press(window, places.exportTab);
  x.Release(window, places.exportTab);
  ProcessEvents(3000);
  const QPoint mode = places.modes[static_cast<std::size_t>(c.mode)];
  x.Press(window, mode);
  x.Release(window, mode);
  ProcessEvents(c.intoRunMs);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QImage running = screen->grabWindow(0, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height()).toImage();
  EXPECT_TRUE(running.save(RealWindow::ScreenshotPath(QStringLiteral("export-quit-during-run-%1.png").arg(c.name)),
                           "PNG"));
  ASSERT_EQ(program.Process().state(), QProcess::Running);

  QElapsedTimer ending;
  switch (c.ending) {
    case Ending::CtrlQ:
      ending.start();
      ASSERT_TRUE(x.TypeKey(window, kKeyQ, XCB_MOD_MASK_CONTROL));
      break;
    case Ending::CloseWindow:
      ending.start();
      x.Close(window);
      break;
    case Ending::ChangedCtrlQDontSave: {
      ASSERT_TRUE(x.TypeKey(window, kKeyQ, XCB_MOD_MASK_CONTROL));
      xcb_window_t question = 0;
      ASSERT_TRUE(RealWindow::WaitFor(
          [&] {
            for (xcb_window_t w : x.WindowsOf(program.Pid()))
              if (x.TransientFor(w) != 0 && x.Frame(w).size() == places.question) question = w;
            return question != 0;
          },
          5000));
      ProcessEvents(300);
      const QImage asked = screen->grabWindow(0, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height()).toImage();
      EXPECT_TRUE(asked.save(RealWindow::ScreenshotPath(QStringLiteral("export-quit-question-%1.png").arg(c.name)),
                             "PNG"));
      ending.start();
      x.Press(question, places.dontSave);
      x.Release(question, places.dontSave);
      break;
    }
  }
  const auto [windowGone, ended] = program.WaitForEnd(x, ending, 15000);
  ASSERT_GE(ended, 0) << "the program did not end";
  std::fprintf(stderr, "%s: the last window went %lld ms after the key or click, the program %lld ms after it\n",
               c.name, static_cast<long long>(windowGone), static_cast<long long>(ended - windowGone));
  EXPECT_LT(ended, c.limitMs);
  EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.Process().exitCode(), 0);
  EXPECT_EQ(QDir(program.RecoveryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Endings, ExportQuitRealWindowTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Export... pressed during a run waits for it behind a "Processing..." sheet, which has the
// keyboard. Ctrl+Q typed there, Ctrl+W, and the window's close button each end the wait
// as its Cancel does and go on: the program ends (the window is its last), asking first
// about a changed drawing.
enum class WaitEnding { CtrlQ, CtrlW, CloseButton, ChangedCtrlQDontSave };

struct WaitCase {
  const char* name;
  WaitEnding ending;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

const WaitCase kWaitCases[] = {
    {"ctrl_q", WaitEnding::CtrlQ},
    {"ctrl_w", WaitEnding::CtrlW},
    {"close_button", WaitEnding::CloseButton},
    {"changed_ctrl_q_dont_save", WaitEnding::ChangedCtrlQDontSave},
};

constexpr std::uint32_t kKeyW = 0x77;

class ExportWaitQuitRealWindowTest : public testing::TestWithParam<WaitCase> {};

// Programs started while it lives run on two cores at most, as a child inherits the
// starting thread's cores: on many, the run can end before the sheet has the keyboard, and
// the key then meets the file dialog that follows it.
class ChildrenOnTwoCores {
 public:
  ChildrenOnTwoCores() {
    CPU_ZERO(&m_was);
    if (sched_getaffinity(0, sizeof(m_was), &m_was) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
      if (CPU_ISSET(cpu, &m_was)) {
        CPU_SET(cpu, &two);
        ++taken;
      }
    m_set = sched_setaffinity(0, sizeof(two), &two) == 0;
  }
  ~ChildrenOnTwoCores() {
    if (m_set) sched_setaffinity(0, sizeof(m_was), &m_was);
  }
  ChildrenOnTwoCores(const ChildrenOnTwoCores&) = delete;
  ChildrenOnTwoCores& operator=(const ChildrenOnTwoCores&) = delete;

 private:
  cpu_set_t m_was;
  bool m_set = false;
};

TEST_P(ExportWaitQuitRealWindowTest, QuittingOrClosingWhileExportWaitsForTheRunEndsTheWaitAndGoesOn) {
  X11::Client x;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  const WaitCase& c = GetParam();
  // The cutting of 2,000 shapes' lines on two cores: a run long enough for the sheet to
  // wait on it (1,000 may be over before the sheet comes).
  constexpr int kShapes = 2000;
  Places places;
  {
    ScopedMemoryDefaults defaults;
    QtScheduler scheduler;
    Runtime::SetMainScheduler(&scheduler);
    places = FindPlaces(DrawingName(kShapes, true));
    Runtime::SetMainScheduler(nullptr);
  }
  Program program;
  const QString path = program.Write(DrawingName(kShapes, true), RI::ExportTesting::LatticeFile(kShapes, true));
  {
    const ChildrenOnTwoCores twoCores;
    ASSERT_TRUE(program.Start(path, x));
  }
  const xcb_window_t window = program.window;
  x.SetFrame(window, kFrame);
  ASSERT_TRUE(RealWindow::WaitFor([&] { return x.Frame(window) == kFrame; }, 3000));
  ProcessEvents(500);
  if (c.ending == WaitEnding::ChangedCtrlQDontSave) {
    ASSERT_TRUE(x.TypeKey(window, kKeyA, XCB_MOD_MASK_CONTROL));
    ProcessEvents(300);
    ASSERT_TRUE(x.TypeKey(window, kKeyG, XCB_MOD_MASK_CONTROL));
    ProcessEvents(500);
  }
  // The Export tab and its picture, whose success enables Export..., then the cutting run,
  // and Export... during it. The busy bar tells whether a run is under way.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const auto busy = [&] {
    const QRect bar = places.busyBar.translated(kFrame.topLeft());
    const QImage now = screen->grabWindow(0, bar.x(), bar.y(), bar.width(), bar.height()).toImage();
    const int changed = RealWindow::ChangedPixels(places.idleBusyBar.convertToFormat(now.format()), now);
    return changed < 0 || changed * 20 > bar.width() * bar.height() / 4;
  };
  x.Press(window, places.exportTab);
  x.Release(window, places.exportTab);
  ProcessEvents(500);
  ASSERT_TRUE(RealWindow::WaitFor([&] { return !busy(); }, 20000)) << "the picture run did not end";
  const QPoint mode = places.modes[static_cast<std::size_t>(RI::EExportMode::CuttingMachine)];
  x.Press(window, mode);
  x.Release(window, mode);
  ASSERT_TRUE(RealWindow::WaitFor(busy, 5000)) << "no run under way";
  ProcessEvents(300);
  x.Press(window, places.exportButton);
  x.Release(window, places.exportButton);
  xcb_window_t sheet = 0;
  ASSERT_TRUE(RealWindow::WaitFor(
      [&] {
        for (xcb_window_t w : x.WindowsOf(program.Pid()))
          if (x.TransientFor(w) == window) sheet = w;
        return sheet != 0 && x.InputFocus() == sheet;
      },
      5000))
      << "no sheet with the keyboard";
  ProcessEvents(300);
  const QImage waiting = screen->grabWindow(0, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height()).toImage();
  EXPECT_TRUE(
      waiting.save(RealWindow::ScreenshotPath(QStringLiteral("export-wait-quit-sheet-%1.png").arg(c.name)), "PNG"));
  ASSERT_EQ(program.Process().state(), QProcess::Running);

  QElapsedTimer ending;
  switch (c.ending) {
    case WaitEnding::CtrlQ:
      ending.start();
      ASSERT_TRUE(x.TypeKeyWhereFocused(kKeyQ, XCB_MOD_MASK_CONTROL));
      break;
    case WaitEnding::CtrlW:
      ending.start();
      ASSERT_TRUE(x.TypeKeyWhereFocused(kKeyW, XCB_MOD_MASK_CONTROL));
      break;
    case WaitEnding::CloseButton:
      ending.start();
      x.Close(window);
      break;
    case WaitEnding::ChangedCtrlQDontSave: {
      ASSERT_TRUE(x.TypeKeyWhereFocused(kKeyQ, XCB_MOD_MASK_CONTROL));
      xcb_window_t question = 0;
      ASSERT_TRUE(RealWindow::WaitFor(
          [&] {
            for (xcb_window_t w : x.WindowsOf(program.Pid()))
              if (x.TransientFor(w) != 0 && x.Frame(w).size() == places.question) question = w;
            return question != 0 && x.InputFocus() == question;
          },
          5000))
          << "no question about the changes with the keyboard";
      ProcessEvents(300);
      const QImage asked = screen->grabWindow(0, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height()).toImage();
      EXPECT_TRUE(
          asked.save(RealWindow::ScreenshotPath(QStringLiteral("export-wait-quit-question-%1.png").arg(c.name)), "PNG"));
      ending.start();
      x.Press(question, places.dontSave);
      x.Release(question, places.dontSave);
      break;
    }
  }
  const auto [windowGone, ended] = program.WaitForEnd(x, ending, 10000);
  ASSERT_GE(ended, 0) << "the program did not end";
  std::fprintf(stderr, "%s: the last window went %lld ms after the key or click, the program %lld ms after it\n",
               c.name, static_cast<long long>(windowGone), static_cast<long long>(ended - windowGone));
  EXPECT_LT(ended, 3000);
  EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.Process().exitCode(), 0);
  EXPECT_EQ(QDir(program.RecoveryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

INSTANTIATE_TEST_SUITE_P(Endings, ExportWaitQuitRealWindowTest, testing::ValuesIn(kWaitCases),
                         [](const testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace export_quit_real_window_test
