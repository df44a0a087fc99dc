#pragma once
// The application's one delegate: it owns the document controller and the application-
// wide windows (about box, preferences) and actions, and does the start-up work that
// follows launching.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "core/ActionRouter.h"
#include "core/Observable.h"
#include "core/ResponderChainLogger.h"
#include "core/Scheduler.h"
#include "ui/window/DocumentController.h"

class QMessageBox;
class QNetworkReply;
class QObject;

class AppDelegate : public Runtime::KeyValueObservable {
 public:
  // Makes the preferences window; a PreferencesSheet unless another is set.
  using PreferencesSheetFactory = std::function<std::unique_ptr<QWidget>()>;

  // Runs the one-time class set-up, makes the document controller and becomes the
  // shared delegate.
  AppDelegate();
  ~AppDelegate() override;

  // Null before the first delegate was made and after it went.
  static AppDelegate* sharedAppDelegate();
  // Tints the two snap images in the palette's text colour, once each.
  static void templatizeImages();

  DocumentController& documentController() { return m_documentController; }
  DocumentBase* currentDocument() const { return m_documentController.CurrentDocument(); }

  // Schedules the update check 5 s and the per-user folder 0.5 s later.
  void applicationDidFinishLaunching();
  void applicationWillTerminate() {}
  void tryMakeCorvianPlusFyxFolder();

  // Makes the preferences window on first use, then brings it to the front.
  void preferences();
  void setPreferencesSheetFactory(PreferencesSheetFactory factory) { m_preferencesFactory = std::move(factory); }
  QWidget* preferencesSheet() const { return m_preferencesSheet.get(); }
  void resetPreferencesSheet() { m_preferencesSheet.reset(); }

  // The about box, shown without blocking; the same box while it is open.
  QMessageBox* showAboutPanel();
  static QString aboutText();

  // The online help. The sender of launchMireloHelp: is a QObject whose object name is its
  // help identifier (none when empty), or null.
  static bool inHouseHelpEnv();
  void showHelp();
  void launchMireloHelp(QObject* sender);
  // Answers the address handed to the browser. When no browser opens it, an alert over the
  // window (the current document's without one) gives the address; so do the support
  // page and the update alert's site.
  QString launchMireloHelpWithIdentifierOrNil(const std::optional<QString>& identifier, QWidget* over = nullptr);

  // The update check: one request at a time, its result shown 10 ms after it arrived; the
  // start-up check speaks only of an available update.
  void checkForUpdate();
  void checkForUpdateAtStartup();
  void checkForUpdateEx(bool onlyShowUIForUpdateNeeded);
  // The HTTP status, 0 without an answer; a failure names the address asked and why it
  // failed.
  void finishCheckForUpdate(int httpStatus, bool onlyShowUIForUpdateNeeded, const QString& address,
                            const QString& failure);
  bool isCheckingForUpdate() const;
  // Asks first, over the current window; then removes every stored setting, drops the
  // preferences window and announces the default preferences. Values read once per
  // process stay as they were.
  void resetModule();
  void showSupportPage();

  void startShowingResponderChainPeriodically();
  void showFirstResponder(const std::string& previous);

  Runtime::ObservableProperty<std::int8_t> mireloMenuIsVisible{*this, "mireloMenuIsVisible", 0};
  Runtime::ObservableProperty<std::int32_t> isInCheckUpdate{*this, "isInCheckUpdate", 0};

  // The delegate's place in the action chain, after the key window's responders.
  Runtime::IActionTarget* actionTarget() { return &m_actions; }
  // The application's chain: the current document's targets, then the delegate.
  std::vector<Runtime::IActionTarget*> responderChain();

 private:
  void quit();
  void addHelpActions();
  void cancelCheckForUpdate();

  DocumentController m_documentController;
  Runtime::ActionTable m_actions;
  Runtime::DelayedCall m_folderCall;
  std::unique_ptr<Runtime::ResponderChainLogger> m_responderLogger;
  PreferencesSheetFactory m_preferencesFactory;
  std::unique_ptr<QWidget> m_preferencesSheet;
  QPointer<QMessageBox> m_aboutBox;
  // The request in flight; guarded by the lock.
  mutable std::mutex m_checkForUpdateLock;
  QPointer<QNetworkReply> m_checkForUpdateData;
  QMetaObject::Connection m_checkForUpdateArrival;
  Runtime::DelayedCall m_startupCheckCall;
  Runtime::DelayedCall m_finishCheckCall;
};

// The focus chain of the active window, the focused widget first; absent without an
// active window or focused widget.
std::optional<std::vector<std::string>> FocusChainDescriptions();
