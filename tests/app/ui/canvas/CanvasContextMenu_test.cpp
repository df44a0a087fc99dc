// The canvas's context menu and the test-function menu, as a user meets them: menus
// built as a secondary click builds them, items triggered, dialogs scripted.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/ui/TestSupport.h"
#include "app/ui/canvas/CanvasInputSupport.h"
#include "core/TestFunctions.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/canvas/Tools.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/services/ClipboardFunctions.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace canvas_context_menu_test {

namespace {

using namespace KyvSoftware::RorodIdev;
// Qt gives the Control key of a Mac keyboard as MetaModifier; its ControlModifier is the Command
// key there.
constexpr Qt::KeyboardModifiers kShiftControl = Qt::ShiftModifier | Qt::MetaModifier;

// A tool with one entry of its own in the context menu.
class MenuTool : public CanvasInput::RecordingTool, public KyvSoftware::Tools::IContextMenuTool {
 public:
  // The tool is its own provider of entries, so the canvas reaches GetContextMenuItems through
  // this pointer.
  KyvSoftware::Tools::IContextMenuTool* GetContextMenuTool() override { return this; }
  std::vector<Item> GetContextMenuItems() override {
    // The exception leaves from the middle of building a menu, which lets a test see what state a
    // failed build leaves behind.
    if (fail) throw std::runtime_error("no entries");
    // The title holds a single ampersand on purpose: Qt reads one as a mnemonic mark, so the menu
    // has to double it. The function captures this, so the tool must be alive whenever the entry
    // runs.
    return {{"context-menu.menu-tool.nudge", "Nudge & Go", [this] { ++nudges; }}};
  }
  int nudges = 0;
  bool fail = false;
};

// Holds one open document with its canvas, wired as the current one. Each test gets a new fixture,
// but the application chain, the clipboard functions and the system clipboard are shared by the
// whole process, so the destructor has to put them back to a neutral state.
class CanvasContextMenuTest : public testing::Test {
 protected:
  CanvasContextMenuTest() : controller_([] { return std::make_unique<Document>(); }) {
    RegisterClipboardFunctions(ClipboardTargetPlatform);
    // The chain is worked out at each call, so it follows the controller's current document and is
    // empty when there is none.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
    // The cast holds because the factory given to the controller makes nothing but Document
    // objects.
    document_ = static_cast<Document*>(controller_.NewDocument());
    // Made current by a direct call, so the tests do not depend on the platform activating a
    // window.
    controller_.DocumentWindowBecameMain(*document_);
    canvas_ = document_->mainView();
  }
  ~CanvasContextMenuTest() override {
    // The chain function captures this fixture, so it is replaced before the members it reads are
    // destroyed.
    SetApplicationChain({});
    // Documents with no changes counted have nothing to ask about on closing. The scripted dialogs
    // would answer a save question with Cancel, as no answer is queued.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
    // From here on reading yields nothing and writing is refused, so a later test does not work
    // through the functions registered by this one.
    SetClipboardReadFunction([] { return KyvSoftware::optional<ClipboardBytes>(); });
    SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
    QGuiApplication::clipboard()->clear();
  }

  // The caller owns the menu. Null when the canvas offers none, so tests that expect one may use
  // it directly only where that is certain.
  std::unique_ptr<QMenu> Menu(Qt::KeyboardModifiers modifiers = {}) {
    return std::unique_ptr<QMenu>(canvas_->menuForEvent(modifiers));
  }

  // The item titled so anywhere in the menu.
  static QAction* Item(const QMenu& menu, const QString& title) {
    // Depth first and in menu order: an item's own title is compared before its submenu is
    // searched, and the first match wins. Titles are compared as stored, with doubled ampersands.
    for (QAction* item : menu.actions()) {
      if (item->text() == title) return item;
      if (item->menu() != nullptr) {
        if (QAction* found = Item(*item->menu(), title)) return found;
      }
    }
    return nullptr;
  }

  static QStringList Titles(const QMenu& menu) {
    QStringList titles;
    for (QAction* item : menu.actions()) titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
  }

  // The window's Edit menu item as it shows once opened.
  QAction* MainMenuItem(const std::string& action) {
    // Enabled states are brought up to date first; read without this, they could be those of an
    // earlier moment.
    document_->Window()->ValidateActions();
    // Looks only at the top level of the Edit menu and matches the routed action name, not the
    // title.
    for (QAction* item : document_->editMenu()->actions()) {
      if (RoutedActionName(item) == action) return item;
    }
    return nullptr;
  }

  // Registers the tool and makes it current. The returned pointer shares ownership, so a test can
  // read the count even after the tool has been ended.
  std::shared_ptr<MenuTool> EngageMenuTool(const std::string& name) {
    auto tool = std::make_shared<MenuTool>();
    canvas_->tools()->RegisterActionTool(name, tool);
    canvas_->tools()->SelectActionTool(name);
    return tool;
  }

  // Declared before the controller and so destroyed after it: documents that close late still find
  // the memory store and the scripted dialogs.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
  Document* document_ = nullptr;
  LXView* canvas_ = nullptr;
};

TEST_F(CanvasContextMenuTest, TheModelBecomesTheMenuWithItsSubmenusAndTheMainMenusActions) {
  const std::unique_ptr<QMenu> menu = Menu();
  ASSERT_NE(menu, nullptr);
  // The default tool adds no entry of its own and no finish entry, so the list starts with Undo.
  EXPECT_EQ(Titles(*menu), QStringList({"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Duplicate Selected", "Delete",
                                        "-", "Zoom", "Background Visibility"}));
  QAction* zoom = Item(*menu, "Zoom");
  ASSERT_NE(zoom->menu(), nullptr);
  EXPECT_EQ(Titles(*zoom->menu()),
            QStringList({"Zoom to Canvas", "Zoom to Designs", "100%", "200%", "400%", "800%", "75%", "50%", "25%"}));
  EXPECT_EQ(RoutedActionName(Item(*menu, "Undo")), "undo:");
  EXPECT_EQ(RoutedActionName(Item(*menu, "Paste")), "paste:");
  EXPECT_EQ(RoutedActionName(Item(*menu, "Zoom to Canvas")), "zaZoomToFit:");
  EXPECT_EQ(RoutedActionName(Item(*menu, "Fade Background to 25%")), "backgroundFade25:");
  // No picture: the background items are disabled, as in the main menu.
  EXPECT_FALSE(Item(*menu, "Background On")->isEnabled());
  EXPECT_TRUE(Item(*menu, "800%")->isEnabled());
}

TEST_F(CanvasContextMenuTest, PasteIsEnabledExactlyWhenTheMainMenusPasteIs) {
  // Plain text fills the clipboard without being a drawing, so Paste must look at the content and
  // not just at whether there is any.
  QGuiApplication::clipboard()->setText("not a drawing");
  {
    const std::unique_ptr<QMenu> menu = Menu();
    EXPECT_FALSE(MainMenuItem("paste:")->isEnabled());
    EXPECT_FALSE(Item(*menu, "Paste")->isEnabled());
  }
  std::shared_ptr<KyvSoftware::RorodIdev::CKyvCurvePath> leaf = DocumentTest::Square(10, 10, 50, L"leaf");
  DocumentTest::Root(*document_->pdDoc()).ChildAdd(leaf);
  // Copy works on the selection, so the square has to be flagged as selected first.
  leaf->AddFlags(kNodeSelected);
  ASSERT_TRUE(document_->pdDoc()->Selection()->Copy(EDryRun::Perform));
  const std::unique_ptr<QMenu> menu = Menu();
  EXPECT_TRUE(MainMenuItem("paste:")->isEnabled());
  EXPECT_TRUE(Item(*menu, "Paste")->isEnabled());
  Item(*menu, "Paste")->trigger();
  // The original square and its pasted copy.
  EXPECT_EQ(DocumentTest::Root(*document_->pdDoc()).GetKids().size(), 2u);
}

TEST_F(CanvasContextMenuTest, TheZoomEntriesReachTheCanvas) {
  const std::unique_ptr<QMenu> menu = Menu();
  Item(*menu, "25%")->trigger();
  // The zoom is a computed floating-point value, hence the tolerance.
  EXPECT_NEAR(canvas_->currentPercentOfRealSize(), 25, 0.01);
  // The same menu serves a second time: an item that routes a main menu action is not used up by
  // its first trigger.
  Item(*menu, "800%")->trigger();
  EXPECT_NEAR(canvas_->currentPercentOfRealSize(), 800, 0.01);
}

TEST_F(CanvasContextMenuTest, TheFinishEntryNamesTheToolAndEndsIt) {
  canvas_->tools()->SelectActionTool("selectBox");
  const std::unique_ptr<QMenu> menu = Menu();
  EXPECT_EQ(menu->actions().front()->text(), "Finish Box Select");
  menu->actions().front()->trigger();
  // No named tool is current any more, which is how the default tool shows here.
  EXPECT_FALSE(canvas_->tools()->CurrentActionToolName(false).has_value());
  // Without a tool other than the default one there is none.
  EXPECT_EQ(Menu()->actions().front()->text(), "Undo");
}

TEST_F(CanvasContextMenuTest, AToolsOwnEntryRunsItsFunctionAlsoThroughTheActionsMenu) {
  const std::shared_ptr<MenuTool> tool = EngageMenuTool("menuTool");
  const std::unique_ptr<QMenu> menu = Menu();
  // Its own entry, then the finish entry of a tool the titles do not know.
  ASSERT_GE(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), "Nudge && Go");
  // The tool's title is empty, so only the word and its trailing space remain.
  EXPECT_EQ(menu->actions()[1]->text(), "Finish ");
  EXPECT_TRUE(menu->actions()[0]->isEnabled());
  menu->actions()[0]->trigger();
  EXPECT_EQ(tool->nudges, 1);

  // The actions menu shows copies of a new canvas menu; each copy acts as its original.
  QMenu* actions = document_->actionsMenu();
  ASSERT_NE(actions, nullptr);
  // Called by hand in place of opening the menu, which would ask for the same update.
  document_->menuNeedsUpdate(actions);
  QAction* copy = Item(*actions, "Nudge && Go");
  ASSERT_NE(copy, nullptr);
  // The first action stays in the menu but hidden, so the copies are looked up by title and not by
  // position.
  EXPECT_FALSE(actions->actions().front()->isVisible());
  copy->trigger();
  EXPECT_EQ(tool->nudges, 2);
  // Submenus come copied with their items.
  QAction* zoom25 = Item(*actions, "25%");
  ASSERT_NE(zoom25, nullptr);
  zoom25->trigger();
  EXPECT_NEAR(canvas_->currentPercentOfRealSize(), 25, 0.01);
  // The first menu's item now belongs to a menu built before the last one.
  menu->actions()[0]->trigger();
  // Filling the actions menu built a new canvas menu and so retired this item; the count stays at
  // 2.
  EXPECT_EQ(tool->nudges, 2);
  Item(*actions, "Finish ")->trigger();
  EXPECT_FALSE(canvas_->tools()->CurrentActionToolName(false).has_value());
  // The next fill follows the tool that is current now.
  document_->menuNeedsUpdate(actions);
  EXPECT_EQ(Item(*actions, "Nudge && Go"), nullptr);
  Item(*actions, "800%")->trigger();
  EXPECT_NEAR(canvas_->currentPercentOfRealSize(), 800, 0.01);
}

TEST_F(CanvasContextMenuTest, ASecondMenuRetiresTheItemsOfTheFirstAlsoWhenItsBuildingFails) {
  const std::shared_ptr<MenuTool> tool = EngageMenuTool("menuTool");
  const std::unique_ptr<QMenu> first = Menu();
  const std::unique_ptr<QMenu> second = Menu();
  first->actions()[0]->trigger();
  // Building the second menu is enough to retire the first; nothing in the second had to be
  // triggered.
  EXPECT_EQ(tool->nudges, 0);
  second->actions()[0]->trigger();
  EXPECT_EQ(tool->nudges, 1);

  tool->fail = true;
  EXPECT_THROW(Menu(), std::runtime_error);
  second->actions()[0]->trigger();
  // The failed build produced no menu, yet it retired the items of the second one: the count stays
  // at 1.
  EXPECT_EQ(tool->nudges, 1);
  // A secondary click that meets the failure shows nothing and goes on.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), canvas_->mapToGlobal(QPoint(20, 20)));
  // sendEvent delivers at once on this stack, so an exception let out of the canvas's handler
  // would end the test here.
  QCoreApplication::sendEvent(canvas_, &click);
  EXPECT_TRUE(click.isAccepted());
}

TEST_F(CanvasContextMenuTest, ADisabledCanvasOffersNoMenu) {
  canvas_->SetEnabled(false);
  // A null menu, not an empty or greyed one.
  EXPECT_EQ(Menu(), nullptr);
  canvas_->SetEnabled(true);
  EXPECT_NE(Menu(), nullptr);
}

// Checks the choice of menu twice: by asking the canvas directly, and through a real context menu
// event that carries the modifiers.
TEST_F(CanvasContextMenuTest, ShiftAndControlOpenTheTestMenuAndControlAloneTheNormalOne) {
  ASSERT_TRUE(IsTestMenuAllowed());
  const std::unique_ptr<QMenu> test = Menu(kShiftControl);
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->actions().front()->text(), "Export Embroidery (cwd/export-embroidery-nnn.zr4)");
  int named = 0;
  for (QAction* item : test->actions()) {
    if (item->isSeparator()) continue;
    EXPECT_EQ(RoutedActionName(item), "testFunctionHandler:");
    // The item's data is its running number among the functions, from 0 to 14; separators are not
    // counted.
    EXPECT_EQ(item->data().toUInt(), static_cast<unsigned>(named));
    EXPECT_TRUE(item->shortcut().isEmpty());
    ++named;
  }
  EXPECT_EQ(named, 15);
  // Building the test menu leaves a context in the document, which the chosen function later uses
  // up.
  EXPECT_TRUE(document_->contextForTestFunctions());
  EXPECT_EQ(Menu(Qt::MetaModifier)->actions().front()->text(), "Undo");
  EXPECT_EQ(Menu(Qt::ShiftModifier)->actions().front()->text(), "Undo");
  // A secondary click shows the menu its keys ask for.
  const auto click = [this](Qt::KeyboardModifiers modifiers) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(30, 30), canvas_->mapToGlobal(QPoint(30, 30)), modifiers);
    QCoreApplication::sendEvent(canvas_, &event);
    // The guarded pointer turns null once the menu is deleted. If no menu popped up, the cast
    // gives null and the empty title fails the caller's comparison instead of crashing.
    QPointer<QMenu> shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const QString first = shown != nullptr ? shown->actions().front()->text() : QString();
    if (shown != nullptr) shown->close();
    // Also sends the deferred deletes, without which the closed menu would still exist at the next
    // check.
    ProcessEvents();
    // Closed, it goes.
    EXPECT_EQ(shown, nullptr);
    return first;
  };
  EXPECT_EQ(click(kShiftControl), "Export Embroidery (cwd/export-embroidery-nnn.zr4)");
  EXPECT_EQ(click(Qt::MetaModifier), "Undo");
  // Also over a disabled canvas: it is no edit of the drawing.
  canvas_->SetEnabled(false);
  EXPECT_NE(Menu(kShiftControl), nullptr);
}

TEST_F(CanvasContextMenuTest, AChosenTestFunctionRunsOnceUntilTheMenuIsBuiltAgain) {
  const std::unique_ptr<QMenu> test = Menu(kShiftControl);
  QAction* rect = Item(*test, "Rect Tool");
  ASSERT_NE(rect, nullptr);
  rect->trigger();
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(false), KyvSoftware::optional<std::string>("rectTempTool"));
  // Running a function drops the context, so no other item of this menu can run either.
  EXPECT_FALSE(document_->contextForTestFunctions());

  // Takes the tool away first; otherwise a wrong second run would look the same as the first one's
  // result.
  canvas_->tools()->PopActionTool();
  rect->trigger();
  EXPECT_FALSE(canvas_->tools()->CurrentActionToolName(false).has_value());
  const std::unique_ptr<QMenu> again = Menu(kShiftControl);
  Item(*again, "Rect Tool")->trigger();
  EXPECT_EQ(canvas_->tools()->CurrentActionToolName(false), KyvSoftware::optional<std::string>("rectTempTool"));
}

TEST_F(CanvasContextMenuTest, TheMessageBoxAsksOkOrCancelOverTheWindow) {
  const TestFunctionMessageBox box = document_->makeMsgBox();
  // Answers are button indexes: 0 presses OK, 1 Cancel. The third question finds the queue empty
  // and gets the index the program itself named for Escape.
  dialogs_.buttonAnswers = {0, 1};
  EXPECT_EQ(box("Convert?"), ETestFunctionMsgBoxResult::OK);
  EXPECT_EQ(box("Convert?"), ETestFunctionMsgBoxResult::Cancel);
  // Closed otherwise (Escape): Cancel.
  EXPECT_EQ(box("Again?"), ETestFunctionMsgBoxResult::Cancel);
  ASSERT_EQ(dialogs_.Questions().size(), 3u);
  EXPECT_EQ(dialogs_.Questions()[0].message, "Convert?");
  EXPECT_EQ(dialogs_.Questions()[0].buttons, QStringList({"OK", "Cancel"}));
}

TEST_F(CanvasContextMenuTest, TheFileChooserAnswersTheChosenPathsOrNone) {
  const TestFunctionChooseFiles choose = document_->makeFileOpenBox();
  // A space and accented letters, to check that paths arrive whole and converted to the expected
  // bytes.
  dialogs_.filesToOpen = {"/tmp/a b.svg", "/tmp/\u00E9t\u00E9.svg"};
  const KyvSoftware::optional<std::vector<std::string>> chosen = choose();
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, (std::vector<std::string>{"/tmp/a b.svg", "/tmp/\u00E9t\u00E9.svg"}));
  // OK without a file, and Cancel, answer the same.
  dialogs_.filesToOpen.clear();
  EXPECT_FALSE(choose().has_value());
}

TEST_F(CanvasContextMenuTest, AThrowingTestFunctionIsReportedOnceAndItsListDropped) {
  const std::unique_ptr<QMenu> test = Menu(kShiftControl);
  // Thrown inside the scripted chooser, so the exception passes through the test function itself,
  // as a failure in its own work would.
  dialogs_.whileChoosing = [] { throw std::runtime_error("the chooser broke"); };
  // trigger() returns normally: the failure ends as an alert and does not reach the caller.
  Item(*test, "SVG to FYX")->trigger();
  ASSERT_EQ(dialogs_.PlainAlerts().size(), 1u);
  EXPECT_EQ(dialogs_.PlainAlerts()[0].message, "The test function failed.");
  EXPECT_EQ(dialogs_.PlainAlerts()[0].reason, "the chooser broke");
  EXPECT_FALSE(document_->contextForTestFunctions());
  Item(*test, "SVG to FYX")->trigger();
  // The chooser would still throw, so an unchanged count of 1 shows that the second trigger ran
  // nothing.
  EXPECT_EQ(dialogs_.PlainAlerts().size(), 1u);
}

}  // namespace

}  // namespace canvas_context_menu_test
