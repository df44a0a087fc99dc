// The Export tab's run in a window on the screen: the window answers while the export
// object is made and processed, and a change of the drawing during the run ends in the
// preview of the newer drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <time.h>

#include <cstdio>
#include <memory>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "document/DocumentNotifications.h"
#include "document/IProperties.h"
#include "export/ExportAnswers.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_run_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using namespace RealWindow;

constexpr int kShapes = 80;

// The longest time between two ticks of a 1 ms timer while it runs, and the most time
// the window's thread itself worked between two ticks (a gap may also be other threads'
// and programs' turn on a busy machine).
class GapWatch {
 public:
  GapWatch() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed(), worked = ThreadNanoseconds();
      if (m_counting) {
        m_longest = std::max(m_longest, now - m_last);
        m_longestWork = std::max(m_longestWork, worked - m_lastWorked);
      }
      m_last = now;
      m_lastWorked = worked;
    });
  }
  void Start() {
    m_clock.start();
    Resume();
    m_longest = 0;
    m_longestWork = 0;
    m_timer.start(1);
  }
  // Not counted: what the test itself holds the window for.
  void Pause() { m_counting = false; }
  void Resume() {
    m_last = m_clock.nsecsElapsed();
    m_lastWorked = ThreadNanoseconds();
    m_counting = true;
  }
  void Stop() { m_timer.stop(); }
  double LongestMilliseconds() const { return static_cast<double>(m_longest) / 1e6; }
  double LongestWorkMilliseconds() const { return static_cast<double>(m_longestWork) / 1e6; }

 private:
  static qint64 ThreadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
  }

  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0, m_lastWorked = 0;
  qint64 m_longest = 0, m_longestWork = 0;
  bool m_counting = true;
};

TEST(ExportRunRealWindow, TheWindowAnswersDuringARunAndShowsTheNewestDrawing) {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  {
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto* document = static_cast<Document*>(controller.NewDocument());
    const std::unique_ptr<RI::IDocument> grid = RI::ExportTesting::GridOfFilledShapes(kShapes);
    document->pdDoc()->RootNode()->Set(grid->RootNode()->CloneAndFinalise());
    document->pdDoc()->Properties()->SetDocumentSize({4600, 4600});
    DocumentWindow& window = *document->Window();
    window.resize(1100, 760);
    ASSERT_TRUE(ShowAndWait(window));
    ControlPanel& panel = *document->controlPanel();
    QTabWidget& tabs = *panel.tabView();
    ClickTab(tabs, ControlPanel::kExportTabIndex);
    ASSERT_TRUE(WaitForExportRun(panel.ets()));

    GapWatch watch;
    watch.Start();
    QElapsedTimer clock;
    clock.start();
    auto* filled = panel.view()->findChild<QRadioButton*>("exportEmbroideryFilledIsEnabled");
    ASSERT_NE(filled, nullptr);
    QTest::mouseClick(filled, Qt::LeftButton, {}, QPoint(8, filled->height() / 2));
    // One mode shows checked at once, with the run's busy bar.
    ASSERT_TRUE(panel.ets().runIsUnderWay());
    for (const char* key : ExportTabState::kModeKeys) {
      EXPECT_EQ(panel.view()->findChild<QRadioButton*>(key)->isChecked(), key == filled->objectName()) << key;
    }
    // Shown at once, while the run is surely under way: on a fast machine a run of so few
    // shapes may be over within the events that follow.
    EXPECT_TRUE(panel.view()->findChild<QProgressBar*>("exportProgress")->isVisible());
    EXPECT_EQ(panel.exportStatusText(), "Processing\u2026");
    ProcessEvents(30);
    watch.Pause();
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("export-run-under-way.png"), "PNG"));
    watch.Resume();

    // The drawing changes during the run: a third of the shapes go.
    RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
    while (root.GetKids().size() > static_cast<std::size_t>(kShapes * 2 / 3))
      root.ChildRemove(static_cast<unsigned>(root.GetKids().size() - 1));
    RI::g_ntfyObjectAppearanceDidChange(document->pdDoc(), nullptr);
    ASSERT_TRUE(WaitForExportRun(panel.ets()));
    ProcessEvents(100);
    watch.Stop();
    const double settled = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::fprintf(stderr, "run settled after %.0f ms; a 1 ms timer's longest gap %.1f ms, the most the window's "
                 "thread worked in one %.1f ms\n", settled, watch.LongestMilliseconds(), watch.LongestWorkMilliseconds());
    // The run itself takes some hundreds of milliseconds; what the window's thread does
    // meanwhile is a few, also under the sanitizers on a loaded machine.
    EXPECT_LT(watch.LongestWorkMilliseconds(), 60.0);
    EXPECT_LT(watch.LongestMilliseconds(), 250.0);
    ASSERT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();
    EXPECT_TRUE(panel.view()->findChild<QProgressBar*>("exportProgress")->isHidden());
    ASSERT_TRUE(CaptureWindow(window).save(ScreenshotPath("export-run-newest.png"), "PNG"));

    // The preview shown is that of the newer drawing.
    RI::ExportRun run;
    ASSERT_TRUE(run.Start(RI::EExportMode::EmbroideryFilled, *document->pdDoc(), "",
                          ExportCreationParameters(RI::EExportMode::EmbroideryFilled, panel.exportOptions(), false))
                    .Succeeded());
    ASSERT_NE(panel.ets().exportObject(), nullptr);
    EXPECT_EQ(RI::ExportTesting::detail::PreviewAnswer(*panel.ets().exportObject(), "shown"),
              RI::ExportTesting::detail::PreviewAnswer(*run.Export(), "shown"));

    controller.CloseAllDocuments();
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace export_run_real_window_test
