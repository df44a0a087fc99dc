#include "ui/services/DialogService.h"

#include <deque>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

#include "ui/services/SavePanel.h"

namespace {

// Two modal alerts up at once leave the keys with neither: the newer blocks the older, which
// may keep the keyboard all the same. So the alerts that
// do not wait for their answer are shown one at a time, each once the one before has gone,
// and none while a question that waits is up; a question asked over a shown one comes on
// top, and the shown one takes the keys again when the question has gone.
struct AlertSheets {
  QPointer<QMessageBox> shown;
  std::deque<QPointer<QMessageBox>> waiting;
  int questionsUp = 0;
  bool showPosted = false;
};

AlertSheets& Sheets() {
  static AlertSheets sheets;
  return sheets;
}

void GiveKeysTo(QWidget& window) {
  window.raise();
  window.activateWindow();
}

void ShowNextSheet() {
  AlertSheets& sheets = Sheets();
  if (sheets.questionsUp > 0 || sheets.shown != nullptr) return;
  while (!sheets.waiting.empty()) {
    // One whose window went has gone with it.
    const QPointer<QMessageBox> box = sheets.waiting.front();
    sheets.waiting.pop_front();
    if (box == nullptr) continue;
    sheets.shown = box;
    box->open();
    GiveKeysTo(*box);
    return;
  }
  // The last one gone: a modal window it came over takes the keys back.
  if (QWidget* modal = QApplication::activeModalWidget()) GiveKeysTo(*modal);
}

// Once the event loop is back: the one that went is gone from the screen by then.
void PostShowNextSheet() {
  AlertSheets& sheets = Sheets();
  QCoreApplication* application = QCoreApplication::instance();
  if (sheets.showPosted || application == nullptr) return;
  sheets.showPosted = true;
  QMetaObject::invokeMethod(
      application,
      [] {
        Sheets().showPosted = false;
        ShowNextSheet();
      },
      Qt::QueuedConnection);
}

// While a question waits for its answer.
class QuestionUp {
 public:
  QuestionUp() { ++Sheets().questionsUp; }
  ~QuestionUp() {
    AlertSheets& sheets = Sheets();
    if (--sheets.questionsUp > 0) return;
    if (sheets.shown != nullptr) {
      GiveKeysTo(*sheets.shown);
      return;
    }
    // A modal window of another kind (a wait sheet) that the question came over.
    if (QWidget* modal = QApplication::activeModalWidget()) GiveKeysTo(*modal);
    PostShowNextSheet();
  }
  QuestionUp(const QuestionUp&) = delete;
  QuestionUp& operator=(const QuestionUp&) = delete;
};

}  // namespace

void QtDialogService::ShowAlert(QWidget* parent, const QString& message, const QString& reason) {
  const QuestionUp up;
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
  QObject::connect(box, &QDialog::finished, box, [box] {
    AlertSheets& sheets = Sheets();
    if (sheets.shown == box) sheets.shown = nullptr;
    PostShowNextSheet();
  });
  // Gone unanswered, with its window.
  QObject::connect(box, &QObject::destroyed, [] { PostShowNextSheet(); });
  Sheets().waiting.emplace_back(box);
  ShowNextSheet();
}

SaveChangesAnswer QtDialogService::AskToSaveChanges(QWidget* parent, const QString& documentName) {
  const QuestionUp up;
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
  const QuestionUp up;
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
  const QuestionUp up;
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
  const QuestionUp up;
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
  const QuestionUp up;
  const QString path =
      QFileDialog::getSaveFileName(parent, caption, suggestedPath, filter, nullptr, QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtDialogService::ChooseSaveFileWithAccessory(QWidget* parent, const QString& caption,
                                                                    QString& folder, const QString& name,
                                                                    const SaveAccessoryMaker& makeAccessory) {
  const QuestionUp up;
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
