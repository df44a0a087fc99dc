/*
 * Checks how SFillStitch reads user fills from the SQLite file named by the UserFillsDb path and
 * turns their numbers into list positions. The store is shared by the whole process, so each test
 * installs its path, writes the table, sets the file time and only then calls BumpUserFillsDB
 * before reading. At the end both tests clear the paths and bump again, so no later reader keeps
 * their rows.
 */
#include "designobjects/fillobjects/FillStitch.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdint>
#include <string>
#include <vector>

#include "designobjects/databases/StoreTestSupport.h"
#include "designobjects/engines/UserFills.h"

namespace fill_stitch_test {

using namespace StoreTests;

namespace {

int ProcessWidePatternCount() {
  KyvSoftware::IUserFills::Lock lock;
  return lock.get()->GetNumberFillPatterns();
}

void SetModTime(const fs::path& path, time_t seconds) {
  utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(path.string().c_str(), &times), 0);
}

class FillStitchStoreTest : public StoreTest {};

}  // namespace

TEST_F(FillStitchStoreTest, BumpUserFillsDBLetsTheStoreSeeAChangedFile) {
  const fs::path path = File("user.sqlite");
  InstallPaths({{"UserFillsDb", Wide(path)}});
  {
    // The inner scope destroys db before the file time is set, so nothing it does on closing can
    // move that time afterwards.
    Db db(path);
    db.Exec(kUserFillTable);
    for (int id : {3, 5}) {
      db.Exec("INSERT INTO UserFillPattern VALUES (" + std::to_string(id) + ", 0, 0, '');");
    }
  }
  SetModTime(path, 1234567);
  ShapeListObjects::SFillStitch::BumpUserFillsDB();
  EXPECT_EQ(ProcessWidePatternCount(), 2);

  { Db(path).Exec("DELETE FROM UserFillPattern WHERE ID = 5;"); }
  SetModTime(path, 1234568);
  EXPECT_EQ(ProcessWidePatternCount(), 2);  // not looked at without a bump
  ShapeListObjects::SFillStitch::BumpUserFillsDB();
  EXPECT_EQ(ProcessWidePatternCount(), 1);

  // Left stale for the next user of the process-wide store.
  InstallPaths({});
  ShapeListObjects::SFillStitch::BumpUserFillsDB();
}

TEST_F(FillStitchStoreTest, UserFillNumbersAndFriendlyIndices) {
  int counts[2] = {-1, -1};
  ShapeListObjects::SFillStitch fill;
  // Without a store the lists are empty.
  ShapeListObjects::SFillStitch::BumpUserFillsDB();
  ShapeListObjects::SFillStitch::GetUserFillNumbers(counts, nullptr, nullptr, nullptr);
  EXPECT_EQ(counts[0], 0);
  fill.pattern = 502;
  EXPECT_EQ(fill.GetFriendlyPatternIndex(100), 502);

  const fs::path path = File("numbers.sqlite");
  InstallPaths({{"UserFillsDb", Wide(path)}});
  {
    Db db(path);
    db.Exec(kUserFillTable);
    // The IDs are out of order and have gaps, yet the numbers come out as a plain run from 501,
    // one per row.
    for (int id : {12, 4, 9}) {
      db.Exec("INSERT INTO UserFillPattern VALUES (" + std::to_string(id) + ", 0, 0, '');");
    }
  }
  SetModTime(path, 2345678);
  ShapeListObjects::SFillStitch::BumpUserFillsDB();

  int numbers[3] = {0, 0, 0};
  ShapeListObjects::SFillStitch::GetUserFillNumbers(counts, numbers, nullptr, nullptr);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(std::vector<int>(numbers, numbers + 3), (std::vector<int>{501, 502, 503}));

  ShapeListObjects::SFillStitch::FillsInformation system, user;
  // Five entries go in and three come out, so the call replaces the list instead of adding to it.
  user.fillNumbers = {1, 2, 3, 4, 5};
  ShapeListObjects::SFillStitch::GetFillsInformation(system, user);
  EXPECT_EQ(user.fillNumbers, (std::vector<std::int32_t>{501, 502, 503}));

  // The result is 100 plus the position in the user list: 502 is second, so 100 + 1 = 101. Numbers
  // outside 501 to 503 come back as they are.
  const struct {
    std::uint32_t pattern;
    int friendly;
  } cases[] = {{502, 101}, {501, 100}, {504, 504}, {3, 3}};
  for (const auto& c : cases) {
    fill.pattern = c.pattern;
    EXPECT_EQ(fill.GetFriendlyPatternIndex(100), c.friendly) << c.pattern;
  }

  // The process-wide store is left stale, so that its next user loads it afresh.
  InstallPaths({});
  ShapeListObjects::SFillStitch::BumpUserFillsDB();
}

}  // namespace fill_stitch_test
