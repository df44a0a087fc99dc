#pragma once
// The built-in settings provider: a fixed table of keys under a system and a user
// data folder, each "KyvSoftware/Corvian+2" inside an application-support root.
#include <map>
#include <string>
#include <vector>

#include "fundamentals/SettingsProvider.h"

namespace KyvSoftware::SettingsProvider {

// The application-support roots the data folders are looked for in. An empty or
// relative root counts as missing.
struct AppSupportRoots {
  std::string user;    // per-user: $XDG_DATA_HOME, else ~/.local/share
  std::string system;  // machine-wide: first entry of $XDG_DATA_DIRS, else /usr/local/share

  static AppSupportRoots FromEnvironment();
};

class DefaultSettingsProvider : public SettingsProviderBase<std::map<std::string, std::wstring>> {
 public:
  // A non-empty, readable "KYV_COMMONCODE_TESTFILES" folder replaces the system folder.
  // The user folder gets "System/user.sqlite" (empty) when missing. Folders that are
  // not found leave their keys unanswered (null), never resolved from "/".
  explicit DefaultSettingsProvider(bool flag);
  DefaultSettingsProvider(bool flag, AppSupportRoots roots);

  const wchar_t* GetSystemFilePathW(const char* key) override;
  // Searches again, then takes over this provider's folders; the cache starts empty.
  SettingsProviderOwner Clone() const override;
  void Release() override;
  bool CheckFileExistsB(const char* key) override;

 private:
  AppSupportRoots m_roots;
  std::wstring m_systemFolder;  // empty when none was found
  std::wstring m_userFolder;    // empty when none was found
  bool m_flag;                  // handed on to clones only
};

SettingsProviderOwner MakeSettingsProvider(bool flag);

// The 27 catalogue keys of the default provider, in catalogue order.
std::vector<std::string> ListOfKyvSettingsProviderKeys();

}  // namespace KyvSoftware::SettingsProvider
