// The warnings of one export save, in a window on the screen: 600 squares of their own
// colours saved as filled embroidery in XXX give two (the colours joined, and XXX's
// needles), which come one at a time, each on top with the keyboard, answered by Return,
// Escape, the space bar or a click, the next once the one before has gone. The chooser is
// scripted, the alerts the program's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "document/DocumentFile.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/ArchiverStreams.h"
#include "ui/panel/ControlPanel.h"
#include "ui/services/DialogService.h"
#include "ui/services/QtScheduler.h"
#include "ui/services/SavePanel.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_warnings_real_window_test {

namespace {

using namespace RealWindow;
namespace RI = KyvSoftware::RorodIdev;


// The alerts on the screen.
std::vector<QMessageBox*> ShownAlerts() {
  // Qt's list of top-level widgets also holds hidden windows, and a message box that was closed
  // but not yet deleted is still in it. Without the visibility test an answered warning would be
  // counted beside the next one.
  std::vector<QMessageBox*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box != nullptr && box->isVisible()) shown.push_back(box);
  }
  return shown;
}

// Gives true only when the drawing was serialised, the file opened and the bytes written in full,
// so a short write counts as a failure. The file is closed when the function returns, so the
// drawing can be opened straight afterwards.
bool WriteDrawing(const QString& path, RI::IDocument& drawing) {
  RI::SaveLXFFSource source;
  source.documentSize = KyvSoftware::CommonTypes::SizeI{1000, 1000};
  source.root = drawing.RootNode()->Get();
  KyvSoftware::Archivers::MemoryStreamRW<> out;
  // A result that tests true means failure here, the reverse of this function's own.
  if (RI::SaveLXFFV1(out, source)) return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto& bytes = out.Bytes();
  return file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
         static_cast<qint64>(bytes.size());
}

enum class Answer { ReturnKey, EscapeKey, SpaceKey, OkClicked };

TEST(ExportWarningsRealWindow, TheWarningsOfOneSaveComeOneAtATimeEachOnTopAndAnsweredByKeyOrClick) {
  X11::Client x;
  // Focus and typed keys are asked of the X server itself, so under another platform plugin, or
  // with no connection, the test is skipped and not failed.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  ScopedMemoryDefaults defaults;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString drawing = folder.filePath(QStringLiteral("squares.fyx"));
  ASSERT_TRUE(WriteDrawing(drawing, *RI::ExportTesting::SquaresOfColours(600)));
  FormatChooser chooser(folder.path(), QStringLiteral("Compucon / Singer (.xxx)"));
  {
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto* document = dynamic_cast<Document*>(controller.OpenDocument(drawing));
    ASSERT_NE(document, nullptr);
    DocumentWindow& window = *document->Window();
    window.resize(1100, 760);
    ASSERT_TRUE(ShowAndWait(window));
    ControlPanel& panel = *document->controlPanel();
    ClickTab(*panel.tabView(), ControlPanel::kExportTabIndex);
    auto* filled = panel.view()->findChild<QRadioButton*>("exportEmbroideryFilledIsEnabled");
    ASSERT_NE(filled, nullptr);
    // The click lands near the left edge, on the round indicator: a button 20 pixels high is hit
    // at (8, 10). The middle of a radio button stretched wider than its label can lie outside the
    // part that reacts.
    QTest::mouseClick(filled, Qt::LeftButton, {}, QPoint(8, filled->height() / 2));
    ASSERT_TRUE(WaitForExportRun(panel.ets()));
    ASSERT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();
    auto* exportButton = panel.view()->findChild<QPushButton*>("exportButton");
    ASSERT_NE(exportButton, nullptr);

    // Two saves: the first answered by Return and Escape, the second by the space bar and
    // a click.
    const Answer answers[2][2] = {{Answer::ReturnKey, Answer::EscapeKey}, {Answer::SpaceKey, Answer::OkClicked}};
    // The second save expects the same two texts in the same order, so having answered them once
    // must not silence them.
    for (int save = 0; save < 2; ++save) {
      SCOPED_TRACE(save);
      // The click has to return with the warning still open, because the answers are given further
      // down this same function. A warning that ran its own event loop inside the click would
      // leave the test waiting here.
      QTest::mouseClick(exportButton, Qt::LeftButton);
      // Only the beginnings are compared, so the numbers that follow are left open. The index
      // fixes the order: joined colours first, needles second.
      const char* const expected[] = {"The drawing has 600 fill colours; the embroidery sews them in ",
                                      "XXX holds at most "};
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(WaitFor([] { return !ShownAlerts().empty(); }, 20000)) << "no warning came";
        // Time for a second one to come up beside it, as it did.
        ProcessEvents(500);
        const std::vector<QMessageBox*> shown = ShownAlerts();
        EXPECT_EQ(shown.size(), 1u);
        QMessageBox* box = shown.front();
        EXPECT_TRUE(box->text().startsWith(QString::fromLatin1(expected[k]))) << box->text().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        // This asks the server which window holds the keyboard, while the check of the active
        // window below asks Qt. Focus arrives some time after the window shows, hence the wait.
        EXPECT_TRUE(WaitFor([&] { return x.InputFocus() == static_cast<xcb_window_t>(box->winId()); }, 3000))
            << "the warning does not have the keyboard";
        EXPECT_EQ(QApplication::activeWindow(), box);
        EXPECT_TRUE(CaptureAround(window).save(
            ScreenshotPath(QStringLiteral("export-warnings-%1-%2.png").arg(save).arg(k)), "PNG"));
        // The pointer turns null if the box deletes itself once answered, so the wait below can
        // cover both a deleted and a merely hidden box without touching freed memory.
        const QPointer<QMessageBox> answered = box;
        switch (answers[save][k]) {
          case Answer::ReturnKey:
            // The key goes to whichever window has the focus and is not addressed to the box, so
            // it answers the warning only if the warning really has the keyboard.
            EXPECT_TRUE(x.TypeKeyWhereFocused(kReturn));
            break;
          case Answer::EscapeKey:
            EXPECT_TRUE(x.TypeKeyWhereFocused(kEscape));
            break;
          case Answer::SpaceKey:
            EXPECT_TRUE(x.TypeKeyWhereFocused(kSpace));
            break;
          case Answer::OkClicked: {
            QAbstractButton* ok = box->buttons().isEmpty() ? nullptr : box->buttons().front();
            ASSERT_NE(ok, nullptr);
            // The press is sent to the box's window, so the middle of the button is translated
            // from the button's coordinates into the box's.
            const QPoint at = ok->mapTo(box, ok->rect().center());
            x.Press(static_cast<xcb_window_t>(box->winId()), at);
            x.Release(static_cast<xcb_window_t>(box->winId()), at);
            break;
          }
        }
        // The old box must be gone before the next round, or the wait at its start would be
        // satisfied by the warning just answered.
        if (!WaitFor([&] { return answered == nullptr || !answered->isVisible(); }, 3000)) {
          ADD_FAILURE() << "the answer did not reach the warning";
          // Closed by hand, so that the test goes on.
          for (QMessageBox* open : ShownAlerts()) open->done(QMessageBox::Ok);
        }
      }
      // Leaves time for a third warning to appear before the screen is checked to be clear.
      ProcessEvents(500);
      EXPECT_TRUE(ShownAlerts().empty());
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      EXPECT_TRUE(CaptureWindow(window).save(ScreenshotPath(QStringLiteral("export-warnings-%1-answered.png").arg(save)),
                                             "PNG"));
    }
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("squares.xxx"))));
    for (QMessageBox* open : ShownAlerts()) open->done(QMessageBox::Ok);
    // Marked as unchanged before the closing, so that unsaved edits give no reason for a question.
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    // Lets work left over from the closing run while the scheduler is still installed.
    ProcessEvents();
  }
  // The scheduler is a local of this test, so the runtime has to let go of it before it is
  // destroyed. The block above has ended by then, and the controller is gone with it.
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace export_warnings_real_window_test
