/*
 * Checks how settings keys become file paths under a user and a system data folder, which files
 * and folders the provider makes, what it caches and what a clone takes over. The fixture points
 * both roots into a fresh scratch folder and clears the environment switch that replaces the
 * system folder, so results don't depend on the machine. The folders are settled when a provider
 * is constructed, so a test must prepare the environment and the disk before that. Environment
 * variables belong to the whole process, which rules out running these tests on parallel threads
 * of one process.
 */
#include "fundamentals/DefaultSettingsProvider.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fundamentals/TextEncoding.h"

namespace default_settings_provider_test {

using namespace KyvSoftware;
using namespace KyvSoftware::SettingsProvider;
namespace fs = std::filesystem;

namespace {

// A new, empty folder of its own for each object, removed with all its content at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "fyx-settings-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer, and the path can
    // be taken only afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
  }
  ~ScratchFolder() {
    // With an error code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // A null value clears the variable, which is not the same as setting it to empty text. The old
  // value is copied because the pointer from getenv may not survive the change.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was unset before is unset again and not left empty. Nested scopes on one name
  // must end in reverse order to restore the first value.
  ~ScopedEnv() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Not copied, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

// Lets tests see what the provider cached.
class ProbedProvider : public DefaultSettingsProvider {
 public:
  using DefaultSettingsProvider::DefaultSettingsProvider;
  std::size_t CachedCount() const { return m_cache.size(); }
};

// A missing path becomes text, so that a comparison fails with a readable message instead of
// reading through null.
std::string Narrow(const wchar_t* path) { return path ? Utf16ToUtf8(path) : "(null)"; }

// Makes the parent folders as needed and replaces any earlier content of the file.
void Touch(const fs::path& file, const std::string& content = "") {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// A user root and a system root whose data folder exists, with the test switch cleared.
class DefaultSettingsProviderTest : public testing::Test {
 protected:
  DefaultSettingsProviderTest() : m_noTestFiles("KYV_COMMONCODE_TESTFILES", nullptr) {
    // Only the system side is made here. The user folder is left to the provider, which creates
    // it.
    fs::create_directories(SystemData());
  }
  AppSupportRoots Roots() const {
    return {(m_scratch.path() / "user").string(), (m_scratch.path() / "system").string()};
  }
  fs::path UserData() const { return m_scratch.path() / "user/KyvSoftware/Corvian+2"; }
  fs::path SystemData() const { return m_scratch.path() / "system/KyvSoftware/Corvian+2"; }

  // Declared first, so it exists when the constructor body makes the system folder in it.
  ScratchFolder m_scratch;
  ScopedEnv m_noTestFiles;
};

}  // namespace

TEST_F(DefaultSettingsProviderTest, EveryKeyResolvesUnderItsRoot) {
  // Each row gives a key, its root and what is appended to that root's data folder. Several keys
  // may lead to one file: the fills, motifs and threads of the user all lie in user.sqlite.
  enum Root { System, User };
  struct Case {
    const char* key;
    Root root;
    const char* suffix;
  } cases[] = {
      {"UserFillsDb", User, "/System/user.sqlite"},
      {"SystemMotifsDb", System, "/System/system_mtf.sqlite"},
      {"UserMotifsDb", User, "/System/user.sqlite"},
      {"SystemThreadsDb", System, "/System/system_cdb2.sqlite"},
      {"UserThreadsDb", User, "/System/user.sqlite"},
      {"UsrFontsRootFolder", User, "/Fonts"},
      {"UserMonogramUserDefault", User, "/System/user.emng"},
      {"UsrSystemRootFolder", User, "/System"},
      {"BeadsSystemRootFolder", System, "/Decorations"},
      {"UsrBackgroundRootFolder", User, "/Backgrounds"},
      {"UsrOstrelFontsRootFolder", User, "/Cross/Fonts"},
      {"UsrOstrelPatternsRootFolder", User, "/Cross/Patterns"},
      {"SysProjITH_MorlanesRootFolder", System, "/ProjectDesigns"},
      {"SysProjITH_KyvresRootFolder", System, "/ProjectInTheHoop"},
      {"SysAlternativeColours", System, "/System/AlternativeColour.txt"},
      {"BorderShapes", System, "/System/BorderShapes.bdr"},
      {"VetrixShapes", System, "/System/VetrixShapes.bdr"},
      {"SystemFills", System, "/System/SystemFills.bin"},
      {"SysFillsIconify", System, "/System/SystemFillsIconify.txt"},
      {"SysFontsRootFolder", System, "/Fonts"},
      {"SysFramesRootFolder", System, "/Frames"},
      {"SysFlourishesRootFolder", System, "/Flourishes"},
      {"SysMorlanesRootFolder", System, "/Morlanes"},
      {"SysBackgroundRootFolder", System, "/Backgrounds"},
      {"BeadsDesignsSystemRootFolder", System, "/DecorationDesigns"},
      {"SysMonogramDefault", System, "/System/Default.emng"},
      {"SysMiniPicsFolder", System, "/MiniPics"},
      {"SysOstrelFontsRootFolder", System, "/Cross/Fonts"},
      {"SysOstrelPatternsRootFolder", System, "/Cross/Patterns"},
  };
  DefaultSettingsProvider provider(true, Roots());
  // One provider serves all rows, so the paths cached for earlier keys must not disturb later
  // ones.
  for (const Case& c : cases) {
    const std::string root = (c.root == System ? SystemData() : UserData()).string();
    EXPECT_EQ(Narrow(provider.GetSystemFilePathW(c.key)), root + c.suffix) << c.key;
  }
  // Keys differing only in case are not the same key.
  EXPECT_EQ(provider.GetSystemFilePathW("systemmotifsdb"), nullptr);
  // Our data files carry no passwords.
  const std::string database = (SystemData() / "System/system_mtf.sqlite").string();
  EXPECT_EQ(provider.GetPasswordForFilePath(database.c_str()), nullptr);
}

// The order of the catalogue is checked too. The two SysProjITH_ keys resolve in the test above
// but are not listed, which is why 29 rows there stand against 27 keys here.
TEST_F(DefaultSettingsProviderTest, CatalogueListsTwentySevenKeysThatAllResolve) {
  const std::vector<std::string> expected = {"SystemMotifsDb",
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
  const std::vector<std::string> keys = ListOfKyvSettingsProviderKeys();
  EXPECT_EQ(keys, expected);
  // The system folder already exists and the roots are absolute, so no key can fail for want of a
  // folder.
  DefaultSettingsProvider provider(false, Roots());
  for (const std::string& key : keys)
    EXPECT_NE(provider.GetSystemFilePathW(key.c_str()), nullptr) << key;
}

TEST_F(DefaultSettingsProviderTest, RepeatedKeyGivesTheSamePointerAndUnknownKeysAreNotCached) {
  ProbedProvider provider(true, Roots());
  // The pointer belongs to the provider. It has to stay the same after another key has been added
  // to the cache, so that callers can keep it while the provider lives.
  const wchar_t* first = provider.GetSystemFilePathW("UsrFontsRootFolder");
  ASSERT_NE(first, nullptr);
  provider.GetSystemFilePathW("SystemFills");
  EXPECT_EQ(provider.GetSystemFilePathW("UsrFontsRootFolder"), first);
  // Three lookups but two different keys.
  EXPECT_EQ(provider.CachedCount(), 2u);

  EXPECT_EQ(provider.GetSystemFilePathW("NoSuchKey"), nullptr);
  EXPECT_EQ(provider.GetSystemFilePathW(""), nullptr);
  EXPECT_EQ(provider.GetSystemFilePathW(nullptr), nullptr);
  EXPECT_FALSE(provider.CheckFileExistsB("NoSuchKey"));
  // None of the four misses above left an entry.
  EXPECT_EQ(provider.CachedCount(), 2u);
}

TEST_F(DefaultSettingsProviderTest, UserFolderGetsItsEmptyDatabaseWhichIsNeverOverwritten) {
  const fs::path database = UserData() / "System/user.sqlite";
  {
    DefaultSettingsProvider provider(true, Roots());
    // Construction alone made the folders and the file; no key has been asked for yet. SQLite
    // takes a file of zero bytes as an empty database.
    ASSERT_TRUE(fs::is_regular_file(database));
    EXPECT_EQ(fs::file_size(database), 0u);
    EXPECT_TRUE(provider.CheckFileExistsB("UserFillsDb"));
  }
  // Fifteen bytes of content stand for a database in use; were the file made anew, its size would
  // drop to 0.
  Touch(database, "SQLite format 3");
  DefaultSettingsProvider again(true, Roots());
  EXPECT_EQ(fs::file_size(database), 15u);
}

TEST_F(DefaultSettingsProviderTest, CheckFileExistsFollowsTheFileSystem) {
  DefaultSettingsProvider provider(true, Roots());
  // The path resolves although no file is there. The answers below change with the disk while the
  // provider stays the same, so existence must be looked up on each call and not cached with the
  // path.
  EXPECT_FALSE(provider.CheckFileExistsB("SystemMotifsDb"));
  Touch(SystemData() / "System/system_mtf.sqlite", "x");
  EXPECT_TRUE(provider.CheckFileExistsB("SystemMotifsDb"));
  fs::remove(SystemData() / "System/system_mtf.sqlite");
  EXPECT_FALSE(provider.CheckFileExistsB("SystemMotifsDb"));
}

TEST_F(DefaultSettingsProviderTest, MissingFoldersAnswerNoPathAndAreLogged) {
  // The roots are given as user first, then system, while the log names the system folder first. A
  // relative root counts as no root. In the last row only the system side fails, which must not
  // affect the user side.
  struct Case {
    const char* name;
    AppSupportRoots roots;
    bool userFound;
    const char* log;
  } cases[] = {
      {"no roots",
       {"", ""},
       false,
       "INFO: SettingProvider - couldn't create / find <SysAppSupport> folder\n"
       "INFO: SettingProvider - couldn't create / find <UsrAppSupport> folder\n"},
      {"relative roots",
       {"fyx-relative-user", "fyx-relative-system"},
       false,
       "INFO: SettingProvider - couldn't create / find <SysAppSupport> folder\n"
       "INFO: SettingProvider - couldn't create / find <UsrAppSupport> folder\n"},
      {"system data folder absent",
       {Roots().user, (m_scratch.path() / "nowhere").string()},
       true,
       "INFO: SettingProvider - couldn't create / find <SysAppSupport> folder\n"},
  };
  for (const Case& c : cases) {
    // Capturing starts before the constructor, as that is where the messages are written.
    testing::internal::CaptureStderr();
    ProbedProvider provider(true, c.roots);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.name;
    EXPECT_EQ(provider.GetSystemFilePathW("SystemMotifsDb"), nullptr) << c.name;
    EXPECT_FALSE(provider.CheckFileExistsB("SysFontsRootFolder")) << c.name;
    EXPECT_EQ(provider.GetSystemFilePathW("UsrFontsRootFolder") != nullptr, c.userFound) << c.name;
    // Only the user path that was found is cached; the two system lookups leave nothing.
    EXPECT_EQ(provider.CachedCount(), c.userFound ? 1u : 0u) << c.name;
  }
  // A refused relative root must not appear in the working directory, and a missing system folder
  // is reported but not created.
  EXPECT_FALSE(fs::exists("fyx-relative-user"));
  EXPECT_FALSE(fs::exists(m_scratch.path() / "nowhere"));
}

TEST_F(DefaultSettingsProviderTest, TestFilesSwitchReplacesTheSystemFolder) {
  const fs::path testFiles = m_scratch.path() / "testfiles";
  fs::create_directories(testFiles);
  // A slash at the end of the value is dropped, so the first two rows give the same path. Empty
  // text, a folder that does not exist and an unset variable all fall back to the normal system
  // folder.
  struct Case {
    std::optional<std::string> value;
    std::string systemMotifs;
  } cases[] = {
      {testFiles.string() + "/", testFiles.string() + "/System/system_mtf.sqlite"},
      {testFiles.string(), testFiles.string() + "/System/system_mtf.sqlite"},
      {"", SystemData().string() + "/System/system_mtf.sqlite"},
      {(m_scratch.path() / "absent").string(), SystemData().string() + "/System/system_mtf.sqlite"},
      {std::nullopt, SystemData().string() + "/System/system_mtf.sqlite"},
  };
  for (const Case& c : cases) {
    // Set before the provider is made and restored at the end of each turn, so no row sees the
    // value of the one before.
    ScopedEnv env("KYV_COMMONCODE_TESTFILES", c.value ? c.value->c_str() : nullptr);
    DefaultSettingsProvider provider(true, Roots());
    const std::string name = c.value.value_or("(unset)");
    EXPECT_EQ(Narrow(provider.GetSystemFilePathW("SystemMotifsDb")), c.systemMotifs) << name;
    // The switch leaves the user side alone.
    EXPECT_EQ(Narrow(provider.GetSystemFilePathW("UsrFontsRootFolder")),
              UserData().string() + "/Fonts")
        << name;
  }
  // The switch also stands in when there is no machine-wide root at all.
  ScopedEnv env("KYV_COMMONCODE_TESTFILES", testFiles.c_str());
  // With an empty system root, the folder can come only from the switch.
  DefaultSettingsProvider provider(true, {Roots().user, ""});
  EXPECT_EQ(Narrow(provider.GetSystemFilePathW("SysFontsRootFolder")),
            testFiles.string() + "/Fonts");
}

TEST_F(DefaultSettingsProviderTest, CloneKeepsTheFoldersButNotTheCache) {
  const fs::path first = m_scratch.path() / "first";
  const fs::path second = m_scratch.path() / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  // In an optional, so that the value can be replaced midway. emplace destroys the old guard
  // before making the new one, so each saves and restores the state from before the test.
  std::optional<ScopedEnv> env;
  env.emplace("KYV_COMMONCODE_TESTFILES", first.c_str());
  DefaultSettingsProvider original(true, Roots());
  const wchar_t* originalPath = original.GetSystemFilePathW("SysFramesRootFolder");

  // The switch now names another existing folder: a clone that searched for itself would answer
  // with second instead of first.
  env.emplace("KYV_COMMONCODE_TESTFILES", second.c_str());
  SettingsProviderOwner clone = original.Clone();
  ASSERT_TRUE(clone);
  const wchar_t* clonePath = clone->GetSystemFilePathW("SysFramesRootFolder");
  // Addresses are compared here, not text: the clone keeps its own strings, so its paths do not
  // hang on the original's cache.
  EXPECT_NE(clonePath, originalPath);
  EXPECT_EQ(Narrow(clonePath), first.string() + "/Frames");
}

TEST_F(DefaultSettingsProviderTest, CloneOfAProviderWithoutASystemFolderStaysWithout) {
  // Takes away the folder the fixture made, so that the original finds none.
  fs::remove_all(SystemData());
  // Captured only to keep the expected message out of the test's output.
  testing::internal::CaptureStderr();
  DefaultSettingsProvider original(true, Roots());
  testing::internal::GetCapturedStderr();
  // Back in place before cloning; otherwise the clone would have no system folder in either case
  // and the test would prove nothing.
  fs::create_directories(SystemData());
  SettingsProviderOwner clone = original.Clone();
  // The clone's own search now finds the folder, but it takes the original's.
  EXPECT_EQ(clone->GetSystemFilePathW("SysFontsRootFolder"), nullptr);
  EXPECT_EQ(Narrow(clone->GetSystemFilePathW("UsrFontsRootFolder")),
            UserData().string() + "/Fonts");
}

TEST_F(DefaultSettingsProviderTest, MadeProviderIsReleasedByItsOwner) {
  // MakeSettingsProvider is given no roots, so the user root is steered through the environment,
  // which also keeps the test out of the real data folder.
  ScopedEnv user("XDG_DATA_HOME", Roots().user.c_str());
  SettingsProviderOwner provider = MakeSettingsProvider(false);
  ASSERT_TRUE(provider);
  EXPECT_EQ(Narrow(provider->GetSystemFilePathW("UsrSystemRootFolder")),
            UserData().string() + "/System");
  provider.reset();  // Release; a leak or double free shows under the sanitizer
}

TEST(AppSupportRoots, FromEnvironmentFollowsTheBaseDirectoryVariables) {
  // The user root is XDG_DATA_HOME if that is an absolute path, else .local/share under an
  // absolute HOME, else empty. The system root is the first entry of XDG_DATA_DIRS, or
  // /usr/local/share if the variable is unset or empty. Later entries are not tried: ":/usr/share"
  // starts with an empty entry and "relative:/usr/share" with a relative one, and both give no
  // system root.
  struct Case {
    const char* dataHome;
    const char* home;
    const char* dataDirs;
    const char* user;
    const char* system;
  } cases[] = {
      {"/data/home", "/home/u", "/opt/share:/usr/share", "/data/home", "/opt/share"},
      {nullptr, "/home/u", nullptr, "/home/u/.local/share", "/usr/local/share"},
      {"", "/home/u/", "", "/home/u/.local/share", "/usr/local/share"},
      {"relative/data", "/home/u", ":/usr/share", "/home/u/.local/share", ""},
      {nullptr, nullptr, "relative:/usr/share", "", ""},
      {nullptr, "relative-home", "/usr/share", "", "/usr/share"},
  };
  for (const Case& c : cases) {
    // All three variables are set or cleared in each turn, so nothing from the machine's own
    // environment reaches the result.
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    ScopedEnv dataDirs("XDG_DATA_DIRS", c.dataDirs);
    const AppSupportRoots roots = AppSupportRoots::FromEnvironment();
    const std::string name = std::string(c.dataHome ? c.dataHome : "(unset)") + " | " +
                             (c.home ? c.home : "(unset)") + " | " +
                             (c.dataDirs ? c.dataDirs : "(unset)");
    EXPECT_EQ(roots.user, c.user) << name;
    EXPECT_EQ(roots.system, c.system) << name;
  }
}

}  // namespace default_settings_provider_test
