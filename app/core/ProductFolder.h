#pragma once
// The per-user product folder "Corvian+FYX" in the home folder, made once per account.
#include <string>

#include "core/UserDefaults.h"

namespace Runtime {

inline constexpr const char* kProductFolderName = "Corvian+FYX";
inline constexpr const char* kHasMadeHomeFyxFolderKey = "hasMadeHomeFyxFolder";

// Unless the store holds the number 1 (or true) under "hasMadeHomeFyxFolder", makes the folder
// (with its parents; a failure is ignored) and stores 1. Answers whether it tried.
bool TryMakeCorvianPlusFyxFolder(IUserDefaults& store, const std::string& homeFolder);

}  // namespace Runtime
