// Dze designs and Yze memory-design files. Whatever loads as Dze and can be written again
// must load again, with the same colours and the same end position.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "support/StitchRetriever.h"
#include "stitchformats/SaveInformation.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

// Loads the input first as Yze, where only the checks in Load count, then as Dze, where a design
// with stitches is also saved to memory, loaded again and compared with the first. Load aborts on
// a status other than ok or malformed, and on stitches whose last one is not the end command, even
// when the status is malformed.
int Load(const std::uint8_t* data, std::size_t size, Format format, CStitches& stitches) {
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  DesignInfo info;
  const int status = stitches.Load(stream, format, {}, info);
  if (status != kStatusOk && status != kStatusMalformed) std::abort();
  if (stitches.GetCount() > 0 && stitches.GetStitch(stitches.GetCount() - 1).command != kCmdEnd) std::abort();
  return status;
}

// Adds up the relative moves: (3, 0) then (-1, 2) ends at (2, 2). The sum stays the same however a
// path is split into stitches, so the comparison does not need equal stitch counts.
CommonTypes::PointI End(const CStitches& stitches) {
  CommonTypes::PointI end{0, 0};
  for (int i = 0; i < stitches.GetCount(); ++i) {
    end.x += stitches.GetStitch(i).dx;
    end.y += stitches.GetStitch(i).dy;
  }
  return end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CStitches memory;
  Load(data, size, kFormatYze, memory);

  CStitches first;
  if (Load(data, size, kFormatDze, first) != kStatusOk || first.GetCount() == 0) return 0;
  Fuzzing::MemoryRetriever retriever;
  const auto options = MakeSaveInformation(false);
  options->SetS("Filename", "fuzz");
  if (first.Save(retriever, kFormatDze, options.get(), nullptr) != kStatusOk) return 0;
  const std::vector<std::uint8_t>& written = retriever.stream.Bytes();
  CStitches second;
  if (Load(written.data(), written.size(), kFormatDze, second) != kStatusOk) std::abort();
  if (second.GetNumberColours() != first.GetNumberColours() || !(End(second) == End(first))) std::abort();
  return 0;
}
