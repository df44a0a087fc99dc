/*
 * Opens read-only SQLite connections and owns each until it is closed or handed on. The path
 * constructors go through Init, which closes the old handle before opening and keeps the new one
 * only on success. The cache makes one scope per path under its own lock and shares it, so a
 * handle taken out of a cached scope is gone for later callers of that path too.
 */
#include "designobjects/databases/Sqlite3Scope.h"

#include <sqlite3.h>

#include <map>
#include <utility>

#include "fundamentals/CriticalSection.h"
#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Data {

Sqlite3Scope::Sqlite3Scope(const std::string& utf8Path) { Init(utf8Path); }

Sqlite3Scope::Sqlite3Scope(const std::wstring& path) { Init(path); }

Sqlite3Scope::Sqlite3Scope(sqlite3* handle) : m_handle(handle), m_status(handle ? 0 : 1) {}

Sqlite3Scope::~Sqlite3Scope() { Close(); }

void Sqlite3Scope::Init(const std::string& utf8Path) {
  Close();
  if (utf8Path.empty()) {
    m_status = SQLITE_CANTOPEN;
    return;
  }
  sqlite3* handle = nullptr;
  m_status = sqlite3_open_v2(utf8Path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
  if (m_status == SQLITE_OK) {
    m_handle = handle;
  } else if (handle != nullptr) {
    sqlite3_close(handle);  // the library hands out a handle even when the open fails
  }
}

void Sqlite3Scope::Init(const std::wstring& path) { Init(Utf16ToUtf8(path)); }

sqlite3* Sqlite3Scope::TakeHandle() { return std::exchange(m_handle, nullptr); }

// The member is cleared as part of closing, so a second call finds null and does nothing. The
// status stays as it was.
void Sqlite3Scope::Close() {
  if (m_handle != nullptr) sqlite3_close(std::exchange(m_handle, nullptr));
}

std::shared_ptr<Sqlite3Scope> Sqlite3ScopeCache::Get(const std::wstring& path) {
  // Members go in reverse: the scopes close while the lock still exists.
  struct Cache {
    CriticalSection section;
    std::map<std::wstring, std::shared_ptr<Sqlite3Scope>> scopes;
  };
  static Cache cache;
  CriticalSectionLock lock(cache.section);
  // A new path inserts an empty pointer, filled on the next line. Holding the lock across the open
  // lets two callers of one path share one connection.
  std::shared_ptr<Sqlite3Scope>& scope = cache.scopes[path];
  if (!scope) scope = std::make_shared<Sqlite3Scope>(path);
  return scope;
}

}  // namespace KyvSoftware::Data
