#pragma once
// Shared pieces of the Qt tests: a dialog service that answers from a script and records
// what was asked, an in-memory user-defaults store per test, and event processing.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include "core/UserDefaults.h"
#include "ui/DialogService.h"

extern bool g_startedUnderGermanLocale;

struct Alert {
  QString message;
  QString reason;
};

class ScriptedDialogs : public IDialogService {
 public:
  ScriptedDialogs() { SetDialogService(this); }
  ~ScriptedDialogs() override { SetDialogService(nullptr); }

  void ShowAlert(QWidget*, const QString& message, const QString& reason) override {
    alerts.push_back({message, reason});
  }
  SaveChangesAnswer AskToSaveChanges(QWidget*, const QString& documentName) override {
    asked.push_back(documentName);
    if (saveAnswers.empty()) return SaveChangesAnswer::Cancel;
    const SaveChangesAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  QStringList ChooseFilesToOpen(QWidget*, const QString&, QString& folder, const QString&) override {
    openedInFolders.push_back(folder);
    if (endInFolder) folder = *endInFolder;
    return filesToOpen;
  }
  std::optional<QString> ChooseSaveFile(QWidget*, const QString&, const QString& suggested,
                                        const QString&) override {
    suggestedPaths.push_back(suggested);
    return savePath;
  }

  std::vector<Alert> alerts;
  std::vector<QString> asked;
  std::deque<SaveChangesAnswer> saveAnswers;
  QStringList filesToOpen;
  std::vector<QString> openedInFolders;
  std::optional<QString> endInFolder;  // where the user ends up browsing
  std::optional<QString> savePath;
  std::vector<QString> suggestedPaths;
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
