#pragma once
// Byte building and record round trips for the Zr4 file library tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "zr4/io/StreamArchiver.h"
#include "zr4/io/Zr4Chunk.h"
#include "zr4/io/Zr4Exception.h"
#include "zr4/io/Zr4Streams.h"

namespace Zr4Test {

using namespace KyvSoftware::libZr4;
using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes U16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
}

inline Bytes U32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A counted string as the archiver stores it.
inline Bytes Str(const std::string& s) {
  return Cat({U16(static_cast<std::uint16_t>(s.size())), Text(s)});
}

inline Bytes Chunk(const std::string& tag, std::uint32_t version, const Bytes& body) {
  return Cat({Text(tag), U32(version), U32(static_cast<std::uint32_t>(body.size())), body});
}

inline Bytes BodyOf(const Bytes& chunk) { return Bytes(chunk.begin() + 12, chunk.end()); }

// What a storing archiver writes.
template <class F>
Bytes Written(F&& write) {
  Bytes out;
  MemoryStreamWrapper stream(out);
  StreamArchiver archiver(stream, true);
  write(archiver);
  return out;
}

template <class Record>
Bytes ChunkBytes(const Record& record) {
  return Written([&](IStreamArchiver& a) { EXPECT_TRUE(WriteRecordChunk(a, record)); });
}

// The code of the Zr4Exception that f throws; 0 when it throws none.
template <class F>
int CodeOf(F&& f) {
  try {
    f();
  } catch (const Zr4Exception& e) {
    return e.Code();
  }
  return 0;
}

// Reads one chunk of the record's kind from the bytes; the position reached is returned
// through consumed.
template <class Record>
std::unique_ptr<Zr4Chunk> ReadOne(const Bytes& bytes, std::uint64_t* consumed = nullptr) {
  BufferStreamRO stream(bytes.data(), bytes.size());
  StreamArchiver archiver(stream, false);
  std::unique_ptr<Zr4Chunk> chunk = Zr4Chunk::ReadChunk(archiver, typeid(Record));
  if (consumed != nullptr) *consumed = stream.GetPos();
  return chunk;
}

template <class Record>
Record RoundTrip(const Record& record) {
  const Bytes bytes = ChunkBytes(record);
  std::uint64_t consumed = 0;
  const std::unique_ptr<Zr4Chunk> chunk = ReadOne<Record>(bytes, &consumed);
  EXPECT_EQ(consumed, bytes.size());
  Record out{};
  if (chunk)
    chunk->GetData(&out);
  else
    ADD_FAILURE() << "the chunk did not come back";
  return out;
}

}  // namespace Zr4Test
