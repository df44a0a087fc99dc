/*
 * Hosts the Design, View, Insert, Export and Multiply pages in one tabbed panel and forwards calls
 * from the rest of the program to them. The page objects exist from the constructor on, but their
 * controls come later: view() builds the frame and the current page, and a tab switch or a getter
 * that needs another page's controls builds that page through loadPage. A switch runs in two
 * steps: tabViewWillSelect leaves Export and builds the coming page, then tabViewDidSelect records
 * the new tab and enters Export. While the view is shown, the window ticker's updates for the
 * panel's own window are passed to the registered observers.
 */
#include "ui/panel/ControlPanel.h"

#include <algorithm>
#include <iterator>

#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DesignTabState.h"
#include "core/ExportTabState.h"
#include "core/InsertTabState.h"
#include "core/MultiplyTabState.h"
#include "core/ViewTabState.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/Document.h"

namespace {

// The tab widget, whose tab bar tells the panel of a switch before the page changes: the
// panel's connection to the bar comes before the tab widget's own.
class ControlPanelTabView : public QTabWidget {
 public:
  ControlPanelTabView(QWidget* parent, ControlPanel& panel) : QTabWidget(parent) {
    setObjectName(QStringLiteral("tabView"));
    auto* bar = new QTabBar(this);
    // Qt runs slots in the order they were connected, so this must stay above setTabBar, which
    // adds the tab widget's own connection. The other way round, a page would show before its
    // controls were made.
    QObject::connect(bar, &QTabBar::currentChanged, this, [&panel](int index) { panel.tabViewWillSelect(index); });
    setTabBar(bar);
    // All five titles in view: the panel is as wide as they need.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    // The tab widget's signal comes after it has switched the page, so this is the second half of
    // a switch.
    QObject::connect(this, &QTabWidget::currentChanged, this, [&panel](int index) { panel.tabViewDidSelect(index); });
  }
};

// Tells the panel when its view appears in and disappears from its window.
class AppearanceWatcher : public QObject {
 public:
  AppearanceWatcher(QWidget* view, ControlPanel& panel) : QObject(view), m_panel(panel) {
    // The filter sits on the view itself and is the view's child, so it goes when the view goes.
    view->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Show) m_panel.viewDidAppear();
      if (event->type() == QEvent::Hide) m_panel.viewDidDisappear();
    }
    // False lets the event go on to the view, which still has to handle its own showing and
    // hiding.
    return false;
  }

 private:
  // Stays valid because the panel's destructor deletes the view, and this watcher with it.
  ControlPanel& m_panel;
};

// The position is the tab's index: view() adds page i under title i, which makes Export tab 3,
// counted from zero. A new or moved tab must change here, in both page arrays and in the tab index
// constants together.
const char* const kTabTitles[] = {"Design", "View", "Insert", "Export", "Multiply"};

}  // namespace

// The pages start without a parent and belong to the panel until view() adds them to the tab
// widget. Each gets a reference to the panel, so none may outlive it.
ControlPanel::ControlPanel() {
  m_designTab = new DesignTabPage(*this, *this);
  m_viewTab = new ViewTabPage(*this);
  m_insertTab = new InsertTabPage(*this);
  m_exportTab = new ExportTabPage(*this, *this, *this);
  m_multiplyTab = new MultiplyTabPage(*this);
  init_ViewTab();
  init_MultiplyTab();
}

void ControlPanel::init_ViewTab() {
  if (m_viewTab != nullptr) m_viewTab->init_ViewTab();
}

void ControlPanel::init_MultiplyTab() {
  if (m_multiplyTab != nullptr) m_multiplyTab->init_MultiplyTab();
}

void ControlPanel::bumpViewTabItems() {
  if (m_viewTab != nullptr) m_viewTab->bumpViewTabItems();
}

ControlPanel::~ControlPanel() {
  // First, so that no window tick comes in while the view and the pages are being taken down.
  m_windowDidUpdateNtfyCleanup.reset();
  // The pages go with the view, also from a window that outlives the panel; those never
  // placed go by themselves.
  delete m_view;
  // After the view has deleted its pages these pointers must read null, which needs pointers that
  // clear themselves; plain ones would delete each placed page twice.
  delete m_designTab;
  delete m_viewTab;
  delete m_insertTab;
  delete m_exportTab;
  delete m_multiplyTab;
}

// Builds the view on the first call and hands out the same one afterwards. The steps depend on
// each other: m_view is set before the tabs exist because their signals already reach the panel,
// and m_viewLoaded is set only after viewDidLoad, so that loadPage stays idle until all pages are
// in place.
QWidget* ControlPanel::view() {
  if (m_view == nullptr) {
    auto* frame = new QFrame();
    frame->setObjectName(QStringLiteral("ControlPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = frame;
    auto* tabs = new ControlPanelTabView(frame, *this);
    layout->addWidget(tabs);
    m_tabView = tabs;
    QWidget* const pages[] = {m_designTab, m_viewTab, m_insertTab, m_exportTab, m_multiplyTab};
    // Adding the first tab makes it current and fires both switch handlers. loadPage then returns
    // at once as m_viewLoaded is still false, and viewDidLoad builds that page once every tab has
    // been added.
    for (std::size_t i = 0; i < std::size(pages); ++i) tabs->addTab(pages[i], QObject::tr(kTabTitles[i]));
    new AppearanceWatcher(frame, *this);
    viewDidLoad();
    m_viewLoaded = true;
    // Wide enough for every tab's title, and for the options of the pages made so far.
    frame->setMinimumWidth(std::max(280, frame->minimumSizeHint().width()));
  }
  return m_view;
}

void ControlPanel::viewDidLoad() {
  bumpViewTabItems();
  // What the pages hold besides their controls, as the other tabs' controls would have
  // set it.
  m_viewTab->bumpForDocumentSizeChange();
  m_exportTab->ets();
  // Calls loadPageNow directly, since loadPage would refuse while m_viewLoaded is false. The first
  // tab added is current here, so this builds Design.
  loadPageNow(m_tabView->currentIndex());
}

// An index out of range, such as the -1 a tab bar reports when it has no current tab, counts as
// not loaded; loadPageNow turns it away.
bool ControlPanel::pageIsLoaded(int index) const {
  return index >= 0 && index < static_cast<int>(m_pageLoaded.size()) && m_pageLoaded[static_cast<std::size_t>(index)];
}

// Const so that the const getters below can build a page on demand. Before the view is finished it
// does nothing, and those getters then return whatever the page holds at that time.
void ControlPanel::loadPage(int index) const {
  if (m_view == nullptr || !m_viewLoaded || pageIsLoaded(index)) return;
  // Only a panel with a view, which a const panel never has, gets here.
  const_cast<ControlPanel*>(this)->loadPageNow(index);
}

// Builds a page's controls at most once. The Design and View pages load before anything touches
// their controls, so the order of the calls within a case matters.
void ControlPanel::loadPageNow(int index) {
  if (index < 0 || index >= static_cast<int>(m_pageLoaded.size()) || m_pageLoaded[static_cast<std::size_t>(index)])
    return;
  // Set before the page is built: code run by the build may call a getter of the panel, which
  // comes back through loadPage and must find the page marked, or it would start the same build
  // again.
  m_pageLoaded[static_cast<std::size_t>(index)] = true;
  QWidget* const pages[] = {m_designTab, m_viewTab, m_insertTab, m_exportTab, m_multiplyTab};
  // The range check above uses the size of m_pageLoaded, so that array must not have more entries
  // than this one.
  QWidget* const page = pages[index];
  if (page == nullptr) return;
  switch (index) {
    case kDesignTabIndex:
      m_designTab->load();
      m_designTab->viewDidLoad_designTab();
      m_designTab->updateDesignLineFillControls();
      break;
    case kViewTabIndex:
      m_viewTab->load();
      m_viewTab->setupBindings_viewTab();
      break;
    case kInsertTabIndex:
      m_insertTab->viewDidLoad_InsertTab();
      break;
    case kExportTabIndex:
      m_exportTab->viewDidLoad_exportTab();
      break;
    default:
      m_multiplyTab->setupBindings_multiplyTab();
      break;
  }
  // A page made after its window: its buttons show what the window's last tick would have
  // shown them, and the panel grows should the page need it.
  if (!m_viewLoaded || m_view == nullptr) return;
  // The buttons' class has no meta-object of its own: qobject_cast would take any button.
  for (QPushButton* button : page->findChildren<QPushButton*>()) {
    // The cast gives null for a plain push button, which is then passed over.
    if (auto* validating = dynamic_cast<KyvValidatingNSButton*>(button)) validating->windowDidUpdate();
  }
  // The minimum only grows: at 320, a need of 300 changes nothing and a need of 350 raises it to
  // 350. Visiting tabs therefore never makes the panel's minimum jump back.
  const int wide = std::max(280, m_view->minimumSizeHint().width());
  if (wide > m_view->minimumWidth()) m_view->setMinimumWidth(wide);
}

void ControlPanel::setIDocument(KyvSoftware::RorodIdev::IDocument* document) {
  // Stored before the pages are told, so that a page asking the panel for its document gets the
  // new one. Null is stored too, but the pages are not called for it. The destructor does not
  // delete the document.
  m_pDocument = document;
  if (document == nullptr) return;
  if (m_designTab != nullptr) m_designTab->initForDesignTab();
  if (m_viewTab != nullptr) m_viewTab->copyGridFromDocument();
}

// For a view not yet placed in a window Qt returns the view itself, so null means only that there
// is no view.
QWidget* ControlPanel::panelWindow() const { return m_view != nullptr ? m_view->window() : nullptr; }

// The caller gets no handle to take the function back, so whatever it captures must stay valid for
// as long as the panel can receive updates.
void ControlPanel::addWindowDidUpdateObservers(const std::function<void()>& function) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_windowDidUpdateObservers.push_back(function);
}

void ControlPanel::windowDidUpdate(QWidget* window) {
  // Updates of other windows are dropped here, so observers need not check the window themselves.
  if (window == nullptr || m_view == nullptr || window != m_view->window()) return;
  std::vector<std::function<void()>> observers;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Copied under the lock and called without it. An observer may then add another one: with the
    // lock held that would block on the same mutex, and looping over the member itself would break
    // when the vector grows. The added observer runs from the next update on.
    observers = m_windowDidUpdateObservers;
  }
  for (const std::function<void()>& observer : observers) observer();
}

void ControlPanel::addControlTextDidChange(std::function<void(QObject*)> function) {
  m_controlTextDidChange.push_back(std::move(function));
}

// Calls the functions in the order they were added, straight from the member, so a function must
// not add another one while it runs.
void ControlPanel::controlTextDidChange(QObject* control) {
  for (const std::function<void(QObject*)>& function : m_controlTextDidChange) function(control);
}

void ControlPanel::viewDidAppear() {
  // Drops the former registration first, so that a second Show event, or a move to another window,
  // leaves one observer and not two.
  m_windowDidUpdateNtfyCleanup.reset();
  if (m_view == nullptr || m_view->window() == nullptr) return;
  auto& centre = WindowUpdateTicker::WindowDidUpdate();
  const std::weak_ptr<int> alive = m_alive;
  const QPointer<QWidget> window = m_view->window();
  // The captured weak pointer is tested before anything of the panel is touched, in case a call
  // comes after the panel is gone. The guarded window pointer turns null when the window is
  // destroyed, so a later window at the same address is not mistaken for it.
  const std::uint32_t id = centre.AddObserver([this, alive, window](QWidget* updated) {
    if (!alive.expired() && window != nullptr && updated == window) windowDidUpdate(updated);
  });
  // A shared pointer to null with a deleter still runs the deleter when its last owner lets go.
  // Resetting or replacing this member is thus what removes the observer, and the centre must
  // still exist then.
  m_windowDidUpdateNtfyCleanup = std::shared_ptr<void>(nullptr, [&centre, id](void*) { centre.RemoveObserver(id); });
}

// No updates are taken while the view is hidden; the next Show event registers again.
void ControlPanel::viewDidDisappear() { m_windowDidUpdateNtfyCleanup.reset(); }

void ControlPanel::tabViewWillSelect(int index) {
  // m_selectedTab still names the tab being left, since tabViewDidSelect has not run yet. Going
  // from Export to View, this leaves Export, builds View, and only then does the page change.
  if (m_selectedTab == kExportTabIndex) exitExportTab();
  // Made before the page shows.
  loadPage(index);
}

void ControlPanel::tabViewDidSelect(int index) {
  m_selectedTab = index;
  // Runs when the Export page is already built and showing, if the view was finished before the
  // switch.
  if (index == kExportTabIndex) enterExportTab();
}

bool ControlPanel::validateUserInterfaceItem(Runtime::IValidatedItem& item) const {
  if (m_multiplyTab == nullptr) return true;
  // An empty answer means the Multiply page has no say about this item, and the item then stays
  // enabled.
  if (const std::optional<bool> answer = m_multiplyTab->validateUserInterfaceItem_mt(item)) return *answer;
  return true;
}

bool ControlPanel::observeValueForKeyPath(const std::string& keyPath, const void* object, const void* context) {
  // Without an Insert page the answer is false, the same as when the page reports false itself.
  return m_insertTab != nullptr && m_insertTab->insertTab_observeValueForKeyPath(keyPath, object, context);
}


// The pages' names, forwarded.

std::shared_ptr<void> ControlPanel::scopeDontFireGridNotifications() {
  return m_viewTab != nullptr ? m_viewTab->scopeDontFireGridNotifications() : nullptr;
}
bool ControlPanel::gridNotificationsAreHeld() const { return m_viewTab != nullptr && m_viewTab->gridNotificationsAreHeld(); }
// The grid and design size calls do not build the View page's controls, so they work before that
// tab was ever opened. Without the page, getters give zero or false and setters do nothing, so a
// zero does not prove that the page holds one.
float ControlPanel::gridSize() const { return m_viewTab != nullptr ? m_viewTab->gridSize() : 0; }
void ControlPanel::setGridSize(float millimetres) {
  if (m_viewTab != nullptr) m_viewTab->setGridSize(millimetres);
}
std::int32_t ControlPanel::gridOrigin() const { return m_viewTab != nullptr ? m_viewTab->gridOrigin() : 0; }
void ControlPanel::setGridOrigin(std::int32_t origin) {
  if (m_viewTab != nullptr) m_viewTab->setGridOrigin(origin);
}
std::int32_t ControlPanel::gridDivisions() const { return m_viewTab != nullptr ? m_viewTab->gridDivisions() : 0; }
void ControlPanel::setGridDivisions(std::int32_t divisions) {
  if (m_viewTab != nullptr) m_viewTab->setGridDivisions(divisions);
}
bool ControlPanel::gridIsVisible() const { return m_viewTab != nullptr && m_viewTab->gridIsVisible(); }
void ControlPanel::setGridIsVisible(bool visible) {
  if (m_viewTab != nullptr) m_viewTab->setGridIsVisible(visible);
}
float ControlPanel::designWidth() const { return m_viewTab != nullptr ? m_viewTab->designWidth() : 0; }
void ControlPanel::setDesignWidth(float millimetres) {
  if (m_viewTab != nullptr) m_viewTab->setDesignWidth(millimetres);
}
float ControlPanel::designHeight() const { return m_viewTab != nullptr ? m_viewTab->designHeight() : 0; }
void ControlPanel::setDesignHeight(float millimetres) {
  if (m_viewTab != nullptr) m_viewTab->setDesignHeight(millimetres);
}

QPlainTextEdit* ControlPanel::itFontTextField() const {
  // The field belongs to the page's controls, so they are made first, even when another tab is
  // showing. The other Insert calls do the same.
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->itFontTextField() : nullptr;
}
void ControlPanel::setItFontTextField(QPlainTextEdit* field) {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->setItFontTextField(field);
}
bool ControlPanel::controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView,
                                                      const std::string& command) {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr && m_insertTab->controlTextViewDoCommandBySelector(control, textView, command);
}

// A reference cannot say that there is no page, so unlike the calls around it this one needs the
// Design page to exist. The same holds for vts(), mts() and ets().
DesignTabState& ControlPanel::dts() { return m_designTab->dts(); }
void ControlPanel::setupDtLineWidths() {
  if (m_designTab != nullptr) m_designTab->setupDtLineWidths();
}
void ControlPanel::updateDesignLineFillControls() {
  if (m_designTab != nullptr) m_designTab->updateDesignLineFillControls();
}
void ControlPanel::windowDidUpdateWasCalledFromPopUpButton(KyvValidatingNSPopupButton& popUpButton) {
  if (m_designTab != nullptr) m_designTab->windowDidUpdateWasCalledFromPopUpButton(popUpButton);
}
KyvValidatingNSPopupButton* ControlPanel::dtSmoothingButton() const {
  // The Design getters do not call loadPage: Design is the tab that viewDidLoad builds along with
  // the view. Before view() was called they give what the page has by then.
  return m_designTab != nullptr ? m_designTab->dtSmoothingButton() : nullptr;
}
QComboBox* ControlPanel::dtLineWidthButton() const {
  return m_designTab != nullptr ? m_designTab->dtLineWidthButton() : nullptr;
}
KyvColorWell* ControlPanel::dtLineColorWell() const {
  return m_designTab != nullptr ? m_designTab->dtLineColorWell() : nullptr;
}
KyvColorWell* ControlPanel::dtFillColorWell() const {
  return m_designTab != nullptr ? m_designTab->dtFillColorWell() : nullptr;
}

ViewTabState& ControlPanel::vts() { return m_viewTab->vts(); }
void ControlPanel::setupBindings_viewTab() {
  // If the page was not built yet, this already runs the page's setupBindings_viewTab once and the
  // next line runs it again, so that method has to bear being repeated.
  loadPage(kViewTabIndex);
  if (m_viewTab != nullptr) m_viewTab->setupBindings_viewTab();
}
void ControlPanel::bumpForDocumentSizeChange() {
  // Does not build the page: viewDidLoad makes the same call on the page before its controls are
  // made.
  if (m_viewTab != nullptr) m_viewTab->bumpForDocumentSizeChange();
}
void ControlPanel::designSizeApply() {
  if (m_viewTab != nullptr) m_viewTab->designSizeApply();
}
void ControlPanel::backgroundFadeDidChange() {
  if (m_viewTab != nullptr) m_viewTab->backgroundFadeDidChange();
}
void ControlPanel::bumpGridSubDivisions() {
  if (m_viewTab != nullptr) m_viewTab->bumpGridSubDivisions();
}
void ControlPanel::bumpDocumentHasBackground() {
  if (m_viewTab != nullptr) m_viewTab->bumpDocumentHasBackground();
}
QLineEdit* ControlPanel::gridSizeTf() const {
  loadPage(kViewTabIndex);
  return m_viewTab != nullptr ? m_viewTab->gridSizeTf() : nullptr;
}
QLineEdit* ControlPanel::vtDesignWidthTf() const {
  loadPage(kViewTabIndex);
  return m_viewTab != nullptr ? m_viewTab->vtDesignWidthTf() : nullptr;
}
QLineEdit* ControlPanel::vtDesignHeightTf() const {
  loadPage(kViewTabIndex);
  return m_viewTab != nullptr ? m_viewTab->vtDesignHeightTf() : nullptr;
}
QSlider* ControlPanel::backgroundFadeSlider() const {
  loadPage(kViewTabIndex);
  return m_viewTab != nullptr ? m_viewTab->backgroundFadeSlider() : nullptr;
}

InsertTabState* ControlPanel::insertTabState() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->insertTabState() : nullptr;
}
KyvFontPopUpButton* ControlPanel::itFontPicker() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->itFontPicker() : nullptr;
}
KyvFontPopUpButton* ControlPanel::itTypefacePicker() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->itTypefacePicker() : nullptr;
}
QComboBox* ControlPanel::itFontSizePicker() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->itFontSizePicker() : nullptr;
}
QComboBox* ControlPanel::itFontAlignmentPicker() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->itFontAlignmentPicker() : nullptr;
}
QAbstractButton* ControlPanel::shapeSelectButton() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->shapeSelectButton() : nullptr;
}
KyvShapePopover* ControlPanel::shapePopover() const {
  loadPage(kInsertTabIndex);
  return m_insertTab != nullptr ? m_insertTab->shapePopover() : nullptr;
}
const std::vector<std::string>& ControlPanel::defaultFontList() { return InsertTabState::defaultFontList(); }
void ControlPanel::onFontChange() {
  // Builds the page before the handler runs, since the call can come while another tab is showing.
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->onFontChange();
}
void ControlPanel::onTypefaceChanged() {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->onTypefaceChanged();
}
void ControlPanel::onLetteringTextChanged() {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->onLetteringTextChanged();
}
void ControlPanel::letteringApply(QWidget* sender) {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->letteringApply(sender);
}
void ControlPanel::showShapePopover(QWidget* sender) {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->showShapePopover(sender);
}
void ControlPanel::applyShape() {
  loadPage(kInsertTabIndex);
  if (m_insertTab != nullptr) m_insertTab->applyShape();
}

MultiplyTabState& ControlPanel::mts() { return m_multiplyTab->mts(); }
void ControlPanel::multiplyCircle() {
  // The multiply commands go to the page without loadPage; in this group only the getters for its
  // fields, steppers and mode control build it.
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyCircle();
}
void ControlPanel::multiplyHorizontal() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyHorizontal();
}
void ControlPanel::multiplyVertical() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyVertical();
}
void ControlPanel::multiplyVerticalHorizontal() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyVerticalHorizontal();
}
void ControlPanel::setMultiplyMode(std::uint16_t mode) {
  if (m_multiplyTab != nullptr) m_multiplyTab->setMultiplyMode(mode);
}
void ControlPanel::multiplyOptionsDidChange() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyOptionsDidChange();
}
void ControlPanel::multiplyModeApply() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyModeApply();
}
void ControlPanel::multiplyModeCancel() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyModeCancel();
}
void ControlPanel::multiplyModeFinish() {
  if (m_multiplyTab != nullptr) m_multiplyTab->multiplyModeFinish();
}
QLineEdit* ControlPanel::mtHorizontalSizeTf() const {
  loadPage(kMultiplyTabIndex);
  return m_multiplyTab != nullptr ? m_multiplyTab->mtHorizontalSizeTf() : nullptr;
}
Stepper* ControlPanel::mtHorizontalSizeSt() const {
  loadPage(kMultiplyTabIndex);
  return m_multiplyTab != nullptr ? m_multiplyTab->mtHorizontalSizeSt() : nullptr;
}
QLineEdit* ControlPanel::mtVerticalSizeTf() const {
  loadPage(kMultiplyTabIndex);
  return m_multiplyTab != nullptr ? m_multiplyTab->mtVerticalSizeTf() : nullptr;
}
Stepper* ControlPanel::mtVerticalSizeSt() const {
  loadPage(kMultiplyTabIndex);
  return m_multiplyTab != nullptr ? m_multiplyTab->mtVerticalSizeSt() : nullptr;
}
SegmentedControl* ControlPanel::mtModeControl() const {
  loadPage(kMultiplyTabIndex);
  return m_multiplyTab != nullptr ? m_multiplyTab->mtModeControl() : nullptr;
}
void ControlPanel::RegisterMultiplyTabImages() { MultiplyTabPage::RegisterMultiplyTabImages(); }

// viewDidLoad calls the page's ets() before the Export controls are built, so it must work without
// them.
ExportTabState& ControlPanel::ets() { return m_exportTab->ets(); }
void ControlPanel::enterExportTab() {
  if (m_exportTab != nullptr) m_exportTab->enterExportTab();
}
void ControlPanel::exitExportTab() {
  if (m_exportTab != nullptr) m_exportTab->exitExportTab();
}
bool ControlPanel::exportProcessingSucceeded() {
  return m_exportTab != nullptr && m_exportTab->exportProcessingSucceeded();
}
ExportOptions& ControlPanel::exportOptions() { return m_exportTab->exportOptions(); }
void ControlPanel::drawForExportTab(ViewRect dirtyRect) {
  if (m_exportTab != nullptr) m_exportTab->drawForExportTab(dirtyRect);
}
const ExportPreviewPicture& ControlPanel::exportPreview() const { return m_exportTab->exportPreview(); }
void ControlPanel::saveExportResult() {
  // Saving can be asked for from outside the tab, so the page is built first; drawing and the
  // enter and exit calls do not build it.
  loadPage(kExportTabIndex);
  if (m_exportTab != nullptr) m_exportTab->saveExportResult();
}
void ControlPanel::performExportSaveWithPanel(const QString& path) {
  loadPage(kExportTabIndex);
  if (m_exportTab != nullptr) m_exportTab->performExportSaveWithPanel(path);
}
// Handed out by reference; a caller that wants to keep the panel object must copy the shared
// pointer.
const std::shared_ptr<SavePanelBase>& ControlPanel::savePanelBase() const { return m_exportTab->savePanelBase(); }
QString ControlPanel::exportStatusText() const {
  return m_exportTab != nullptr ? m_exportTab->exportStatusText() : QString();
}
