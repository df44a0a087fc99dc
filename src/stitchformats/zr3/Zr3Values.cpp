/*
 * Converts between stream bytes and integers, texts and fixed-point numbers. Reads end in the raw
 * Read or in Skip, which throw when bytes run out; texts first take a 16-bit count, then their
 * bytes, and assign the destination only once all have arrived. The stream position is the only
 * state, and a failed read may already have moved it.
 */
#include "stitchformats/zr3/Zr3Values.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KyvSoftware::Zr3Lib {

using Archivers::ReadRanOutOfBytes;

std::uint64_t BytesLeft(IArchiverStream& stream) {
  const std::uint64_t size = stream.GetSize();
  const std::uint64_t pos = stream.GetPos();
  // Compared first because the unsigned difference would wrap: position 12 in a 10-byte stream
  // gives 0.
  return pos < size ? size - pos : 0;
}

void Skip(IArchiverStream& stream, std::uint64_t count) {
  // Compares with what is left, since position plus count could wrap past 64 bits.
  if (count > BytesLeft(stream)) throw ReadRanOutOfBytes{};
  stream.SetPos(stream.GetPos() + count);
}

void Read(IArchiverStream& stream, void* buffer, std::size_t count) {
  if (buffer == nullptr) {
    Skip(stream, count);
    return;
  }
  if (count > 0 && stream.Read(buffer, count) != count) throw ReadRanOutOfBytes{};
}

void Write(IArchiverStream& stream, const void* data, std::size_t count) {
  if (count > 0) stream.Write(data, count);
}

void Read(IArchiverStream& stream, std::string* text) {
  std::uint16_t count = 0;
  Read(stream, count);
  if (text == nullptr) {
    Skip(stream, count);
    return;
  }
  std::string bytes(count, '\0');
  Read(stream, bytes.data(), count);
  *text = std::move(bytes);
}

void Read(IArchiverStream& stream, std::string& text) { Read(stream, &text); }

void Write(IArchiverStream& stream, const std::string* text) {
  const std::size_t size = text ? text->size() : 0;
  Write(stream, static_cast<std::uint16_t>(size));
  if (size > 0) Write(stream, text->data(), size);
}

void Write(IArchiverStream& stream, const std::string& text) { Write(stream, &text); }

void Read(IArchiverStream& stream, std::wstring* text) {
  std::uint16_t count = 0;
  Read(stream, count);
  if (text == nullptr) {
    Skip(stream, count);
    return;
  }
  // Rounds up: a count of 5 reads 3 characters, 6 bytes. The 16-bit count limits the allocation
  // even when the bytes are not there.
  const std::size_t characters = (count + 1u) / 2;
  std::vector<std::uint8_t> bytes(characters * 2);
  Read(stream, bytes.data(), bytes.size());
  std::wstring result(characters, L'\0');
  for (std::size_t i = 0; i < characters; ++i)
    result[i] = static_cast<wchar_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  *text = std::move(result);
}

void Read(IArchiverStream& stream, std::wstring& text) { Read(stream, &text); }

void Write(IArchiverStream& stream, const std::wstring* text) {
  // The limit keeps the byte count, at most 65534, within its 16 bits.
  const std::size_t characters = text ? std::min(text->size(), kMaxWideCharacters) : 0;
  std::vector<std::uint8_t> bytes(2 + characters * 2);
  bytes[0] = static_cast<std::uint8_t>(characters * 2 >> 8);
  bytes[1] = static_cast<std::uint8_t>(characters * 2);
  for (std::size_t i = 0; i < characters; ++i) {
    const auto c = static_cast<std::uint32_t>((*text)[i]);
    bytes[2 + 2 * i] = static_cast<std::uint8_t>(c >> 8);
    bytes[3 + 2 * i] = static_cast<std::uint8_t>(c);
  }
  Write(stream, bytes.data(), bytes.size());
}

void Write(IArchiverStream& stream, const std::wstring& text) { Write(stream, &text); }

// The caller must have two bytes of room; -2 is stored as FF FE.
void Write(unsigned char*& buffer, const short& value) {
  const auto v = static_cast<std::uint16_t>(value);
  *buffer++ = static_cast<unsigned char>(v >> 8);
  *buffer++ = static_cast<unsigned char>(v);
}

std::int32_t ToFixedPoint(double value, unsigned fractionBits) {
  // 1.5 with 12 bits gives 6144. The cap keeps the count in int range.
  const double scaled = std::trunc(std::ldexp(value, static_cast<int>(std::min(fractionBits, 255u))));
  // Negated so that NaN enters too. Both limits are tested before the cast, which is undefined for
  // values outside the range.
  if (!(scaled > -2147483648.0)) return scaled < 0 ? INT32_MIN : 0;  // NaN gives 0
  if (scaled >= 2147483647.0) return INT32_MAX;
  return static_cast<std::int32_t>(scaled);
}

double FromFixedPoint(std::int32_t value) {
  return std::ldexp(static_cast<double>(value), -static_cast<int>(kReadFractionBits));
}

}  // namespace KyvSoftware::Zr3Lib
