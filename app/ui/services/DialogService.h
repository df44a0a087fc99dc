#pragma once
// Every alert and file chooser of the application goes through one service, so that tests
// can answer them. The standard service shows window-modal message boxes and Qt's own
// (non-native) file dialogs.
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

class ISavePanel;
class QPrinter;
class QWidget;

enum class SaveChangesAnswer { Save, DontSave, Cancel };
enum class AlertStyle { Warning, Critical, Informational };
enum class QuestionAnswer { First, Second };

// Given the chooser's panel before the chooser shows, answers the view shown below the
// chooser's files. The chooser gives the view back (without parent) before it goes: it
// stays its maker's. The panel lives only while the chooser does.
using SaveAccessoryMaker = std::function<QWidget*(const std::shared_ptr<ISavePanel>& panel)>;

class IDialogService {
 public:
  virtual ~IDialogService() = default;
  // message: what failed; reason: why, shown as the informative text.
  virtual void ShowAlert(QWidget* parent, const QString& message, const QString& reason) = 0;
  // The same without waiting for the answer: shown over the parent window (a sheet) and
  // gone with it; the caller goes on at once.
  virtual void BeginAlertSheet(QWidget* parent, AlertStyle style, const QString& message, const QString& reason) {
    (void)style;
    ShowAlert(parent, message, reason);
  }
  virtual SaveChangesAnswer AskToSaveChanges(QWidget* parent, const QString& documentName) = 0;
  // An alert with the given buttons, the first the default; answers the index of the
  // button pressed, escapeIndex when it was closed otherwise (Escape). Over the parent
  // window; without one it is application-modal.
  virtual int AskWithButtons(QWidget* parent, AlertStyle style, const QString& message, const QString& informative,
                             const QStringList& buttons, int escapeIndex) = 0;
  // A question with two given buttons: the first is the default, Escape answers the second.
  QuestionAnswer AskQuestion(QWidget* parent, AlertStyle style, const QString& message, const QString& informative,
                             const QString& first, const QString& second) {
    return AskWithButtons(parent, style, message, informative, {first, second}, 1) == 0 ? QuestionAnswer::First
                                                                                       : QuestionAnswer::Second;
  }
  // The print panel for the printer's settings; false when cancelled.
  virtual bool RunPrintPanel(QWidget* parent, QPrinter& printer) {
    (void)parent;
    (void)printer;
    return false;
  }
  // Empty when cancelled. folder: where the chooser opens (empty: its own default); on
  // return, where it was when it ended, cancelled or not: the chosen files' folder when
  // they were typed in with a path of their own. Empty too when the parent went meanwhile.
  virtual QStringList ChooseFilesToOpen(QWidget* parent, const QString& caption, QString& folder,
                                        const QString& filter) = 0;
  // The same for one file; empty when cancelled.
  virtual QString ChooseFileToOpen(QWidget* parent, const QString& caption, QString& folder, const QString& filter) {
    const QStringList files = ChooseFilesToOpen(parent, caption, folder, filter);
    return files.isEmpty() ? QString() : files.front();
  }
  virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& caption,
                                                const QString& suggestedPath, const QString& filter) = 0;
  // A save chooser with an accessory, over the parent window: it opens in folder with the
  // name, and answers the path (empty when cancelled); folder as for ChooseFilesToOpen. The
  // path's extension is one the panel allows.
  virtual std::optional<QString> ChooseSaveFileWithAccessory(QWidget* parent, const QString& caption, QString& folder,
                                                             const QString& name,
                                                             const SaveAccessoryMaker& makeAccessory) = 0;
};

class QtDialogService : public IDialogService {
 public:
  void ShowAlert(QWidget* parent, const QString& message, const QString& reason) override;
  void BeginAlertSheet(QWidget* parent, AlertStyle style, const QString& message, const QString& reason) override;
  SaveChangesAnswer AskToSaveChanges(QWidget* parent, const QString& documentName) override;
  int AskWithButtons(QWidget* parent, AlertStyle style, const QString& message, const QString& informative,
                     const QStringList& buttons, int escapeIndex) override;
  bool RunPrintPanel(QWidget* parent, QPrinter& printer) override;
  QStringList ChooseFilesToOpen(QWidget* parent, const QString& caption, QString& folder,
                                const QString& filter) override;
  QString ChooseFileToOpen(QWidget* parent, const QString& caption, QString& folder, const QString& filter) override;
  std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                        const QString& filter) override;
  std::optional<QString> ChooseSaveFileWithAccessory(QWidget* parent, const QString& caption, QString& folder,
                                                     const QString& name,
                                                     const SaveAccessoryMaker& makeAccessory) override;
};

// The service in use: a QtDialogService until another is installed. Not owned.
IDialogService& Dialogs();
void SetDialogService(IDialogService* service);
