// Toyota files and the container-data test: whatever loads is saved, and that file must
// load and save again to the same bytes; the container test of a stream must agree with
// the test of its first 1024 bytes and leave the stream where it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "support/StitchRetriever.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

using Retriever = Fuzzing::MemoryRetriever;

int Load(const std::uint8_t* data, std::size_t size, CStitches& stitches) {
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  DesignInfo info;
  return stitches.Load(stream, kFormatToyota, {}, info);
}

// Empty for a buffer without commands, which no writer takes.
std::vector<std::uint8_t> Save(CStitches& stitches) {
  Retriever retriever;
  const int status = stitches.Save(retriever, kFormatToyota, nullptr, nullptr);
  if (status == kStatusEmpty && stitches.GetCount() == 0) return {};
  if (status != kStatusOk) std::abort();  // a buffer that loaded could not be saved
  return retriever.stream.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    Archivers::MemStreamReadFromBuf<> stream(data, size);
    const std::uint64_t position = size / 2;
    stream.SetPos(position);
    const bool inStream = IsCanFileData(stream);
    const bool inHead =
        IsCanFileData(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 1024));
    if (inStream != inHead || stream.GetPos() != position) std::abort();
  }

  CStitches first;
  if (Load(data, size, first) != kStatusOk) return 0;
  const std::vector<std::uint8_t> written = Save(first);
  CStitches second;
  if (Load(written.data(), written.size(), second) != kStatusOk) std::abort();
  if (Save(second) != written) std::abort();
  return 0;
}
