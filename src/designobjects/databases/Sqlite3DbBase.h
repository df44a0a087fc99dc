#pragma once
// A set of databases opened for editing, addressed by their position in opening order.
// Statements that carry values are built with the library's formatter, whose %Q writes a
// text as a quoted literal with embedded quotes doubled (NULL for a null text).
#include <map>
#include <string>
#include <vector>

struct sqlite3;

namespace KyvSoftware::Data {

// A text made by the library's formatter, released with the library's free.
class SqliteString {
 public:
  SqliteString() = default;
  ~SqliteString();
  SqliteString(const SqliteString&) = delete;
  SqliteString& operator=(const SqliteString&) = delete;

  // Replaces the text; null when the formatter fails.
  const char* format(const char* pattern, ...);
  const char* c_str() const { return m_text; }

 private:
  char* m_text = nullptr;
};

// An error message handed out by the library.
class SqliteErrorString {
 public:
  SqliteErrorString() = default;
  ~SqliteErrorString();
  SqliteErrorString(const SqliteErrorString&) = delete;
  SqliteErrorString& operator=(const SqliteErrorString&) = delete;

  // Releases the current message and answers where the library writes the next one.
  char** out();
  const char* c_str() const { return m_text; }

 private:
  char* m_text = nullptr;
};

// Runs the statement; false for a null statement or a failure.
bool ExecuteStatement(sqlite3* db, const char* sql);

// True when the database has exactly one table of this name.
bool TableExists(sqlite3* db, const char* name);

class CSqlite3DbBase {
 public:
  CSqlite3DbBase() = default;
  // Closes every connection, the last opened first.
  virtual ~CSqlite3DbBase();
  CSqlite3DbBase(const CSqlite3DbBase&) = delete;
  CSqlite3DbBase& operator=(const CSqlite3DbBase&) = delete;

  // Opens (creating the file when missing) and makes sure the tables exist; a database
  // whose tables were created just now is initialised once. An empty path is refused.
  bool OpenDb(const std::wstring& path, const std::string& name);

  virtual bool TablesExistOrCreate(sqlite3* db, bool& created) = 0;
  virtual bool PerformFirstTimeInitialisation(unsigned index, std::string name);

  std::size_t DbCount() const { return m_dbs.size(); }
  // Null for an index beyond the open databases.
  sqlite3* Db(std::size_t index) const { return index < m_dbs.size() ? m_dbs[index] : nullptr; }

 protected:
  std::vector<sqlite3*> m_dbs;
  std::map<std::string, unsigned> m_nameToIndex;
  std::map<unsigned, std::string> m_indexToName;
};

}  // namespace KyvSoftware::Data
