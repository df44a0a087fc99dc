/*
 * Tests the read-only side of the stores: iterators that return motifs and user fills as records,
 * the MultiIterator that chains several iterators, and the scopes that hold SQLite handles. The
 * fixtures fill small databases and publish their paths through InstallPaths, where the iterator
 * factories look them up. Walk then drives an iterator in the required order: First, then IsDone,
 * CurrentItem and Next until it is done. A store that is absent or unreadable must yield no
 * records rather than an error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "StoreTestSupport.h"
#include "designobjects/databases/RecordIterator.h"
#include "designobjects/databases/Sqlite3Scope.h"
#include "designobjects/databases/StoreRecords.h"
#include "designobjects/databases/StoreTextEncoding.h"

namespace sqlite_iterators_test {

using namespace StoreTests;
using namespace KyvSoftware::Data;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Packed(const Bytes& bytes) {
  char* text = Db_ConvertBinaryToText(bytes.data(), static_cast<int>(bytes.size()));
  // The text is copied into a string first, because the buffer has to go back through Db_FreeText.
  std::string result = text;
  Db_FreeText(text);
  return result;
}

// A motif row: id, category, display order, data text.
std::string MotifRow(int id, int category, int order, const std::string& data) {
  // The data is pasted between single quotes as it stands, so it must not contain one. The values
  // between category and data are the same in each row and are checked once on the first record.
  return "INSERT INTO MotifData VALUES (" + std::to_string(id) + ", " + std::to_string(category) +
         ", 100, 50, 10, 2000, 10, 2000, 30, 0, '" + data + "', " + std::to_string(order) + ");";
}

template <class Record>
std::vector<Record> Walk(IRecordIterator<Record>& iterator) {
  std::vector<Record> records;
  // CurrentItem throws at the end, so IsDone is asked before each read. The iterator is left past
  // its last record, and another walk starts over with First.
  for (iterator.First(); !iterator.IsDone(); iterator.Next()) {
    records.push_back(iterator.CurrentItem());
  }
  return records;
}

std::vector<int> MotifIds(const std::vector<Motifs::Record>& records) {
  std::vector<int> ids;
  for (const auto& record : records) ids.push_back(record.RunMotifID);
  return ids;
}

std::vector<Motifs::Record> MotifsOf(const std::vector<Motifs::Filter>* filters) {
  auto iterator = Motifs::MakeIteratorSqlite(filters);
  EXPECT_NE(iterator, nullptr);
  // The iterator is destroyed on return, so the records must not depend on it or on its open
  // database.
  return Walk(*iterator);
}

class MotifStores : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Db system(File("system.sqlite"));
    system.Exec(kMotifTables);
    system.Exec("INSERT INTO MotifCategories VALUES (1, 'Hearts'), (2, 'Bob''s stars');");
    // Motifs 7 and 3 share display order 2 and are inserted with the higher id first, so only a
    // real sort by id puts 3 in front. Motif 9 names a category that does not exist.
    system.Exec(MotifRow(7, 1, 2, Packed({1, 2, 3})) + MotifRow(3, 1, 2, "") +
                MotifRow(5, 2, 1, Packed(Bytes(9, 0))) + MotifRow(9, 9, 0, "orphan"));
    Db user(File("user.sqlite"));
    user.Exec(kMotifTables);
    user.Exec("INSERT INTO MotifCategories VALUES (5000, 'My Motifs');");
    user.Exec(MotifRow(0, 5000, 0, "AQID"));
  }

  void UseStores(const std::string& system, const std::string& user) {
    InstallPaths({{"SystemMotifsDb", Wide(File(system))}, {"UserMotifsDb", Wide(File(user))}});
  }
};

}  // namespace

TEST_F(MotifStores, SystemRowsComeFirstThenUserRowsEachInDisplayOrder) {
  UseStores("system.sqlite", "user.sqlite");
  const auto records = MotifsOf(nullptr);
  // Display order, then motif id; a motif without its category is not joined.
  EXPECT_EQ(MotifIds(records), (std::vector<int>{5, 3, 7, 0}));
  ASSERT_EQ(records.size(), 4u);
  const Motifs::Record& star = records[0];
  EXPECT_EQ(star.CategoryID, 2);
  EXPECT_EQ(star.CategoryString, "Bob's stars");
  EXPECT_EQ(star.DefaultWidth, 100);
  EXPECT_EQ(star.DefaultHeight, 50);
  EXPECT_EQ(star.MinWidth, 10);
  EXPECT_EQ(star.MaxWidth, 2000);
  EXPECT_EQ(star.MinHeight, 10);
  EXPECT_EQ(star.MaxHeight, 2000);
  EXPECT_EQ(star.DefaultRunLength, 30);
  EXPECT_EQ(star.DataType, 0);
  EXPECT_EQ(star.DisplayOrder, 1);
  EXPECT_EQ(star.DataArray(), Bytes(9, 0));
  // An empty data text decodes to no bytes and is not an error.
  EXPECT_EQ(records[1].DataArray(), Bytes());
  EXPECT_EQ(records[2].DataArray(), (Bytes{1, 2, 3}));
  // SourceStore tells the stores apart: 0 for the system rows and 1 for the user rows.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(records[i].SourceStore, 0);
  EXPECT_EQ(records[3].SourceStore, 1);
  EXPECT_EQ(records[3].CategoryString, "My Motifs");
}

TEST_F(MotifStores, AnUnopenableUserStoreLeavesTheSystemRows) {
  UseStores("system.sqlite", "missing.sqlite");
  const auto records = MotifsOf(nullptr);
  EXPECT_EQ(MotifIds(records), (std::vector<int>{5, 3, 7}));
  for (const auto& record : records) EXPECT_EQ(record.SourceStore, 0);
  EXPECT_FALSE(fs::exists(File("missing.sqlite")));  // reading creates no store
}

TEST_F(MotifStores, AStoreThatCannotBeQueriedYieldsNothingAndTheOtherIsStillRead) {
  { Db(File("empty.sqlite")).Exec("CREATE TABLE Other (x);"); }
  {
    std::FILE* file = std::fopen(File("garbage.sqlite").string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("this is not a database, not at all, not even a little bit of one", file);
    std::fclose(file);
  }
  // One store lacks the expected tables and the other is not a database at all. Both fail when
  // queried, and neither may stop the user store from being read.
  UseStores("empty.sqlite", "user.sqlite");
  EXPECT_EQ(MotifIds(MotifsOf(nullptr)), (std::vector<int>{0}));
  UseStores("garbage.sqlite", "user.sqlite");
  EXPECT_EQ(MotifIds(MotifsOf(nullptr)), (std::vector<int>{0}));
  UseStores("garbage.sqlite", "empty.sqlite");
  EXPECT_TRUE(MotifsOf(nullptr).empty());
}

TEST_F(MotifStores, NoStorePathsGiveAnIteratorThatIsDoneAtOnce) {
  // Covers keys that are not set and keys set to an empty path. The factory still returns an
  // iterator, so callers need no null check.
  for (auto paths : {std::map<std::string, std::wstring>{},
                     std::map<std::string, std::wstring>{{"SystemMotifsDb", L""},
                                                         {"UserMotifsDb", L""}}}) {
    InstallPaths(paths);
    auto iterator = Motifs::MakeIteratorSqlite(nullptr);
    ASSERT_NE(iterator, nullptr);
    // Count gives the number of chained iterators, not of records, and without a path none is
    // added.
    EXPECT_EQ(iterator->Count(), 0u);
    iterator->First();
    EXPECT_TRUE(iterator->IsDone());
    EXPECT_THROW(iterator->CurrentItem(), std::out_of_range);
  }
}

TEST_F(MotifStores, FiltersAreAllAppliedAndANullListEqualsAnEmptyOne) {
  UseStores("system.sqlite", "user.sqlite");
  const std::vector<Motifs::Filter> none;
  EXPECT_EQ(MotifIds(MotifsOf(&none)), MotifIds(MotifsOf(nullptr)));

  // A filter names a column, says whether to compare the number or the text, and then gives both
  // values, of which the other is ignored.
  const std::vector<Motifs::Filter> hearts = {{Motifs::CategoryString, false, 0, "Hearts"}};
  EXPECT_EQ(MotifIds(MotifsOf(&hearts)), (std::vector<int>{3, 7}));

  // Category 1 holds motifs 3 and 7, and the second condition leaves only 7. If the filters were
  // joined by "or", 3 would appear as well.
  const std::vector<Motifs::Filter> both = {{Motifs::CategoryID, true, 1, ""},
                                            {Motifs::RunMotifID, true, 7, ""}};
  EXPECT_EQ(MotifIds(MotifsOf(&both)), (std::vector<int>{7}));

  // A column outside the enumeration is no condition.
  const std::vector<Motifs::Filter> unknown = {{Motifs::ColumnOrder(42), true, 1, ""},
                                               {Motifs::DisplayOrder, true, 2, ""}};
  // The unknown column is dropped and not treated as false, so the display order 2 alone decides
  // and gives 3 and 7.
  EXPECT_EQ(MotifIds(MotifsOf(&unknown)), (std::vector<int>{3, 7}));
}

TEST_F(MotifStores, AFilterTextHoldingQuotesMatchesThatText) {
  UseStores("system.sqlite", "user.sqlite");
  const std::vector<Motifs::Filter> quoted = {{Motifs::CategoryString, false, 0, "Bob's stars"}};
  EXPECT_EQ(MotifIds(MotifsOf(&quoted)), (std::vector<int>{5}));
  const std::vector<Motifs::Filter> hostile = {
      {Motifs::CategoryString, false, 0, "x' OR '1'='1"}};
  // The whole text, quotes included, is one value to compare with. No category has that name, so
  // nothing may match; read as SQL, it would change the condition.
  EXPECT_TRUE(MotifsOf(&hostile).empty());
}

TEST_F(MotifStores, DataIsDecodedOnDemandOnceAndOutlivesTheIterator) {
  UseStores("system.sqlite", "user.sqlite");
  std::vector<Motifs::Record> records = MotifsOf(nullptr);  // the iterator is gone
  // The copy is made before the first decoding. It must still show as decoded afterwards, because
  // copies share one state, while records[0] has its own and stays undecoded.
  const Motifs::Record copy = records[2];
  EXPECT_FALSE(records[2].DataArray.IsDecoded());
  EXPECT_EQ(records[2].DataArray(), (Bytes{1, 2, 3}));
  EXPECT_TRUE(records[2].DataArray.IsDecoded());
  EXPECT_TRUE(copy.DataArray.IsDecoded());  // copies share the decoded bytes
  EXPECT_EQ(copy.DataArray(), (Bytes{1, 2, 3}));
  EXPECT_FALSE(records[0].DataArray.IsDecoded());
  EXPECT_EQ(Motifs::Record().DataArray(), Bytes());
}

TEST_F(MotifStores, CurrentItemAfterTheLastRecordThrows) {
  UseStores("system.sqlite", "user.sqlite");
  auto iterator = Motifs::MakeIteratorSqlite(nullptr);
  iterator->First();
  // Both stores together give four records, so the fourth step moves past the last one.
  for (int i = 0; i < 4; ++i) iterator->Next();
  EXPECT_TRUE(iterator->IsDone());
  try {
    iterator->CurrentItem();
    FAIL() << "no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "The table is empty or at EOF.");
  }
  iterator->Next();  // harmless at the end
  EXPECT_TRUE(iterator->IsDone());
}

namespace {

class UserFillStore : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Db db(File("user.sqlite"));
    db.Exec(kUserFillTable);
    // The rows go in as 12, 4, 9, so reading them by id needs a sort. One row has NULL data, which
    // must come back as an empty byte list.
    db.Exec("INSERT INTO UserFillPattern VALUES (12, 8, 2, '" + Packed({3, 4}) +
            "'), (4, 16, 1, '" + Packed({0, 0, 0}) + "'), (9, 8, 3, NULL);");
    InstallPaths({{"UserFillsDb", Wide(File("user.sqlite"))}});
  }

  static std::vector<std::int64_t> Ids(const std::vector<UserFills::Filter>* filters) {
    std::vector<std::int64_t> ids;
    // Walk returns its records by value, so the loop stays valid after the temporary iterator is
    // gone.
    for (const auto& record : Walk(*UserFills::MakeIteratorSqlite(filters))) {
      ids.push_back(std::get<0>(record));
    }
    return ids;
  }
};

}  // namespace

TEST_F(UserFillStore, RecordsComeByIdWithDecodedData) {
  const auto records = Walk(*UserFills::MakeIteratorSqlite(nullptr));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (UserFills::Record{4, 16, 1, Bytes{0, 0, 0}}));
  EXPECT_EQ(records[1], (UserFills::Record{9, 8, 3, Bytes{}}));  // NULL data
  EXPECT_EQ(records[2], (UserFills::Record{12, 8, 2, Bytes{3, 4}}));
}

TEST_F(UserFillStore, OnlyTheFirstThreeFiltersApply) {
  // All three conditions hold for row 9: width 8, height 3, given here as text, and id 9.
  const std::vector<UserFills::Filter> three = {{UserFills::Width, true, 8, ""},
                                                {UserFills::Height, false, 0, "3"},
                                                {UserFills::ID, true, 9, ""}};
  EXPECT_EQ(Ids(&three), (std::vector<std::int64_t>{9}));
  std::vector<UserFills::Filter> four = three;
  // Contradicts the third filter. If it were applied no row could match, so the unchanged result
  // {9} shows that it is ignored.
  four.push_back({UserFills::ID, true, 12, ""});
  EXPECT_EQ(Ids(&four), (std::vector<std::int64_t>{9}));
  const std::vector<UserFills::Filter> unknown = {{UserFills::ColumnOrder(7), true, 1, ""}};
  EXPECT_EQ(Ids(&unknown), (std::vector<std::int64_t>{4, 9, 12}));
  const std::vector<UserFills::Filter> none;
  EXPECT_EQ(Ids(&none), Ids(nullptr));
}

TEST_F(UserFillStore, WithoutAStoreTheIteratorIsThereAndDoneAtOnce) {
  for (auto paths : {std::map<std::string, std::wstring>{},
                     std::map<std::string, std::wstring>{{"UserFillsDb", L""}},
                     std::map<std::string, std::wstring>{{"UserFillsDb", Wide(File("no.db"))}}}) {
    InstallPaths(paths);
    auto iterator = UserFills::MakeIteratorSqlite(nullptr);
    ASSERT_NE(iterator, nullptr);
    // Unlike the motif factory without paths, this one holds one iterator even when there is no
    // store, and that one is done at once.
    EXPECT_EQ(iterator->Count(), 1u);
    iterator->First();
    EXPECT_TRUE(iterator->IsDone());
    EXPECT_THROW(iterator->CurrentItem(), std::out_of_range);
  }
  EXPECT_FALSE(fs::exists(File("no.db")));
}

namespace {

// Yields its values; counts the steps it was asked for.
class ListIterator final : public IRecordIterator<int> {
 public:
  explicit ListIterator(std::vector<int> values) : m_values(std::move(values)) {}
  void First() override { m_at = 0; }
  bool IsDone() override { return m_at >= m_values.size(); }
  void Next() override {
    // Counts before the range check, so a step asked for at the end is noticed too, although the
    // position stays put.
    ++steps;
    if (m_at < m_values.size()) ++m_at;
  }
  int CurrentItem() override {
    if (IsDone()) throw std::out_of_range(kNoCurrentRecord);
    return m_values[m_at];
  }
  int steps = 0;

 private:
  std::vector<int> m_values;
  std::size_t m_at = 0;
};

}  // namespace

TEST(MultiIterator, PassesOverEmptySubIteratorsWithoutSteppingTheNextOne) {
  MultiIterator<int> multi;
  auto a = std::make_shared<ListIterator>(std::vector<int>{1, 2});
  auto b = std::make_shared<ListIterator>(std::vector<int>{});
  auto c = std::make_shared<ListIterator>(std::vector<int>{3});
  auto d = std::make_shared<ListIterator>(std::vector<int>{});
  multi.Add(b);
  multi.Add(a);
  multi.Add(nullptr);
  multi.Add(b);
  multi.Add(c);
  multi.Add(d);
  // Six calls but five entries: the null is not added, while b counts twice. The order is b, a, b,
  // c, d.
  EXPECT_EQ(multi.Count(), 5u);
  EXPECT_EQ(Walk(multi), (std::vector<int>{1, 2, 3}));
  // Passing over the empty b must not also step c, or its value 3 would be lost. The count is
  // checked before the second walk, which steps c again.
  EXPECT_EQ(c->steps, 1);  // only the step past its one record
  EXPECT_THROW(multi.CurrentItem(), std::out_of_range);
  EXPECT_EQ(Walk(multi), (std::vector<int>{1, 2, 3}));  // First starts over

  MultiIterator<int> empty;
  // With nothing added, First and Next must do no harm, and only CurrentItem throws.
  empty.First();
  EXPECT_TRUE(empty.IsDone());
  empty.Next();
  EXPECT_THROW(empty.CurrentItem(), std::out_of_range);
}

TEST_F(UserFillStore, ScopesOpenReadOnlyAndRefuseAnEmptyPath) {
  // The braces matter: with std::string() in their place, the line would declare a function
  // instead of an object.
  Sqlite3Scope empty(std::string{});
  EXPECT_EQ(empty.Handle(), nullptr);
  EXPECT_NE(empty.Status(), 0);

  Sqlite3Scope missing(Wide(File("absent.sqlite")));
  EXPECT_EQ(missing.Handle(), nullptr);
  EXPECT_NE(missing.Status(), 0);
  EXPECT_FALSE(fs::exists(File("absent.sqlite")));

  Sqlite3Scope store(Wide(File("user.sqlite")));
  ASSERT_NE(store.Handle(), nullptr);
  EXPECT_EQ(store.Status(), 0);
  // Refused because the scope opens the database for reading only, so the rows stay as they are.
  EXPECT_NE(sqlite3_exec(store.Handle(), "DELETE FROM UserFillPattern", nullptr, nullptr, nullptr),
            SQLITE_OK);  // read-only

  // TakeHandle passes ownership on and leaves the old scope with null, so that only the new scope
  // closes the handle.
  Sqlite3Scope taken(store.TakeHandle());
  EXPECT_EQ(store.Handle(), nullptr);
  EXPECT_EQ(taken.Status(), 0);
  EXPECT_EQ(Sqlite3Scope(static_cast<sqlite3*>(nullptr)).Status(), 1);

  // The cache returns the same object for the same path. That also holds for a failed open, so a
  // repeated request gets the stored failure, and callers must check Handle.
  const auto first = Sqlite3ScopeCache::Get(Wide(File("user.sqlite")));
  EXPECT_EQ(Sqlite3ScopeCache::Get(Wide(File("user.sqlite"))), first);
  EXPECT_NE(first->Handle(), nullptr);
  const auto failed = Sqlite3ScopeCache::Get(L"");
  EXPECT_EQ(Sqlite3ScopeCache::Get(L""), failed);  // kept although the open failed
  EXPECT_EQ(failed->Handle(), nullptr);
}

}  // namespace sqlite_iterators_test
