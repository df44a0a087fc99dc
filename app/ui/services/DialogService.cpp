#include "ui/services/DialogService.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

#include "ui/services/SavePanel.h"

void QtDialogService::ShowAlert(QWidget* parent, const QString& message, const QString& reason) {
  QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, parent);
  box.setInformativeText(reason);
  box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
}

void QtDialogService::BeginAlertSheet(QWidget* parent, AlertStyle style, const QString& message,
                                      const QString& reason) {
  auto* box = new QMessageBox(style == AlertStyle::Critical ? QMessageBox::Critical : QMessageBox::Warning,
                              QString(), message, QMessageBox::Ok, parent);
  box->setInformativeText(reason);
  // What it names (a file, an address) can be copied from it.
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box->open();
}

SaveChangesAnswer QtDialogService::AskToSaveChanges(QWidget* parent, const QString& documentName) {
  QMessageBox box(QMessageBox::Warning, QString(),
                  QObject::tr("Do you want to save the changes made to the document \u201C%1\u201D?").arg(documentName),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setInformativeText(QObject::tr("Your changes will be lost if you don\u2019t save them."));
  box.button(QMessageBox::Discard)->setText(QObject::tr("Don\u2019t Save"));
  box.setDefaultButton(QMessageBox::Save);
  box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  switch (box.exec()) {
    case QMessageBox::Save:
      return SaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return SaveChangesAnswer::DontSave;
    default:
      return SaveChangesAnswer::Cancel;
  }
}

int QtDialogService::AskWithButtons(QWidget* parent, AlertStyle style, const QString& message,
                                    const QString& informative, const QStringList& buttons, int escapeIndex) {
  const QMessageBox::Icon icon = style == AlertStyle::Critical        ? QMessageBox::Critical
                                 : style == AlertStyle::Informational ? QMessageBox::Information
                                                                      : QMessageBox::Warning;
  // On the heap: the parent window may close while the question runs, taking it along.
  const QPointer<QMessageBox> box = new QMessageBox(icon, QString(), message, QMessageBox::NoButton, parent);
  box->setInformativeText(informative);
  QList<QPushButton*> added;
  for (const QString& title : buttons) added.push_back(box->addButton(title, QMessageBox::AcceptRole));
  if (added.isEmpty()) added.push_back(box->addButton(QMessageBox::Ok));
  if (escapeIndex < 0 || escapeIndex >= added.size()) escapeIndex = 0;
  box->setDefaultButton(added.front());
  box->setEscapeButton(added[escapeIndex]);
  box->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box->exec();
  if (box == nullptr) return escapeIndex;
  const qsizetype index = added.indexOf(qobject_cast<QPushButton*>(box->clickedButton()));
  delete box.data();
  return index >= 0 ? static_cast<int>(index) : escapeIndex;
}

bool QtDialogService::RunPrintPanel(QWidget* parent, QPrinter& printer) {
  QPrintDialog dialog(&printer, parent);
  // The drawing always fills one page.
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.setMinMax(1, 1);
  dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  return dialog.exec() == QDialog::Accepted;
}

namespace {

QStringList ChooseExistingFiles(QWidget* parent, const QString& caption, QString& folder, const QString& filter,
                                QFileDialog::FileMode mode) {
  // On the heap: the parent window may close while the chooser runs, taking it along.
  QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, folder, filter);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(mode);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  const bool chosen = dialog->exec() == QDialog::Accepted;
  if (dialog == nullptr) return {};
  const QStringList files = chosen ? dialog->selectedFiles() : QStringList();
  // A path typed in whole leaves the chooser showing another folder than the file's.
  folder = files.isEmpty() ? dialog->directory().absolutePath() : QFileInfo(files.front()).absolutePath();
  delete dialog;
  return files;
}

}  // namespace

QStringList QtDialogService::ChooseFilesToOpen(QWidget* parent, const QString& caption, QString& folder,
                                               const QString& filter) {
  return ChooseExistingFiles(parent, caption, folder, filter, QFileDialog::ExistingFiles);
}

QString QtDialogService::ChooseFileToOpen(QWidget* parent, const QString& caption, QString& folder,
                                          const QString& filter) {
  const QStringList files = ChooseExistingFiles(parent, caption, folder, filter, QFileDialog::ExistingFile);
  return files.isEmpty() ? QString() : files.front();
}

std::optional<QString> QtDialogService::ChooseSaveFile(QWidget* parent, const QString& caption,
                                                       const QString& suggestedPath, const QString& filter) {
  const QString path =
      QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter, nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtDialogService::ChooseSaveFileWithAccessory(QWidget* parent, const QString& caption,
                                                                    QString& folder, const QString& name,
                                                                    const SaveAccessoryMaker& makeAccessory) {
  // On the heap: the parent window may close while the chooser runs, taking it along.
  QPointer<SavePanelDialog> dialog = new SavePanelDialog(parent, caption, folder);
  dialog->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  dialog->setNameFieldStringValue(name);
  auto panel = std::make_shared<QtSavePanel>(dialog);
  QPointer<QWidget> accessory = makeAccessory ? makeAccessory(panel) : nullptr;
  if (accessory != nullptr) dialog->setAccessoryView(accessory);
  const bool chosen = dialog->exec() == QDialog::Accepted;
  if (dialog == nullptr) return std::nullopt;
  // The accessory stays its maker's.
  if (accessory != nullptr) dialog->setAccessoryView(nullptr);
  const QStringList files = chosen ? dialog->selectedFiles() : QStringList();
  folder = files.isEmpty() ? dialog->directory().absolutePath() : QFileInfo(files.front()).absolutePath();
  delete dialog;
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

namespace {

IDialogService*& Installed() {
  static IDialogService* service = nullptr;
  return service;
}

}  // namespace

IDialogService& Dialogs() {
  static QtDialogService standard;
  IDialogService* service = Installed();
  return service != nullptr ? *service : standard;
}

void SetDialogService(IDialogService* service) { Installed() = service; }
