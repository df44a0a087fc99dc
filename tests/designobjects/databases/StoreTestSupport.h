#pragma once
// Store databases made by the tests in a scratch folder (fundamentals/StorePathsTestSupport.h),
// whose paths the settings provider answers.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "fundamentals/StorePathsTestSupport.h"

namespace StoreTests {

// Runs statements on a database file, creating it when missing.
class Db {
 public:
  explicit Db(const fs::path& path) {
    if (sqlite3_open(path.string().c_str(), &m_db) != SQLITE_OK) {
      throw std::runtime_error("cannot open test database");
    }
  }
  ~Db() { sqlite3_close(m_db); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    const int status = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    if (status != SQLITE_OK) throw std::runtime_error(sql + ": " + message);
  }

  // The first column of the first row as text; empty without rows.
  std::string Scalar(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0)) {
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return value;
  }

 private:
  sqlite3* m_db = nullptr;
};

inline constexpr const char* kMotifTables =
    "CREATE TABLE MotifData (RunMotifID INTEGER PRIMARY KEY NOT NULL, CategoryID INTEGER NOT "
    "NULL, DefaultWidth INTEGER NOT NULL, DefaultHeight INTEGER NOT NULL, MinWidth INTEGER NOT "
    "NULL, MaxWidth INTEGER NOT NULL, MinHeight INTEGER NOT NULL, MaxHeight INTEGER NOT NULL, "
    "DefaultRunLength INTEGER NOT NULL, DataType INTEGER NOT NULL, DataArray TEXT NOT NULL, "
    "DisplayOrder INTEGER NOT NULL);"
    "CREATE TABLE MotifCategories (CategoryID INTEGER PRIMARY KEY NOT NULL, CategoryString "
    "TEXT NOT NULL);";

inline constexpr const char* kUserFillTable =
    "CREATE TABLE UserFillPattern (ID integer, Width integer, Height integer, Data text);";

}  // namespace StoreTests
