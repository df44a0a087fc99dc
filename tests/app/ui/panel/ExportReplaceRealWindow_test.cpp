// The export's question about replacing a companion file, in a window on the screen: an
// applique saved as DST beside an SVG of the same name asks before it writes anything,
// the question on top of the program's windows with the keyboard, answered by a key or a
// click; Cancel leaves the folder as it was. The chooser is scripted, the question the
// program's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/ui/RealWindowSupport.h"
#include "app/ui/TestSupport.h"
#include "app/ui/X11Client.h"
#include "app/ui/panel/ExportRunSupport.h"
#include "core/ExportTabState.h"
#include "ui/panel/ControlPanel.h"
#include "ui/panel/ExportTabPage.h"
#include "ui/services/DialogService.h"
#include "ui/services/QtScheduler.h"
#include "ui/services/SavePanel.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentController.h"
#include "ui/window/DocumentWindow.h"

namespace export_replace_real_window_test {

namespace {

using namespace RealWindow;


// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, the
// same as an empty file, so whether p1.dst was written is asked of QFile::exists instead.
std::string Contents(const QString& path) {
  std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Looks the sheet up by object name and counts it when it is visible, since a sheet may exist
// before its delay is over without showing. Null means no such sheet is on the screen.
QProgressDialog* ShownSaveSheet() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == ExportTabPage::kSaveSheetName && widget->isVisible())
      return qobject_cast<QProgressDialog*>(widget);
  }
  return nullptr;
}

// The program's question about the file, wherever it stands among the windows.
QMessageBox* ShownQuestion(const QString& file) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    // The visibility check passes over a box that is closed but not yet deleted; the text check
    // passes over other message boxes.
    if (box != nullptr && box->isVisible() && box->text().contains(file)) return box;
  }
  return nullptr;
}

// Compares the whole button text, so a title with a mnemonic mark or other extra characters does
// not match. Gives null then, which the caller has to check.
QAbstractButton* ButtonTitled(QMessageBox& box, const QString& title) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == title) return button;
  return nullptr;
}

TEST(ExportReplaceRealWindow, TheQuestionOfACompanionFileIsOnTopWithTheKeysAndIsAnsweredByKeyAndClick) {
  X11::Client x;
  // The focus and click checks below talk to the X server itself, so on another platform plugin,
  // or without a connection, the test is skipped before it sets anything up.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !x.IsConnected()) GTEST_SKIP() << "needs an X server";
  ScopedMemoryDefaults defaults;
  QtScheduler scheduler;
  Runtime::SetMainScheduler(&scheduler);
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString drawing = folder.filePath(QStringLiteral("p1.fyx"));
  // A copy in the temporary folder leaves the example untouched and gives the drawing the base
  // name p1, which the DST and the SVG below share.
  ASSERT_TRUE(QFile::copy(QStringLiteral(FYX_EXAMPLES_DIR "/flower.fyx"), drawing));
  const QString dst = folder.filePath(QStringLiteral("p1.dst"));
  const QString svg = folder.filePath(QStringLiteral("p1.svg"));
  FormatChooser chooser(folder.path(), QStringLiteral("Tajima (.dst)"));
  {
    // The controller lives in an inner block, so its windows are gone before the scheduler they
    // run on is taken away at the end.
    DocumentController controller([] { return std::make_unique<Document>(); });
    auto* document = dynamic_cast<Document*>(controller.OpenDocument(drawing));
    ASSERT_NE(document, nullptr);
    DocumentWindow& window = *document->Window();
    window.resize(1100, 760);
    ASSERT_TRUE(ShowAndWait(window));
    ControlPanel& panel = *document->controlPanel();
    ClickTab(*panel.tabView(), ControlPanel::kExportTabIndex);
    auto* applique = panel.view()->findChild<QRadioButton*>("exportEmbroideryAppliqueIsEnabled");
    ASSERT_NE(applique, nullptr);
    // The click goes near the left edge because a radio button reacts over its indicator and
    // label; the middle of a wide one may lie beyond both.
    QTest::mouseClick(applique, Qt::LeftButton, {}, QPoint(8, applique->height() / 2));
    ASSERT_TRUE(WaitForExportRun(panel.ets()));
    ASSERT_TRUE(panel.exportProcessingSucceeded()) << panel.exportStatusText().toStdString();
    auto* exportButton = panel.view()->findChild<QPushButton*>("exportButton");
    ASSERT_NE(exportButton, nullptr);

    enum class Answer { EscapeKey, CancelClicked, ReturnKey, ReplaceClicked };
    struct Case {
      Answer answer;
      const char* name;
      bool replaced;
    };
    const Case cases[] = {{Answer::EscapeKey, "escape", false},
                          {Answer::CancelClicked, "cancel-clicked", false},
                          {Answer::ReturnKey, "return", true},
                          {Answer::ReplaceClicked, "replace-clicked", true}};
    // Each case puts the folder back to its start, no DST and an SVG holding "old", since a
    // replacing case leaves both files behind it.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      QFile::remove(dst);
      {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the export looks for it.
        std::ofstream(QFile::encodeName(svg).toStdString(), std::ios::binary) << "old";
      }
      int questions = 0;
      bool answered = false;
      QElapsedTimer shown;
      QTimer look;
      // The click on Export does not return until the save is over, so the question can be looked
      // at and answered just from this timer, which keeps firing in the question's own event loop.
      QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = ShownQuestion(QStringLiteral("p1.svg"));
        if (box == nullptr) return;
        // The clock is invalid until the question is first seen. That tick counts it and starts
        // the clock; later ticks find it valid and do not count the same box again.
        if (!shown.isValid()) {
          ++questions;
          shown.start();
        }
        if (answered) {
          // An answer that did not take: the test goes on without hanging.
          if (shown.elapsed() > 5000) {
            ADD_FAILURE() << "the answer did not reach the question";
            if (QAbstractButton* cancel = ButtonTitled(*box, QStringLiteral("Cancel"))) cancel->click();
          }
          return;
        }
        // Longer than the save sheet waits before it shows.
        if (shown.elapsed() < 2 * ExportTabPage::kSaveSheetDelayMs + 300) return;
        // Set before the checks: if an ASSERT below leaves this lambda early, the next ticks take
        // the branch above and end the question after five seconds instead of repeating the
        // checks.
        answered = true;
        EXPECT_EQ(box->text(), QStringLiteral("\u201Cp1.svg\u201D already exists. Do you want to replace it?"));
        // The question has now been up for more than twice the sheet's delay, so a sheet that was
        // going to cover it would be visible by now.
        EXPECT_EQ(ShownSaveSheet(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        EXPECT_EQ(QApplication::activeWindow(), box);
        // The two checks above are Qt's own view of the active window; this one asks the X server
        // which window really gets the keys.
        EXPECT_EQ(x.InputFocus(), static_cast<xcb_window_t>(box->winId()));
        QAbstractButton* replace = ButtonTitled(*box, QStringLiteral("Replace"));
        QAbstractButton* cancel = ButtonTitled(*box, QStringLiteral("Cancel"));
        ASSERT_NE(replace, nullptr);
        ASSERT_NE(cancel, nullptr);
        // With the focus on Replace, the Return key in the third case means replace.
        EXPECT_EQ(box->focusWidget(), replace);
        EXPECT_TRUE(CaptureAround(window).save(ScreenshotPath(QStringLiteral("export-replace-question-%1.png")
                                                                  .arg(QString::fromLatin1(c.name))),
                                               "PNG"));
        const auto click = [&](QAbstractButton* button) {
          // The position is taken relative to the box, as the press and the release are sent to
          // the box's window and not to the button.
          const QPoint at = button->mapTo(box, button->rect().center());
          x.Press(static_cast<xcb_window_t>(box->winId()), at);
          x.Release(static_cast<xcb_window_t>(box->winId()), at);
        };
        switch (c.answer) {
          case Answer::EscapeKey:
            EXPECT_TRUE(x.TypeKeyWhereFocused(kEscape));
            break;
          case Answer::CancelClicked:
            click(cancel);
            break;
          case Answer::ReturnKey:
            EXPECT_TRUE(x.TypeKeyWhereFocused(kReturn));
            break;
          case Answer::ReplaceClicked:
            click(replace);
            break;
        }
        // From here the clock measures the time since the answer, which the five second limit
        // above relies on.
        shown.restart();
      });
      look.start(10);
      QTest::mouseClick(exportButton, Qt::LeftButton);
      look.stop();
      EXPECT_EQ(questions, 1);
      EXPECT_TRUE(answered);
      ProcessEvents(100);
      EXPECT_TRUE(CaptureWindow(window).save(
          ScreenshotPath(QStringLiteral("export-replace-answered-%1.png").arg(QString::fromLatin1(c.name))), "PNG"));
      if (c.replaced) {
        EXPECT_TRUE(QFile::exists(dst));
        EXPECT_NE(Contents(svg), "old");
        EXPECT_NE(Contents(svg).find("<svg"), std::string::npos);
        EXPECT_EQ(panel.exportStatusText(), "Saved 2 files.");
      } else {
        // As it was: no DST beside the old SVG.
        EXPECT_FALSE(QFile::exists(dst));
        EXPECT_EQ(Contents(svg), "old");
        EXPECT_EQ(panel.exportStatusText(), "Nothing was saved; p1.svg was not replaced.");
      }
    }
    // Marks the drawing as unchanged, so that closing finds nothing unsaved.
    document->UpdateChangeCount(DocumentBase::ChangeCleared);
    controller.CloseAllDocuments();
    ProcessEvents();
  }
  Runtime::SetMainScheduler(nullptr);
}

}  // namespace

}  // namespace export_replace_real_window_test
