/*
 * Checks that TryMakeCorvianPlusFyxFolder makes the product folder in a given home folder once and
 * records the attempt in the user defaults. Each test works in its own temporary home with its own
 * in-memory store, both passed in as arguments.
 */
#include "core/ProductFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace Runtime {
namespace product_folder_test {
namespace {

namespace fs = std::filesystem;

class ProductFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and the real path can be
    // taken from pattern only after the call.
    std::string pattern = (fs::temp_directory_path() / "fyx-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
  }
  void TearDown() override { fs::remove_all(home_); }
  fs::path Folder() const { return home_ / kProductFolderName; }

  fs::path home_;
  MemoryUserDefaults store_;
};

TEST_F(ProductFolderTest, FirstLaunchMakesTheFolderAndRemembersIt) {
  EXPECT_TRUE(TryMakeCorvianPlusFyxFolder(store_, home_.string()));
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(*store_.Get(kHasMadeHomeFyxFolderKey), DefaultsValue(1));

  // Deleted by the user: not made again.
  fs::remove(Folder());
  // The stored mark decides, not the folder's absence, so the call returns false and leaves the
  // disk alone.
  EXPECT_FALSE(TryMakeCorvianPlusFyxFolder(store_, home_.string()));
  EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ProductFolderTest, AnyStoredValueButTheNumberOneMakesItAgain) {
  // The mark must be the number 1: the text "1" and other numbers do not count, and each is
  // replaced by 1.
  for (const DefaultsValue& stored : {DefaultsValue(0), DefaultsValue("1"), DefaultsValue(false), DefaultsValue(2.0)}) {
    fs::remove_all(Folder());
    store_.Set(kHasMadeHomeFyxFolderKey, stored);
    EXPECT_TRUE(TryMakeCorvianPlusFyxFolder(store_, home_.string()));
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(*store_.Get(kHasMadeHomeFyxFolderKey), DefaultsValue(1));
  }
}

TEST_F(ProductFolderTest, FailureToMakeItIsIgnoredAndRemembered) {
  // A file where the home folder should be.
  const fs::path notAFolder = home_ / "file";
  { std::FILE* f = std::fopen(notAFolder.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  // True means that an attempt was made, not that the folder exists; the mark is set in both
  // cases, so a failure is not retried.
  EXPECT_TRUE(TryMakeCorvianPlusFyxFolder(store_, notAFolder.string()));
  EXPECT_EQ(*store_.Get(kHasMadeHomeFyxFolderKey), DefaultsValue(1));
}

}  // namespace
}  // namespace product_folder_test
}  // namespace Runtime
