#pragma once
// An ordered list of named values of six kinds, stored as one length-prefixed block: the
// container under the drawing document file. Keys are byte strings compared byte for byte;
// a key occurs once and keeps the place where it was first added.
//
// Block (little-endian): [magic "%KKVS-v1%" when asked for], u32 body size, then the body:
// u32 entry count and the entries, each u32 key length, key bytes, u8 kind, payload.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware {

// The kind that carries no data.
struct KVSEmpty {
  friend bool operator==(const KVSEmpty&, const KVSEmpty&) = default;
};

// At most one member is engaged: every assignment clears them all, then sets one. A value
// with none (a key looked up and never assigned) is not written.
struct KVSValue {
  optional<double> doubleValue;              // kind 2
  optional<std::int64_t> int64Value;         // kind 1
  optional<std::string> stringValue;         // kind 3
  optional<std::vector<unsigned char>> bytesValue;  // kind 0
  optional<KVSEmpty> emptyValue;             // kind 4
  optional<bool> boolValue;                  // kind 5

  KVSValue& operator=(std::vector<unsigned char> bytes);
  KVSValue& operator=(std::string text);
  // Without it a literal would pick the bool overload.
  KVSValue& operator=(const char* text) { return *this = std::string(text); }
  KVSValue& operator=(double v);
  KVSValue& operator=(bool v);
  KVSValue& operator=(KVSEmpty);
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  KVSValue& operator=(T v) {
    reset();
    int64Value = static_cast<std::int64_t>(v);
    return *this;
  }

  void reset();
  bool HasKind() const;
};

class KeyValueStore {
 public:
  using Entry = std::pair<std::string, KVSValue>;

  // One entry's value, for reading and assigning. Valid until the store gains an entry.
  class ValueAccessor {
   public:
    template <class T>
      requires(!std::same_as<std::remove_cvref_t<T>, ValueAccessor>)
    ValueAccessor& operator=(T&& v) {
      *m_value = std::forward<T>(v);
      return *this;
    }
    const KVSValue& operator*() const { return *m_value; }
    const KVSValue* operator->() const { return m_value; }
    KVSValue& Value() { return *m_value; }

   private:
    friend class KeyValueStore;
    explicit ValueAccessor(KVSValue& value) : m_value(&value) {}
    KVSValue* m_value;
  };

  // The entry with exactly this key; a missing key is appended with no value.
  ValueAccessor operator[](const std::string& key);
  bool contains(const std::string& key) const;
  // Null for a missing key; never adds one.
  const KVSValue* find(const std::string& key) const;
  KVSValue* find(const std::string& key);

  std::size_t size() const { return m_entries.size(); }
  bool empty() const { return m_entries.empty(); }
  // In store order.
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
  // Key to position in m_entries: a hostile block may hold millions of keys.
  std::unordered_map<std::string, std::size_t> m_index;
};

// Bit 0: the block begins with the magic. No other bit has a meaning.
struct KVSWriteParams {
  std::uint32_t bits = 0;
};
struct KVSReadParams {
  std::uint32_t bits = 0;
};
inline constexpr std::uint32_t kKVSWithMagic = 1;

// The largest body a reader accepts (128 MiB), which bounds its one allocation.
inline constexpr std::uint32_t kKVSMaxBodySize = 0x8000000;

class KVSIOException : public std::exception {
 public:
  enum Code : int {
    WriteFailed = 0,
    RanOutOfBytes = 1,  // "Ran out of bytes"
    DataIsCorrupt = 2,  // "Data is corrupt", maybe " - " and a detail
  };

  KVSIOException(std::string message_, int code_) : message(std::move(message_)), code(code_) {}
  const char* what() const noexcept override { return message.c_str(); }

  std::string message;  // English
  int code;
};

// Builds the block in memory and hands it to destination in one write; throws
// KVSIOException "Write error" (code 0) when any write falls short, and when the body
// would exceed kKVSMaxBodySize, which no reader would take back.
void SerializeWriteV1(const KeyValueStore& store, IArchiverStream& destination, KVSWriteParams params);
// The same block written at the memory stream's position, without a copy of its own; on a
// throw part of it may be in the stream.
void SerializeWriteV1InMemory(const KeyValueStore& store, Archivers::MemoryStreamRW<>& block, KVSWriteParams params);
// Reads one block and leaves source just past it, whatever the entries hold. Throws
// KVSIOException on input that ends early (code 1) or is malformed (code 2).
KeyValueStore SerializeReadV1(IArchiverStream& source, KVSReadParams params);

}  // namespace KyvSoftware
