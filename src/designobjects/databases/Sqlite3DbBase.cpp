/*
 * Wraps the SQLite calls shared by the stores and keeps the open connections in opening order.
 * OpenDb opens a file, has the derived class create its tables, registers the connection and then
 * seeds a new store. The two string classes return library memory through sqlite3_free.
 */
#include "designobjects/databases/Sqlite3DbBase.h"

#include <sqlite3.h>

#include <cstdarg>
#include <utility>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Data {

SqliteString::~SqliteString() { sqlite3_free(m_text); }

const char* SqliteString::format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  char* text = sqlite3_vmprintf(pattern, arguments);
  va_end(arguments);
  // The old text is freed only after the new one is made, so an argument may point into the old
  // text.
  sqlite3_free(std::exchange(m_text, text));
  return m_text;
}

SqliteErrorString::~SqliteErrorString() { sqlite3_free(m_text); }

char** SqliteErrorString::out() {
  sqlite3_free(std::exchange(m_text, nullptr));
  return &m_text;
}

bool ExecuteStatement(sqlite3* db, const char* sql) {
  if (db == nullptr || sql == nullptr) return false;
  SqliteErrorString error;
  return sqlite3_exec(db, sql, nullptr, nullptr, error.out()) == SQLITE_OK;
}

bool TableExists(sqlite3* db, const char* name) {
  if (db == nullptr) return false;
  SqliteString sql;
  // Formatting yields null when memory runs out, and the query is then not attempted.
  if (!sql.format("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = %Q", name)) {
    return false;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  // COUNT gives one row even when nothing matches, so the value decides, not the presence of a
  // row.
  const bool exists =
      sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int64(statement, 0) == 1;
  sqlite3_finalize(statement);
  return exists;
}

CSqlite3DbBase::~CSqlite3DbBase() {
  for (auto db = m_dbs.rbegin(); db != m_dbs.rend(); ++db) sqlite3_close(*db);
}

bool CSqlite3DbBase::OpenDb(const std::wstring& path, const std::string& name) {
  if (path.empty() || path[0] == L'\0') return false;  // the library would make a temporary one
  const Utf16String utf16 = MakeUtf16(path);
  m_dbs.reserve(m_dbs.size() + 1);  // so that keeping the connection cannot fail
  sqlite3* db = nullptr;
  if (sqlite3_open16(utf16.c_str(), &db) != SQLITE_OK) {
    // SQLite can hand out a connection even when opening fails, and it must be closed too.
    if (db != nullptr) sqlite3_close(db);
    return false;
  }
  // The encoding takes effect only while the database has no content, so this must come before the
  // tables are created. An existing file keeps its own.
  ExecuteStatement(db, "PRAGMA encoding = \"UTF-8\"");
  bool created = false;
  if (!TablesExistOrCreate(db, created)) {
    sqlite3_close(db);
    return false;
  }
  // The connection is registered before seeding because PerformFirstTimeInitialisation reaches it
  // through Db(index).
  m_dbs.push_back(db);
  const auto index = static_cast<unsigned>(m_dbs.size() - 1);
  // Opening a second database under the same name points the name at the newer index, while both
  // stay reachable by index.
  m_nameToIndex[name] = index;
  m_indexToName[index] = name;
  // The result is not used: the store stays open even if seeding fails.
  if (created) PerformFirstTimeInitialisation(index, name);
  return true;
}

bool CSqlite3DbBase::PerformFirstTimeInitialisation(unsigned, std::string) { return true; }

}  // namespace KyvSoftware::Data
