/*
 * Opens document windows through a DocumentController and checks what a user would see and what is
 * left behind when they close. The fixture builds the controller with a factory for documents that
 * record their own destruction, and routes application actions to the current document's responder
 * targets. The tests drive the windows with menu items, routed actions, key presses and global
 * notifications. Many effects arrive through the event loop, so ProcessEvents has to run before
 * they are checked.
 */
#include "ui/window/Document.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTest>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include "app/ui/TestSupport.h"
#include "core/Preferences.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/selection/ISelection.h"
#include "document/canvas/Tools.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/objecttree/FilmstripTreeVC.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/MainDocumentView.h"
#include "ui/window/PreferencesSheet.h"

namespace document_test {

namespace {

// Tells when it is gone.
class TrackedDocument : public Document {
 public:
  explicit TrackedDocument(std::vector<Document*>& gone) : m_gone(gone) {}
  // Records the address while the object is being destroyed, so entries of the list may be
  // compared but not dereferenced.
  ~TrackedDocument() override { m_gone.push_back(this); }

 private:
  // Belongs to the fixture and has to outlive each document that refers to it.
  std::vector<Document*>& m_gone;
};

// Sets up the controller, scripted dialogs and action chain that the tests share, and takes them
// down in an order that keeps late callbacks from reaching dead members.
class DocumentTest : public testing::Test {
 protected:
  DocumentTest() : controller_([this] { return std::make_unique<TrackedDocument>(gone_); }) {
    // The chain is built anew at each call, so it follows whichever document is current. With no
    // current document it is empty, and routed actions find no target here.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~DocumentTest() override {
    // The installed lambda captures this fixture, so it has to go before the members it reads.
    SetApplicationChain({});
    // Some tests leave their drawings edited. Clearing the counts first lets the windows close as
    // unedited ones, without a question about saving.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    // Work that closing has left to the event loop runs here, while gone_ and the other members
    // still exist.
    ProcessEvents();
  }

  // The cast holds because the controller's factory makes nothing but TrackedDocument, which
  // derives from Document.
  Document* NewDocument() { return static_cast<Document*>(controller_.NewDocument()); }

  // The routed item of the action in the window's menus.
  static QAction* MenuItem(Document& document, const std::string& action) {
    // Searches one level deep: the items directly inside each menu of the bar. An item within a
    // nested submenu is not found, and the result is then null, so callers check it before use.
    for (QAction* menu : document.Window()->menuBar()->actions()) {
      if (menu->menu() == nullptr) continue;
      for (QAction* item : menu->menu()->actions()) {
        if (RoutedActionName(item) == action) return item;
      }
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, the controller first. A document that dies with the
  // controller can therefore still write to gone_.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  std::vector<Document*> gone_;
  DocumentController controller_;
};

TEST_F(DocumentTest, WindowHoldsObjectTreeCanvasAreaAndControlPanelInOrder) {
  Document* document = NewDocument();
  ASSERT_NE(document->splitView(), nullptr);
  QSplitter& split = *document->splitView();
  ASSERT_EQ(split.count(), 3);
  // The positions matter beyond looks, since other tests reach the canvas area as widget(1).
  EXPECT_EQ(split.widget(0), document->filmstrip()->view());
  EXPECT_EQ(split.widget(1)->objectName(), "canvasArea");
  EXPECT_EQ(split.widget(2), document->controlPanel()->view());
  EXPECT_EQ(document->Window()->centralWidget(), document->mainDocumentView());
  // The canvas fills the canvas area and heads the window document's action chain.
  ASSERT_NE(document->mainView(), nullptr);
  EXPECT_TRUE(split.widget(1)->isAncestorOf(document->mainView()));
  EXPECT_EQ(document->mainDocumentView()->lxview(), document->mainView());
  EXPECT_EQ(document->ResponderTargets().front(), document->CanvasTarget());

  // Tree, panel and window have to share one drawing; a panel bound to another would show and edit
  // the wrong one.
  EXPECT_EQ(document->filmstrip()->iDocument(), document->pdDoc());
  EXPECT_EQ(document->controlPanel()->iDocument(), document->pdDoc());
  EXPECT_EQ(document->controlPanel()->document(), document);
  EXPECT_EQ(document->pdDoc()->Properties()->GetDocumentSize().width, 1000);
  EXPECT_EQ(document->backgroundFadeAsPercentInt(), 50);
}

TEST_F(DocumentTest, TheTickOfItsShowingValidatesANewWindowsMenusAndToolbar) {
  // The ticker has to exist before the window is shown, because this test never calls
  // ValidateActions itself and relies on the tick to do it.
  const WindowUpdateTicker ticker;
  Document* document = NewDocument();
  ProcessEvents();
  // An empty drawing: nothing to undo, nothing to group.
  ASSERT_NE(MenuItem(*document, "undo:"), nullptr);
  EXPECT_FALSE(MenuItem(*document, "undo:")->isEnabled());
  SegmentedControl* group = document->toolbarGroupControl();
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->isEnabledForSegment(0));

  // Two shapes selected, and the next event's tick shows what can be done with them, the
  // toolbar's and the menus' dry runs sharing one look at the selection.
  document->controlPanel()->applyShape();
  document->controlPanel()->applyShape();
  document->pdDoc()->Selection()->SelectByIndices({0, 1});
  // Shift alone edits nothing. It is pressed only to give the window an event, whose tick then
  // validates the menus and the toolbar.
  QTest::keyClick(document->Window(), Qt::Key_Shift);
  ProcessEvents();
  EXPECT_TRUE(MenuItem(*document, "undo:")->isEnabled());
  EXPECT_TRUE(group->isEnabledForSegment(0));
  // The Perform argument makes this a real deselection, not a dry run that only reports whether it
  // could be done.
  document->pdDoc()->Selection()->SelectNone(nullptr, KyvSoftware::RorodIdev::EDryRun::Perform);
  QTest::keyClick(document->Window(), Qt::Key_Shift);
  ProcessEvents();
  EXPECT_FALSE(group->isEnabledForSegment(0));
}

TEST_F(DocumentTest, ViewMenuShowsOnlyTheHideItemOfAShownPanel) {
  Document* document = NewDocument();
  // Both items of a pair stay in the menu throughout and only their visibility changes, so the
  // pointers fetched here remain usable for the whole test.
  QAction* showPanel = MenuItem(*document, "showControlPanel:");
  QAction* hidePanel = MenuItem(*document, "hideControlPanel:");
  QAction* showTree = MenuItem(*document, "showFilmstripPanel:");
  QAction* hideTree = MenuItem(*document, "hideFilmstripPanel:");
  ASSERT_TRUE(showPanel && hidePanel && showTree && hideTree);
  // No ticker runs in this test, so validation is asked for by hand before each look at the items.
  document->Window()->ValidateActions();
  EXPECT_FALSE(showPanel->isVisible());
  EXPECT_TRUE(hidePanel->isVisible());
  EXPECT_FALSE(showTree->isVisible());
  EXPECT_TRUE(hideTree->isVisible());
  EXPECT_TRUE(hidePanel->isEnabled());

  // The router finds the document through the fixture's chain, so this also covers the path from
  // an action name to the current document.
  ASSERT_TRUE(ApplicationRouter().SendAction("toggleControlPanel:"));
  EXPECT_TRUE(document->controlPanel()->view()->isHidden());
  // The visibility value has to follow the widget: 0 while the panel is hidden.
  EXPECT_EQ(document->controlPanelIsVisible.Get(), 0);
  document->Window()->ValidateActions();
  EXPECT_TRUE(showPanel->isVisible());
  EXPECT_FALSE(hidePanel->isVisible());
  EXPECT_FALSE(showTree->isVisible());

  showPanel->trigger();
  EXPECT_FALSE(document->controlPanel()->view()->isHidden());
  hideTree->trigger();
  EXPECT_TRUE(document->filmstrip()->view()->isHidden());
  // Hiding the tree must leave its neighbour in the splitter, the canvas area, in view.
  EXPECT_FALSE(document->splitView()->widget(1)->isHidden());
}

TEST_F(DocumentTest, ClosingTheWindowFreesTheDocumentAndItsPanels) {
  Document* document = NewDocument();
  // A QPointer turns null when its widget is destroyed, so the check after closing never touches
  // freed memory.
  QPointer<QWidget> tree = document->filmstrip()->view();
  QPointer<QWidget> panel = document->controlPanel()->view();
  const std::unique_ptr<KyvSoftware::Tools::ITools> tools = KyvSoftware::Tools::MakeTools();
  // The shared state gets a plain pointer. The unique_ptr keeps the tools alive to the end of the
  // test, past the closing and the notification that passes them below.
  document->docViewSharedState()->tools = tools.get();
  document->addToToolsNotifyChain([] { ADD_FAILURE() << "chain of a closed window ran"; });

  EXPECT_TRUE(document->Window()->close());
  ProcessEvents();
  // A single entry shows that the document was destroyed, and once only; just the addresses are
  // compared.
  EXPECT_EQ(gone_, std::vector<Document*>{document});
  EXPECT_TRUE(tree.isNull());
  EXPECT_TRUE(panel.isNull());
  // Its observers went with it.
  KyvSoftware::Tools::g_actnToolDidChange.Notify(tools.get());
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(KyvSoftware::RorodIdev::Preferences());
}

TEST_F(DocumentTest, ADrawingsOwnSettingsMarkItsWindowEditedViewPreferencesNoneAndASaveRefreshesItsViews) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  // Only the window whose drawing is named in the notification may become edited. The general
  // preferences notification further down marks neither as a drawing's own change.
  KyvSoftware::RorodIdev::g_prefsChangesNotifyForDocument.Notify(first->pdDoc(), nullptr);
  EXPECT_TRUE(first->Window()->isWindowModified());
  EXPECT_FALSE(second->Window()->isWindowModified());
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(KyvSoftware::RorodIdev::Preferences());
  EXPECT_FALSE(second->Window()->isWindowModified());

  using KyvSoftware::RorodIdev::DocumentChangeFlags;
  int refreshes = 0;
  // The observer captures locals by reference, so it is removed before they go out of scope and
  // before the fixture's teardown clears the counts again.
  const std::uint32_t token = KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.AddObserver(
      [&](KyvSoftware::RorodIdev::IDocument* changed, const DocumentChangeFlags&, void*) {
        if (changed == first->pdDoc()) ++refreshes;
      });
  first->UpdateChangeCount(DocumentBase::ChangeCleared);
  KyvSoftware::RorodIdev::g_ntfyDocumentDidChange.RemoveObserver(token);
  // The one clearing above announces the first drawing twice, and the count covers nothing else
  // because the observer lives only around that call.
  EXPECT_EQ(refreshes, 2);
  EXPECT_FALSE(first->Window()->isWindowModified());
}

// The thread chart and the units chosen in the preferences change what the windows show,
// not the drawings: no window is edited, nothing waits to be undone, and closing them all
// asks nothing.
TEST_F(DocumentTest, ThePreferencesWindowsChoicesLeaveEveryDrawingUnchanged) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  PreferencesSheet sheet;
  QComboBox& charts = *sheet.exportThreadRangesPopup();
  // findText returns -1 for a missing name, hence the check before the index is used.
  const int sulky = charts.findText(QStringLiteral("Sulky Rayon 40"));
  ASSERT_GE(sulky, 0);
  charts.setCurrentIndex(sulky);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it to stand for that choice.
  emit charts.activated(sulky);
  QComboBox& units = *sheet.unitsPopup();
  units.setCurrentIndex(1);
  emit units.activated(1);
  ProcessEvents();
  ASSERT_EQ(KyvSoftware::RorodIdev::Preferences().ExportThreadRangeId(), "sulky-rayon-40");
  ASSERT_EQ(KyvSoftware::RorodIdev::Preferences().Units(), 1);
  for (Document* document : {first, second}) {
    EXPECT_FALSE(document->IsDocumentEdited());
    EXPECT_FALSE(document->Window()->isWindowModified());
    EXPECT_FALSE(document->undoStack()->canUndo());
  }
  // Closing here and not in the teardown matters: the teardown clears the change counts first,
  // which would hide a drawing wrongly marked as edited.
  EXPECT_TRUE(controller_.CloseAllDocuments());
  EXPECT_TRUE(dialogs_.asked.empty());
  ProcessEvents();
}

TEST_F(DocumentTest, EachActivationOfAWindowAddsOneToTheSwitchCounter) {
  Document* first = NewDocument();
  Document* second = NewDocument();
  ProcessEvents();  // the activations of showing them
  int announced = 0;
  controller_.DidChange().AddObserver([&](const std::string& key) {
    if (key == "documentSwitchCounter") ++announced;
  });
  const std::int32_t before = controller_.documentSwitchCounter.Get();
  // Each window in the list differs from the one before it, so each step is a real switch: three
  // activations, and the counter ends at before + 3.
  for (Document* document : {first, second, first}) {
    document->Window()->activateWindow();
    ProcessEvents();
    // Without real activation the counter has nothing to count, so the test is skipped there
    // instead of failing.
    if (QApplication::activeWindow() != document->Window()) GTEST_SKIP() << "the platform does not activate windows";
    EXPECT_EQ(controller_.CurrentDocument(), document);
  }
  EXPECT_EQ(controller_.documentSwitchCounter.Get(), before + 3);
  EXPECT_EQ(announced, 3);
}

TEST_F(DocumentTest, OpenPanelStartsWhereTheLastOneEndedEvenWhenCancelled) {
  QTemporaryDir browsed;
  dialogs_.endInFolder = browsed.path();
  controller_.OpenDocumentsWithChooser(nullptr);  // cancelled
  // The folder is stored as a file URL in text form, not as a plain path.
  EXPECT_EQ(Runtime::StandardUserDefaults().Get(DocumentController::kOpenFolderKey),
            Runtime::DefaultsValue(QUrl::fromLocalFile(browsed.path()).toString().toStdString()));
  dialogs_.endInFolder.reset();
  controller_.OpenDocumentsWithChooser(nullptr);
  ASSERT_EQ(dialogs_.openedInFolders.size(), 2u);
  // Nothing was stored before the first panel, so it got an empty folder; the second got the
  // folder in which the cancelled one ended.
  EXPECT_EQ(dialogs_.openedInFolders[0], QString());
  EXPECT_EQ(dialogs_.openedInFolders[1], browsed.path());

  // What is no local folder URL leaves the panel at its default.
  for (const char* stored : {"http://example.com/drawings", "not a url %%", ""}) {
    Runtime::StandardUserDefaults().Set(DocumentController::kOpenFolderKey, stored);
    controller_.OpenDocumentsWithChooser(nullptr);
    EXPECT_EQ(dialogs_.openedInFolders.back(), QString()) << stored;
  }
  // A stored value of the wrong type, here a number, is treated like unusable text.
  Runtime::StandardUserDefaults().Set(DocumentController::kOpenFolderKey, 12);
  controller_.OpenDocumentsWithChooser(nullptr);
  EXPECT_EQ(dialogs_.openedInFolders.back(), QString());
}

TEST_F(DocumentTest, ActionsOutsideTheFocusChainReachTheCurrentDocument) {
  Document* document = NewDocument();
  SetApplicationChain({});  // a control outside the window, such as a panel of its own
  // The cast converts to the target base class, so that both sides of the comparison have the same
  // pointer type.
  EXPECT_EQ(MainDocumentView::SupplementalTargetForActionSender("toggleFilmstripPanel:", nullptr),
            static_cast<Runtime::IActionTarget*>(document));
  EXPECT_EQ(MainDocumentView::SupplementalTargetForActionSender("noSuchAction:", nullptr), nullptr);
  ASSERT_TRUE(ApplicationRouter().SendAction("toggleFilmstripPanel:"));
  EXPECT_EQ(document->filmstripIsVisible.Get(), 0);

  document->Window()->close();
  ProcessEvents();
  // With its only document closed, the controller has no current one and the same action finds no
  // target.
  EXPECT_EQ(MainDocumentView::SupplementalTargetForActionSender("toggleFilmstripPanel:", nullptr), nullptr);
}

// A stand-in canvas that counts its context-menu requests and may pass them on.
class MenuCountingCanvas : public QWidget {
 public:
  using QWidget::QWidget;
  int requests = 0;
  bool accepts = true;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    ++requests;
    // An event left unaccepted travels on to the parent widget in Qt, which is how the request can
    // come back to the content view.
    event->setAccepted(accepts);
  }
};

TEST_F(DocumentTest, ContextMenuRequestsOfTheContentViewGoToTheCanvas) {
  Document* document = NewDocument();
  MainDocumentView& content = *document->mainDocumentView();
  QWidget* panel = document->controlPanel()->view();
  const QPoint inPanel = panel->rect().center();
  QContextMenuEvent beforeCanvas(QContextMenuEvent::Mouse, inPanel, panel->mapToGlobal(inPanel));
  QCoreApplication::sendEvent(panel, &beforeCanvas);  // nothing to show, nothing breaks

  // The canvas area becomes the parent and so the owner, which is why the test never deletes this
  // canvas.
  auto* canvas = new MenuCountingCanvas(document->splitView()->widget(1));
  content.setLxview(canvas);
  QContextMenuEvent request(QContextMenuEvent::Mouse, inPanel, panel->mapToGlobal(inPanel));
  // sendEvent delivers before it returns, so the count can be read on the next line without
  // running the event loop.
  QCoreApplication::sendEvent(panel, &request);
  EXPECT_EQ(canvas->requests, 1);
  EXPECT_TRUE(request.isAccepted());

  // A canvas that passes the request on sees it once more at most: no loop.
  canvas->accepts = false;
  canvas->requests = 0;
  QContextMenuEvent ignored(QContextMenuEvent::Mouse, inPanel, panel->mapToGlobal(inPanel));
  QCoreApplication::sendEvent(panel, &ignored);
  // One request is the forwarded one. A second is allowed because the refused event may climb from
  // the canvas through the content view again.
  EXPECT_LE(canvas->requests, 2);
  EXPECT_GE(canvas->requests, 1);
}

TEST_F(DocumentTest, EveryDocumentWindowKeepsItsFrameUnderOneName) {
  EXPECT_STREQ(DocumentWindow::frameAutosaveName(), "DocumentFrame");
  Document* first = NewDocument();
  const QRect frame(40, 30, 720, 560);  // within the test screen, where a window must lie
  first->Window()->setGeometry(frame);
  // Hiding the window is enough to store its frame, as x, y, width and height.
  first->Window()->hide();
  EXPECT_EQ(Runtime::StandardUserDefaults().Get("DocumentFrame"),
            Runtime::DefaultsValue(Runtime::DefaultsValue::Array{40, 30, 720, 560}));
  Document* second = NewDocument();
  EXPECT_EQ(second->Window()->size(), frame.size());

  // Unusable frames are passed over.
  for (const Runtime::DefaultsValue& stored :
       {Runtime::DefaultsValue(Runtime::DefaultsValue::Array{1, 2, 3}),
        Runtime::DefaultsValue(Runtime::DefaultsValue::Array{0, 0, 50, 600}),
        Runtime::DefaultsValue(Runtime::DefaultsValue::Array{0, 0, 1e12, 600}),
        Runtime::DefaultsValue(Runtime::DefaultsValue::Array{0, "0", 800, 600}), Runtime::DefaultsValue("frame")}) {
    // The cases are too few numbers, a width of only 50, a width far too large, text in place of a
    // number, and a value that is no array. RestoreFrame has to report failure for each and leave
    // the window's size alone.
    Runtime::StandardUserDefaults().Set("DocumentFrame", stored);
    EXPECT_FALSE(second->Window()->RestoreFrame());
  }
  EXPECT_EQ(second->Window()->size(), frame.size());
}

}  // namespace

}  // namespace document_test
