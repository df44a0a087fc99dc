/*
 * Declares the interface through which records are stored and loaded, and its binary
 * implementation over an IStream. Calls hand back the archiver, so a record can chain its fields
 * in file order. The data carries no field types or names, so loading has to ask for the same
 * types in the same order as storing wrote them. Chunk code clones the archiver it is given, which
 * keeps nested bodies in the same format and direction.
 */
#pragma once
// The typed reader and writer of every Zr4 record. Records ask IsStoring, then call the
// plain writes, or the named reads with each field's name (a describing archiver prints
// them; the binary one ignores the names) and the vector brackets around repeated groups.
// Numbers are little-endian with nothing between them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zr4/io/Zr4Streams.h"
#include "zr4/io/Zr4Values.h"

namespace KyvSoftware::libZr4 {

// Failures arrive as exceptions and not as return values, so a chain stops at the first failing
// call and the fields after it keep what they held.
class IStreamArchiver {
 public:
  // Clone hands out owners of this base type, so deletion has to go through a virtual destructor.
  virtual ~IStreamArchiver() = default;

  // The first 4 characters of tag, then version and size.
  virtual IStreamArchiver& WriteChunkHeader(const char* tag, std::uint32_t version,
                                            std::uint32_t size) = 0;
  // 32 hexadecimal digits as 16 bytes; shorter texts are padded with leading zeros.
  virtual IStreamArchiver& WriteUUID(const std::string& text) = 0;
  // The bytes alone, without a count.
  virtual IStreamArchiver& Wvui8(const std::vector<std::uint8_t>& bytes) = 0;
  // A 16-bit byte count, then the bytes; a longer text throws kZr4Unwritable.
  virtual IStreamArchiver& Wstr(const std::string& text) = 0;
  // The binary form uses exactly the width in the name: 1 byte for 8 bits, 2 for 16 and 4 for 32.
  // Changing a field from Wui8 to Wui16 moves everything stored behind it.
  virtual IStreamArchiver& Wi8(std::int8_t v) = 0;
  virtual IStreamArchiver& Wui8(std::uint8_t v) = 0;
  virtual IStreamArchiver& Wi16(std::int16_t v) = 0;
  virtual IStreamArchiver& Wui16(std::uint16_t v) = 0;
  virtual IStreamArchiver& Wi32(std::int32_t v) = 0;
  virtual IStreamArchiver& Wui32(std::uint32_t v) = 0;
  virtual IStreamArchiver& Wfloat(float v) = 0;
  // The flag is a whole byte and StreamArchiver does not reduce it to 0 or 1: a 2 is stored as 2
  // and read back as 2.
  virtual IStreamArchiver& Wbool(std::uint8_t v) = 0;
  // 45 degrees is 450. StreamArchiver checks no range, so 3600 and more are stored as they stand.
  virtual IStreamArchiver& Wangle(std::uint16_t v) = 0;  // tenths of a degree
  // In the binary form a point takes 4 bytes, a PointF or SizeF 8, a rectangle 8 and a colour 3,
  // with no padding after the colour.
  virtual IStreamArchiver& WPoint(const Zr4Point& v) = 0;
  virtual IStreamArchiver& WPointF(const Zr4PointF& v) = 0;
  virtual IStreamArchiver& WSizeF(const Zr4SizeF& v) = 0;
  virtual IStreamArchiver& WRect(const Zr4Rect& v) = 0;
  virtual IStreamArchiver& WRgb(const Zr4Rgb& v) = 0;

  // Every read that gets fewer bytes than it needs throws kZr4BadData.
  virtual IStreamArchiver& ReadChunkHeader(std::string& tag, std::uint32_t& version,
                                           std::uint32_t& size) = 0;
  // Closes what ReadChunkHeader opened, for archivers that bracket a chunk's contents.
  virtual IStreamArchiver& FinishChunkHeader() = 0;
  // 16 zero bytes read as ""; else 32 lower-case hexadecimal digits.
  virtual IStreamArchiver& ReadUUID(std::string& text) = 0;
  // A count beyond the bytes left throws kZr4BadData before anything is allocated.
  virtual IStreamArchiver& Rvui8(std::vector<std::uint8_t>& bytes, std::uint32_t count) = 0;
  // Expects the 16-bit count that Wstr puts in front; a count of 0 gives an empty text.
  // StreamArchiver does not check the encoding of the bytes.
  virtual IStreamArchiver& Rstr(std::string& text) = 0;
  // Results come back through the reference because the return value is taken by chaining.
  virtual IStreamArchiver& Ri8(std::int8_t& v) = 0;
  virtual IStreamArchiver& Rui8(std::uint8_t& v) = 0;
  virtual IStreamArchiver& Ri16(std::int16_t& v) = 0;
  virtual IStreamArchiver& Rui16(std::uint16_t& v) = 0;
  virtual IStreamArchiver& Ri32(std::int32_t& v) = 0;
  virtual IStreamArchiver& Rui32(std::uint32_t& v) = 0;
  virtual IStreamArchiver& Rfloat(float& v) = 0;
  virtual IStreamArchiver& Rbool(std::uint8_t& v) = 0;
  // The binary reader passes on any 16-bit value, up to 65535, so a caller that needs less than a
  // full turn has to check it.
  virtual IStreamArchiver& Rangle(std::uint16_t& v) = 0;
  virtual IStreamArchiver& RPoint(Zr4Point& v) = 0;
  virtual IStreamArchiver& RPointF(Zr4PointF& v) = 0;
  virtual IStreamArchiver& RSizeF(Zr4SizeF& v) = 0;
  virtual IStreamArchiver& RRect(Zr4Rect& v) = 0;
  virtual IStreamArchiver& RRgb(Zr4Rgb& v) = 0;

  // The reads again, each under the field's name.
  virtual IStreamArchiver& ReadUUIDEx(const char* name, std::string& text) = 0;
  // Wvui8 stores no count, so the caller must already know it, for instance from a field read just
  // before.
  virtual IStreamArchiver& Rvui8Ex(const char* name, std::vector<std::uint8_t>& bytes,
                                   std::uint32_t count) = 0;
  virtual IStreamArchiver& RstrEx(const char* name, std::string& text) = 0;
  virtual IStreamArchiver& Ri8Ex(const char* name, std::int8_t& v) = 0;
  virtual IStreamArchiver& Rui8Ex(const char* name, std::uint8_t& v) = 0;
  virtual IStreamArchiver& Ri16Ex(const char* name, std::int16_t& v) = 0;
  virtual IStreamArchiver& Rui16Ex(const char* name, std::uint16_t& v) = 0;
  virtual IStreamArchiver& Rui32Ex(const char* name, std::uint32_t& v) = 0;
  virtual IStreamArchiver& Ri32Ex(const char* name, std::int32_t& v) = 0;
  virtual IStreamArchiver& RfloatEx(const char* name, float& v) = 0;
  virtual IStreamArchiver& RboolEx(const char* name, std::uint8_t& v) = 0;
  virtual IStreamArchiver& RangleEx(const char* name, std::uint16_t& v) = 0;
  virtual IStreamArchiver& RPointEx(const char* name, Zr4Point& v) = 0;
  virtual IStreamArchiver& RPointFEx(const char* name, Zr4PointF& v) = 0;
  virtual IStreamArchiver& RSizeFEx(const char* name, Zr4SizeF& v) = 0;
  virtual IStreamArchiver& RRectEx(const char* name, Zr4Rect& v) = 0;
  virtual IStreamArchiver& RRgbEx(const char* name, Zr4Rgb& v) = 0;

  // Opens a group; each item then stands between BeginVectorItem and EndVectorItem, and
  // EndVectorOf closes the group. The brackets carry no number of items, so the record has to
  // store that itself.
  virtual IStreamArchiver& BeginVectorOf(const char* name) = 0;
  virtual IStreamArchiver& EndVectorOf(const char* name) = 0;
  virtual IStreamArchiver& BeginVectorItem() = 0;
  virtual IStreamArchiver& EndVectorItem() = 0;

  // Moves the position on; past the end the next read fails.
  virtual IStreamArchiver& Skip(std::uint32_t count) = 0;
  virtual bool IsStoring() const = 0;
  virtual bool IsEOF() = 0;
  // An archiver of the same kind and direction over another stream.
  virtual std::unique_ptr<IStreamArchiver> Clone(IStream& other) const = 0;
};

// Holds no buffer: each write goes to the stream at once, so there is nothing to flush. Archivers
// over the same stream share its position and would move it for each other.
class StreamArchiver : public IStreamArchiver {
 public:
  // The stream must outlive the archiver.
  StreamArchiver(IStream& stream, bool storing) : m_stream(stream), m_storing(storing) {}
  // A copy would work on the same stream and position; Clone asks for another stream instead.
  StreamArchiver(const StreamArchiver&) = delete;
  StreamArchiver& operator=(const StreamArchiver&) = delete;

  // Puts 12 bytes in the stream: 4 for the tag, 4 for the version and 4 for the size. Zr4Chunk
  // passes the length of the body alone as size, without these 12.
  IStreamArchiver& WriteChunkHeader(const char* tag, std::uint32_t version,
                                    std::uint32_t size) override;
  IStreamArchiver& WriteUUID(const std::string& text) override;
  IStreamArchiver& Wvui8(const std::vector<std::uint8_t>& bytes) override;
  IStreamArchiver& Wstr(const std::string& text) override;
  IStreamArchiver& Wi8(std::int8_t v) override;
  IStreamArchiver& Wui8(std::uint8_t v) override;
  IStreamArchiver& Wi16(std::int16_t v) override;
  IStreamArchiver& Wui16(std::uint16_t v) override;
  IStreamArchiver& Wi32(std::int32_t v) override;
  IStreamArchiver& Wui32(std::uint32_t v) override;
  IStreamArchiver& Wfloat(float v) override;
  IStreamArchiver& Wbool(std::uint8_t v) override { return Wui8(v); }
  IStreamArchiver& Wangle(std::uint16_t v) override { return Wui16(v); }
  IStreamArchiver& WPoint(const Zr4Point& v) override;
  IStreamArchiver& WPointF(const Zr4PointF& v) override;
  IStreamArchiver& WSizeF(const Zr4SizeF& v) override;
  IStreamArchiver& WRect(const Zr4Rect& v) override;
  IStreamArchiver& WRgb(const Zr4Rgb& v) override;

  IStreamArchiver& ReadChunkHeader(std::string& tag, std::uint32_t& version,
                                   std::uint32_t& size) override;
  // The binary header has no closing mark, so nothing is read here, nor is it checked that the
  // chunk's body was used up. ReadChunk and SkipChunk move past the body themselves.
  IStreamArchiver& FinishChunkHeader() override { return *this; }
  IStreamArchiver& ReadUUID(std::string& text) override;
  // Replaces the vector's former contents rather than adding to them.
  IStreamArchiver& Rvui8(std::vector<std::uint8_t>& bytes, std::uint32_t count) override;
  IStreamArchiver& Rstr(std::string& text) override;
  IStreamArchiver& Ri8(std::int8_t& v) override;
  IStreamArchiver& Rui8(std::uint8_t& v) override;
  IStreamArchiver& Ri16(std::int16_t& v) override;
  IStreamArchiver& Rui16(std::uint16_t& v) override;
  IStreamArchiver& Ri32(std::int32_t& v) override;
  IStreamArchiver& Rui32(std::uint32_t& v) override;
  IStreamArchiver& Rfloat(float& v) override;
  IStreamArchiver& Rbool(std::uint8_t& v) override { return Rui8(v); }
  IStreamArchiver& Rangle(std::uint16_t& v) override { return Rui16(v); }
  IStreamArchiver& RPoint(Zr4Point& v) override;
  IStreamArchiver& RPointF(Zr4PointF& v) override;
  IStreamArchiver& RSizeF(Zr4SizeF& v) override;
  IStreamArchiver& RRect(Zr4Rect& v) override;
  IStreamArchiver& RRgb(Zr4Rgb& v) override;

  // From here on the names are dropped and each call goes to the plain read. As that call is
  // virtual, a derived class that overrides Ri16 changes Ri16Ex with it.
  IStreamArchiver& ReadUUIDEx(const char*, std::string& text) override { return ReadUUID(text); }
  IStreamArchiver& Rvui8Ex(const char*, std::vector<std::uint8_t>& bytes,
                           std::uint32_t count) override {
    return Rvui8(bytes, count);
  }
  IStreamArchiver& RstrEx(const char*, std::string& text) override { return Rstr(text); }
  IStreamArchiver& Ri8Ex(const char*, std::int8_t& v) override { return Ri8(v); }
  IStreamArchiver& Rui8Ex(const char*, std::uint8_t& v) override { return Rui8(v); }
  IStreamArchiver& Ri16Ex(const char*, std::int16_t& v) override { return Ri16(v); }
  IStreamArchiver& Rui16Ex(const char*, std::uint16_t& v) override { return Rui16(v); }
  IStreamArchiver& Rui32Ex(const char*, std::uint32_t& v) override { return Rui32(v); }
  IStreamArchiver& Ri32Ex(const char*, std::int32_t& v) override { return Ri32(v); }
  IStreamArchiver& RfloatEx(const char*, float& v) override { return Rfloat(v); }
  IStreamArchiver& RboolEx(const char*, std::uint8_t& v) override { return Rbool(v); }
  IStreamArchiver& RangleEx(const char*, std::uint16_t& v) override { return Rangle(v); }
  IStreamArchiver& RPointEx(const char*, Zr4Point& v) override { return RPoint(v); }
  IStreamArchiver& RPointFEx(const char*, Zr4PointF& v) override { return RPointF(v); }
  IStreamArchiver& RSizeFEx(const char*, Zr4SizeF& v) override { return RSizeF(v); }
  IStreamArchiver& RRectEx(const char*, Zr4Rect& v) override { return RRect(v); }
  IStreamArchiver& RRgbEx(const char*, Zr4Rgb& v) override { return RRgb(v); }

  // The brackets leave no trace in the binary form. An unbalanced pair therefore goes unnoticed
  // here and matters only to an archiver that makes use of them.
  IStreamArchiver& BeginVectorOf(const char*) override { return *this; }
  IStreamArchiver& EndVectorOf(const char*) override { return *this; }
  IStreamArchiver& BeginVectorItem() override { return *this; }
  IStreamArchiver& EndVectorItem() override { return *this; }

  IStreamArchiver& Skip(std::uint32_t count) override;
  // Tells the caller which way to go but blocks nothing: a write on a loading archiver is still
  // passed to the stream.
  bool IsStoring() const override { return m_storing; }
  bool IsEOF() override { return m_stream.IsEOF(); }
  std::unique_ptr<IStreamArchiver> Clone(IStream& other) const override;

 protected:
  // Lets derived classes reach the stream itself. It can be const because the constness of the
  // archiver does not extend to what a reference member refers to.
  IStream& Stream() const { return m_stream; }
  // Reads exactly count bytes or throws kZr4BadData.
  void ReadExactly(void* buffer, std::size_t count);
  // A count of 0 does nothing, so data may then be null.
  void WriteBytes(const void* data, std::size_t count);

 private:
  // Borrowed, not owned: destroying the archiver leaves the stream as it is.
  IStream& m_stream;
  // Set by the constructor alone, so the direction stays the same for the archiver's whole life.
  bool m_storing;
};

}  // namespace KyvSoftware::libZr4
