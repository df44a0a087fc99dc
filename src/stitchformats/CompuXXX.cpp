/*
 * Reads and writes the XXX stitch file. Loading runs the records twice through one reader, first
 * to count the commands and then to store them, and afterwards turns the value kept for each
 * colour change into a colour from the trailing block or, without one, from a fixed palette.
 * Saving maps the colours to at most 20 needles, builds the whole file in memory while counting
 * records for each needle, and fills in the header sizes before one write. Long moves are cut into
 * pieces on loading, while saving joins straight runs of jumps into long records.
 */
#include "stitchformats/CompuXXX.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "maths/PlanarGeometry.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/RelativeStitches.h"

namespace KyvSoftware::StitchFormats {

namespace {

// Within one byte a step may not reach the escapes 0x7D ... 0x7F, nor -128.
bool NeedsLongRecord(int step) { return step > kXXXLongestByteStep || step == -128; }

// Rounds alike on both sides of zero, 2.5 to 3 and -2.5 to -3, so a move and its reverse are cut
// into mirrored pieces.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// Puts whole pieces of the maximum length in the direction of the move, each rounded to whole
// units, and then the rest. With a maximum of 80, (200, 0) becomes jumps of 80 and 80 and a last
// piece of 40. (163, 0) becomes a jump of 80 and a last piece of 83, because a rest of up to 5 on
// both axes joins the piece before it. The last piece can therefore be a little longer than the
// maximum.
void PutLong(CStitches* target, int x1, int y1, int x2, int y2, double maximum, int& position,
             std::uint8_t lastCommand) {
  const auto put = [&](std::uint8_t command, long long sx, long long sy) {
    if (target)
      target->PutStitch(position, {command, static_cast<std::int8_t>(sx), static_cast<std::int8_t>(sy)});
    ++position;
  };
  long long fromX = x1, fromY = y1;
  for (;;) {
    // A zero move puts no command, and leaving here also keeps the divisions by length below from
    // dividing by zero.
    if (fromX == x2 && fromY == y2) return;
    const double dx = static_cast<double>(x2 - fromX);
    const double dy = static_cast<double>(y2 - fromY);
    const double length = std::sqrt(dx * dx + dy * dy);
    const int pieceX = RoundHalfAway(dx * maximum / length);
    const int pieceY = RoundHalfAway(dy * maximum / length);
    const long long n = maximum > 0 ? static_cast<long long>(length / maximum) : 0;
    // The last piece waits: it may take the rest.
    for (long long i = 0; i + 1 < n; ++i) put(kCmdJump, pieceX, pieceY);
    const long long restX = x2 - (fromX + n * pieceX);
    const long long restY = y2 - (fromY + n * pieceY);
    if (n > 0) {
      if (std::llabs(restX) <= 5 && std::llabs(restY) <= 5) {
        put(lastCommand, pieceX + restX, pieceY + restY);
        return;
      }
      put(kCmdJump, pieceX, pieceY);
    } else if (restX == 0 && restY == 0) {
      return;
    }
    // Over many pieces the rounding adds up: a rest beyond one record's step is split
    // again, lest it wrap and move every later stitch.
    if (std::llabs(restX) <= 127 && std::llabs(restY) <= 127) {
      put(lastCommand, restX, restY);
      return;
    }
    // Go on from the point the pieces have reached. A move of 32767 has 409 pieces of 80, each up
    // to half a unit off on an axis, so rounding alone can add about 200 units to the rest.
    fromX = x2 - restX;
    fromY = y2 - restY;
  }
}

// Least significant byte first: 34 12 gives 0x1234. The result is unsigned, so a signed field
// needs a cast such as those in ReadShorts.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void SetLe(std::uint8_t* p, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool ReadByte(IArchiverStream& stream, std::uint8_t& b) { return stream.Read(&b, 1) == 1; }

// The casts to 16 bits restore the sign: FF FF is -1, not 65535. On a short read x and y stay as
// they were.
bool ReadShorts(IArchiverStream& stream, int& x, int& y) {
  std::uint8_t b[4];
  if (stream.Read(b, 4) != 4) return false;
  x = static_cast<std::int16_t>(Le(b, 2));
  y = static_cast<std::int16_t>(Le(b + 2, 2));
  return true;
}

}  // namespace

// Expects a slot from 0 to 19. The runs must stay in step with XXXColourCodeValue, which has to
// give slot + 1 back: slot 12 has code 26, and 26 gives 13.
int XXXColourCode(int slot) {
  if (slot <= 10) return slot + 9;
  if (slot <= 13) return slot + 14;
  return slot + 31;
}

// Accepts more codes than XXXColourCode makes: 20 gives 7 just as 15 does, and 44 gives 31, beyond
// the 20 slots. The loader therefore has to wrap slots round the colours it has.
int XXXColourCodeValue(int code) {
  if (code >= 8 && code <= 19) return code - 8;
  if (code >= 20 && code <= 44) return code - 13;
  if (code >= 45 && code <= 50) return code - 30;
  return -1;
}

std::vector<rgbData> XXXNeedleColours(std::span<const rgbData> listColours) {
  std::vector<rgbData> needles;
  NumberDistinctRGB(listColours, &needles);
  // The cut must keep the same first colours that XXXMergedColours takes as needles, or the merged
  // colours it lists would not match the file.
  if (needles.size() > static_cast<std::size_t>(xxxNUMBEROFNEEDLES)) needles.resize(xxxNUMBEROFNEEDLES);
  return needles;
}

std::vector<XXXMergedColour> XXXMergedColours(std::span<const rgbData> listColours) {
  std::vector<rgbData> distinct;
  NumberDistinctRGB(listColours, &distinct);
  // With 20 distinct colours or fewer each has a needle of its own, so nothing is merged.
  if (distinct.size() <= static_cast<std::size_t>(xxxNUMBEROFNEEDLES)) return {};
  const std::span<const rgbData> needles(distinct.data(), xxxNUMBEROFNEEDLES);
  std::vector<XXXMergedColour> merged;
  for (std::size_t i = xxxNUMBEROFNEEDLES; i < distinct.size(); ++i)
    merged.push_back({distinct[i], needles[static_cast<std::size_t>(GetNearestColourA(distinct[i], needles))]});
  return merged;
}

std::vector<XXXMergedColour> XXXMergedColours(const IDesign& design) {
  const CRelativeStitches relative(design);
  std::vector<rgbData> colours(static_cast<std::size_t>(relative.GetColorCount()));
  for (int i = 0; i < relative.GetColorCount(); ++i) colours[static_cast<std::size_t>(i)] = relative.GetColorRGB(i);
  return XXXMergedColours(colours);
}

void LongStitchPut(CStitches* target, int x1, int y1, int x2, int y2, double maximum, int& position) {
  PutLong(target, x1, y1, x2, y2, maximum, position, kCmdStitch);
}

void LongJumpStitchPut(CStitches* target, int x1, int y1, int x2, int y2, double maximum,
                       int& position) {
  PutLong(target, x1, y1, x2, y2, maximum, position, kCmdJump);
}

// xxxLoad calls this twice from the same position, so both passes must take the same path; the
// target decides what is stored, not how bytes are read. The storing pass adds an end record that
// the counting pass leaves out, so its count can be one higher. Reading stops at a record cut off
// by the end of the stream, and what was added before it stays.
void ReadXXXStitches(IArchiverStream& stream, CStitches* target, int& count,
                     std::vector<int>& colourCodes) {
  count = 0;
  const auto add = [&](const CStitch& record) {
    if (target) target->PutStitch(count, record);
    ++count;
  };
  const auto move = [](std::uint8_t command, std::uint8_t x, std::uint8_t y) {
    return CStitch{command, static_cast<std::int8_t>(x), static_cast<std::int8_t>(y)};
  };
  // False when the stream ends inside the record.
  const auto longRecord = [&](bool jump) {
    int x = 0, y = 0;
    if (!ReadShorts(stream, x, y)) return false;
    if (jump) {
      LongJumpStitchPut(target, 0, 0, x, y, kXXXLongStitchPiece, count);
    } else {
      LongStitchPut(target, 0, 0, x, y, kXXXLongStitchPiece, count);
    }
    return true;
  };
  // A jump after 7F 01: a long jump, or two bytes added unless (0, 0).
  const auto jumpRecord = [&]() {
    std::uint8_t x = 0, y = 0;
    if (!ReadByte(stream, x)) return false;
    // Only 7E is an escape at this place; 7D is an ordinary step of 125.
    if (x == xxxLONG_JUMP) return longRecord(true);
    if (!ReadByte(stream, y)) return false;
    if (x != 0 || y != 0) add(move(kCmdJump, x, y));
    return true;
  };

  std::uint8_t b = 0;
  while (count <= kMaxLoadStitchCount && ReadByte(stream, b)) {
    if (b == xxxLONG_HIT || b == xxxLONG_JUMP) {
      if (!longRecord(b == xxxLONG_JUMP)) break;
      continue;
    }
    if (b != xxxCTRL) {
      std::uint8_t y = 0;
      if (!ReadByte(stream, y)) break;
      // A zero stitch is a needle going down where it stands: kept.
      add(move(kCmdStitch, b, y));
      continue;
    }
    std::uint8_t code = 0;
    if (!ReadByte(stream, code)) break;
    // These codes have no operands, so the next byte starts a new record. The test has to come
    // before the colour lookup, which would take 24 and 28 for colours.
    if (code == 2 || code == 4 || code == 24 || code == 28) continue;
    if (code == xxxCTRL) break;
    // The bytes after a trim are read as those of a jump: 7F 03 00 00 gives a trim alone, 7F 03 05
    // 00 a trim and a jump of (5, 0).
    if (code == xxxTRIM) {
      add({kCmdTrim, 0, 0});
      code = xxxJUMP;
    }
    if (code == xxxJUMP) {
      if (!jumpRecord()) break;
      continue;
    }
    const int value = XXXColourCodeValue(code);
    if (value < 0) continue;
    std::uint8_t x = 0, y = 0;
    if (!ReadByte(stream, x)) break;
    // The value goes with the colour change it names, so the two lists agree.
    const auto colourChange = [&]() {
      if (target) colourCodes.push_back(value);
      add(colstch);
    };
    if (x == xxxLONG_HIT || x == xxxLONG_JUMP) {
      colourChange();
      if (!longRecord(x == xxxLONG_JUMP)) break;
      continue;
    }
    if (!ReadByte(stream, y)) break;
    // Where the change falls depends on the code: 7F 08 05 00 jumps (5, 0) and then changes
    // colour, 7F 09 05 00 changes colour and then jumps.
    if (x == 0 && y == 0) {
      colourChange();
    } else if (code == xxxNORMALCOL) {
      add(move(kCmdJump, x, y));
      colourChange();
    } else {
      colourChange();
      add(move(kCmdJump, x, y));
    }
  }

  if (!target) return;
  const auto last = [&] { return count > 0 ? target->GetStitch(count - 1) : kNoStitch; };
  // The command and its value must go together, because the loader pairs them by order. The end
  // record then takes the place of the dropped change.
  if (last().command == kCmdColourChange) {
    --count;
    if (!colourCodes.empty()) colourCodes.pop_back();
  }
  add({kCmdEnd, 0, 0});
}

}  // namespace KyvSoftware::StitchFormats

namespace KyvSoftware {

using namespace StitchFormats;

int CStitches::xxxLoad(IArchiverStream& stream) {
  if (IsCanFileData(stream)) return kStatusMalformed;
  m_count = 0;
  std::array<std::uint8_t, kXXXHeaderSize> header{};
  stream.SetPos(0);
  if (stream.Read(header.data(), header.size()) != header.size()) return kStatusMalformed;
  // Bytes 252 to 255 hold the end of the records, 0 standing for the size of the stream. The value
  // serves here as a size check; the reader finds the end itself by 7F 7F.
  std::uint64_t end = Le(&header[252], 4);
  if (end == 0) end = stream.GetSize();
  if (end > static_cast<std::uint64_t>(kMaxLoadStitchCount)) return kStatusMalformed;

  int counted = 0;
  std::vector<int> values;
  stream.SetPos(kXXXHeaderSize);
  ReadXXXStitches(stream, nullptr, counted, values);
  if (counted > kMaxLoadStitchCount) return kStatusMalformed;

  // The storing pass needs at most one place more than was counted, for the end record. A pass
  // that uses up the extra room as well is refused below.
  AllocStorage(counted + 500);
  values.assign(1, -1);  // the first colour's
  int read = 0;
  stream.SetPos(kXXXHeaderSize);
  ReadXXXStitches(stream, this, read, values);
  if (read >= counted + 500 || read > kMaxLoadStitchCount - 1) {
    m_count = 0;
    return kStatusMalformed;
  }
  SetCount(read);

  // The slot of each colour, from the values its colour change stored.
  std::vector<std::uint32_t> slotColours;
  // The storing pass stops just behind 7F 7F, so any bytes left are the trailing block. Ask before
  // anything else moves the stream.
  const bool trailingBlock = stream.GetPos() < stream.GetSize();
  int needles = 0;
  if (trailingBlock) {
    // Version byte and needle count; no needles, or more than the bytes can hold, is
    // damage.
    std::uint8_t head[5];
    const bool read = stream.Read(head, 5) == 5;
    const std::uint32_t n = read ? Le(head + 1, 4) : 0;
    const std::uint64_t left = stream.GetSize() - std::min(stream.GetPos(), stream.GetSize());
    // The bound also limits the allocation below to what the stream can hold: with 40 bytes left,
    // 10 colours pass and 11 do not.
    if (n == 0 || n > left / 4) {
      m_count = 0;
      return kStatusMalformed;
    }
    needles = static_cast<int>(n);
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(n) * 4);
    stream.Read(colours.data(), colours.size());
    for (std::uint32_t i = 0; i < n; ++i) slotColours.push_back(Le(&colours[i * 4], 4) & 0xFFFFFF);
  }

  std::vector<std::uint32_t> colours;
  int slot = 0;
  // Keeps the slot between calls, so it must be called once for each colour, in order. 0 moves to
  // the next slot, 1 and above name slot value - 1, and -1 stays. With 3 needles, a value of 5
  // names slot 4, which wraps to 1.
  const auto colourOf = [&](int value) {
    if (!trailingBlock) {
      if (value == 0) ++slot;
      else if (value >= 1) slot = value - 1;
      // Slot 0 takes palette entry 1, and the slots wrap at the end of the palette, so entry 0 is
      // not used.
      return GetBrlqRGB(slot % (kBrlqColourCount - 1) + 1);
    }
    // A value naming a slot beyond the needles wraps round them.
    if (value == 0) slot = (slot + 1) % needles;
    else if (value >= 1) slot = (value - 1) % needles;
    return slotColours[static_cast<std::size_t>(slot)];
  };

  // Every colour change keeps its colour: a stop is written as one to the same slot.
  std::size_t next = 1;
  // The first value is the -1 put in before reading, which stays on slot 0. After it, the first
  // colour change takes values[1], the second values[2].
  colours.push_back(colourOf(values.empty() ? -1 : values[0]));
  for (int i = 0; i < m_count; ++i) {
    if (GetStitch(i).command != kCmdColourChange) continue;
    colours.push_back(colourOf(next < values.size() ? values[next] : -1));
    ++next;
  }

  SetNumberColours(static_cast<int>(colours.size()));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    SetColour(static_cast<int>(i), colours[i]);
    SetManufacturer(static_cast<int>(i), m_manufacturer);
  }
  SizeDesign();
  return kStatusOk;
}

int CStitches::xxxSave(IArchiverRetriever& retriever) {
  IArchiverStream& stream = retriever.GetArchiver();
  if (!retriever.IsArchiverValid()) return kStatusNoOutput;

  std::vector<rgbData> listColours(static_cast<std::size_t>(GetNumberColours()));
  for (int i = 0; i < GetNumberColours(); ++i) listColours[static_cast<std::size_t>(i)] = GetColour(i);
  // Colours beyond the needles are sewn with the nearest needle (XXXMergedColours).
  const std::vector<rgbData> slots = XXXNeedleColours(listColours);
  std::array<std::uint32_t, xxxNUMBEROFNEEDLES> usage{};
  // The needle in use. The first colour of the list is also its first distinct one, so sewing
  // starts on slot 0 and the first colour change looks up colour 1.
  int current = 0;
  int nextColour = 1;

  SizeDesign();
  std::vector<std::uint8_t> out(kXXXHeaderSize, 0);
  // A first figure without the end record; it is replaced below when the records written add up to
  // another number.
  SetLe(&out[23], static_cast<std::uint32_t>(m_count - 1), 3);
  SetLe(&out[45], static_cast<std::uint32_t>(GetDesignWidth()), 2);
  SetLe(&out[47], static_cast<std::uint32_t>(GetDesignHeight()), 2);
  // The needle colours the trailing block holds, for the readers that take the count here.
  SetLe(&out[39], static_cast<std::uint32_t>(slots.size()), 2);

  const auto putShorts = [&](std::uint8_t lead, int x, int y) {
    out.push_back(lead);
    PutLe(out, static_cast<std::uint16_t>(x), 2);
    PutLe(out, static_cast<std::uint16_t>(y), 2);
  };
  // The short form is 7F 01 and two step bytes; a step on either axis that does not fit takes the
  // five-byte long form. Both count as one record of the needle in use.
  const auto putJump = [&](int x, int y) {
    if (NeedsLongRecord(x) || NeedsLongRecord(y)) {
      putShorts(xxxLONG_JUMP, x, y);
    } else {
      out.insert(out.end(), {xxxCTRL, xxxJUMP, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
    }
    ++usage[static_cast<std::size_t>(current)];
  };

  for (int i = 0; i < m_count; ++i) {
    const CStitch record = GetStitch(i);
    if (record.command == kCmdJump) {
      // A jump that goes on straight into further jumps becomes one long jump. A stitch
      // ends the run: its needle goes down, and the jump before it is not sewn.
      const CommonTypes::PointI s{record.dx, record.dy};
      int sumX = record.dx, sumY = record.dy;
      int j = i;
      while (j + 1 < m_count) {
        const CStitch t = GetStitch(j + 1);
        if (t.command != kCmdJump) break;
        // Each jump is compared with the first of the run, not with the one before it, so a run
        // cannot bend away gradually; 180 degrees is straight on. Jumps of (80, 0), (80, 0) and
        // (40, 0) become one long jump of (200, 0), which loading cuts into the same three.
        if (Maths::GetInternalAngleAtMidPoint({0, 0}, s, {s.x + t.dx, s.y + t.dy}) < 175.0) break;
        // The sums must stay within the record's 16 bits.
        if (std::abs(sumX + t.dx) > SHRT_MAX || std::abs(sumY + t.dy) > SHRT_MAX) break;
        sumX += t.dx;
        sumY += t.dy;
        ++j;
      }
      if (j > i) {
        putShorts(xxxLONG_JUMP, sumX, sumY);
        ++usage[static_cast<std::size_t>(current)];
        i = j;
        continue;
      }
    }
    switch (record.command) {
      case kCmdStitch:
        if (NeedsLongRecord(record.dx) || NeedsLongRecord(record.dy))
          putShorts(xxxLONG_HIT, record.dx, record.dy);
        else
          out.insert(out.end(), {static_cast<std::uint8_t>(record.dx), static_cast<std::uint8_t>(record.dy)});
        ++usage[static_cast<std::size_t>(current)];
        continue;
      case kCmdJump: putJump(record.dx, record.dy); continue;
      case kCmdStop:
      case kCmdColourChange:
      case kCmdTrim: break;
      default: i = m_count; continue;  // the end of design ends the records
    }
    // These records carry no move, so a move of their own goes ahead as a jump, lest
    // every later stitch be displaced.
    if (record.dx != 0 || record.dy != 0) putJump(record.dx, record.dy);
    if (record.command == kCmdTrim) {
      // The zeros are the move that the reader takes after a trim; without them it would take the
      // next record's bytes instead.
      out.insert(out.end(), {xxxCTRL, xxxTRIM, 0, 0});
    } else if (record.command == kCmdStop) {
      // A stop names the slot already in use, so loading gives a colour change to the same colour.
      // nextColour stays, because a stop has no entry in the colour list.
      out.insert(out.end(), {xxxCTRL, static_cast<std::uint8_t>(XXXColourCode(current)), 0, 0});
    } else {
      const int s = slots.empty() ? 0 : GetNearestColourA(GetColour(nextColour++), slots);
      // From slot 0, a change to slot 1 is written as 8 and one to slot 3 as 12. Two colours that
      // share a needle still get a change, with that slot's own code.
      const int code = s == current + 1 ? xxxNORMALCOL : XXXColourCode(s);
      out.insert(out.end(), {xxxCTRL, static_cast<std::uint8_t>(code), 0, 0});
      current = s;
    }
    // current has already moved on, so a colour change counts for the needle it changes to.
    ++usage[static_cast<std::size_t>(current)];
  }

  // Taken before 7F 7F is added, so the offset is that of the end mark and not of the block behind
  // it.
  SetLe(&out[252], static_cast<std::uint32_t>(out.size()), 4);
  std::uint32_t used = 0;
  for (const std::uint32_t n : usage) used += n;
  // The sum counts records as written, so three jumps joined into one long jump count once, and a
  // move split off from a trim adds one.
  if ((used & 0xFFFFFF) != Le(&out[23], 3)) SetLe(&out[23], used, 3);

  // The trailing block: needle colours, usage counts and the applique slots.
  out.insert(out.end(), {xxxCTRL, xxxCTRL, xxxExtraInfoCardVersion});
  PutLe(out, xxxNUMBEROFNEEDLES, 4);
  // The block lists 20 needles whatever the design uses: with 3 colours the other 17 are 0, while
  // the header's count at offset 39 is 3.
  for (std::size_t k = 0; k < usage.size(); ++k) PutLe(out, k < slots.size() ? slots[k] & 0xFFFFFF : 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0xFFFFFF, 4);
  PutLe(out, 1, 4);
  out.insert(out.end(), 90, 0);
  // Each needle takes 62 bytes, with its record count after the first 8; a slot without a colour
  // gets 0.
  for (std::size_t k = 0; k < usage.size(); ++k) {
    out.insert(out.end(), 8, 0);
    PutLe(out, k < slots.size() ? usage[k] : 0, 4);
    out.insert(out.end(), 50, 0);
  }
  out.insert(out.end(), 20 * 20, 0);
  PutLe(out, xxxNUMBEROFAPPLIQUE, 4);
  out.insert(out.end(), 10 * 4, 0);

  // One write at the end, since header fields are filled in after the records are known. A short
  // write is reported as no output.
  return stream.Write(out.data(), out.size()) == out.size() ? kStatusOk : kStatusNoOutput;
}

}  // namespace KyvSoftware
