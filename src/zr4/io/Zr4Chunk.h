#pragma once
// Chunks: every record of a Zr4 file but the header travels as a 4-character tag, a
// version, a byte count and a body. A process-wide registry maps record types and tags to
// chunk kinds; readers drop chunks of unknown tags, newer versions and optional kinds.
//
// Records cross the chunk interface as untyped pointers to the record's family type (the
// base type of its registry entry, the record's own type for kinds without a family).
#include <cstdint>
#include <limits>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zr4/io/StreamArchiver.h"
#include "zr4/io/Zr4Exception.h"

namespace KyvSoftware::libZr4 {

class Zr4Chunk {
 public:
  virtual ~Zr4Chunk() = default;
  virtual int GetVersion() const = 0;
  virtual const char* GetName() const = 0;  // the tag, 4 characters
  virtual bool IsMandatory() const = 0;
  // Storing: writes the held record and returns true, or throws. Reading: reads a body of
  // the given version into the held record; false for a version the kind does not know.
  virtual bool Serialize(IStreamArchiver& archiver, int version) = 0;
  virtual void SetData(const void* record) = 0;
  virtual void GetData(void* record) const = 0;
  // A new copy of the held record on the heap; the caller owns it.
  virtual void GetDataForPtr(void*& record) const = 0;

  // A chunk of the first kind registered for the record type; null when none is.
  static std::unique_ptr<Zr4Chunk> CreateChunk(std::type_index key);
  // The frame and the body; a null chunk writes nothing and gives false. Bodies are built
  // in memory first, so the size is never patched.
  static bool WriteChunk(IStreamArchiver& archiver, Zr4Chunk* chunk);
  // The next chunk when it is of the expected kind (its record type or its family) in a
  // version the kind knows; otherwise null, its bytes consumed. A mandatory chunk of
  // another kind throws kZr4UnexpectedChunk; a body past the data or chunks nested deeper
  // than kMaxChunkDepth throw kZr4BadData.
  static std::unique_ptr<Zr4Chunk> ReadChunk(IStreamArchiver& archiver, std::type_index expected);
  // Moves over the next chunk; true when it is of the expected kind.
  static bool SkipChunk(IStreamArchiver& archiver, std::type_index expected);
};

// Deeper nesting is refused: hostile files could otherwise nest effects in threads in
// effects until the stack runs out.
inline constexpr int kMaxChunkDepth = 64;

using CreateChunkFn = std::unique_ptr<Zr4Chunk> (*)();
using ChunkNameFn = const char* (*)();

struct _chunkInfo {
  std::type_index keyType;  // the record the kind carries
  CreateChunkFn create;
  std::type_index baseType;  // the family; the key type for kinds without one
  ChunkNameFn getName;       // the tag
};

// Adds a kind unless one with the same key type is registered. Safe to call before every
// load and save.
void RegisterChunk(std::type_index keyType, CreateChunkFn create, std::type_index baseType,
                   ChunkNameFn getName);

template <class Kind>
void RegisterChunk() {
  RegisterChunk(typeid(typename Kind::RecordType), &Kind::CreateInstance,
                typeid(typename Kind::BaseType), &Kind::StaticName);
}

// A copy of the registry, in registration order.
std::vector<_chunkInfo> RegisteredChunks();

// The record a chunk kind holds, reachable without knowing the kind.
template <class Record>
class Zr4RecordHolder {
 public:
  const Record& Data() const { return m_record; }
  Record& Data() { return m_record; }

 protected:
  ~Zr4RecordHolder() = default;
  Record m_record{};
};

// The common body of a chunk kind holding one Record, whose family is Base. Derived names
// its tag kTag, its version kVersion and whether it is mandatory kMandatory.
template <class Derived, class Record, class Base = Record>
class Zr4ChunkOf : public Zr4Chunk, public Zr4RecordHolder<Record> {
 public:
  using RecordType = Record;
  using BaseType = Base;

  static std::unique_ptr<Zr4Chunk> CreateInstance() { return std::make_unique<Derived>(); }
  static const char* StaticName() { return Derived::kTag; }

  int GetVersion() const override { return Derived::kVersion; }
  const char* GetName() const override { return Derived::kTag; }
  bool IsMandatory() const override { return Derived::kMandatory; }

  void SetData(const void* record) override {
    m_record = static_cast<const Record&>(*static_cast<const Base*>(record));
  }
  void GetData(void* record) const override {
    static_cast<Record&>(*static_cast<Base*>(record)) = m_record;
  }
  void GetDataForPtr(void*& record) const override {
    Base* copy = new Record(m_record);
    record = copy;
  }

 protected:
  using Zr4RecordHolder<Record>::m_record;
};

// The writers' pattern: the chunk of the kind registered for key, holding the record
// (pointed to as its family type), written out. False and nothing written when no kind is
// registered.
bool WriteChunkFor(IStreamArchiver& archiver, std::type_index key, const void* record);

template <class Record>
bool WriteRecordChunk(IStreamArchiver& archiver, const Record& record) {
  return WriteChunkFor(archiver, typeid(Record), &record);
}

// The readers' pattern for a record that is its own family: true and the record moved
// out when a chunk of its kind comes back; otherwise out is left as it was.
template <class Record>
bool ReadRecordChunk(IStreamArchiver& archiver, Record& out) {
  const std::unique_ptr<Zr4Chunk> chunk = Zr4Chunk::ReadChunk(archiver, typeid(Record));
  if (!chunk) return false;
  if (auto* holder = dynamic_cast<Zr4RecordHolder<Record>*>(chunk.get()))
    out = std::move(holder->Data());
  else
    chunk->GetData(&out);
  return true;
}

// The same for a family: a new copy of whichever member came back, or null.
template <class Family>
std::unique_ptr<Family> ReadFamilyChunk(IStreamArchiver& archiver) {
  const std::unique_ptr<Zr4Chunk> chunk = Zr4Chunk::ReadChunk(archiver, typeid(Family));
  if (!chunk) return nullptr;
  void* copy = nullptr;
  chunk->GetDataForPtr(copy);
  return std::unique_ptr<Family>(static_cast<Family*>(copy));
}

// A count for a field of type Count; more items than it holds would disagree with the
// count, so they throw kZr4Unwritable.
template <class Count>
Count CheckedCount(std::size_t count) {
  if (count > std::numeric_limits<Count>::max()) throw Zr4Exception(kZr4Unwritable);
  return static_cast<Count>(count);
}

}  // namespace KyvSoftware::libZr4
