/*
 * Checks how the provider base joins a root and a suffix into a path and caches it by key, and how
 * wide text becomes UTF-8. CachingProbe only opens CacheAndReturn to the tests; its overrides are
 * stubs that make the class concrete.
 */
#include "fundamentals/SettingsProvider.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fundamentals/TextEncoding.h"

namespace settings_provider_test {

using namespace KyvSoftware;
using namespace KyvSoftware::SettingsProvider;

namespace {

// Reaches the base's cache the way a provider of the application would.
class CachingProbe : public SettingsProviderBase<std::map<std::string, std::wstring>> {
 public:
  using SettingsProviderBase::CacheAndReturn;
  const wchar_t* GetSystemFilePathW(const char*) override { return nullptr; }
  SettingsProviderOwner Clone() const override { return nullptr; }
  void Release() override {}
  bool CheckFileExistsB(const char*) override { return false; }
};

}  // namespace

// A round replaces pairs of equal separators by one, so eight slashes shrink to 4, 2 and 1. Four
// backslashes before srv shrink to one, which then turns into a slash.
TEST(SettingsProviderBase, JoinFoldsDoubledSeparatorsInThreeRounds) {
  struct Case {
    const wchar_t* root;
    const wchar_t* suffix;
    const wchar_t* path;
  } cases[] = {
      {L"/Users/x/", L"/Fonts", L"/Users/x/Fonts"},
      {L"/Users/x", L"/Fonts", L"/Users/x/Fonts"},
      {L"/a///////", L"/b", L"/a/b"},  // eight slashes at the join
      // Backslashes turn into slashes only after the rounds, so this pair stays.
      {L"C:\\data\\", L"/Fonts", L"C:/data//Fonts"},
      {L"\\\\\\\\srv\\share", L"/Fonts", L"/srv/share/Fonts"},
      {L"", L"/System/user.sqlite", L"/System/user.sqlite"},
  };
  for (const Case& c : cases) {
    // A new probe for each case: they share one key, and a filled cache would answer with the
    // first path.
    CachingProbe probe;
    const wchar_t* path = probe.CacheAndReturn("key", c.root, c.suffix);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::wstring(path), c.path) << Utf16ToUtf8(c.root) << " + " << Utf16ToUtf8(c.suffix);
  }
}

TEST(SettingsProviderBase, CachedPathKeepsItsFirstValueAndAddress) {
  CachingProbe probe;
  const wchar_t* first = probe.CacheAndReturn("UsrFontsRootFolder", L"/home/u", L"/Fonts");
  // The many insertions check that a growing cache leaves earlier strings where they are; std::map
  // does not move its nodes.
  for (int i = 0; i < 100; ++i) probe.CacheAndReturn("k" + std::to_string(i), L"/r", L"/s");
  const wchar_t* again = probe.CacheAndReturn("UsrFontsRootFolder", L"/other", L"/Fonts");
  // Compares addresses, not text: callers may hold on to the pointer.
  EXPECT_EQ(again, first);
  EXPECT_EQ(std::wstring(first), L"/home/u/Fonts");
}

TEST(SettingsProvider, MakeNSStringIsUtf8OfTheWideText) {
  EXPECT_EQ(makeNSString(nullptr), "");
  EXPECT_EQ(makeNSString(L""), "");
  EXPECT_EQ(makeNSString(L"/home/J\u00fcrgen/\u20ac/\U0001F9F5"),
            "/home/J\xC3\xBCrgen/\xE2\x82\xAC/\xF0\x9F\xA7\xB5");
}

}  // namespace settings_provider_test
