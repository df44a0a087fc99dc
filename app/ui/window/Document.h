#pragma once
// The window document: one drawing window's document, owner of its drawing document and
// panels, target of the window's actions. What it does without Qt is DocumentCore; this
// class adds the window: the split view of object tree, canvas area and control panel.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include "core/DocumentCore.h"
#include "core/TestFunctionCallbacks.h"
#include "fundamentals/NotificationCentre.h"
#include "ui/window/DocumentBase.h"

class Browser;
class ControlPanel;
class FilmstripTreeVC;
class SegmentedControl;
class ValidatingToolbarItem;
class QLabel;
class QSlider;
class QToolBar;
class InsertFromVectorFilesSessions;
class LXView;
class MainDocumentView;
class PrintOperation;
class QAction;
class QProgressDialog;
class QMenu;
class QPrinter;
class QSplitter;
class QUndoStack;
class QWidget;
class UndoBridge;

namespace KyvSoftware::RorodIdev {
struct DrawShape;
struct TextParams;
}  // namespace KyvSoftware::RorodIdev

// What a user is told of a picture over the decoders' pixel limit: its size and the limit.
QString PictureTooLargeText(std::uint32_t width, std::uint32_t height);

class Document : public DocumentBase, public DocumentCore {
 public:
  Document();
  ~Document() override;

  static const char* windowNibName() { return "Document"; }

  // Passes through DocumentCore::updateChangeCount (the refresh hooks) to the base.
  void UpdateChangeCount(EChangeType change) override;
  // The window's layout (the nib), then the panels' views at 0 and 2 of the split view.
  void WindowDidLoad(DocumentWindow& window) override;
  // The controller's switch counter, then the canvas takes the focus.
  void WindowDidBecomeMain() override;
  std::vector<Runtime::IActionTarget*> ResponderTargets() override;
  Runtime::IActionTarget* DocumentTarget() override { return this; }
  // Null until the window has a canvas.
  Runtime::IActionTarget* CanvasTarget() const;

  FilmstripTreeVC* filmstrip() const { return m_filmstrip.get(); }
  ControlPanel* controlPanel() const { return m_controlPanel.get(); }
  MainDocumentView* mainDocumentView() const;
  QSplitter* splitView() const;
  // The canvas; null until the window has one.
  LXView* mainView() const;
  QMenu* actionsMenu() const;
  // Fills the actions menu: the first item, then copies of the canvas's context menu for
  // the current event. Left as it is while the canvas offers no menu.
  void menuNeedsUpdate(QMenu* menu);
  // The canvas's context menu for the keys held now, owned by the caller; null without a
  // canvas or while it offers none.
  QMenu* canvasMenuForCurrentEvent() const;

  // The test-function menu (DocumentTestFunctions.cpp), owned by the caller, parented to
  // the requesting view. Its items send testFunctionHandler: with their entry's number as
  // data; the list stays until an item is chosen or the menu is built again.
  QMenu* testFunctionsMenu(QWidget* sender);
  // Runs the entry numbered by the item's data, once: the list goes with the first choice.
  // What the entry throws is shown in an alert.
  void testFunctionHandler(QAction* item);
  // "OK" and "Cancel" over the window, waiting; Cancel once the window document has gone.
  KyvSoftware::RorodIdev::TestFunctionMessageBox makeMsgBox() const;
  // A chooser of several files over the window; none when cancelled or nothing chosen.
  KyvSoftware::RorodIdev::TestFunctionChooseFiles makeFileOpenBox() const;

  // The drawing file: the whole drawing through the core's writer and reader. A failure
  // names whether the copy or the write failed, or what the reader found.
  std::optional<QByteArray> WriteToBytes(QString& reason) override;
  std::optional<FileBytes> WriteToFileBytes(QString& reason) override;
  // The drawing is copied at once; the bytes are written from the copy.
  BytesMaker BytesForRecovery() override;
  bool ReadFromBytes(const QByteArray& bytes, QString& reason) override;
  // What the last read left out (a picture that does not decode, ...), one line each.
  QStringList PartsNotRead() const override { return m_partsNotRead; }

  // Inserts the files of the URLs one per stage (other URLs are skipped); a failing file
  // ends the run with an alert, or silently when quietly.
  void insertFilesFromUrls(const QList<QUrl>& urls, bool quietly);
  void handleNextInsertFileForSession(std::uint32_t number);
  const InsertFromVectorFilesSessions& insertFromVectorFilesSessions() const {
    return *m_insertFromVectorFilesSessions;
  }
  // Shown over the window while a file to insert is being read, after a short delay so
  // that a small file does not flash it; null when not shown.
  QProgressDialog* insertProgress() const;
  static constexpr int kInsertProgressDelayMs = 250;
  // The insert panel: drawings and vector files, several at once; its folder is kept
  // under "InsertOpenSaveDirectoryURL" whatever the answer.
  void insertFile();
  static constexpr const char* kInsertFolderKey = "InsertOpenSaveDirectoryURL";
  static QString InsertFileFilter();

  // Brings the application's transform window forward, made on first use.
  static void transform(void* sender);

  // The design galleries: the application's one modeless gallery, inserting into the
  // current window (brought forward when it exists); a gallery as a sheet of this window,
  // inserting here; one drawing chosen in the gallery folder, whose panel starts in the
  // folder kept under "InsertDesignGalleryDirectoryURL" only when that lies inside it.
  void insertDesignGallery(void* sender);
  void insertDesignGallery_DocModal(void* sender);
  void insertDesignGallery_NSOpenPanel(void* sender);
  static constexpr const char* kInsertDesignGalleryFolderKey = "InsertDesignGalleryDirectoryURL";
  // Under the Document class lock. The shared gallery lives until released, which the
  // application does before it ends.
  static Browser* getSharedBrowser();
  static void setSharedBrowser(std::unique_ptr<Browser> browser);
  static void releaseSharedBrowser();
  // The galleries shown as sheets of this window; each goes once its sheet ended.
  const std::vector<std::unique_ptr<Browser>>& sheetGalleries() const { return m_sheetGalleries; }
  // The lock of what every window document shares.
  static std::mutex& classLock();

  // The window's undo history; one entry per state the drawing stored.
  QUndoStack* undoStack() const;
  void undo();
  void redo();
  // The Edit menu, Undo and Redo first.
  QMenu* editMenu() const;

  // Printing (printDocument:): the drawing on one page. The print settings last as long as
  // the window document.
  QPrinter& printInfo();
  std::unique_ptr<PrintOperation> printOperationWithSettings();
  void printDocument();

  // Menu actions (DocumentActions.cpp): selection edits, grid and snap, the background
  // picture, shapes and lettering. Read-only for bindings; no without a drawing document.
  bool isSnapToGrid() const;
  bool isSnapToLine() const;
  // Grid visibility and divisions also go into the stored preferences and mark the
  // document edited; the snaps only show on the toolbar.
  void toggleGrid();
  void gridDiv(int divisions);
  void toggleSnapToGrid();
  void toggleSnapToLine();
  void rotate45();
  // The picture chooser; its folder is kept under "LoadBackgroundDirectoryURL" whatever
  // the answer.
  void loadBackground();
  static constexpr const char* kBackgroundFolderKey = "LoadBackgroundDirectoryURL";
  // Larger files are refused.
  static constexpr std::int64_t kLargestBackgroundFile = 0x7FFFFF;
  // The picture as the background, one undo step. A file that cannot be read, is too
  // large or is no PNG or JPEG picture is refused with an alert saying why; false then,
  // with the drawing and its history as they were.
  bool loadBackgroundImpl(const QString& path);
  // One undo step, only when there was a picture.
  void removeBackground();
  // Null is ignored. The shape is named "Shape " and its number.
  void applyShapeWithDrawShapesPointer(const KyvSoftware::RorodIdev::DrawShape* shape);
  void letteringApplyWithParameters(const KyvSoftware::RorodIdev::TextParams* parameters);
  // An alert over the window: the text, and that the function is not implemented yet.
  void showSheetForNotImplementedFunction(const QString& text);

  // Tool actions (DocumentTools.cpp), on the canvas's tool manager; nothing, or false,
  // without one. Names are compared exactly.
  void engageToolByName(const std::string& name);
  void toolPop();
  bool isToolEngagedWithName(const std::string& name) const;

  // The toolbar (DocumentToolbar.cpp): six segmented controls, the zoom slider and its
  // percentage. Null until the window has them.
  QToolBar* toolbar() const;
  SegmentedControl* toolbarSelectControl() const;
  SegmentedControl* toolbarZoomControl() const;
  SegmentedControl* toolbarGroupControl() const;
  SegmentedControl* toolbarCombineControl() const;
  SegmentedControl* toolbarSnapControl() const;
  SegmentedControl* toolbarPanelControl() const;
  ValidatingToolbarItem* toolbarItemSelect() const;
  ValidatingToolbarItem* toolbarItemZoom() const;
  ValidatingToolbarItem* toolbarItemGroup() const;
  ValidatingToolbarItem* toolbarItemCombine() const;
  QSlider* toolbarZoomSlider() const;
  QLabel* toolbarZoomText() const;
  // A segment's action, sent along this window's chain (canvas, then window document).
  void toolbarSelectGroup(SegmentedControl& sender);
  void toolbarZoom(SegmentedControl& sender);
  void toolbarGroup(SegmentedControl& sender);
  void toolbarCombine(SegmentedControl& sender);
  void toolbarSnap(SegmentedControl& sender);
  void toolbarPanel(SegmentedControl& sender);
  void setupToolbarSelectValidation();
  void setupToolbarZoomValidation();
  void setupToolbarGroupValidation();
  void setupToolbarCombineValidation();
  void bumpToolbarSnap();
  void bumpToolbarPanel() override;
  // Announces "toolbarIndexForSelectGroup".
  void bindings_ToolDidChange();
  // Select mode: 0 replace, 1 add to, 2 remove from the selection; announced as
  // "selectMode" by the bumps only.
  std::int32_t selectMode() const;
  void setSelectMode(std::int32_t mode);
  void bumpSelectModeVia(const std::function<void()>& function);
  void bumpSelectMode();
  bool selectModeIsReplace() const { return selectMode() == 0; }
  bool selectModeIsAdd() const { return selectMode() == 1; }
  bool selectModeIsSubtract() const { return selectMode() == 2; }
  // The drawing's smoothing (0 very smooth to 3 none), announced as "smoothMode"; setting
  // it also makes it the last smoothing value.
  std::uint16_t smoothMode() const;
  void smoothingImpl(std::uint16_t value);

 protected:
  void MakeFilmstripPanel() override;
  void MakeControlPanel() override;
  void GiveDocumentToPanels() override;
  bool BaseRespondsToAction(const std::string& action) const override;
  void BasePerformAction(const std::string& action, void* sender) override;
  void BaseUpdateChangeCount(int changeType) override;
  void SetArrangedViewShown(int index, bool shown) override;
  void initializeUndoNotifications(IDocument& document) override;
  void freeUndoNotification(IDocument& document) override;
  IDocumentCanvas* MainView() const override;
  void SetUpMenuActions() override;
  void SetUpToolbarBindings() override;
  void SetUpToolActions() override;

 private:
  void windowControllerDidLoadNib();
  void awakeFromNib();
  void AddEditMenu(DocumentWindow& window, QMenu* before);
  void AddInsertFileItem(DocumentWindow& window);
  void AddDesignGalleryItems(DocumentWindow& window);
  void ShowInsertFailure(const std::wstring& path, std::uint32_t errorKind, const std::string& reason);
  void ShowInsertReading(const std::wstring& path);
  // The window document while it lives, for stored functions; null once it goes.
  std::function<Document*()> WeakDocument() const;
  // The menus of the window's actions after the given menu, and the Edit menu's edits.
  void AddActionMenus(DocumentWindow& window, QMenu* after);
  void AddToolbar(DocumentWindow& window);
  void SetUpToolbarOnLoad();
  void SetUpTestFunctionActions();
  void ShowBackgroundFailure(const QString& path, const QString& reason);

  std::unique_ptr<FilmstripTreeVC> m_filmstrip;
  std::unique_ptr<ControlPanel> m_controlPanel;
  // Owned by the window.
  QPointer<MainDocumentView> m_mainDocumentView;
  QPointer<QSplitter> m_splitView;
  QPointer<LXView> m_mainView;
  QPointer<QMenu> m_actionsMenu;
  QPointer<QAction> m_actionMenuItem;
  // The canvas menu whose items the actions menu copies; replaced at each fill.
  QPointer<QMenu> m_actionsMenuSource;
  QPointer<QMenu> m_editMenu;
  QStringList m_partsNotRead;
  // Made with the drawing document; each goes before it.
  std::unique_ptr<UndoBridge> m_undoBridge;
  std::unique_ptr<InsertFromVectorFilesSessions> m_insertFromVectorFilesSessions;
  QPointer<QProgressDialog> m_insertProgress;  // owned by the window
  std::wstring m_insertReading;  // the file being read, empty when none
  std::shared_ptr<QPrinter> m_printInfo;
  std::vector<std::unique_ptr<Browser>> m_sheetGalleries;
  // Changes of the drawing that leave the undo history as it was.
  KyvSoftware::CNotifierBucket m_contentsObservers;
  // Expires with the window document: a panel that returns after it went does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
  // The toolbar; owned by the window.
  QPointer<QToolBar> m_toolbar;
  QPointer<SegmentedControl> m_toolbarSelectControl;
  QPointer<SegmentedControl> m_toolbarZoomControl;
  QPointer<SegmentedControl> m_toolbarGroupControl;
  QPointer<SegmentedControl> m_toolbarCombineControl;
  QPointer<SegmentedControl> m_toolbarSnapControl;
  QPointer<SegmentedControl> m_toolbarPanelControl;
  QPointer<ValidatingToolbarItem> m_toolbarItemSelect;
  QPointer<ValidatingToolbarItem> m_toolbarItemZoom;
  QPointer<ValidatingToolbarItem> m_toolbarItemGroup;
  QPointer<ValidatingToolbarItem> m_toolbarItemCombine;
  QPointer<QSlider> m_toolbarZoomSlider;
  QPointer<QLabel> m_toolbarZoomText;
};
