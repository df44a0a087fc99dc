// A drawing's root chunk as the document file stores it. A drawing read without error is
// written, read and written again: the two writes must be equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/Root.h"
#include "draw/io/NodeChunks.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

std::vector<std::uint8_t> Written(const CRoot& root) {
  Archivers::MemoryStreamRW<> out;
  Chunks::WriteRootChunkV0(root, out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Archivers::MemStreamReadFromBuf<> in(data, size);
  CRoot root;
  if (Chunks::ReadRootChunkV0(root, in).error) return 0;

  const std::vector<std::uint8_t> first = Written(root);
  Archivers::MemoryStreamRW<> again(first);
  CRoot reread;
  const Chunks::RootChunkReadResult r = Chunks::ReadRootChunkV0(reread, again);
  if (r.error || r.notes) std::abort();
  if (Written(reread) != first) std::abort();
  return 0;
}
