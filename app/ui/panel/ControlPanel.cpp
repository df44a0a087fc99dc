#include "ui/panel/ControlPanel.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/DesignTabState.h"
#include "core/DocumentCore.h"
#include "core/ExportTabState.h"
#include "core/ViewTabState.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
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
    QObject::connect(bar, &QTabBar::currentChanged, this, [&panel](int index) { panel.tabViewWillSelect(index); });
    setTabBar(bar);
    // All five titles in view: the panel is as wide as they need.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    QObject::connect(this, &QTabWidget::currentChanged, this, [&panel](int index) { panel.tabViewDidSelect(index); });
  }
};

// Tells the panel when its view appears in and disappears from its window.
class AppearanceWatcher : public QObject {
 public:
  AppearanceWatcher(QWidget* view, ControlPanel& panel) : QObject(view), m_panel(panel) {
    view->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent()) {
      if (event->type() == QEvent::Show) m_panel.viewDidAppear();
      if (event->type() == QEvent::Hide) m_panel.viewDidDisappear();
    }
    return false;
  }

 private:
  ControlPanel& m_panel;
};

// Return in the lettering field goes to the panel as a command.
class LetteringReturnFilter : public QObject {
 public:
  LetteringReturnFilter(QPlainTextEdit* field, ControlPanel& panel) : QObject(field), m_panel(panel) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* field = qobject_cast<QPlainTextEdit*>(parent());
    return m_panel.controlTextViewDoCommandBySelector(watched, field, "insertNewline:");
  }

 private:
  ControlPanel& m_panel;
};

const char* const kTabTitles[] = {"Design", "View", "Insert", "Export", "Multiply"};

}  // namespace

ControlPanel::ControlPanel() {
  init_ViewTab();
  init_MultiplyTab();
}

ControlPanel::~ControlPanel() {
  m_windowDidUpdateNtfyCleanup.reset();
  if (m_canvas != nullptr && m_canvas->delegate() == this) m_canvas->setDelegate(nullptr);
  // The tabs' controls are bound to the tab states: they go first, also from a window
  // that outlives the panel.
  delete m_view;
  m_unbinderViewTab.unbindAll();
  m_unbinderMultiplyTab.unbindAll();
}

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
    for (const char* title : kTabTitles) {
      auto* page = new QWidget();
      page->setObjectName(QString::fromLatin1(title) + QStringLiteral("Tab"));
      tabs->addTab(page, QObject::tr(title));
    }
    new AppearanceWatcher(frame, *this);
    loadDesignTab(*tabs->widget(0));
    loadViewTab(*tabs->widget(1));
    viewDidLoad();
    // Wide enough for every tab's title, and for the Export tab's options.
    frame->setMinimumWidth(std::max(280, frame->minimumSizeHint().width()));
  }
  return m_view;
}

void ControlPanel::viewDidLoad() {
  viewDidLoad_designTab();
  updateDesignLineFillControls();
  bumpViewTabItems();
  viewDidLoad_InsertTab();
  setupBindings_viewTab();
  setupBindings_multiplyTab();
  if (m_tabView != nullptr) viewDidLoad_exportTab(*m_tabView->widget(kExportTabIndex));
}

void ControlPanel::setIDocument(KyvSoftware::RorodIdev::IDocument* document) {
  m_pDocument = document;
  if (document == nullptr) return;
  initForDesignTab();
  copyGridFromDocument();
}

void ControlPanel::copyGridFromDocument() {
  if (m_pDocument == nullptr) return;
  const std::shared_ptr<void> scope = scopeDontFireGridNotifications();
  const KyvSoftware::RorodIdev::IProperties& properties = *m_pDocument->Properties();
  // The drawing keeps tenths of a millimetre.
  setGridSize(static_cast<float>(properties.GetGridSize()) / 10.0f);
  setGridDivisions(properties.GetGridDivisions());
  setGridOrigin(properties.GetGridOrigin());
  setGridIsVisible(properties.GetGridIsVisible());
}

std::shared_ptr<void> ControlPanel::scopeDontFireGridNotifications() {
  ++m_dontFireGridNotifications;
  const std::weak_ptr<int> alive = m_alive;
  return std::shared_ptr<void>(nullptr, [this, alive](void*) {
    if (!alive.expired()) --m_dontFireGridNotifications;
  });
}

void ControlPanel::setGridSize(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridSize");
  m_gridSize = millimetres;
  bumpPreferencesForGridParamChanges();
}

void ControlPanel::setGridOrigin(std::int32_t origin) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridOrigin");
  m_gridOrigin = origin;
  bumpPreferencesForGridParamChanges();
}

void ControlPanel::setGridDivisions(std::int32_t divisions) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridDivisions");
  m_gridDivisions = divisions;
  bumpPreferencesForGridParamChanges();
}

void ControlPanel::setGridIsVisible(bool visible) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("gridIsVisible");
  m_gridIsVisible = visible;
  bumpPreferencesForGridParamChanges();
}

void ControlPanel::setDesignWidth(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("designWidth");
  m_designWidth = millimetres;
}

void ControlPanel::setDesignHeight(float millimetres) {
  const std::shared_ptr<void> changer = viewTabKeyChanger("designHeight");
  m_designHeight = millimetres;
}

void ControlPanel::addWindowDidUpdateObservers(const std::function<void()>& function) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_windowDidUpdateObservers.push_back(function);
}

void ControlPanel::windowDidUpdate(QWidget* window) {
  if (window == nullptr || m_view == nullptr || window != m_view->window()) return;
  std::vector<std::function<void()>> observers;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    observers = m_windowDidUpdateObservers;
  }
  for (const std::function<void()>& observer : observers) observer();
}

void ControlPanel::addControlTextDidChange(std::function<void(QObject*)> function) {
  m_controlTextDidChange.push_back(std::move(function));
}

void ControlPanel::controlTextDidChange(QObject* control) {
  for (const std::function<void(QObject*)>& function : m_controlTextDidChange) function(control);
}

void ControlPanel::viewDidAppear() {
  m_windowDidUpdateNtfyCleanup.reset();
  if (m_view == nullptr || m_view->window() == nullptr) return;
  auto& centre = WindowUpdateTicker::WindowDidUpdate();
  const std::weak_ptr<int> alive = m_alive;
  const QPointer<QWidget> window = m_view->window();
  const std::uint32_t id = centre.AddObserver([this, alive, window](QWidget* updated) {
    if (!alive.expired() && window != nullptr && updated == window) windowDidUpdate(updated);
  });
  m_windowDidUpdateNtfyCleanup = std::shared_ptr<void>(nullptr, [&centre, id](void*) { centre.RemoveObserver(id); });
}

void ControlPanel::viewDidDisappear() { m_windowDidUpdateNtfyCleanup.reset(); }

void ControlPanel::tabViewWillSelect(int index) {
  (void)index;
  if (m_selectedTab == kExportTabIndex) exitExportTab();
}

void ControlPanel::tabViewDidSelect(int index) {
  m_selectedTab = index;
  if (index == kExportTabIndex) enterExportTab();
}

bool ControlPanel::validateUserInterfaceItem(Runtime::IValidatedItem& item) const {
  if (const std::optional<bool> answer = validateUserInterfaceItem_mt(item)) return *answer;
  return true;
}

bool ControlPanel::observeValueForKeyPath(const std::string& keyPath, const void* object, const void* context) {
  return insertTab_observeValueForKeyPath(keyPath, object, context);
}

void ControlPanel::setItFontTextField(QPlainTextEdit* field) {
  m_itFontTextField = field;
  if (field != nullptr) field->installEventFilter(new LetteringReturnFilter(field, *this));
}

bool ControlPanel::controlTextViewDoCommandBySelector(QObject* control, QPlainTextEdit* textView,
                                                      const std::string& command) {
  if (control == nullptr || control != m_itFontTextField || command != "insertNewline:" || textView == nullptr) {
    return false;
  }
  // A line break of the lettering, not the end of the edit.
  textView->insertPlainText(QStringLiteral("\n"));
  return true;
}
