// Quilting-robot drawing files, through the plain and the checked memory streams. A file
// that loads is written as a chunked file, which must load; from the second write on the
// writes must repeat. (The first may differ: older records can hold what the current ones
// drop, such as the width of a line of an unknown type in a version-0 line record.)
// UUIDs are kept and the load filter is off on that path so the writes compare.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/io/CheckedReadStreams.h"
#include "draw/io/Graphics7KT.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

std::vector<std::uint8_t> Saved(const Load7KTGraphicsResult& loaded) {
  Archivers::MemoryStreamRW<> out;
  if (Save7KTGraphics(out, loaded.properties, loaded.root.get()) != 0) std::abort();
  return out.Bytes();
}

void CheckShape(const Load7KTGraphicsResult& r) {
  if (r.content > k7KTContentChunks) std::abort();
  if (r.root && (r.status & 0xFFFFu) != 0 && r.content != k7KTContentChunks) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Load7KTGraphicsSettings filtered;
  filtered.newUuids = true;
  filtered.loadFilter = 1;
  try {
    CheckedMemReadFromBufferStream checked(data, size);
    CheckShape(Load7KTGraphics(checked, filtered));
  } catch (const CheckedReadStreamException&) {
  }

  Archivers::MemStreamReadFromBuf<> in(data, size);
  const Load7KTGraphicsResult loaded = Load7KTGraphics(in, {});
  CheckShape(loaded);
  if ((loaded.status & 0xFFFFu) != 0 || !loaded.root) return 0;

  std::vector<std::uint8_t> previous = Saved(loaded);
  for (int round = 0; round < 2; ++round) {
    Archivers::MemStreamReadFromBuf<> again(previous.data(), previous.size());
    const Load7KTGraphicsResult reloaded = Load7KTGraphics(again, {});
    if (reloaded.status != 0 || !reloaded.root || reloaded.content != k7KTContentChunks) std::abort();
    std::vector<std::uint8_t> next = Saved(reloaded);
    if (round == 1 && next != previous) std::abort();
    previous = std::move(next);
  }
  return 0;
}
