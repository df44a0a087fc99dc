// The standard dialogs under the offscreen platform, driven as a user would.
#include "ui/DialogService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "TestSupport.h"

namespace dialog_service_test {

namespace {

TEST(DialogServiceTest, AFullPathTypedIntoTheOpenChooserGivesTheFilesFolder) {
  QTemporaryDir shown, elsewhere;
  const QString typed = elsewhere.filePath("leaf.fyx");
  QFile file(typed);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QWidget parent;
  // ChooseFilesToOpen blocks in its own event loop, so the typing is queued beforehand and runs
  // once that loop does. The parent is the timer's context and is also where the dialog is found.
  QTimer::singleShot(0, &parent, [&parent, typed] {
    auto* dialog = parent.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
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
  // The folder goes in as the starting place and comes back as the chosen file's folder, not the
  // one first shown.
  EXPECT_EQ(folder, elsewhere.path());
}

TEST(DialogServiceTest, AChooserWhoseWindowGoesEndsAsCancelled) {
  QTemporaryDir shown;
  QPointer<QWidget> parent = new QWidget();
  // Deletes the parent while the chooser is still waiting. The QPointer turns null by itself,
  // which the check after the call relies on, and a cancelled choice must leave the folder
  // untouched.
  QTimer::singleShot(0, parent, [&parent] { delete parent; });
  QtDialogService service;
  QString folder = shown.path();
  EXPECT_TRUE(service.ChooseFilesToOpen(parent, "Open", folder, "Drawings (*.fyx)").isEmpty());
  EXPECT_TRUE(parent.isNull());
  EXPECT_EQ(folder, shown.path());
}

TEST(DialogServiceTest, AnAlertSheetIsShownWithoutWaitingAndGoesWithItsWindow) {
  auto* window = new QWidget();
  window->show();
  QtDialogService service;
  service.BeginAlertSheet(window, AlertStyle::Critical, "Error while inserting file", "why");
  // The call has already returned, so the box is found as a child of the window while still open.
  auto* box = window->findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->text(), "Error while inserting file");
  EXPECT_EQ(box->informativeText(), "why");
  EXPECT_TRUE(box->isVisible());
  QPointer<QMessageBox> gone = box;
  // Qt deletes children with their parent, so the sheet needs no other owner.
  delete window;
  EXPECT_TRUE(gone.isNull());
}

}  // namespace

}  // namespace dialog_service_test
