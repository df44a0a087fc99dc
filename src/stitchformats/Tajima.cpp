// The DST stitch file (Tajima): a 512-byte text header, then 3-byte balanced-ternary
// records, 00 00 F3 and 0x1A.
#include "stitchformats/Tajima.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"
#include "stitchformats/LabelText.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/Stitches.h"

namespace KyvSoftware::StitchFormats {

namespace {

constexpr std::uint8_t kB3Always = 0x03;
constexpr std::uint8_t kB3Jump = 0x80;
constexpr std::uint8_t kB3ColourChange = 0xC0;
constexpr std::uint8_t kB3End = 0xF0;

// Where each digit of the y layout goes: the byte (0 = b3, 1 = b2, 2 = b1 as the table
// holds them) and the bits of +digit and -digit, for the weights 1, 3, 9, 27, 81.
struct DigitBits {
  int entryByte;
  std::uint8_t plus;
  std::uint8_t minus;
};
constexpr DigitBits kYDigits[] = {
    {2, 0x80, 0x40}, {1, 0x80, 0x40}, {2, 0x20, 0x10}, {1, 0x20, 0x10}, {0, 0x20, 0x10}};
constexpr int kWeights[] = {1, 3, 9, 27, 81};

TajimaEntry MakeEntry(int value) {
  TajimaEntry entry{0, 0, 0};
  for (const DigitBits& digit : kYDigits) {
    // Balanced ternary: remainders 2 become -1 with a carry.
    int remainder = ((value % 3) + 3) % 3;
    if (remainder == 2) remainder = -1;
    if (remainder == 1) entry[static_cast<std::size_t>(digit.entryByte)] |= digit.plus;
    if (remainder == -1) entry[static_cast<std::size_t>(digit.entryByte)] |= digit.minus;
    value = (value - remainder) / 3;
  }
  return entry;
}

int DecodeAxis(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  const std::uint8_t bytes[3] = {b3, b2, b1};
  int value = 0;
  for (std::size_t d = 0; d < std::size(kYDigits); ++d) {
    const std::uint8_t byte = bytes[kYDigits[d].entryByte];
    if (byte & kYDigits[d].plus) value += kWeights[d];
    if (byte & kYDigits[d].minus) value -= kWeights[d];
  }
  return value;
}

void Put(IArchiverStream& stream, const std::array<std::uint8_t, 3>& record) {
  stream.Write(record.data(), record.size());
}

// A move beyond one record goes as two halves.
void PutMove(IArchiverStream& stream, int dx, int dy, bool jump) {
  if (std::abs(dx) > kTajimaMaxStep || std::abs(dy) > kTajimaMaxStep) {
    Put(stream, TajimaRecord(dx / 2, dy / 2, jump));
    Put(stream, TajimaRecord(dx - dx / 2, dy - dy / 2, jump));
    return;
  }
  Put(stream, TajimaRecord(dx, dy, jump));
}

// A header field of fixed length; a value too wide for its digits is held at the widest.
void PutField(IArchiverStream& stream, const char* format, int value, int digits, std::size_t length) {
  int widest = 1;
  for (int i = 0; i < digits; ++i) widest *= 10;
  value = std::clamp(value, -(widest / 10 - 1), widest - 1);
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  stream.Write(text, length);
}

}  // namespace

const std::array<TajimaEntry, 2 * kTajimaMaxStep + 1>& TajimaYTable() {
  static const auto table = [] {
    std::array<TajimaEntry, 2 * kTajimaMaxStep + 1> entries{};
    for (int v = -kTajimaMaxStep; v <= kTajimaMaxStep; ++v)
      entries[static_cast<std::size_t>(v + kTajimaMaxStep)] = MakeEntry(v);
    return entries;
  }();
  return table;
}

unsigned ReverseByte(unsigned value) {
  return ((value >> 7) & 1) | ((value >> 6) & 1) << 1 | ((value >> 5) & 1) << 2 |
         ((value >> 4) & 1) << 3;
}

std::array<std::uint8_t, 3> TajimaRecord(int dx, int dy, bool jump) {
  const auto& table = TajimaYTable();
  const TajimaEntry& x = table[static_cast<std::size_t>(std::clamp(dx, -kTajimaMaxStep, kTajimaMaxStep) + kTajimaMaxStep)];
  const TajimaEntry& y = table[static_cast<std::size_t>(std::clamp(dy, -kTajimaMaxStep, kTajimaMaxStep) + kTajimaMaxStep)];
  const auto merged = [&](std::size_t i) {
    return static_cast<std::uint8_t>(y[i] | ReverseByte(x[i]));
  };
  return {merged(2), merged(1),
          static_cast<std::uint8_t>(merged(0) | kB3Always | (jump ? kB3Jump : 0))};
}

void DecodeTajimaRecord(const std::uint8_t (&record)[3], int& dx, int& dy) {
  dy = DecodeAxis(record[0], record[1], record[2]);
  // The x digits sit where ReverseByte moves the y digits.
  dx = 0;
  const std::uint8_t bytes[3] = {record[2], record[1], record[0]};
  for (std::size_t d = 0; d < std::size(kYDigits); ++d) {
    const std::uint8_t byte = bytes[kYDigits[d].entryByte];
    if (byte & ReverseByte(kYDigits[d].plus)) dx += kWeights[d];
    if (byte & ReverseByte(kYDigits[d].minus)) dx -= kWeights[d];
  }
}

}  // namespace KyvSoftware::StitchFormats

namespace KyvSoftware {

using namespace StitchFormats;

void CStitches::SaveTajimaHeader(IArchiverStream& stream, const char* label) {
  char text[32];
  std::snprintf(text, sizeof text, "LA:%-16.16s\r", label ? label : "");
  stream.Write(text, 20);
  PutField(stream, "ST:%7d\r", m_count, 7, 11);
  PutField(stream, "CO:%3d\r", GetNumberColours(), 3, 7);
  PutField(stream, "+X:%5d\r", m_maxX, 5, 9);
  PutField(stream, "-X:%5d\r", -m_minX, 5, 9);
  PutField(stream, "+Y:%5d\r", m_maxY, 5, 9);
  PutField(stream, "-Y:%5d\r", -m_minY, 5, 9);
  stream.Write("AX:+    0\r", 10);
  stream.Write("AY:     0\r", 10);
  stream.Write("MX:+    0\r", 10);
  stream.Write("MY:+    0\r", 10);
  stream.Write("PD:******\r", 10);
  const std::uint8_t eof = 0x1A;
  stream.Write(&eof, 1);
  const std::string spaces(kTajimaHeaderSize - 125, ' ');
  stream.Write(spaces.data(), spaces.size());
}

void CStitches::ConvertStitch(IArchiverStream& stream, int index, int isJump) {
  const CStitch record = GetStitch(index);
  PutMove(stream, record.dx, record.dy, isJump != 0);
}

void CStitches::PutTajimaData(IArchiverStream& stream) {
  Put(stream, TajimaRecord(0, 0, true));
  for (int i = 0; i < m_count; ++i) {
    const CStitch record = GetStitch(i);
    if (record.command == kCmdEnd) break;
    switch (record.command) {
      case kCmdStitch: ConvertStitch(stream, i, 0); continue;
      case kCmdJump: ConvertStitch(stream, i, 1); continue;
      case kCmdStop:
      case kCmdColourChange:
      case kCmdTrim: break;
      default: continue;
    }
    // These records carry no move, so a move of their own goes ahead as a jump, lest
    // every later stitch be displaced.
    if (record.dx != 0 || record.dy != 0) ConvertStitch(stream, i, 1);
    if (record.command == kCmdTrim) {
      Put(stream, {0x00, 0x01, 0x83});
      Put(stream, {0x01, 0x02, 0x83});
      Put(stream, {0x02, 0x00, 0x83});
    } else {
      Put(stream, {0x00, 0x00, 0xC3});
    }
  }
  Put(stream, {0x00, 0x00, 0xF3});
  const std::uint8_t eof = 0x1A;
  stream.Write(&eof, 1);
}

int CStitches::TajimaSave(IArchiverRetriever& retriever, ISaveInformation* options) {
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;

  std::string label;
  if (options && options->GetStringParameter("Filename", label)) label = LabelBytes(label, kTajimaLabelLength);
  SizeDesign();
  // Composed in memory, so that a stream that takes only part of it is reported.
  Archivers::MemoryStreamRW<> file;
  SaveTajimaHeader(file, label.c_str());
  PutTajimaData(file);
  const auto& bytes = file.Bytes();
  return stream.Write(bytes.data(), bytes.size()) == bytes.size() ? kStatusOk : kStatusNoOutput;
}

void CStitches::GetTajimaData(IArchiverStream& stream) {
  std::vector<CStitch> commands;
  commands.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(stream.GetSize() / 3 + 1000, 1u << 22)));
  std::vector<int> entries{1};  // palette entry of each colour
  const auto add = [&](const CStitch& record) { commands.push_back(record); };

  stream.SetPos(kTajimaHeaderSize);
  std::uint8_t record[3];
  while (stream.Read(record, 3) == 3) {
    if ((record[2] & kB3End) == kB3End) break;
    int dx = 0, dy = 0;
    DecodeTajimaRecord(record, dx, dy);
    const auto step = [](int v) { return static_cast<std::int8_t>(v); };
    if ((record[2] & kB3ColourChange) == kB3ColourChange) {
      // A colour change that moves keeps its move as a jump ahead of it.
      if (dx != 0 || dy != 0) add({kCmdJump, step(dx), step(dy)});
      // Every one is kept: a stop and the colour change after it are two records alike.
      add({kCmdColourChange, 0, 0});
      const int k = static_cast<int>(entries.size());
      if (k < 99) entries.push_back(k % (kBrlqColourCount - 1) + 1);
      continue;
    }
    const bool jump = (record[2] & kB3Jump) != 0;
    // A zero jump is padding; a zero stitch is a needle going down where it stands.
    if (jump && dx == 0 && dy == 0) continue;
    add({jump ? kCmdJump : kCmdStitch, step(dx), step(dy)});
  }
  add({kCmdEnd, 0, 0});

  m_count = 0;
  AllocStorage(static_cast<int>(commands.size()));
  for (std::size_t i = 0; i < commands.size(); ++i) PutStitch(static_cast<int>(i), commands[i]);
  SetNumberColours(static_cast<int>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SetColour(static_cast<int>(i), GetBrlqRGB(entries[i]));
    SetManufacturer(static_cast<int>(i), m_manufacturer);
  }
}

void CStitches::InsertTrim() {
  std::vector<CStitch> rebuilt;
  rebuilt.reserve(static_cast<std::size_t>(m_count) + 16);
  bool trimPending = true;
  for (int i = 0; i < m_count; ++i) {
    const CStitch record = GetStitch(i);
    if (record.command == kCmdJump && !trimPending) {
      int run = 0;
      for (int j = i; j < m_count; ++j) {
        const CStitch next = GetStitch(j);
        if (next.command != kCmdJump || (next.dx == 0 && next.dy == 0)) break;
        if (++run == 3) break;
      }
      if (run >= 3) {
        rebuilt.push_back({kCmdTrim, 0, 0});
        trimPending = true;
      }
    } else if (record.command == kCmdColourChange) {
      trimPending = true;
    } else if (record.command != kCmdJump) {
      trimPending = false;
    }
    rebuilt.push_back(record);
  }
  if (rebuilt.size() == static_cast<std::size_t>(m_count)) return;
  m_count = 0;
  AllocStorage(static_cast<int>(rebuilt.size()));
  for (std::size_t i = 0; i < rebuilt.size(); ++i) PutStitch(static_cast<int>(i), rebuilt[i]);
}

int CStitches::TajimaLoad(IArchiverStream& stream) {
  if (IsCanFileData(stream)) return kStatusMalformed;
  GetTajimaData(stream);
  InsertTrim();
  SizeDesign();
  return kStatusOk;
}

}  // namespace KyvSoftware
