/*
 * Checks the store of user-made fill patterns, which is read from an SQLite file. A test writes
 * rows through the fixture, each picture run-length coded and then turned into text, and reads
 * them back through the store. Queries answer from what the last reload read; a bump only asks the
 * next reload to look at the file's time, so the order write, bump, reload matters. The last test
 * reaches the shared store through its lock instead of making its own.
 */
#include "designobjects/engines/UserFills.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTestSupport.h"
#include "designobjects/databases/StoreTextEncoding.h"
#include "graphics/BWMap.h"

namespace user_fills_test {

using namespace StoreTests;
using KyvSoftware::CUserFills;
using KyvSoftware::IUserFills;
using KyvSoftware::Graphics::BWMap;

namespace {

// A pattern whose set pixels tell it apart: a diagonal from (seed mod width, 0).
BWMap Pattern(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  BWMap map;
  map.SetSizeAndClear(width, height);
  // The diagonal wraps at the right edge: with width 9 and seed 9, rows 0 and 9 both set column 0.
  // The width must not be zero.
  for (std::uint32_t y = 0; y < height; ++y) map.SetPixel((seed + y) % width, y);
  return map;
}

std::string StoredText(const BWMap& map) {
  std::vector<std::uint8_t> rle;
  KyvSoftware::Graphics::CompressRLE(map, rle);
  char* text = Db_ConvertBinaryToText(rle.data(), static_cast<int>(rle.size()));
  // The text buffer belongs to the database helper, so it is copied before it is given back to
  // Db_FreeText.
  std::string stored = text;
  Db_FreeText(text);
  return stored;
}

bool SameMap(const std::unique_ptr<BWMap>& a, const BWMap& b) {
  // A missing bitmap compares as different, so a test fails instead of reading through null.
  return a && a->width == b.width && a->height == b.height && a->bits == b.bits;
}

void SetModTime(const fs::path& path, time_t seconds) {
  // Sets access and modification time alike, in whole seconds. A failed ASSERT here leaves only
  // this helper, not the calling test.
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.string().c_str(), &times), 0);
}

class UserFillsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    m_db = File("user.sqlite");
    // Only the path is made known; no table or file is written. A test that adds nothing therefore
    // runs against a missing file.
    InstallPaths({{"UserFillsDb", Wide(m_db)}});
  }

  void AddPattern(Db& db, int id, const BWMap& map) {
    db.Exec("INSERT INTO UserFillPattern VALUES (" + std::to_string(id) + ", " +
            std::to_string(map.width) + ", " + std::to_string(map.height) + ", '" +
            StoredText(map) + "');");
  }

  // Patterns of IDs 4, 9 and 12, written out of order.
  void MakeThreePatterns() {
    Db db(m_db);
    db.Exec(kUserFillTable);
    // Each pattern has a size of its own, so a mix-up shows at once even though all three
    // diagonals start in column 0.
    AddPattern(db, 12, Pattern(12, 5, 12));
    AddPattern(db, 4, Pattern(4, 3, 4));
    AddPattern(db, 9, Pattern(9, 17, 9));
  }

  fs::path m_db;
};

}  // namespace

TEST_F(UserFillsTest, PatternsAreNumberedByPositionOrById) {
  MakeThreePatterns();
  CUserFills fills;
  fills.ReloadIfNeeded();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 3);
  // Positions count from 1 in order of ID and not of insertion: 4, 9 and 12 become 1, 2 and 3,
  // added to the base 500. By ID the base is added to the ID itself.
  EXPECT_EQ(fills.GetUserFillNumbers(true, 500), (std::vector<std::int32_t>{501, 502, 503}));
  EXPECT_EQ(fills.GetUserFillNumbers(false, 500), (std::vector<std::int32_t>{504, 509, 512}));
  EXPECT_EQ(fills.GetUserFillNumbers(true, 0), (std::vector<std::int32_t>{1, 2, 3}));

  EXPECT_TRUE(SameMap(fills.GetBitmap(2, true), Pattern(9, 17, 9)));
  EXPECT_TRUE(SameMap(fills.GetBitmap(9, false), Pattern(9, 17, 9)));
  EXPECT_TRUE(SameMap(fills.GetBitmap(1, true), Pattern(4, 3, 4)));
  EXPECT_TRUE(SameMap(fills.GetBitmap(12, false), Pattern(12, 5, 12)));
  // Position 4 is past the end, position 0 before the first, and no pattern has ID 5; each gives
  // null.
  EXPECT_EQ(fills.GetBitmap(4, true), nullptr);
  EXPECT_EQ(fills.GetBitmap(0, true), nullptr);
  EXPECT_EQ(fills.GetBitmap(5, false), nullptr);
}

TEST_F(UserFillsTest, ARepeatedIdKeepsTheLaterPatternAndItsPosition) {
  {
    Db db(m_db);
    db.Exec(kUserFillTable);
    // Both rows have the same ID and size; only the diagonal, starting in column 1 or 5, tells
    // which was kept.
    AddPattern(db, 4, Pattern(8, 2, 1));
    AddPattern(db, 4, Pattern(8, 2, 5));
    AddPattern(db, 9, Pattern(9, 3, 0));
  }
  CUserFills fills;
  fills.ReloadIfNeeded();
  // Positions count the delivered rows: the replaced first row leaves 501 unused.
  EXPECT_EQ(fills.GetUserFillNumbers(true, 500), (std::vector<std::int32_t>{502, 503}));
  EXPECT_TRUE(SameMap(fills.GetBitmap(4, false), Pattern(8, 2, 5)));
  EXPECT_TRUE(SameMap(fills.GetBitmap(2, true), Pattern(8, 2, 5)));
  EXPECT_TRUE(SameMap(fills.GetBitmap(3, true), Pattern(9, 3, 0)));
  EXPECT_EQ(fills.GetBitmap(1, true), nullptr);
}

TEST_F(UserFillsTest, StoredSizesThatCannotMakeAPictureGiveNoBitmap) {
  {
    Db db(m_db);
    db.Exec(kUserFillTable);
    // In turn a zero width, a negative height, a size far too large and a row without data.
    db.Exec("INSERT INTO UserFillPattern VALUES (1, 0, 5, 'AA'), (2, 5, -1, 'AA'), "
            "(3, 100000, 100000, 'AA'), (4, 3, 2, NULL);");
  }
  CUserFills fills;
  fills.ReloadIfNeeded();
  // The count is of rows read, including those that give no bitmap, so a counted pattern can still
  // return null.
  EXPECT_EQ(fills.GetNumberFillPatterns(), 4);
  EXPECT_EQ(fills.GetBitmap(1, false), nullptr);
  EXPECT_EQ(fills.GetBitmap(2, false), nullptr);
  EXPECT_EQ(fills.GetBitmap(3, false), nullptr);
  // No data: the size stands, every pixel clear.
  const auto empty = fills.GetBitmap(4, false);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->width, 3u);
  EXPECT_EQ(empty->height, 2u);
  // Three pixels fit in one byte per row, so two rows make two zero bytes.
  EXPECT_EQ(empty->bits, std::vector<std::uint8_t>(2, 0));
}

TEST(UserFillBitmap, TheSizeIsBoundedByThePictureLimit) {
  using KyvSoftware::MakeUserFillBitmap;
  const std::vector<std::uint8_t> rle = {0, 2};
  // The limit is 100,000,000 pixels, itself allowed: 10000 x 10000 is made, 10001 x 10000 isn't. 1
  // << 32 would become 0 if cut to 32 bits, and the product of two INT64_MAX would overflow, so
  // neither may slip through the size check.
  const struct {
    std::int64_t width, height;
    bool made;
  } cases[] = {{0, 1, false},           {1, 0, false},          {-3, 4, false},
               {4, -3, false},          {10001, 10000, false},  {100000001, 1, false},
               {1, 100000001, false},   {1ll << 32, 1, false},  {INT64_MAX, INT64_MAX, false},
               {3, 1, true},            {10000, 10000, true},   {100000000, 1, true}};
  for (const auto& c : cases) {
    // The same data serves each case, so the size alone decides the outcome.
    const auto map = MakeUserFillBitmap(c.width, c.height, rle);
    EXPECT_EQ(map != nullptr, c.made) << c.width << " x " << c.height;
  }
  const auto small = MakeUserFillBitmap(3, 1, rle);
  EXPECT_EQ(small->GetPixel(0, 0), 1);
  EXPECT_EQ(small->GetPixel(1, 0), 0);
  EXPECT_EQ(small->GetPixel(2, 0), 0);
}

TEST_F(UserFillsTest, WithoutAStoreEveryQueryIsEmpty) {
  // No entry for the path, an empty path, and a path to a file that doesn't exist.
  for (auto paths : {std::map<std::string, std::wstring>{},
                     std::map<std::string, std::wstring>{{"UserFillsDb", L""}},
                     std::map<std::string, std::wstring>{{"UserFillsDb", Wide(m_db)}}}) {
    InstallPaths(paths);
    CUserFills fills;
    fills.ReloadIfNeeded();
    EXPECT_EQ(fills.GetNumberFillPatterns(), 0);
    EXPECT_TRUE(fills.GetUserFillNumbers(true, 500).empty());
    EXPECT_TRUE(fills.GetUserFillNumbers(false, 500).empty());
    EXPECT_EQ(fills.GetBitmap(1, true), nullptr);
  }
  // SQLite can create a missing file when it opens one; asking for patterns must not leave an
  // empty store behind.
  EXPECT_FALSE(fs::exists(m_db));
}

TEST_F(UserFillsTest, ABumpReloadsOnlyWhenTheFileTimeChanged) {
  CUserFills fills;
  fills.ReloadIfNeeded();  // no file yet: time 0
  fills.BumpForPossibleFillDbChange();
  fills.ReloadIfNeeded();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 0);

  MakeThreePatterns();
  // A set time makes the comparison independent of the clock and of how finely the file system
  // keeps times.
  SetModTime(m_db, 1000000);
  fills.BumpForPossibleFillDbChange();
  fills.ReloadIfNeeded();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 3);

  // Changed content but the same time: two bumps reload nothing.
  { Db(m_db).Exec("DELETE FROM UserFillPattern WHERE ID = 9;"); }
  // The delete changed the file's time, so it is put back; the store then keeps its three patterns
  // although the file holds two.
  SetModTime(m_db, 1000000);
  fills.BumpForPossibleFillDbChange();
  fills.ReloadIfNeeded();
  fills.BumpForPossibleFillDbChange();
  fills.ReloadIfNeeded();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 3);

  SetModTime(m_db, 1000001);
  fills.BumpForPossibleFillDbChange();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 3);  // stale until the next reload
  fills.ReloadIfNeeded();
  EXPECT_EQ(fills.GetNumberFillPatterns(), 2);
  EXPECT_EQ(fills.GetUserFillNumbers(false, 500), (std::vector<std::int32_t>{504, 512}));
}

TEST_F(UserFillsTest, TheLockServesOneStoreLoadedOnFirstUse) {
  MakeThreePatterns();
  SetModTime(m_db, 1'000'000'007);  // a time no other test's store has
  // The pointer from get() is used only while this lock lives.
  IUserFills::Lock lock;
  // The store is process-wide: a test run before this one in the same program may have
  // made it from another file, which only a changed file time makes it read again.
  lock.get()->BumpForPossibleFillDbChange();
  // Asked for again after the bump: nothing here calls ReloadIfNeeded and a query alone stays
  // stale, so get() has to bring the store up to date.
  IUserFills* fills = lock.get();
  ASSERT_NE(fills, nullptr);
  {
    IUserFills::Lock nested;  // recursive on one thread
    EXPECT_EQ(nested.get(), fills);
  }
  EXPECT_EQ(fills->GetNumberFillPatterns(), 3);
  EXPECT_TRUE(SameMap(fills->GetBitmap(2, true), Pattern(9, 17, 9)));
  KyvSoftware::IFills* base = fills;  // one base with the system catalogue
  EXPECT_EQ(base->GetNumberFillPatterns(), 3);
}

}  // namespace user_fills_test
