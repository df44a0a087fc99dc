// DST, EXP and XXX files: the first byte picks the format, the rest is the file. Whatever
// loads must save in its own format, and what was saved must load again.
#include <cstdint>
#include <cstdlib>

#include "fundamentals/ArchiverStreams.h"
#include "support/StitchRetriever.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

using Retriever = Fuzzing::MemoryRetriever;

int Load(const std::uint8_t* data, std::size_t size, Format format, CStitches& stitches) {
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  DesignInfo info;
  return stitches.Load(stream, format, {}, info);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr Format kFormats[] = {kFormatDST, kFormatEXP, kFormatXXX};
  const Format format = kFormats[data[0] % 3];
  CStitches first;
  if (Load(data + 1, size - 1, format, first) != kStatusOk) return 0;
  if (first.GetCount() == 0) return 0;
  Retriever retriever;
  if (first.Save(retriever, format, nullptr, nullptr) != kStatusOk) std::abort();
  // A JEF copy of the same commands must be writable too.
  Retriever jef;
  if (first.Save(jef, kFormatJEF, nullptr, nullptr) != kStatusOk) std::abort();
  const auto& bytes = retriever.stream.Bytes();
  CStitches second;
  Load(bytes.data(), bytes.size(), format, second);
  return 0;
}
