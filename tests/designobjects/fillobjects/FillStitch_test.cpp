#include "designobjects/fillobjects/FillStitch.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <string>

#include "designobjects/databases/StoreTestSupport.h"
#include "designobjects/UserFills.h"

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
}
