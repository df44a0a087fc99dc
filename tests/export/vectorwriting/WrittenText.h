#pragma once
// What the writers put into a memory stream, as text or bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"

namespace VectorsTest {

inline std::string TextOf(const KyvSoftware::Archivers::MemoryStreamRW<>& stream) {
  return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Counts how the writers use the stream.
class CountingStream : public KyvSoftware::Archivers::MemoryStreamRW<> {
 public:
  std::size_t Write(const void* data, std::size_t count) override {
    ++writes;
    return MemoryStreamRW::Write(data, count);
  }
  bool Flush() override {
    ++flushes;
    return true;
  }
  int writes = 0;
  int flushes = 0;
};

}  // namespace VectorsTest
