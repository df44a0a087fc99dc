// The application on drawings of 50 to 2,000 filled shapes (the drawing of the export run's
// benchmark) in a window, driven as the real-window tests drive it, offscreen. Each figure
// is how long the window is blocked: the longest the main thread is busy before the event
// loop comes round, in the main thread's processor time (what other programs take of a
// shared core does not count, nor a worker thread's work), over the call itself and the
// loop's passes in the 1.5 s after it (the thumbnails come 0.5 s after a rebuild):
//   open (the benchmark's time): File > Open of the drawing;
//   rebuild: a content change in the Design tab;
//   filled: "Filled embroidery" chosen in the Export tab, the export run;
//   exportRebuild: a content change while the Export tab shows it;
//   pan, zoom: the longest repaint of the export preview, or pass after it, while the
//     canvas is scrolled at the designs' fit and two zoom steps in, and while it zooms;
//   settle: the longest wall time from such a step to the canvas's last paint after it.
// Beyond 600 shapes the drawing is too large to stitch: the export says so at once, and
// there is no preview to repaint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/ui/TestHome.h"
#include "app/ui/TestSupport.h"
#include "core/Scheduler.h"
#include "document/DocumentFile.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

bool g_startedUnderGermanLocale = false;

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Clock = std::chrono::steady_clock;

double MainThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest pass of the event loop within the next `milliseconds`; between passes with
// nothing to do the loop waits a little, as an idle one does.
double LongestPass(int milliseconds) {
  double longest = 0;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < end) {
    const double start = MainThreadMilliseconds();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double pass = MainThreadMilliseconds() - start;
    longest = std::max(longest, pass);
    if (pass < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return longest;
}

// How long the window is blocked by the call and what follows it.
template <class Call>
double Blocked(Call&& call, int after = 1500) {
  const double start = MainThreadMilliseconds();
  call();
  const double itself = MainThreadMilliseconds() - start;
  return std::max(itself, LongestPass(after));
}

// The drawing of n filled shapes as a file, in a drawing area that holds it (the shapes
// start at the origin, the area is centred on it).
QString WriteDrawing(const QTemporaryDir& folder, int shapes) {
  const std::unique_ptr<RI::IDocument> drawing = RI::ExportTesting::RowsOfFilledShapes(shapes);
  const int rows = (shapes + 9) / 10;
  RI::SaveLXFFSource source;
  source.documentSize = KyvSoftware::CommonTypes::SizeI{2 * 4200, 2 * (400 * rows + 200)};
  source.root = drawing->RootNode()->Get();
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  if (RI::SaveLXFFV1(out, source)) return {};
  const QString path = folder.filePath(QStringLiteral("shapes-%1.fyx").arg(shapes));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const auto& bytes = out.Bytes();
  if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    return {};
  return path;
}

// Notes when the canvas last painted.
class PaintClock : public QObject {
 public:
  explicit PaintClock(QWidget& canvas) { canvas.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) last = Clock::now();
    return false;
  }
  Clock::time_point last;
};

struct PreviewFigures {
  double pan = 0;
  double zoom = 0;
  double settle = 0;
};

PreviewFigures PreviewRepaints(LXView& canvas) {
  PreviewFigures figures;
  PaintClock paints(canvas);
  // The repaint after the step and the passes after it; the wall time to the last paint.
  const auto step = [&](double& figure, auto&& change) {
    const Clock::time_point start = Clock::now();
    change();
    figure = std::max(figure, Blocked([&] { canvas.repaint(); }, 500));
    figures.settle = std::max(figures.settle, std::chrono::duration<double, std::milli>(paints.last - start).count());
  };
  LXScrollView& scroll = *canvas.enclosingScrollView();
  const auto pan = [&] {
    for (int i = 0; i < 6; ++i) {
      QScrollBar* bar = i % 2 == 0 ? scroll.verticalScrollBar() : scroll.horizontalScrollBar();
      step(figures.pan, [&] { bar->setValue(bar->value() + (i < 4 ? 40 : -40)); });
    }
  };
  double unused = 0;
  step(unused, [&] { canvas.zaZoomToDesigns(); });
  pan();
  for (int i = 0; i < 2; ++i) step(figures.zoom, [&] { canvas.zaZoomIn(); });
  pan();
  for (int i = 0; i < 4; ++i) step(figures.zoom, [&] { canvas.zaZoomOut(); });
  return figures;
}

void Window(benchmark::State& state) {
  const int shapes = static_cast<int>(state.range(0));
  const QTemporaryDir folder;
  const QString path = WriteDrawing(folder, shapes);
  if (path.isEmpty()) {
    state.SkipWithError("the drawing could not be written");
    return;
  }
  double open = 0, rebuild = 0, filled = 0, exportRebuild = 0;
  bool stitched = false;
  PreviewFigures preview;
  for (auto _ : state) {
    ScopedMemoryDefaults defaults;
    ScriptedDialogs dialogs;
    DocumentController controller([] { return std::make_unique<Document>(); });
    Document* document = nullptr;
    open = Blocked([&] { document = dynamic_cast<Document*>(controller.OpenDocument(path)); });
    if (document == nullptr) {
      state.SkipWithError("the drawing did not open");
      return;
    }
    RI::IDocument& drawing = *document->pdDoc();
    rebuild = Blocked([&] { RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr); });

    ControlPanel& panel = *document->controlPanel();
    panel.tabView()->setCurrentIndex(ControlPanel::kExportTabIndex);
    LongestPass(100);
    auto* button = panel.view()->findChild<QRadioButton*>(QStringLiteral("exportEmbroideryFilledIsEnabled"));
    if (button == nullptr) {
      state.SkipWithError("no filled embroidery button");
      return;
    }
    filled = Blocked([&] { button->click(); });
    stitched = panel.exportProcessingSucceeded();
    exportRebuild = Blocked([&] { RI::g_ntfyObjectAppearanceDidChange(&drawing, nullptr); });
    if (stitched) preview = PreviewRepaints(*document->mainView());

    state.SetIterationTime(open / 1000);
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    LongestPass(50);
  }
  state.counters["open_ms"] = open;
  state.counters["rebuild_ms"] = rebuild;
  state.counters["filled_ms"] = filled;
  state.counters["exportRebuild_ms"] = exportRebuild;
  state.counters["stitched"] = stitched ? 1 : 0;
  if (stitched) {
    state.counters["pan_ms"] = preview.pan;
    state.counters["zoom_ms"] = preview.zoom;
    state.counters["settle_ms"] = preview.settle;
  }
}

// Fonts, styles and the first window are made once per process: a window opened and
// closed before the figures keeps that out of the first of them.
void WarmUp() {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  controller.NewDocument();
  LongestPass(100);
  controller.CloseAllDocuments();
  LongestPass(50);
}

}  // namespace

BENCHMARK(Window)
    ->Arg(50)
    ->Arg(250)
    ->Arg(500)
    ->Arg(600)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// As the application's tests start: offscreen unless a platform is set, with the user's
// folders in a temporary folder, no network and no browser.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const TemporaryHome home;
  if (!home.isValid()) return 2;

  QApplication application(argc, argv);
  const OfflineApplicationServices services;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);

  WarmUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Runtime::SetMainScheduler(nullptr);
  return 0;
}
