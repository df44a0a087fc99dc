// The standard dialogs under the offscreen platform, driven as a user would.
#include "ui/services/DialogService.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "app/ui/TestSupport.h"
#include "ui/services/SavePanel.h"

namespace dialog_service_test {

namespace {

TEST(DialogServiceTest, AFullPathTypedIntoTheOpenChooserGivesTheFilesFolder) {
  QTemporaryDir shown, elsewhere;
  const QString typed = elsewhere.filePath("leaf.fyx");
  // An empty file is created so that the typed path names something that exists, in a folder other
  // than the one the chooser starts in.
  QFile file(typed);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QWidget parent;
  // ChooseFilesToOpen blocks until the chooser closes, so the typing is queued beforehand and runs
  // inside the chooser's own event loop.
  QTimer::singleShot(0, &parent, [&parent, typed] {
    auto* dialog = parent.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    // This is the object name Qt's own, non-native file dialog gives its name field.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    // What pressing Open does.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QtDialogService service;
  QString folder = shown.path();
  const QStringList files = service.ChooseFilesToOpen(&parent, "Open", folder, "Drawings (*.fyx)");
  EXPECT_EQ(files, QStringList{typed});
  // The folder goes in as the place to start and comes back as the place of the chosen file, so it
  // moves from shown to elsewhere.
  EXPECT_EQ(folder, elsewhere.path());
}

TEST(DialogServiceTest, AChooserWhoseWindowGoesEndsAsCancelled) {
  QTemporaryDir shown;
  QPointer<QWidget> parent = new QWidget();
  // Captured by reference, so that the same QPointer the test reads later is the one that turns
  // null. The deletion happens while the chooser is still waiting for its answer.
  QTimer::singleShot(0, parent, [&parent] { delete parent; });
  QtDialogService service;
  QString folder = shown.path();
  EXPECT_TRUE(service.ChooseFilesToOpen(parent, "Open", folder, "Drawings (*.fyx)").isEmpty());
  EXPECT_TRUE(parent.isNull());
  // A cancelled chooser leaves the caller's folder as it was.
  EXPECT_EQ(folder, shown.path());
}

TEST(DialogServiceTest, AnAlertSheetIsShownWithoutWaitingAndGoesWithItsWindow) {
  auto* window = new QWidget();
  window->show();
  QtDialogService service;
  service.BeginAlertSheet(window, AlertStyle::Critical, "Error while inserting file", "why");
  // The call above has already returned without an answer. The box is found as a child of the
  // window, and that parentage is what destroys it when the window is deleted.
  auto* box = window->findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), "Error while inserting file");
  EXPECT_EQ(box->informativeText(), "why");
  EXPECT_TRUE(box->isVisible());
  QPointer<QMessageBox> gone = box;
  delete window;
  EXPECT_TRUE(gone.isNull());
}

// Two alerts up at once leave the keys with neither: they come one at a time, and none
// over a question, which comes on top of the one shown.
TEST(DialogServiceTest, AlertSheetsComeOneAtATimeAndNoneOverAQuestion) {
  // Visible boxes alone count, because a box may exist as a child of the window without being
  // shown.
  const auto shown = [](QWidget& window) {
    QStringList texts;
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
      if (box->isVisible()) texts << box->text();
    return texts;
  };
  // Clicks the default button where there is one and otherwise closes the box with result 0. The
  // events are processed afterwards so that the next waiting alert can come up before the caller
  // looks.
  const auto answerShown = [](QWidget& window) {
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
      if (box->isVisible()) box->defaultButton() != nullptr ? box->defaultButton()->click() : box->done(0);
    ProcessEvents();
  };
  QWidget window;
  window.show();
  QtDialogService service;
  service.BeginAlertSheet(&window, AlertStyle::Warning, "first", QString());
  service.BeginAlertSheet(&window, AlertStyle::Warning, "second", QString());
  ProcessEvents();
  EXPECT_EQ(shown(window), QStringList{"first"});
  answerShown(window);
  EXPECT_EQ(shown(window), QStringList{"second"});

  // A question asked meanwhile is on top; an alert begun during it waits for it and for
  // the one shown.
  QStringList duringQuestion;
  // AskQuestion does not return until it is answered, so everything to be seen during the question
  // has to run from this timer. At that moment "second" is still up and "third" is only begun.
  QTimer::singleShot(0, &window, [&] {
    service.BeginAlertSheet(&window, AlertStyle::Warning, "third", QString());
    ProcessEvents();
    duringQuestion = shown(window);
    QMessageBox* question = nullptr;
    // The box of "second" is a child of the same window, so the question is picked out by its
    // text.
    for (QMessageBox* box : window.findChildren<QMessageBox*>())
      if (box->text() == "Replace it?") question = box;
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), question);
    question->defaultButton()->click();
  });
  EXPECT_EQ(service.AskQuestion(&window, AlertStyle::Warning, "Replace it?", QString(), "Replace", "Cancel"),
            QuestionAnswer::First);
  // Sorted because the order in which the boxes are found is of no interest.
  duringQuestion.sort();
  EXPECT_EQ(duringQuestion, (QStringList{"Replace it?", "second"}));
  ProcessEvents();
  EXPECT_EQ(shown(window), QStringList{"second"});
  answerShown(window);
  EXPECT_EQ(shown(window), QStringList{"third"});

  // One whose window goes before its turn goes with it.
  auto* other = new QWidget();
  other->show();
  // "third" is still up, so both "gone" and "last" have to wait, although they belong to different
  // windows. Deleting the first of these windows removes "gone" from the queue, and answering
  // "third" then brings "last" directly.
  service.BeginAlertSheet(other, AlertStyle::Warning, "gone", QString());
  service.BeginAlertSheet(&window, AlertStyle::Warning, "last", QString());
  delete other;
  answerShown(window);
  EXPECT_EQ(shown(window), QStringList{"last"});
  answerShown(window);
  EXPECT_TRUE(shown(window).isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(DialogServiceTest, AQuestionAnswersByTheButtonChosen) {
  QWidget parent;
  QtDialogService service;
  // One pass for each button: the default button stands for First ("Replace"), the escape button
  // for Second ("Cancel").
  for (const bool first : {true, false}) {
    QString text, informative;
    QStringList buttons;
    QTimer::singleShot(0, &parent, [&] {
      auto* box = parent.findChild<QMessageBox*>();
      ASSERT_NE(box, nullptr);
      text = box->text();
      informative = box->informativeText();
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      if (first) {
        box->defaultButton()->click();
      } else {
        box->escapeButton()->click();
      }
    });
    const QuestionAnswer answer = service.AskQuestion(&parent, AlertStyle::Warning, "Replace it?", "It exists.",
                                                      "Replace", "Cancel");
    EXPECT_EQ(answer, first ? QuestionAnswer::First : QuestionAnswer::Second);
    EXPECT_EQ(text, "Replace it?");
    EXPECT_EQ(informative, "It exists.");
    // The order of buttons in a message box depends on the platform's style, so the texts are
    // compared sorted.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Replace"}));
  }
}

TEST(DialogServiceTest, TheSaveChooserShowsTheAccessoryAndSavesInAnAllowedType) {
  QTemporaryDir shown;
  QWidget parent;
  // The QPointer would turn null if the chooser deleted the accessory along with itself.
  QPointer<QWidget> accessory = new QWidget();
  // Weak, so that the test does not keep the panel alive and can see at the end that it has gone.
  std::weak_ptr<ISavePanel> given;
  QString nameShown;
  bool accessoryInChooser = false;
  QTimer::singleShot(0, &parent, [&] {
    auto* dialog = parent.findChild<SavePanelDialog*>();
    ASSERT_NE(dialog, nullptr);
    accessoryInChooser = dialog->isAncestorOf(accessory);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // Read before it is overwritten: the proposed "drawing.fyx" must already have become
    // "drawing.zr4", because the accessory's maker allowed just that type.
    nameShown = name->text();
    // Typed without an extension, so the ".zr4" in the returned path has to be added on saving.
    name->setText("plain");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  QtDialogService service;
  QString folder = shown.path();
  const std::optional<QString> path = service.ChooseSaveFileWithAccessory(
      &parent, "Export", folder, "drawing.fyx", [&](const std::shared_ptr<ISavePanel>& panel) {
        given = panel;
        panel->setAllowedFileTypes({"zr4"});
        return accessory.data();
      });
  EXPECT_TRUE(accessoryInChooser);
  EXPECT_EQ(nameShown, "drawing.zr4");
  EXPECT_EQ(path, std::optional<QString>(QDir(shown.path()).filePath("plain.zr4")));
  EXPECT_EQ(folder, shown.path());
  // The accessory is its maker's again; the panel went with the chooser.
  ASSERT_FALSE(accessory.isNull());
  EXPECT_EQ(accessory->parent(), nullptr);
  EXPECT_TRUE(given.expired());
  // The chooser has let go of the accessory and it has no parent, so nothing else would delete it.
  delete accessory;
}

}  // namespace

}  // namespace dialog_service_test
