#include "core/ProductFolder.h"

#include <filesystem>
#include <system_error>

namespace Runtime {

bool TryMakeCorvianPlusFyxFolder(IUserDefaults& store, const std::string& homeFolder) {
  const std::optional<DefaultsValue> made = store.Get(kHasMadeHomeFyxFolderKey);
  // A stored true compares equal to the number 1, as the platform's number objects do.
  if (made && ((made->IsNumber() && *made->Number() == 1.0) || (made->IsBool() && *made->Bool()))) return false;
  // An empty home would make the folder in the working folder: skip making it then.
  if (!homeFolder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(homeFolder) / kProductFolderName, ignored);
  }
  store.Set(kHasMadeHomeFyxFolderKey, 1);
  return true;
}

}  // namespace Runtime
