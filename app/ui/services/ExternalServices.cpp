#include "ui/services/ExternalServices.h"

#include <utility>

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QUrl>

namespace {

QNetworkAccessManager*& InstalledNetwork() {
  static QNetworkAccessManager* installed = nullptr;
  return installed;
}

UrlOpener& InstalledOpener() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

QNetworkAccessManager& NetworkAccess() {
  if (QNetworkAccessManager* installed = InstalledNetwork()) return *installed;
  // Never destroyed: replies may end after their requester, and a manager must not go
  // after the application object.
  static QNetworkAccessManager* plain = new QNetworkAccessManager;
  return *plain;
}

QNetworkAccessManager* SetNetworkAccess(QNetworkAccessManager* manager) {
  return std::exchange(InstalledNetwork(), manager);
}

bool OpenUrl(const QUrl& url) {
  if (const UrlOpener& opener = InstalledOpener()) return opener(url);
  return QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(InstalledOpener(), std::move(opener)); }
