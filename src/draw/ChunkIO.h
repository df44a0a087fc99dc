#pragma once
// The binary framing shared by every node chunk and property record of a drawing:
// little-endian fields, node chunks (u16 type, u16 version, u32 length counting the
// header), property records (u8 version, u32 length counted from the length field),
// packed unsigned integers, and the read statuses every reader answers.
#include <cstdint>
#include <functional>

#include "draw/Color.h"
#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::RorodIdev::Chunks {

// Reader statuses: the low 16 bits are an error code (0 success), the high 16 bits notes
// gathered on the way up.
inline constexpr std::uint32_t kStatusWrongChunk = 2;  // another type, or a header cut short
inline constexpr std::uint32_t kStatusBadRecord = 3;   // a record that is malformed or cannot fit
inline constexpr std::uint32_t kStatusTooDeep = 4;     // groups nested beyond kMaxNestingDepth
inline constexpr std::uint32_t kNoteSkipped = 0x10000;   // an unknown or newer chunk was skipped
inline constexpr std::uint32_t kNoteCutShort = 0x20000;  // data ended before a chunk or list did

inline bool IsReadError(std::uint32_t status) { return (status & 0xFFFFu) != 0; }
inline std::uint32_t NotesOf(std::uint32_t status) { return status & 0xFFFF0000u; }

// Deeper nesting of groups in stored data is refused rather than recursed into.
inline constexpr unsigned kMaxNestingDepth = 1024;

// A chunk's type and version; as one number (the first four bytes of a chunk read as a
// little-endian u32) it is type + 65536 x version.
struct ChunkTypeVersion {
  std::uint16_t type = 0;
  std::uint16_t version = 0;

  constexpr ChunkTypeVersion() = default;
  constexpr ChunkTypeVersion(std::uint16_t t, std::uint16_t v) : type(t), version(v) {}
  static constexpr ChunkTypeVersion FromPacked(std::uint32_t packed) {
    return {static_cast<std::uint16_t>(packed & 0xFFFFu), static_cast<std::uint16_t>(packed >> 16)};
  }
  constexpr std::uint32_t Packed() const { return type + 65536u * version; }
  friend bool operator==(const ChunkTypeVersion&, const ChunkTypeVersion&) = default;
};

inline constexpr std::uint16_t kChunkRoot = 257;
inline constexpr std::uint16_t kChunkGroup = 258;
inline constexpr std::uint16_t kChunkCardinalPath = 272;
inline constexpr std::uint16_t kChunkBezierPath = 273;
inline constexpr std::uint16_t kChunkKyvBezierPath = 274;
inline constexpr std::uint16_t kChunkKyvCurvePath = 275;

// Node chunk header as read, with the position of its first byte.
struct ChunkHeader {
  std::uint64_t start = 0;
  std::uint16_t type = 0;
  std::uint16_t version = 0;
  std::uint32_t length = 0;  // the whole chunk, these 8 bytes included

  std::uint64_t End() const { return start + length; }
};

// False when the data ends inside the header.
bool ReadChunkHeader(IArchiverStream& stream, ChunkHeader& header);
// Moves to the chunk's end. False, and no move, for a length below the 8 header bytes:
// such a chunk cannot be stepped over, and moving back could loop.
bool SkipChunk(IArchiverStream& stream, const ChunkHeader& header);

// Writes the header with length 0, the body, then patches the length by seeking back;
// the patch is also made when the body throws, and the exception passes on.
void WriteChunkFrame(IArchiverStream& stream, ChunkTypeVersion typeVersion,
                     const std::function<void()>& body);

// Property record frame: version byte, then a u32 length counted from the length field.
void WriteRecordFrame(IArchiverStream& stream, std::uint8_t version, const std::function<void()>& body);
struct RecordFrame {
  std::uint8_t version = 0;
  std::uint64_t end = 0;  // stream position just after the record
};
// False when the frame is cut short or its length is below its own 4 bytes.
bool ReadRecordFrame(IArchiverStream& stream, RecordFrame& frame);

// Unsigned LEB128: 7-bit groups, least significant first, bit 7 set on all but the last.
void WritePackedUInteger(IArchiverStream& stream, std::uint64_t value);
// Reads at most five bytes (bits 0-34); a fifth byte with bit 7 set makes the value 0.
// False when the data ends first; value then holds the bits read so far.
bool TryReadPackedUInteger(IArchiverStream& stream, std::uint64_t& value);
std::uint64_t ReadPackedUInteger(IArchiverStream& stream);

// Bytes from the position to limit, capped by the stream's size; 0 when past either.
std::uint64_t BytesLeft(IArchiverStream& stream, std::uint64_t limit);

void WriteU8(IArchiverStream& stream, std::uint8_t v);
void WriteU16(IArchiverStream& stream, std::uint16_t v);
void WriteU32(IArchiverStream& stream, std::uint32_t v);
void WriteF32(IArchiverStream& stream, float v);
// A, R, G, B.
void WriteColour(IArchiverStream& stream, Color c);
// u16 count, then the UTF-16 units. The count has 16 bits: a longer text is cut at
// 65,535 units, before a surrogate pair that would be split.
void WriteCountedUnits(IArchiverStream& stream, const wchar_t* units, std::size_t n);

// Each answers false when the data ends first; the target is then unchanged.
bool ReadU8(IArchiverStream& stream, std::uint8_t& v);
bool ReadU16(IArchiverStream& stream, std::uint16_t& v);
bool ReadU32(IArchiverStream& stream, std::uint32_t& v);
bool ReadF32(IArchiverStream& stream, float& v);
bool ReadColour(IArchiverStream& stream, Color& c);

}  // namespace KyvSoftware::RorodIdev::Chunks
