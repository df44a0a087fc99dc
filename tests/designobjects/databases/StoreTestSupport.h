#pragma once
// Store databases made by the tests in a scratch folder, and a settings provider that
// answers paths of the tests' choosing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "fundamentals/SettingsProvider.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "fundamentals/TextEncoding.h"

namespace StoreTests {

namespace fs = std::filesystem;
using KyvSoftware::SettingsProvider::ISettingsProvider;
using KyvSoftware::SettingsProvider::SettingsProviderOwner;

// Answers the mapped path of a key, null for any other key.
class MapProvider final : public ISettingsProvider {
 public:
  explicit MapProvider(std::map<std::string, std::wstring> paths) : m_paths(std::move(paths)) {}
  const wchar_t* GetSystemFilePathW(const char* key) override {
    auto found = m_paths.find(key);
    return found == m_paths.end() ? nullptr : found->second.c_str();
  }
  SettingsProviderOwner Clone() const override {
    return SettingsProviderOwner(new MapProvider(m_paths));
  }
  void Release() override { delete this; }
  bool CheckFileExistsB(const char*) override { return false; }

 private:
  std::map<std::string, std::wstring> m_paths;
};

// Code points, as the providers give them.
inline std::wstring Wide(const fs::path& path) {
  return KyvSoftware::ExpandUtf8<wchar_t>(path.string());
}

inline void InstallPaths(std::map<std::string, std::wstring> paths) {
  KyvSoftware::SettingsProvider::Singleton::Lock().set(MapProvider(std::move(paths)));
}

// A scratch folder (with a non-ASCII name, so that path conversions are exercised) and no
// store paths known; both are undone afterwards.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fyx-stores-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    m_dir = m_root / "Mot\xC3\xADvos \xF0\x9F\xA7\xB5";
    fs::create_directories(m_dir);
    InstallPaths({});
  }
  void TearDown() override {
    InstallPaths({});
    fs::remove_all(m_root);
  }

  fs::path File(const std::string& name) const { return m_dir / name; }

 private:
  fs::path m_root;
  fs::path m_dir;
};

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
