/*
 * Carries a chooser's folder to and from the user defaults as file URL text, changing the caller's
 * folder only when the stored text passes each check.
 */
#include "ui/services/PanelFolders.h"

#include <QUrl>

#include "core/UserDefaults.h"

void SetNSOpenPanelDirectoryURLFromUserDefaultsKey(QString& panelFolder, const std::string& key) {
  const std::optional<Runtime::DefaultsValue> stored = Runtime::StandardUserDefaults().Get(key);
  const std::string* text = stored ? stored->String() : nullptr;
  if (text == nullptr) return;
  const QUrl url(QString::fromStdString(*text), QUrl::StrictMode);
  // A bare path such as "/home/a" has no file scheme, so it is refused here.
  if (!url.isValid() || !url.isLocalFile()) return;
  const QString folder = url.toLocalFile();
  if (!folder.isEmpty()) panelFolder = folder;
}

void SaveDirectoryURLFromNSOpenPanelToUserDefaults(const QString& panelFolder, const std::string& key) {
  if (panelFolder.isEmpty()) return;
  Runtime::StandardUserDefaults().Set(key, QUrl::fromLocalFile(panelFolder).toString().toStdString());
}
