// Menu keys typed in the floating windows of the program (the transform window, the
// preferences) act on the drawing window they belong to, or the last active one, in
// windows on the screen. Under Xvfb the screenshots go to build/screenshots/xvfb/.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "draw/NodeAlgorithms.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "ui/controls/ActionBridge.h"
#include "ui/services/QtScheduler.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/FloatingWindowMenuKeys.h"
#include "ui/window/PreferencesSheet.h"
#include "ui/window/Transform.h"

namespace floating_window_keys_real_window_test {

namespace {

namespace RI = KyvSoftware::RorodIdev;
using RealWindow::CaptureWindow;
using RealWindow::ScreenshotPath;
using RealWindow::ShowAndWait;

// The width of the drawing's one path, in tenths of a millimetre.
float WidthOfTheOnePath(const RI::IDocument& document) {
  // Returns -1, which no real width equals, when the root does not hold exactly one child or the
  // child has no bounds. A failed setup thus shows up as a wrong number in the caller's
  // comparison.
  const RI::CRoot& root = *document.RootNode()->Get();
  if (root.GetKids().size() != 1) return -1.0f;
  const auto bounds = RI::GetBoundBox(*root.GetKids().front(), false, RI::CMatrix3x3());
  return bounds ? bounds->width : -1.0f;
}

// The saved file read back as a window reads it.
float WidthInFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1.0f;
  // This document is made apart from the test's controller, so reading the file back does not add
  // to its open documents. A file that cannot be opened or read gives -1, and the reason is
  // dropped.
  Document opened;
  QString reason;
  if (!opened.ReadFromBytes(file.readAll(), reason)) return -1.0f;
  return WidthOfTheOnePath(*opened.pdDoc());
}

// Activation comes from the window system some time after it is asked for. Events are therefore
// run in short turns for up to three seconds, and the answer is taken from the active window
// itself, not from the timer.
bool WaitUntilActive(QWidget* window) {
  QElapsedTimer timer;
  timer.start();
  while (QApplication::activeWindow() != window && timer.elapsed() < 3000) ProcessEvents(10);
  return QApplication::activeWindow() == window;
}

// Adds to a controller the object that handles menu keys of floating windows, and a scheduler
// running on Qt's event loop.
class FloatingWindowKeysRealWindow : public testing::Test {
 protected:
  // keys_ is built from controller_ and so has to be declared after it.
  FloatingWindowKeysRealWindow() : controller_([] { return std::make_unique<Document>(); }), keys_(controller_) {
    Runtime::SetMainScheduler(&scheduler_);
    SetApplicationChain([this] {
      std::vector<Runtime::IActionTarget*> chain;
      if (DocumentBase* document = controller_.CurrentDocument()) chain = document->ResponderTargets();
      return chain;
    });
  }
  ~FloatingWindowKeysRealWindow() override {
    // The shared transform window goes first, while the documents it works on are still open.
    Transform::ReleaseShared();
    for (DocumentBase* document : controller_.Documents()) document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller_.CloseAllDocuments();
    SetApplicationChain({});
    ProcessEvents();
    // The scheduler is taken away last, since the events processed just before may still need it,
    // and before scheduler_ is destroyed, so no pointer to a dead object stays behind.
    Runtime::SetMainScheduler(nullptr);
  }

  // A window with a selected 40 x 40 mm square, saved once into the test's folder.
  Document& WindowWithASquare(const QString& name) {
    auto* document = static_cast<Document*>(controller_.NewDocument());
    // The drawing counts in tenths of a millimetre, so a side of 400 is 40 mm.
    auto square =
        RI::ExportTesting::ColouredPath(RI::ExportTesting::Square(0, 0, 400, 400), true, RI::ExportTesting::kRed);
    document->pdDoc()->RootNode()->Get()->ChildAdd(square);
    square->AddFlags(RI::kNodeSelected);
    // The flag was set directly on the node, so the change of selection has to be announced by
    // hand for others to notice it.
    RI::g_ntfySelectionDidChange(document->pdDoc(), nullptr);
    // The path is set before saving, so that this save and a later Ctrl+S both have a file to
    // write to.
    document->SetFilePath(folder_.filePath(name));
    EXPECT_TRUE(controller_.SaveDocument(*document));
    EXPECT_TRUE(ShowAndWait(*document->Window()));
    return *document;
  }

  QtScheduler scheduler_;
  ScopedMemoryDefaults defaults_;
  ScriptedDialogs dialogs_;
  QTemporaryDir folder_;
  DocumentController controller_;
  FloatingWindowMenuKeys keys_;
};

TEST_F(FloatingWindowKeysRealWindow, SaveAndUndoTypedInTheTransformWindowActOnTheDrawing) {
  ASSERT_TRUE(folder_.isValid());
  Document& document = WindowWithASquare(QStringLiteral("square.fyx"));
  const QString path = document.FilePath();
  ASSERT_EQ(WidthInFile(path), 400.0f);

  Transform& transform = Transform::Shared();
  transform.orderFront(nullptr);
  QWidget* floating = transform.window();
  ASSERT_TRUE(ShowAndWait(*floating));
  ASSERT_TRUE(WaitUntilActive(floating));
  // The transform window gives millimetres where the drawing counts in tenths: 40 here is the 400
  // read from the file above.
  ASSERT_EQ(transform.width(), 40.0f);

  // While the field holds an edit of its own, Undo is the field's.
  QLineEdit* width = transform.tfWidth();
  QTest::mouseClick(width, Qt::LeftButton);
  const QString shown = width->text();
  QTest::keyClick(width, Qt::Key_End);
  QTest::keyClicks(width, QStringLiteral("7"));
  // The typed 7 is an edit of the field, so the first Undo takes that back and must leave the
  // drawing unedited.
  QTest::keyClick(width, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(width->text(), shown);
  EXPECT_FALSE(document.IsDocumentEdited());

  // Typed as the user types it; Return leaves the focus in the field.
  QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(width->selectedText(), width->text()) << "the field keeps its own Select All";
  QTest::keyClicks(width, QStringLiteral("60"));
  QTest::keyClick(width, Qt::Key_Return);
  ASSERT_TRUE(width->hasFocus());

  // At once, before the window sends its edit by itself.
  QTest::keyClick(width, Qt::Key_S, Qt::ControlModifier);
  ProcessEvents(50);
  EXPECT_FLOAT_EQ(WidthOfTheOnePath(*document.pdDoc()), 600.0f);
  EXPECT_FLOAT_EQ(WidthInFile(path), 600.0f);
  EXPECT_FALSE(document.IsDocumentEdited());
  EXPECT_TRUE(floating->isVisible());
  EXPECT_TRUE(dialogs_.alerts.empty());
  CaptureWindow(*floating).save(ScreenshotPath("floating-keys-transform-60mm.png"));

  // This time Undo goes to the drawing: the width returns to 400 while the file holds 600, so the
  // document counts as edited again.
  QTest::keyClick(width, Qt::Key_Z, Qt::ControlModifier);
  ProcessEvents(100);
  EXPECT_FLOAT_EQ(WidthOfTheOnePath(*document.pdDoc()), 400.0f);
  EXPECT_TRUE(document.IsDocumentEdited());
  EXPECT_EQ(transform.width(), 40.0f) << "the tool reports the undone size";
  QTest::keySequence(width, QKeySequence::Redo);
  ProcessEvents(100);
  EXPECT_FLOAT_EQ(WidthOfTheOnePath(*document.pdDoc()), 600.0f);
  CaptureWindow(*document.Window()).save(ScreenshotPath("floating-keys-drawing-after-redo.png"));

  // Close closes the floating window, not the drawing's.
  QTest::keySequence(width, QKeySequence::Close);
  ProcessEvents(50);
  EXPECT_FALSE(floating->isVisible());
  EXPECT_TRUE(document.Window()->isVisible());
  EXPECT_EQ(controller_.Documents().size(), 1u);
}

TEST_F(FloatingWindowKeysRealWindow, KeysInThePreferencesActOnTheLastActiveDrawingWindow) {
  ASSERT_TRUE(folder_.isValid());
  Document& first = WindowWithASquare(QStringLiteral("first.fyx"));
  Document& second = WindowWithASquare(QStringLiteral("second.fyx"));
  // An edit in each window, the second the last active one.
  for (Document* document : {&first, &second}) {
    document->Window()->activateWindow();
    ASSERT_TRUE(WaitUntilActive(document->Window()));
    // Duplicating gives each drawing a second node, so a count of 1 or 2 later tells which window
    // an Undo reached.
    QTest::keyClick(document->Window(), Qt::Key_D, Qt::ControlModifier);
    ProcessEvents(50);
    ASSERT_EQ(document->pdDoc()->RootNode()->Get()->GetKids().size(), 2u) << "duplicated";
  }
  ASSERT_EQ(controller_.CurrentDocument(), &second);

  PreferencesSheet preferences;
  ASSERT_TRUE(ShowAndWait(preferences));
  ASSERT_TRUE(WaitUntilActive(&preferences));
  // No widget may hold the focus in the new window, in which case the key goes to the window
  // itself.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &preferences, Qt::Key_Z,
                  Qt::ControlModifier);
  ProcessEvents(50);
  EXPECT_EQ(second.pdDoc()->RootNode()->Get()->GetKids().size(), 1u) << "undone in the last active window";
  EXPECT_EQ(first.pdDoc()->RootNode()->Get()->GetKids().size(), 2u);
  QTest::keyClick(&preferences, Qt::Key_S, Qt::ControlModifier);
  ProcessEvents(50);
  // Only the second drawing was undone and saved; the first keeps its duplicate and its unsaved
  // state, which shows that no key leaked to it.
  EXPECT_FALSE(second.IsDocumentEdited());
  EXPECT_TRUE(first.IsDocumentEdited());
  CaptureWindow(preferences).save(ScreenshotPath("floating-keys-preferences.png"));
}

}  // namespace

}  // namespace floating_window_keys_real_window_test
