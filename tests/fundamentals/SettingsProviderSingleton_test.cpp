/*
 * Exercises the process-wide settings provider reached through Singleton::Lock: the default that
 * the first get installs, the replacement by clone in set, and the exclusion of other threads.
 * TaggedProvider makes ownership visible by counting live instances and noting which provider is
 * installed while the old one is released. An installed provider outlives the test that set it, so
 * the test of the default runs in a child process of its own.
 */
#include "fundamentals/SettingsProviderSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "fundamentals/TextEncoding.h"

namespace settings_provider_singleton_test {

using namespace KyvSoftware;
using namespace KyvSoftware::SettingsProvider;
namespace fs = std::filesystem;

namespace {

// Counts live instances; each clone carries its original's tag.
class TaggedProvider : public ISettingsProvider {
 public:
  explicit TaggedProvider(std::string tag) : m_tag(std::move(tag)) { ++s_live; }
  TaggedProvider(const TaggedProvider& other) : ISettingsProvider(), m_tag(other.m_tag) {
    ++s_live;
  }
  ~TaggedProvider() override { --s_live; }

  const wchar_t* GetSystemFilePathW(const char*) override { return m_path.c_str(); }
  SettingsProviderOwner Clone() const override {
    // The clone has to come from plain new, as make_unique does, because Release ends in delete
    // this.
    return SettingsProviderOwner(std::make_unique<TaggedProvider>(*this).release());
  }
  // Takes the lock again while set runs under the test's lock, which works because the lock is
  // recursive. get_no_init reads the installed provider without creating a default.
  void Release() override {
    // The replacement must already be installed when the previous provider goes.
    s_currentAtRelease = Singleton::Lock().get_no_init();
    // Valid for heap clones only; the local providers that the tests pass to set must never get
    // here.
    delete this;
  }
  bool CheckFileExistsB(const char*) override { return false; }

  const std::string& tag() const { return m_tag; }

  static inline int s_live = 0;
  static inline ISettingsProvider* s_currentAtRelease = nullptr;

 private:
  std::string m_tag;
  std::wstring m_path = L"/tagged";
};

const std::string& TagOf(ISettingsProvider* provider) {
  // The pointer must not be null; a provider of another type makes the cast throw std::bad_cast,
  // which fails the test.
  return dynamic_cast<TaggedProvider&>(*provider).tag();
}

}  // namespace

TEST(SettingsProviderSingleton, FirstGetInstallsTheDefaultProvider) {
  // A fresh process, so that nothing has touched the singleton yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 when each check held, 1 when one failed, 2 when no
  // scratch folder could be made. The environment is set before the first get, so that the default
  // provider sees it.
  EXPECT_EXIT(
      {
        std::string scratch = (fs::temp_directory_path() / "fyx-singleton-XXXXXX").string();
        if (mkdtemp(scratch.data()) == nullptr) std::exit(2);
        setenv("XDG_DATA_HOME", scratch.c_str(), 1);
        setenv("XDG_DATA_DIRS", (scratch + "/none").c_str(), 1);
        unsetenv("KYV_COMMONCODE_TESTFILES");
        bool ok;
        {
          Singleton::Lock lock;
          ok = lock.get_no_init() == nullptr;
          ISettingsProvider* provider = lock.get();
          ok =
              ok && provider != nullptr && lock.get_no_init() == provider && lock.get() == provider;
          const wchar_t* fonts =
              provider ? provider->GetSystemFilePathW("UsrFontsRootFolder") : nullptr;
          ok = ok && fonts && Utf16ToUtf8(fonts) == scratch + "/KyvSoftware/Corvian+2/Fonts";
          ok = ok && provider->GetSystemFilePathW("SysFontsRootFolder") == nullptr;
        }
        fs::remove_all(scratch);
        // Normal exit: the provider is released before its lock is destroyed.
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SettingsProviderSingleton, SetInstallsACloneAndReleasesThePrevious) {
  const int liveBefore = TaggedProvider::s_live;
  {
    TaggedProvider first("first");
    Singleton::Lock lock;
    lock.set(first);
    ISettingsProvider* installed = lock.get_no_init();
    ASSERT_NE(installed, nullptr);
    EXPECT_NE(installed, &first);
    EXPECT_EQ(TagOf(installed), "first");
    EXPECT_EQ(lock.get(), installed);
    // Two more than before: the local first, which stays with its caller, and the clone made of
    // it.
    EXPECT_EQ(TaggedProvider::s_live, liveBefore + 2);

    TaggedProvider second("second");
    // Cleared so that the check below can pass only on what the Release triggered by this set
    // writes.
    TaggedProvider::s_currentAtRelease = nullptr;
    lock.set(second);
    EXPECT_EQ(TagOf(lock.get()), "second");
    EXPECT_EQ(TaggedProvider::s_currentAtRelease, lock.get());
    EXPECT_EQ(TaggedProvider::s_live, liveBefore + 3);  // first, second and one clone

    // Installing the current provider again clones it before letting it go.
    ISettingsProvider* current = lock.get();
    lock.set(*current);
    EXPECT_EQ(TagOf(lock.get()), "second");
    // The old object is still alive while its clone is allocated, so the addresses must differ.
    EXPECT_NE(lock.get(), current);
    EXPECT_EQ(TaggedProvider::s_live, liveBefore + 3);
  }
  EXPECT_EQ(TaggedProvider::s_live, liveBefore + 1);  // only the installed clone is left
}

TEST(SettingsProviderSingleton, LockIsRecursiveAndExcludesOtherThreads) {
  std::atomic<bool> entered{false};
  std::thread other;
  {
    Singleton::Lock outer;
    {
      Singleton::Lock inner;  // the same thread may take it again
      other = std::thread([&] {
        Singleton::Lock lock;
        entered = true;
      });
      // The wait gives the other thread time to get in wrongly. With a working lock the check
      // holds however long it lasts.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_FALSE(entered);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(entered) << "entered while the outer lock was held";
  }
  // Joining inside the outer lock's scope would deadlock, since the other thread waits for that
  // lock.
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace settings_provider_singleton_test
