#pragma once
// The control panel at the right of a document window: one view of five tabs (Design,
// View, Insert, Export at index 3, Multiply) over the window's drawing document. It
// copies the drawing's grid into the View tab's values, fans the window's update tick and
// text changes out to the tabs, and puts the window into and out of its export state as
// the Export tab is shown and left. The Export tab (ControlPanelExportTab.cpp) turns the
// drawing into files: it draws the export preview on the canvas as the canvas's delegate
// and runs the save chooser with the mode's accessory. The Design tab
// (ControlPanelDesignTab.cpp) edits line and fill of the selection, shows the smoothing and
// sets the trace tolerance; the View tab (ControlPanelViewTab.cpp) edits grid, design size
// and background fade. The Insert tab (ControlPanelInsertTab.cpp) inserts lettering and
// predefined shapes; the Multiply tab (ControlPanelMultiplyTab.cpp) previews and makes
// repeats of the selection. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include "core/ActionRouter.h"
#include "core/InsertTabState.h"
#include "core/MeasurementEditUnbinder.h"
#include "fundamentals/NotificationCentre.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/KyvColorWell.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/Stepper.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/ExportPreviewPicture.h"
#include "ui/panel/FontPopUpButton.h"
#include "ui/panel/SavePanels.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
struct ExportProgress;
struct ExportRunResult;
}  // namespace KyvSoftware::RorodIdev
class DesignTabState;
class Document;
class ExportOptions;
class KyvShapePopover;
class MultiplyTabState;
class ExportTabState;
class Stepper;
class ViewTabState;
struct ExportOptionGroups;

class ControlPanel : public LXViewDelegate, public SavePanelBaseDelegate, public KyvValidatingNSPopUpButtonDelegate {
 public:
  static constexpr int kExportTabIndex = 3;

  ControlPanel();
  ControlPanel(const ControlPanel&) = delete;
  ControlPanel& operator=(const ControlPanel&) = delete;
  // Ends the window observation and the tabs' bindings; a canvas still drawing through
  // the panel forgets it.
  ~ControlPanel() override;

  // Made and loaded on first use; belongs to the window once placed there.
  QWidget* view();
  QTabWidget* tabView() const { return m_tabView; }

  // The window's drawing document, not owned. With a document: the Design tab's set-up,
  // then the drawing's grid copied in without writing it back.
  void setIDocument(KyvSoftware::RorodIdev::IDocument* document);
  KyvSoftware::RorodIdev::IDocument* iDocument() const { return m_pDocument; }
  // The window document, which owns this panel.
  void setDocument(Document* document) { m_document = document; }
  Document* document() const { return m_document; }

  // While a handle lives (they nest), the grid setters do not write the grid back to the
  // preferences and the drawing.
  std::shared_ptr<void> scopeDontFireGridNotifications();
  bool gridNotificationsAreHeld() const { return m_dontFireGridNotifications > 0; }
  float gridSize() const { return m_gridSize; }  // millimetres
  void setGridSize(float millimetres);
  std::int32_t gridOrigin() const { return m_gridOrigin; }
  void setGridOrigin(std::int32_t origin);
  std::int32_t gridDivisions() const { return m_gridDivisions; }
  void setGridDivisions(std::int32_t divisions);
  bool gridIsVisible() const { return m_gridIsVisible; }
  void setGridIsVisible(bool visible);
  float designWidth() const { return m_designWidth; }  // millimetres
  void setDesignWidth(float millimetres);
  float designHeight() const { return m_designHeight; }
  void setDesignHeight(float millimetres);

  // Run in order after every update tick of the panel's window, while the view is shown.
  void addWindowDidUpdateObservers(const std::function<void()>& function);
  void windowDidUpdate(QWidget* window);
  // Run in order on every text change of the tabs' fields.
  void addControlTextDidChange(std::function<void(QObject* control)> function);
  void controlTextDidChange(QObject* control);
  // The view entered or left its window: the tick observation starts or ends.
  void viewDidAppear();
  void viewDidDisappear();

  // The tab being left is the Export tab: it is left before the switch; the Export tab
  // reached is entered after it.
  void tabViewWillSelect(int index);
  void tabViewDidSelect(int index);

  // The Multiply tab's answer where it gives one, else enabled.
  bool validateUserInterfaceItem(Runtime::IValidatedItem& item) const;

  // Return in the lettering field starts a new line of lettering; other commands and
  // fields go on as usual.
  QPlainTextEdit* itFontTextField() const { return m_itFontTextField; }
  void setItFontTextField(QPlainTextEdit* field);
  bool controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView, const std::string& command);

  // The Design tab: its state (made on first use), the width popup's entries by the
  // units, the controls refreshed from the drawing, and the smoothing popup's tick.
  DesignTabState& dts();
  void setupDtLineWidths();
  void updateDesignLineFillControls();
  void windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) override;
  KyvValidatingNSPopupButton* dtSmoothingButton() const { return m_dtSmoothingButton; }
  QComboBox* dtLineWidthButton() const { return m_dtLineWidthButton; }
  KyvColorWell* dtLineColorWell() const { return m_dtLineColorWell; }
  KyvColorWell* dtFillColorWell() const { return m_dtFillColorWell; }

  // The View tab: its state, whose keys include the panel's grid and design size.
  ViewTabState& vts();
  KyvSoftware::RorodIdev::IDocument* vtGetDoc() const { return m_pDocument; }
  // The length fields bound again in the unit of the "units" preference.
  void setupBindings_viewTab();
  void bumpForDocumentSizeChange();
  // The typed values committed, then the design size given to the drawing.
  void designSizeApply();
  // The fade handed to the canvas through the window's actions.
  void backgroundFadeDidChange();
  void bumpGridSubDivisions();
  void bumpDocumentHasBackground();
  QLineEdit* gridSizeTf() const { return m_gridSizeTf; }
  QLineEdit* vtDesignWidthTf() const { return m_vtDesignWidthTf; }
  QLineEdit* vtDesignHeightTf() const { return m_vtDesignHeightTf; }
  QSlider* backgroundFadeSlider() const { return m_backgroundFadeSlider; }

  // The Insert tab: lettering in a chosen font, predefined shapes picked from a popover.
  // Null until the view loads.
  InsertTabState* insertTabState() const;
  KyvFontPopUpButton* itFontPicker() const { return m_itFontPicker; }
  KyvFontPopUpButton* itTypefacePicker() const { return m_itTypefacePicker; }
  QComboBox* itFontSizePicker() const { return m_itFontSizePicker; }
  QComboBox* itFontAlignmentPicker() const { return m_itFontAlignmentPicker; }
  QAbstractButton* shapeSelectButton() const { return m_shapeSelectButton; }
  KyvShapePopover* shapePopover() const { return m_shapePopover.get(); }
  static const std::vector<std::string>& defaultFontList();
  void onFontChange();
  void onTypefaceChanged();
  void onLetteringTextChanged();
  // Ends the editing of the lettering first; nothing for an empty text.
  void letteringApply(QWidget* sender);
  void showShapePopover(QWidget* sender);
  void applyShape();
  // A change of a key the panel observes, offered to the Insert tab first; false when no
  // tab handled it.
  bool observeValueForKeyPath(const std::string& keyPath, const void* object, const void* context);

  // The Multiply tab: repeats around a circle and in tiles, previewed on the drawing.
  MultiplyTabState& mts();
  void multiplyCircle();
  void multiplyHorizontal();
  void multiplyVertical();
  void multiplyVerticalHorizontal();
  void setMultiplyMode(std::uint16_t mode);
  void multiplyOptionsDidChange();
  void multiplyModeApply();
  void multiplyModeCancel();
  void multiplyModeFinish();
  QLineEdit* mtHorizontalSizeTf() const { return m_mtHorizontalSizeTf; }
  Stepper* mtHorizontalSizeSt() const { return m_mtHorizontalSizeSt; }
  QLineEdit* mtVerticalSizeTf() const { return m_mtVerticalSizeTf; }
  Stepper* mtVerticalSizeSt() const { return m_mtVerticalSizeSt; }
  SegmentedControl* mtModeControl() const { return m_mtModeControl; }
  // The four mode images at 24 x 24 points, registered by name.
  static void RegisterMultiplyTabImages();

  // The Export tab.
  ExportTabState& ets();
  void enterExportTab();
  void exitExportTab();
  bool exportProcessingSucceeded();
  ExportOptions& exportOptions();
  // The export object's preview into the canvas's pass, at its place in the drawing.
  void drawForExportTab(ViewRect dirtyRect) override;
  // What the canvas's repaints keep of the preview.
  const ExportPreviewPicture& exportPreview() const { return m_exportPreview; }
  // The Export button: the save chooser with the mode's accessory, then the files.
  void saveExportResult();
  void performExportSaveWithPanel(const QString& path);
  const std::shared_ptr<SavePanelBase>& savePanelBase() const { return m_savePanelBase; }
  static constexpr const char* kExportSavePanelFolderKey = "ExportSavePanelURL";
  // What the tab says about processing and saving, one line.
  QString exportStatusText() const;

 private:
  // The Design and View tabs.
  void init_ViewTab();
  void initForDesignTab();
  void viewDidLoad_designTab();
  // Nothing of the View tab needs refreshing when the view loads.
  void bumpViewTabItems() {}
  // The grid into the preferences and the drawing, unless held.
  void bumpPreferencesForGridParamChanges();
  // The pages' controls, before the view has loaded.
  void loadDesignTab(QWidget& page);
  void loadViewTab(QWidget& page);
  void fillLineWidths(const std::vector<std::string>& titles);
  void showLineWidthSelection();
  void copyGridFromDocument();
  // Will-change of the View tab's key now, did-change when the handle goes.
  std::shared_ptr<void> viewTabKeyChanger(const char* key);

  // The Insert tab (ControlPanelInsertTab.cpp).
  void viewDidLoad_InsertTab();
  void makeInsertTabControls(QWidget& page);
  void setupFonts();
  void setupFontSizes();
  void setupTextStylesForCurrentFont(const QString& family);
  SelectedTextStyle getSelectedTextParamsStyle() const;
  QString selectedFontFamily() const;
  void initializeLetteringText();
  void bumpLetteringText(const QString& text);
  void initializeDrawShapes();
  void bumpShapeSelectButtonImage();
  bool insertTab_observeValueForKeyPath(const std::string& keyPath, const void* object, const void* context);

  // The Multiply tab (ControlPanelMultiplyTab.cpp).
  void init_MultiplyTab();
  void makeMultiplyTabControls(QWidget& page);
  void setupBindings_multiplyTab();
  void showMultiplyModes();
  std::optional<bool> validateUserInterfaceItem_mt(Runtime::IValidatedItem& item) const;

  void viewDidLoad();
  void viewDidLoad_exportTab(QWidget& page);
  void showOptionGroups(const ExportOptionGroups& groups);
  void showExportProgress(const KyvSoftware::RorodIdev::ExportProgress& progress);
  void showExportProcessed(const KyvSoftware::RorodIdev::ExportRunResult& result);
  void setExportStatusText(const QString& text);
  void fillLengthPopup(QComboBox* popup, const std::string& listKey);
  void showEmbroideryColour();
  std::shared_ptr<SavePanelBase> makeSavePanelForMode() const;

  std::shared_ptr<DesignTabState> m_designTabState;
  std::shared_ptr<ViewTabState> m_viewTabState;
  std::shared_ptr<ExportTabState> m_exportTabState;
  KyvSoftware::RorodIdev::IDocument* m_pDocument = nullptr;
  std::shared_ptr<void> m_insertTabState;
  std::shared_ptr<void> m_multiplyTabState;
  std::vector<std::function<void(QObject*)>> m_controlTextDidChange;
  KyvMeasurementEditUnbinder m_unbinderViewTab;
  KyvMeasurementEditUnbinder m_unbinderMultiplyTab;
  std::int32_t m_dontFireGridNotifications = 0;
  std::shared_ptr<void> m_windowDidUpdateNtfyCleanup;
  std::vector<std::function<void()>> m_windowDidUpdateObservers;
  std::mutex m_lock;
  std::mutex m_etsLock;
  std::mutex m_dtsLock;

  Document* m_document = nullptr;
  float m_gridSize = 0;
  std::int32_t m_gridOrigin = 0;
  std::int32_t m_gridDivisions = 0;
  bool m_gridIsVisible = false;
  float m_designWidth = 0;
  float m_designHeight = 0;
  int m_selectedTab = -1;

  QPointer<QWidget> m_view;
  QPointer<QTabWidget> m_tabView;
  QPointer<QPlainTextEdit> m_itFontTextField;
  // The canvas this panel draws the preview of.
  QPointer<LXView> m_canvas;
  ExportPreviewPicture m_exportPreview{[this] {
    if (m_canvas != nullptr) m_canvas->setNeedsDisplay();
  }};
  std::shared_ptr<SavePanelBase> m_savePanelBase;

  // The Design tab's widgets, owned by the view.
  QPointer<KyvValidatingNSPopupButton> m_dtSmoothingButton;
  QPointer<QComboBox> m_dtLineWidthButton;
  QPointer<KyvColorWell> m_dtLineColorWell;
  QPointer<KyvColorWell> m_dtFillColorWell;

  // The View tab's widgets, owned by the view.
  QPointer<QLineEdit> m_gridSizeTf;
  QPointer<Stepper> m_gridSizeSt;
  QPointer<QLineEdit> m_vtDesignWidthTf;
  QPointer<Stepper> m_vtDesignWidthSt;
  QPointer<QLineEdit> m_vtDesignHeightTf;
  QPointer<Stepper> m_vtDesignHeightSt;
  QPointer<QSlider> m_backgroundFadeSlider;

  // The Export tab's widgets, owned by the view.
  QPointer<QGroupBox> m_embroideryOptions;
  QPointer<QGroupBox> m_cuttingOptions;
  QPointer<QGroupBox> m_appliqueOptions;
  QPointer<QGroupBox> m_quiltingOptions;
  QPointer<QPushButton> m_exportButton;
  QPointer<KyvColorWell> m_embroideryColorWell;
  QPointer<QLabel> m_exportStatus;
  QString m_exportStatusText;

  // The Insert tab's widgets, owned by the view, and its picker.
  QPointer<KyvFontPopUpButton> m_itFontPicker;
  QPointer<KyvFontPopUpButton> m_itTypefacePicker;
  QPointer<QComboBox> m_itFontSizePicker;
  QPointer<QComboBox> m_itFontAlignmentPicker;
  QPointer<QAbstractButton> m_shapeSelectButton;
  std::shared_ptr<KyvShapePopover> m_shapePopover;
  // The Multiply tab's widgets.
  QPointer<QLineEdit> m_mtHorizontalSizeTf;
  QPointer<Stepper> m_mtHorizontalSizeSt;
  QPointer<QLineEdit> m_mtVerticalSizeTf;
  QPointer<Stepper> m_mtVerticalSizeSt;
  QPointer<SegmentedControl> m_mtModeControl;
  std::mutex m_mtsLock;

  // Expires with the panel: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  // Last: their observers go before the states they observe.
  KyvSoftware::CNotifierBucket m_exportTabObservers;
  KyvSoftware::CNotifierBucket m_designTabObservers;
  KyvSoftware::CNotifierBucket m_insertMultiplyTabObservers;
};
