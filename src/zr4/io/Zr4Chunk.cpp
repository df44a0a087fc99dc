/*
 * Finds chunk kinds in a registry, by record type or by tag, and moves records in and out as a
 * header followed by a body. Writing serializes the body into memory first, since its size stands
 * in front of it. Reading gives the kind's reader a buffer with just that body, so a misread
 * cannot run into the next chunk. A depth count per thread limits how far bodies may nest in both
 * directions.
 */
#include "zr4/io/Zr4Chunk.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "zr4/io/chunks/AppliqueChunk.h"
#include "zr4/io/chunks/DesignChunks.h"
#include "zr4/io/chunks/ThreadChunks.h"

namespace KyvSoftware::libZr4 {

namespace {

// The base type lets a caller ask for a whole family of records, as IsOfKind accepts either type.
template <class Kind>
_chunkInfo InfoOf() {
  return {typeid(typename Kind::RecordType), &Kind::CreateInstance, typeid(typename Kind::BaseType),
          &Kind::StaticName};
}

// The fixed kinds, in the order in which lookups meet them.
std::vector<_chunkInfo> s_chunksInfoInitializer() {
  return {
      InfoOf<InfoChunk>(),          InfoOf<NotationChunk>(),      InfoOf<HoopChunk>(),
      InfoOf<BackgroundChunk>(),    InfoOf<SubDesignsChunk>(),    InfoOf<SubDesignChunk>(),
      InfoOf<ThreadChunk>(),        InfoOf<PuffyFoamChunk>(),     InfoOf<CordingAndRibbonChunk>(),
      InfoOf<TwinNeedleChunk>(),    InfoOf<DualNeedleChunk>(),    InfoOf<WingNeedleChunk>(),
      InfoOf<FeltingNeedleChunk>(), InfoOf<CutworkNeedleChunk>(), InfoOf<AppliqueChunk>(),
  };
}

// Filled on first use, then only grown; the lock lets loads on other threads register.
struct Registry {
  std::mutex lock;
  std::vector<_chunkInfo> entries = s_chunksInfoInitializer();
};

// A local static is built on first call, once even when several threads arrive together, so
// registering works during static initialization too.
Registry& s_chunksInfo() {
  static Registry registry;
  return registry;
}

// Returns a copy, because a registration after the lock is released may move the vector's
// elements.
std::optional<_chunkInfo> FindByKey(std::type_index key) {
  Registry& r = s_chunksInfo();
  std::lock_guard guard(r.lock);
  for (const _chunkInfo& e : r.entries)
    if (e.keyType == key) return e;
  return std::nullopt;
}

// The first match wins. getName runs under the lock, which is not recursive, so it must not use
// the registry itself.
std::optional<_chunkInfo> FindByTag(const std::string& tag) {
  Registry& r = s_chunksInfo();
  std::lock_guard guard(r.lock);
  for (const _chunkInfo& e : r.entries)
    if (tag == e.getName()) return e;
  return std::nullopt;
}

// Counts the chunk bodies being read or written on this thread, one inside the other.
thread_local int t_chunkDepth = 0;

class NestingGuard {
 public:
  explicit NestingGuard(std::int32_t codeWhenTooDeep) {
    // Throws before counting. A constructor that throws gets no destructor call, so the count
    // stays balanced.
    if (t_chunkDepth >= kMaxChunkDepth) throw Zr4Exception(codeWhenTooDeep);
    ++t_chunkDepth;
  }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { --t_chunkDepth; }
};

bool IsOfKind(const _chunkInfo& entry, std::type_index expected) {
  return entry.keyType == expected || entry.baseType == expected;
}

}  // namespace

void RegisterChunk(std::type_index keyType, CreateChunkFn create, std::type_index baseType,
                   ChunkNameFn getName) {
  Registry& r = s_chunksInfo();
  std::lock_guard guard(r.lock);
  // A second registration of the same record type is ignored. Tags are not compared, so with a
  // repeated tag FindByTag keeps finding the earlier entry.
  const bool known = std::any_of(r.entries.begin(), r.entries.end(),
                                 [&](const _chunkInfo& e) { return e.keyType == keyType; });
  if (!known) r.entries.push_back({keyType, create, baseType, getName});
}

std::vector<_chunkInfo> RegisteredChunks() {
  Registry& r = s_chunksInfo();
  std::lock_guard guard(r.lock);
  return r.entries;
}

std::unique_ptr<Zr4Chunk> Zr4Chunk::CreateChunk(std::type_index key) {
  const std::optional<_chunkInfo> entry = FindByKey(key);
  return entry ? entry->create() : nullptr;
}

bool Zr4Chunk::WriteChunk(IStreamArchiver& archiver, Zr4Chunk* chunk) {
  if (chunk == nullptr) return false;
  // Anything nested deeper could not be read back.
  NestingGuard nesting(kZr4Unwritable);
  std::vector<std::uint8_t> body;
  MemoryStreamWrapper memory(body);
  const std::unique_ptr<IStreamArchiver> bodyArchiver = archiver.Clone(memory);
  const int version = chunk->GetVersion();
  const bool written = chunk->Serialize(*bodyArchiver, version);
  // When the kind refuses, neither header nor body reaches the archiver.
  if (written) {
    archiver.WriteChunkHeader(chunk->GetName(), static_cast<std::uint32_t>(version),
                              CheckedCount<std::uint32_t>(body.size()));
    archiver.Wvui8(body);
  }
  return written;
}

std::unique_ptr<Zr4Chunk> Zr4Chunk::ReadChunk(IStreamArchiver& archiver, std::type_index expected) {
  std::string tag;
  std::uint32_t version = 0;
  std::uint32_t size = 0;
  archiver.ReadChunkHeader(tag, version, size);
  const std::optional<_chunkInfo> entry = FindByTag(tag);
  if (!entry) {
    // The size alone is enough to pass an unknown kind; with size 40 the binary archiver ends up
    // 52 bytes further, header included.
    archiver.Skip(size).FinishChunkHeader();
    return nullptr;
  }
  std::unique_ptr<Zr4Chunk> chunk = entry->create();
  // Judged by the name the created chunk gives itself, which need not belong to the entry that
  // matched the tag.
  const std::optional<_chunkInfo> own = FindByTag(chunk->GetName());
  if (!own || !IsOfKind(*own, expected)) {
    // A mandatory chunk of the wrong kind stops the load, while another is passed over and
    // reported as null.
    if (chunk->IsMandatory()) throw Zr4Exception(kZr4UnexpectedChunk);
    archiver.Skip(size).FinishChunkHeader();
    return nullptr;
  }
  std::vector<std::uint8_t> body;
  // Takes the whole body at once, so the outer archiver stands behind the chunk however much of it
  // the kind reads.
  archiver.Rvui8(body, size);
  {
    NestingGuard nesting(kZr4BadData);
    BufferStreamRO bodyStream(body.data(), body.size());
    const std::unique_ptr<IStreamArchiver> bodyArchiver = archiver.Clone(bodyStream);
    // Whatever the kind's reader leaves of the body is dropped with it.
    if (!chunk->Serialize(*bodyArchiver, static_cast<int>(version))) chunk.reset();
  }
  archiver.FinishChunkHeader();
  return chunk;
}

// Passes the chunk whatever its kind and tells whether it was of the expected one; an unknown tag
// gives false. The body is not opened, so no nesting is counted.
bool Zr4Chunk::SkipChunk(IStreamArchiver& archiver, std::type_index expected) {
  std::string tag;
  std::uint32_t version = 0;
  std::uint32_t size = 0;
  archiver.ReadChunkHeader(tag, version, size);
  bool ofKind = false;
  if (const std::optional<_chunkInfo> entry = FindByTag(tag)) {
    const std::unique_ptr<Zr4Chunk> chunk = entry->create();
    const std::optional<_chunkInfo> own = FindByTag(chunk->GetName());
    ofKind = own && IsOfKind(*own, expected);
  }
  archiver.Skip(size).FinishChunkHeader();
  return ofKind;
}

// The void pointer carries no type, so record must point to the very type that key names. An
// unregistered key gives false with nothing written.
bool WriteChunkFor(IStreamArchiver& archiver, std::type_index key, const void* record) {
  const std::unique_ptr<Zr4Chunk> chunk = Zr4Chunk::CreateChunk(key);
  if (!chunk) return false;
  chunk->SetData(record);
  return Zr4Chunk::WriteChunk(archiver, chunk.get());
}

}  // namespace KyvSoftware::libZr4
