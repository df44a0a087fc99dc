// The EXP stitch file (Melco): headerless 2-byte records, 0x80 escaping a control code.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware {

using namespace StitchFormats;

namespace {

constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kCodeColourChange = 0x01;
constexpr std::uint8_t kCodeColourChange2 = 0x03;
constexpr std::uint8_t kCodeJump = 0x04;
constexpr std::uint8_t kCodeJump2 = 0x02;  // also a jump to the trim look-ahead
constexpr std::uint8_t kCodeTrim = 0x80;

bool ReadRecord(IArchiverStream& stream, std::int8_t (&record)[2]) {
  return stream.Read(record, 2) == 2;
}

bool IsJumpCode(const std::int8_t (&record)[2]) {
  return static_cast<std::uint8_t>(record[0]) == kEscape &&
         (static_cast<std::uint8_t>(record[1]) == kCodeJump || static_cast<std::uint8_t>(record[1]) == kCodeJump2);
}

// A move whose first byte would read as the escape (x = -128) goes as two halves.
void PutMove(std::vector<std::uint8_t>& out, const CStitch& record, bool jump) {
  const auto put = [&](int dx, int dy) {
    if (jump) out.insert(out.end(), {kEscape, kCodeJump});
    out.push_back(static_cast<std::uint8_t>(dx));
    out.push_back(static_cast<std::uint8_t>(dy));
  };
  if (record.dx == -128) {
    put(record.dx / 2, record.dy / 2);
    put(record.dx - record.dx / 2, record.dy - record.dy / 2);
    return;
  }
  put(record.dx, record.dy);
}

}  // namespace

bool CStitches::MelcoCheckForTrim(IArchiverStream& stream) {
  const std::uint64_t start = stream.GetPos();
  std::int8_t record[2];
  bool trim = ReadRecord(stream, record)                      // the jump's move
              && ReadRecord(stream, record) && IsJumpCode(record)  // a second jump
              && ReadRecord(stream, record)                   // its move
              && ReadRecord(stream, record) && IsJumpCode(record);  // and a third
  stream.SetPos(start);
  return trim;
}

void CStitches::MelcoCheckZeroData(IArchiverStream& stream) {
  const std::uint64_t start = stream.GetPos();
  std::int8_t record[2];
  if (ReadRecord(stream, record) && record[0] + record[1] == 0) return;
  stream.SetPos(start);
}

int CStitches::MelcoLoad(IArchiverStream& stream) {
  if (IsCanFileData(stream)) return kStatusMalformed;
  // Room for one command a record and the end of design.
  const std::uint64_t room = stream.GetSize() / 2 + 1;
  if (room > static_cast<std::uint64_t>(INT_MAX)) return kStatusMalformed;
  m_count = 0;
  AllocStorage(static_cast<int>(room));

  bool afterJump = false;
  bool trimChecked = true;  // no look-ahead before the first plain record
  // A run of jumps carries one trim at most: one the look-ahead found, or the file's code.
  bool runTrimmed = false;
  int colours = 1;
  int lastColourChange = 0;
  int count = 0;
  const auto add = [&](std::uint8_t command, std::int8_t dx, std::int8_t dy) {
    PutStitch(count++, {command, dx, dy});
  };

  stream.SetPos(0);
  std::int8_t record[2];
  // Each record adds at most one command, except a jump code's trim, which its own
  // record pays for; the room check keeps hostile orders inside the buffer.
  while (count < m_count - 1 && ReadRecord(stream, record)) {
    if (static_cast<std::uint8_t>(record[0]) == kEscape) {
      const auto code = static_cast<std::uint8_t>(record[1]);
      if (code == kCodeColourChange || code == kCodeColourChange2) {
        add(kCmdColourChange, 0, 0);
        MelcoCheckZeroData(stream);
        ++colours;
        lastColourChange = count - 1;
        afterJump = false;
        // The change cuts the thread: the jumps after it need no trim of their own.
        trimChecked = true;
        runTrimmed = false;
      } else if (code == kCodeTrim) {
        std::int8_t skipped[2];
        ReadRecord(stream, skipped);
        if (!runTrimmed) add(kCmdTrim, 0, 0);
        afterJump = true;
        trimChecked = true;  // it is the trim of the jumps after it
        runTrimmed = true;
      } else {
        if (!trimChecked) {
          trimChecked = MelcoCheckForTrim(stream);
          if (trimChecked) {
            add(kCmdTrim, 0, 0);
            runTrimmed = true;
          }
        }
        afterJump = true;
      }
      continue;
    }
    if (!afterJump) {
      trimChecked = false;
      runTrimmed = false;
    }
    add(afterJump ? kCmdJump : kCmdStitch, record[0], record[1]);
    afterJump = false;
    if (record[0] + record[1] != 0) lastColourChange = 0;
  }

  if (lastColourChange != 0 && count > 0) {
    CStitch last = GetStitch(count - 1);
    last.command = kCmdStitch;
    PutStitch(count - 1, last);
    --colours;
  }
  add(kCmdEnd, 0, 0);
  SetCount(count);

  SetBrlColourCycle(colours);
  SizeDesign();
  return kStatusOk;
}

int CStitches::MelcoSave(IArchiverRetriever& retriever) {
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(m_count) * 4);
  for (int i = 0; i < m_count; ++i) {
    const CStitch record = GetStitch(i);
    switch (record.command) {
      case kCmdStitch: PutMove(out, record, false); continue;
      case kCmdJump: PutMove(out, record, true); continue;
      case kCmdStop:
      case kCmdColourChange:
      case kCmdTrim: break;
      default: continue;
    }
    // These records carry no move, so a move of their own goes ahead as a jump, lest
    // every later stitch be displaced.
    if (record.dx != 0 || record.dy != 0) PutMove(out, record, true);
    if (record.command == kCmdTrim)
      out.insert(out.end(), {kEscape, kCodeJump, 0xFC, 0x00, kEscape, kCodeJump, 0x02, 0x00,
                             kEscape, kCodeJump, 0x02, 0x00});
    else
      out.insert(out.end(), {kEscape, kCodeColourChange, 0x00, 0x00});
  }
  if (!out.empty() && stream.Write(out.data(), out.size()) != out.size()) return kStatusNoOutput;
  return kStatusOk;
}

}  // namespace KyvSoftware
