// Brother card data blocks as PEC and PES files hold them. The first byte chooses the
// reading: bit 0 exchanges the axes, bit 1 reads as a PEC file's block. What reads is
// written again in the matching orientation and read back as a PEC block: it must move
// the needle by exactly as much. A block may only be refused for more colour changes than
// the count holds, or a start beyond its 12 bits.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/BrotherCardData.h"
#include "stitchformats/Format.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/Stitches.h"

using namespace KyvSoftware;
using namespace KyvSoftware::StitchFormats;

namespace {

struct Moved {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Moved&) const = default;
};

Moved MovedBy(const CStitchBuildingArray& records) {
  Moved moved;
  for (const CStitch& r : records.Records()) {
    if (r.command != kCmdStitch && r.command != kCmdJump) continue;
    moved.x += r.dx;
    moved.y += r.dy;
  }
  return moved;
}

bool Known(std::uint8_t command) {
  return command == kCmdStitch || command == kCmdJump || command == kCmdColourChange ||
         command == kCmdTrim || command == kCmdEnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool swap = (data[0] & 1) != 0;
  const bool pec = (data[0] & 2) != 0;
  Archivers::MemStreamReadFromBuf<> stream(data + 1, size - 1);
  CStitchBuildingArray records;
  int count = -1;
  const int status = ReadCardData(stream, records, swap, pec, count);
  if (stream.GetPos() > size - 1) std::abort();
  if (status == kStatusNotThisFormat || status == kStatusMalformed) return 0;
  if (status != kStatusOk || count != records.GetCount() || !ValidateStitchCount(count))
    std::abort();
  for (int i = 0; i < count; ++i) {
    const std::uint8_t command = records.GetStitch(i).command;
    if (!Known(command) || (command == kCmdEnd && (!pec || i + 1 != count))) std::abort();
  }

  CStitches buffer;
  buffer.AllocStorage(count);
  for (int i = 0; i < count; ++i) buffer.PutStitch(i, records.GetStitch(i));
  buffer.SizeDesign();
  Archivers::MemoryStreamRW<> written;
  std::vector<std::uint8_t> colours(kCardDataColourListSize);
  const BrotherCardDataXyFlip flip = swap ? XyFlipSwap : XyFlipNone;
  const int saved = SaveBrotherCardData(buffer, written, colours, flip);
  if (saved != kStatusOk) {
    // Only a block beyond the colour count, or one whose start its 12 bits cannot hold, is
    // refused, and then nothing is written.
    const bool beyondColours = saved == kStatusNoOutput && CountCardDataColourChanges(buffer) > kMaxCardDataColourChanges;
    const bool beyondStart = saved == kStatusMalformed && !CardDataStartFits(buffer, flip);
    if ((!beyondColours && !beyondStart) || written.GetSize() != 0) std::abort();
    return 0;
  }
  written.SetPos(0);
  CStitchBuildingArray back;
  if (ReadCardData(written, back, swap, true, count) != kStatusOk) std::abort();
  if (!(MovedBy(back) == MovedBy(records))) std::abort();
  return 0;
}
