// The Toyota format: 3-byte records (code, |y step|, |x step|), no header and no trailer.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stitchformats/LoadChecks.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

enum ToyotaCode : std::uint8_t {
  kToyotaTrim = 0x81,
  kToyotaStop = 0x82,
  kToyotaColourChange = 0x85,
  kToyotaEnd = 0x87,
  kToyotaIgnored = 0x8A,
  // Any other code moves: a stitch, or a jump with the jump bit, each step negated with
  // its sign bit.
  kToyotaStitch = 0x80,
  kToyotaJumpBit = 0x10,
  kToyotaNegativeX = 0x20,
  kToyotaNegativeY = 0x40,
};

constexpr std::size_t kRecordSize = 3;

// A step as the buffer stores it: magnitudes above 127 wrap.
std::int8_t Step(std::uint8_t magnitude, bool negative) {
  const int step = negative ? -static_cast<int>(magnitude) : magnitude;
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(step));
}

CStitch Decode(const std::uint8_t (&record)[kRecordSize]) {
  switch (record[0]) {
    case kToyotaTrim: return {kCmdTrim, 0, 0};
    case kToyotaStop: return {kCmdStop, 0, 0};
    case kToyotaColourChange: return {kCmdColourChange, 0, 0};
    case kToyotaEnd: return {kCmdEnd, 0, 0};
    default: break;
  }
  const std::uint8_t code = record[0];
  return {(code & kToyotaJumpBit) ? kCmdJump : kCmdStitch,
          Step(record[2], (code & kToyotaNegativeX) != 0),
          Step(record[1], (code & kToyotaNegativeY) != 0)};
}

void PutMove(std::vector<std::uint8_t>& out, std::uint8_t code, std::int8_t dx, std::int8_t dy) {
  if (dx < 0) code |= kToyotaNegativeX;
  if (dy < 0) code |= kToyotaNegativeY;
  out.push_back(code);
  out.push_back(static_cast<std::uint8_t>(std::abs(dy)));  // -128 as 128
  out.push_back(static_cast<std::uint8_t>(std::abs(dx)));
}

}  // namespace

int CStitches::ToyotaLoad(IArchiverStream& stream) {
  if (IsCanFileData(stream)) return kStatusMalformed;

  // Room for every whole record of the stream and one more; a file of more records than a
  // buffer can count is refused.
  const std::uint64_t room = stream.GetSize() / kRecordSize + 1;
  if (room > static_cast<std::uint64_t>(INT_MAX)) return kStatusMalformed;
  m_count = 0;  // a load replaces whatever the buffer held
  AllocStorage(static_cast<int>(room));

  int count = 0;
  int colours = 1;
  std::uint8_t record[kRecordSize];
  while (count < m_count && stream.Read(record, kRecordSize) == kRecordSize) {
    if (record[0] == kToyotaIgnored) continue;
    const CStitch stitch = Decode(record);
    PutStitch(count++, stitch);
    if (stitch.command == kCmdColourChange) ++colours;
    if (stitch.command == kCmdEnd) break;
  }

  SetCount(count);
  SetBrlColourCycle(colours);
  SizeDesign();
  return kStatusOk;
}

int CStitches::ToyotaSave(IArchiverRetriever& retriever) {
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(m_count) * kRecordSize);
  for (int i = 0; i < m_count; ++i) {
    const CStitch stitch = GetStitch(i);
    std::uint8_t code = 0;
    switch (stitch.command) {
      case kCmdStitch: PutMove(out, kToyotaStitch, stitch.dx, stitch.dy); continue;
      case kCmdJump: PutMove(out, kToyotaStitch | kToyotaJumpBit, stitch.dx, stitch.dy); continue;
      case kCmdStop: code = kToyotaStop; break;
      case kCmdColourChange: code = kToyotaColourChange; break;
      case kCmdTrim: code = kToyotaTrim; break;
      case kCmdEnd: code = kToyotaEnd; break;
      default: continue;
    }
    // These records carry no step, so a step of their own goes ahead as a jump, lest every
    // later stitch be displaced.
    if (stitch.dx != 0 || stitch.dy != 0)
      PutMove(out, kToyotaStitch | kToyotaJumpBit, stitch.dx, stitch.dy);
    out.insert(out.end(), {code, 0, 0});
  }
  if (!out.empty() && stream.Write(out.data(), out.size()) != out.size()) return kStatusNoOutput;
  return kStatusOk;
}

}  // namespace KyvSoftware
