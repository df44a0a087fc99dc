#pragma once
// Byte capture for the drawing tests.
#include <cstdint>
#include <vector>

#include "fundamentals/ArchiverStreams.h"

namespace DrawTest {

using Bytes = std::vector<std::uint8_t>;
using Stream = KyvSoftware::Archivers::MemoryStreamRW<>;

template <class F>
Bytes Written(F&& write) {
  Stream s;
  write(s);
  return s.Bytes();
}

}  // namespace DrawTest
