#include "ui/panel/ExportTabPage.h"

#include <cairo.h>

#include <filesystem>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ExportTabState.h"
#include "draw/render/GraphicsContextCairo.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/ControlBindings.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/panel/PanelSection.h"
#include "ui/panel/TabPageHost.h"
#include "ui/services/BlockedWindowClose.h"
#include "ui/services/DialogService.h"
#include "ui/services/PanelFolders.h"
#include "ui/services/SavePanel.h"
#include "ui/window/Document.h"

namespace {

// The preview's pixels as the canvas paints them, of the map they were made from.
struct PreparedPreview {
  std::shared_ptr<KyvSoftware::Graphics::CColourMap32bit> map;
  QImage pixels;
  // Let go with the run, on its thread.
  ~PreparedPreview() { ExportPreviewPicture::LetGo(pixels); }
};

using KyvSoftware::RorodIdev::EExportMode;
using KyvSoftware::RorodIdev::EReplaceAnswer;
using KyvSoftware::RorodIdev::ExportProgress;
using KyvSoftware::RorodIdev::ExportRunResult;
namespace fs = std::filesystem;

constexpr const char* kNothingToSave = "The export could not process the drawing.";

using Items = std::vector<std::pair<QString, std::int64_t>>;

QComboBox* AddPopup(QFormLayout& layout, const QString& title, const Items& items, Runtime::KeyValueCoding& model,
                    const std::string& key) {
  auto* popup = new QComboBox(layout.parentWidget());
  popup->setObjectName(QString::fromStdString(key));
  for (const auto& [text, value] : items) popup->addItem(text, QVariant::fromValue<qlonglong>(value));
  layout.addRow(title, popup);
  BindControl(popup, "selectedTag", model, key);
  return popup;
}

QCheckBox* AddCheckBox(QFormLayout& layout, const QString& title, Runtime::KeyValueCoding& model,
                       const std::string& key) {
  auto* box = new QCheckBox(title, layout.parentWidget());
  box->setObjectName(QString::fromStdString(key));
  layout.addRow(box);
  BindControl(box, "value", model, key);
  return box;
}

// The options above, the group's help button below them at the right.
QGroupBox* AddGroup(QVBoxLayout& layout, const QString& title, const char* name, const char* help) {
  auto* group = new QGroupBox(title);
  group->setObjectName(QString::fromLatin1(name));
  layout.addWidget(group);
  auto* column = new QVBoxLayout(group);
  column->addLayout(new QFormLayout());
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  row->addWidget(PanelHelpButton(group, help));
  column->addLayout(row);
  return group;
}

QFormLayout& FormOf(QGroupBox* group) {
  return *static_cast<QFormLayout*>(static_cast<QVBoxLayout*>(group->layout())->itemAt(0)->layout());
}

QString PathText(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// "a", "a and b", "a, b and c" of the files' names.
QString NamesText(const std::vector<fs::path>& paths) {
  QStringList names;
  for (const fs::path& path : paths) names << PathText(path.filename());
  if (names.size() < 2) return names.join(QString());
  const QString last = names.takeLast();
  return QObject::tr("%1 and %2").arg(names.join(QStringLiteral(", ")), last);
}

// What the tab says after a save: what it wrote, and beside it what it left unwritten.
QString SaveStatusText(const ExportRunResult& result) {
  if (result.Succeeded()) {
    return result.written.size() == 1 ? QObject::tr("Saved %1.").arg(PathText(result.written.front().filename()))
                                      : QObject::tr("Saved %1 files.").arg(result.written.size());
  }
  const QString saved = result.written.empty() ? QObject::tr("Nothing was saved")
                                               : QObject::tr("Saved %1").arg(NamesText(result.written));
  if (!result.notReplaced.empty()) {
    return QObject::tr("%1; %2 was not replaced.").arg(saved, PathText(result.notReplaced.filename()));
  }
  // A save stopped or failed before its first file says no more than the user or the alert.
  if (result.written.empty() || result.unwritten.empty()) return QString();
  const QString text =
      result.unwritten.size() == 1 ? QObject::tr("%1; %2 was not written.") : QObject::tr("%1; %2 were not written.");
  return text.arg(saved, NamesText(result.unwritten));
}

}  // namespace

ExportTabPage::ExportTabPage(TabPageHost& host, LXViewDelegate& canvasDelegate, SavePanelBaseDelegate& accessoryDelegate)
    : m_host(host), m_canvasDelegate(canvasDelegate), m_accessoryDelegate(accessoryDelegate) {
  setObjectName(QStringLiteral("ExportTab"));
  m_resultPost->receiver = this;
  // Nothing is posted into an application that is going.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    QObject::connect(application, &QCoreApplication::aboutToQuit, this, [post = m_resultPost] {
      const std::lock_guard<std::mutex> guard(post->lock);
      post->receiver = nullptr;
    });
  }
}

ExportTabPage::~ExportTabPage() {
  {
    // A run's thread that posts now waits for this, then finds no page.
    const std::lock_guard<std::mutex> guard(m_resultPost->lock);
    m_resultPost->receiver = nullptr;
  }
  if (m_canvas != nullptr && m_canvas->delegate() == &m_canvasDelegate) m_canvas->setDelegate(nullptr);
  DeletePageControls(*this);
}

ExportTabState& ExportTabPage::ets() {
  std::lock_guard<std::mutex> lock(m_etsLock);
  if (m_exportTabState) return *m_exportTabState;
  const std::weak_ptr<int> alive = m_alive;
  ExportTabState::Host host;
  host.coreDocument = [this, alive]() -> KyvSoftware::RorodIdev::IDocument* {
    return alive.expired() ? nullptr : m_host.iDocument();
  };
  host.windowDocument = [this, alive]() -> DocumentCore* { return alive.expired() ? nullptr : m_host.document(); };
  host.adoptCanvas = [this, alive] {
    Document* document = alive.expired() ? nullptr : m_host.document();
    if (document == nullptr) return;
    LXView* canvas = document->mainView();
    if (canvas == nullptr || canvas->delegate() != nullptr) return;
    canvas->setDelegate(&m_canvasDelegate);
    m_canvas = canvas;
  };
  host.showOptionGroups = [this, alive](const ExportOptionGroups& groups) {
    if (!alive.expired()) showOptionGroups(groups);
  };
  // The Control key of the original keyboard is Meta here.
  host.controlHeld = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::MetaModifier); };
  host.progress = [this, alive](const ExportProgress& progress) {
    if (!alive.expired()) showExportProgress(progress);
  };
  host.processed = [this, alive](const ExportRunResult& result) {
    if (!alive.expired()) showExportProcessed(result);
  };
  // The preview's pixels are converted with the run, off the main thread.
  host.preparePreview = [](KyvSoftware::RorodIdev::IExport& object) -> std::shared_ptr<const void> {
    const auto preview = object.GetPreviewImage(false);
    if (!preview || !preview->image) return nullptr;
    return std::make_shared<const PreparedPreview>(
        PreparedPreview{preview->image, ExportPreviewPicture::ConvertedPixels(preview->image)});
  };
  host.runUnderWay = [this, alive](bool underWay) {
    if (!alive.expired()) showRunUnderWay(underWay);
  };
  // The run's thread hands its result over through the page's events, which go with it.
  host.postToMainThread = [post = m_resultPost](std::function<void()> function) {
    const std::lock_guard<std::mutex> guard(post->lock);
    if (post->receiver != nullptr) QMetaObject::invokeMethod(post->receiver, std::move(function), Qt::QueuedConnection);
  };
  // The page is made with the window, its tab not shown: the drawing's edits until the tab
  // is entered would otherwise each start a run nobody sees.
  host.tabShown = isVisible();
  m_exportTabState = std::make_shared<ExportTabState>(std::move(host));
  return *m_exportTabState;
}

void ExportTabPage::enterExportTab() { ets().enterExportTab(); }

void ExportTabPage::exitExportTab() {
  ets().exitExportTab();
  // The canvas shows the drawing again: what was kept for its repaints of the preview, as
  // large as the preview, is made again when the tab comes back.
  m_exportPreview.release();
}

bool ExportTabPage::exportProcessingSucceeded() { return ets().exportProcessingSucceeded(); }

ExportOptions& ExportTabPage::exportOptions() { return ets().options(); }

QString ExportTabPage::exportStatusText() const { return m_exportStatusText; }

void ExportTabPage::viewDidLoad_exportTab() {
  ExportTabState& state = ets();
  ExportOptions& options = state.options();

  QVBoxLayout* layout = &AddScrollingContent(*this, QStringLiteral("exportTabContent"));
  QWidget* content = layout->parentWidget();

  auto* modes = new QGroupBox(QObject::tr("Export as"), content);
  modes->setObjectName(QStringLiteral("exportModes"));
  auto* modesLayout = new QVBoxLayout(modes);
  const QString modeTitles[] = {QObject::tr("Picture"),           QObject::tr("Filled embroidery"),
                                QObject::tr("Applique embroidery"), QObject::tr("Outline embroidery"),
                                QObject::tr("Quilting robot"),     QObject::tr("Cutting machine")};
  for (std::size_t i = 0; i < std::size(ExportTabState::kModeKeys); ++i) {
    auto* radio = new QRadioButton(modeTitles[i], modes);
    radio->setObjectName(QString::fromLatin1(ExportTabState::kModeKeys[i]));
    // Not exclusive by itself: the mode keys are, and clicking the chosen mode again
    // rebuilds its export.
    radio->setAutoExclusive(false);
    modesLayout->addWidget(radio);
    BindControl(radio, "value", state, ExportTabState::kModeKeys[i]);
  }
  layout->addWidget(modes);

  // The option groups, in the order they stack.
  m_embroideryOptions = AddGroup(*layout, QObject::tr("Embroidery"), "embroideryOptions",
                                "panel_exporttab_embroidery_options_help");
  {
    QFormLayout& form = FormOf(m_embroideryOptions);
    AddPopup(form, QObject::tr("Fabric:"),
             {{QObject::tr("Sheer"), 0}, {QObject::tr("Woven"), 1}, {QObject::tr("Knit"), 2},
              {QObject::tr("Fleece"), 3}, {QObject::tr("Terrycloth"), 4}},
             options, "embroideryFabric");
    AddCheckBox(form, QObject::tr("All outlines in one line style"), options, "identicalLines");
    auto* line = new QWidget(m_embroideryOptions);
    line->setObjectName(QStringLiteral("fixedLine"));
    auto* lineForm = new QFormLayout(line);
    lineForm->setContentsMargins(0, 0, 0, 0);
    form.addRow(line);
    BindControl(line, "enabled", options, "identicalLines");
    m_embroideryColorWell = new KyvColorWell(line);
    m_embroideryColorWell->setObjectName(QStringLiteral("embroideryRGB"));
    lineForm->addRow(QObject::tr("Line colour:"), m_embroideryColorWell);
    m_embroideryColorWell->setAction([this](KyvColorWell& well) {
      const QColor srgb = well.color().toRgb();
      ets().options().setEmbroideryRGB(
          KyvColorRGBTransformer().reverseTransformedValue({srgb.redF(), srgb.greenF(), srgb.blueF(), 1.0}));
    });
    AddPopup(*lineForm, QObject::tr("Line type:"),
             {{QObject::tr("Double run"), 0}, {QObject::tr("Quadruple run"), 1}, {QObject::tr("Satin"), 2}}, options,
             "lineType");
    QComboBox* length = AddPopup(*lineForm, QObject::tr("Stitch length:"), {}, options, "stitchLength");
    fillLengthPopup(length, "stitchLengthValues");
    BindControl(length, "enabled", options, "embroideryLineTypeIsDoubleOrQuad");
    QComboBox* width = AddPopup(*lineForm, QObject::tr("Satin width:"), {}, options, "satinWidth");
    fillLengthPopup(width, "satinWidthValues");
    BindControl(width, "enabled", options, "embroideryLineTypeIsSatin");
  }
  m_cuttingOptions = AddGroup(*layout, QObject::tr("Cutting"), "cuttingOptions", "panel_exporttab_cutter_options_help");
  {
    QFormLayout& form = FormOf(m_cuttingOptions);
    AddPopup(form, QObject::tr("Cut:"),
             {{QObject::tr("Lines"), 0}, {QObject::tr("Lines and fills"), 1}, {QObject::tr("Fills"), 2}}, options,
             "cutUse");
    AddCheckBox(form, QObject::tr("Cut as drawn"), options, "cutAsDrawn");
  }
  m_appliqueOptions =
      AddGroup(*layout, QObject::tr("Applique"), "appliqueOptions", "panel_exporttab_applique_options_help");
  {
    QFormLayout& form = FormOf(m_appliqueOptions);
    AddPopup(form, QObject::tr("Method:"), {{QObject::tr("Pre-cut pieces"), 0}, {QObject::tr("Standard"), 1}},
             options, "apqMethod");
    QComboBox* margin = AddPopup(form, QObject::tr("Margin:"), {}, options, "apqMargin");
    fillLengthPopup(margin, "appliqueMarginValues");
    AddCheckBox(form, QObject::tr("Match the placement line"), options, "apqMatchPlacementLine");
  }
  m_quiltingOptions =
      AddGroup(*layout, QObject::tr("Quilting"), "quiltingOptions", "panel_exporttab_quilting_options_help");
  {
    QFormLayout& form = FormOf(m_quiltingOptions);
    AddPopup(form, QObject::tr("Start:"),
             {{QObject::tr("In drawing order"), 0}, {QObject::tr("From the left"), 1}, {QObject::tr("From the right"), 2}},
             options, "quiltDir");
    AddCheckBox(form, QObject::tr("Quilt as drawn"), options, "quiltAsDrawn");
  }

  layout->addStretch(1);
  // Export… and what the run says stay below the scrolling options, in view in every mode
  // at any height of the window.
  auto* footer = new QWidget(this);
  footer->setObjectName(QStringLiteral("exportTabFooter"));
  static_cast<QVBoxLayout*>(this->layout())->addWidget(footer);
  layout = new QVBoxLayout(footer);
  content = footer;

  m_exportStatus = new QLabel(content);
  m_exportStatus->setObjectName(QStringLiteral("exportStatus"));
  m_exportStatus->setWordWrap(true);
  layout->addWidget(m_exportStatus);
  // Busy while a run is under way: the run does not say how far it is.
  m_exportProgress = new QProgressBar(content);
  m_exportProgress->setObjectName(QStringLiteral("exportProgress"));
  m_exportProgress->setRange(0, 0);
  m_exportProgress->setTextVisible(false);
  // Its place stays, so that the Export button does not move under the pointer.
  QSizePolicy keep = m_exportProgress->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  m_exportProgress->setSizePolicy(keep);
  m_exportProgress->setVisible(state.runIsUnderWay());
  layout->addWidget(m_exportProgress);
  auto* exportRow = new QHBoxLayout();
  m_exportButton = new QPushButton(QObject::tr("Export\u2026"), content);
  m_exportButton->setObjectName(QStringLiteral("exportButton"));
  exportRow->addWidget(m_exportButton, 1);
  exportRow->addWidget(PanelHelpButton(content, "panel_exporttab_exported_file_type_help"));
  layout->addLayout(exportRow);
  // A save run needs an export that processed.
  BindControl(m_exportButton, "enabled", state, ExportTabState::kProcessingSucceededKey);
  QObject::connect(m_exportButton, &QPushButton::clicked, m_exportButton, [this] { saveExportResult(); });

  m_exportTabObservers.AddObserver(
      [this](const std::string& key) {
        if (key == "embroideryRGB") showEmbroideryColour();
      },
      options.DidChange());
  // A dropped or rebuilt export lets its preview go, and with it the pixels kept of it
  // (the export itself is freed on the run's thread, a little later).
  m_exportTabObservers.AddObserver(
      [this](const std::string& key) {
        if (key != ExportTabState::kProcessingSucceededKey) return;
        if (ets().exportObject() == nullptr) {
          m_exportPreview.release();
        } else {
          m_exportPreview.releaseIfGone();
        }
      },
      state.DidChange());
  showEmbroideryColour();
  showOptionGroups(OptionGroupsForMode(state.mode()));
}

void ExportTabPage::fillLengthPopup(QComboBox* popup, const std::string& listKey) {
  ExportOptions& options = ets().options();
  const QPointer<QComboBox> guard(popup);
  const auto fill = [this, guard, listKey] {
    if (guard == nullptr) return;
    ExportOptions& options = ets().options();
    const ExportOptions::ValueList values = listKey == "stitchLengthValues" ? options.stitchLengthValues()
                                            : listKey == "satinWidthValues" ? options.satinWidthValues()
                                                                            : options.appliqueMarginValues();
    const QSignalBlocker quiet(guard.data());
    guard->clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
      guard->addItem(QString::fromStdString(values[i]->description()), QVariant::fromValue<qlonglong>(i));
    }
    if (const std::shared_ptr<Runtime::Binding> binding = BindableOf(guard)->BindingFor("selectedTag")) {
      binding->Refresh();
    }
  };
  fill();
  m_exportTabObservers.AddObserver(
      [fill, listKey](const std::string& key) {
        if (key == listKey) fill();
      },
      options.DidChange());
}

void ExportTabPage::showEmbroideryColour() {
  if (m_embroideryColorWell == nullptr) return;
  const KyvSoftware::RorodIdev::ViewColor colour =
      KyvColorRGBTransformer().transformedValue(ets().options().embroideryRGB());
  m_embroideryColorWell->setColor(QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                                                   static_cast<float>(colour.blue)));
}

void ExportTabPage::showOptionGroups(const ExportOptionGroups& groups) {
  const auto show = [](QGroupBox* group, bool shown) {
    if (group != nullptr) group->setVisible(shown);
  };
  show(m_embroideryOptions, groups.embroidery);
  show(m_cuttingOptions, groups.cutting);
  show(m_appliqueOptions, groups.applique);
  show(m_quiltingOptions, groups.quilting);
}

void ExportTabPage::setExportStatusText(const QString& text) {
  m_exportStatusText = text;
  if (m_exportStatus == nullptr) return;
  m_exportStatus->setText(text);
  // Writing the files holds the event loop: the line is drawn now.
  if (m_exportStatus->isVisible()) m_exportStatus->repaint();
}

void ExportTabPage::showExportProgress(const ExportProgress& progress) {
  if (progress.fileCount == 0) {
    setExportStatusText(QObject::tr("Processing\u2026"));
    return;
  }
  setExportStatusText(QObject::tr("Writing file %1 of %2: %3")
                          .arg(progress.file)
                          .arg(progress.fileCount)
                          .arg(QString::fromStdString(progress.fileName)));
}

void ExportTabPage::showRunUnderWay(bool underWay) {
  if (m_exportProgress != nullptr) m_exportProgress->setVisible(underWay);
  if (!underWay && m_exportStatusText == QObject::tr("Processing\u2026")) setExportStatusText(QString());
}

void ExportTabPage::showExportProcessed(const ExportRunResult& result) {
  setExportStatusText(result.Succeeded() ? QString() : QString::fromStdString(result.message));
}

void ExportTabPage::drawForExportTab(ViewRect) {
  if (!m_exportTabState) return;
  if (m_exportTabState->exportObject() == nullptr) {
    m_exportPreview.release();
    return;
  }
  const auto preview = m_exportTabState->previewImage();
  if (!preview || !preview->image) {
    m_exportPreview.release();
    return;
  }
  cairo_t* cr = KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget();
  if (cr == nullptr) return;
  const auto prepared = std::static_pointer_cast<const PreparedPreview>(m_exportTabState->preparedPreview());
  const QImage* converted = prepared && prepared->map == preview->image ? &prepared->pixels : nullptr;
  m_exportPreview.draw(cr, preview->image, preview->documentRect, converted);
}

std::shared_ptr<SavePanelBase> ExportTabPage::makeSavePanelForMode() const {
  switch (m_exportTabState ? m_exportTabState->mode() : EExportMode::Picture) {
    case EExportMode::Picture:
      return std::make_shared<SavePanelPicture>();
    case EExportMode::EmbroideryFilled:
    case EExportMode::EmbroideryOutlines:
      return std::make_shared<SavePanelEmbroidery>();
    case EExportMode::EmbroideryApplique:
      return std::make_shared<SavePanelEmbroideryApplique>();
    case EExportMode::QuiltingRobot:
      return std::make_shared<SavePanelQuilting>();
    case EExportMode::CuttingMachine:
      return std::make_shared<SavePanelCutter>();
  }
  return nullptr;
}

bool ExportTabPage::waitBehindSheet(const char* name, const QString& label, const std::function<bool()>& done,
                                    const std::function<void(QProgressDialog&)>& tick, int showAfterMs,
                                    const std::function<void()>& cancelled) {
  const std::weak_ptr<int> alive = m_alive;
  // The window may go meanwhile, and its children with it.
  const QPointer<QWidget> window = m_host.panelWindow();
  const QPointer<QProgressDialog> sheet = new QProgressDialog(label, QObject::tr("Cancel"), 0, 0, window);
  sheet->setObjectName(QString::fromLatin1(name));
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setMinimumDuration(0);
  sheet->setAutoClose(false);
  sheet->setAutoReset(false);
  QEventLoop loop;
  bool wasCancelled = false;
  const auto cancel = [&] {
    if (!std::exchange(wasCancelled, true) && cancelled) cancelled();
    loop.quit();
  };
  QObject::connect(sheet, &QProgressDialog::canceled, &loop, cancel);
  // Quitting and closing the window are not held up by the wait: they end it as Cancel
  // does, and go on once the sheet has gone.
  enum class Then { Nothing, Quit, CloseWindow };
  Then then = Then::Nothing;
  const auto endFor = [&](Then what) {
    then = what;
    cancel();
  };
  auto* quitKey = new QAction(sheet);
  quitKey->setShortcut(QKeySequence::Quit);
  sheet->addAction(quitKey);
  QObject::connect(quitKey, &QAction::triggered, &loop, [&] { endFor(Then::Quit); });
  auto* closeKey = new QAction(sheet);
  closeKey->setShortcut(QKeySequence::Close);
  sheet->addAction(closeKey);
  QObject::connect(closeKey, &QAction::triggered, &loop, [&] { endFor(Then::CloseWindow); });
  const BlockedWindowClose closeButton(window, [&] { endFor(Then::CloseWindow); });
  // Results come through the event loop or are looked for here.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (sheet == nullptr || alive.expired()) {
      loop.quit();
      return;
    }
    if (sheet->wasCanceled() && !std::exchange(wasCancelled, true) && cancelled) cancelled();
    if (!wasCancelled && tick) tick(*sheet);
    if (wasCancelled || alive.expired() || done()) loop.quit();
  });
  poll.start();
  // A short wait shows no sheet that comes and goes at once.
  QTimer show;
  show.setSingleShot(true);
  QObject::connect(&show, &QTimer::timeout, &loop, [&] {
    if (sheet != nullptr) sheet->show();
  });
  if (showAfterMs <= 0) {
    sheet->show();
  } else {
    show.start(showAfterMs);
  }
  if (!done()) loop.exec();
  delete sheet.data();
  const bool waited = !wasCancelled && !alive.expired() && done();
  // Once the save that waited has returned.
  switch (then) {
    case Then::Nothing:
      break;
    case Then::Quit:
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [] { ApplicationRouter().SendAction("terminate:"); }, Qt::QueuedConnection);
      break;
    case Then::CloseWindow:
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [window] {
            if (window != nullptr) window->close();
          },
          Qt::QueuedConnection);
      break;
  }
  return waited;
}

bool ExportTabPage::waitForExportRun() {
  ets();
  const std::shared_ptr<ExportTabState> state = m_exportTabState;
  if (!state->runIsUnderWay()) return true;
  // A newer run started meanwhile is waited for too.
  return waitBehindSheet(
      kWaitSheetName, QObject::tr("Processing\u2026"), [state] { return !state->runIsUnderWay(); }, {}, 0, {});
}

void ExportTabPage::saveExportResult() {
  // One save at a time: the first one's sheet may still be on its way.
  if (m_saving) return;
  // The object to save is that of the newest run.
  if (!waitForExportRun()) return;
  // The state and the run's hold outlive the chooser's event loop, whatever happens
  // meanwhile; builds wait for the end of the run.
  ets();
  const std::shared_ptr<ExportTabState> state = m_exportTabState;
  const std::shared_ptr<void> run = state->saveRunScope();
  const std::weak_ptr<int> alive = m_alive;
  // A run that failed has no files: its reason, and no chooser.
  if (!state->exportProcessingSucceeded()) {
    const ExportRunResult failed = state->runResult();
    Dialogs().BeginAlertSheet(m_host.panelWindow(), AlertStyle::Critical,
                              QString::fromStdString(failed.message.empty() ? kNothingToSave : failed.message),
                              QString());
    return;
  }

  if (m_savePanelBase) {
    m_savePanelBase->setDelegate(nullptr);
    m_savePanelBase->setSavePanel({});
  }
  m_savePanelBase = makeSavePanelForMode();
  if (!m_savePanelBase) return;
  const std::shared_ptr<SavePanelBase> accessory = m_savePanelBase;
  accessory->setDelegate(&m_accessoryDelegate);

  // Where the last export went; the first one goes beside the drawing.
  QString folder;
  Document* document = m_host.document();
  if (document != nullptr && !document->FilePath().isEmpty()) {
    folder = QFileInfo(document->FilePath()).absolutePath();
  }
  SetNSOpenPanelDirectoryURLFromUserDefaultsKey(folder, kExportSavePanelFolderKey);
  const QString name = document != nullptr ? document->DisplayName() : QString();
  QWidget* window = m_host.panelWindow();
  const std::optional<QString> path = Dialogs().ChooseSaveFileWithAccessory(
      window, QObject::tr("Export"), folder, name, [accessory](const std::shared_ptr<ISavePanel>& panel) {
        accessory->setSavePanel(panel);
        return accessory->view();
      });
  SaveDirectoryURLFromNSOpenPanelToUserDefaults(folder, kExportSavePanelFolderKey);
  if (alive.expired() || !path) return;
  performExportSaveWithPanel(*path);
}

void ExportTabPage::performExportSaveWithPanel(const QString& path) {
  if (!m_savePanelBase || !m_exportTabState) return;
  const std::weak_ptr<int> alive = m_alive;
  const QPointer<QWidget> window = m_host.panelWindow();
  const fs::path chosen(QFile::encodeName(path).toStdString());
  const auto askReplace = [window](const fs::path& target) {
    const QString message = QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?")
                                .arg(PathText(target.filename()));
    const QString informative =
        QStringLiteral("One or more files with the same name already exist in the folder %1. Replacing them will "
                       "overwrite their current contents.")
            .arg(PathText(target.parent_path().filename()));
    const QuestionAnswer answer =
        Dialogs().AskQuestion(window, AlertStyle::Warning, message, informative, QObject::tr("Replace"),
                              QObject::tr("Cancel"));
    return answer == QuestionAnswer::First ? EReplaceAnswer::Replace : EReplaceAnswer::Cancel;
  };
  const std::shared_ptr<ExportTabState> state = m_exportTabState;
  const std::shared_ptr<void> run = state->saveRunScope();
  // The files are made and written on the run's thread, behind the wait sheet; its
  // question is asked here, once the sheet has gone, so that the question is on top and
  // has the keys. A save that runs here, without a thread of its own, asks at once.
  const std::shared_ptr<ExportTabState::SaveUnderWay> save =
      state->beginSave(chosen, m_savePanelBase->saveValues(), askReplace);
  m_saving = true;
  // What the last save wrote is no longer news once the next one asks or writes.
  setExportStatusText(QString());
  bool finished = false;
  for (;;) {
    const bool waited = waitBehindSheet(
        kSaveSheetName, QObject::tr("Saving\u2026"), [save] { return save->finished() || save->question(); },
        [&, save](QProgressDialog&) {
          if (const KyvSoftware::optional<ExportProgress> progress = save->takeProgress()) {
            showExportProgress(*progress);
          }
        },
        kSaveSheetDelayMs, [save] { save->cancel(); });
    if (alive.expired()) break;
    if (!waited) break;
    const KyvSoftware::optional<fs::path> target = save->question();
    if (!target) {
      finished = true;
      break;
    }
    const EReplaceAnswer answer = askReplace(*target);
    if (alive.expired()) break;
    save->answer(answer);
  }
  if (alive.expired()) {
    // The save goes on; nobody is left to answer a question, which is answered Cancel and
    // so writes nothing.
    save->abandon();
    return;
  }
  m_saving = false;
  if (!finished) {
    // Cancelled: nothing more is written; what was written stays, and the tab says which
    // once the save has stopped.
    setExportStatusText(QString());
    auto* poll = new QTimer(this);
    QObject::connect(poll, &QTimer::timeout, this, [this, poll, save] {
      if (!save->finished()) return;
      poll->deleteLater();
      if (!m_saving) setExportStatusText(SaveStatusText(save->result()));
    });
    poll->start(20);
    return;
  }
  const ExportRunResult result = save->result();
  setExportStatusText(SaveStatusText(result));
  if (result.Succeeded()) {
    for (const std::string& warning : result.warnings) {
      Dialogs().BeginAlertSheet(window, AlertStyle::Warning, QString::fromStdString(warning), QString());
    }
  } else if (result.outcome == KyvSoftware::RorodIdev::EExportRunOutcome::Failed) {
    Dialogs().BeginAlertSheet(window, AlertStyle::Critical, QString::fromStdString(result.message),
                              QString::fromStdString(result.reason));
  }
}
