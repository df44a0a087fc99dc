/*
 * Reads motif and fill-pattern records from SQLite stores through one iterator template. A factory
 * opens each store in a local Sqlite3Scope and the iterator takes the handle over, so the
 * connection outlives the scope. First prepares the query, binds the filters and steps to the
 * first row; Next steps on, and CurrentItem copies the current row until a status other than
 * SQLITE_ROW ends the loop. The derived classes supply the SQL, the filter columns and the row
 * mapping. Motif bytes stay packed text until asked for, while fill-pattern bytes are decoded with
 * their record.
 */
#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/databases/Sqlite3Scope.h"
#include "designobjects/databases/StoreRecords.h"
#include "designobjects/databases/StoreTextEncoding.h"
#include "fundamentals/SettingsProviderSingleton.h"

namespace KyvSoftware::Data {

struct LazyDecodedBytes::State {
  std::string text;
  // Kept apart from the bytes because a text can decode to nothing: an empty vector would not tell
  // decoded from pending.
  bool decoded = false;
  std::vector<std::uint8_t> bytes;
};

LazyDecodedBytes::LazyDecodedBytes(std::string packedText)
    : m_state(std::make_shared<State>(State{std::move(packedText), false, {}})) {}

// A default-constructed object has no state and gives no bytes. Each call returns a copy of the
// kept vector, so callers may change their result freely.
std::vector<std::uint8_t> LazyDecodedBytes::operator()() const {
  if (!m_state) return {};
  if (!m_state->decoded) {
    std::uint64_t count = 0;
    // The conversion sets the count before assign reads it. The smart pointer releases the buffer
    // with its matching function even if assign throws.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> bytes(
        Db_ConvertTextToBinary(m_state->text.c_str(), count), Db_FreeBinary);
    m_state->bytes.assign(bytes.get(), bytes.get() + count);
    // Set last, so a call that fails earlier leaves the text to be decoded again.
    m_state->decoded = true;
  }
  return m_state->bytes;
}

bool LazyDecodedBytes::IsDecoded() const { return m_state && m_state->decoded; }

namespace {

struct SqliteStmtDeleter {
  void operator()(sqlite3_stmt* statement) const {
    if (statement != nullptr) sqlite3_finalize(statement);
  }
};

// Copies the text because SQLite's pointer does not outlast the next step or the finalizing of the
// statement. A NULL column becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// One table's records on one connection, which it owns. Filter values are bound as
// parameters in the order of the conditions.
template <class Record, class Filter>
class SqliteIteratorT : public IRecordIterator<Record> {
 public:
  // Copies the filters, so the caller's vector need not outlive the iterator. Taking the handle
  // leaves the scope with null, and its destructor then closes nothing.
  SqliteIteratorT(Sqlite3Scope& scope, const std::vector<Filter>* filters,
                  std::int64_t sourceStore)
      : m_sourceStore(sourceStore), m_filters(filters ? *filters : std::vector<Filter>()) {
    m_handle = scope.TakeHandle();
  }

  ~SqliteIteratorT() override {
    m_statement.reset();  // finalized before its connection closes
    if (m_ownsHandle && m_handle != nullptr) sqlite3_close(m_handle);
  }

  // Also restarts an iteration: the old statement is dropped and the query is built and bound
  // anew. The error status set up front makes every early return leave the iterator done.
  void First() override {
    m_statement.reset();
    m_status = SQLITE_ERROR;
    if (m_handle == nullptr) return;  // no store: done at once
    const std::string sql = GetSQL();
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
      SqliteStmtDeleter()(prepared);
      return;
    }
    m_statement.reset(prepared, SqliteStmtDeleter());
    if (!BindFilters()) return;
    m_status = sqlite3_step(prepared);
  }

  // A failed step ends the iteration just as SQLITE_DONE does, and an iterator whose First has not
  // been called counts as done too.
  bool IsDone() override { return m_status != SQLITE_ROW; }

  // Stepping a finished statement again can start it over from its first row, so nothing is
  // stepped once the rows have ended.
  void Next() override {
    if (m_status == SQLITE_ROW) m_status = sqlite3_step(m_statement.get());
  }

  Record CurrentItem() override {
    if (IsDone()) throw std::out_of_range(kNoCurrentRecord);
    Record record{};
    CurrentItemImpl(record);
    return record;
  }

 protected:
  virtual std::string GetSQL() const = 0;
  virtual void CurrentItemImpl(Record& record) = 0;
  // The qualified column the filter at this position compares; null when it is ignored.
  virtual const char* FilterColumn(std::size_t position, const Filter& filter) const = 0;

  // Empty without conditions.
  std::string WhereClause() const {
    // Motif filters on CategoryID and MinWidth give " WHERE MotifData.CategoryID = ? AND
    // MotifData.MinWidth = ?". Only column names from the derived class enter the SQL; the values
    // follow in BindFilters.
    std::string clause;
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
      const char* column = FilterColumn(i, m_filters[i]);
      if (column == nullptr) continue;
      clause += clause.empty() ? " WHERE " : " AND ";
      clause += column;
      clause += " = ?";
    }
    return clause;
  }

  sqlite3_stmt* Statement() const { return m_statement.get(); }
  std::int64_t SourceStore() const { return m_sourceStore; }

 private:
  // Has to skip the same filters as WhereClause, or values land on the wrong parameters. SQLite
  // counts parameters from 1, and only used filters advance the number: with an ignored filter
  // first, then Width and Height, Width is bound as 1 and Height as 2.
  bool BindFilters() {
    int parameter = 0;
    for (std::size_t i = 0; i < m_filters.size(); ++i) {
      const Filter& filter = m_filters[i];
      if (FilterColumn(i, filter) == nullptr) continue;
      ++parameter;
      // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the statement does not
      // depend on the filter's memory.
      const int status =
          filter.isInteger
              ? sqlite3_bind_int64(m_statement.get(), parameter, filter.integerValue)
              : sqlite3_bind_text64(m_statement.get(), parameter, filter.textValue.data(),
                                    filter.textValue.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      if (status != SQLITE_OK) return false;
    }
    return true;
  }

  sqlite3* m_handle = nullptr;
  bool m_ownsHandle = true;
  std::int64_t m_sourceStore;
  std::vector<Filter> m_filters;
  std::shared_ptr<sqlite3_stmt> m_statement;
  int m_status = SQLITE_DONE;
};

class MotifIterator final : public SqliteIteratorT<Motifs::Record, Motifs::Filter> {
 public:
  using SqliteIteratorT::SqliteIteratorT;

 protected:
  // CurrentItemImpl reads these columns by position, and kColumns and ColumnOrder follow the same
  // order, so a column added or moved here has to change there too. The inner join leaves out
  // motifs whose category has no row.
  std::string GetSQL() const override {
    return "SELECT MotifData.RunMotifID, MotifData.CategoryID, MotifCategories.CategoryString, "
           "MotifData.DefaultWidth, MotifData.DefaultHeight, MotifData.MinWidth, "
           "MotifData.MaxWidth, MotifData.MinHeight, MotifData.MaxHeight, "
           "MotifData.DefaultRunLength, MotifData.DataType, MotifData.DataArray, "
           "MotifData.DisplayOrder FROM MotifCategories INNER JOIN MotifData ON "
           "MotifCategories.CategoryID = MotifData.CategoryID" +
           WhereClause() + " ORDER BY MotifData.DisplayOrder ASC, MotifData.RunMotifID ASC";
  }

  const char* FilterColumn(std::size_t, const Motifs::Filter& filter) const override {
    static constexpr const char* kColumns[] = {
        "MotifData.RunMotifID",       "MotifData.CategoryID",    "MotifCategories.CategoryString",
        "MotifData.DefaultWidth",     "MotifData.DefaultHeight", "MotifData.MinWidth",
        "MotifData.MaxWidth",         "MotifData.MinHeight",     "MotifData.MaxHeight",
        "MotifData.DefaultRunLength", "MotifData.DataType",      "MotifData.DataArray",
        "MotifData.DisplayOrder"};
    // The enumeration has a fixed underlying type, so a filter can carry a number outside it. The
    // check keeps the index within 0 to 12.
    const auto column = static_cast<std::int32_t>(filter.column);
    if (column < 0 || column >= std::int32_t(std::size(kColumns))) return nullptr;
    return kColumns[column];
  }

  void CurrentItemImpl(Motifs::Record& record) override {
    sqlite3_stmt* row = Statement();
    record.RunMotifID = sqlite3_column_int(row, 0);
    record.CategoryID = sqlite3_column_int(row, 1);
    record.CategoryString = ColumnText(row, 2);
    record.DefaultWidth = sqlite3_column_int(row, 3);
    record.DefaultHeight = sqlite3_column_int(row, 4);
    record.MinWidth = sqlite3_column_int(row, 5);
    record.MaxWidth = sqlite3_column_int(row, 6);
    record.MinHeight = sqlite3_column_int(row, 7);
    record.MaxHeight = sqlite3_column_int(row, 8);
    record.DefaultRunLength = sqlite3_column_int(row, 9);
    record.DataType = sqlite3_column_int(row, 10);
    // Only the text is copied here, so going through the motifs costs no decoding for bytes that
    // are not read.
    record.DataArray = LazyDecodedBytes(ColumnText(row, 11));
    record.DisplayOrder = sqlite3_column_int(row, 12);
    record.SourceStore = SourceStore();
  }
};

class UserFillsIterator final : public SqliteIteratorT<UserFills::Record, UserFills::Filter> {
 public:
  using SqliteIteratorT::SqliteIteratorT;

 protected:
  std::string GetSQL() const override {
    return "SELECT ID, Width, Height, Data FROM main.UserFillPattern" + WhereClause() +
           " ORDER BY ID";
  }

  // The position counts ignored filters as well, so a fourth filter stays out even when an earlier
  // one named no known column.
  const char* FilterColumn(std::size_t position, const UserFills::Filter& filter) const override {
    if (position >= 3) return nullptr;  // a fourth filter and later ones are ignored
    switch (filter.column) {
      case UserFills::ID: return "ID";
      case UserFills::Width: return "Width";
      case UserFills::Height: return "Height";
    }
    return nullptr;
  }

  void CurrentItemImpl(UserFills::Record& record) override {
    sqlite3_stmt* row = Statement();
    std::get<0>(record) = sqlite3_column_int(row, 0);
    std::get<1>(record) = sqlite3_column_int(row, 1);
    std::get<2>(record) = sqlite3_column_int(row, 2);
    std::vector<std::uint8_t>& bytes = std::get<3>(record);
    bytes.clear();
    // Decoded while the row is current, since the text belongs to SQLite. A NULL column leaves the
    // cleared vector empty.
    if (const unsigned char* text = sqlite3_column_text(row, 3)) {
      std::uint64_t count = 0;
      std::unique_ptr<unsigned char, void (*)(unsigned char*)> decoded(
          Db_ConvertTextToBinary(reinterpret_cast<const char*>(text), count), Db_FreeBinary);
      bytes.assign(decoded.get(), decoded.get() + count);
    }
  }
};

// A missing provider or path gives an empty string, for which Sqlite3Scope ends up without a
// handle.
std::wstring StorePath(SettingsProvider::ISettingsProvider* provider, const char* key) {
  const wchar_t* path = provider ? provider->GetSystemFilePathW(key) : nullptr;
  return path ? std::wstring(path) : std::wstring();
}

}  // namespace

namespace Motifs {

std::unique_ptr<MultiIterator<Record>> MakeIteratorSqlite(const std::vector<Filter>* filters) {
  auto iterator = std::make_unique<MultiIterator<Record>>();
  // Held until return, so both paths are read, and both stores opened, under one lock.
  SettingsProvider::Singleton::Lock lock;
  Sqlite3Scope system(StorePath(lock.get(), "SystemMotifsDb"));
  Sqlite3Scope user(StorePath(lock.get(), "UserMotifsDb"));
  // Tested before the iterator is made, because its constructor takes the handle away. The system
  // store is added first to keep its motifs ahead of the user's, and the last argument ends up in
  // SourceStore.
  if (system.Handle() != nullptr) {
    iterator->Add(std::make_shared<MotifIterator>(system, filters, 0));
  }
  if (user.Handle() != nullptr) iterator->Add(std::make_shared<MotifIterator>(user, filters, 1));
  return iterator;
}

}  // namespace Motifs

namespace UserFills {

std::unique_ptr<MultiIterator<Record>> MakeIteratorSqlite(const std::vector<Filter>* filters) {
  auto iterator = std::make_unique<MultiIterator<Record>>();
  SettingsProvider::Singleton::Lock lock;
  Sqlite3Scope store(StorePath(lock.get(), "UserFillsDb"));
  // Added also without a connection; it is then done at once.
  iterator->Add(std::make_shared<UserFillsIterator>(store, filters, 0));
  return iterator;
}

}  // namespace UserFills

}  // namespace KyvSoftware::Data
