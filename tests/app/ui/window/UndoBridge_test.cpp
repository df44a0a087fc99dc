// The window's undo history as a user meets it: the Edit menu's Undo and Redo, their
// titles, the edited marker, and the drawing going back and forth.
#include "ui/window/UndoBridge.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTranslator>
#include <QUndoStack>

#include "app/ui/TestSupport.h"
#include "document/DocumentTestSupport.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IUndoRedo.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace undo_bridge_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Stands in for the real drawing view: it only counts redraw requests, ignores zoom and size calls
// and always reports 100 percent, so a test can tell from displays alone how often a document
// asked for a redraw.
class CountingCanvas : public IDocumentCanvas {
 public:
  void SetNeedsDisplay() override { ++displays; }
  void SetEnabled(bool) override {}
  float CurrentPercentOfRealSize() const override { return 100.0f; }
  void SetRealSizeF(float) override {}
  void ZoomByPercentage(float) override {}
  int displays = 0;
};

// A window document whose canvas counts its redraws.
class CanvasDocument : public Document {
 public:
  CountingCanvas canvas;

 protected:
  // MainView() is const but hands out a pointer that may be written through, hence the cast. The
  // canvas is a plain member, so the pointer holds exactly as long as the document does.
  IDocumentCanvas* MainView() const override { return const_cast<CountingCanvas*>(&canvas); }
};

// Goes through Editing() rather than the root node, so the drawing stores an undo state along with
// the change. The pair is the key for the string table and the English title used when the table
// lacks that key.
void InsertSquare(Document& document) {
  document.pdDoc()->Editing()->AddNewNodes({DocumentTest::Square(0, 0, 100)},
                                           {"undo.insert_from_file", "Insert From File"});
}

std::size_t Objects(Document& document) { return document.pdDoc()->RootNode()->Get()->GetKids().size(); }

class UndoBridgeTest : public testing::Test {
 protected:
  UndoBridgeTest() : controller_([] { return std::make_unique<CanvasDocument>(); }) {
    // The chain is worked out again on each call, so an action follows whichever document is
    // current at that moment. With no current document it is empty and nothing answers.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~UndoBridgeTest() override {
    // The chain function captures this fixture, so it is taken away before anything else is torn
    // down. The documents are then marked unedited, closed, and given a round of events while the
    // members below still exist.
    SetApplicationChain({});
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  // The cast holds because the factory given to the controller makes nothing but CanvasDocument.
  CanvasDocument* NewDocument() { return static_cast<CanvasDocument*>(controller_.NewDocument()); }
  static QAction* EditItem(Document& document, const std::string& action) {
    for (QAction* item : document.editMenu()->actions()) {
      if (RoutedActionName(item) == action) return item;
    }
    return nullptr;
  }

  // Members are destroyed in reverse order, so the controller goes first, while the defaults and
  // scripted dialogs its documents may use are still in place. Keep controller_ last.
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  DocumentController controller_;
};

TEST_F(UndoBridgeTest, EachStoredStateIsOneEntryNamedAfterTheChange) {
  CanvasDocument* document = NewDocument();
  QAction* undo = EditItem(*document, "undo:");
  QAction* redo = EditItem(*document, "redo:");
  ASSERT_TRUE(undo && redo);
  // The Edit menu stands between File and View.
  const QList<QAction*> menus = document->Window()->menuBar()->actions();
  ASSERT_GE(menus.size(), 3);
  EXPECT_EQ(menus[1]->menu(), document->editMenu());
  EXPECT_EQ(undo->text(), "Undo");
  // Titles follow the stack by themselves, but the enabled state is only read after the window has
  // validated its actions.
  document->Window()->ValidateActions();
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());

  InsertSquare(*document);
  EXPECT_EQ(document->undoStack()->count(), 1);
  EXPECT_EQ(document->undoStack()->undoText(), "Insert From File");
  EXPECT_EQ(undo->text(), "Undo Insert From File");
  EXPECT_TRUE(document->Window()->isWindowModified());
  document->Window()->ValidateActions();
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_FALSE(redo->isEnabled());
  // The push itself did nothing to the drawing.
  EXPECT_EQ(Objects(*document), 1u);
  // QUndoStack::push() calls redo() on the new command at once. The square is already in the
  // drawing by then, so that first redo must neither restore anything nor ask for a redraw.
  EXPECT_EQ(document->canvas.displays, 0);

  // Two states within one event are two entries.
  RI::IUndoRedo& history = *document->pdDoc()->UndoRedo();
  // Each call returns a function that stores the state, and the trailing parentheses run it
  // immediately. No events are handled in between, so entries merged per event would give 2 here
  // instead of 1 + 2 = 3.
  history.MakeBackdatedStorePreUndoFn({"undo.group", "Group"}, true)();
  history.MakeBackdatedStorePreUndoFn({"undo.ungroup", "Ungroup"}, true)();
  EXPECT_EQ(document->undoStack()->count(), 3);
  EXPECT_EQ(undo->text(), "Undo Ungroup");
}

TEST_F(UndoBridgeTest, UndoThenRedoComesBackToTheChangeAndTheMarkerClearsAtTheSavedState) {
  CanvasDocument* document = NewDocument();
  InsertSquare(*document);
  ASSERT_TRUE(ApplicationRouter().SendAction("undo:"));
  EXPECT_EQ(Objects(*document), 0u);
  // One undo asks for exactly one redraw; the redo further down brings the total to 2.
  EXPECT_EQ(document->canvas.displays, 1);
  EXPECT_FALSE(document->Window()->isWindowModified());
  QAction* redo = EditItem(*document, "redo:");
  EXPECT_EQ(redo->text(), "Redo Insert From File");
  // At the bottom of the history the document stops answering to the action, so the router finds
  // no target and SendAction() returns false.
  EXPECT_FALSE(document->respondsToSelector("undo:"));
  EXPECT_FALSE(ApplicationRouter().SendAction("undo:"));

  document->Window()->ValidateActions();
  EXPECT_TRUE(redo->isEnabled());
  redo->trigger();
  EXPECT_EQ(Objects(*document), 1u);
  EXPECT_EQ(document->canvas.displays, 2);
  EXPECT_TRUE(document->Window()->isWindowModified());
  EXPECT_FALSE(document->pdDoc()->UndoRedo()->CanRedo().has_value());

  // Saved here: undoing leaves the saved state, redoing comes back to it.
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  // The saved state is at index 1. Undo moves to 0, which differs from it, and redo returns to 1,
  // where the marker clears.
  document->undo();
  EXPECT_TRUE(document->Window()->isWindowModified());
  document->redo();
  EXPECT_FALSE(document->Window()->isWindowModified());
  // A change made after undoing past the saved state leaves it out of reach for good.
  document->undo();
  // The stack is at index 0 and the saved state was at 1. The new square replaces that entry, so
  // neither index 1 nor, after the undo, index 0 is the saved state.
  InsertSquare(*document);
  EXPECT_TRUE(document->Window()->isWindowModified());
  document->undo();
  EXPECT_TRUE(document->Window()->isWindowModified());
}

TEST_F(UndoBridgeTest, StatesOfAnotherDrawingOrAfterTheWindowClosedAddNothing) {
  CanvasDocument* document = NewDocument();
  // A copy of the drawing's reporting function, kept so that it can be called with chosen
  // arguments and again after the window is gone.
  const RI::IUndoRedo::DidStoreFn didStore = document->pdDoc()->UndoRedo()->GetNtfyDidStoreUndoStateFunction();
  ASSERT_TRUE(static_cast<bool>(didStore));
  const std::unique_ptr<RI::IDocument> other = RI::MakeDocument();
  // The function compares the drawing it is told about with its own, so a foreign or null drawing
  // adds no entry and sets no edited marker.
  didStore(other.get(), {"undo.group", "Group"});
  didStore(nullptr, {"undo.group", "Group"});
  EXPECT_EQ(document->undoStack()->count(), 0);
  EXPECT_FALSE(document->IsDocumentEdited());

  RI::IDocument* drawing = document->pdDoc();
  document->Window()->close();
  ProcessEvents();
  ASSERT_TRUE(controller_.Documents().empty());
  didStore(drawing, {"undo.group", "Group"});  // reaches nobody
}

// The copies an undo leaves to be made while the window waits change nothing: the drawing,
// the history, the edited marker and the canvas stay as the undo left them, and the undo
// and redo after them give back each state to the byte; a window closed before they are
// made takes them with it.
TEST_F(UndoBridgeTest, TheCopiesMadeWhileTheWindowWaitsAfterAnUndoChangeNothing) {
  CanvasDocument* document = NewDocument();
  const auto bytes = [document] { return DocumentTest::RootChunk(*document->pdDoc()->RootNode()->Get()); };
  const auto wait = [] {
    // Runs the event loop for 1.3 seconds, in turns of at most 20 ms, so that delayed work gets
    // its chance. The checks after it mean something only if that work falls within this time.
    const QDeadlineTimer until(1300);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  const std::vector<std::uint8_t> empty = bytes();
  InsertSquare(*document);
  const std::vector<std::uint8_t> one = bytes();
  document->pdDoc()->Editing()->AddNewNodes({DocumentTest::Square(200, 0, 50)},
                                            {"undo.insert_from_file", "Insert From File"});
  const std::vector<std::uint8_t> two = bytes();
  document->undo();
  // Taken after the undo, so the later comparison finds redraws caused by the waiting alone.
  const int displays = document->canvas.displays;
  wait();
  EXPECT_EQ(bytes(), one);
  EXPECT_EQ(document->undoStack()->count(), 2);
  EXPECT_EQ(document->undoStack()->index(), 1);
  EXPECT_TRUE(document->Window()->isWindowModified());
  EXPECT_EQ(document->canvas.displays, displays);
  document->undo();
  EXPECT_EQ(bytes(), empty);
  wait();
  // From here the steps follow each other without waiting, empty to one to two and back to one, so
  // they must also work when no copies could be made in between.
  document->redo();
  EXPECT_EQ(bytes(), one);
  document->redo();
  EXPECT_EQ(bytes(), two);
  document->undo();
  EXPECT_EQ(bytes(), one);

  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  document->Window()->close();
  // The undo just before has left copies to be made. The window closes first, and the last wait
  // would run any timer that outlived it.
  ProcessEvents();
  ASSERT_TRUE(controller_.Documents().empty());
  wait();
}

TEST_F(UndoBridgeTest, TheDrawingStopsReportingToTheBridgeOnceDetached) {
  const std::unique_ptr<RI::IDocument> drawing = RI::MakeDocument();
  int changes = 0;
  // The bridge is used here without a window. The first hook counts change reports; the second is
  // left empty.
  auto bridge = std::make_unique<UndoBridge>(*drawing, UndoBridge::Hooks{[&](int) { ++changes; }, {}});
  drawing->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.group", "Group"}, true)();
  EXPECT_EQ(bridge->stack().count(), 1);
  bridge->detach();
  // The drawing still stores its state, but the detached bridge gets no second entry and its hook
  // no second call.
  drawing->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.group", "Group"}, true)();
  EXPECT_EQ(bridge->stack().count(), 1);
  EXPECT_EQ(changes, 1);
  bridge.reset();
  // The function left behind does nothing.
  drawing->UndoRedo()->MakeBackdatedStorePreUndoFn({"undo.group", "Group"}, true)();
}

TEST_F(UndoBridgeTest, TheEditMenuShowsWhatUndoWouldUndo) {
  CanvasDocument* document = NewDocument();
  InsertSquare(*document);
  QMenu& edit = *document->editMenu();
  edit.popup(document->Window()->geometry().center());
  ProcessEvents();
  // The test does not validate the actions itself, so the window has to bring the item up to date.
  EXPECT_TRUE(EditItem(*document, "undo:")->isEnabled());
  const QPixmap shot = edit.grab();
  const QString folder = QStringLiteral(FYX_BUILD_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + "/edit-menu.png", "PNG"));
  edit.hide();
}

// A string table "undo-redo" that knows one key.
class UndoTable : public QTranslator {
 public:
  QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override {
    if (QByteArray(context) == "undo-redo" && QByteArray(source) == "undo.group") return QStringLiteral("Gruppieren");
    // A null string tells Qt that this translator has no text for the key, so the lookup goes on
    // and finally yields the source text.
    return {};
  }
  // No file is loaded, so the base class would report an empty translator and installTranslator()
  // would return false.
  bool isEmpty() const override { return false; }
};

TEST_F(UndoBridgeTest, ActionNamesComeFromTheUndoTableWithTheEnglishTextWhenMissing) {
  UndoTable table;
  ASSERT_TRUE(QCoreApplication::installTranslator(&table));
  EXPECT_EQ(UndoBridge::ActionName({"undo.group", "Group"}), "Gruppieren");
  EXPECT_EQ(UndoBridge::ActionName({"undo.insert_from_file", "Insert From File"}), "Insert From File");
  EXPECT_EQ(UndoBridge::ActionName({"", "Transform"}), "Transform");
  QCoreApplication::removeTranslator(&table);
  EXPECT_EQ(UndoBridge::ActionName({"undo.group", "Group"}), "Group");
}

}  // namespace

}  // namespace undo_bridge_test
