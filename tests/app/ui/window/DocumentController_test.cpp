/*
 * Exercises the document controller from new document to close, using a document type whose file
 * is simply its text. Dialogs are scripted: a test sets the save path or the answers beforehand,
 * then reads which names were asked about, which paths were suggested and which alerts appeared.
 * Some commands are called directly, others go through the application router, which finds the
 * current document by way of the chain set in the fixture. The window placement rule is tested
 * both as plain arithmetic on rectangles and with real windows.
 */
#include "ui/window/DocumentController.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include "app/ui/TestSupport.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/DocumentWindow.h"

namespace document_controller_test {

namespace {

// A document whose file is its text; "bad" files are refused.
class TextDocument : public DocumentBase {
 public:
  // What a new document saves when nothing has been read or set, which is why the save tests
  // expect "drawing" in the file.
  QByteArray text = "drawing";
  // A refused file leaves the text as it was and fills in the reason, which the open test later
  // finds in the alert.
  bool ReadFromBytes(const QByteArray& bytes, QString& reason) override {
    if (bytes.startsWith("bad")) {
      reason = "The file holds no drawing.";
      return false;
    }
    text = bytes;
    return true;
  }
  // Writing to bytes cannot fail here, so a failed save in these tests comes from the file itself.
  std::optional<QByteArray> WriteToBytes(QString&) override { return text; }
};

// Fixture for the tests with real windows. The controller is declared last, so it is destroyed
// while the scripted dialogs and the folder still exist. Tests that depend on stored defaults
// bring their own in-memory ones.
class DocumentControllerTest : public testing::Test {
 protected:
  DocumentControllerTest() : controller_([] { return std::make_unique<TextDocument>(); }) {
    // Looks up the current document at each call, so an action follows the front document without
    // the chain being set again.
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~DocumentControllerTest() override {
    SetApplicationChain({});
    // Drops the unsaved changes first; an edited document would otherwise ask during the closing,
    // and a cancelled answer would keep it open.
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }
  // The file is closed when the function returns, so its bytes are on disk before a test opens the
  // path.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(folder_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which then fails the comparison with the
    // expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  ScriptedDialogs dialogs_;
  QTemporaryDir folder_;
  DocumentController controller_;
};

TEST_F(DocumentControllerTest, NewDocumentsGetNumberedUntitledWindows) {
  DocumentBase* first = controller_.NewDocument();
  DocumentBase* second = controller_.NewDocument();
  ASSERT_NE(first->Window(), nullptr);
  EXPECT_TRUE(first->Window()->isVisible());
  // The "[*]" is Qt's placeholder for the modified marker; windowTitle() returns it as it was set,
  // whether or not the marker shows.
  EXPECT_EQ(first->Window()->windowTitle(), "Untitled[*]");
  EXPECT_EQ(second->Window()->windowTitle(), "Untitled 2[*]");
  EXPECT_EQ(controller_.CurrentDocument(), second);
  EXPECT_EQ(controller_.Documents().size(), 2u);
  EXPECT_EQ(DocumentController::SharedDocumentController(), &controller_);
}

TEST_F(DocumentControllerTest, ChangeCountDrivesTheModifiedMarker) {
  DocumentBase* document = controller_.NewDocument();
  EXPECT_FALSE(document->Window()->isWindowModified());
  // The count goes 1, 2, 1, so the window is still marked; one more undo brings it to 0 and the
  // marker goes away.
  document->UpdateChangeCount(DocumentBase::ChangeDone);
  document->UpdateChangeCount(DocumentBase::ChangeDone);
  document->UpdateChangeCount(DocumentBase::ChangeUndone);
  EXPECT_TRUE(document->Window()->isWindowModified());
  document->UpdateChangeCount(DocumentBase::ChangeUndone);
  EXPECT_FALSE(document->IsDocumentEdited());
  EXPECT_FALSE(document->Window()->isWindowModified());
}

TEST_F(DocumentControllerTest, SaveAsWritesTheFileAndClearsTheMarker) {
  DocumentBase* document = controller_.NewDocument();
  document->UpdateChangeCount(DocumentBase::ChangeDone);
  // Given without an extension: the document has to end up at leaf.fyx, with ".fyx" added.
  dialogs_.savePath = folder_.filePath("leaf");
  ASSERT_TRUE(ApplicationRouter().SendAction("saveDocument:"));
  EXPECT_EQ(dialogs_.suggestedPaths, std::vector<QString>{"Untitled.fyx"});
  EXPECT_EQ(document->FilePath(), folder_.filePath("leaf.fyx"));
  EXPECT_EQ(ReadFile(folder_.filePath("leaf.fyx")), "drawing");
  EXPECT_FALSE(document->IsDocumentEdited());
  EXPECT_EQ(document->Window()->windowTitle(), "leaf.fyx[*]");

  // Saving again asks nothing.
  static_cast<TextDocument*>(document)->text = "changed";
  // With no path left, a save dialog would come back as cancelled, so a successful save shows that
  // the known file was used.
  dialogs_.savePath.reset();
  EXPECT_TRUE(controller_.SaveDocument(*document));
  EXPECT_EQ(ReadFile(folder_.filePath("leaf.fyx")), "changed");
}

TEST_F(DocumentControllerTest, FailedSaveIsReportedAndKeepsTheDocumentEdited) {
  DocumentBase* document = controller_.NewDocument();
  document->UpdateChangeCount(DocumentBase::ChangeDone);
  // The parent folders do not exist, so the file cannot be created.
  dialogs_.savePath = folder_.filePath("missing/folder/leaf.fyx");
  EXPECT_FALSE(controller_.SaveDocument(*document));
  ASSERT_EQ(dialogs_.alerts.size(), 1u);
  // The alert names the file that was tried, not the "Untitled" of the window.
  EXPECT_EQ(dialogs_.alerts[0].message, "The document \u201Cleaf.fyx\u201D could not be saved.");
  EXPECT_FALSE(dialogs_.alerts[0].reason.isEmpty());
  EXPECT_TRUE(document->IsDocumentEdited());
  // The path is taken over only after a successful write; a failed one must not tie the document
  // to a file that is not there.
  EXPECT_TRUE(document->FilePath().isEmpty());
}

TEST_F(DocumentControllerTest, ClosingAnEditedDocumentAsksFirst) {
  DocumentBase* document = controller_.NewDocument();
  document->UpdateChangeCount(DocumentBase::ChangeDone);

  dialogs_.saveAnswers = {SaveChangesAnswer::Cancel};
  // A cancelled answer has to stop the window's own close as well, not just the controller's.
  EXPECT_FALSE(document->Window()->close());
  EXPECT_EQ(dialogs_.asked, std::vector<QString>{"Untitled"});
  EXPECT_EQ(controller_.Documents().size(), 1u);

  // The document has no file yet, so answering Save leads on to the save dialog, which takes its
  // path from the line below.
  dialogs_.saveAnswers = {SaveChangesAnswer::Save};
  dialogs_.savePath = folder_.filePath("kept.fyx");
  ASSERT_TRUE(ApplicationRouter().SendAction("performClose:"));
  // The document leaves the controller's list by way of the event loop, so the list is read only
  // after events have run.
  ProcessEvents();
  EXPECT_TRUE(controller_.Documents().empty());
  EXPECT_EQ(ReadFile(folder_.filePath("kept.fyx")), "drawing");
  EXPECT_EQ(controller_.CurrentDocument(), nullptr);
}

TEST_F(DocumentControllerTest, CloseAllClosesNoneWhenOneIsKept) {
  DocumentBase* clean = controller_.NewDocument();
  DocumentBase* edited = controller_.NewDocument();
  edited->UpdateChangeCount(DocumentBase::ChangeDone);
  // Only the edited document asks. The clean one must still be open and visible afterwards, so no
  // window may close before every answer is in.
  dialogs_.saveAnswers = {SaveChangesAnswer::Cancel};
  EXPECT_FALSE(controller_.CloseAllDocuments());
  EXPECT_EQ(controller_.Documents().size(), 2u);
  EXPECT_TRUE(clean->Window()->isVisible());

  dialogs_.saveAnswers = {SaveChangesAnswer::DontSave};
  EXPECT_TRUE(controller_.CloseAllDocuments());
  ProcessEvents();
  EXPECT_TRUE(controller_.Documents().empty());
}

TEST_F(DocumentControllerTest, OpenReadsTheFileOnceAndReportsFailuresWithTheirReason) {
  const QString good = WriteFile("good.fyx", "leaf");
  DocumentBase* document = controller_.OpenDocument(good);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(static_cast<TextDocument*>(document)->text, "leaf");
  EXPECT_EQ(document->Window()->windowTitle(), "good.fyx[*]");
  // Opening a file that is already open gives back its document, and the count stays at 1.
  EXPECT_EQ(controller_.OpenDocument(good), document);
  EXPECT_EQ(controller_.Documents().size(), 1u);

  const QString bad = WriteFile("bad.fyx", "bad bytes");
  // One bad file does not end the batch: the refused and the absent one each add an alert, in the
  // order given, and the last path still yields the document already open.
  const std::vector<DocumentBase*> opened =
      controller_.OpenDocuments({bad, folder_.filePath("absent.fyx"), good});
  EXPECT_EQ(opened, std::vector<DocumentBase*>{document});
  ASSERT_EQ(dialogs_.alerts.size(), 2u);
  EXPECT_EQ(dialogs_.alerts[0].message, "The document \u201C" "bad.fyx\u201D could not be opened.");
  EXPECT_EQ(dialogs_.alerts[0].reason, "The file holds no drawing.");
  EXPECT_EQ(dialogs_.alerts[1].message, "The document \u201C" "absent.fyx\u201D could not be opened.");
  // The wording for a missing file depends on the system, so only its presence is checked.
  EXPECT_FALSE(dialogs_.alerts[1].reason.isEmpty());
}

TEST_F(DocumentControllerTest, FileMenuIsEnabledByTheChainWhenItOpens) {
  DocumentBase* document = controller_.NewDocument();
  QMenu* menu = document->Window()->FileMenu();
  bool sawSave = false, sawPreferences = false;
  // Items are enabled at the moment the menu is about to show, so sending the signal is enough and
  // no menu has to pop up.
  emit menu->aboutToShow();
  for (QAction* action : menu->actions()) {
    if (RoutedActionName(action) == "saveDocument:") {
      sawSave = true;
      EXPECT_TRUE(action->isEnabled());
    }
    if (RoutedActionName(action) == "preferences:") {
      sawPreferences = true;
      EXPECT_FALSE(action->isEnabled());  // no delegate in this chain
    }
  }
  // Without these two checks, a menu that lacks the items would pass, since the loop would compare
  // nothing.
  EXPECT_TRUE(sawSave);
  EXPECT_TRUE(sawPreferences);
}

TEST_F(DocumentControllerTest, SaveAsStartsInTheFolderTheOpenChooserRemembers) {
  ScopedMemoryDefaults defaults;
  DocumentBase* document = controller_.NewDocument();
  Runtime::StandardUserDefaults().Set(DocumentController::kOpenFolderKey,
                                      QUrl::fromLocalFile(folder_.path()).toString().toStdString());
  // No save path is set, so the dialog counts as cancelled; the path it was offered is still
  // recorded.
  EXPECT_FALSE(controller_.SaveDocumentAs(*document));  // cancelled
  EXPECT_EQ(dialogs_.suggestedPaths, std::vector<QString>{folder_.filePath("Untitled.fyx")});
  // A document with a file suggests its own.
  dialogs_.savePath = folder_.filePath("leaf.fyx");
  ASSERT_TRUE(controller_.SaveDocumentAs(*document));
  // Only the suggestion matters here, so the result is not looked at.
  controller_.SaveDocumentAs(*document);
  EXPECT_EQ(dialogs_.suggestedPaths.back(), folder_.filePath("leaf.fyx"));
}

TEST_F(DocumentControllerTest, ANewWindowLandsBelowAndRightOfThePreviousOne) {
  ScopedMemoryDefaults defaults;
  // Every window starts from the one frame kept; it fits on the screen.
  Runtime::StandardUserDefaults().Set(DocumentWindow::frameAutosaveName(),
                                      Runtime::DefaultsValue::Array{40, 50, 300, 200});
  DocumentBase* first = controller_.NewDocument();
  ProcessEvents();
  // Measured from the real window, because the window system may add a frame and the position need
  // not be exactly 40, 50.
  const QPoint before = first->Window()->pos();
  DocumentBase* second = controller_.NewDocument();
  ProcessEvents();
  EXPECT_EQ(second->Window()->pos(), before + QPoint(24, 24));
  EXPECT_EQ(first->Window()->pos(), before);
  DocumentBase* third = controller_.NewDocument();
  ProcessEvents();
  EXPECT_EQ(third->Window()->pos(), before + QPoint(48, 48));

  // One more would leave the screen: it starts again at the screen's corner.
  const QRect screen = third->Window()->screen()->availableGeometry();
  // Leaves 310 by 210 pixels for a window of 300 by 200. A further step of 24 would push it about
  // 14 pixels over both edges, so the next one goes to the corner.
  third->Window()->move(screen.right() - 310, screen.bottom() - 210);
  ProcessEvents();
  DocumentBase* fourth = controller_.NewDocument();
  ProcessEvents();
  EXPECT_EQ(fourth->Window()->pos(), screen.topLeft());
}

// Works on rectangles alone, so no window or screen is needed. A step from (1290, 790) would reach
// 1290 + 24 + 300 = 1614, past 1600, so that window goes to the corner. A window nearly as wide as
// the screen, following one at the corner, keeps its step and gets narrower: 1600 - 24 = 1576.
// With the screen starting at y = 30, the step leads to y = 54 and leaves 1000 - 54 = 946 for the
// height.
TEST(NewWindowPlace, EveryNewWindowLiesWhollyInsideTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  const struct {
    const char* what;
    QRect frame;
    // Without a value this is the first window: it is not stepped, only moved or shrunk until it
    // fits. A left edge of 1500 with a width of 300 becomes 1600 - 300 = 1300.
    std::optional<QRect> previous;
    QRect placed;
  } cases[] = {
      {"cascaded", {0, 0, 300, 200}, QRect(40, 50, 300, 200), {64, 74, 300, 200}},
      {"back at the corner", {0, 0, 300, 200}, QRect(1290, 790, 300, 200), {0, 0, 300, 200}},
      // The window kept as large as the screen, its frame applied before the cascade.
      {"as large as the screen", {0, 0, 1590, 960}, QRect(0, 0, 1590, 960), {24, 24, 1576, 960}},
      {"larger than the screen", {0, 0, 2000, 1400}, QRect(0, 0, 1600, 1000), {24, 24, 1576, 976}},
      {"first, kept off the right edge", {1500, 900, 300, 200}, std::nullopt, {1300, 800, 300, 200}},
      {"first, kept above the top", {-50, -80, 300, 200}, std::nullopt, {0, 0, 300, 200}},
      {"first, larger than the screen", {10, 10, 2000, 1400}, std::nullopt, {0, 0, 1600, 1000}},
      {"first, inside", {10, 10, 300, 200}, std::nullopt, {10, 10, 300, 200}},
  };
  for (const auto& c : cases) {
    const QRect placed = PlaceNewWindow(c.frame, c.previous, screen);
    EXPECT_EQ(placed, c.placed) << c.what;
    // Checked apart from the exact result, so a wrong expectation in the table that leaves the
    // screen would also be caught.
    EXPECT_TRUE(screen.contains(placed)) << c.what;
  }
  // A screen whose available area does not start at the origin (a panel at the top).
  EXPECT_EQ(PlaceNewWindow({0, 0, 1590, 960}, QRect(0, 30, 1590, 960), QRect(0, 30, 1600, 970)),
            QRect(24, 54, 1576, 946));
}

TEST_F(DocumentControllerTest, AWindowKeptAsLargeAsTheScreenMakesTheNextOneFitOnIt) {
  ScopedMemoryDefaults defaults;
  DocumentBase* first = controller_.NewDocument();
  ProcessEvents();
  const QRect screen = first->Window()->screen()->availableGeometry();
  // The kept frame leaves 10 pixels of width and 40 of height, so a step of 24 no longer fits
  // across and a second one would not fit down either.
  Runtime::StandardUserDefaults().Set(
      DocumentWindow::frameAutosaveName(),
      Runtime::DefaultsValue::Array{screen.x(), screen.y(), screen.width() - 10, screen.height() - 40});
  // The first window was opened before the frame was stored, so it is given that size by hand.
  first->Window()->setGeometry(screen.adjusted(0, 0, -10, -40));
  ProcessEvents();
  for (int i = 0; i < 3; ++i) {
    DocumentBase* next = controller_.NewDocument();
    ProcessEvents();
    // Uses the frame geometry, so the title bar and borders have to fit on the screen too, not
    // just the contents.
    EXPECT_TRUE(screen.contains(next->Window()->frameGeometry())) << i;
  }
}

// A plain counter would go 1, 0 at the save, -1 after the undo and back to 0 after the new change,
// and would call the document unchanged although its contents differ from the file.
TEST_F(DocumentControllerTest, AChangeAfterUndoingPastTheSavedStateKeepsTheDocumentEdited) {
  DocumentBase* document = controller_.NewDocument();
  document->UpdateChangeCount(DocumentBase::ChangeDone);
  document->UpdateChangeCount(DocumentBase::ChangeCleared);  // saved
  document->UpdateChangeCount(DocumentBase::ChangeUndone);
  document->UpdateChangeCount(DocumentBase::ChangeDone);  // the saved state is gone from the redo side
  EXPECT_TRUE(document->IsDocumentEdited());
  EXPECT_TRUE(document->Window()->isWindowModified());
  // Undoing the new change does not lead back to the saved state either, so the document stays
  // edited until the next save clears it.
  document->UpdateChangeCount(DocumentBase::ChangeUndone);
  EXPECT_TRUE(document->IsDocumentEdited());
  document->UpdateChangeCount(DocumentBase::ChangeCleared);
  EXPECT_FALSE(document->IsDocumentEdited());
}

}  // namespace

}  // namespace document_controller_test
