#pragma once
// Every open and save panel restores its folder from, and stores it to, its own key of
// the user defaults, as a folder URL ("file:///..."). The panel is the folder its chooser
// opens in and ends in (see IDialogService).
#include <string>

#include <QString>

// When the defaults hold a local folder URL under the key, the panel opens there (a
// folder that no longer exists is passed on: the chooser falls back by itself);
// otherwise the panel is left alone.
void SetNSOpenPanelDirectoryURLFromUserDefaultsKey(QString& panelFolder, const std::string& key);
// Stores the panel's folder under the key; an empty folder stores nothing.
void SaveDirectoryURLFromNSOpenPanelToUserDefaults(const QString& panelFolder, const std::string& key);
