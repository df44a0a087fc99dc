#pragma once
// Shared pieces of the Qt tests: a dialog service that answers from a script and records
// what was asked, an in-memory user-defaults store per test, and event processing.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

#include "core/UserDefaults.h"
#include "ui/services/DialogService.h"
#include "ui/services/ExternalServices.h"
#include "ui/services/SavePanel.h"

extern bool g_startedUnderGermanLocale;

struct Alert {
  QString message;
  QString reason;
  // Shown without waiting (a sheet), with its style.
  bool sheet = false;
  AlertStyle style = AlertStyle::Warning;
  // The buttons of a question, in order.
  QStringList buttons;
  // The window it was shown over; null for an application-modal one.
  const QWidget* parent = nullptr;
};

class ScriptedDialogs : public IDialogService {
 public:
  ScriptedDialogs() { SetDialogService(this); }
  ~ScriptedDialogs() override { SetDialogService(nullptr); }

  void ShowAlert(QWidget* parent, const QString& message, const QString& reason) override {
    alerts.push_back({message, reason, false, AlertStyle::Warning, {}, parent});
  }
  void BeginAlertSheet(QWidget* parent, AlertStyle style, const QString& message, const QString& reason) override {
    alerts.push_back({message, reason, true, style, {}, parent});
  }
  int AskWithButtons(QWidget* parent, AlertStyle style, const QString& message, const QString& informative,
                     const QStringList& buttons, int escapeIndex) override {
    alerts.push_back({message, informative, false, style, buttons, parent});
    if (whileAsking) whileAsking();
    if (buttonAnswers.empty()) return escapeIndex;
    const int answer = buttonAnswers.front();
    buttonAnswers.pop_front();
    return answer;
  }
  bool RunPrintPanel(QWidget*, QPrinter& printer) override {
    ++printPanels;
    return printPanel ? printPanel(printer) : false;
  }
  SaveChangesAnswer AskToSaveChanges(QWidget*, const QString& documentName) override {
    asked.push_back(documentName);
    if (saveAnswers.empty()) return SaveChangesAnswer::Cancel;
    const SaveChangesAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  QStringList ChooseFilesToOpen(QWidget*, const QString& caption, QString& folder, const QString& filter) override {
    openedInFolders.push_back(folder);
    openCaptions.push_back(caption);
    openFilters.push_back(filter);
    if (whileChoosing) whileChoosing();
    if (endInFolder) folder = *endInFolder;
    return filesToOpen;
  }
  std::optional<QString> ChooseSaveFile(QWidget*, const QString&, const QString& suggested,
                                        const QString&) override {
    suggestedPaths.push_back(suggested);
    return savePath;
  }

  // The chooser with its accessory: the script works on the panel and the accessory's
  // view, then the chooser ends in saveIntoFolder with the panel's name (cancelled
  // without a folder).
  std::optional<QString> ChooseSaveFileWithAccessory(QWidget*, const QString&, QString& folder, const QString& name,
                                                     const SaveAccessoryMaker& makeAccessory) override {
    saveChooserFolders.push_back(folder);
    saveChooserNames.push_back(name);
    const auto panel = std::make_shared<MemorySavePanel>(name);
    QWidget* accessory = makeAccessory ? makeAccessory(panel) : nullptr;
    if (whileSaving) whileSaving(*panel, accessory);
    if (!saveIntoFolder) return std::nullopt;
    folder = *saveIntoFolder;
    return folder + QStringLiteral("/") + NameForSaving(panel->nameFieldStringValue(), panel->allowedFileTypes());
  }

  std::vector<Alert> alerts;
  std::vector<QString> asked;
  std::vector<QString> saveChooserFolders;
  std::vector<QString> saveChooserNames;
  std::function<void(ISavePanel& panel, QWidget* accessory)> whileSaving;
  std::optional<QString> saveIntoFolder;
  std::deque<SaveChangesAnswer> saveAnswers;
  // The questions asked (the alerts with buttons), and the other alerts.
  std::vector<Alert> Questions() const { return Filtered(true); }
  std::vector<Alert> PlainAlerts() const { return Filtered(false); }
  std::vector<Alert> Filtered(bool questions) const {
    std::vector<Alert> chosen;
    for (const Alert& alert : alerts) {
      if (alert.buttons.isEmpty() != questions) chosen.push_back(alert);
    }
    return chosen;
  }
  std::deque<int> buttonAnswers;  // the index of the button pressed; none left: the Escape answer
  // Runs while a question is up, as the window shows it.
  std::function<void()> whileAsking;
  // Sets up the printer as the user would; false cancels. None: cancelled.
  std::function<bool(QPrinter&)> printPanel;
  int printPanels = 0;
  QStringList filesToOpen;
  std::vector<QString> openedInFolders;
  std::vector<QString> openCaptions;
  std::vector<QString> openFilters;
  // Runs while the chooser is up, as the rest of the application may.
  std::function<void()> whileChoosing;
  std::optional<QString> endInFolder;  // where the user ends up browsing
  std::optional<QString> savePath;
  std::vector<QString> suggestedPaths;
};

// In place of the desktop's URL opener while it lives: records the addresses it is given
// and answers whether they opened.
class RecordingUrlOpener {
 public:
  explicit RecordingUrlOpener(bool opens = true)
      : opens(opens), previous_(SetUrlOpener([this](const QUrl& url) {
          opened.push_back(url.toString());
          return this->opens;
        })) {}
  ~RecordingUrlOpener() { SetUrlOpener(std::move(previous_)); }
  RecordingUrlOpener(const RecordingUrlOpener&) = delete;
  RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

  bool opens;
  std::vector<QString> opened;

 private:
  UrlOpener previous_;
};

class ScopedMemoryDefaults {
 public:
  ScopedMemoryDefaults()
      : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {}
  ~ScopedMemoryDefaults() { Runtime::SetStandardUserDefaults(std::move(previous_)); }

 private:
  std::unique_ptr<Runtime::IUserDefaults> previous_;
};

// Lets queued calls and timers of up to `milliseconds` run.
inline void ProcessEvents(int milliseconds = 0) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  } while (timer.elapsed() < milliseconds);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
