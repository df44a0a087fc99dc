#pragma once
// The records of the motif stores (system and user) and of the user fill-pattern store,
// read through iterators made per call. Store paths come from the settings keys
// "SystemMotifsDb", "UserMotifsDb" and "UserFillsDb"; a store that is missing, empty or
// cannot be read gives no records and reports nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/databases/RecordIterator.h"

namespace KyvSoftware::Data {

// Decodes stored packed Base64 on the first call and keeps the bytes; copies share both
// the text and the bytes, and need no connection.
class LazyDecodedBytes {
 public:
  LazyDecodedBytes() = default;
  explicit LazyDecodedBytes(std::string packedText);

  std::vector<std::uint8_t> operator()() const;
  bool IsDecoded() const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

namespace Motifs {

// The columns of the motif query, in its order.
enum ColumnOrder : std::int32_t {
  RunMotifID,
  CategoryID,
  CategoryString,
  DefaultWidth,
  DefaultHeight,
  MinWidth,
  MaxWidth,
  MinHeight,
  MaxHeight,
  DefaultRunLength,
  DataType,
  DataArray,
  DisplayOrder,
};

struct Record {
  std::int32_t RunMotifID = 0;
  std::int64_t CategoryID = 0;
  std::string CategoryString;
  std::int64_t DefaultWidth = 0;
  std::int64_t DefaultHeight = 0;
  std::int64_t MinWidth = 0;
  std::int64_t MaxWidth = 0;
  std::int64_t MinHeight = 0;
  std::int64_t MaxHeight = 0;
  std::int64_t DefaultRunLength = 0;
  std::int64_t DataType = 0;
  LazyDecodedBytes DataArray;  // the motif's bytes
  std::int64_t DisplayOrder = 0;
  std::int64_t SourceStore = 0;  // 0 system store, 1 user store
};

using Filter = RecordFilter<ColumnOrder>;

// The system store's motifs, then the user store's, each ordered by display order, then
// motif id. All filters must hold; a filter on a column outside the enumeration is
// ignored. Null filters mean none. Never null.
std::unique_ptr<MultiIterator<Record>> MakeIteratorSqlite(const std::vector<Filter>* filters);

}  // namespace Motifs

namespace UserFills {

enum ColumnOrder : std::int32_t {
  ID,
  Width,
  Height,
};

// ID, Width, Height and the pattern's bytes (empty when the stored text is NULL).
using Record = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::vector<std::uint8_t>>;

using Filter = RecordFilter<ColumnOrder>;

// The patterns ordered by ID. Only the first three filters apply. Never null.
std::unique_ptr<MultiIterator<Record>> MakeIteratorSqlite(const std::vector<Filter>* filters);

}  // namespace UserFills

}  // namespace KyvSoftware::Data
