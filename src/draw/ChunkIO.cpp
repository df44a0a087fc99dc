/*
 * Turns numbers, colours, text and length-framed blocks into stream bytes and back. Multi-byte
 * numbers are built by shifts, so the stored order does not depend on the machine. The frame
 * writers put down a zero length, run the caller's body and go back to fill the length in, which
 * needs a stream that can seek. Frames may nest, because the position returns to the end after
 * each patch.
 */
#include "draw/ChunkIO.h"

#include <bit>
#include <vector>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::RorodIdev::Chunks {

namespace {

template <class T>
void WriteLE(IArchiverStream& stream, T v) {
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(v >> (8 * i));
  stream.Write(bytes, sizeof(T));
}

// The bytes go to a local buffer and v is assigned last, so a short read leaves it as it was. The
// outer cast is needed because a u16 is widened to int by the shift and the or.
template <class T>
bool ReadLE(IArchiverStream& stream, T& v) {
  std::uint8_t bytes[sizeof(T)];
  if (stream.Read(bytes, sizeof(T)) != sizeof(T)) return false;
  T r = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) r = static_cast<T>(r | static_cast<T>(bytes[i]) << (8 * i));
  v = r;
  return true;
}

// Seeks back to patch the u32 length at patchPos with end - from.
void PatchLength(IArchiverStream& stream, std::uint64_t patchPos, std::uint64_t from) {
  stream.Flush();
  const std::uint64_t end = stream.GetPos();
  stream.SetPos(patchPos);
  WriteU32(stream, static_cast<std::uint32_t>(end - from));
  stream.SetPos(end);
}

}  // namespace

bool ReadChunkHeader(IArchiverStream& stream, ChunkHeader& header) {
  header.start = stream.GetPos();
  return ReadU16(stream, header.type) && ReadU16(stream, header.version) && ReadU32(stream, header.length);
}

bool SkipChunk(IArchiverStream& stream, const ChunkHeader& header) {
  if (header.length < 8) return false;
  stream.SetPos(header.End());
  return true;
}

void WriteChunkFrame(IArchiverStream& stream, ChunkTypeVersion typeVersion,
                     const std::function<void()>& body) {
  // The length is measured from start, so a 10-byte body gives 18; the field itself lies 4 bytes
  // in, after the two u16s.
  const std::uint64_t start = stream.GetPos();
  WriteU16(stream, typeVersion.type);
  WriteU16(stream, typeVersion.version);
  WriteU32(stream, 0);
  try {
    body();
  } catch (...) {
    PatchLength(stream, start + 4, start);
    throw;
  }
  PatchLength(stream, start + 4, start);
}

void WriteRecordFrame(IArchiverStream& stream, std::uint8_t version, const std::function<void()>& body) {
  WriteU8(stream, version);
  // Taken after the version byte, which the length therefore leaves out: a 10-byte body is stored
  // as 14.
  const std::uint64_t lengthPos = stream.GetPos();
  WriteU32(stream, 0);
  try {
    body();
  } catch (...) {
    PatchLength(stream, lengthPos, lengthPos);
    throw;
  }
  PatchLength(stream, lengthPos, lengthPos);
}

bool ReadRecordFrame(IArchiverStream& stream, RecordFrame& frame) {
  std::uint32_t length = 0;
  if (!ReadU8(stream, frame.version) || !ReadU32(stream, length) || length < 4) return false;
  // The position is already past the length field, so its 4 bytes come off again: with the field
  // at 101 and a length of 14, 105 + 14 - 4 gives 115.
  frame.end = stream.GetPos() + length - 4;
  return true;
}

void WritePackedUInteger(IArchiverStream& stream, std::uint64_t value) {
  // 64 bits in groups of 7 need at most ten bytes. The loop tests after storing a byte, so 0 still
  // takes one; 300 becomes AC 02.
  std::uint8_t bytes[10];
  std::size_t n = 0;
  do {
    std::uint8_t b = value & 0x7Fu;
    value >>= 7;
    if (value != 0) b |= 0x80u;
    bytes[n++] = b;
  } while (value != 0);
  stream.Write(bytes, n);
}

bool TryReadPackedUInteger(IArchiverStream& stream, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b = 0;
    if (!ReadU8(stream, b)) return false;
    if (i == 4 && (b & 0x80u) != 0) {
      value = 0;
      return true;
    }
    value |= static_cast<std::uint64_t>(b & 0x7Fu) << (7 * i);
    if ((b & 0x80u) == 0) return true;
  }
  return true;
}

std::uint64_t ReadPackedUInteger(IArchiverStream& stream) {
  std::uint64_t value = 0;
  TryReadPackedUInteger(stream, value);
  return value;
}

std::uint64_t BytesLeft(IArchiverStream& stream, std::uint64_t limit) {
  const std::uint64_t size = stream.GetSize();
  const std::uint64_t end = limit < size ? limit : size;
  const std::uint64_t pos = stream.GetPos();
  // Compared before subtracting, as the unsigned difference would wrap for a position past the
  // end. Size 100 and limit 80 give 50 at position 30 and 0 at position 90.
  return pos < end ? end - pos : 0;
}

void WriteU8(IArchiverStream& stream, std::uint8_t v) { stream.Write(&v, 1); }
void WriteU16(IArchiverStream& stream, std::uint16_t v) { WriteLE(stream, v); }
void WriteU32(IArchiverStream& stream, std::uint32_t v) { WriteLE(stream, v); }
void WriteF32(IArchiverStream& stream, float v) { WriteLE(stream, std::bit_cast<std::uint32_t>(v)); }

void WriteColour(IArchiverStream& stream, Color c) {
  // Top byte first, unlike WriteU32: 0x80FF0000 is stored as 80 FF 00 00.
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                                 static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
  stream.Write(bytes, 4);
}

void WriteCountedUnits(IArchiverStream& stream, const wchar_t* units, std::size_t n) {
  constexpr std::size_t kMaxUnits = 0xFFFF;
  if (n > kMaxUnits) {
    // The cut splits a pair only when the last unit kept is its first half; that unit then goes
    // too and 65,534 are written.
    n = kMaxUnits;
    // Only the low 16 bits of a unit are written, so they decide.
    if (IsHighSurrogate(static_cast<std::uint32_t>(units[n - 1]) & 0xFFFFu)) --n;
  }
  std::vector<std::uint8_t> bytes(2 + 2 * n);
  bytes[0] = static_cast<std::uint8_t>(n);
  bytes[1] = static_cast<std::uint8_t>(n >> 8);
  for (std::size_t i = 0; i < n; ++i) {
    const auto unit = static_cast<std::uint32_t>(units[i]);
    bytes[2 + 2 * i] = static_cast<std::uint8_t>(unit);
    bytes[3 + 2 * i] = static_cast<std::uint8_t>(unit >> 8);
  }
  stream.Write(bytes.data(), bytes.size());
}

bool ReadU8(IArchiverStream& stream, std::uint8_t& v) { return stream.Read(&v, 1) == 1; }
bool ReadU16(IArchiverStream& stream, std::uint16_t& v) { return ReadLE(stream, v); }
bool ReadU32(IArchiverStream& stream, std::uint32_t& v) { return ReadLE(stream, v); }

bool ReadF32(IArchiverStream& stream, float& v) {
  std::uint32_t bits = 0;
  if (!ReadLE(stream, bits)) return false;
  v = std::bit_cast<float>(bits);
  return true;
}

bool ReadColour(IArchiverStream& stream, Color& c) {
  std::uint8_t bytes[4];
  if (stream.Read(bytes, 4) != 4) return false;
  c = static_cast<Color>(bytes[0]) << 24 | static_cast<Color>(bytes[1]) << 16 |
      static_cast<Color>(bytes[2]) << 8 | bytes[3];
  return true;
}

}  // namespace KyvSoftware::RorodIdev::Chunks
