// Key-value store blocks as the drawing document file holds them (no magic), and again
// as a block with the magic. A store read is written, read and written again: the two
// writes must be equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/io/KeyValueStore.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;

std::vector<std::uint8_t> Written(const KeyValueStore& store) {
  Archivers::MemoryStreamRW<> out;
  SerializeWriteV1(store, out, {});
  return out.Bytes();
}

void ReadAndRewrite(const std::uint8_t* data, std::size_t size, KVSReadParams params) {
  Archivers::MemStreamReadFromBuf<> in(data, size);
  KeyValueStore store;
  try {
    store = SerializeReadV1(in, params);
  } catch (const KVSIOException& e) {
    if (e.code != KVSIOException::RanOutOfBytes && e.code != KVSIOException::DataIsCorrupt) std::abort();
    return;
  }
  if (in.GetPos() > size) std::abort();
  const std::vector<std::uint8_t> first = Written(store);
  Archivers::MemoryStreamRW<> again(first);
  const std::vector<std::uint8_t> second = Written(SerializeReadV1(again, {}));
  if (first != second || again.GetPos() != first.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndRewrite(data, size, {});
  ReadAndRewrite(data, size, {kKVSWithMagic});
  return 0;
}
