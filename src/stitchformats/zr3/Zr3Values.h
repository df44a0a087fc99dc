#pragma once
// The values of Zr3 files: integers most significant byte first, counted narrow and wide
// texts, raw bytes and fixed-point numbers. Every read is bounded by the bytes the stream
// holds: one that runs out throws Archivers::ReadRanOutOfBytes, which the records turn
// into a failed read.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::Zr3Lib {

template <class T>
concept Zr3Integer = std::integral<T> && !std::same_as<T, bool> &&
                     (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);

// Exactly count bytes into buffer; a null buffer steps over them.
void Read(IArchiverStream& stream, void* buffer, std::size_t count);
void Write(IArchiverStream& stream, const void* data, std::size_t count);

template <Zr3Integer T>
void Read(IArchiverStream& stream, T& value) {
  std::uint8_t bytes[sizeof(T)];
  Read(stream, bytes, sizeof(T));
  std::uint32_t v = 0;
  for (std::uint8_t b : bytes) v = v << 8 | b;
  value = static_cast<T>(v);
}

template <Zr3Integer T>
void Write(IArchiverStream& stream, const T& value) {
  std::uint8_t bytes[sizeof(T)];
  auto v = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<T>>(value));
  for (std::size_t i = sizeof(T); i-- > 0; v >>= 8) bytes[i] = static_cast<std::uint8_t>(v);
  Write(stream, bytes, sizeof(T));
}

// A 16-bit count, then the bytes. A null text steps over them; an absent text is written
// as count 0, and the count of a longer one wraps at 65536 as the format always did.
void Read(IArchiverStream& stream, std::string* text);
void Read(IArchiverStream& stream, std::string& text);
void Write(IArchiverStream& stream, const std::string* text);
void Write(IArchiverStream& stream, const std::string& text);

// A 16-bit byte count, then 16-bit characters (the low 16 bits of each, no surrogate
// pairs). At most kMaxWideCharacters are written. An odd count reads one byte more than
// it names, as the format's readers always did; a null text steps over the count.
inline constexpr std::size_t kMaxWideCharacters = 32767;
void Read(IArchiverStream& stream, std::wstring* text);
void Read(IArchiverStream& stream, std::wstring& text);
void Write(IArchiverStream& stream, const std::wstring* text);
void Write(IArchiverStream& stream, const std::wstring& text);

// Into a byte buffer, most significant byte first; the pointer moves on by two.
void Write(unsigned char*& buffer, const short& value);

// A 32-bit value holding value x 2^fractionBits, truncated toward zero and held within the
// 32-bit range.
std::int32_t ToFixedPoint(double value, unsigned fractionBits);
// Records always decode with 12 fraction bits, whatever count they were written with.
inline constexpr unsigned kReadFractionBits = 12;
double FromFixedPoint(std::int32_t value);

// A length in file units (thousandths of a millimetre) when it fits the file's 32 bits.
inline std::optional<std::int32_t> FileUnits(std::int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// Moves on by count bytes, which must lie within the stream.
void Skip(IArchiverStream& stream, std::uint64_t count);
// The bytes between the position and the end of the stream; 0 past the end.
std::uint64_t BytesLeft(IArchiverStream& stream);

}  // namespace KyvSoftware::Zr3Lib
