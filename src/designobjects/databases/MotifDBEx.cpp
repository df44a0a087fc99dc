/*
 * Lists and edits motifs and their categories in the SQLite stores that the base class keeps open,
 * addressed by opening index. The base's OpenDb calls back into this class to create missing
 * tables and then to seed a store that was just created. Edits are formatted as SQL text, with %Q
 * quoting the texts, while reads step a prepared statement and copy each row into heap memory that
 * the caller releases. A motif row holds only a category id, so adding a motif settles its
 * category first.
 */
#include "designobjects/databases/MotifDBEx.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

#include "fundamentals/SettingsProviderSingleton.h"

namespace KyvSoftware::Data {

namespace {

// CollectMotifEntries reads these columns by position, 0 to 11, so a change of order here needs
// the same change there.
constexpr const char* kMotifColumns =
    "RunMotifID, CategoryID, DefaultWidth, DefaultHeight, MinWidth, MaxWidth, MinHeight, "
    "MaxHeight, DefaultRunLength, DataType, DataArray, DisplayOrder";

// The copy comes from new[] to match the delete[] in MotifRecordDeleter and MTFDb_FreeChars. The
// length leaves out the terminator: "abc" is passed as 3 and takes 4 bytes.
char* CopyText(const char* text, std::size_t length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

using MotifRecord = std::unique_ptr<MTFDb_Motif, MotifRecordDeleter>;

// Runs a statement that changes rows; the number of rows it changed, or -1 on failure.
int ExecuteChange(sqlite3* db, const char* sql) {
  // A failed statement leaves the count of an earlier change in place, so sqlite3_changes is asked
  // only after success.
  if (!ExecuteStatement(db, sql)) return -1;
  return sqlite3_changes(db);
}

}  // namespace

// Both texts must come from new[], so the record of DefaultUserMotif, which points at static text,
// must not be passed here. A null text, as in listed motifs, is fine for delete[].
void MotifRecordDeleter::operator()(MTFDb_Motif* motif) const {
  if (motif == nullptr) return;
  delete[] motif->categoryString;
  delete[] motif->dataArray;
  delete motif;
}

bool CMotifDBEx::OpenSystemDb() { return OpenStore("SystemMotifsDb", "System"); }

bool CMotifDBEx::OpenUserDb() { return OpenStore("UserMotifsDb", "User"); }

bool CMotifDBEx::OpenStore(const char* key, const char* name) {
  // The lock lives until the function returns, so the provider's path is still used under it while
  // OpenDb runs.
  SettingsProvider::Singleton::Lock lock;
  SettingsProvider::ISettingsProvider* provider = lock.get();
  const wchar_t* path = provider ? provider->GetSystemFilePathW(key) : nullptr;
  if (path == nullptr) return false;
  return OpenDb(path, name);
}

// Each table is checked by itself, and making either one sets created, which leads OpenDb to seed
// the store. On false OpenDb closes the connection and does not keep it.
bool CMotifDBEx::TablesExistOrCreate(sqlite3* db, bool& created) {
  created = false;
  if (!TableExists(db, "MotifData")) {
    if (!ExecuteStatement(db,
                          "CREATE TABLE MotifData (RunMotifID INTEGER PRIMARY KEY NOT NULL, "
                          "CategoryID INTEGER NOT NULL, DefaultWidth INTEGER NOT NULL, "
                          "DefaultHeight INTEGER NOT NULL, MinWidth INTEGER NOT NULL, "
                          "MaxWidth INTEGER NOT NULL, MinHeight INTEGER NOT NULL, "
                          "MaxHeight INTEGER NOT NULL, DefaultRunLength INTEGER NOT NULL, "
                          "DataType INTEGER NOT NULL, DataArray TEXT NOT NULL, "
                          "DisplayOrder INTEGER NOT NULL)")) {
      return false;
    }
    created = true;
  }
  if (!TableExists(db, "MotifCategories")) {
    if (!ExecuteStatement(db,
                          "CREATE TABLE MotifCategories (CategoryID INTEGER PRIMARY KEY NOT "
                          "NULL, CategoryString TEXT NOT NULL)")) {
      return false;
    }
    created = true;
  }
  return true;
}

bool CMotifDBEx::PerformFirstTimeInitialisation(unsigned index, std::string name) {
  if (name != "User") return true;
  MTFDb_Motif category{};
  category.categoryID = 5000;
  category.categoryString = "My Motifs";
  // The result can be dropped because the default motif carries the same category text: AddMotif
  // finds this row by its text, or tries the insert again if it is not there.
  AddCategoryImpl(index, category);
  return AddMotif(index, DefaultUserMotif());
}

std::vector<std::pair<std::int32_t, std::string>> CMotifDBEx::Categories(unsigned index) {
  std::vector<std::pair<std::int32_t, std::string>> categories;
  sqlite3* db = Db(index);
  if (db == nullptr) return categories;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT CategoryID, CategoryString FROM MotifCategories ORDER BY "
                         "CategoryID",
                         -1, &statement, nullptr) != SQLITE_OK) {
    // A failed prepare leaves the statement null, which sqlite3_finalize accepts.
    sqlite3_finalize(statement);
    return categories;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // SQLite owns this text and may release it at the next step, so it is copied into a
    // std::string within the same pass.
    const unsigned char* text = sqlite3_column_text(statement, 1);
    categories.emplace_back(sqlite3_column_int(statement, 0),
                            text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(statement);
  return categories;
}

void CMotifDBEx::EnumerateCategories(unsigned index,
                                     std::vector<std::shared_ptr<std::string>>& out,
                                     bool withId) {
  for (auto& [id, text] : Categories(index)) {
    // Entries are added behind whatever the caller's list already holds. Id 5000 with "My Motifs"
    // gives "5000;My Motifs" when withId is set.
    out.push_back(std::make_shared<std::string>(withId ? std::to_string(id) + ";" + text : text));
  }
}

char* CMotifDBEx::EnumerateCategories() {
  std::string lines;
  for (unsigned index = 0; index < DbCount(); ++index) {
    for (auto& [id, text] : Categories(index)) {
      lines += std::to_string(index) + ";" + std::to_string(id) + ";" + text + "\n";
    }
  }
  // With no database or no category this is an empty text, not null, and it still has to be
  // released. A line looks like "0;5000;My Motifs".
  return CopyText(lines.c_str(), lines.size());
}

MTFDb_Motif** CMotifDBEx::EnumerateMotifs(const char* category) {
  if (DbCount() == 0) return nullptr;
  SqliteString sql;
  // Without a category only database 0 is listed, and the id settles the order of motifs with
  // equal DisplayOrder.
  if (category == nullptr) {
    sql.format("SELECT %s FROM MotifData ORDER BY DisplayOrder, RunMotifID", kMotifColumns);
    return CollectMotifEntries(Db(0), sql.c_str());
  }
  for (unsigned index = 0; index < DbCount(); ++index) {
    for (auto& [id, text] : Categories(index)) {
      // The comparison is exact, case included. The first database in opening order that has the
      // text wins, and later ones with the same category are not searched.
      if (text != category) continue;
      sql.format("SELECT %s FROM MotifData WHERE CategoryID = %d ORDER BY RunMotifID",
                 kMotifColumns, int(id));
      // A category without motifs gives an array holding just the terminator, which callers can
      // tell from the null for an unknown category.
      return CollectMotifEntries(Db(index), sql.c_str());
    }
  }
  return nullptr;
}

MTFDb_Motif** CMotifDBEx::CollectMotifEntries(sqlite3* db, const char* statementText) {
  // The records stay owned here until the array exists, so an exception during the loop or the
  // array allocation still frees those already read.
  std::vector<MotifRecord> records;
  sqlite3_stmt* statement = nullptr;
  if (db != nullptr && statementText != nullptr &&
      sqlite3_prepare_v2(db, statementText, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      MotifRecord motif(new MTFDb_Motif{});
      motif->runMotifID = sqlite3_column_int(statement, 0);
      motif->categoryID = sqlite3_column_int(statement, 1);
      motif->defaultWidth = sqlite3_column_int(statement, 2);
      motif->defaultHeight = sqlite3_column_int(statement, 3);
      motif->minWidth = sqlite3_column_int(statement, 4);
      motif->maxWidth = sqlite3_column_int(statement, 5);
      motif->minHeight = sqlite3_column_int(statement, 6);
      motif->maxHeight = sqlite3_column_int(statement, 7);
      motif->defaultRunLength = sqlite3_column_int(statement, 8);
      motif->dataType = sqlite3_column_int(statement, 9);
      const unsigned char* data = sqlite3_column_text(statement, 10);
      // The byte count is asked after sqlite3_column_text, so it measures the UTF-8 form just
      // fetched, without its terminator.
      const auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement, 10));
      motif->dataArray = data ? CopyText(reinterpret_cast<const char*>(data), length)
                              : CopyText("", 0);
      motif->displayOrder = sqlite3_column_double(statement, 11);
      records.push_back(std::move(motif));
    }
  }
  sqlite3_finalize(statement);
  // The extra slot holds the null that MTFDb_FreeMotifs stops at. Nothing after this allocation
  // can throw, so the released records cannot be lost.
  auto** array = new MTFDb_Motif*[records.size() + 1];
  for (std::size_t i = 0; i < records.size(); ++i) array[i] = records[i].release();
  array[records.size()] = nullptr;
  return array;
}

std::int32_t CMotifDBEx::AddCategoryImpl(unsigned index, const MTFDb_Motif& motif,
                                         bool* insertFailed) {
  if (insertFailed) *insertFailed = false;
  sqlite3* db = Db(index);
  if (db == nullptr) return -1;
  if (motif.categoryString != nullptr) {
    // A known text wins over the requested id: if "My Motifs" is stored as 5000, asking for it
    // with id 7 returns 5000 and adds nothing.
    for (auto& [id, text] : Categories(index)) {
      if (text == motif.categoryString) return id;
    }
  }
  SqliteString sql;
  // Zero counts as a chosen id. A negative one leaves the column out, and SQLite then assigns the
  // INTEGER PRIMARY KEY itself.
  if (motif.categoryID >= 0) {
    sql.format("INSERT INTO MotifCategories (CategoryID, CategoryString) VALUES (%d, %Q)",
               int(motif.categoryID), motif.categoryString);
  } else {
    sql.format("INSERT INTO MotifCategories (CategoryString) VALUES (%Q)", motif.categoryString);
  }
  // The insert fails when the id already belongs to another text, or when the text is null, since
  // %Q then writes NULL into a NOT NULL column.
  if (!ExecuteStatement(db, sql.c_str())) {
    if (insertFailed) *insertFailed = true;
    return 0;
  }
  // CategoryID is an alias of the rowid, so this is the category's id for both forms of the
  // insert.
  return static_cast<std::int32_t>(sqlite3_last_insert_rowid(db));
}

std::int32_t CMotifDBEx::AddCategory(unsigned index, const MTFDb_Motif& motif) {
  return AddCategoryImpl(index, motif);
}

bool CMotifDBEx::AddMotif(unsigned index, const MTFDb_Motif& motif) {
  sqlite3* db = Db(index);
  if (db == nullptr) return false;
  std::int32_t category = motif.categoryID;
  // With a text, the record's category id matters only if the category has to be created. Without
  // one, the id is used as given and not looked up in MotifCategories.
  if (motif.categoryString != nullptr) {
    bool insertFailed = false;
    category = AddCategoryImpl(index, motif, &insertFailed);
    if (insertFailed) return false;  // never filed under a category that was not made
  }
  if (category < 0) return false;
  SqliteString sql;
  // An id of 0 or more is inserted as it stands, and one already in use makes the insert fail
  // instead of replacing the row. The int casts give the variadic formatter the type that %d
  // reads.
  if (motif.runMotifID >= 0) {
    sql.format(
        "INSERT INTO MotifData (RunMotifID, CategoryID, DefaultWidth, DefaultHeight, MinWidth, "
        "MaxWidth, MinHeight, MaxHeight, DefaultRunLength, DataType, DataArray, DisplayOrder) "
        "VALUES (%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %Q, %f)",
        int(motif.runMotifID), int(category), int(motif.defaultWidth), int(motif.defaultHeight),
        int(motif.minWidth), int(motif.maxWidth), int(motif.minHeight), int(motif.maxHeight),
        int(motif.defaultRunLength), int(motif.dataType), motif.dataArray, motif.displayOrder);
  } else {
    sql.format(
        "INSERT INTO MotifData (CategoryID, DefaultWidth, DefaultHeight, MinWidth, MaxWidth, "
        "MinHeight, MaxHeight, DefaultRunLength, DataType, DataArray, DisplayOrder) "
        "VALUES (%d, %d, %d, %d, %d, %d, %d, %d, %d, %Q, %f)",
        int(category), int(motif.defaultWidth), int(motif.defaultHeight), int(motif.minWidth),
        int(motif.maxWidth), int(motif.minHeight), int(motif.maxHeight),
        int(motif.defaultRunLength), int(motif.dataType), motif.dataArray, motif.displayOrder);
  }
  return ExecuteStatement(db, sql.c_str());
}

bool CMotifDBEx::UpdateMotifData(unsigned index, std::int32_t id, const char* data) {
  sqlite3* db = Db(index);
  if (db == nullptr || id < 0) return false;
  SqliteString sql;
  sql.format("UPDATE MotifData SET DataArray = %Q WHERE RunMotifID = %d", data, int(id));
  // An UPDATE that matches no row still succeeds, with 0 changes, so only a count of 1 shows that
  // the motif exists. Null data breaks the NOT NULL rule and yields -1.
  return ExecuteChange(db, sql.c_str()) == 1;
}

bool CMotifDBEx::DeleteMotif(unsigned index, unsigned id) {
  sqlite3* db = Db(index);
  if (db == nullptr) return false;
  SqliteString sql;
  // RunMotifID is the primary key, so at most one row goes. The category stays, even when this was
  // its last motif.
  sql.format("DELETE FROM MotifData WHERE RunMotifID = %u", id);
  return ExecuteChange(db, sql.c_str()) == 1;
}

}  // namespace KyvSoftware::Data
