// The engine's stores as the application meets them: its settings provider names no
// file, so the motif, user-fill and border-shape stores are empty and make no file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "designobjects/databases/BorderDatabase.h"
#include "designobjects/databases/MotifDbInterface.h"
#include "designobjects/databases/StoreRecords.h"
#include "designobjects/engines/UserFills.h"
#include "document/ApplicationSettingsProvider.h"

namespace application_stores_test {

namespace {

namespace fs = std::filesystem;

// Runs each test inside a new empty folder that is also the working directory, so a file made
// under a relative name would show up there. The tests use their store first and check the folder
// last.
class ApplicationStoresTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fyx-stores-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Saved before the directory changes, as TearDown has to go back to it.
    previous_ = fs::current_path();
    // A store given a relative or empty name would make its file here.
    fs::current_path(folder_);
    KyvSoftware::RorodIdev::EnableMireloSettingsProvider();
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so that the process is not left in a directory that no
    // longer exists.
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  bool FolderIsEmpty() const { return fs::is_empty(folder_); }

  fs::path folder_;
  fs::path previous_;
};

TEST_F(ApplicationStoresTest, MotifStoresDoNotOpenAndAnswerNoMotifs) {
  void* stores = MTFDb_CreateDBs();
  ASSERT_NE(stores, nullptr);
  // Both opens fail, yet the handle stays usable: the calls below must answer with nothing rather
  // than need an open store.
  EXPECT_FALSE(MTFDb_OpenSystemDb(stores));
  EXPECT_FALSE(MTFDb_OpenUserDb(stores));
  EXPECT_EQ(MTFDb_EnumerateMotifs(stores, nullptr), nullptr);
  char* categories = MTFDb_EnumerateCategories(stores);
  // Either form of no categories is accepted, a null pointer or an empty string.
  EXPECT_TRUE(categories == nullptr || categories[0] == '\0');
  MTFDb_FreeChars(categories);
  EXPECT_EQ(MTFDb_AddCategory(stores, 0, "My Motifs"), -1);
  MTFDb_FreeDBs(stores);
  // Takes no handle, so it can run after the stores are freed; the folder check below covers it
  // too.
  MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty();

  auto motifs = KyvSoftware::Data::Motifs::MakeIteratorSqlite(nullptr);
  ASSERT_NE(motifs, nullptr);
  motifs->First();
  EXPECT_TRUE(motifs->IsDone());
  EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(ApplicationStoresTest, UserFillStoreHasNoPatterns) {
  auto records = KyvSoftware::Data::UserFills::MakeIteratorSqlite(nullptr);
  ASSERT_NE(records, nullptr);
  records->First();
  EXPECT_TRUE(records->IsDone());

  // The lock lives to the end of the test, so fills is used only while it is held.
  KyvSoftware::IUserFills::Lock lock;
  KyvSoftware::IUserFills* fills = lock.get();
  ASSERT_NE(fills, nullptr);
  EXPECT_EQ(fills->GetNumberFillPatterns(), 0);
  EXPECT_TRUE(fills->GetUserFillNumbers(true, 1).empty());
  EXPECT_EQ(fills->GetBitmap(1, true), nullptr);
  EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(ApplicationStoresTest, BorderShapeStoreLoadsNothing) {
  KyvSoftware::Databases::CBorderDatabase::Lock lock;
  KyvSoftware::Databases::CBorderDatabase* shapes = lock.get();
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->GetCount(), 0u);
  EXPECT_EQ(shapes->Load(), KyvSoftware::Databases::CBorderDatabase::kNothingDone);
  EXPECT_EQ(shapes->LoadVetrix(), KyvSoftware::Databases::CBorderDatabase::kNothingDone);
  // Counted again after both loads, which shows that neither added a shape.
  EXPECT_EQ(shapes->GetCount(), 0u);
  EXPECT_TRUE(FolderIsEmpty());
}

}  // namespace

}  // namespace application_stores_test
