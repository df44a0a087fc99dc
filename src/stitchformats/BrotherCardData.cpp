#include "stitchformats/BrotherCardData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "maths/Angles.h"
#include "stitchformats/BaseReadWrite.h"
#include "stitchformats/BrotherStitchSource.h"
#include "stitchformats/Format.h"
#include "stitchformats/LoadChecks.h"
#include "stitchformats/ThreadPalettes.h"

namespace KyvSoftware::StitchFormats {

namespace {

enum ValueKind : std::uint8_t {
  kKindStitch = 0x8,
  kKindJump = 0x9,
  kKindTrim = 0xA,
};

constexpr std::uint8_t kMarkColour = 0xB0;
constexpr std::uint8_t kMarkColourLead = 0xFE;
constexpr std::uint8_t kMarkTwoByte = 0xE0;
constexpr std::uint8_t kMarkEnd = 0xFF;

constexpr std::int64_t kLongMin = -2048;
constexpr std::int64_t kLongMax = 2047;
constexpr std::int64_t kShortMin = -64;
constexpr std::int64_t kShortMax = 63;

constexpr std::array<std::uint8_t, 4> kListHead = {0xE0, 0x01, 0xB0, 0x01};
constexpr std::array<std::uint8_t, 3> kFixedMark = {0x31, 0xFF, 0xF0};
// The fixed part of a block ahead of the stitch list: 00 00, length, 31 FF F0, sizes.
constexpr std::size_t kFixedPartSize = 12;
constexpr std::int64_t kMaxBlockLength = 0xFFFFFF;

// The steps into which the reader splits long moves.
constexpr double kReadStepLength = 80;
constexpr int kReadReserve = 50000;
constexpr int kReadGrowth = 2000;

struct Pair {
  std::int64_t x;
  std::int64_t y;
};

Pair Orient(std::int64_t dx, std::int64_t dy, BrotherCardDataXyFlip flip) {
  switch (flip) {
    case XyFlipSwap: return {dy, dx};
    case XyFlipSwapNegated: return {-dy, -dx};
    default: return {dx, -dy};
  }
}

bool InLong(std::int64_t v) { return v >= kLongMin && v <= kLongMax; }

// Whether the move, once turned by the orientation, fits two long values. The check is
// made on what is written, as a negation turns -2048 into 2048, which 12 bits read back
// as -2048.
bool FitsWritten(std::int64_t dx, std::int64_t dy, BrotherCardDataXyFlip flip) {
  const Pair written = Orient(dx, dy, flip);
  return InLong(written.x) && InLong(written.y);
}

void AppendLong(std::vector<std::uint8_t>& out, std::uint8_t kind, std::int64_t v) {
  std::uint8_t bytes[2];
  MakeSignedTwelve(static_cast<short>(v & 0xFFF), bytes);
  out.push_back(static_cast<std::uint8_t>(kind << 4 | bytes[0]));
  out.push_back(bytes[1]);
}

// The records of a jump or trim jump: k - 1 records of the move / k and the rest, with
// the least k for which all of them fit. Where that rest cannot fit (only for moves of
// several thousand), the move is spread evenly over records of at most 2047.
void WriteMove(std::int64_t x, std::int64_t y, std::uint8_t kind, BrotherCardDataXyFlip flip,
               std::vector<std::uint8_t>& out, int& byteCount) {
  const auto record = [&](std::int64_t dx, std::int64_t dy) {
    const Pair written = Orient(dx, dy, flip);
    AppendLong(out, kind, written.x);
    AppendLong(out, kind, written.y);
    byteCount += 4;
  };
  const std::int64_t largest = std::max(std::abs(x), std::abs(y));
  // No k below this gives a quotient of 2048 or less.
  std::int64_t k = std::max<std::int64_t>(1, largest / (-kLongMin + 1));
  while (!FitsWritten(x / k, y / k, flip)) ++k;
  const std::int64_t lastX = x - (k - 1) * (x / k);
  const std::int64_t lastY = y - (k - 1) * (y / k);
  if (FitsWritten(lastX, lastY, flip)) {
    for (std::int64_t i = 1; i < k; ++i) record(x / k, y / k);
    record(lastX, lastY);
    return;
  }
  const std::int64_t n = (largest + kLongMax - 1) / kLongMax;
  const auto share = [n](std::int64_t v, std::int64_t i) {
    const std::int64_t extra = std::abs(v % n) > i ? (v < 0 ? -1 : 1) : 0;
    return v / n + extra;
  };
  for (std::int64_t i = 0; i < n; ++i) record(share(x, i), share(y, i));
}

bool WriteAll(IArchiverStream& stream, const void* data, std::size_t size) {
  return size == 0 || stream.Write(data, size) == size;
}

void PutLE(std::uint8_t* out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A value's kind, or 0 for a short value.
std::uint8_t KindOf(std::uint8_t first) { return (first & 0x80) ? first >> 4 : 0; }
bool StartsStitchValue(std::uint8_t first) {
  const std::uint8_t kind = KindOf(first);
  return kind == 0 || kind == kKindStitch;
}
bool StartsFeedValue(std::uint8_t first) {
  const std::uint8_t kind = KindOf(first);
  return kind == kKindJump || kind == kKindTrim;
}
int LongValue(std::uint8_t first, std::uint8_t second) {
  const std::uint8_t bytes[2] = {first, second};
  return GetSignedTwelve(bytes);
}

// Reads the stream in chunks and gives back, at the end, what it did not consume.
class ByteReader {
 public:
  explicit ByteReader(IArchiverStream& stream) : m_stream(stream) {}
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;
  ~ByteReader() {
    if (m_size > m_next) m_stream.SetPos(m_stream.GetPos() - (m_size - m_next));
  }

  bool Next(std::uint8_t& byte) {
    if (m_next == m_size) {
      m_size = m_stream.Read(m_buffer.data(), m_buffer.size());
      m_size = std::min(m_size, m_buffer.size());
      m_next = 0;
      if (m_size == 0) return false;
    }
    byte = m_buffer[m_next++];
    return true;
  }

 private:
  IArchiverStream& m_stream;
  std::array<std::uint8_t, 4096> m_buffer{};
  std::size_t m_size = 0;
  std::size_t m_next = 0;
};

template <class Source>
int CountColourChangesOf(const Source& source) {
  int changes = 0;
  const int count = BrotherSource::Count(source);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t command = BrotherSource::Record(source, i).command;
    if (command == kCmdEnd) break;
    if (command == kCmdColourChange) ++changes;
  }
  return changes;
}

struct StartAndSize {
  Pair start;
  Pair size;
};

template <class Source>
StartAndSize StartAndSizeOf(const Source& source, BrotherCardDataXyFlip flip, const int* hoopWidth,
                            const int* hoopHeight) {
  const BrotherSource::Extent extent = BrotherSource::ExtentOf(source);
  const bool turned = flip == XyFlipSwap || flip == XyFlipSwapNegated;
  const bool hoop = hoopWidth && hoopHeight;
  const std::int64_t hoopW = hoop ? *hoopWidth : 0;
  const std::int64_t hoopH = hoop ? *hoopHeight : 0;
  if (!turned) {
    return {hoop ? Pair{hoopW * 5, hoopH * 5} : Pair{-extent.left, extent.bottom},
            hoop ? Pair{hoopW * 10, hoopH * 10} : Pair{extent.Width(), extent.Height()}};
  }
  return {hoop ? Pair{hoopH * 5, hoopW * 5} : Pair{-extent.top, -extent.left},
          hoop ? Pair{hoopH * 10, hoopW * 10} : Pair{extent.Height(), extent.Width()}};
}

}  // namespace

template <class Source>
bool CardDataStartFits(const Source& source, BrotherCardDataXyFlip flip, const int* hoopWidth,
                       const int* hoopHeight) {
  const Pair start = StartAndSizeOf(source, flip, hoopWidth, hoopHeight).start;
  return InLong(start.x) && InLong(start.y);
}

template bool CardDataStartFits(const CStitches&, BrotherCardDataXyFlip, const int*, const int*);
template bool CardDataStartFits(const CRelativeStitches&, BrotherCardDataXyFlip, const int*, const int*);

template <class Source>
int SaveBrotherCardData(const Source& source, IArchiverStream& stream,
                        std::span<std::uint8_t> colourList, BrotherCardDataXyFlip flip,
                        const int* hoopWidth, const int* hoopHeight) {
  using namespace BrotherSource;
  const StartAndSize placed = StartAndSizeOf(source, flip, hoopWidth, hoopHeight);
  const Pair start = placed.start;
  const Pair size = placed.size;
  // A start beyond its 12 bits would place the design 409.6 mm away from where it is.
  if (!InLong(start.x) || !InLong(start.y)) return kStatusMalformed;

  std::vector<std::uint8_t> list(kListHead.begin(), kListHead.end());
  list.reserve(static_cast<std::size_t>(Count(source)) * 2 + 16);
  int byteCount = static_cast<int>(list.size());
  AppendLong(list, kKindJump, start.x);
  AppendLong(list, kKindJump, start.y);
  byteCount += 4;

  const auto append = [&](std::initializer_list<std::uint8_t> bytes) {
    list.insert(list.end(), bytes);
    byteCount += static_cast<int>(bytes.size());
  };
  const auto writeStitch = [&](std::int64_t dx, std::int64_t dy) {
    const Pair written = Orient(dx, dy, flip);
    WriteStitch(static_cast<short>(written.x), list, byteCount);
    WriteStitch(static_cast<short>(written.y), list, byteCount);
  };

  std::int64_t pendingX = 0;
  std::int64_t pendingY = 0;
  bool pending = false;
  bool firstOfColour = true;
  bool stitchLast = false;
  int toggle = 1;
  int changes = 0;
  const auto flush = [&] {
    if (!pending) return;
    WriteMove(pendingX, pendingY, kKindJump, flip, list, byteCount);
    pending = false;
  };

  const int count = Count(source);
  bool ended = false;
  // A list past the longest block is refused below; it need not be built further.
  for (int i = 0; i < count && !ended && list.size() <= static_cast<std::size_t>(kMaxBlockLength);
       ++i) {
    const CStitch record = Record(source, i);
    switch (record.command) {
      case kCmdStitch: {
        std::int64_t dx = record.dx;
        std::int64_t dy = record.dy;
        if (pending) {
          pendingX += dx;
          pendingY += dy;
          if (!FitsWritten(pendingX, pendingY, flip) || firstOfColour) {
            flush();
            dx = dy = 0;
          } else {
            dx = pendingX;
            dy = pendingY;
          }
        }
        firstOfColour = false;
        writeStitch(dx, dy);
        pending = false;
        stitchLast = true;
        break;
      }
      case kCmdJump:
        if (pending) {
          pendingX += record.dx;
          pendingY += record.dy;
        } else {
          pendingX = record.dx;
          pendingY = record.dy;
        }
        pending = true;
        stitchLast = false;
        break;
      case kCmdStop: flush(); break;
      case kCmdColourChange:
        flush();
        toggle = toggle == 1 ? 2 : 1;
        append({kMarkColourLead, kMarkColour, static_cast<std::uint8_t>(toggle)});
        ++changes;
        firstOfColour = true;
        if (Record(source, i + 1).command != kCmdJump) append({0x90, 0x00, 0x90, 0x00});
        break;
      case kCmdTrim: {
        flush();
        // The stitch a trim jump takes along is written as a zero stitch: the design then
        // ends on a stitch, and needs no other at its end.
        bool tookStitch = false;
        if (i + 1 < count) {
          const CStitch next = Record(source, i + 1);
          if (next.command == kCmdStitch) {
            WriteMove(next.dx, next.dy, kKindTrim, flip, list, byteCount);
            append({0x00, 0x00});
            tookStitch = true;
            ++i;
          } else if (next.command == kCmdJump) {
            std::int64_t sumX = 0;
            std::int64_t sumY = 0;
            int j = i + 1;
            for (; j < count && Record(source, j).command == kCmdJump; ++j) {
              sumX += Record(source, j).dx;
              sumY += Record(source, j).dy;
            }
            const bool withStitch = j < count && Record(source, j).command == kCmdStitch;
            if (withStitch) {
              sumX += Record(source, j).dx;
              sumY += Record(source, j).dy;
              ++j;
            }
            WriteMove(sumX, sumY, kKindTrim, flip, list, byteCount);
            if (withStitch) append({0x00, 0x00});
            tookStitch = withStitch;
            i = j - 1;
          } else {
            append({0xA0, 0x00, 0xA0, 0x00});
          }
        }
        stitchLast = tookStitch;
        pending = false;
        break;
      }
      case kCmdEnd:
        flush();
        ended = true;
        break;
      default: break;
    }
  }
  flush();
  if (!stitchLast) append({0x00, 0x00});
  list.push_back(kMarkEnd);

  // Beyond what the one-byte count, the header's colour list or the 24-bit length can
  // hold, the block is refused before any byte is written.
  const std::int64_t length = static_cast<std::int64_t>(list.size()) + kFixedPartSize;
  if (changes > kMaxCardDataColourChanges ||
      colourList.size() < static_cast<std::size_t>(changes) + 2 || length > kMaxBlockLength)
    return kStatusNoOutput;

  std::uint8_t fixed[kFixedPartSize] = {0x00, 0x00};
  PutLE(fixed + 2, static_cast<std::uint64_t>(length), 3);
  std::copy(kFixedMark.begin(), kFixedMark.end(), fixed + 5);
  PutLE(fixed + 8, static_cast<std::uint64_t>(size.x) & 0xFFFF, 2);
  PutLE(fixed + 10, static_cast<std::uint64_t>(size.y) & 0xFFFF, 2);
  if (!WriteAll(stream, fixed, sizeof fixed) || !WriteAll(stream, list.data(), list.size()))
    return kStatusNoOutput;

  colourList[0] = static_cast<std::uint8_t>(changes);
  for (int k = 0; k <= changes; ++k) {
    colourList[static_cast<std::size_t>(k) + 1] =
        static_cast<std::uint8_t>(GetClosestBrotherToRGB(Colour(source, k)) + 1);
  }
  return kStatusOk;
}

template int SaveBrotherCardData(const CStitches&, IArchiverStream&, std::span<std::uint8_t>,
                                 BrotherCardDataXyFlip, const int*, const int*);
template int SaveBrotherCardData(const CRelativeStitches&, IArchiverStream&,
                                 std::span<std::uint8_t>, BrotherCardDataXyFlip, const int*,
                                 const int*);

int CountCardDataColourChanges(const CStitches& source) { return CountColourChangesOf(source); }
int CountCardDataColourChanges(const CRelativeStitches& source) {
  return CountColourChangesOf(source);
}

void WriteLeftOverJump(bool& pending, std::int64_t x, std::int64_t y, BrotherCardDataXyFlip flip,
                       std::vector<std::uint8_t>& out, int& byteCount) {
  if (!pending) return;
  WriteMove(x, y, kKindJump, flip, out, byteCount);
  pending = false;
}

void WriteFeedXY(std::int64_t x, std::int64_t y, BrotherCardDataXyFlip flip,
                 std::vector<std::uint8_t>& out, int& byteCount) {
  WriteMove(x, y, kKindTrim, flip, out, byteCount);
}

int ReadCardData(IArchiverStream& stream, CStitchBuildingArray& out, bool swapXY, bool pecFile,
                 int& recordCount) {
  recordCount = 0;
  out.SetSize(kReadReserve, kReadGrowth);
  if (GetByteCount(stream) < 0) return kStatusMalformed;
  std::uint8_t mark[3];
  if (!ReadBytes(stream, mark, sizeof mark) || mark[0] != kFixedMark[0]) return kStatusMalformed;
  const int scale = mark[1] == 0xFF ? 1 : 10;
  int width = 0;
  int height = 0;
  if (mark[2] == kFixedMark[2]) {
    std::uint8_t sizes[4];
    if (!ReadBytes(stream, sizes, sizeof sizes)) return kStatusMalformed;
    width = sizes[0] | sizes[1] << 8;
    height = sizes[2] | sizes[3] << 8;
  } else {
    std::uint8_t h = 0;
    if (!ReadBytes(stream, &h, 1)) return kStatusMalformed;
    width = mark[2];
    height = h;
  }
  width *= scale;
  height *= scale;
  if (swapXY)
    out.SetMask(height, width);
  else
    out.SetMask(width, height);

  ByteReader reader(stream);
  int lastY = 0;  // kept where a value is followed by a byte of another kind
  bool sawStitch = false;
  bool sawFirstJump = false;
  bool movesRead = false;
  bool afterTrim = false;  // nothing but jumps since the last trim record
  bool jumpsSinceTrim = false;
  const auto move = [&](int x, int y) -> Pair { return swapXY ? Pair{y, x} : Pair{x, -y}; };
  // A value whose first byte is given: the short form, or the long form with one more byte.
  const auto value = [&](std::uint8_t first, int& v) -> bool {
    if (KindOf(first) == 0) {
      v = GetSignedSeven(&first);
      return true;
    }
    std::uint8_t second = 0;
    if (!reader.Next(second)) return false;
    v = LongValue(first, second);
    return true;
  };

  std::uint8_t byte = 0;
  while (out.GetCount() <= kMaxLoadStitchCount && reader.Next(byte)) {
    if (StartsStitchValue(byte)) {
      int x = 0;
      std::uint8_t next = 0;
      if (!value(byte, x) || !reader.Next(next)) break;
      int y = lastY;
      if (StartsStitchValue(next) && !value(next, y)) break;
      lastY = y;
      const Pair m = move(x, y);
      out.AddLongMove(m.x, m.y, kReadStepLength, kCmdStitch, true);
      sawStitch = movesRead = true;
      afterTrim = false;
    } else if (StartsFeedValue(byte)) {
      int x = 0;
      std::uint8_t next = 0;
      if (!value(byte, x) || !reader.Next(next)) break;
      int y = lastY;
      bool trim = false;
      if (StartsFeedValue(next)) {
        if (!value(next, y)) break;
        trim = KindOf(next) == kKindTrim;
      }
      lastY = y;
      const bool start = pecFile && !sawFirstJump && !sawStitch;
      sawFirstJump = true;
      if (start) continue;
      movesRead = true;
      if (trim && !(afterTrim && jumpsSinceTrim)) {
        out.Add({kCmdTrim, 0, 0});
        afterTrim = true;
        jumpsSinceTrim = false;
      }
      const Pair m = move(x, y);
      const int before = out.GetCount();
      out.AddLongMove(m.x, m.y, kReadStepLength, kCmdJump, false);
      if (out.GetCount() > before) jumpsSinceTrim = true;
    } else if (byte == kMarkColour) {
      std::uint8_t ignored = 0;
      if (!reader.Next(ignored)) break;
      if (out.GetCount() > 0) {
        out.Add({kCmdColourChange, 0, 0});
        afterTrim = false;
      }
    } else if (byte == kMarkTwoByte) {
      std::uint8_t ignored = 0;
      if (!reader.Next(ignored)) break;
    } else if (byte == kMarkColourLead) {
      continue;
    } else if (byte == kMarkEnd) {
      if (pecFile) out.Add({kCmdEnd, 0, 0});
      break;
    } else {
      return kStatusMalformed;
    }
  }

  if ((pecFile && !movesRead) || !ValidateStitchCount(out.GetCount())) return kStatusNotThisFormat;
  recordCount = out.GetCount();
  return kStatusOk;
}

bool ReadBytes(IArchiverStream& stream, void* buffer, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t read = stream.Read(bytes + done, size - done);
    if (read == 0) return false;
    done += std::min(read, size - done);
  }
  return true;
}

int CountStops(const CStitches& source) {
  int stops = 0;
  for (int i = 0; i < source.GetCount(); ++i) stops += source.GetStitch(i).command == kCmdStop;
  return stops;
}

int CountStops(const CBaseReadWrite& source) {
  int stops = 0;
  const int count = source.GetStitchCount();
  for (int i = 0; i < count; ++i) stops += (source.GetStitch(i) & 0xFF) == kCmdStop;
  return stops;
}

bool WriteSewSegHeader(int colour, bool jumpSegment, std::size_t* countPosition,
                       IArchiverStream& stream, bool firstSegment) {
  std::vector<std::uint8_t> head;
  if (!firstSegment) head = {0x03, 0x80};
  head.insert(head.end(), {static_cast<std::uint8_t>(jumpSegment ? 1 : 0), 0x00,
                           static_cast<std::uint8_t>(colour & 0xFF), 0x00});
  if (!WriteAll(stream, head.data(), head.size())) return false;
  if (countPosition) *countPosition = static_cast<std::size_t>(stream.GetPos());
  const std::uint8_t placeholder[2] = {0, 0};
  return WriteAll(stream, placeholder, sizeof placeholder);
}

double AngleTri(int ax, int ay, int bx, int by) {
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0) || (ax == bx && ay == by)) return 180.0;
  const double dot = static_cast<double>(ax) * bx + static_cast<double>(ay) * by;
  const double lengths = std::hypot(static_cast<double>(ax), static_cast<double>(ay)) *
                         std::hypot(static_cast<double>(bx), static_cast<double>(by));
  const double cosine = std::clamp(-dot / lengths, -1.0, 1.0);
  return std::acos(cosine) * 180.0 / Maths::kPiTenDigits;
}

void MakeSignedSeven(int v, std::uint8_t* out) { out[0] = static_cast<std::uint8_t>(v & 0x7F); }

int GetSignedSeven(const std::uint8_t* p) {
  const int v = p[0] & 0x7F;
  return v >= 0x40 ? v - 0x80 : v;
}

void MakeSignedTwelve(short v, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>((v >> 8) & 0x0F);
  out[1] = static_cast<std::uint8_t>(v & 0xFF);
}

int GetSignedTwelve(const std::uint8_t* p) {
  const int v = (p[0] & 0x0F) << 8 | p[1];
  return v >= 0x800 ? v - 0x1000 : v;
}

void WriteStitch(short v, std::vector<std::uint8_t>& out, int& byteCount) {
  if (v >= kShortMin && v <= kShortMax) {
    std::uint8_t byte = 0;
    MakeSignedSeven(v, &byte);
    out.push_back(byte);
    byteCount += 1;
    return;
  }
  AppendLong(out, kKindStitch, v);
  byteCount += 2;
}

void WriteFeed(short v, bool trim, std::vector<std::uint8_t>& out) {
  AppendLong(out, trim ? kKindTrim : kKindJump, v);
}

bool GetNextStitch(IArchiverStream& stream, std::uint8_t first, int* value,
                   std::size_t* remaining) {
  if (!StartsStitchValue(first)) return false;
  if (KindOf(first) == 0) {
    if (value) *value = GetSignedSeven(&first);
    return true;
  }
  std::uint8_t second = 0;
  if ((remaining && *remaining == 0) || !ReadBytes(stream, &second, 1)) return false;
  if (remaining) --*remaining;
  if (value) *value = LongValue(first, second);
  return true;
}

int GetFeed(IArchiverStream& stream, std::uint8_t first, int* value) {
  if (!StartsFeedValue(first)) return 0;
  std::uint8_t second = 0;
  if (!ReadBytes(stream, &second, 1)) return 0;
  if (value) *value = LongValue(first, second);
  return KindOf(first) == kKindTrim ? 3 : 1;
}

bool PutByteCount(IArchiverStream& stream, int n) {
  std::uint8_t bytes[5] = {0x00, 0x00};
  PutLE(bytes + 2, static_cast<std::uint64_t>(static_cast<std::int64_t>(n) + 5), 3);
  return WriteAll(stream, bytes, sizeof bytes);
}

int GetByteCount(IArchiverStream& stream) {
  std::uint8_t bytes[3];
  if (!ReadBytes(stream, bytes, 2)) return -1;
  if (bytes[0] != 0 || bytes[1] != 0) return bytes[0] | bytes[1] << 8;
  if (!ReadBytes(stream, bytes, 3)) return -1;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16;
}

std::size_t fwrite(const void* src, std::size_t size, std::size_t count,
                   std::vector<std::uint8_t>& out) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(src);
  if (bytes) out.insert(out.end(), bytes, bytes + size * count);
  return count;
}

}  // namespace KyvSoftware::StitchFormats
