/*
 * Tests the editable motif stores, first through the CMotifDBEx class and then through the MTFDb_
 * functions that take an opaque handle. One object can hold several SQLite databases, which are
 * addressed by index in the order they were opened. Each test opens files through paths from the
 * StoreTest fixture, edits them and reads the result back as category text or as a motif list that
 * ends with a null pointer. Lists and texts must be released through their own free functions,
 * which MotifList and FreeChars take care of.
 */
#include "designobjects/databases/MotifDBEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StoreTestSupport.h"
#include "designobjects/databases/MotifDbInterface.h"
#include "designobjects/databases/StoreTextEncoding.h"

namespace motif_db_ex_test {

using namespace StoreTests;
using KyvSoftware::Data::CMotifDBEx;
using KyvSoftware::Data::DefaultUserMotif;

namespace {

// Releases the list through the interface that made it. unique_ptr does not call a deleter for a
// null pointer, so a failed enumeration needs no special case.
struct FreeMotifs {
  void operator()(MTFDb_Motif** motifs) const { MTFDb_FreeMotifs(motifs); }
};
using MotifList = std::unique_ptr<MTFDb_Motif*[], FreeMotifs>;

struct FreeChars {
  void operator()(char* text) const { MTFDb_FreeChars(text); }
};

// Each line reads database index, category id and text, as in "0;5000;My Motifs". The enumeration
// must not return null here, because a std::string cannot be built from it. The string is copied
// before the buffer is freed.
std::string CategoryText(CMotifDBEx& dbs) {
  std::unique_ptr<char[], FreeChars> text(dbs.EnumerateCategories());
  return text.get();
}

// Walks up to the null terminator, so an empty list gives no ids. The list itself must not be
// null, which callers check first where that can happen.
std::vector<int> Ids(const MotifList& motifs) {
  std::vector<int> ids;
  for (MTFDb_Motif** motif = motifs.get(); *motif != nullptr; ++motif) {
    ids.push_back((*motif)->runMotifID);
  }
  return ids;
}

// An id of -1 leaves the choice to the database. The size limits all differ, so that mixed-up
// columns are noticed. Only the pointer to the category text is kept, so the text must outlive the
// motif; the callers pass literals.
MTFDb_Motif Motif(std::int32_t id, const char* category, std::int32_t categoryId = -1) {
  MTFDb_Motif motif{};
  motif.runMotifID = id;
  motif.categoryID = categoryId;
  motif.categoryString = category;
  motif.defaultWidth = 200;
  motif.defaultHeight = 100;
  motif.minWidth = 1;
  motif.maxWidth = 400;
  motif.minHeight = 2;
  motif.maxHeight = 300;
  motif.defaultRunLength = 25;
  motif.dataType = 3;
  motif.dataArray = "@AQ==";
  motif.displayOrder = 4.0;
  return motif;
}

class MotifEditing : public StoreTest {
 protected:
  std::wstring PathOf(const std::string& name) const { return Wide(File(name)); }
};

}  // namespace

// Opening a new file with the kind "User" creates the tables, the category 5000 and one motif with
// id 0. Listed motifs carry the category id but a null category text.
TEST_F(MotifEditing, AnEmptyUserStoreIsSeededWithTheDefaultMotif) {
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
  EXPECT_EQ(CategoryText(dbs), "0;5000;My Motifs\n");

  MotifList motifs(dbs.EnumerateMotifs("My Motifs"));
  ASSERT_NE(motifs, nullptr);
  ASSERT_EQ(Ids(motifs), (std::vector<int>{0}));
  const MTFDb_Motif& motif = *motifs[0];
  EXPECT_EQ(motif.categoryID, 5000);
  EXPECT_EQ(motif.categoryString, nullptr);
  EXPECT_EQ(motif.defaultWidth, 318);
  EXPECT_EQ(motif.defaultHeight, 173);
  EXPECT_EQ(motif.minWidth, 10);
  EXPECT_EQ(motif.maxWidth, 2000);
  EXPECT_EQ(motif.minHeight, 10);
  EXPECT_EQ(motif.maxHeight, 2000);
  EXPECT_EQ(motif.defaultRunLength, 30);
  EXPECT_EQ(motif.dataType, 0);
  EXPECT_EQ(motif.displayOrder, 0.0);
  EXPECT_STREQ(motif.dataArray, DefaultUserMotif().dataArray);
}

TEST(DefaultUserMotif, HoldsOneWaveOf146Points) {
  const char* text = DefaultUserMotif().dataArray;
  // The two lengths belong together: 1318 bytes are 4 for the count plus 146 * 9 for the points.
  // They fill 440 groups of three, the last one only partly, and 440 * 4 is 1760 characters.
  EXPECT_EQ(std::strlen(text), 1760u);
  std::uint64_t count = 0;
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> bytes(
      Db_ConvertTextToBinary(text, count), Db_FreeBinary);
  ASSERT_EQ(count, 1318u);
  // Puts four bytes together from the highest address down, which reads them as little-endian. The
  // final cast turns large values back into negative ones, which coordinates such as -86 need.
  const auto read32 = [&bytes](std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes.get()[at + i];
    return static_cast<std::int32_t>(value);
  };
  ASSERT_EQ(read32(0), 146);
  // The minimum starts far above and the maximum far below the expected values, so the first point
  // replaces all four.
  int minX = 1 << 30, maxX = -minX, minY = minX, maxY = -minX;
  for (std::size_t i = 0; i < 146; ++i) {
    // Nine bytes per point, after the 4-byte count: x, y and a flag. The last point starts at 4 +
    // 145 * 9 = 1309 and ends with the data at 1318.
    const std::size_t at = 4 + i * 9;
    const int x = read32(at), y = read32(at + 4);
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    EXPECT_EQ(bytes.get()[at + 8], 1) << i;
    if (i == 0) {
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));
    }
    if (i == 145) {
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(317, 0));
    }
  }
  // The extent matches the default size of the seeded motif: 317 - (-1) = 318 wide and 87 - (-86)
  // = 173 high.
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(maxX, 317);
  EXPECT_EQ(minY, -86);
  EXPECT_EQ(maxY, 87);
}

TEST_F(MotifEditing, AnEmptySystemStoreGetsTheTablesOnly) {
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenDb(PathOf("system.sqlite"), "System"));
  EXPECT_EQ(CategoryText(dbs), "");
  MotifList all(dbs.EnumerateMotifs(nullptr));
  // With a database open, an empty result is a list that holds only its terminator. Null is kept
  // for cases such as no open database or an unknown category.
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all[0], nullptr);
  Db db(File("system.sqlite"));
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                      "('MotifData', 'MotifCategories')"),
            "2");
}

TEST_F(MotifEditing, AStoreIsSeededOnlyWhenItsTablesAreCreated) {
  {
    CMotifDBEx dbs;
    ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
    // Deletes the seeded motif and then closes the store at the end of the block. On reopening,
    // the tables exist already, so the default must not come back.
    ASSERT_TRUE(dbs.DeleteMotif(0, 0));
  }
  CMotifDBEx again;
  ASSERT_TRUE(again.OpenDb(PathOf("user.sqlite"), "User"));
  MotifList mine(again.EnumerateMotifs("My Motifs"));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine[0], nullptr);  // an empty category: only the terminator
  EXPECT_EQ(MotifList(again.EnumerateMotifs("Nobody's")), nullptr);
}

TEST_F(MotifEditing, DatabasesAreNumberedInOpeningOrder) {
  CMotifDBEx dbs;
  EXPECT_EQ(MotifList(dbs.EnumerateMotifs(nullptr)), nullptr);  // nothing open
  EXPECT_EQ(CategoryText(dbs), "");
  ASSERT_TRUE(dbs.OpenDb(PathOf("system.sqlite"), "System"));
  ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
  // The requested id 7 is free, so it is used and returned. The user store was opened second and
  // therefore appears with index 1.
  EXPECT_EQ(dbs.AddCategory(0, Motif(-1, "Leaves", 7)), 7);
  EXPECT_EQ(CategoryText(dbs), "0;7;Leaves\n1;5000;My Motifs\n");

  // The first database holding the category is listed; null lists database 0.
  MotifList mine(dbs.EnumerateMotifs("My Motifs"));
  EXPECT_EQ(Ids(mine), (std::vector<int>{0}));
  MotifList all(dbs.EnumerateMotifs(nullptr));
  EXPECT_TRUE(Ids(all).empty());

  std::vector<std::shared_ptr<std::string>> names;
  // The calls append to the same vector. The last argument decides whether the id and a semicolon
  // precede the text, and an index past the last database adds nothing.
  dbs.EnumerateCategories(1, names, false);
  dbs.EnumerateCategories(0, names, true);
  dbs.EnumerateCategories(2, names, true);  // beyond: nothing
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(*names[0], "My Motifs");
  EXPECT_EQ(*names[1], "7;Leaves");
}

TEST_F(MotifEditing, AddingFilesMotifsUnderTheirCategoryText) {
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
  ASSERT_TRUE(dbs.AddMotif(0, Motif(10, "My Motifs")));  // an existing text keeps its id
  ASSERT_TRUE(dbs.AddMotif(0, Motif(-1, "Bob's 'best'")));  // new text, new category
  ASSERT_TRUE(dbs.AddMotif(0, Motif(12, nullptr, 5000)));  // no text: filed by id
  // Without a category text the motif is filed by its category id, and a negative one is refused.
  EXPECT_FALSE(dbs.AddMotif(0, Motif(13, nullptr, -3)));

  EXPECT_EQ(CategoryText(dbs), "0;5000;My Motifs\n0;5001;Bob's 'best'\n");
  MotifList mine(dbs.EnumerateMotifs("My Motifs"));
  EXPECT_EQ(Ids(mine), (std::vector<int>{0, 10, 12}));
  MotifList best(dbs.EnumerateMotifs("Bob's 'best'"));
  ASSERT_EQ(Ids(best).size(), 1u);
  const MTFDb_Motif& chosen = *best[0];
  // The highest id at that moment was 10, since motif 12 was added only afterwards, so the
  // database chose 11. In the same way the new category got 5001, one above 5000.
  EXPECT_EQ(chosen.runMotifID, 11);  // chosen by the database
  EXPECT_EQ(chosen.categoryID, 5001);
  EXPECT_EQ(chosen.defaultWidth, 200);
  EXPECT_EQ(chosen.defaultHeight, 100);
  EXPECT_EQ(chosen.minWidth, 1);
  EXPECT_EQ(chosen.maxWidth, 400);
  EXPECT_EQ(chosen.minHeight, 2);
  EXPECT_EQ(chosen.maxHeight, 300);
  EXPECT_EQ(chosen.defaultRunLength, 25);
  EXPECT_EQ(chosen.dataType, 3);
  EXPECT_STREQ(chosen.dataArray, "@AQ==");
  EXPECT_EQ(chosen.displayOrder, 4.0);

  EXPECT_FALSE(dbs.AddMotif(0, Motif(10, "My Motifs")));  // the id is taken
  EXPECT_FALSE(dbs.AddMotif(1, Motif(20, "My Motifs")));  // no such database
  EXPECT_EQ(dbs.AddCategory(1, Motif(-1, "x")), -1);
}

TEST_F(MotifEditing, AMotifWhoseCategoryCannotBeMadeIsNotAdded) {
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
  // A new text with the id of "My Motifs": the category insert fails.
  EXPECT_FALSE(dbs.AddMotif(0, Motif(30, "Clash", 5000)));
  // A taken category id gives 0, whereas a database index that does not exist gives -1.
  EXPECT_EQ(dbs.AddCategory(0, Motif(-1, "Clash", 5000)), 0);
  EXPECT_EQ(CategoryText(dbs), "0;5000;My Motifs\n");
  Db db(File("user.sqlite"));
  // Counts the rows through a separate connection. Only the seeded motif may be there, so the
  // failed category must also have stopped the motif insert.
  EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM MotifData"), "1");
}

TEST_F(MotifEditing, UpdateAndDeleteAnswerWhetherAMotifChanged) {
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenDb(PathOf("user.sqlite"), "User"));
  // The apostrophe checks that the text is stored as a value and does not end an SQL literal.
  EXPECT_TRUE(dbs.UpdateMotifData(0, 0, "it's new"));
  MotifList mine(dbs.EnumerateMotifs("My Motifs"));
  EXPECT_STREQ(mine[0]->dataArray, "it's new");
  EXPECT_FALSE(dbs.UpdateMotifData(0, -1, "x"));
  EXPECT_FALSE(dbs.UpdateMotifData(0, 77, "x"));  // no such motif
  EXPECT_FALSE(dbs.UpdateMotifData(0, 0, nullptr));
  EXPECT_FALSE(dbs.UpdateMotifData(3, 0, "x"));

  EXPECT_FALSE(dbs.DeleteMotif(0, 77));
  EXPECT_FALSE(dbs.DeleteMotif(3, 0));
  EXPECT_TRUE(dbs.DeleteMotif(0, 0));
  // The second delete finds no row, so the answer is false although the statement itself is valid.
  EXPECT_FALSE(dbs.DeleteMotif(0, 0));
}

TEST_F(MotifEditing, OpeningFailsCleanly) {
  CMotifDBEx dbs;
  EXPECT_FALSE(dbs.OpenDb(L"", "User"));
  EXPECT_FALSE(dbs.OpenDb(PathOf("no-such-folder/user.sqlite"), "User"));
  {
    std::FILE* file = std::fopen(File("garbage.sqlite").string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // SQLite reads a file only when it is first needed, so opening garbage may seem to succeed at
    // first. OpenDb must still return false and must not count the database.
    std::fputs("this is not a database, not at all, not even a little bit of one", file);
    std::fclose(file);
  }
  EXPECT_FALSE(dbs.OpenDb(PathOf("garbage.sqlite"), "User"));
  EXPECT_EQ(dbs.DbCount(), 0u);
  EXPECT_FALSE(dbs.AddMotif(0, DefaultUserMotif()));

  // Settings: no path, an empty path.
  EXPECT_FALSE(dbs.OpenUserDb());
  InstallPaths({{"SystemMotifsDb", L""}});
  EXPECT_FALSE(dbs.OpenSystemDb());
  EXPECT_EQ(dbs.DbCount(), 0u);
}

TEST_F(MotifEditing, TheStoresAreFoundThroughTheirSettingsKeys) {
  InstallPaths({{"SystemMotifsDb", PathOf("system.sqlite")}, {"UserMotifsDb", PathOf("user.sqlite")}});
  CMotifDBEx dbs;
  // The user store is opened first and so gets index 0. The system store adds no category line
  // because it is created without any content.
  ASSERT_TRUE(dbs.OpenUserDb());
  ASSERT_TRUE(dbs.OpenSystemDb());
  EXPECT_EQ(CategoryText(dbs), "0;5000;My Motifs\n");
  EXPECT_TRUE(fs::exists(File("system.sqlite")));
}

TEST_F(MotifEditing, TheCInterfaceForwardsToTheStores) {
  void* dbs = MTFDb_CreateDBs();
  ASSERT_NE(dbs, nullptr);
  const std::wstring path = PathOf("system.sqlite");
  ASSERT_TRUE(MTFDb_OpenDb(dbs, path.c_str(), "System"));
  EXPECT_FALSE(MTFDb_OpenDb(dbs, nullptr, "System"));
  EXPECT_EQ(MTFDb_AddCategory2(dbs, 0, "Leaves", 40), 40);
  // The category functions return the id of an existing text, or add the text with the next free
  // id, here 40 + 1.
  EXPECT_EQ(MTFDb_AddCategory(dbs, 0, "Flowers"), 41);  // chosen by the database
  EXPECT_EQ(MTFDb_AddCategory(dbs, 0, "Leaves"), 40);
  EXPECT_EQ(MTFDb_AddCategory(dbs, 5, "Leaves"), -1);
  const MTFDb_Motif motif = Motif(3, "Flowers");
  EXPECT_TRUE(MTFDb_AddMotif(dbs, 0, &motif));
  EXPECT_FALSE(MTFDb_AddMotif(dbs, 0, nullptr));
  EXPECT_TRUE(MTFDb_UpdateMotifData(dbs, 0, 3, "*"));
  std::unique_ptr<char[], FreeChars> text(MTFDb_EnumerateCategories(dbs));
  EXPECT_STREQ(text.get(), "0;40;Leaves\n0;41;Flowers\n");
  MotifList flowers(MTFDb_EnumerateMotifs(dbs, "Flowers"));
  EXPECT_EQ(Ids(flowers), (std::vector<int>{3}));
  EXPECT_STREQ(flowers[0]->dataArray, "*");
  EXPECT_TRUE(MTFDb_DeleteMotif(dbs, 0, 3));
  // The text and the list obtained above are released only at the end of the test, after the
  // handle. They therefore have to own their memory and not depend on the open stores.
  MTFDb_FreeDBs(dbs);

  // The free functions accept null, and the others answer a null handle with their usual failure
  // value: false, null or -1.
  MTFDb_FreeDBs(nullptr);
  MTFDb_FreeMotifs(nullptr);
  MTFDb_FreeChars(nullptr);
  EXPECT_FALSE(MTFDb_OpenUserDb(nullptr));
  EXPECT_EQ(MTFDb_EnumerateCategories(nullptr), nullptr);
  EXPECT_EQ(MTFDb_AddCategory(nullptr, 0, "x"), -1);
}

TEST_F(MotifEditing, EnsuringMyMotifsRefillsAnEmptyCategory) {
  MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty();  // no store: nothing happens
  InstallPaths({{"UserMotifsDb", PathOf("user.sqlite")}});
  MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty();  // creates and seeds the store
  {
    CMotifDBEx dbs;
    ASSERT_TRUE(dbs.OpenUserDb());
    ASSERT_TRUE(dbs.DeleteMotif(0, 0));
    // The motif in another category keeps the table from being empty. The check therefore has to
    // look at "My Motifs" alone to notice that it needs a refill.
    ASSERT_TRUE(dbs.AddMotif(0, Motif(8, "Elsewhere")));
  }
  MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty();
  MTFDb_EnsureUserMyMotifsIsAvailableAndNonEmpty();  // not empty now: nothing added
  CMotifDBEx dbs;
  ASSERT_TRUE(dbs.OpenUserDb());
  MotifList mine(dbs.EnumerateMotifs("My Motifs"));
  EXPECT_EQ(Ids(mine), (std::vector<int>{0}));
}

}  // namespace motif_db_ex_test
