/*
 * Ties a drawing to its window: it registers the actions, passes undo and change-count traffic
 * between the core and the base document, and builds the split view and menus. Construction comes
 * first and needs no widgets; WindowDidLoad later makes the canvas and menus, then
 * windowControllerDidLoadNib adds the panels and awakeFromNib finishes the canvas and toolbar.
 * Menu items carry action names as strings, and ResponderTargets lists who may answer them. The
 * widgets are held in pointers that turn null when the widget is deleted, so code reaching them
 * tests for null. What all window documents share is guarded by one class lock.
 */
#include "ui/window/Document.h"

#include <functional>
#include <mutex>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSplitter>
#include <QUndoStack>

#include "core/Preferences.h"
#include "core/StagedInsert.h"
#include "document/DocumentNotifications.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/gallery/Browser.h"
#include "ui/objecttree/FilmstripTreeVC.h"
#include "ui/panel/ControlPanel.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/MainDocumentView.h"
#include "ui/window/Transform.h"
#include "ui/window/UndoBridge.h"

namespace {

// The Document class's lock, around what every window document shares.
std::mutex& DocumentClassLock() {
  // Made on first use, which the language keeps to one initialisation even with several threads.
  // The mutex is not recursive: a thread that holds it must not ask for it again.
  static std::mutex lock;
  return lock;
}

}  // namespace

Document::Document() {
  // Runs here and not in a base constructor, where virtual calls would not yet reach this class's
  // overrides. It also has to come before the insert sessions, which take a reference to the
  // drawing from pdDoc().
  Init();
  m_insertFromVectorFilesSessions = std::make_unique<InsertFromVectorFilesSessions>(
      *pdDoc(),
      [this](const std::wstring& path, std::uint32_t errorKind, const std::string& reason) {
        ShowInsertFailure(path, errorKind, reason);
      },
      // A file's reading thread hands what it read over through the event loop.
      [](std::function<void()> function) {
        // A queued call runs in the application object's thread once its event loop gets to it, so
        // a reading thread never touches the document directly. Without an application object the
        // function is dropped.
        if (QCoreApplication* application = QCoreApplication::instance())
          QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
      },
      [this](const std::wstring& path) { ShowInsertReading(path); });
  // The names are matched as text, colon included: the "insertFile:" item of the File menu must be
  // spelled as it is here.
  addActionMethod("insertFile:", [this](void*) { insertFile(); });
  addActionMethod("transform:", [](void* sender) { transform(sender); });
  addActionMethod("printDocument:", [this](void*) { printDocument(); });
  addActionMethod("insertDesignGallery:", [this](void* sender) { insertDesignGallery(sender); });
  addActionMethod("insertDesignGallery_DocModal:", [this](void* sender) { insertDesignGallery_DocModal(sender); });
  addActionMethod("insertDesignGallery_NSOpenPanel:",
                  [this](void* sender) { insertDesignGallery_NSOpenPanel(sender); });
  SetUpTestFunctionActions();
  // A drag stores the drawing's state once, at its start; every step of it changes the
  // drawing, and the last one is what a recovery copy must hold.
  m_contentsObservers.AddObserver(
      [this](IDocument* document, const KyvSoftware::RorodIdev::DocumentChangeFlags& flags, void*) {
        using KyvSoftware::RorodIdev::EDocumentChangeFlag;
        // The notification carries the document that changed, so the changes of other windows'
        // drawings are turned away by comparing pointers.
        if (document == nullptr || document != pdDoc()) return;
        // One of the two flags is enough; a change that carries neither does not count as a change
        // of contents.
        if (flags.Contains(EDocumentChangeFlag::Objects) || flags.Contains(EDocumentChangeFlag::Background)) {
          ContentsChanged();
        }
      },
      KyvSoftware::RorodIdev::g_ntfyDocumentDidChange);
}

Document::~Document() {
  // Called from this destructor because the overrides and members of this class still exist here;
  // by the time a base destructor runs, both are gone.
  Teardown();
  // The window and its canvas go while the drawing document they point to still lives.
  SetWindow(nullptr);
}

void Document::initializeUndoNotifications(IDocument& document) {
  UndoBridge::Hooks hooks;
  hooks.changeCount = [this](int changeType) { UpdateChangeCount(static_cast<EChangeType>(changeType)); };
  hooks.redraw = [this] {
    // The canvas is looked up at each redraw and not captured, since the drawing may change before
    // WindowDidLoad has made one.
    if (IDocumentCanvas* canvas = MainView()) canvas->SetNeedsDisplay();
  };
  m_undoBridge = std::make_unique<UndoBridge>(document, std::move(hooks));
  addActionMethod("undo:", [this](void*) { undo(); });
  addActionMethod("redo:", [this](void*) { redo(); });
  // These handlers read the bridge when asked, so they follow a bridge that was replaced and
  // answer no when there is none.
  addRespondsToSelectorHandlerForSelector("undo:", [this](IDocument&) {
    return m_undoBridge && m_undoBridge->stack().canUndo();
  });
  addRespondsToSelectorHandlerForSelector("redo:", [this](IDocument&) {
    return m_undoBridge && m_undoBridge->stack().canRedo();
  });
}

void Document::freeUndoNotification(IDocument&) {
  // The bridge is detached but kept, so undoStack() goes on answering its stack after this call.
  if (m_undoBridge) m_undoBridge->detach();
}

QUndoStack* Document::undoStack() const { return m_undoBridge ? &m_undoBridge->stack() : nullptr; }

void Document::undo() {
  if (m_undoBridge) m_undoBridge->stack().undo();
}

void Document::redo() {
  if (m_undoBridge) m_undoBridge->stack().redo();
}

MainDocumentView* Document::mainDocumentView() const { return m_mainDocumentView; }

QSplitter* Document::splitView() const { return m_splitView; }

QMenu* Document::actionsMenu() const { return m_actionsMenu; }

QMenu* Document::editMenu() const { return m_editMenu; }

LXView* Document::mainView() const { return m_mainView; }

// Differs from mainView() only in the case of the first letter: this one gives the core the canvas
// as an interface, the other gives the window code the LXView itself. A null canvas stays null
// through the conversion.
IDocumentCanvas* Document::MainView() const { return mainView(); }

Runtime::IActionTarget* Document::CanvasTarget() const { return mainView(); }

void Document::UpdateChangeCount(EChangeType change) { updateChangeCount(static_cast<int>(change)); }

void Document::BaseUpdateChangeCount(int changeType) {
  // The qualified name bypasses virtual dispatch. An unqualified UpdateChangeCount would land in
  // the override above, which goes through updateChangeCount and back here without end.
  DocumentBase::UpdateChangeCount(static_cast<EChangeType>(changeType));
}

bool Document::BaseRespondsToAction(const std::string& action) const {
  return const_cast<Document*>(this)->Actions().RespondsToAction(action);
}

void Document::BasePerformAction(const std::string& action, void* sender) { Actions().PerformAction(action, sender); }

std::vector<Runtime::IActionTarget*> Document::ResponderTargets() {
  std::vector<Runtime::IActionTarget*> targets;
  // The canvas stands first, so it comes before the document for an action both know. Before the
  // window is loaded the list holds the document alone, never a null entry.
  if (Runtime::IActionTarget* canvas = CanvasTarget()) targets.push_back(canvas);
  targets.push_back(this);
  return targets;
}

std::mutex& Document::classLock() { return DocumentClassLock(); }

void Document::transform(void* sender) {
  // Held until orderFront returns, so nothing called from there on this thread may take
  // classLock().
  std::lock_guard<std::mutex> hold(DocumentClassLock());
  Transform::Shared().orderFront(sender);
}

void Document::MakeFilmstripPanel() { m_filmstrip = std::make_unique<FilmstripTreeVC>(); }

void Document::MakeControlPanel() { m_controlPanel = std::make_unique<ControlPanel>(); }

void Document::GiveDocumentToPanels() {
  // Both panels must have been made by now; neither pointer is tested.
  m_filmstrip->setIDocument(pdDoc());
  m_controlPanel->setIDocument(pdDoc());
  m_controlPanel->setDocument(this);
}

void Document::SetArrangedViewShown(int index, bool shown) {
  // Once the panels are inserted, 0 is the object tree, 1 the canvas area and 2 the control panel.
  // Hiding leaves a widget in the splitter, so these positions do not shift.
  if (m_splitView == nullptr || index < 0 || index >= m_splitView->count()) return;
  m_splitView->widget(index)->setVisible(shown);
}

void Document::WindowDidLoad(DocumentWindow& window) {
  // The window's layout: the content view holds the split view, whose canvas area
  // stands between the two panels once they are inserted.
  auto* content = new MainDocumentView();
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* split = new QSplitter(Qt::Horizontal, content);
  split->setObjectName(QStringLiteral("splitView"));
  split->setChildrenCollapsible(false);
  // Made without a parent; the splitter adopts it in addWidget below.
  auto* canvasArea = new QWidget();
  canvasArea->setObjectName(QStringLiteral("canvasArea"));
  canvasArea->setMinimumSize(200, 200);
  // The canvas fills the area, as the viewport of its scroll area.
  auto* canvasLayout = new QHBoxLayout(canvasArea);
  canvasLayout->setContentsMargins(0, 0, 0, 0);
  auto* scrollView = new LXScrollView(canvasArea);
  auto* canvas = new LXView();
  scrollView->setDocumentView(canvas);
  canvasLayout->addWidget(scrollView);
  m_mainView = canvas;
  canvas->setDocument(this);
  split->addWidget(canvasArea);
  layout->addWidget(split);
  window.setCentralWidget(content);
  m_mainDocumentView = content;
  m_splitView = split;

  // Appended at the end for now. The insertMenu call further down moves this same menu in front of
  // Help and does not add a second one.
  QMenu* view = window.menuBar()->addMenu(QObject::tr("&View"));
  view->addAction(MakeRoutedAction(QObject::tr("Show Object Tree"), "showFilmstripPanel:", view));
  view->addAction(MakeRoutedAction(QObject::tr("Hide Object Tree"), "hideFilmstripPanel:", view));
  view->addAction(MakeRoutedAction(QObject::tr("Show Control Panel"), "showControlPanel:", view));
  view->addAction(MakeRoutedAction(QObject::tr("Hide Control Panel"), "hideControlPanel:", view));
  view->addSeparator();
  // Ctrl+R turns the selection.
  QAction* rulers = MakeRoutedAction(QObject::tr("Hide Rulers"), "toggleRuler:", view,
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  view->addAction(rulers);
  // Titled by what it would do when the menu opens; the rulers' preference is not its.
  QObject::connect(view, &QMenu::aboutToShow, rulers, [this, rulers] {
    // Without a scroll view the title falls back to "Hide Rulers".
    const LXScrollView* scrollView = mainView() != nullptr ? mainView()->enclosingScrollView() : nullptr;
    rulers->setText(scrollView != nullptr && !scrollView->rulersVisible() ? QObject::tr("Show Rulers")
                                                                          : QObject::tr("Hide Rulers"));
  });
  view->addAction(MakeRoutedAction(QObject::tr("Transform"), "transform:", view));
  LXView::AddZoomItemsToMenu(view);
  ValidateMenuWhenShown(view);
  // A help menu stays last.
  window.menuBar()->insertMenu(window.HelpMenu()->menuAction(), view);
  AddEditMenu(window, view);
  AddActionMenus(window, view);
  AddInsertFileItem(window);
  AddToolbar(window);
  AddDesignGalleryItems(window);

  m_actionsMenu = new QMenu(QObject::tr("Actions"), &window);
  m_actionMenuItem = new QAction(QObject::tr("Actions"), &window);
  m_actionMenuItem->setEnabled(false);
  // The menu bar shows the title; the first item stays as a hidden header.
  m_actionMenuItem->setVisible(false);
  QMenu* actions = m_actionsMenu;
  // Filled anew at each opening, because the canvas's menu depends on the keys held at that
  // moment.
  QObject::connect(actions, &QMenu::aboutToShow, actions, [this, actions] { menuNeedsUpdate(actions); });
  window.menuBar()->insertMenu(window.HelpMenu()->menuAction(), actions);

  // Needs the canvas area already in the splitter, as the panels are placed around it.
  windowControllerDidLoadNib();
  awakeFromNib();
}

void Document::AddEditMenu(DocumentWindow& window, QMenu* before) {
  QMenu* edit = new QMenu(QObject::tr("&Edit"), &window);
  QAction* undoItem = MakeRoutedAction(QObject::tr("Undo"), "undo:", edit, QKeySequence::Undo);
  QAction* redoItem = MakeRoutedAction(QObject::tr("Redo"), "redo:", edit, QKeySequence::Redo);
  edit->addAction(undoItem);
  edit->addAction(redoItem);
  ValidateMenuWhenShown(edit);
  window.menuBar()->insertMenu(before->menuAction(), edit);
  m_editMenu = edit;

  // The items are titled by the entries they would undo and redo.
  QUndoStack* stack = undoStack();
  // Without a history the items keep their plain titles.
  if (stack == nullptr) return;
  const auto title = [](QAction* item, const QString& plain, const QString& named, const QString& text) {
    item->setText(text.isEmpty() ? plain : named.arg(text));
  };
  const QString undo = QObject::tr("Undo"), undoNamed = QObject::tr("Undo %1");
  const QString redo = QObject::tr("Redo"), redoNamed = QObject::tr("Redo %1");
  // The lambdas outlive this function, so they copy the strings and the item pointer. Naming the
  // item as context ends the connection when the item is deleted.
  QObject::connect(stack, &QUndoStack::undoTextChanged, undoItem,
                   [=](const QString& text) { title(undoItem, undo, undoNamed, text); });
  QObject::connect(stack, &QUndoStack::redoTextChanged, redoItem,
                   [=](const QString& text) { title(redoItem, redo, redoNamed, text); });
  // The signals tell only of later changes, so the present state is set once by hand. An undo text
  // of "Move" gives "Undo Move", an empty one plain "Undo".
  title(undoItem, undo, undoNamed, stack->undoText());
  title(redoItem, redo, redoNamed, stack->redoText());
}

void Document::AddInsertFileItem(DocumentWindow& window) {
  QMenu* file = window.FileMenu();
  if (file == nullptr) return;
  QAction* item = MakeRoutedAction(QObject::tr("Insert File\u2026"), "insertFile:", file);
  // After the items that save.
  const QList<QAction*> items = file->actions();
  QAction* before = nullptr;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // With Save As followed by Quit, before becomes Quit and the result is Save As, separator,
    // Insert File, Quit. If Save As is last or absent, before stays null and both insertions
    // append.
    if (RoutedActionName(items[i]) == "saveDocumentAs:" && i + 1 < items.size()) before = items[i + 1];
  }
  file->insertSeparator(before);
  file->insertAction(before, item);
}

void Document::windowControllerDidLoadNib() {
  if (m_splitView == nullptr) return;
  // Pushes the canvas area from position 0 to 1, which leaves 2 as the place after it.
  m_splitView->insertWidget(0, m_filmstrip->view());
  m_splitView->insertWidget(2, m_controlPanel->view());
  // The panels keep their width when the window grows; the canvas area takes the rest.
  m_splitView->setStretchFactor(0, 0);
  m_splitView->setStretchFactor(1, 1);
  m_splitView->setStretchFactor(2, 0);
  // The splitter fits these numbers to its real width, so 600 is a starting share for the canvas
  // and not a fixed size.
  m_splitView->setSizes({m_filmstrip->view()->minimumWidth(), 600, m_controlPanel->view()->minimumWidth()});
}

void Document::awakeFromNib() {
  if (m_mainView != nullptr) m_mainView->awakeFromNib();
  SetUpToolbarOnLoad();
  if (m_mainDocumentView != nullptr) m_mainDocumentView->setLxview(mainView());
}

void Document::WindowDidBecomeMain() {
  if (DocumentController* controller = DocumentController::SharedDocumentController()) {
    controller->bumpDocumentSwitchCounter();
  }
  if (QWidget* canvas = mainView()) canvas->setFocus(Qt::ActiveWindowFocusReason);
}

QMenu* Document::canvasMenuForCurrentEvent() const {
  LXView* canvas = mainView();
  return canvas != nullptr ? canvas->menuForEvent(QGuiApplication::keyboardModifiers()) : nullptr;
}

void Document::menuNeedsUpdate(QMenu* menu) {
  if (menu == nullptr || menu != m_actionsMenu) return;
  QMenu* canvasMenu = canvasMenuForCurrentEvent();
  if (canvasMenu == nullptr) return;
  // Cleared only after the canvas has offered a menu, so a refusal keeps the earlier entries.
  // Clearing deletes the copied items the menu owns, but not the copied submenus.
  menu->clear();
  // The copies trigger its items: it stays until the next fill, and takes the copied
  // submenus along then.
  delete m_actionsMenuSource;
  m_actionsMenuSource = canvasMenu;
  // Each copy performs what its original performs.
  std::function<void(QMenu*, QAction*)> copy = [&copy, canvasMenu](QMenu* into, QAction* original) {
    if (original->isSeparator()) {
      into->addSeparator();
      return;
    }
    if (QMenu* submenu = original->menu()) {
      // Parented to the canvas's menu because a submenu owns its own menu action and would survive
      // clear(); this way it goes with the source at the next fill.
      auto* copied = new QMenu(original->text(), canvasMenu);
      // Calls itself through the captured reference, which is valid because all copying ends
      // before menuNeedsUpdate returns.
      for (QAction* child : submenu->actions()) copy(copied, child);
      into->addMenu(copied)->setEnabled(original->isEnabled());
      return;
    }
    QAction* item = into->addAction(original->icon(), original->text());
    item->setEnabled(original->isEnabled());
    item->setCheckable(original->isCheckable());
    item->setChecked(original->isChecked());
    item->setVisible(original->isVisible());
    // With the original as context, the connection ends if the original is deleted first.
    QObject::connect(item, &QAction::triggered, original, [original] { original->trigger(); });
  };
  // The header goes in first, hidden and disabled like its original: a canvas menu of three items
  // gives four entries, three of them visible.
  if (m_actionMenuItem != nullptr) copy(menu, m_actionMenuItem);
  for (QAction* original : canvasMenu->actions()) copy(menu, original);
}
