// The drawing window's menus, tool actions and toolbar as a user meets them: items and
// segments enabled by the drawing's dry runs, check marks and selected segments from the
// drawing and the current tool.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>

#include "app/ui/TestSupport.h"
#include "core/OnlineAddresses.h"
#include "core/OnlineHelp.h"
#include "core/Preferences.h"
#include "core/UserDefaults.h"
#include "document/IBitmap.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/PictureTestSupport.h"
#include "document/canvas/DrawShapes.h"
#include "document/canvas/Tools.h"
#include "document/selection/ISelection.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "fundamentals/TextEncoding.h"
#include "ui/canvas/LXScrollView.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"
#include "ui/controls/ActionBridge.h"
#include "ui/controls/NamedImages.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/ToolbarItems.h"
#include "ui/services/ExternalServices.h"
#include "ui/services/WindowUpdateTicker.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/ToolbarImages.h"

namespace window_actions_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;

// Tells when it is gone, and records every change count it passes to its base.
class WatchedDocument : public Document {
 public:
  // Keeps a reference to the fixture's list, so that list has to outlive the document.
  explicit WatchedDocument(std::vector<Document*>& gone) : m_gone(gone) {}
  // The pointer is stored for comparing addresses only; the object it names is already being
  // destroyed.
  ~WatchedDocument() override { m_gone.push_back(this); }
  std::vector<int> changes;

 protected:
  // Records first and then passes the change on, so the document behaves just as it would without
  // the recording.
  void BaseUpdateChangeCount(int changeType) override {
    changes.push_back(changeType);
    Document::BaseUpdateChangeCount(changeType);
  }

 private:
  std::vector<Document*>& m_gone;
};

// Builds a closed outline of five points, the last repeating the first. Square(200, 0, 100) runs
// through (200,0), (300,0), (300,100), (200,100) and back to (200,0). Both arrays must keep as
// many entries as the count passed to AddCurve().
std::shared_ptr<RI::CKyvCurvePath> Square(float x, float y, float side) {
  auto path = std::make_shared<RI::CKyvCurvePath>();
  const KyvSoftware::CommonTypes::PointF points[] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  return path;
}

// A PNG picture of 8 x 8 pixels, followed by filler bytes up to the length.
QByteArray PictureFile(qsizetype length = 0) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // A PNG reader stops at the end chunk, so the zero bytes after it change the file's length but
  // not the picture. A length no greater than the encoded picture, such as the default 0, adds
  // nothing.
  if (length > bytes.size()) bytes.append(length - bytes.size(), '\0');
  return bytes;
}

// Gives each test a controller whose documents record their end and their change counts, and
// routes actions to the current document. Menu items are read through Validated(), toolbar
// segments mostly after Tick().
class WindowActionsTest : public testing::Test {
 protected:
  // The factory runs later, whenever a document is made, and then hands it gone_, which is why it
  // captures this.
  WindowActionsTest() : controller_([this] { return std::make_unique<WatchedDocument>(gone_); }) {
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~WindowActionsTest() override {
    // The chain function uses the controller, so it is removed before the documents are closed.
    // They are marked unedited first, and the events left by closing run before any member is
    // destroyed.
    SetApplicationChain({});
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    ProcessEvents();
  }

  WatchedDocument* NewDocument() { return static_cast<WatchedDocument*>(controller_.NewDocument()); }

  // The routed item of the action anywhere in the window's menus.
  static QAction* MenuItem(Document& document, const std::string& action) {
    // Searches depth first and returns the first match, going into submenus to any depth. It has
    // to be a std::function held by reference, because a lambda cannot call itself by name.
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& items) -> QAction* {
      for (QAction* item : items) {
        if (RoutedActionName(item) == action) return item;
        if (item->menu() != nullptr) {
          if (QAction* found = find(item->menu()->actions())) return found;
        }
      }
      return nullptr;
    };
    return find(document.Window()->menuBar()->actions());
  }

  // The item as the menu shows it once opened.
  static QAction& Validated(Document& document, const std::string& action) {
    // Validation comes first because enabled states and check marks are brought up to date by it,
    // not at the moment they are read.
    document.Window()->ValidateActions();
    QAction* item = MenuItem(document, action);
    // The result is a reference, so a missing item cannot be returned as null. The exception makes
    // Google Test fail the test with the action's name instead of crashing on a null pointer.
    if (item == nullptr) throw std::runtime_error("no item for " + action);
    return *item;
  }

  // The window's tick, as after an event.
  static void Tick(Document& document) { WindowUpdateTicker::WindowDidUpdate().Notify(document.Window()); }

  // Validates anew for each action and returns those checked in the order asked. Comparing the
  // result with a list of one therefore also proves that the others are off.
  static std::vector<std::string> CheckedAmong(Document& document, const std::vector<std::string>& actions) {
    std::vector<std::string> on;
    for (const std::string& action : actions) {
      if (Validated(document, action).isChecked()) on.push_back(action);
    }
    return on;
  }

  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  // Declared before the controller and so destroyed after it: a document that goes as late as the
  // controller's own destructor can still add itself to this list.
  std::vector<Document*> gone_;
  DocumentController controller_;
};

TEST_F(WindowActionsTest, MenusFollowViewAndEditKeepsUndoAndRedoFirst) {
  Document* document = NewDocument();
  QStringList titles;
  // The ampersand marks the shortcut letter in a Qt menu title. It is removed from the returned
  // copy, so the menu itself keeps it.
  for (QAction* menu : document->Window()->menuBar()->actions()) titles << menu->text().remove('&');
  EXPECT_EQ(titles, QStringList({"File", "Edit", "View", "Object", "Arrange", "Align", "Grid", "Background", "Tools",
                                 "Actions", "Help"}));
  ASSERT_NE(document->editMenu(), nullptr);
  const QList<QAction*> edit = document->editMenu()->actions();
  ASSERT_GE(edit.size(), 3);
  EXPECT_EQ(RoutedActionName(edit[0]), "undo:");
  EXPECT_EQ(RoutedActionName(edit[1]), "redo:");
  for (const char* action : {"cut:", "copy:", "paste:", "delete:", "duplicateSelected:", "selectAll:", "deselectAll:"}) {
    QAction* item = MenuItem(*document, action);
    ASSERT_NE(item, nullptr) << action;
    // MenuItem() would also find the action in another menu, so the item must be shown to sit
    // directly in Edit.
    EXPECT_TRUE(document->editMenu()->actions().contains(item)) << action;
  }
  // Every tool has its item.
  for (const char* action : {"toolFreehandDraw:", "toolBezierDraw:", "toolPointDraw:", "toolSelectBox:", "toolKnife:",
                             "toolTraceLine:", "toolPop:", "smoothingSmooth:", "selectModeAddTo:", "grid_1_16:",
                             "loadBackground:", "removeBackground:", "alignLeft:", "filmstripMoveFront:"}) {
    EXPECT_NE(MenuItem(*document, action), nullptr) << action;
  }
}

TEST_F(WindowActionsTest, TheRulersItemSaysWhatItDoesAndLeavesTheRulersPreferenceAlone) {
  Document* document = NewDocument();
  QAction* item = MenuItem(*document, "toggleRuler:");
  ASSERT_NE(item, nullptr);
  QMenu* view = nullptr;
  for (QAction* menu : document->Window()->menuBar()->actions()) {
    // Looks only at the direct items of each menu, so an item moved into a submenu of View would
    // leave view null and stop the test at the check below.
    if (menu->menu() != nullptr && menu->menu()->actions().contains(item)) view = menu->menu();
  }
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->title().remove('&'), "View");
  // Ctrl+R turns the selection; the rulers have Ctrl+Shift+R, which no other item has.
  EXPECT_EQ(MenuItem(*document, "rotate45:")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  int sharing = 0;
  // Walks all menus and submenus and counts the item itself too, so a shortcut nobody else uses
  // gives exactly 1.
  std::function<void(const QList<QAction*>&)> count = [&](const QList<QAction*>& items) {
    for (QAction* other : items) {
      if (other->shortcut() == item->shortcut()) ++sharing;
      if (other->menu() != nullptr) count(other->menu()->actions());
    }
  };
  count(document->Window()->menuBar()->actions());
  EXPECT_EQ(sharing, 1);

  const LXScrollView& scrollView = *document->mainView()->enclosingScrollView();
  // Remembered instead of assumed, so the comparison at the end holds whatever the default is.
  const bool preference = KyvSoftware::RorodIdev::Preferences().ShowRulers();
  ASSERT_TRUE(scrollView.rulersVisible());
  const struct {
    bool visibleAfter;
    const char* titleAfter;
  } steps[] = {{false, "Show Rulers"}, {true, "Hide Rulers"}};
  // The title is renewed when the menu is about to open. Emitting the signal by hand does that
  // without showing a popup.
  emit view->aboutToShow();
  EXPECT_EQ(item->text(), "Hide Rulers");
  for (const auto& step : steps) {
    // A disabled QAction ignores trigger(), so the item is validated and checked before it is
    // used.
    EXPECT_TRUE(Validated(*document, "toggleRuler:").isEnabled());
    item->trigger();
    EXPECT_EQ(scrollView.rulersVisible(), step.visibleAfter);
    emit view->aboutToShow();
    EXPECT_EQ(item->text(), step.titleAfter);
  }
  EXPECT_EQ(KyvSoftware::RorodIdev::Preferences().ShowRulers(), preference);
  // Comparing the preference is not enough: a write of the same value would go unnoticed there,
  // but it would leave a stored entry here.
  EXPECT_FALSE(Runtime::StandardUserDefaults().Get("showRulers").has_value());
  EXPECT_TRUE(document->mainView()->showRulers());
}

TEST_F(WindowActionsTest, TheToolbarEndsWithAHelpButtonOpeningItsTopic) {
  // Help settings outlast a single test, so they are dropped before and after: the address must
  // come from the built-in one, and later tests must not inherit anything.
  Runtime::ForgetHelpSettings();
  RecordingUrlOpener opener;
  {
    AppDelegate delegate;
    Document* document = NewDocument();
    QToolBar& toolbar = *document->toolbar();
    auto* help = toolbar.findChild<QPushButton*>("toolbar_help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "?");
    // widgetForAction() leads from the last toolbar action to its widget, which proves the
    // button's place at the end and not just its presence.
    EXPECT_EQ(toolbar.widgetForAction(toolbar.actions().last()), help);
    // Replaces the fixture's chain, so the click can reach the application delegate alone. The
    // function refers to the local delegate, so it must be removed before this block ends.
    SetApplicationChain([&delegate] { return std::vector<Runtime::IActionTarget*>{delegate.actionTarget()}; });
    QTest::mouseClick(help, Qt::LeftButton);
    SetApplicationChain({});
  }
  Runtime::ForgetHelpSettings();
  // Comparing the whole list also shows that one click opens one address, not two.
  EXPECT_EQ(opener.opened, std::vector<QString>{QString::fromUtf8(Runtime::BuiltInHelpBaseAddress()) +
                                                "index.html#rhmapid=ToolbarHelp"});
}

TEST_F(WindowActionsTest, EditItemsAreEnabledByTheirDryRunAndActOnTheDrawing) {
  Document* document = NewDocument();
  // Empty: nothing to select; nothing selected: nothing to copy or group.
  EXPECT_FALSE(Validated(*document, "selectAll:").isEnabled());
  EXPECT_FALSE(Validated(*document, "copy:").isEnabled());
  EXPECT_FALSE(Validated(*document, "delete:").isEnabled());

  RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  // The squares go straight into the root node, with no notice to the menu. The next validation
  // has to find them by asking the drawing again.
  root.ChildAdd(Square(0, 0, 100));
  root.ChildAdd(Square(200, 0, 100));
  EXPECT_TRUE(Validated(*document, "selectAll:").isEnabled());
  // Two objects exist but none is selected, and grouping works on the selection.
  EXPECT_FALSE(Validated(*document, "group:").isEnabled());
  Validated(*document, "selectAll:").trigger();
  EXPECT_EQ(document->pdDoc()->Selection()->GetSelectedPathIndices().size(), 2u);
  EXPECT_TRUE(Validated(*document, "deselectAll:").isEnabled());
  EXPECT_TRUE(Validated(*document, "delete:").isEnabled());

  // The toolbar's group segment sends the same action, which names its undo step.
  Tick(*document);
  // Segments are brought up to date by the window's tick, so each look at them follows a Tick().
  SegmentedControl& group = *document->toolbarGroupControl();
  EXPECT_TRUE(group.isEnabledForSegment(0));
  EXPECT_FALSE(group.isEnabledForSegment(1));
  group.performClick(0);
  // The two squares become the children of one group, so the root goes from 2 children to 1.
  EXPECT_EQ(root.GetKids().size(), 1u);
  EXPECT_EQ(document->undoStack()->undoText(), "Group");
  Tick(*document);
  // Ungrouping was off before the click and is on now, so the new group must be what is selected.
  EXPECT_TRUE(group.isEnabledForSegment(1));
  EXPECT_TRUE(group.isEnabledForSegment(2));

  // Deletes the selected group with both squares in it, from 1 child to 0, which in turn leaves
  // selectAll: nothing to do.
  Validated(*document, "delete:").trigger();
  EXPECT_EQ(root.GetKids().size(), 0u);
  EXPECT_FALSE(Validated(*document, "selectAll:").isEnabled());
}

TEST_F(WindowActionsTest, GridDivisionsSetTheirValueWithOneItemOnAndAnnounce) {
  WatchedDocument* document = NewDocument();
  std::vector<EDocNotificationType> notices;
  KyvSoftware::CNotifierBucket bucket;
  // The bucket holds the subscription and is declared after the list its observer writes to, so it
  // is destroyed before that list.
  bucket.AddObserver(
      [&](EDocNotificationType type, DocumentCore* from) {
        // The notifier is shared by all documents, so notices from others are left out.
        if (from == document) notices.push_back(type);
      },
      g_ntfyFromDoc);
  const struct {
    const char* action;
    int value;
  } cases[] = {{"grid_1_8:", 6}, {"grid_1_10:", 7}, {"grid_1_16:", 8}, {"grid_1_1:", 0}};
  // The value a division sets is its position in this list, not its denominator: grid_1_8: is the
  // seventh entry and sets 6, because there is no item for 1/7.
  const std::vector<std::string> all = {"grid_1_1:", "grid_1_2:", "grid_1_3:", "grid_1_4:", "grid_1_5:",
                                        "grid_1_6:", "grid_1_8:", "grid_1_10:", "grid_1_16:"};
  for (const auto& c : cases) {
    // Opening the window and earlier cases may have left change counts, so each case starts from
    // an empty list.
    document->changes.clear();
    Validated(*document, c.action).trigger();
    EXPECT_EQ(document->pdDoc()->Properties()->GetGridDivisions(), c.value) << c.action;
    EXPECT_EQ(CheckedAmong(*document, all), std::vector<std::string>{c.action});
    EXPECT_EQ(RI::Preferences().GridDivisions(), c.value) << c.action;
    // Once by the action, once more when the control panel's View tab writes the
    // divisions back and announces them for the drawing.
    EXPECT_EQ(document->changes, std::vector<int>(2, DocumentCore::kChangeDone)) << c.action;
  }
  // Each of the four cases gives one notice although it counts two changes, so the second change
  // must not announce the divisions again.
  EXPECT_EQ(notices, std::vector<EDocNotificationType>(4, EDocNotificationType::GridDivisionsDidChange));
}

TEST_F(WindowActionsTest, GridTwiceIsAsBeforeYetEditedAndStoredTwiceWhileSnapsOnlyShowOnTheToolbar) {
  WatchedDocument* document = NewDocument();
  RI::IProperties& properties = *document->pdDoc()->Properties();
  // The starting value comes from the preferences, so the test works with its opposite rather than
  // assuming true or false.
  const bool visible = properties.GetGridIsVisible();
  document->changes.clear();
  Validated(*document, "toggleGrid:").trigger();
  EXPECT_EQ(properties.GetGridIsVisible(), !visible);
  EXPECT_EQ(RI::Preferences().GridIsVisible(), !visible);
  EXPECT_EQ(Validated(*document, "toggleGrid:").isChecked(), !visible);
  Validated(*document, "toggleGrid:").trigger();
  EXPECT_EQ(properties.GetGridIsVisible(), visible);
  EXPECT_EQ(RI::Preferences().GridIsVisible(), visible);
  // After two toggles the grid is as it was, yet two changes were counted. The count goes by
  // actions taken, not by comparing the result with the start.
  EXPECT_EQ(document->changes, std::vector<int>(2, DocumentCore::kChangeDone));

  // The snaps: the document stays unedited; each changes its own segment only.
  document->changes.clear();
  SegmentedControl& snap = *document->toolbarSnapControl();
  properties.SetSnapToGrid(true);
  // Setting the property directly bypasses the action, so the toolbar is told to look at the snaps
  // again.
  document->bumpToolbarSnap();
  const bool gridSegment = snap.isSelectedForSegment(0);
  EXPECT_TRUE(gridSegment);
  EXPECT_FALSE(snap.isSelectedForSegment(1));
  Validated(*document, "toggleSnapToLine:").trigger();
  EXPECT_TRUE(properties.GetSnapToLine());
  EXPECT_TRUE(document->isSnapToLine());
  // Turning on the line snap must leave the grid's segment as it was, which a control that rewrote
  // all its segments from one value would not do.
  EXPECT_EQ(snap.isSelectedForSegment(0), gridSegment);
  EXPECT_TRUE(snap.isSelectedForSegment(1));
  EXPECT_TRUE(Validated(*document, "toggleSnapToLine:").isChecked());
  // A click on a segment that is on switches that snap off and leaves the other one on.
  snap.performClick(0);
  EXPECT_FALSE(properties.GetSnapToGrid());
  EXPECT_FALSE(snap.isSelectedForSegment(0));
  EXPECT_TRUE(snap.isSelectedForSegment(1));
  // Neither the menu action nor the click on the segment may count as a change to the document.
  EXPECT_TRUE(document->changes.empty());
}

TEST_F(WindowActionsTest, TurningIsOfferedOnlyWhileASelectionToolIsActive) {
  Document* document = NewDocument();
  document->pdDoc()->RootNode()->Get()->ChildAdd(Square(0, 0, 100));
  // Something is selected before the tools are tried, so a lack of selection is not why turning is
  // off for the first of them.
  document->pdDoc()->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  for (const char* drawing : {"toolFreehandDraw:", "toolPointDraw:", "toolBezierDraw:", "toolEditPoints:"}) {
    Validated(*document, drawing).trigger();
    EXPECT_FALSE(Validated(*document, "rotate45:").isEnabled()) << drawing;
  }
  Validated(*document, "toolSelectDefault:").trigger();
  // Selects again because changing tools may have altered the selection, and turning needs both a
  // selection tool and something selected.
  document->pdDoc()->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  EXPECT_TRUE(Validated(*document, "rotate45:").isEnabled());
}

TEST_F(WindowActionsTest, ABackgroundOfTheLargestLengthLoadsAndOneByteMoreIsRefusedWithAnAlert) {
  Document* document = NewDocument();
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and this lambda
    // has to return the path. The file is closed and flushed when it goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  // One byte over the limit: 8388607 + 1 = 8388608, which is 8 x 1024 x 1024. Only the length
  // differs from the accepted file below.
  const QString tooLarge = write("large.png", PictureFile(Document::kLargestBackgroundFile + 1));
  const QString largest = write("largest.png", PictureFile(Document::kLargestBackgroundFile));
  const QString text = write("notes.png", QByteArray("not a picture"));
  // A PNG begins with 8 bytes of signature and 25 of header chunk, so 60 bytes are enough to be
  // recognised as a PNG but break off before the picture is complete. That separates this reason
  // from the one for the text file.
  const QString cut = write("cut.png", PictureFile().left(60));
  // Its header claims the size; the decoder refuses it before reading any pixel.
  const DocumentTest::Bytes claimed = DocumentTest::PngClaiming(12000, 12000);
  // 12000 x 12000 is 144 megapixels, above the 100 allowed, while the file itself stays far below
  // the length limit.
  const QString huge = write("huge.png", QByteArray(reinterpret_cast<const char*>(claimed.data()),
                                                    static_cast<qsizetype>(claimed.size())));
  ASSERT_EQ(QFileInfo(tooLarge).size(), 8388608);
  ASSERT_EQ(QFileInfo(largest).size(), 8388607);
  ASSERT_FALSE(Validated(*document, "toolTraceLine:").isEnabled());

  const int steps = document->undoStack()->count();
  // Each reason is matched as a part of the alert's text, so the wording around it may vary.
  const struct {
    QString path;
    QString reason;
  } refused[] = {
      {tooLarge, "The file is larger than"},
      {text, "The file is neither a PNG nor a JPEG picture."},
      {cut, "The picture could not be decoded."},
      {huge, "The picture is 12000 x 12000 pixels; at most 100 megapixels can be used."},
      {folder.filePath("missing.png"), "No such file"},
      {folder.path(), "It is not a file."},
  };
  for (const auto& c : refused) {
    dialogs_.alerts.clear();
    // Calls the loading step directly with a path, without the file chooser. A refusal has to
    // return false, show one sheet naming the file, and leave both the background and the undo
    // history untouched.
    EXPECT_FALSE(document->loadBackgroundImpl(c.path)) << c.path.toStdString();
    ASSERT_EQ(dialogs_.alerts.size(), 1u) << c.path.toStdString();
    EXPECT_TRUE(dialogs_.alerts[0].sheet);
    EXPECT_TRUE(dialogs_.alerts[0].message.contains(QFileInfo(c.path).fileName()));
    EXPECT_TRUE(dialogs_.alerts[0].reason.contains(c.reason)) << dialogs_.alerts[0].reason.toStdString();
    EXPECT_EQ(document->pdDoc()->Bitmap()->GetBitmap().bitmap, nullptr);
    EXPECT_EQ(document->undoStack()->count(), steps);
  }

  dialogs_.alerts.clear();
  // The limit itself is still accepted, and the successful load adds one undo step.
  EXPECT_TRUE(document->loadBackgroundImpl(largest));
  EXPECT_TRUE(dialogs_.alerts.empty());
  ASSERT_NE(document->pdDoc()->Bitmap()->GetBitmap().bitmap, nullptr);
  EXPECT_EQ(document->undoStack()->count(), steps + 1);
  // The trace tools need the picture.
  for (const char* action : {"toolTraceLine:", "toolTraceArea:", "toolTraceAreaWithHole:"}) {
    EXPECT_TRUE(Validated(*document, action).isEnabled()) << action;
  }

  // Taking the background away is an undo step of its own, which makes steps + 2.
  Validated(*document, "removeBackground:").trigger();
  EXPECT_EQ(document->pdDoc()->Bitmap()->GetBitmap().bitmap, nullptr);
  EXPECT_EQ(document->undoStack()->count(), steps + 2);
  // Nothing to remove: no step.
  Validated(*document, "removeBackground:").trigger();
  EXPECT_EQ(document->undoStack()->count(), steps + 2);
  EXPECT_FALSE(Validated(*document, "toolTraceArea:").isEnabled());
}

TEST_F(WindowActionsTest, TheBackgroundChooserKeepsItsFolderWhateverTheAnswer) {
  Document* document = NewDocument();
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The scripted chooser ends in this folder but is given no file to open, so the first run shows
  // that the folder is stored even when nothing is chosen.
  dialogs_.endInFolder = folder.path();
  Validated(*document, "loadBackground:").trigger();
  ASSERT_EQ(dialogs_.openFilters.size(), 1u);
  for (const char* pattern : {"*.jpg", "*.jpeg", "*.jfif", "*.png"}) {
    EXPECT_TRUE(dialogs_.openFilters[0].contains(pattern)) << pattern;
  }
  const std::optional<Runtime::DefaultsValue> stored =
      Runtime::StandardUserDefaults().Get(Document::kBackgroundFolderKey);
  ASSERT_TRUE(stored.has_value());
  ASSERT_NE(stored->String(), nullptr);
  // The folder is stored as a URL, so it is turned back into a local path before the comparison.
  EXPECT_EQ(QUrl(QString::fromStdString(*stored->String())).toLocalFile(), folder.path());

  QFile file(folder.filePath("picture.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(PictureFile());
  // Closed by hand because the file object lives on to the end of the test, and its buffered bytes
  // must be on disk before the picture is loaded.
  file.close();
  dialogs_.filesToOpen = {file.fileName()};
  Validated(*document, "loadBackground:").trigger();
  // The second chooser starts in the folder stored by the first, which shows that the setting is
  // read back and not just written.
  EXPECT_EQ(dialogs_.openedInFolders.back(), folder.path());
  EXPECT_NE(document->pdDoc()->Bitmap()->GetBitmap().bitmap, nullptr);
}

TEST_F(WindowActionsTest, AShapeIsInsertedUnderItsNumberAndNullRecordsAreIgnored) {
  Document* document = NewDocument();
  const std::vector<RI::DrawShape> shapes = RI::GetDrawShapes({});
  ASSERT_GE(shapes.size(), 12u);
  // Numbers start at 1 and positions at 0, so shape 12 is at index 11. The reference points into
  // the vector, which must stay alive while the action uses the record.
  const RI::DrawShape& twelve = shapes[11];
  ASSERT_EQ(twelve.id, 12u);
  // The record travels through the router as an untyped pointer that is not const, hence the cast.
  EXPECT_TRUE(ApplicationRouter().SendAction("applyShapeWithDrawShapesPointer:", const_cast<RI::DrawShape*>(&twelve)));
  const RI::CRoot& root = *document->pdDoc()->RootNode()->Get();
  ASSERT_EQ(root.GetKids().size(), 1u);
  EXPECT_EQ(root.GetKids().front()->GetName(), L"Shape 12");
  // Both actions take a record by pointer and must ignore a null one, so the root still has its
  // single child afterwards.
  ApplicationRouter().SendAction("applyShapeWithDrawShapesPointer:", nullptr);
  ApplicationRouter().SendAction("letteringApplyWithParameters:", nullptr);
  EXPECT_EQ(root.GetKids().size(), 1u);
}

TEST_F(WindowActionsTest, FunctionsNotImplementedYetSayWhich) {
  NewDocument();
  const std::vector<std::string> actions = {"traceLine:", "traceArea:", "traceAreaAndHole:", "matchLineColour:",
                                            "matchFillColour:"};
  for (const std::string& action : actions) {
    dialogs_.alerts.clear();
    // Goes through the router, so this also proves that the document answers to the action, even
    // for functions that only show the alert.
    ASSERT_TRUE(ApplicationRouter().SendAction(action));
    ASSERT_EQ(dialogs_.alerts.size(), 1u);
    // The action's name appears with its closing colon, as in "-[Document(Actions) traceLine:]".
    EXPECT_EQ(dialogs_.alerts[0].message.toStdString(), "-[Document(Actions) " + action + "]");
    EXPECT_EQ(dialogs_.alerts[0].reason, "Function not implemented yet.");
    EXPECT_TRUE(dialogs_.alerts[0].sheet);
  }
}

// Uses the real dialog service instead of the scripted one, so an actual message box opens and
// takes the key press.
TEST(NotImplementedAlertTest, EscapeAnswersOK) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  QtDialogService service;
  // Returns while the sheet is still open; otherwise the key press below could never be sent.
  service.BeginAlertSheet(&window, AlertStyle::Informational, "-[Document(Actions) traceLine:]",
                          "Function not implemented yet.");
  // A QPointer becomes null when the box is deleted. The last check can thus accept both a box
  // that is gone and one that is merely hidden.
  QPointer<QMessageBox> box = window.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  // With a single button QMessageBox takes Escape as that button, so a second one could change
  // what the key does.
  EXPECT_EQ(box->buttons().size(), 1);
  EXPECT_EQ(box->informativeText(), "Function not implemented yet.");
  QTest::keyClick(box, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_TRUE(box.isNull() || !box->isVisible());
}

TEST_F(WindowActionsTest, ToolItemsShowTheCurrentToolWhichIsComparedExactly) {
  Document* document = NewDocument();
  ASSERT_NE(document->mainView()->tools(), nullptr);
  std::vector<std::string> tools;
  for (const char* action :
       {"toolPointDraw:", "toolFreehandDraw:", "toolBezierDraw:", "toolEditPoints:", "toolJoin:", "toolDeletePoint:",
        "toolInsertPoint:", "toolSelectDefault:", "toolSelectBox:", "toolSelectFreehand:", "toolSelectPoint:",
        "toolKnife:", "toolConvertPointToCorner:", "toolConvertPointToCurve:", "toolZoomRectangle:",
        "toolGetLength:", "toolPickColorLine:", "toolPickColorFill:"}) {
    tools.push_back(action);
  }
  // A new window starts with the default selection tool, and none of the other items in the list
  // is checked.
  EXPECT_EQ(CheckedAmong(*document, tools), std::vector<std::string>{"toolSelectDefault:"});
  EXPECT_TRUE(document->isToolEngagedWithName("selectDefault"));

  Validated(*document, "toolSelectBox:").trigger();
  EXPECT_TRUE(document->isToolEngagedWithName("selectBox"));
  // Differs from the current name in one capital letter, and the next one lacks the last letter,
  // so neither a comparison that ignores case nor one by prefix would pass.
  EXPECT_FALSE(document->isToolEngagedWithName("selectbox"));
  EXPECT_FALSE(document->isToolEngagedWithName("selectBo"));
  EXPECT_EQ(CheckedAmong(*document, tools), std::vector<std::string>{"toolSelectBox:"});
  Validated(*document, "toolFreehandDraw:").trigger();
  // The action and the tool have different names: toolFreehandDraw: engages createFreehand.
  EXPECT_EQ(document->mainView()->tools()->CurrentActionToolName(true), std::string("createFreehand"));
  EXPECT_EQ(CheckedAmong(*document, tools), std::vector<std::string>{"toolFreehandDraw:"});
  Validated(*document, "toolZoomRectangle:").trigger();
  // Engages the zoom tool and then drops it again, after which it must no longer be the current
  // one.
  Validated(*document, "toolPop:").trigger();
  EXPECT_FALSE(document->isToolEngagedWithName("zoomToRect"));
}

TEST_F(WindowActionsTest, TheZoomRectangleIsOffWhileTheExportTabIsShown) {
  Document* document = NewDocument();
  Tick(*document);
  SegmentedControl& zoom = *document->toolbarZoomControl();
  EXPECT_TRUE(Validated(*document, "toolZoomRectangle:").isEnabled());
  EXPECT_TRUE(zoom.isEnabledForSegment(2));
  document->enterExportTab();
  // The menu item is validated on reading, but the segment changes only with a tick, so each
  // change of tab is followed by one.
  Tick(*document);
  EXPECT_FALSE(Validated(*document, "toolZoomRectangle:").isEnabled());
  EXPECT_FALSE(zoom.isEnabledForSegment(2));
  document->exitExportTab();
  Tick(*document);
  EXPECT_TRUE(Validated(*document, "toolZoomRectangle:").isEnabled());
  EXPECT_TRUE(zoom.isEnabledForSegment(2));
}

TEST_F(WindowActionsTest, SelectAndZoomSegmentsEngageToolsAndShowTheCurrentOne) {
  Document* document = NewDocument();
  SegmentedControl& select = *document->toolbarSelectControl();
  SegmentedControl& zoom = *document->toolbarZoomControl();
  ASSERT_EQ(select.segmentCount(), 6);
  ASSERT_EQ(zoom.segmentCount(), 5);
  Tick(*document);
  EXPECT_TRUE(select.isSelectedForSegment(0));
  // Nothing to select on an empty drawing.
  EXPECT_FALSE(select.isEnabledForSegment(4));
  EXPECT_FALSE(select.isEnabledForSegment(5));

  // The window starts with segment 0 selected, so that one comes last. Each click then changes the
  // tool and none can pass by leaving things as they are.
  const struct {
    int segment;
    const char* tool;
  } cases[] = {{2, "selectFreehand"}, {3, "selectPoint"}, {1, "selectBox"}, {0, "selectDefault"}};
  for (const auto& c : cases) {
    select.performClick(c.segment);
    EXPECT_TRUE(document->isToolEngagedWithName(c.tool)) << c.tool;
    Tick(*document);
    for (int segment = 0; segment < 6; ++segment) {
      // Checks all six segments after each click, so a segment left on from the previous tool is
      // caught.
      EXPECT_EQ(select.isSelectedForSegment(segment), segment == c.segment) << c.tool << " " << segment;
    }
  }
  zoom.performClick(2);
  EXPECT_TRUE(document->isToolEngagedWithName("zoomToRect"));
  Tick(*document);
  EXPECT_TRUE(zoom.isSelectedForSegment(2));
  // The zoom tool replaces the selection tool, so the mark moves from one control to the other and
  // the select control shows none.
  EXPECT_FALSE(select.isSelectedForSegment(0));
  for (int segment : {0, 1, 3, 4}) EXPECT_FALSE(zoom.isSelectedForSegment(segment)) << segment;
}

TEST_F(WindowActionsTest, SmoothingIsStoredAndOnlyTheCurrentItemIsOn) {
  Document* document = NewDocument();
  // The stored value is the position in this list, 0 for the first item to 3 for the last.
  const std::vector<std::string> items = {"smoothingVerySmooth:", "smoothingSmooth:", "smoothingMinimalSmooth:",
                                          "smoothingNoSmooth:"};
  std::vector<std::string> announced;
  KyvSoftware::CNotifierBucket bucket;
  bucket.AddObserver([&](const std::string& key) { announced.push_back(key); }, document->DidChange());
  // The order avoids running through the values in sequence, and each case differs from the one
  // before, so every trigger has to make a real change.
  const struct {
    const char* action;
    int value;
  } cases[] = {{"smoothingSmooth:", 1}, {"smoothingVerySmooth:", 0}, {"smoothingNoSmooth:", 3},
               {"smoothingMinimalSmooth:", 2}};
  for (const auto& c : cases) {
    Validated(*document, c.action).trigger();
    EXPECT_EQ(document->pdDoc()->Properties()->GetSmoothing(), c.value) << c.action;
    EXPECT_EQ(document->smoothMode(), c.value);
    // The value must arrive in three places: the drawing's properties, the value remembered for
    // all documents, and the user defaults.
    EXPECT_EQ(DocumentCore::lastSmoothingValue(), c.value);
    const std::optional<Runtime::DefaultsValue> stored =
        Runtime::StandardUserDefaults().Get(DocumentCore::kSmoothingValueKey);
    ASSERT_TRUE(stored.has_value());
    // The -1 stands for a stored entry that is not a number. No case expects it, so such an entry
    // fails the check.
    EXPECT_EQ(stored->NumberValue().value_or(-1), c.value);
    EXPECT_EQ(CheckedAmong(*document, items), std::vector<std::string>{c.action});
  }
  // One notice for each of the four cases. Other keys may be announced as well, so only this one
  // is counted.
  EXPECT_EQ(std::count(announced.begin(), announced.end(), "smoothMode"), 4);
}

TEST_F(WindowActionsTest, SelectModeAddToTwiceStaysAndAnnouncesTwice) {
  Document* document = NewDocument();
  std::vector<std::string> announced;
  KyvSoftware::CNotifierBucket bucket;
  bucket.AddObserver([&](const std::string& key) { announced.push_back(key); }, document->DidChange());
  const std::vector<std::string> items = {"selectModeReplace:", "selectModeAddTo:", "selectModeRemoveFrom:"};
  EXPECT_EQ(CheckedAmong(*document, items), std::vector<std::string>{"selectModeReplace:"});
  Validated(*document, "selectModeAddTo:").trigger();
  Validated(*document, "selectModeAddTo:").trigger();
  // The action sets the mode rather than toggling it, so a second use leaves 1 in place.
  EXPECT_EQ(document->selectMode(), 1);
  EXPECT_TRUE(document->selectModeIsAdd());
  EXPECT_EQ(document->docViewSharedState()->selectMode, 1);
  // The second use changes nothing but is announced all the same. Comparing the whole list also
  // rules out notices under other keys.
  EXPECT_EQ(announced, std::vector<std::string>(2, "selectMode"));
  EXPECT_EQ(CheckedAmong(*document, items), std::vector<std::string>{"selectModeAddTo:"});
  // The selection tools get it through the canvas.
  EXPECT_EQ(document->mainView()->toolDelegate()->GetSelectMethod(), 1);
  Validated(*document, "selectModeRemoveFrom:").trigger();
  EXPECT_TRUE(document->selectModeIsSubtract());
}

TEST_F(WindowActionsTest, PanelSegmentsShowThePanelsShown) {
  Document* document = NewDocument();
  SegmentedControl& panels = *document->toolbarPanelControl();
  EXPECT_TRUE(panels.isSelectedForSegment(0));
  EXPECT_TRUE(panels.isSelectedForSegment(1));
  // Hides the panel, and the segments are read without a tick in between, so they have to follow
  // the panel's state directly.
  panels.performClick(1);
  EXPECT_EQ(document->controlPanelIsVisible.Get(), 0);
  EXPECT_FALSE(panels.isSelectedForSegment(1));
  EXPECT_TRUE(panels.isSelectedForSegment(0));
  // Hides the other panel from the menu, to show that the segment follows the panel and not just
  // clicks on itself.
  Validated(*document, "hideFilmstripPanel:").trigger();
  EXPECT_FALSE(panels.isSelectedForSegment(0));
  panels.performClick(0);
  EXPECT_TRUE(panels.isSelectedForSegment(0));
}

TEST_F(WindowActionsTest, TheZoomSliderAndItsPercentageFollowTheZoomModel) {
  Document* document = NewDocument();
  QSlider& slider = *document->toolbarZoomSlider();
  QLabel& text = *document->toolbarZoomText();
  document->zoom()->setZoomPercentage(100.0f, false);
  // The slider does not run evenly with the percentage: 8% is at 1000, 100% close to 2000 and 800%
  // at 3000. The middle one is only checked to within 100 steps.
  EXPECT_GE(slider.value(), 1900);
  EXPECT_LE(slider.value(), 2100);
  EXPECT_EQ(text.text(), "100%");
  document->zoom()->setZoomPercentage(8.0f, false);
  EXPECT_EQ(slider.value(), 1000);
  EXPECT_EQ(text.text(), "8%");
  // The user's slider reaches the model, which the text follows.
  slider.setValue(3000);
  EXPECT_EQ(document->zoom()->zoomPercentage(), 800.0f);
  EXPECT_EQ(text.text(), "800%");
  EXPECT_EQ(slider.value(), 3000);
}

TEST_F(WindowActionsTest, AClosedWindowsDocumentIsFreedThoughItsToolFunctionIsListed) {
  Document* document = NewDocument();
  // Belongs to the window's view, so it is used only before the window closes.
  KyvSoftware::Tools::ITools* tools = document->mainView()->tools();
  {
    int announced = 0;
    // Lives in an inner block so that the test's own observer is gone before the close and cannot
    // affect whether the document is freed.
    KyvSoftware::CNotifierBucket bucket;
    bucket.AddObserver(
        [&](const std::string& key) {
          if (key == "toolbarIndexForSelectGroup") ++announced;
        },
        document->DidChange());
    // Changing the tool makes the document announce its select segment once, which proves that its
    // function is connected to the tools before the window closes.
    tools->SelectActionTool("selectBox");
    EXPECT_EQ(announced, 1);
  }

  EXPECT_TRUE(document->Window()->close());
  ProcessEvents();
  // Only the address is compared, since the document no longer exists here. A document kept alive
  // by its listed function would leave the list empty, and one freed twice would appear twice.
  EXPECT_EQ(gone_, std::vector<Document*>{document});
}

TEST_F(WindowActionsTest, SegmentsShowTheToolbarImages) {
  // Another test may have taken some away.
  RegisterToolbarImages();
  Document* document = NewDocument();
  for (SegmentedControl* control :
       {document->toolbarSelectControl(), document->toolbarZoomControl(), document->toolbarGroupControl(),
        document->toolbarCombineControl(), document->toolbarPanelControl()}) {
    for (int segment = 0; segment < control->segmentCount(); ++segment) {
      // Image and tooltip are checked for each segment, and a failure names the control and the
      // segment.
      EXPECT_FALSE(control->image(segment).isNull())
          << control->objectName().toStdString() << " " << segment;
      EXPECT_FALSE(control->toolTipForSegment(segment).isEmpty());
    }
  }
  EXPECT_EQ(document->toolbarSelectControl()->toolTipForSegment(2), "Freehand Select");
  EXPECT_EQ(document->toolbarSelectControl()->toolTipForSegment(3), "Point Select");
}

}  // namespace

}  // namespace window_actions_test
