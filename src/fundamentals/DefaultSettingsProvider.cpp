/*
 * Turns keys into full paths under two data folders that are settled once, while the provider is
 * constructed. The environment gives the support roots, FindDataFolder turns them into folders,
 * and a lookup joins the folder of a table entry to its suffix and caches the result. An empty
 * string stands for a missing folder throughout, and lookups that need it answer null.
 * Construction also touches the disk: it tries to make the user folder and an empty user database
 * when they are missing.
 */
#include "fundamentals/DefaultSettingsProvider.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "fundamentals/TextEncoding.h"
#include "fundamentals/Trace.h"

namespace fs = std::filesystem;

namespace KyvSoftware::SettingsProvider {

namespace {

enum class Root { System, User };

// The suffix brings its own leading '/', because the folder it is joined to is not given a
// trailing one.
struct KeyEntry {
  const char* key;
  Root root;
  const wchar_t* suffix;
};

// The three user databases are one file.
constexpr KeyEntry kKeyTable[] = {
    {"UserFillsDb", Root::User, L"/System/user.sqlite"},
    {"SystemMotifsDb", Root::System, L"/System/system_mtf.sqlite"},
    {"UserMotifsDb", Root::User, L"/System/user.sqlite"},
    {"SystemThreadsDb", Root::System, L"/System/system_cdb2.sqlite"},
    {"UserThreadsDb", Root::User, L"/System/user.sqlite"},
    {"UsrFontsRootFolder", Root::User, L"/Fonts"},
    {"UserMonogramUserDefault", Root::User, L"/System/user.emng"},
    {"UsrSystemRootFolder", Root::User, L"/System"},
    {"BeadsSystemRootFolder", Root::System, L"/Decorations"},
    {"UsrBackgroundRootFolder", Root::User, L"/Backgrounds"},
    {"UsrOstrelFontsRootFolder", Root::User, L"/Cross/Fonts"},
    {"UsrOstrelPatternsRootFolder", Root::User, L"/Cross/Patterns"},
    {"SysProjITH_MorlanesRootFolder", Root::System, L"/ProjectDesigns"},
    {"SysProjITH_KyvresRootFolder", Root::System, L"/ProjectInTheHoop"},
    {"SysAlternativeColours", Root::System, L"/System/AlternativeColour.txt"},
    {"BorderShapes", Root::System, L"/System/BorderShapes.bdr"},
    {"VetrixShapes", Root::System, L"/System/VetrixShapes.bdr"},
    {"SystemFills", Root::System, L"/System/SystemFills.bin"},
    {"SysFillsIconify", Root::System, L"/System/SystemFillsIconify.txt"},
    {"SysFontsRootFolder", Root::System, L"/Fonts"},
    {"SysFramesRootFolder", Root::System, L"/Frames"},
    {"SysFlourishesRootFolder", Root::System, L"/Flourishes"},
    {"SysMorlanesRootFolder", Root::System, L"/Morlanes"},
    {"SysBackgroundRootFolder", Root::System, L"/Backgrounds"},
    {"BeadsDesignsSystemRootFolder", Root::System, L"/DecorationDesigns"},
    {"SysMonogramDefault", Root::System, L"/System/Default.emng"},
    {"SysMiniPicsFolder", Root::System, L"/MiniPics"},
    {"SysOstrelFontsRootFolder", Root::System, L"/Cross/Fonts"},
    {"SysOstrelPatternsRootFolder", Root::System, L"/Cross/Patterns"},
};

bool IsUsableRoot(const std::string& root) { return !root.empty() && root.front() == '/'; }

// The error_code overload makes a missing or unreachable path answer false instead of throwing.
bool IsReadableFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error) && access(path.c_str(), R_OK) == 0;
}

// A root of "/usr/local/share" gives "/usr/local/share/KyvSoftware/Corvian+2".
fs::path DataFolderIn(const std::string& root) {
  return fs::path(root) / "KyvSoftware" / "Corvian+2";
}

// The two kinds differ: the user folder is created on demand, while the system folder must already
// exist. Empty means that no candidate was a readable folder.
std::string FindDataFolder(Root kind, const AppSupportRoots& roots) {
  if (kind == Root::System) {
    // The test folder is used as it stands, without "KyvSoftware/Corvian+2" below it. If it is not
    // readable, the search goes on with the system root.
    const char* testFiles = std::getenv("KYV_COMMONCODE_TESTFILES");
    if (testFiles != nullptr && IsReadableFolder(testFiles)) return testFiles;
  } else if (IsUsableRoot(roots.user)) {
    const fs::path candidate = DataFolderIn(roots.user);
    std::error_code ignored;
    // Making "System" makes its parents too. The error can be ignored because the readability
    // check that follows decides, so an existing folder that is read-only is still accepted.
    fs::create_directories(candidate / "System", ignored);
    if (IsReadableFolder(candidate.string())) return candidate.string();
  }
  if (kind == Root::System && IsUsableRoot(roots.system)) {
    const fs::path candidate = DataFolderIn(roots.system);
    if (IsReadableFolder(candidate.string())) return candidate.string();
  }
  Debugging::TraceAlways("INFO: SettingProvider - couldn't create / find %s folder\n",
                         kind == Root::User ? "<UsrAppSupport>" : "<SysAppSupport>", 0, 0, 0);
  return {};
}

// Only absolute paths count: a relative one would resolve against the working folder.
std::string AbsoluteOrEmpty(const char* path) {
  return path != nullptr && path[0] == '/' ? std::string(path) : std::string();
}

}  // namespace

AppSupportRoots AppSupportRoots::FromEnvironment() {
  AppSupportRoots roots;
  roots.user = AbsoluteOrEmpty(std::getenv("XDG_DATA_HOME"));
  if (roots.user.empty()) {
    const std::string home = AbsoluteOrEmpty(std::getenv("HOME"));
    if (!home.empty()) roots.user = (fs::path(home) / ".local" / "share").string();
  }
  // Unset and empty mean the same here and give the default. Otherwise the text up to the first
  // colon counts: "/opt/share:/usr/share" gives "/opt/share", and a relative first entry leaves
  // the system root empty.
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  if (dirs == nullptr || dirs[0] == '\0') {
    roots.system = "/usr/local/share";
  } else {
    const std::string first(dirs, std::strcspn(dirs, ":"));
    roots.system = AbsoluteOrEmpty(first.c_str());
  }
  return roots;
}

DefaultSettingsProvider::DefaultSettingsProvider(bool flag)
    : DefaultSettingsProvider(flag, AppSupportRoots::FromEnvironment()) {}

// The roots are kept after the search because Clone hands them to the new provider.
DefaultSettingsProvider::DefaultSettingsProvider(bool flag, AppSupportRoots roots)
    : m_roots(std::move(roots)), m_flag(flag) {
  m_systemFolder = ExpandUtf8<wchar_t>(FindDataFolder(Root::System, m_roots));
  const std::string userFolder = FindDataFolder(Root::User, m_roots);
  m_userFolder = ExpandUtf8<wchar_t>(userFolder);
  // With an empty folder the paths below would be relative and land in the working folder.
  if (userFolder.empty()) return;
  const fs::path system = fs::path(userFolder) / "System";
  std::error_code ignored;
  fs::create_directories(system, ignored);
  const fs::path database = system / "user.sqlite";
  if (!fs::exists(database, ignored)) {
    // Appending never truncates a database that appeared meanwhile.
    std::ofstream create(database, std::ios::binary | std::ios::app);
  }
}

// Null covers a null key, an unknown key and a key whose folder was not found. A path that is
// returned has not been checked for existence; CheckFileExistsB does that.
const wchar_t* DefaultSettingsProvider::GetSystemFilePathW(const char* key) {
  if (key == nullptr) return nullptr;
  if (const auto cached = m_cache.find(key); cached != m_cache.end()) {
    return cached->second.c_str();
  }
  for (const KeyEntry& entry : kKeyTable) {
    if (std::strcmp(entry.key, key) != 0) continue;
    const std::wstring& root = entry.root == Root::System ? m_systemFolder : m_userFolder;
    // Without its folder the suffix alone would name a place under "/".
    if (root.empty()) return nullptr;
    return CacheAndReturn(key, root, entry.suffix);
  }
  return nullptr;
}

// The constructor searches with the saved roots, but the folders are then overwritten, so the
// clone answers with the same paths even if the environment or the disk has changed since.
SettingsProviderOwner DefaultSettingsProvider::Clone() const {
  auto clone = std::make_unique<DefaultSettingsProvider>(m_flag, m_roots);
  clone->m_systemFolder = m_systemFolder;
  clone->m_userFolder = m_userFolder;
  return SettingsProviderOwner(clone.release());
}

// Valid only for a provider made with new, as Clone and MakeSettingsProvider do; nothing may use
// the object afterwards.
void DefaultSettingsProvider::Release() { delete this; }

// Existence is judged by opening for reading, so a file that exists but may not be read answers
// false.
bool DefaultSettingsProvider::CheckFileExistsB(const char* key) {
  const wchar_t* path = GetSystemFilePathW(key);
  if (path == nullptr || path[0] == 0) return false;
  return std::ifstream(makeNSString(path), std::ios::binary).is_open();
}

SettingsProviderOwner MakeSettingsProvider(bool flag) {
  return SettingsProviderOwner(std::make_unique<DefaultSettingsProvider>(flag).release());
}

// Kept by hand beside kKeyTable, in its own order. The two SysProjITH keys resolve through the
// table but are not listed here, and a key added to the table does not appear until it is added
// here too.
std::vector<std::string> ListOfKyvSettingsProviderKeys() {
  return {"SystemMotifsDb",
          "UserMotifsDb",
          "SystemThreadsDb",
          "UserThreadsDb",
          "BorderShapes",
          "VetrixShapes",
          "SystemFills",
          "UserFillsDb",
          "SysFillsIconify",
          "SysFontsRootFolder",
          "UsrFontsRootFolder",
          "SysFramesRootFolder",
          "SysFlourishesRootFolder",
          "SysMorlanesRootFolder",
          "SysBackgroundRootFolder",
          "UsrBackgroundRootFolder",
          "SysAlternativeColours",
          "SysMonogramDefault",
          "UserMonogramUserDefault",
          "UsrSystemRootFolder",
          "BeadsSystemRootFolder",
          "BeadsDesignsSystemRootFolder",
          "SysMiniPicsFolder",
          "SysOstrelFontsRootFolder",
          "UsrOstrelFontsRootFolder",
          "SysOstrelPatternsRootFolder",
          "UsrOstrelPatternsRootFolder"};
}

}  // namespace KyvSoftware::SettingsProvider
