/*
 * Implements the binary archiver on two primitives: all output passes through WriteBytes and all
 * input through ReadExactly, which turns a short read into an exception. Signed numbers and floats
 * travel as the unsigned number of the same width, and points, sizes, rectangles and colours as a
 * chain of their components. Each read mirrors the write of the same type, so the two must change
 * together. The storing flag is only reported and handed to clones; no read or write checks it.
 */
#include "zr4/io/StreamArchiver.h"

#include <bit>
#include <cstring>
#include <limits>

#include "zr4/io/Zr4Exception.h"

namespace KyvSoftware::libZr4 {

namespace {

// Shifts instead of copying memory, so the result does not depend on the machine's byte order:
// 0x1234 becomes 34 12.
template <class Unsigned>
void PutLE(std::uint8_t* out, Unsigned v) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The inverse of PutLE: 34 12 gives 0x0034 | 0x1200 = 0x1234. Each byte is widened to Unsigned
// before the shift, so the top byte of a 32-bit number does not run into the sign bit of an int.
template <class Unsigned>
Unsigned GetLE(const std::uint8_t* in) {
  Unsigned v = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    v = static_cast<Unsigned>(v | Unsigned(in[i]) << (8 * i));
  return v;
}

// Gives -1 for anything but a digit, which WriteUUID tells apart from the value 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void StreamArchiver::WriteBytes(const void* data, std::size_t count) {
  // An empty vector may hand over a null pointer, so a count of zero does not reach the stream.
  if (count > 0) m_stream.Write(data, count);
}

void StreamArchiver::ReadExactly(void* buffer, std::size_t count) {
  if (count > 0 && m_stream.Read(buffer, count) != count) throw Zr4Exception(kZr4BadData);
}

IStreamArchiver& StreamArchiver::WriteChunkHeader(const char* tag, std::uint32_t version,
                                                  std::uint32_t size) {
  char name[4] = {0, 0, 0, 0};
  // Stops at the terminator, so a short tag is not read past its end; "ab" goes out as 61 62 00
  // 00.
  for (std::size_t i = 0; i < 4 && tag[i] != '\0'; ++i) name[i] = tag[i];
  WriteBytes(name, 4);
  return Wui32(version).Wui32(size);
}

IStreamArchiver& StreamArchiver::WriteUUID(const std::string& text) {
  std::string digits = text.substr(0, 32);
  // "abc" becomes 29 zeros and abc, so the last two bytes are 0A BC. The cut to 32 characters
  // above keeps this count from wrapping.
  digits.insert(0, 32 - digits.size(), '0');
  std::uint8_t bytes[16];
  for (std::size_t i = 0; i < 16; ++i) {
    // Only leading hexadecimal digits count: "3x" is 3, "x3" is 0.
    const int high = HexDigit(digits[2 * i]);
    const int low = HexDigit(digits[2 * i + 1]);
    bytes[i] = static_cast<std::uint8_t>(high < 0 ? 0 : low < 0 ? high : high * 16 + low);
  }
  WriteBytes(bytes, 16);
  return *this;
}

IStreamArchiver& StreamArchiver::Wvui8(const std::vector<std::uint8_t>& bytes) {
  WriteBytes(bytes.data(), bytes.size());
  return *this;
}

// The length is checked before the count is written, so a refused text leaves nothing in the
// stream.
IStreamArchiver& StreamArchiver::Wstr(const std::string& text) {
  // A longer text would disagree with its count.
  if (text.size() > std::numeric_limits<std::uint16_t>::max()) throw Zr4Exception(kZr4Unwritable);
  Wui16(static_cast<std::uint16_t>(text.size()));
  WriteBytes(text.data(), text.size());
  return *this;
}

IStreamArchiver& StreamArchiver::Wi8(std::int8_t v) { return Wui8(static_cast<std::uint8_t>(v)); }

IStreamArchiver& StreamArchiver::Wui8(std::uint8_t v) {
  WriteBytes(&v, 1);
  return *this;
}

// The cast keeps the bit pattern: -2 goes out as FE FF and Ri16 casts it back.
IStreamArchiver& StreamArchiver::Wi16(std::int16_t v) {
  return Wui16(static_cast<std::uint16_t>(v));
}

IStreamArchiver& StreamArchiver::Wui16(std::uint16_t v) {
  std::uint8_t b[2];
  PutLE(b, v);
  WriteBytes(b, 2);
  return *this;
}

IStreamArchiver& StreamArchiver::Wi32(std::int32_t v) {
  return Wui32(static_cast<std::uint32_t>(v));
}

IStreamArchiver& StreamArchiver::Wui32(std::uint32_t v) {
  std::uint8_t b[4];
  PutLE(b, v);
  WriteBytes(b, 4);
  return *this;
}

// Stores the bits of the float, not a rounded number; 1.0f is 0x3F800000 and goes out as 00 00 80
// 3F.
IStreamArchiver& StreamArchiver::Wfloat(float v) { return Wui32(std::bit_cast<std::uint32_t>(v)); }

// The chained calls are virtual, so a derived class that overrides Wi16 also changes how points
// are written.
IStreamArchiver& StreamArchiver::WPoint(const Zr4Point& v) { return Wi16(v.x).Wi16(v.y); }

IStreamArchiver& StreamArchiver::WPointF(const Zr4PointF& v) { return Wfloat(v.x).Wfloat(v.y); }

IStreamArchiver& StreamArchiver::WSizeF(const Zr4SizeF& v) { return Wfloat(v.cx).Wfloat(v.cy); }

IStreamArchiver& StreamArchiver::WRect(const Zr4Rect& v) {
  return Wi16(v.left).Wi16(v.top).Wi16(v.right).Wi16(v.bottom);
}

IStreamArchiver& StreamArchiver::WRgb(const Zr4Rgb& v) { return Wui8(v.r).Wui8(v.g).Wui8(v.b); }

IStreamArchiver& StreamArchiver::ReadChunkHeader(std::string& tag, std::uint32_t& version,
                                                 std::uint32_t& size) {
  char name[4];
  ReadExactly(name, 4);
  // Assigned with a length, so padding zeros stay in the tag and it has 4 characters in every
  // case. A shorter name does not compare equal to it.
  tag.assign(name, 4);
  return Rui32(version).Rui32(size);
}

IStreamArchiver& StreamArchiver::ReadUUID(std::string& text) {
  std::uint8_t bytes[16];
  ReadExactly(bytes, 16);
  static const char kHex[] = "0123456789abcdef";
  std::string result;
  // WriteUUID pads an empty text to 32 zeros; this flag lets it come back empty. Other short texts
  // come back with their padding.
  bool allZero = true;
  for (std::uint8_t b : bytes) {
    allZero = allZero && b == 0;
    result += kHex[b >> 4];
    result += kHex[b & 15];
  }
  text = allZero ? std::string() : std::move(result);
  return *this;
}

IStreamArchiver& StreamArchiver::Rvui8(std::vector<std::uint8_t>& bytes, std::uint32_t count) {
  // A count from the data must not size a buffer beyond the data.
  const std::uint64_t pos = m_stream.GetPos();
  const std::uint64_t size = m_stream.GetSize();
  // Skip can leave the position past the end, so pos >= size is tested first; otherwise size - pos
  // would wrap. With 100 bytes and position 90, a count of 10 passes and 11 throws, with the
  // caller's vector unchanged.
  if (count > 0 && (pos >= size || count > size - pos)) throw Zr4Exception(kZr4BadData);
  bytes.clear();
  bytes.resize(count);
  ReadExactly(bytes.data(), count);
  return *this;
}

// Reads through Rvui8 for its check of the count; text is replaced only after all bytes have
// arrived.
IStreamArchiver& StreamArchiver::Rstr(std::string& text) {
  std::uint16_t count = 0;
  Rui16(count);
  std::vector<std::uint8_t> bytes;
  Rvui8(bytes, count);
  text.assign(bytes.begin(), bytes.end());
  return *this;
}

IStreamArchiver& StreamArchiver::Ri8(std::int8_t& v) {
  std::uint8_t u = 0;
  Rui8(u);
  v = static_cast<std::int8_t>(u);
  return *this;
}

IStreamArchiver& StreamArchiver::Rui8(std::uint8_t& v) {
  ReadExactly(&v, 1);
  return *this;
}

IStreamArchiver& StreamArchiver::Ri16(std::int16_t& v) {
  std::uint16_t u = 0;
  Rui16(u);
  v = static_cast<std::int16_t>(u);
  return *this;
}

// v is assigned after both bytes are in, so it keeps its old value when the data ends early.
IStreamArchiver& StreamArchiver::Rui16(std::uint16_t& v) {
  std::uint8_t b[2];
  ReadExactly(b, 2);
  v = GetLE<std::uint16_t>(b);
  return *this;
}

IStreamArchiver& StreamArchiver::Ri32(std::int32_t& v) {
  std::uint32_t u = 0;
  Rui32(u);
  v = static_cast<std::int32_t>(u);
  return *this;
}

IStreamArchiver& StreamArchiver::Rui32(std::uint32_t& v) {
  std::uint8_t b[4];
  ReadExactly(b, 4);
  v = GetLE<std::uint32_t>(b);
  return *this;
}

IStreamArchiver& StreamArchiver::Rfloat(float& v) {
  std::uint32_t u = 0;
  Rui32(u);
  v = std::bit_cast<float>(u);
  return *this;
}

// Components are read one after the other; if y fails, x has already changed.
IStreamArchiver& StreamArchiver::RPoint(Zr4Point& v) { return Ri16(v.x).Ri16(v.y); }

IStreamArchiver& StreamArchiver::RPointF(Zr4PointF& v) { return Rfloat(v.x).Rfloat(v.y); }

IStreamArchiver& StreamArchiver::RSizeF(Zr4SizeF& v) { return Rfloat(v.cx).Rfloat(v.cy); }

IStreamArchiver& StreamArchiver::RRect(Zr4Rect& v) {
  return Ri16(v.left).Ri16(v.top).Ri16(v.right).Ri16(v.bottom);
}

IStreamArchiver& StreamArchiver::RRgb(Zr4Rgb& v) { return Rui8(v.r).Rui8(v.g).Rui8(v.b); }

// Does not compare with the size. ReadStitches therefore checks the position itself after an
// applique chunk.
IStreamArchiver& StreamArchiver::Skip(std::uint32_t count) {
  m_stream.SetPos(m_stream.GetPos() + count);
  return *this;
}

// The new archiver refers to other, which must outlive it. Zr4Chunk uses this to give each chunk
// body a stream of its own.
std::unique_ptr<IStreamArchiver> StreamArchiver::Clone(IStream& other) const {
  return std::make_unique<StreamArchiver>(other, m_storing);
}

}  // namespace KyvSoftware::libZr4
