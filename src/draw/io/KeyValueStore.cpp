/*
 * Turns a key-value store into one length-prefixed little-endian block and back. Writing sizes the
 * body first, streams the entries through BlockWriter, then goes back to fill in the body size;
 * reading loads the whole body into memory and lets BodyReader take it apart into a new store. The
 * store is a vector that keeps insertion order plus a hash index from key to vector position, and
 * the two have to stay in step. Failures found here are thrown as KVSIOException.
 */
#include "draw/io/KeyValueStore.h"

#include <cstring>
#include <limits>

#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/BaseArchiver.h"

namespace KyvSoftware {

namespace {

constexpr char kMagic[] = "%KKVS-v1%";
// Leaves out the literal's terminating zero, so nine bytes are written and compared.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;

// These numbers are stored in the block, so renumbering one would make existing blocks read as
// another kind.
enum Kind : std::uint8_t { KindBytes = 0, KindInt64 = 1, KindDouble = 2, KindString = 3, KindEmpty = 4, KindBool = 5 };

[[noreturn]] void ThrowWriteError() { throw KVSIOException("Write error", KVSIOException::WriteFailed); }

[[noreturn]] void ThrowRanOutOfBytes() { throw KVSIOException("Ran out of bytes", KVSIOException::RanOutOfBytes); }

[[noreturn]] void ThrowReadDataIsCorrupt(const std::string& detail) {
  std::string message = "Data is corrupt";
  if (!detail.empty()) message += " - " + detail;
  throw KVSIOException(std::move(message), KVSIOException::DataIsCorrupt);
}

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02
// 00 00 gives 1 + 2 * 256 = 513.
std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

std::uint64_t LoadU64(const std::uint8_t* p) { return std::uint64_t{LoadU32(p)} | std::uint64_t{LoadU32(p + 4)} << 32; }

// Bytes after the kind code.
std::uint64_t PayloadSize(const KVSValue& value) {
  // Has to agree with what SerializeWriteV1InMemory emits for each kind, since the size limit is
  // checked against this sum; the 4 is the length prefix.
  if (value.bytesValue) return 4 + value.bytesValue->size();
  if (value.int64Value || value.doubleValue) return 8;
  if (value.stringValue) return 4 + value.stringValue->size();
  if (value.emptyValue) return 0;
  // The bool's byte. A value with no kind would land here too, so callers test HasKind first.
  return 1;
}

class BlockWriter {
 public:
  explicit BlockWriter(Archivers::MemoryStreamRW<>& stream) : m_stream(stream) {}

  void Put(const void* data, std::size_t n) {
    if (n != 0 && m_stream.Write(data, n) != n) ThrowWriteError();
  }
  void U8(std::uint8_t v) { Put(&v, 1); }
  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    Put(b, 4);
  }
  void U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
  }
  // u32 length, then the bytes.
  void Counted(const void* data, std::size_t n) {
    // A longer run would wrap in the cast and leave a prefix that disagrees with the bytes after
    // it.
    if (n > std::numeric_limits<std::uint32_t>::max()) ThrowWriteError();
    U32(static_cast<std::uint32_t>(n));
    Put(data, n);
  }

 private:
  Archivers::MemoryStreamRW<>& m_stream;
};

// Parses entries from the body held in memory; every read is checked against its end.
class BodyReader {
 public:
  explicit BodyReader(const std::vector<std::uint8_t>& body) : m_body(body) {}

  void Need(std::size_t n) const {
    // m_pos moves only after this check, so it stays within the body and the subtraction cannot
    // wrap.
    if (m_body.size() - m_pos < n) ThrowRanOutOfBytes();
  }
  std::uint8_t U8() {
    Need(1);
    return m_body[m_pos++];
  }
  std::uint32_t U32() {
    Need(4);
    const std::uint32_t v = LoadU32(m_body.data() + m_pos);
    m_pos += 4;
    return v;
  }
  std::uint64_t U64() {
    Need(8);
    const std::uint64_t v = LoadU64(m_body.data() + m_pos);
    m_pos += 8;
    return v;
  }
  // A length that the whole body could not hold is corrupt, before any byte is read.
  template <class Container>
  Container Counted() {
    const std::uint32_t n = U32();
    // In a 20-byte body a length of 20 is corrupt (code 2), while 17 read at offset 4 passes here
    // and fails in Need (code 1), as only 12 bytes are left.
    if (n >= m_body.size()) ThrowReadDataIsCorrupt("");
    Need(n);
    const auto* first = m_body.data() + m_pos;
    m_pos += n;
    return Container(first, first + n);
  }

 private:
  const std::vector<std::uint8_t>& m_body;
  std::size_t m_pos = 0;
};

}  // namespace

KVSValue& KVSValue::operator=(std::vector<unsigned char> bytes) {
  // The argument is already a separate object, so assigning a value a copy of its own bytes
  // survives the reset.
  reset();
  bytesValue = std::move(bytes);
  return *this;
}

KVSValue& KVSValue::operator=(std::string text) {
  reset();
  stringValue = std::move(text);
  return *this;
}

KVSValue& KVSValue::operator=(double v) {
  reset();
  doubleValue = v;
  return *this;
}

KVSValue& KVSValue::operator=(bool v) {
  reset();
  boolValue = v;
  return *this;
}

KVSValue& KVSValue::operator=(KVSEmpty) {
  reset();
  emptyValue = KVSEmpty{};
  return *this;
}

// Back to default values as well, so that a large array is not kept behind a cleared flag.
void KVSValue::reset() { *this = KVSValue(); }

bool KVSValue::HasKind() const {
  return bytesValue || int64Value || doubleValue || stringValue || emptyValue || boolValue;
}

KeyValueStore::ValueAccessor KeyValueStore::operator[](const std::string& key) {
  // The size before the append is the position the new entry will get; for a key already present
  // try_emplace changes nothing and yields the old position.
  const auto [it, added] = m_index.try_emplace(key, m_entries.size());
  if (added) m_entries.emplace_back(key, KVSValue());
  return ValueAccessor(m_entries[it->second].second);
}

bool KeyValueStore::contains(const std::string& key) const { return m_index.count(key) != 0; }

const KVSValue* KeyValueStore::find(const std::string& key) const {
  const auto it = m_index.find(key);
  // Points into the vector, so an operator[] that appends an entry can leave it dangling.
  return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

KVSValue* KeyValueStore::find(const std::string& key) {
  const auto it = m_index.find(key);
  return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

void SerializeWriteV1(const KeyValueStore& store, IArchiverStream& destination, KVSWriteParams params) {
  // Building apart from destination means that a store refused for its size leaves destination
  // untouched.
  Archivers::MemoryStreamRW<> block;
  SerializeWriteV1InMemory(store, block, params);
  const std::vector<std::uint8_t>& bytes = block.Bytes();
  if (destination.Write(bytes.data(), bytes.size()) != bytes.size()) ThrowWriteError();
}

void SerializeWriteV1InMemory(const KeyValueStore& store, Archivers::MemoryStreamRW<>& block, KVSWriteParams params) {
  // The body's size first, so that a block too large to be read back is refused before
  // anything is built.
  std::uint64_t count = 0;
  std::uint64_t bodySize = 4;
  for (const auto& [key, value] : store.Entries()) {
    // The same test guards the writing loop below; if the two differed, the stored count would not
    // match the entries.
    if (!value.HasKind()) continue;
    ++count;
    // A bool under the key "ab" adds 4 + 2 + 1 + 1 = 8, which with the count makes a body of 12.
    bodySize += 4 + key.size() + 1 + PayloadSize(value);
  }
  // The sum is 64-bit, so this sees the true size, and passing it makes the later casts of size
  // and count to 32 bits lossless.
  if (bodySize > kKVSMaxBodySize) ThrowWriteError();

  const std::uint64_t blockAt = block.GetPos();
  if (blockAt >= block.Bytes().size())
    block.Bytes().reserve(static_cast<std::size_t>(blockAt + kMagicSize + 4 + bodySize));
  BlockWriter out(block);
  if (params.bits & kKVSWithMagic) out.Put(kMagic, kMagicSize);

  const std::uint64_t sizeAt = block.GetPos();
  // Holds the place of the body size, which is known from the stream position only after the
  // entries are written.
  out.U32(0);
  out.U32(static_cast<std::uint32_t>(count));

  for (const auto& [key, value] : store.Entries()) {
    if (!value.HasKind()) continue;
    out.Counted(key.data(), key.size());
    if (value.bytesValue) {
      out.U8(KindBytes);
      out.Counted(value.bytesValue->data(), value.bytesValue->size());
    } else if (value.int64Value) {
      out.U8(KindInt64);
      // The cast keeps the two's complement bits, so -1 is stored as eight FF bytes and the
      // reader's cast restores it.
      out.U64(static_cast<std::uint64_t>(*value.int64Value));
    } else if (value.doubleValue) {
      out.U8(KindDouble);
      std::uint64_t bits;
      std::memcpy(&bits, &*value.doubleValue, sizeof bits);
      out.U64(bits);
    } else if (value.stringValue) {
      out.U8(KindString);
      out.Counted(value.stringValue->data(), value.stringValue->size());
    } else if (value.emptyValue) {
      out.U8(KindEmpty);
    } else {
      // Reached only with boolValue engaged, because HasKind held and the other five were ruled
      // out.
      out.U8(KindBool);
      out.U8(*value.boolValue ? 1 : 0);
    }
  }

  const std::uint64_t end = block.GetPos();
  block.SetPos(sizeAt);
  // The size leaves out the magic and its own four bytes: with sizeAt 9 and end 25 it is 12.
  out.U32(static_cast<std::uint32_t>(end - sizeAt - 4));
  // Back to the end, so that whatever the caller writes next follows the block instead of
  // overwriting its count.
  block.SetPos(end);
}

KeyValueStore SerializeReadV1(IArchiverStream& source, KVSReadParams params) {
  CBaseArchiver in(&source, false);
  // The caller must know whether the magic is there; without the bit the first four bytes are
  // taken as the body size.
  if (params.bits & kKVSWithMagic) {
    char magic[kMagicSize];
    if (in.Read(kMagicSize, magic) != kMagicSize) ThrowRanOutOfBytes();
    if (std::memcmp(magic, kMagic, kMagicSize) != 0) ThrowReadDataIsCorrupt("Bad Magic Number");
  }
  std::uint8_t sizeBytes[4];
  if (in.Read(4, sizeBytes) != 4) ThrowRanOutOfBytes();
  const std::uint32_t bodySize = LoadU32(sizeBytes);
  if (bodySize > kKVSMaxBodySize) ThrowReadDataIsCorrupt("Unexpectedly high number of bytes in whole chunk.");
  // Allocate only for bytes the source has: a few bytes could otherwise claim 128 MiB.
  if (in.BytesRemaining() < bodySize) ThrowRanOutOfBytes();
  std::vector<std::uint8_t> body(bodySize);
  if (bodySize != 0 && in.Read(bodySize, body.data()) != bodySize) ThrowRanOutOfBytes();

  KeyValueStore store;
  BodyReader reader(body);
  // A body under four bytes, an empty one included, fails here with code 1. The count needs no
  // limit of its own: an entry takes at least five bytes, so an inflated count runs out of body.
  const std::uint32_t count = reader.U32();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string key = reader.Counted<std::string>();
    switch (reader.U8()) {
      case KindBytes:
        // A repeated key replaces the earlier value, whatever its kind, and keeps the earlier
        // place.
        store[key] = reader.Counted<std::vector<unsigned char>>();
        break;
      case KindInt64:
        store[key] = static_cast<std::int64_t>(reader.U64());
        break;
      case KindDouble: {
        const std::uint64_t bits = reader.U64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        store[key] = v;
        break;
      }
      case KindString:
        store[key] = reader.Counted<std::string>();
        break;
      case KindEmpty:
        store[key] = KVSEmpty{};
        break;
      case KindBool:
        store[key] = reader.U8() != 0;
        break;
      default:
        // The payload length of an unknown kind cannot be told, so the entry cannot be stepped
        // over and the whole read fails.
        ThrowReadDataIsCorrupt("");
    }
  }
  return store;
}

}  // namespace KyvSoftware
