#pragma once
// Owner of one read-only connection to a store database.
#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace KyvSoftware::Data {

class Sqlite3Scope {
 public:
  // Opens read-only, so a missing file is not created. An empty path is refused without
  // asking the library, which would open a temporary database for it.
  explicit Sqlite3Scope(const std::string& utf8Path);
  // A wide path of code points or UTF-16 units.
  explicit Sqlite3Scope(const std::wstring& path);
  // Takes ownership of the handle; the status is 0 for a handle, 1 for null.
  explicit Sqlite3Scope(sqlite3* handle);
  ~Sqlite3Scope();
  Sqlite3Scope(const Sqlite3Scope&) = delete;
  Sqlite3Scope& operator=(const Sqlite3Scope&) = delete;

  // Closes what the scope holds, then opens the path.
  void Init(const std::string& utf8Path);
  void Init(const std::wstring& path);

  // Null when no database is open.
  sqlite3* Handle() const { return m_handle; }
  // 0 when the last open succeeded.
  std::int32_t Status() const { return m_status; }
  // Passes ownership on; the scope holds null afterwards.
  sqlite3* TakeHandle();

 private:
  void Close();

  sqlite3* m_handle = nullptr;
  std::int32_t m_status = 1;
};

// Process-wide scopes by path, kept (also when the open failed) until process exit.
class Sqlite3ScopeCache {
 public:
  static std::shared_ptr<Sqlite3Scope> Get(const std::wstring& path);
};

}  // namespace KyvSoftware::Data
