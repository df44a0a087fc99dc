#pragma once
// The control panel at the right of a document window: one tab view of five pages (Design,
// View, Insert, Export at index 3, Multiply) over the window's drawing document. Each page
// owns its tab's state and controls (DesignTabPage.h, ViewTabPage.h, InsertTabPage.h,
// ExportTabPage.h, MultiplyTabPage.h); the panel makes them, answers what they ask of it
// (TabPageHost.h) and forwards its tab operations to them. It fans the window's update tick
// and the pages' text changes out, and puts the window into and out of its export state as
// the Export tab is shown and left. A page's controls are made when it is first about to
// show, or when a caller asks the panel for them: until then a hidden page holds its
// state and observers only. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>

#include "core/ActionRouter.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ValidatingControls.h"
#include "ui/panel/DesignTabPage.h"
#include "ui/panel/ExportTabPage.h"
#include "ui/panel/InsertTabPage.h"
#include "ui/panel/MultiplyTabPage.h"
#include "ui/panel/SavePanels.h"
#include "ui/panel/TabPageHost.h"
#include "ui/panel/ViewTabPage.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
}
class DesignTabState;
class Document;
class ExportOptions;
class ExportTabState;
class KyvShapePopover;
class MultiplyTabState;
class ViewTabState;

class ControlPanel : public LXViewDelegate,
                     public SavePanelBaseDelegate,
                     public KyvValidatingNSPopUpButtonDelegate,
                     public TabPageHost {
 public:
  static constexpr int kDesignTabIndex = 0;
  static constexpr int kViewTabIndex = 1;
  static constexpr int kInsertTabIndex = 2;
  static constexpr int kExportTabIndex = 3;
  static constexpr int kMultiplyTabIndex = 4;

  // The pages are made here, then init_ViewTab and init_MultiplyTab set up those two
  // tabs; the controls come with the view.
  ControlPanel();
  ControlPanel(const ControlPanel&) = delete;
  ControlPanel& operator=(const ControlPanel&) = delete;
  // Ends the window observation; the pages, and with them their controls, go first.
  ~ControlPanel() override;

  // Made on first use with the shown page's controls; belongs to the window once placed
  // there.
  QWidget* view();
  // The page's controls made now, if the view exists and they are not yet.
  void loadPage(int index) const;
  bool pageIsLoaded(int index) const;
  QTabWidget* tabView() const { return m_tabView; }
  // The pages; null once the view that holds them has gone.
  DesignTabPage* designTabPage() const { return m_designTab; }
  ViewTabPage* viewTabPage() const { return m_viewTab; }
  InsertTabPage* insertTabPage() const { return m_insertTab; }
  ExportTabPage* exportTabPage() const { return m_exportTab; }
  MultiplyTabPage* multiplyTabPage() const { return m_multiplyTab; }

  // The window's drawing document, the engine's, not owned. With a document: the Design
  // tab's set-up, then the drawing's grid copied in without writing it back.
  void setIDocument(KyvSoftware::RorodIdev::IDocument* document);
  KyvSoftware::RorodIdev::IDocument* iDocument() const override { return m_pDocument; }
  // The window document over the drawing, which owns this panel.
  void setDocument(Document* document) { m_document = document; }
  Document* document() const override { return m_document; }
  QWidget* panelWindow() const override;

  // While a handle lives (they nest), the grid setters do not write the grid back to the
  // preferences and the drawing.
  std::shared_ptr<void> scopeDontFireGridNotifications();
  bool gridNotificationsAreHeld() const;
  float gridSize() const;  // millimetres
  void setGridSize(float millimetres);
  std::int32_t gridOrigin() const;
  void setGridOrigin(std::int32_t origin);
  std::int32_t gridDivisions() const;
  void setGridDivisions(std::int32_t divisions);
  bool gridIsVisible() const;
  void setGridIsVisible(bool visible);
  float designWidth() const;  // millimetres
  void setDesignWidth(float millimetres);
  float designHeight() const;
  void setDesignHeight(float millimetres);

  // Run in order after every update tick of the panel's window, while the view is shown.
  void addWindowDidUpdateObservers(const std::function<void()>& function) override;
  void windowDidUpdate(QWidget* window);
  // Run in order on every text change of the tabs' fields.
  void addControlTextDidChange(std::function<void(QObject* control)> function) override;
  void controlTextDidChange(QObject* control) override;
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
  QPlainTextEdit* itFontTextField() const;
  void setItFontTextField(QPlainTextEdit* field);
  bool controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView, const std::string& command);

  // The Design tab: its state, the width popup's entries by the units, the controls
  // refreshed from the drawing, and the smoothing popup's tick.
  DesignTabState& dts();  // the Design tab's state, made on first use
  void setupDtLineWidths();
  void updateDesignLineFillControls();
  void windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) override;
  KyvValidatingNSPopupButton* dtSmoothingButton() const;
  QComboBox* dtLineWidthButton() const;
  KyvColorWell* dtLineColorWell() const;
  KyvColorWell* dtFillColorWell() const;

  // The View tab: its state, whose keys include the panel's grid and design size.
  void init_ViewTab();
  // The empty hook of the view's loading, after the Design tab's controls.
  void bumpViewTabItems();
  ViewTabState& vts();  // the View tab's state
  // The drawing document, as the View tab asks for it.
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
  QLineEdit* gridSizeTf() const;
  QLineEdit* vtDesignWidthTf() const;
  QLineEdit* vtDesignHeightTf() const;
  QSlider* backgroundFadeSlider() const;

  // The Insert tab: lettering in a chosen font, predefined shapes picked from a popover.
  // Null until the view loads.
  InsertTabState* insertTabState() const;
  KyvFontPopUpButton* itFontPicker() const;
  KyvFontPopUpButton* itTypefacePicker() const;
  QComboBox* itFontSizePicker() const;
  QComboBox* itFontAlignmentPicker() const;
  QAbstractButton* shapeSelectButton() const;
  KyvShapePopover* shapePopover() const;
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
  void init_MultiplyTab();
  MultiplyTabState& mts();  // the Multiply tab's state
  void multiplyCircle();
  void multiplyHorizontal();
  void multiplyVertical();
  void multiplyVerticalHorizontal();
  void setMultiplyMode(std::uint16_t mode);
  void multiplyOptionsDidChange();
  void multiplyModeApply();
  void multiplyModeCancel();
  void multiplyModeFinish();
  QLineEdit* mtHorizontalSizeTf() const;
  Stepper* mtHorizontalSizeSt() const;
  QLineEdit* mtVerticalSizeTf() const;
  Stepper* mtVerticalSizeSt() const;
  SegmentedControl* mtModeControl() const;
  // The four mode images at 24 x 24 points, registered by name.
  static void RegisterMultiplyTabImages();

  // The Export tab.
  ExportTabState& ets();  // the Export tab's state, made on first use
  void enterExportTab();
  void exitExportTab();
  bool exportProcessingSucceeded();
  ExportOptions& exportOptions();
  // The export object's preview into the canvas's pass, at its place in the drawing.
  void drawForExportTab(ViewRect dirtyRect) override;
  // What the canvas's repaints keep of the preview.
  const ExportPreviewPicture& exportPreview() const;
  // The Export button: the save chooser with the mode's accessory, then the files.
  void saveExportResult();
  void performExportSaveWithPanel(const QString& path);
  const std::shared_ptr<SavePanelBase>& savePanelBase() const;
  static constexpr const char* kExportSavePanelFolderKey = ExportTabPage::kExportSavePanelFolderKey;
  // What the tab says about processing and saving, one line.
  QString exportStatusText() const;

 private:
  void viewDidLoad();
  // Done once per page, when it loads.
  void loadPageNow(int index);

  // The window's drawing document (the engine's IDocument), not owned; the pages reach
  // it through iDocument(). Not to be taken for m_document, the window document.
  KyvSoftware::RorodIdev::IDocument* m_pDocument = nullptr;
  std::vector<std::function<void(QObject*)>> m_controlTextDidChange;
  std::shared_ptr<void> m_windowDidUpdateNtfyCleanup;
  std::vector<std::function<void()>> m_windowDidUpdateObservers;
  std::mutex m_lock;

  // The window document (the Qt window's Document over m_pDocument), which owns this
  // panel; the pages reach it through document().
  Document* m_document = nullptr;
  int m_selectedTab = -1;
  // Until the view is made, a switch of tabs loads nothing.
  bool m_viewLoaded = false;
  std::array<bool, 5> m_pageLoaded{};

  QPointer<QWidget> m_view;
  QPointer<QTabWidget> m_tabView;
  // Made with the panel, owned by the tab view once it is made; the panel deletes those
  // it never placed.
  QPointer<DesignTabPage> m_designTab;
  QPointer<ViewTabPage> m_viewTab;
  QPointer<InsertTabPage> m_insertTab;
  QPointer<ExportTabPage> m_exportTab;
  QPointer<MultiplyTabPage> m_multiplyTab;

  // Expires with the panel: what runs after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
