// The delegate's services that reach outside the application: help pages in the user's
// browser, the online update check, the reset of every stored setting and the support page.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include "core/OnlineAddresses.h"
#include "core/OnlineHelp.h"
#include "core/Preferences.h"
#include "core/UpdateCheck.h"
#include "core/UserDefaults.h"
#include "fundamentals/Trace.h"
#include "ui/services/DialogService.h"
#include "ui/services/ExternalServices.h"
#include "ui/window/AppDelegate.h"
#include "ui/window/DocumentWindow.h"
#include "ui/window/ProgramVersion.h"

namespace {

// A service that never answers would keep the menu item disabled for good.
constexpr int kUpdateCheckTimeoutMilliseconds = 30000;
// In seconds, unlike the time-out above, which is in milliseconds.
constexpr double kUpdateCheckResultDelay = 0.01;
// The index of "Open URL" in the button list of SetupRunAlertPanel, where "Close" is 0; the two
// must change together.
constexpr int kOpenURLButton = 1;

void Log(const QString& text) { KyvSoftware::Debugging::TraceAlways0(text.toUtf8().constData()); }

enum class EWithOpenURL { No = 0, Yes = 1 };

// The update check's alert, application-modal; answers the index of the button pressed.
int SetupRunAlertPanel(const QString& informative, EWithOpenURL withOpenURL, AlertStyle style) {
  QStringList buttons{QObject::tr("Close")};
  if (withOpenURL == EWithOpenURL::Yes) buttons << QObject::tr("Open URL");
  return Dialogs().AskWithButtons(nullptr, style, QObject::tr("Update Check"), informative, buttons, 0);
}

// The address in the user's browser; where none can be opened the user is told so over
// the window, with the address to open by hand.
void OpenInBrowser(const QString& address, const QString& failed, QWidget* over) {
  if (OpenUrl(QUrl(address))) return;
  // A window given by the caller wins, then the current document's; with neither, the alert gets a
  // null window.
  if (over == nullptr) {
    if (const AppDelegate* delegate = AppDelegate::sharedAppDelegate()) {
      if (const DocumentBase* document = delegate->currentDocument()) over = document->Window();
    }
  }
  Dialogs().BeginAlertSheet(over, AlertStyle::Warning, failed,
                            QObject::tr("No web browser could be opened for its address:\n%1").arg(address));
}

// Why a check got no usable answer: the service's own answer when it gave one, else the
// network's error. The time-out is the only abort whose end is still heard.
QString UpdateCheckFailure(const QNetworkReply& reply, int httpStatus) {
  // Tested before the network error, since Qt reports an error for statuses such as 404 as well.
  // With the phrase "Not Found" the text ends in "HTTP status 404 (Not Found)."
  if (httpStatus != 0) {
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    return phrase.isEmpty() ? QObject::tr("The service answered with HTTP status %1.").arg(httpStatus)
                            : QObject::tr("The service answered with HTTP status %1 (%2).").arg(httpStatus).arg(phrase);
  }
  // Qt ends a transfer that timed out with this error. 30000 / 1000 makes the text say 30 seconds.
  // An abort by cancelCheckForUpdate does not come here, as it disconnects the signal first.
  if (reply.error() == QNetworkReply::OperationCanceledError) {
    return QObject::tr("No answer came within %1 seconds.").arg(kUpdateCheckTimeoutMilliseconds / 1000);
  }
  if (reply.error() != QNetworkReply::NoError && !reply.errorString().isEmpty()) return reply.errorString();
  return QObject::tr("No answer came.");
}

}  // namespace

void AppDelegate::addHelpActions() {
  m_actions.Add("showHelp:", [this](void*) { showHelp(); });
  // The cast back from void checks nothing: a sender must have been passed as a QObject pointer or
  // null.
  m_actions.Add("launchMireloHelp:", [this](void* sender) { launchMireloHelp(static_cast<QObject*>(sender)); });
  // Unavailable while a check is running, so the user cannot start one that checkForUpdateEx would
  // silently drop.
  m_actions.Add("checkForUpdate:", [this](void*) { checkForUpdate(); }, [this] { return !isCheckingForUpdate(); });
  m_actions.Add("resetModule:", [this](void*) { resetModule(); });
  m_actions.Add("showSupportPage:", [this](void*) { showSupportPage(); });
}

bool AppDelegate::inHouseHelpEnv() { return Runtime::InHouseHelpEnv(); }

void AppDelegate::showHelp() { launchMireloHelpWithIdentifierOrNil(std::nullopt); }

void AppDelegate::launchMireloHelp(QObject* sender) {
  std::optional<QString> identifier;
  if (sender != nullptr && !sender->objectName().isEmpty()) identifier = sender->objectName();
  if (inHouseHelpEnv()) Log(QStringLiteral("KYV_HELP: ") + identifier.value_or(QStringLiteral("nil")));
  // qobject_cast gives null for a null sender and for one that is no widget, such as a menu
  // action; the alert window is then chosen by OpenInBrowser.
  const auto* widget = qobject_cast<const QWidget*>(sender);
  launchMireloHelpWithIdentifierOrNil(identifier, widget != nullptr ? widget->window() : nullptr);
}

QString AppDelegate::launchMireloHelpWithIdentifierOrNil(const std::optional<QString>& identifier, QWidget* over) {
  const bool inHouse = inHouseHelpEnv();
  const std::string base = Runtime::HelpBaseAddress();
  std::optional<std::string> topic;
  if (identifier) topic = identifier->toStdString();
  const QString address = QString::fromStdString(Runtime::HelpPageAddress(base, topic));
  OpenInBrowser(address, QObject::tr("The help page could not be shown."), over);
  // Logged and returned whether or not a browser took the address.
  if (inHouse) Log(QStringLiteral("KYV_HELP: url = ") + address);
  return address;
}

void AppDelegate::checkForUpdate() { checkForUpdateEx(false); }

void AppDelegate::checkForUpdateAtStartup() { checkForUpdateEx(true); }

void AppDelegate::checkForUpdateEx(bool onlyShowUIForUpdateNeeded) {
  std::lock_guard<std::mutex> lock(m_checkForUpdateLock);
  // The reply itself marks a check as running. It stays set until finishCheckForUpdate clears it,
  // so a request during the short delay before the result is dropped too, whichever kind of check
  // came first.
  if (m_checkForUpdateData != nullptr) return;
  const QUrl address(QString::fromStdString(
      Runtime::UpdateCheckAddress(Runtime::UpdateCheckServiceAddress(), FYX_VERSION, FYX_BUILD_NUMBER)));
  QNetworkRequest request(address);
  request.setTransferTimeout(kUpdateCheckTimeoutMilliseconds);
  QNetworkReply* reply = NetworkAccess().get(request);
  m_checkForUpdateData = reply;
  // Reads all it needs from the reply now and passes on copies, so the scheduled call does not
  // depend on the reply still being alive. It takes no lock, because it may run below while this
  // method holds the one that is not recursive.
  const auto arrived = [this, reply, onlyShowUIForUpdateNeeded] {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP answer the attribute is invalid and the code becomes 0, which sends
    // UpdateCheckFailure to the network's error.
    const int code = status.isValid() ? status.toInt() : 0;
    const QString asked = reply->request().url().toString();
    const QString failure = UpdateCheckFailure(*reply, code);
    m_finishCheckCall.Schedule(kUpdateCheckResultDelay, [this, code, onlyShowUIForUpdateNeeded, asked, failure] {
      finishCheckForUpdate(code, onlyShowUIForUpdateNeeded, asked, failure);
    });
  };
  // A reply that has already finished will not signal again, so its result is taken at once;
  // otherwise the check would stay marked as running. The reply is also the connection's context,
  // so the handler goes when the reply does.
  if (reply->isFinished()) {
    arrived();
  } else {
    m_checkForUpdateArrival = QObject::connect(reply, &QNetworkReply::finished, reply, arrived);
  }
}

void AppDelegate::finishCheckForUpdate(int httpStatus, bool onlyShowUIForUpdateNeeded, const QString& address,
                                       const QString& failure) {
  {
    // This block ends before any alert opens. The alerts are modal and keep handling events, and a
    // menu that validates meanwhile calls isCheckingForUpdate(), which would wait forever for a
    // lock held here. With the reply cleared, a new check may also start.
    std::lock_guard<std::mutex> lock(m_checkForUpdateLock);
    if (m_checkForUpdateData != nullptr) m_checkForUpdateData->deleteLater();
    m_checkForUpdateData = nullptr;
  }
  switch (Runtime::AlertForUpdateCheckStatus(httpStatus, onlyShowUIForUpdateNeeded)) {
    case Runtime::UpdateCheckAlert::None:
      return;
    case Runtime::UpdateCheckAlert::UpToDate:
      SetupRunAlertPanel(QObject::tr("Check complete, no update available. Your software is up-to-date."),
                         EWithOpenURL::No, AlertStyle::Informational);
      return;
    case Runtime::UpdateCheckAlert::UpdateAvailable: {
      const QString site = QString::fromUtf8(Runtime::ProductWebSiteAddress());
      const QString text =
          QObject::tr("An update is available.") + QStringLiteral("\n\n") +
          QObject::tr("Please visit %1 to download and install your software.").arg(site);
      // Only the index 1 opens the site; "Close" returns 0 and ends the check.
      if (SetupRunAlertPanel(text, EWithOpenURL::Yes, AlertStyle::Informational) == kOpenURLButton) {
        OpenInBrowser(site, QObject::tr("The product web site could not be shown."), nullptr);
      }
      return;
    }
    case Runtime::UpdateCheckAlert::Failed:
      SetupRunAlertPanel(QObject::tr("An error occurred. Check your internet connection and try again later.") +
                             QStringLiteral("\n\n") +
                             QObject::tr("The update check asked this address:\n%1\n%2").arg(address, failure),
                         EWithOpenURL::No, AlertStyle::Critical);
      return;
  }
}

bool AppDelegate::isCheckingForUpdate() const {
  std::lock_guard<std::mutex> lock(m_checkForUpdateLock);
  // Still true during the 10 ms between the answer and its result.
  return m_checkForUpdateData != nullptr;
}

void AppDelegate::cancelCheckForUpdate() {
  // The order matters. First a result already waiting is dropped, then the finished signal is
  // disconnected, and only then is the request aborted: abort() emits finished, which would
  // otherwise schedule a new result for a delegate that is going away.
  m_finishCheckCall.Cancel();
  std::lock_guard<std::mutex> lock(m_checkForUpdateLock);
  QObject::disconnect(m_checkForUpdateArrival);
  if (m_checkForUpdateData != nullptr) {
    m_checkForUpdateData->abort();
    m_checkForUpdateData->deleteLater();
  }
  m_checkForUpdateData = nullptr;
}

void AppDelegate::resetModule() {
  // The settings are the user's work too: nothing goes unasked.
  QWidget* over = nullptr;
  if (const DocumentBase* document = currentDocument()) over = document->Window();
  const QuestionAnswer answer = Dialogs().AskQuestion(
      over, AlertStyle::Warning, QObject::tr("Do you want to reset all settings?"),
      QObject::tr("Every setting the program keeps returns to its default: the preferences, the export options "
                  "and formats, the folders the choosers open in and the windows' place. This cannot be undone."),
      QObject::tr("Reset"), QObject::tr("Cancel"));
  // Any answer but "Reset" leaves every setting as it was.
  if (answer != QuestionAnswer::First) return;
  Runtime::IUserDefaults& defaults = Runtime::StandardUserDefaults();
  // The store is emptied before the observers hear of it, so one that reads it on the notice finds
  // no old value.
  defaults.RemoveAll();
  defaults.Synchronise();
  // A window still showing the old values must not come back; preferences() makes a new one on its
  // next use.
  if (QWidget* sheet = preferencesSheet()) {
    sheet->hide();
    resetPreferencesSheet();
  }
  // Built from its own defaults, not read from the store.
  const KyvSoftware::RorodIdev::Preferences defaultsNow;
  KyvSoftware::RorodIdev::g_prefsChangesNotify.Notify(defaultsNow);
}

void AppDelegate::showSupportPage() {
  // The same address as the update alert's site; only the text shown on failure differs.
  OpenInBrowser(QString::fromUtf8(Runtime::ProductWebSiteAddress()), QObject::tr("The support page could not be shown."),
                nullptr);
}
