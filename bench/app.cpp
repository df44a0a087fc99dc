// The application in a window, offscreen, driven as the real-window tests drive it, on the
// tests' lattice of filled shapes (tests/export/ExportTestDrawings.h) at 50 to 2,000 shapes.
// Each step is timed on the window's thread as the user feels it: a heartbeat timer of 1 ms
// runs on the event loop, and the step's figure is the longest gap between two beats while
// the step settles, its repaints and what it leaves for later included ("<step>_blocked_ms",
// and the processor time the window's thread used within that gap, "<step>_blockedbusy_ms");
// beside it the wall time from the step until it settled ("<step>_settled_ms"): the run's
// result shown and the canvas painted, the export preview's settled picture included.
// ExportTab, one window a size on the lattice:
//   open: File > Open of the drawing, to the canvas's first paint;
//   enter: the Export tab shown, which builds the picture;
//   filled: "Filled embroidery" chosen;
//   change: one shape moved by 1 mm while the tab shows its embroidery;
//   pan: the embroidery preview scrolled at the designs' fit and two zoom steps in;
//   zoom: the preview zoomed in and out;
//   applique, picture: those modes chosen;
//   cutting: the cutting of the fills chosen (the lattice has no lines to cut).
// ExportTabLines, on the lattice with its lines shown (ShowLines of
// tests/export/ExportAnswers.h): open, enter, and the modes that follow lines: outlines,
// quilting and cutting with the tab's default options.
// A step whose run refuses, shows no preview of its own run (the previous mode's picture
// does not count) or, for the embroidery modes, writes no stitches fails the benchmark.
// Editing, on the lattice with the program's recovery copies, each step followed 3 s so
// that the delayed updates count (the object tree's, the recovery copy's at 2 s):
//   open; selectall: Select All; delete, undodelete: Delete and its Undo;
//   group1, undogroup1 and group2, undogroup2: Group of one and of two shapes, its Undo;
//   move: one shape moved by 1 mm with the Design tab shown; scale: Select All and every
//   shape scaled about the origin, to 2/5 up to 2,000 shapes and beyond to the size of the
//   2,000 scaled; insert, undoinsert: Insert File... of an SVG of as many squares and its
//   Undo, between them editmenu: a click on the Edit menu's title, which validates every
//   item of the window's menus with the squares selected (Point Line converts them), until
//   the menu shows; save: Save of the drawing; then on the Export tab with the filled embroidery:
//   savedst, savepes (the design scaled fits PES), and after the scale's Undo refusedpes
//   (a design PES cannot hold); beyond 2,000 shapes the run of the lattice unscaled refuses
//   (more than the embroidery takes) and refusedpes has no place.
// Each checks that it did its work: the selection's count, the shapes after it, the group
// made, the file written (with stitches), the refusal shown; beside each step's figures the
// processor time the window's thread used in it and its 3 s ("<step>_busy_ms"). A
// benchmark's time is the longest gap of all its steps. --editing_steps=a,b,... takes those
// steps alone after opening.
// --canvas_digests=<file> and FYX_CALLGRIND_STEP: see the README.
// EditingFilled: open, enter, filled and savedst of the whole lattice, unscaled, with the
// recovery copies, up to the 2,000 shapes the embroidery takes.
// MultiplyFinish, with the recovery copies, each step followed 3 s: open, selectall, then
// on the Multiply tab as it starts (around a circle, 4 copies) multiplyapply: Apply, and
// multiplyfinish: Finish, which makes the copies shapes of their own (4 times the shapes
// after it, the mode off, the step "Finalize Multiply" stored).
// FirstPaint, a new window (0 shapes) and File > Open of the lattice of 1,000, 2,000 and
// 8,000 shapes, each as the window's event loop sees the click arrive: a timer stands for
// it, and the figure is the wall time from that timer's event to the end of the event in
// which the window first painted its canvas, everything in between counted whatever the
// heartbeat did ("firstpaint_ms", the benchmark's time); beside it the open's own call
// ("call_ms"), the processor time the window's thread used in between
// ("firstpaint_busy_ms": the rest it waited, for the window system above all) and the
// longest block in the 0.7 s after the first paint ("after_blocked_ms").
// The window keeps its own size. Under Xvfb with QT_QPA_PLATFORM=xcb it is a real window.
// The lattice of 2,000 would pass the embroidery's picture limit: that size has shapes of
// 4/5 the size, 20 mm apart, and so have the larger ones of FirstPaint.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include "app/ui/TestHome.h"
#include "app/ui/TestSupport.h"
#include "core/BackgroundRunner.h"
#include "core/ExportTabState.h"
#include "core/Scheduler.h"
#include "document/DocumentFile.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IMultiply.h"
#include "document/selection/ISelection.h"
#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "export/ExportAnswers.h"
#include "export/ExportTestDrawings.h"
#include "export/common/IExport.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/UuidGenerator.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/panel/ControlPanel.h"
#include "ui/panel/ExportPreviewPicture.h"
#include "ui/recovery/DocumentRecovery.h"
#include "ui/recovery/RecoveryStore.h"
#include "ui/services/SavePanel.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Application.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

bool g_startedUnderGermanLocale = false;

namespace {

namespace RI = KyvSoftware::RorodIdev;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time the window's thread has used.
double ThreadBusyMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The largest lattice the filled embroidery stitches whole (the larger ones pass its picture
// limit).
constexpr std::size_t kLargestStitched = 2000;

// Longest a step may take to settle before it counts as hung.
constexpr auto kSettleLimit = std::chrono::minutes(10);
// After a step settled the loop runs on this long, so that work it left for later counts
// too (the object tree's thumbnails come 0.5 s after a rebuild); a change of the view
// leaves nothing for later.
constexpr auto kTail = std::chrono::milliseconds(700);
constexpr auto kViewTail = std::chrono::milliseconds(50);
// An edit is followed longer: the recovery copy falls due 2 s after a change.
constexpr auto kEditTail = std::chrono::seconds(3);

void Spin();

// A 1 ms timer on the window's thread and the longest time between two of its beats.
class Heartbeat {
 public:
  Heartbeat() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      const double busy = ThreadBusyMilliseconds();
      const double gap = Milliseconds(now - m_last);
      if (gap > m_longest) {
        m_longest = gap;
        m_longestBusy = busy - m_lastBusy;
      }
      m_last = now;
      m_lastBusy = busy;
      ++m_beats;
    });
    m_last = Clock::now();
    m_lastBusy = ThreadBusyMilliseconds();
    m_timer.start();
  }
  // Waits for a beat, then counts gaps from it.
  void Restart() {
    WaitForBeat();
    m_longest = 0;
    m_longestBusy = 0;
  }
  // The gap that ends with the next beat counts too.
  void WaitForBeat() {
    const std::uint64_t beats = m_beats;
    while (m_beats == beats) Spin();
  }
  double Longest() const { return m_longest; }
  // The processor time the window's thread used within the longest gap: far below the gap,
  // the thread waited in it.
  double LongestBusy() const { return m_longestBusy; }
  // Counts gaps from the moment given, the gap that ends with the next beat included.
  void CountFrom(Clock::time_point from, double fromBusy) {
    m_last = from;
    m_lastBusy = fromBusy;
    m_longest = 0;
    m_longestBusy = 0;
  }

 private:
  QTimer m_timer;
  Clock::time_point m_last;
  double m_lastBusy = 0;
  double m_longest = 0;
  double m_longestBusy = 0;
  std::uint64_t m_beats = 0;
};

// The window thread's heartbeat, made after the application and beating all along, so that
// a pass of the loop waiting for events wakes at the latest at the next beat.
Heartbeat* g_heartbeat = nullptr;

// Run after each event the event loop delivers, once its handling (and every event sent
// inside it) is over.
std::function<void()> g_afterEventFromLoop;

// With --canvas_digests=<file>: a line for each paint of a canvas, a digest of the pixels
// it left on the screen, and for each editing step one of the drawing's bytes and of every
// node's identity, change id and flags, so that two builds can be compared step by step.
// Node UUIDs come from a seeded sequence then.
FILE* g_digests = nullptr;
std::string g_digestStep = "-";
int g_digestPaints = 0;

std::uint64_t Fnv(const void* data, std::size_t size, std::uint64_t h = 0xcbf29ce484222325ull) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

void DigestCanvasPaint(LXView& canvas) {
  QWidget* window = canvas.window();
  QScreen* screen = window->windowHandle() != nullptr ? window->windowHandle()->screen() : QGuiApplication::primaryScreen();
  const QPoint at = canvas.mapTo(window, QPoint(0, 0));
  const QImage shown =
      screen->grabWindow(window->winId(), at.x(), at.y(), canvas.width(), canvas.height()).toImage().convertToFormat(
          QImage::Format_ARGB32);
  std::uint64_t h = Fnv(nullptr, 0);
  for (int y = 0; y < shown.height(); ++y)
    h = Fnv(shown.constScanLine(y), static_cast<std::size_t>(shown.width()) * 4, h);
  std::fprintf(g_digests, "paint %s %d %dx%d %016llx\n", g_digestStep.c_str(), ++g_digestPaints, shown.width(),
               shown.height(), static_cast<unsigned long long>(h));
}

void DigestDrawing(DocumentBase& document, RI::IDocument& drawing) {
  QString reason;
  const std::optional<QByteArray> bytes = document.WriteToBytes(reason);
  const std::uint64_t file = bytes ? Fnv(bytes->constData(), static_cast<std::size_t>(bytes->size())) : 0;
  std::uint64_t nodes = Fnv(nullptr, 0);
  std::size_t count = 0;
  for (const RI::CNode& node : RI::NodeRangeC(*drawing.RootNode()->GetAsNode())) {
    const std::string type = node.GetTypeName();
    nodes = Fnv(type.data(), type.size(), nodes);
    nodes = Fnv(node.GetUuid().bytes.data(), node.GetUuid().bytes.size(), nodes);
    const std::int32_t id = node.GetChangeID();
    const RI::DrawNodeFlags flags = node.GetFlags();
    nodes = Fnv(&id, sizeof id, nodes);
    nodes = Fnv(&flags, sizeof flags, nodes);
    ++count;
  }
  std::fprintf(g_digests, "drawing %s %zu bytes %016llx nodes %zu %016llx\n", g_digestStep.c_str(),
               bytes ? static_cast<std::size_t>(bytes->size()) : 0, static_cast<unsigned long long>(file), count,
               static_cast<unsigned long long>(nodes));
  std::fflush(g_digests);
}

// One pass of the event loop; it sleeps until an event comes.
void Spin() {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SpinFor(Clock::duration duration) {
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end) Spin();
}

// Counts the canvas's paints, and those that began with the tab's run over.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget& canvas, std::function<bool()> runIsOver) : m_runIsOver(std::move(runIsOver)) {
    canvas.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      if (!m_runIsOver || m_runIsOver()) ++paintsOfResult;
    }
    return false;
  }
  int paints = 0;
  int paintsOfResult = 0;

 private:
  std::function<bool()> m_runIsOver;
};

// Counts the paints of every canvas while it lives.
class CanvasPaints : public QObject {
 public:
  CanvasPaints() { QCoreApplication::instance()->installEventFilter(this); }
  ~CanvasPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && dynamic_cast<LXView*>(watched) != nullptr) ++m_paints[watched];
    return false;
  }
  int of(const QObject* canvas) const {
    const auto it = m_paints.find(canvas);
    return it != m_paints.end() ? it->second : 0;
  }

 private:
  std::map<const QObject*, int> m_paints;
};

// The one place that says whether the tab's run is over: no rebuild pending and nothing
// under way on the tab's worker.
bool ExportRunIsOver(const ExportTabState& state) { return !state.rebuildIsPending() && !state.runIsUnderWay(); }

// Spins the event loop until the tab is idle: its run over, the canvas painted since with
// the run's result, and no settled picture of the preview still to come. False at the limit.
bool WaitUntilExportSettled(ControlPanel& panel, const PaintWatch& watch, int paintsOfResultBefore,
                            Clock::time_point limit) {
  const ExportPreviewPicture& preview = panel.exportPreview();
  while (!(ExportRunIsOver(panel.ets()) && watch.paintsOfResult > paintsOfResultBefore && !preview.settling())) {
    if (Clock::now() > limit) return false;
    Spin();
  }
  return true;
}

struct Figures {
  double blocked = 0;
  // The processor time the window's thread used within that longest block.
  double blockedBusy = 0;
  double settled = 0;
  // The processor time the window's thread used from the call to the tail's end.
  double busy = 0;
};

// The step's call, the loop until the step settled and the tail after it; the figures keep
// the largest of their steps. False when it did not settle.
template <class Call, class Settle>
bool Step(Heartbeat& heartbeat, Figures& figures, Call&& call, Settle&& settle, Clock::duration tail = kTail) {
  heartbeat.Restart();
  const Clock::time_point start = Clock::now();
  const double startBusy = ThreadBusyMilliseconds();
  call();
  const bool settled = settle(start + kSettleLimit);
  const Clock::time_point settledAt = Clock::now();
  SpinFor(tail);
  heartbeat.WaitForBeat();
  if (heartbeat.Longest() > figures.blocked) {
    figures.blocked = heartbeat.Longest();
    figures.blockedBusy = heartbeat.LongestBusy();
  }
  figures.settled = std::max(figures.settled, Milliseconds(settledAt - start));
  figures.busy = std::max(figures.busy, ThreadBusyMilliseconds() - startBusy);
  return settled;
}

// The lattice as a drawing file.
QString WriteDrawing(const QTemporaryDir& folder, int shapes, bool lines) {
  const std::vector<std::uint8_t> bytes = RI::ExportTesting::LatticeFile(shapes, lines);
  if (bytes.empty()) return {};
  const QString path = folder.filePath(QStringLiteral("lattice-%1%2.fyx").arg(shapes).arg(lines ? "-lines" : ""));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    return {};
  return path;
}


// The paths of the drawing, at every depth.
std::size_t PathsIn(const RI::IDocument& drawing) {
  std::size_t paths = 0;
  for (const RI::CNode& node : RI::NodeRangeC(*drawing.RootNode()->GetAsNode())) {
    if (node.IsPathNode()) ++paths;
  }
  return paths;
}

// The drawing read through const: a look at its children writes nothing.
std::size_t TopLevelNodes(const RI::IDocument& drawing) {
  return std::as_const(*drawing.RootNode()->GetAsNode()).GetKids().size();
}

// The routed item of the action anywhere in the window's menus, validated as when its
// menu opens.
QAction* MenuItem(Document& document, const std::string& action) {
  document.Window()->ValidateActions();
  std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& items) -> QAction* {
    for (QAction* item : items) {
      if (RoutedActionName(item) == action) return item;
      if (item->menu() != nullptr) {
        if (QAction* found = find(item->menu()->actions())) return found;
      }
    }
    return nullptr;
  };
  return find(document.Window()->menuBar()->actions());
}

// The item of the action in the menu or its submenus.
QAction* ItemOf(QMenu* menu, const std::string& action);

// The routed item of the action anywhere in the window's menus, as the last validation
// left it.
QAction* MenuItemAsShown(Document& document, const std::string& action) {
  for (QAction* title : document.Window()->menuBar()->actions()) {
    if (title->menu() == nullptr) continue;
    if (QAction* found = ItemOf(title->menu(), action)) return found;
  }
  return nullptr;
}

// The item of the action in the menu or its submenus.
QAction* ItemOf(QMenu* menu, const std::string& action) {
  for (QAction* item : menu->actions()) {
    if (RoutedActionName(item) == action) return item;
    if (item->menu() != nullptr) {
      if (QAction* found = ItemOf(item->menu(), action)) return found;
    }
  }
  return nullptr;
}

// The menu of the window's menu bar that holds the action.
QMenu* MenuOf(Document& document, const std::string& action) {
  for (QAction* title : document.Window()->menuBar()->actions()) {
    if (title->menu() != nullptr && ItemOf(title->menu(), action) != nullptr) return title->menu();
  }
  return nullptr;
}

// An SVG of that many 10 mm squares in rows, beside nothing of the lattice's.
QString WriteSquaresSvg(const QTemporaryDir& folder, int squares) {
  int columns = 1;
  while (columns * columns < squares) ++columns;
  QByteArray text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000mm\" height=\"1000mm\" "
                    "viewBox=\"0 0 1000 1000\">\n";
  for (int i = 0; i < squares; ++i) {
    text += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"10\" height=\"10\" fill=\"#%3\"/>\n")
                .arg(15 * (i % columns))
                .arg(15 * (i / columns))
                .arg(i % 2 == 0 ? "c03030" : "3050c0")
                .toUtf8();
  }
  text += "</svg>\n";
  const QString path = folder.filePath(QStringLiteral("squares-%1.svg").arg(squares));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
  return path;
}

// The needle records of the run's design as its DST file holds them; 0 when it writes none.
std::size_t StitchesWritten(RI::IExport& object) {
  object.SetParameter(RI::ExportKeys::kExportFormat, RI::ExportTesting::Int(RI::kExportFormatDST));
  const auto files = object.GetAllFileBytes("bench");
  if (!files || files->empty()) return 0;
  // A DST file is a 512-byte header, then three bytes a stitch.
  const std::size_t bytes = files->front().bytes.size();
  return bytes > 512 ? (bytes - 512) / 3 : 0;
}

// Why the tab's run does not count (empty when it did the work): it refused, shows no
// preview, or, asked for stitches, writes none.
// What the tab showed before the step: its run's export and the preview's pixels.
struct ShownBefore {
  const RI::IExport* object = nullptr;
  qint64 pixels = 0;
};

ShownBefore Shown(ControlPanel& panel) {
  return {panel.ets().exportObject(), panel.exportPreview().pixels().cacheKey()};
}

// before: null when the step need not start a run of its own (entering the tab shows the
// run of the drawing that is current).
std::string RunFailure(ControlPanel& panel, const ShownBefore* before, bool stitches, std::size_t& written) {
  const std::string status = panel.exportStatusText().toStdString();
  if (!panel.exportProcessingSucceeded()) return "the run refused: " + status;
  RI::IExport* object = panel.ets().exportObject();
  if (object == nullptr) return "the run made no export";
  if (before != nullptr && object == before->object) return "the tab still holds the previous run's export";
  const auto preview = object->GetPreviewImage(false);
  if (!preview || !preview->image) return "the run shows no preview";
  const QImage& pixels = panel.exportPreview().pixels();
  if (pixels.isNull()) return "the canvas did not paint the preview";
  if (before != nullptr && pixels.cacheKey() == before->pixels)
    return "the canvas still shows the previous run's picture";
  if (!stitches) return {};
  written = StitchesWritten(*object);
  return written == 0 ? "the run wrote no stitches" : std::string();
}

// Closes the iteration's windows unsaved and lets them go; with a failure the benchmark
// skips with it, and false.
bool CloseWindows(benchmark::State& state, DocumentController& controller, Document*& document,
                  const std::string& failure) {
  if (document != nullptr) document->UpdateChangeCount(DocumentBase::ChangeCleared);
  controller.CloseAllDocuments();
  document = nullptr;
  SetApplicationChain({});
  SpinFor(std::chrono::milliseconds(50));
  if (failure.empty()) return true;
  state.SkipWithError(failure.c_str());
  return false;
}

enum class Drawing { Filled, WithLines };
// Whether the window's changes are followed by recovery copies, as in the program.
enum class Recovery { Off, On };

// Opens the lattice of state.range(0) shapes in a window and runs the steps in order.
void RunSteps(benchmark::State& state, Drawing kind, const std::vector<std::string>& steps,
              Recovery recovery = Recovery::Off) {
  const int shapes = static_cast<int>(state.range(0));
  const QTemporaryDir folder;
  const QString path = WriteDrawing(folder, shapes, kind == Drawing::WithLines);
  const QString squares = WriteSquaresSvg(folder, shapes);
  if (path.isEmpty() || squares.isEmpty()) {
    state.SkipWithError("the drawing could not be written");
    return;
  }
  std::map<std::string, Figures> figures;
  std::map<std::string, std::size_t> stitches;
  Heartbeat& heartbeat = *g_heartbeat;
  for (auto _ : state) {
    figures.clear();
    ScopedMemoryDefaults defaults;
    // The lattice has no lines to cut: the cutting follows its fills.
    if (kind == Drawing::Filled) Runtime::StandardUserDefaults().Set("eo_cutUse", 2);
    ScriptedDialogs dialogs;
    // Made before the controller, as the program does, so that it outlives its documents.
    std::unique_ptr<DocumentRecovery> copies;
    if (recovery == Recovery::On) {
      auto store = std::make_unique<RecoveryStore>(RecoveryStore::DefaultRoot());
      if (!store->IsOpen()) {
        state.SkipWithError("no recovery folder");
        return;
      }
      copies = std::make_unique<DocumentRecovery>(std::move(store));
    }
    DocumentController controller([] { return std::make_unique<Document>(); });
    if (copies) controller.SetRecovery(copies.get());
    Document* document = nullptr;
    SetApplicationChain([&document] {
      return document != nullptr ? document->ResponderTargets() : std::vector<Runtime::IActionTarget*>{};
    });
    std::string failure;
    const auto fail = [&](const std::string& step, const std::string& why) {
      if (failure.empty()) failure = step + ": " + why;
    };

    // Opening: settled at the canvas's first paint.
    g_digestStep = std::to_string(shapes) + "/opening";
    g_digestPaints = 0;
    std::unique_ptr<PaintWatch> openPaints;
    const bool opened = Step(
        heartbeat, figures["open"],
        [&] {
          document = dynamic_cast<Document*>(controller.OpenDocument(path));
          if (document == nullptr) return;
          document->Window()->resize(1100, 760);
          openPaints = std::make_unique<PaintWatch>(*document->mainView(), nullptr);
        },
        [&](Clock::time_point limit) {
          if (document == nullptr) return false;
          while (openPaints->paints == 0 || document->Window()->windowHandle() == nullptr ||
                 !document->Window()->windowHandle()->isExposed()) {
            if (Clock::now() > limit) return false;
            Spin();
          }
          return true;
        });
    if (!opened) fail("open", document == nullptr ? "the drawing did not open" : "the window was never painted");

    if (failure.empty()) {
      ControlPanel& panel = *document->controlPanel();
      LXView& canvas = *document->mainView();
      RI::IDocument& drawing = *document->pdDoc();
      PaintWatch paints(canvas, [&panel] { return ExportRunIsOver(panel.ets()); });
      const auto settle = [&](int before) {
        return [&panel, &paints, before](Clock::time_point limit) {
          return WaitUntilExportSettled(panel, paints, before, limit);
        };
      };
      // A step of the tab whose run must have done its work; countStitches: it must write
      // stitches too.
      const auto tabStep = [&](const std::string& name, auto&& call, bool countStitches, bool newRun = true) {
        if (!failure.empty()) return;
        const ShownBefore before = Shown(panel);
        if (!Step(heartbeat, figures[name], call, settle(paints.paintsOfResult))) {
          fail(name, "did not settle");
          return;
        }
        std::size_t written = 0;
        const std::string why = RunFailure(panel, newRun ? &before : nullptr, countStitches, written);
        if (!why.empty()) fail(name, why);
        if (countStitches) stitches[name] = written;
      };
      const auto choose = [&](const std::string& name, RI::EExportMode mode, bool countStitches) {
        auto* button = panel.view()->findChild<QRadioButton*>(
            QString::fromLatin1(ExportTabState::kModeKeys[static_cast<int>(mode)]));
        if (button == nullptr) {
          fail(name, "no button for the mode");
          return;
        }
        tabStep(name, [button] { button->click(); }, countStitches);
        if (failure.empty() && panel.ets().mode() != mode) fail(name, "the mode was not chosen");
      };
      // A change of the preview's view; the figures keep the largest of several.
      const auto viewStep = [&](const std::string& name, auto&& change) {
        if (!failure.empty()) return;
        if (!Step(heartbeat, figures[name], change, settle(paints.paintsOfResult), kViewTail))
          fail(name, "did not settle");
      };
      LXScrollView& scroll = *canvas.enclosingScrollView();
      int pans = 0;
      const auto pan = [&] {
        for (int i = 0; i < 6; ++i) {
          QScrollBar* bar = i % 2 == 0 ? scroll.verticalScrollBar() : scroll.horizontalScrollBar();
          const int to = std::clamp(bar->value() + (i < 4 ? 40 : -40), bar->minimum(), bar->maximum());
          // Where the bar cannot move nothing would paint.
          if (to == bar->value()) continue;
          viewStep("pan", [bar, to] { bar->setValue(to); });
          ++pans;
        }
      };

      // The steps that choose a mode; the embroidery modes must write stitches too.
      static constexpr struct {
        const char* name;
        RI::EExportMode mode;
        bool stitches;
      } kModeSteps[] = {{"picture", RI::EExportMode::Picture, false},
                        {"filled", RI::EExportMode::EmbroideryFilled, true},
                        {"applique", RI::EExportMode::EmbroideryApplique, true},
                        {"outlines", RI::EExportMode::EmbroideryOutlines, true},
                        {"quilting", RI::EExportMode::QuiltingRobot, false},
                        {"cutting", RI::EExportMode::CuttingMachine, false}};
      // An edit: settled once the canvas painted after it and done() holds; then the
      // check, empty when the edit did its work.
      // paints: the edit changes what the canvas shows.
      const auto editStep = [&](const std::string& name, auto&& call, auto&& done, auto&& check,
                                bool paintsCanvas = true) {
        if (!failure.empty()) return;
        const int before = paintsCanvas ? paints.paints : paints.paints - 1;
        const std::size_t alerts = dialogs.alerts.size();
        const bool settled = Step(
            heartbeat, figures[name], call,
            [&](Clock::time_point limit) {
              // An alert ends the step; its check tells whether it did its work.
              while (!(paints.paints > before && done()) && dialogs.alerts.size() == alerts) {
                if (Clock::now() > limit) return false;
                Spin();
              }
              return true;
            },
            kEditTail);
        if (!settled) {
          fail(name, "did not settle");
          return;
        }
        const std::string why = check();
        if (!why.empty()) fail(name, why);
      };
      const auto always = [] { return true; };
      const auto menu = [&](const std::string& name, const std::string& action) {
        return [&document, &fail, name, action] {
          QAction* item = MenuItem(*document, action);
          if (item == nullptr || !item->isEnabled()) {
            fail(name, action + " is not enabled");
            return;
          }
          item->trigger();
        };
      };
      const auto expect = [](bool holds, const std::string& why) { return holds ? std::string() : why; };
      const auto shapesAre = [&](std::size_t top, std::size_t paths) {
        return [&drawing, top, paths] {
          const std::size_t nowTop = TopLevelNodes(drawing), nowPaths = PathsIn(drawing);
          return nowTop == top && nowPaths == paths
                     ? std::string()
                     : "the drawing holds " + std::to_string(nowTop) + " nodes and " + std::to_string(nowPaths) +
                           " paths, not " + std::to_string(top) + " and " + std::to_string(paths);
        };
      };
      const std::size_t count = static_cast<std::size_t>(shapes);
      // The scale that brings the lattice within what PES holds: 2/5 up to 2,000 shapes,
      // and beyond to the size of the 2,000's scaled (the larger lattices have more columns
      // of the same spacing).
      float scale = 0.4f;
      if (count > kLargestStitched) {
        int columns = 1;
        while (static_cast<std::size_t>(columns * columns) < count) ++columns;
        scale = 0.4f * 45.0f / static_cast<float>(columns);
      }
      const auto selectedAre = [&](std::uint64_t expected) {
        return [&drawing, expected] {
          const std::uint64_t selected = drawing.Selection()->HowManyTopMostSelected({});
          return selected == expected ? std::string()
                                      : std::to_string(selected) + " selected, not " + std::to_string(expected);
        };
      };
      // An export saved in the format whose entry ends with the extension; the status or an
      // alert tells that the save ended.
      const auto saveExport = [&](const std::string& name, const QString& extension, bool refused) {
        if (!failure.empty()) return;
        const QTemporaryDir into;
        dialogs.saveIntoFolder = into.path();
        bool chosen = false;
        dialogs.whileSaving = [&](ISavePanel&, QWidget* accessory) {
          auto* formats = accessory != nullptr ? accessory->findChild<QComboBox*>("extensions") : nullptr;
          if (formats == nullptr) return;
          for (int i = 0; i < formats->count(); ++i) {
            if (formats->itemText(i).endsWith("(." + extension + ")")) {
              formats->setCurrentIndex(i);
              chosen = true;
            }
          }
        };
        const QString file = into.filePath(QFileInfo(path).completeBaseName() + "." + extension);
        const std::size_t alerts = dialogs.alerts.size();
        const QString statusBefore = panel.exportStatusText();
        const auto ended = [&] { return dialogs.alerts.size() > alerts || panel.exportStatusText() != statusBefore; };
        auto* button = panel.view()->findChild<QPushButton*>("exportButton");
        editStep(
            name, [&] { if (button != nullptr) button->click(); }, [&] { return button == nullptr || ended(); },
            [&]() -> std::string {
              if (button == nullptr) return "no Export... button";
              if (!chosen) return "no ." + extension.toStdString() + " among the formats";
              const qint64 size = QFileInfo(file).size();
              if (refused) {
                if (QFileInfo::exists(file)) return "the refused design was written";
                return expect(dialogs.alerts.size() > alerts || !panel.exportStatusText().startsWith("Saved"),
                              "the refusal was not shown");
              }
              // A DST file is a 512-byte header, then three bytes a stitch.
              if (extension == "dst") return expect(size > 512 + 3, "no stitches written");
              return expect(size > 0 && panel.exportStatusText().startsWith("Saved"),
                            "nothing written: " + panel.exportStatusText().toStdString());
            },
            false);
        dialogs.saveIntoFolder.reset();
        dialogs.whileSaving = {};
      };

      for (const std::string& step : steps) {
        g_digestStep = std::to_string(shapes) + "/" + step;
        g_digestPaints = 0;
        const bool measured = step == qEnvironmentVariable("FYX_CALLGRIND_STEP").toStdString();
        if (measured) {
          SpinFor(std::chrono::seconds(qEnvironmentVariableIntValue("FYX_CALLGRIND_SETTLE")));
          CALLGRIND_TOGGLE_COLLECT;
        }
        const KyvSoftware::ScopeGuard measuredEnd([measured] {
          if (measured) CALLGRIND_TOGGLE_COLLECT;
        });
        const KyvSoftware::ScopeGuard digest([&] {
          if (g_digests != nullptr) DigestDrawing(*document, drawing);
        });
        const auto* modeStep = std::find_if(std::begin(kModeSteps), std::end(kModeSteps),
                                            [&](const auto& m) { return step == m.name; });
        if (modeStep != std::end(kModeSteps)) {
          choose(step, modeStep->mode, modeStep->stitches);
        } else if (step == "selectall") {
          editStep(step, menu(step, "selectAll:"), always, selectedAre(count));
        } else if (step == "delete") {
          editStep(step, menu(step, "delete:"), always, shapesAre(0, 0));
        } else if (step == "undodelete" || step == "undogroup1" || step == "undogroup2" || step == "undoinsert") {
          editStep(step, [&] { document->undo(); }, always, shapesAre(count, count));
        } else if (step == "group1" || step == "group2") {
          const unsigned members = step == "group1" ? 1 : 2;
          drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
          drawing.Selection()->SelectByIndices(members == 1 ? std::vector<unsigned>{0} : std::vector<unsigned>{0, 1});
          // A group of one is dissolved again at once, its shape left in place and the
          // step stored.
          editStep(step, menu(step, "group:"), always, [&, members]() -> std::string {
            if (const std::string why = shapesAre(count - members + 1, count)(); !why.empty()) return why;
            if (document->undoStack()->undoText() != QStringLiteral("Group")) return "no Group step stored";
            if (members == 1) return {};
            for (const auto& node : std::as_const(*drawing.RootNode()->GetAsNode()).GetKids()) {
              if (node->GetTypeName() == "Group" && node->GetKids().size() == members) return {};
            }
            return "no group of " + std::to_string(members) + " made";
          });
        } else if (step == "move") {
          panel.tabView()->setCurrentIndex(0);
          drawing.Selection()->SelectNone(nullptr, RI::EDryRun::Perform);
          drawing.Selection()->SelectByIndices({0});
          const RI::CNode& moved = *std::as_const(*drawing.RootNode()->GetAsNode()).GetKids().front();
          const float x = moved.GetCTM()[2];
          // As the arrow keys move the selection: 1 mm is 10 units.
          editStep(
              step,
              [&] { drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), true, nullptr,
                                                       {"undo.move_selected", "Move Selected"}); },
              always, [&, x] { return expect(moved.GetCTM()[2] == x + 10, "the shape did not move 1 mm"); });
        } else if (step == "scale") {
          editStep(
              step,
              [&] {
                menu(step, "selectAll:")();
                drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeScale(scale, scale, 0, 0), true, nullptr,
                                                       {"undo.scale", "Scale"});
              },
              always, selectedAre(count));
        } else if (step == "undoscale" && count <= kLargestStitched) {
          tabStep(step, [&] { document->undo(); }, true);
        } else if (step == "undoscale") {
          // The whole lattice is more than the embroidery takes: its run refuses, and says so.
          if (failure.empty()) {
            if (!Step(heartbeat, figures[step], [&] { document->undo(); }, settle(paints.paintsOfResult))) {
              fail(step, "did not settle");
            } else if (panel.exportProcessingSucceeded() || panel.exportStatusText().isEmpty()) {
              fail(step, "the run of a drawing too large to stitch did not refuse");
            }
          }
        } else if (step == "insert") {
          editStep(
              step, [&] { document->insertFilesFromUrls({QUrl::fromLocalFile(squares)}, false); },
              [&] { return PathsIn(drawing) != count || !dialogs.alerts.empty(); },
              [&] {
                return expect(PathsIn(drawing) == 2 * count,
                              "the squares were not inserted: " + std::to_string(PathsIn(drawing)) + " paths" +
                                  (dialogs.alerts.empty() ? std::string()
                                                          : ", " + dialogs.alerts.back().reason.toStdString()));
              });
        } else if (step == "editmenu") {
          // The Edit menu opened by a click on its title: the click validates every item of
          // the window's menus by its dry run (the inserted squares are selected, and Point
          // Line of the Object menu converts them), then the menu shows.
          QMenu* edit = MenuOf(*document, "undo:");
          QMenuBar* bar = document->Window()->menuBar();
          const QRect title = edit != nullptr ? bar->actionGeometry(edit->menuAction()) : QRect();
          if (title.isEmpty()) {
            fail(step, "no Edit menu in the menu bar");
            continue;
          }
          const auto click = [bar, title](QEvent::Type type) {
            QCoreApplication::postEvent(bar, new QMouseEvent(type, QPointF(title.center()),
                                                             QPointF(bar->mapToGlobal(title.center())), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                             Qt::NoModifier));
          };
          if (failure.empty() &&
              !Step(
                  heartbeat, figures[step],
                  [&] {
                    click(QEvent::MouseButtonPress);
                    click(QEvent::MouseButtonRelease);
                  },
                  [&](Clock::time_point limit) {
                    while (!edit->isVisible()) {
                      if (Clock::now() > limit) return false;
                      Spin();
                    }
                    return true;
                  }))
            fail(step, "the menu did not open");
          const QAction* pointLine = MenuItemAsShown(*document, "convertToPointLine:");
          if (failure.empty() && (pointLine == nullptr || !pointLine->isEnabled()))
            fail(step, "Convert to Point Line is not offered for the inserted squares");
          edit->hide();
        } else if (step == "multiplyapply" || step == "multiplyfinish") {
          // Every shape selected, around a circle in 4 copies as the tab starts, Apply, then
          // Finish, which makes the copies shapes of their own.
          if (panel.tabView()->currentIndex() != ControlPanel::kMultiplyTabIndex) {
            panel.tabView()->setCurrentIndex(ControlPanel::kMultiplyTabIndex);
            SpinFor(std::chrono::milliseconds(100));
          }
          const bool apply = step == "multiplyapply";
          auto* button = panel.multiplyTabPage() != nullptr
                             ? panel.multiplyTabPage()->findChild<QPushButton*>(apply ? "multiplyModeApply"
                                                                                      : "multiplyModeFinish")
                             : nullptr;
          if (button == nullptr || !button->isEnabled()) {
            fail(step, "no enabled button for it");
            continue;
          }
          if (apply) {
            editStep(step, [button] { button->click(); }, always, [&]() -> std::string {
              if (!drawing.Multiply()->GetMultiplyMode()) return "the multiply mode is not on";
              return shapesAre(count, count)();
            });
          } else {
            editStep(step, [button] { button->click(); }, always, [&]() -> std::string {
              if (drawing.Multiply()->GetMultiplyMode()) return "the multiply mode is still on";
              if (document->undoStack()->undoText() != QStringLiteral("Finalize Multiply"))
                return "no Finalize Multiply step stored";
              return shapesAre(4 * count, 4 * count)();
            });
          }
        } else if (step == "save") {
          const qint64 before = QFileInfo(path).size();
          QFile::resize(path, 0);
          editStep(
              step, [&] { controller.SaveDocument(*document); },
              [&] { return !document->IsDocumentEdited() || !dialogs.alerts.empty(); },
              [&] {
                return expect(!document->IsDocumentEdited() && QFileInfo(path).size() > before / 2,
                              "the drawing was not saved");
              },
              false);
        } else if (step == "savedst" || step == "savepes" || step == "refusedpes") {
          saveExport(step, step == "savedst" ? "dst" : "pes", step == "refusedpes");
        } else if (step == "enter") {
          tabStep(step, [&] { panel.tabView()->setCurrentIndex(ControlPanel::kExportTabIndex); }, false, false);
        } else if (step == "change") {
          // One shape moved by 1 mm, as the arrow keys move the selection.
          drawing.Selection()->SelectByIndices({0});
          tabStep(
              step,
              [&] { drawing.Selection()->ApplyTransform(RI::CMatrix3x3::MakeTranslation(10, 0), false, nullptr, {}); },
              true);
        } else if (step == "pan") {
          // At the designs' fit, where the canvas shows all of the preview small, and two
          // zoom steps in.
          Figures untimed;
          if (failure.empty() &&
              !Step(heartbeat, untimed, [&] { canvas.zaZoomToDesigns(); }, settle(paints.paintsOfResult)))
            fail(step, "the fit did not settle");
          pan();
          for (int i = 0; i < 2; ++i) viewStep("untimed", [&] { canvas.zaZoomIn(); });
          pan();
          for (int i = 0; i < 2; ++i) viewStep("untimed", [&] { canvas.zaZoomOut(); });
          if (pans == 0) fail(step, "the canvas does not scroll");
        } else if (step == "zoom") {
          for (int i = 0; i < 2; ++i) viewStep(step, [&] { canvas.zaZoomIn(); });
          for (int i = 0; i < 2; ++i) viewStep(step, [&] { canvas.zaZoomOut(); });
        }
      }
    }

    if (!CloseWindows(state, controller, document, failure)) return;
    double longest = 0;
    for (const std::string& step : steps) longest = std::max(longest, figures[step].blocked);
    state.SetIterationTime(longest / 1000);
  }
  for (const std::string& step : steps) {
    state.counters[step + "_blocked_ms"] = figures[step].blocked;
    state.counters[step + "_blockedbusy_ms"] = figures[step].blockedBusy;
    state.counters[step + "_settled_ms"] = figures[step].settled;
    if (recovery == Recovery::On) state.counters[step + "_busy_ms"] = figures[step].busy;
  }
  for (const auto& [step, count] : stitches) state.counters[step + "_stitches"] = static_cast<double>(count);
}

// The lattice of filled shapes through every mode that follows fills, its embroidery
// changed and its preview scrolled and zoomed.
void ExportTab(benchmark::State& state) {
  RunSteps(state, Drawing::Filled,
           {"open", "enter", "filled", "change", "pan", "zoom", "applique", "picture", "cutting"});
}

// The lattice with its lines shown through the modes that follow lines.
void ExportTabLines(benchmark::State& state) {
  RunSteps(state, Drawing::WithLines, {"open", "enter", "outlines", "quilting", "cutting"});
}

// The filled embroidery of the whole lattice as a user with a large drawing meets it, with
// the program's recovery copies: the run Editing makes of the drawing scaled to 2/5 is not
// that of the full one.
void EditingFilled(benchmark::State& state) {
  RunSteps(state, Drawing::Filled, {"open", "enter", "filled", "savedst"}, Recovery::On);
}

// With --editing_steps=a,b,... Editing takes those steps alone after opening, to look at
// a few of them.
std::vector<std::string> g_editingSteps;

// The editing steps a user with a large drawing takes, then the export's saves.
void Editing(benchmark::State& state) {
  std::vector<std::string> steps = {"open", "selectall", "delete", "undodelete", "group1", "undogroup1",
                                    "group2", "undogroup2", "move", "insert", "editmenu", "undoinsert", "save", "scale",
                                    "enter", "filled", "savedst", "savepes", "undoscale", "refusedpes"};
  // Beyond, the drawing unscaled is refused at once: no PES to refuse.
  if (static_cast<std::size_t>(state.range(0)) > kLargestStitched) steps.pop_back();
  if (!g_editingSteps.empty()) {
    steps = {"open"};
    steps.insert(steps.end(), g_editingSteps.begin(), g_editingSteps.end());
  }
  RunSteps(state, Drawing::Filled, steps, Recovery::On);
}

// The Multiply tab's circle of 4 copies of every shape, applied, then finished.
void MultiplyFinish(benchmark::State& state) {
  RunSteps(state, Drawing::Filled, {"open", "selectall", "multiplyapply", "multiplyfinish"}, Recovery::On);
}

// A new window (0 shapes) or the lattice opened, from the click to the first paint.
void FirstPaint(benchmark::State& state) {
  const int shapes = static_cast<int>(state.range(0));
  const QTemporaryDir folder;
  const QString path = shapes > 0 ? WriteDrawing(folder, shapes, false) : QString();
  if (shapes > 0 && path.isEmpty()) {
    state.SkipWithError("the drawing could not be written");
    return;
  }
  Heartbeat& heartbeat = *g_heartbeat;
  double call = 0, firstPaint = 0, busy = 0, after = 0;
  for (auto _ : state) {
    ScopedMemoryDefaults defaults;
    ScriptedDialogs dialogs;
    DocumentController controller([] { return std::make_unique<Document>(); });
    Document* document = nullptr;
    SetApplicationChain([&document] {
      return document != nullptr ? document->ResponderTargets() : std::vector<Runtime::IActionTarget*>{};
    });
    SpinFor(std::chrono::milliseconds(100));

    // The click: an event of the loop, which makes the window; the canvas's first paint
    // is over once the event that holds it is.
    Clock::time_point clicked, returned, painted;
    double clickedBusy = 0, paintedBusy = 0;
    bool done = false;
    // Any canvas's paint, the window's own included should it paint inside the call.
    CanvasPaints canvasPaints;
    QTimer click;
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] {
      clicked = Clock::now();
      clickedBusy = ThreadBusyMilliseconds();
      document = dynamic_cast<Document*>(shapes > 0 ? controller.OpenDocument(path) : controller.NewDocument());
      returned = Clock::now();
    });
    g_afterEventFromLoop = [&] {
      if (done || document == nullptr || canvasPaints.of(document->mainView()) == 0) return;
      const QWindow* window = document->Window()->windowHandle();
      if (window == nullptr || !window->isExposed()) return;
      painted = Clock::now();
      paintedBusy = ThreadBusyMilliseconds();
      done = true;
    };
    click.start(0);
    const Clock::time_point limit = Clock::now() + kSettleLimit;
    while (!done && Clock::now() < limit && (clicked == Clock::time_point() || document != nullptr)) Spin();
    g_afterEventFromLoop = {};
    heartbeat.CountFrom(painted, paintedBusy);
    SpinFor(kTail);
    heartbeat.WaitForBeat();

    std::string failure;
    if (document == nullptr) {
      failure = "no window was made";
    } else if (!done) {
      failure = "the window was never painted";
    } else if (PathsIn(*document->pdDoc()) != static_cast<std::size_t>(shapes)) {
      failure = "the window holds " + std::to_string(PathsIn(*document->pdDoc())) + " paths";
    } else if (!dialogs.alerts.empty()) {
      failure = "an alert: " + dialogs.alerts.back().reason.toStdString();
    }
    if (!CloseWindows(state, controller, document, failure)) return;
    call = Milliseconds(returned - clicked);
    firstPaint = Milliseconds(painted - clicked);
    busy = paintedBusy - clickedBusy;
    after = heartbeat.Longest();
    state.SetIterationTime(firstPaint / 1000);
  }
  state.counters["call_ms"] = call;
  state.counters["firstpaint_ms"] = firstPaint;
  state.counters["firstpaint_busy_ms"] = busy;
  state.counters["after_blocked_ms"] = after;
}

// Fonts, styles and the first window are made once per process: a window opened and
// closed before the figures keeps that out of the first of them.
void WarmUp() {
  ScopedMemoryDefaults defaults;
  ScriptedDialogs dialogs;
  DocumentController controller([] { return std::make_unique<Document>(); });
  controller.NewDocument();
  SpinFor(std::chrono::milliseconds(100));
  controller.CloseAllDocuments();
  SpinFor(std::chrono::milliseconds(50));
}

}  // namespace

void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes) {
  for (int size : sizes) b->Arg(size);
  b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The modes that follow lines run for many seconds a size beyond 250 shapes, off the
// window's thread: asked for only with --line_modes_at_every_size.
void Register(bool lineModesAtEverySize) {
  Sizes(benchmark::RegisterBenchmark("ExportTab", ExportTab), {50, 250, 1000, 2000});
  Sizes(benchmark::RegisterBenchmark("Editing", Editing), {1000, 2000, 4000, 8000});
  Sizes(benchmark::RegisterBenchmark("EditingFilled", EditingFilled), {1000, 2000});
  Sizes(benchmark::RegisterBenchmark("MultiplyFinish", MultiplyFinish), {1000, 2000});
  Sizes(benchmark::RegisterBenchmark("FirstPaint", FirstPaint), {0, 1000, 2000, 8000});
  if (lineModesAtEverySize) {
    Sizes(benchmark::RegisterBenchmark("ExportTabLines", ExportTabLines), {50, 250, 1000, 2000});
  } else {
    Sizes(benchmark::RegisterBenchmark("ExportTabLines", ExportTabLines), {50, 250});
  }
}

// Tells g_afterEventFromLoop of every event the loop delivers, once it is handled.
class BenchApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    ++m_depth;
    const bool handled = QApplication::notify(receiver, event);
    if (g_digests != nullptr && event->type() == QEvent::Paint) {
      if (auto* canvas = dynamic_cast<LXView*>(receiver)) DigestCanvasPaint(*canvas);
    }
    if (--m_depth == 0 && g_afterEventFromLoop) g_afterEventFromLoop();
    return handled;
  }

 private:
  int m_depth = 0;
};

// As the application's tests start: offscreen unless a platform is set, with the user's
// folders in a temporary folder, no network and no browser.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bool lineModesAtEverySize = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--line_modes_at_every_size") lineModesAtEverySize = true;
    const std::string digestsFlag = "--canvas_digests=";
    if (argument.rfind(digestsFlag, 0) == 0) {
      g_digests = std::fopen(argument.substr(digestsFlag.size()).c_str(), "w");
      if (g_digests == nullptr) return 2;
      KyvSoftware::UuidGeneratorTesting::Seed(0x2468ace0, 0x13579bdf);
    }
    const std::string stepsFlag = "--editing_steps=";
    if (argument.rfind(stepsFlag, 0) == 0) {
      std::string list = argument.substr(stepsFlag.size());
      for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) g_editingSteps.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    }
  }
  Register(lineModesAtEverySize);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const TemporaryHome home;
  if (!home.isValid()) return 2;

  BenchApplication application(argc, argv);
  const OfflineApplicationServices services;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  // The SVG reader for Insert File..., as the program installs it.
  InstallCoreServices();
  Heartbeat heartbeat;
  g_heartbeat = &heartbeat;

  WarmUp();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_heartbeat = nullptr;
  Runtime::WaitForAllRunners();
  Runtime::SetMainScheduler(nullptr);
  return 0;
}
