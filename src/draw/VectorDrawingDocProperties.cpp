/*
 * Stores the work area record as a properties chunk and a notes chunk, reads both back, and fits a
 * work area around a design. Reading goes through BodyReader, which compares each request with
 * what is left of the chunk before it reads. The body is read into temporaries that replace the
 * record only once all of it has been read. Readers take the fields in the order the writers put
 * them out, so both sides must change together. The writer and CentreOfDocProps share GetHoopSize,
 * so a turned hoop is swapped in one place.
 */
#include "draw/VectorDrawingDocProperties.h"

#include <cmath>
#include <limits>

#include "draw/ChunkIO.h"
#include "draw/GroupBase.h"
#include "draw/NodeAlgorithms.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;
using CommonTypes::PointI;
using CommonTypes::SizeI;

namespace {

constexpr std::uint16_t kChunkDocProperties = 1;
constexpr std::uint16_t kChunkNotes = 2;

// Packed unsigned integers of up to ten bytes (the 64-bit form), bits past 63 dropped.
template <class NextByte>
bool ReadPacked(NextByte next, std::uint64_t& value) {
  // Each byte gives seven bits, lowest first, and its top bit says that another follows: AC 02
  // gives 0x2C + (2 << 7) = 300. The value is assigned only at the last byte, so a failed read
  // leaves it alone.
  std::uint64_t v = 0;
  for (int i = 0; i < 10; ++i) {
    std::uint8_t b = 0;
    if (!next(b)) return false;
    // Widened before the shift, which reaches 63 for the tenth byte; only the lowest bit of that
    // byte survives.
    v |= static_cast<std::uint64_t>(b & 0x7Fu) << (7 * i);
    if ((b & 0x80u) == 0) {
      value = v;
      return true;
    }
  }
  return false;
}

std::int64_t FromZigzag(std::uint64_t z) {
  // Even values are the non-negative ones: 4 gives 2, 3 gives -2. Negating before taking one off
  // keeps the largest input in range, where it gives the smallest 64-bit value.
  return (z & 1u) == 0 ? static_cast<std::int64_t>(z / 2) : -static_cast<std::int64_t>((z - 1) / 2) - 1;
}

// Negative 32-bit values go out as their 32-bit pattern: five bytes that every packed
// reader takes back, where the 64-bit sign extension would need ten.
void WritePacked32(IArchiverStream& stream, std::int32_t v) {
  Chunks::WritePackedUInteger(stream, static_cast<std::uint32_t>(v));
}

void WriteUnits(IArchiverStream& stream, const std::wstring& text) {
  Chunks::WriteCountedUnits(stream, text.data(), text.size());
}

// Reads a chunk body that must lie within [position, end) of the stream.
class BodyReader {
 public:
  // The end is an absolute stream position. The stream is held by reference and must outlive the
  // reader.
  BodyReader(IArchiverStream& stream, std::uint64_t end) : m_stream(stream), m_end(end) {}

  bool Bytes(std::uint8_t* out, std::size_t n) {
    if (Chunks::BytesLeft(m_stream, m_end) < n) return false;
    return m_stream.Read(out, n) == n;
  }
  bool U8(std::uint8_t& v) { return Bytes(&v, 1); }
  bool U16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Low byte first: 34 12 gives 0x1234.
    v = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool Packed(std::uint64_t& v) {
    return ReadPacked([this](std::uint8_t& b) { return U8(b); }, v);
  }
  // Kept as 32 bits.
  template <class T>
  bool Packed32(T& v) {
    std::uint64_t z = 0;
    if (!Packed(z)) return false;
    v = static_cast<T>(static_cast<std::uint32_t>(z));
    return true;
  }
  template <class T>
  bool Zigzag32(T& v) {
    std::uint64_t z = 0;
    if (!Packed(z)) return false;
    // Keeps the low 32 bits whatever the signedness of T: a decoded -2 becomes 0xFFFFFFFE, which
    // is -2 in a signed field and 4294967294 in an unsigned one.
    v = static_cast<T>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(FromZigzag(z))));
    return true;
  }
  bool Units(std::wstring& text) {
    std::uint16_t n = 0;
    if (!U16(n)) return false;
    // The 16-bit count limits this buffer to 131070 bytes, even when the chunk turns out to be
    // shorter.
    std::vector<std::uint8_t> bytes(2 * static_cast<std::size_t>(n));
    if (!Bytes(bytes.data(), bytes.size())) return false;
    text.assign(n, L'\0');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<wchar_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return true;
  }
  std::uint64_t Left() { return Chunks::BytesLeft(m_stream, m_end); }

 private:
  IArchiverStream& m_stream;
  std::uint64_t m_end;
};

// The header of a chunk of this type and version 0; false leaves the stream where the
// reads stopped.
bool ReadOwnHeader(IArchiverStream& stream, std::uint16_t type, Chunks::ChunkHeader& header) {
  return Chunks::ReadChunkHeader(stream, header) && header.type == type && header.version == 0 && header.length >= 8;
}

bool ReadHoop(BodyReader& in, DocumentHoop& hoop) {
  std::wstring name;
  if (!in.Units(name)) return false;
  // Clears the units behind a short name, so that it ends at a zero. A name over 160 units is cut,
  // but all its units have been consumed and the next fields still line up.
  hoop.name.fill(L'\0');
  for (std::size_t i = 0; i < name.size() && i < hoop.name.size(); ++i) hoop.name[i] = name[i];
  // The chain runs left to right and so fixes the field order. The A and C values are zigzag here
  // because WriteChunk doubles them; the others are plain packed values.
  return in.Packed32(hoop.width) && in.Packed32(hoop.height) && in.Zigzag32(hoop.valueA1) &&
         in.Zigzag32(hoop.valueA2) && in.Packed32(hoop.valueB1) && in.Packed32(hoop.valueB2) &&
         in.Packed32(hoop.valueB3) && in.Packed32(hoop.valueB4) && in.Packed32(hoop.rotated) &&
         in.Zigzag32(hoop.valueC1) && in.Zigzag32(hoop.valueC2) && in.Zigzag32(hoop.valueC3) &&
         in.Zigzag32(hoop.valueC4);
}

bool ReadExtra(BodyReader& in, CVectorDrawingDocProperties& p) {
  // Fills p directly, so a failure can leave it half read; ReadChunk passes a copy for that
  // reason.
  if (!in.Units(p.m_extraText1) || !in.Units(p.m_extraText2) || !in.Zigzag32(p.m_extraValue1) ||
      !in.Zigzag32(p.m_extraValue2))
    return false;
  std::int32_t count = 0;
  if (!in.Packed32(count)) return false;
  // A count that is zero, or negative once kept as 32 bits, leaves the list empty and reading goes
  // on with the last five values.
  p.m_extraPoints.clear();
  if (count > 0) {
    // Every point takes at least two bytes; a larger count cannot be in the chunk.
    if (static_cast<std::uint64_t>(count) > in.Left() / 2) return false;
    p.m_extraPoints.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      PointI pt{};
      if (!in.Zigzag32(pt.x) || !in.Zigzag32(pt.y)) return false;
      p.m_extraPoints.push_back(pt);
    }
  }
  return in.Zigzag32(p.m_extraValue3) && in.Zigzag32(p.m_extraValue4) && in.Zigzag32(p.m_extraValue5) &&
         in.Zigzag32(p.m_extraValue6) && in.Zigzag32(p.m_extraValue7);
}

bool ReadProperties(BodyReader& in, CVectorDrawingDocProperties& p) {
  std::uint8_t type = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  if (!in.U8(type) || !in.Packed32(w) || !in.Packed32(h)) return false;
  // Any byte is kept, so an unknown type is written back as it came.
  p.m_documentType = static_cast<CVectorDrawingDocProperties::DocumentType>(type);
  if (type == CVectorDrawingDocProperties::HoopDocument) {
    DocumentHoop hoop;
    if (!ReadHoop(in, hoop)) return false;
    p.m_hoop = hoop;  // the size stays: W and H repeat the hoop's
    return true;
  }
  // A hoop from an earlier read stays in the record; GetHoopSize ignores it for these types.
  p.m_width = w;
  p.m_height = h;
  if (type == CVectorDrawingDocProperties::WorkAreaWithExtraData) return ReadExtra(in, p);
  return true;
}

// Rounds halves away from zero; nothing when the result is no unsigned 32-bit value.
optional<std::uint32_t> RoundToSize(float v) {
  // 2.5 gives 3 and -2.5 gives -3, which is refused below; -0.3 gives a negative zero, which
  // passes as 0.
  const float r = v > 0 ? std::trunc(v + 0.5f) : -std::trunc(0.5f - v);
  // Written as a negated test so that NaN fails too. It must come before the cast, which is
  // undefined for values out of range.
  if (!(r >= 0 && r <= 4294967040.0f)) return {};  // the largest float below 2^32
  return static_cast<std::uint32_t>(r);
}

}  // namespace

SizeI CVectorDrawingDocProperties::GetHoopSize() const {
  if (m_documentType == HoopDocument && m_hoop) {
    if (m_hoop->rotated != 0) return {m_hoop->height, m_hoop->width};
    return {m_hoop->width, m_hoop->height};
  }
  // Sizes from 2^31 up turn negative here, and WritePacked32 restores them: 3000000000 becomes
  // -1294967296 and goes out as 3000000000 again.
  return {static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height)};
}

void CVectorDrawingDocProperties::WriteChunk(IArchiverStream& stream) const {
  Chunks::WriteChunkFrame(stream, {kChunkDocProperties, 0}, [&] {
    Chunks::WriteU8(stream, static_cast<std::uint8_t>(m_documentType));
    // For a turned hoop this is the swapped size, while the hoop record below keeps width and
    // height as stored. ReadProperties skips over this pair for hoop documents.
    const SizeI size = GetHoopSize();
    WritePacked32(stream, size.width);
    WritePacked32(stream, size.height);
    if (m_documentType == HoopDocument) {
      // The stored values, also when no hoop was read.
      const DocumentHoop& hoop = *m_hoop;
      std::size_t n = 0;
      while (n < hoop.name.size() && hoop.name[n] != L'\0') ++n;
      Chunks::WriteCountedUnits(stream, hoop.name.data(), n);
      WritePacked32(stream, hoop.width);
      WritePacked32(stream, hoop.height);
      // Doubling is the zigzag form of a non-negative value. The 64-bit factor keeps the top bit:
      // 4294967295 goes out as 8589934590 and reads back unchanged.
      for (const std::uint32_t v : {hoop.valueA1, hoop.valueA2}) Chunks::WritePackedUInteger(stream, 2ull * v);
      for (const std::uint32_t v : {hoop.valueB1, hoop.valueB2, hoop.valueB3, hoop.valueB4, hoop.rotated})
        Chunks::WritePackedUInteger(stream, v);
      for (const std::uint32_t v : {hoop.valueC1, hoop.valueC2, hoop.valueC3, hoop.valueC4})
        Chunks::WritePackedUInteger(stream, 2ull * v);
    } else if (m_documentType == WorkAreaWithExtraData) {
      WriteUnits(stream, m_extraText1);
      WriteUnits(stream, m_extraText2);
      Chunks::WritePackedSInteger(stream, m_extraValue1);
      Chunks::WritePackedSInteger(stream, m_extraValue2);
      Chunks::WritePackedUInteger(stream, m_extraPoints.size());
      for (const PointI& p : m_extraPoints) {
        Chunks::WritePackedSInteger(stream, p.x);
        Chunks::WritePackedSInteger(stream, p.y);
      }
      for (const std::int32_t v : {m_extraValue3, m_extraValue4, m_extraValue5, m_extraValue6, m_extraValue7})
        Chunks::WritePackedSInteger(stream, v);
    }
  });
}

void CVectorDrawingDocProperties::WriteNotesChunk(IArchiverStream& stream) const {
  Chunks::WriteChunkFrame(stream, {kChunkNotes, 0}, [&] {
    WriteUnits(stream, m_notes1);
    WriteUnits(stream, m_notes2);
  });
}

bool CVectorDrawingDocProperties::ReadChunk(IArchiverStream& stream) {
  Chunks::ChunkHeader header;
  if (!ReadOwnHeader(stream, kChunkDocProperties, header)) return false;
  BodyReader in(stream, header.End());
  // Starts from a copy, so what this chunk does not carry, such as the notes, survives, and a
  // failed read changes nothing.
  CVectorDrawingDocProperties read = *this;
  const bool ok = ReadProperties(in, read);
  // Done on success and failure alike: bytes left unread in the body are skipped and the stream
  // stands behind the chunk.
  stream.SetPos(header.End());
  if (!ok) return false;
  *this = std::move(read);
  return true;
}

bool CVectorDrawingDocProperties::ReadNotesChunk(IArchiverStream& stream) {
  Chunks::ChunkHeader header;
  if (!ReadOwnHeader(stream, kChunkNotes, header)) return false;
  BodyReader in(stream, header.End());
  // Read into locals so that a failure in the second text does not replace the first.
  std::wstring notes1;
  std::wstring notes2;
  const bool ok = in.Units(notes1) && in.Units(notes2);
  stream.SetPos(header.End());
  if (!ok) return false;
  m_notes1 = std::move(notes1);
  m_notes2 = std::move(notes2);
  return true;
}

PointF CentreOfDocProps(const CVectorDrawingDocProperties& props) {
  if (props.m_documentType == CVectorDrawingDocProperties::HoopDocument && props.m_hoop) {
    const SizeI size = props.GetHoopSize();
    return {static_cast<float>(size.width) * 0.5f, static_cast<float>(size.height) * 0.5f};
  }
  // Uses the unsigned fields directly, since GetHoopSize would make sizes from 2^31 up negative.
  return {static_cast<float>(props.m_width) * 0.5f, static_cast<float>(props.m_height) * 0.5f};
}

bool AdjustDocPropsForDesign(CNode* node, CVectorDrawingDocProperties& props,
                             CVectorDrawingDocProperties::DocumentType type) {
  if (node == nullptr) return false;
  const CommonTypes::RectF b = GetBBoxRecurse(node, true, CMatrix3x3());
  // Without paths the box is inverted; such sizes cannot be stored.
  if (!(b.width >= 0 && b.height >= 0)) return false;
  // A box 500 wide gives a work area 550 wide.
  const optional<std::uint32_t> width = RoundToSize(1.1f * b.width);
  const optional<std::uint32_t> height = RoundToSize(1.1f * b.height);
  if (!width || !height) return false;

  // Every check lies above this line, so a refusal leaves both the record and the design
  // untouched.
  props.m_documentType = type;
  props.m_width = *width;
  props.m_height = *height;
  // With b.x = 100 and b.width = 500 the shift is 275 - 350 = -75: the design then spans 25 to 525
  // of 550.
  const float tx = static_cast<float>(*width) * 0.5f - (b.x + b.width * 0.5f);
  const float ty = static_cast<float>(*height) * 0.5f - (b.y + b.height * 0.5f);
  const CMatrix3x3 move({1, 0, tx, 0, 1, ty, 0, 0, 1});
  if (auto* group = dynamic_cast<CGroupBase*>(node)) {
    // A group's children are moved one by one instead of the group itself; empty places are
    // skipped.
    for (const auto& child : group->GetKids())
      if (child) ApplyMatrix(*child, move);
  } else {
    ApplyMatrix(*node, move);
  }
  return true;
}

namespace Chunks {

void WritePackedSInteger(IArchiverStream& stream, std::int64_t value) {
  const std::uint64_t u = static_cast<std::uint64_t>(value);
  // Shifting the unsigned pattern avoids signed overflow. For -3 the shifted pattern is that of
  // -6, and its complement is 5.
  WritePackedUInteger(stream, value >= 0 ? u << 1 : ~(u << 1));
}

bool TryReadPackedSInteger(IArchiverStream& stream, std::int64_t& value) {
  std::uint64_t z = 0;
  // Bounded only by the stream's data, not by a chunk's end as in BodyReader.
  if (!ReadPacked([&stream](std::uint8_t& b) { return ReadU8(stream, b); }, z)) return false;
  value = FromZigzag(z);
  return true;
}

}  // namespace Chunks

}  // namespace KyvSoftware::RorodIdev
