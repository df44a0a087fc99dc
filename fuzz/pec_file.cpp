// PEC files: whatever loads is saved, and that file must load again, moving the needle by
// as much and naming the same colours in the same header. A save of a load may still
// differ a few times over: the writer merges into stitches the jumps that the reader split
// off, and the thumbnail draws what became a stitch; within four rounds the bytes must
// settle. A save may only be refused for more colour changes than the header counts, or
// for a design reaching beyond what the start can place.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "support/StitchRetriever.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

using Retriever = Fuzzing::MemoryRetriever;

int Load(const std::uint8_t* data, std::size_t size, CStitches& stitches) {
  Archivers::MemStreamReadFromBuf<> stream(data, size);
  DesignInfo info;
  const int status = stitches.Load(stream, kFormatPEC, {}, info);
  if (status != kStatusOk && status != kStatusNotThisFormat && status != kStatusMalformed)
    std::abort();
  return status;
}

// Empty when the design has more colour changes than a PEC file holds, or reaches
// farther from its start than the card data can place.
std::vector<std::uint8_t> Save(CStitches& stitches) {
  Retriever retriever;
  const int status = stitches.Save(retriever, kFormatPEC, nullptr, nullptr);
  const bool beyondColours =
      status == kStatusNoOutput && CountCardDataColourChanges(stitches) > kMaxCardDataColourChanges;
  const bool beyondStart = status == kStatusMalformed && !CardDataStartFits(stitches, XyFlipNone);
  if ((beyondColours || beyondStart) && retriever.stream.Bytes().empty()) return {};
  if (status != kStatusOk) std::abort();  // a buffer that loaded could not be saved
  return retriever.stream.Bytes();
}

// The sums of the stitch and jump steps.
std::pair<std::int64_t, std::int64_t> Moved(const CStitches& stitches) {
  std::int64_t x = 0, y = 0;
  for (int i = 0; i < stitches.GetCount(); ++i) {
    const CStitch r = stitches.GetStitch(i);
    if (r.command != kCmdStitch && r.command != kCmdJump) continue;
    x += r.dx;
    y += r.dy;
  }
  return {x, y};
}

constexpr std::size_t kHeaderEnd = 520;
constexpr int kRounds = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CStitches first;
  if (Load(data, size, first) != kStatusOk) return 0;
  if (first.GetCount() == 0) return 0;  // a list of zero jumps alone: nothing to save
  const std::vector<std::uint8_t> written = Save(first);
  if (written.empty()) return 0;
  std::vector<std::uint8_t> previous = written;
  for (int round = 0; round < kRounds; ++round) {
    CStitches again;
    if (Load(previous.data(), previous.size(), again) != kStatusOk) std::abort();
    if (Moved(again) != Moved(first)) std::abort();
    const std::vector<std::uint8_t> next = Save(again);
    if (next.size() < kHeaderEnd ||
        !std::equal(written.begin(), written.begin() + kHeaderEnd, next.begin()))
      std::abort();
    if (next == previous) return 0;
    previous = next;
  }
  std::abort();  // never settled
}
