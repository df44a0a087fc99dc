#pragma once
// The Export tab of the control panel: the six modes and their options bound to its
// ExportTabState and ExportOptions, the preview drawn into the canvas's pass, and the save
// run with its chooser and the mode's accessory. Main thread only.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include "fundamentals/NotificationCentre.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/panel/ExportPreviewPicture.h"
#include "ui/panel/SavePanels.h"

namespace KyvSoftware::RorodIdev {
struct ExportProgress;
struct ExportRunResult;
}  // namespace KyvSoftware::RorodIdev
class ExportOptions;
class ExportTabState;
class TabPageHost;
struct ExportOptionGroups;

class ExportTabPage : public QWidget {
 public:
  // The canvas draws the preview through its delegate, and the accessories of the save
  // chooser answer theirs: both are the panel.
  ExportTabPage(TabPageHost& host, LXViewDelegate& canvasDelegate, SavePanelBaseDelegate& accessoryDelegate);
  ExportTabPage(const ExportTabPage&) = delete;
  ExportTabPage& operator=(const ExportTabPage&) = delete;
  // A canvas still drawing through the panel forgets it.
  ~ExportTabPage() override;

  ExportTabState& ets();  // the Export tab's state, made on first use
  // The controls, once the page is in the panel's view.
  void viewDidLoad_exportTab();
  void enterExportTab();
  void exitExportTab();
  bool exportProcessingSucceeded();
  ExportOptions& exportOptions();
  void drawForExportTab(ViewRect dirtyRect);
  const ExportPreviewPicture& exportPreview() const { return m_exportPreview; }
  void saveExportResult();
  void performExportSaveWithPanel(const QString& path);
  const std::shared_ptr<SavePanelBase>& savePanelBase() const { return m_savePanelBase; }
  static constexpr const char* kExportSavePanelFolderKey = "ExportSavePanelURL";
  QString exportStatusText() const;
  // Export... waits for a run under way in a sheet the user may cancel: true once the run's
  // result is there, false when cancelled or the page went.
  bool waitForExportRun();
  static constexpr const char* kWaitSheetName = "exportWaitSheet";
  // A save waits in a sheet of its own, shown once it has taken this long.
  static constexpr const char* kSaveSheetName = "exportSaveSheet";
  static constexpr int kSaveSheetDelayMs = 100;

 private:
  // Runs the event loop behind a window-modal sheet with Cancel, shown after the delay,
  // until done answers true; tick runs every 10 ms meanwhile, cancelled at once on Cancel.
  // False when cancelled or the page went. Quit, Close and the window's close button end
  // it as Cancel, then quit or close the window.
  bool waitBehindSheet(const char* name, const QString& label, const std::function<bool()>& done,
                       const std::function<void(QProgressDialog&)>& tick, int showAfterMs,
                       const std::function<void()>& cancelled);
  void showOptionGroups(const ExportOptionGroups& groups);
  void showExportProgress(const KyvSoftware::RorodIdev::ExportProgress& progress);
  void showExportProcessed(const KyvSoftware::RorodIdev::ExportRunResult& result);
  void setExportStatusText(const QString& text);
  void showRunUnderWay(bool underWay);
  void fillLengthPopup(QComboBox* popup, const std::string& listKey);
  void showEmbroideryColour();
  std::shared_ptr<SavePanelBase> makeSavePanelForMode() const;

  // Where the run's thread posts its results: the page, until it goes or the application
  // begins to quit; null from then on.
  struct ResultPost {
    std::mutex lock;
    QObject* receiver = nullptr;
  };

  // Expires with the page: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  std::shared_ptr<ResultPost> m_resultPost = std::make_shared<ResultPost>();
  TabPageHost& m_host;
  LXViewDelegate& m_canvasDelegate;
  SavePanelBaseDelegate& m_accessoryDelegate;
  std::shared_ptr<ExportTabState> m_exportTabState;
  std::mutex m_etsLock;
  // The canvas this page draws the preview of.
  QPointer<LXView> m_canvas;
  ExportPreviewPicture m_exportPreview{[this] {
    if (m_canvas != nullptr) m_canvas->setNeedsDisplay();
  }};
  std::shared_ptr<SavePanelBase> m_savePanelBase;
  bool m_saving = false;  // a save's files are being made or written

  // Owned by the page.
  QPointer<QGroupBox> m_embroideryOptions;
  QPointer<QGroupBox> m_cuttingOptions;
  QPointer<QGroupBox> m_appliqueOptions;
  QPointer<QGroupBox> m_quiltingOptions;
  QPointer<QPushButton> m_exportButton;
  QPointer<KyvColorWell> m_embroideryColorWell;
  QPointer<QLabel> m_exportStatus;
  QPointer<QProgressBar> m_exportProgress;
  QString m_exportStatusText;

  // Last: its observers go before the states they observe.
  KyvSoftware::CNotifierBucket m_exportTabObservers;
};
