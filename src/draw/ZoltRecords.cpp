/*
 * Keeps robot fills and lines as a type byte and raw parameter bytes, and copies and compares them
 * without looking inside. Fills and lines share WriteRecord and ReadRecord and so have the same
 * layout. The record holds no length of its own: whoever reads it must pass the position where it
 * ends, and everything up to there becomes parameter bytes.
 */
#include "draw/ZoltRecords.h"

#include "draw/ChunkIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

void WriteRecord(IArchiverStream& stream, std::int32_t type, const std::vector<std::uint8_t>& bytes) {
  // Only the low byte is stored: a type of 0x1F8 would come back as 0xF8.
  Chunks::WriteU8(stream, static_cast<std::uint8_t>(type));
  if (!bytes.empty()) stream.Write(bytes.data(), bytes.size());
}

// The end comes from stored data: one before the current position would make a huge
// unsigned count, one past the data a huge allocation.
std::uint32_t ReadRecord(IArchiverStream& stream, unsigned long long endPos, std::int32_t& type,
                         std::vector<std::uint8_t>& bytes) {
  std::uint8_t t = 0;
  if (!Chunks::ReadU8(stream, t)) return Chunks::kStatusBadRecord;
  // Set before the end is checked, so type and bytes belong together only when the status is 0.
  type = t;
  const std::uint64_t pos = stream.GetPos();
  // An end equal to the position is valid and gives a record without parameters. With the type
  // byte at 100 and the end at 105, four bytes follow.
  if (endPos < pos || endPos > stream.GetSize()) return Chunks::kStatusBadRecord;
  bytes.resize(static_cast<std::size_t>(endPos - pos));
  if (!bytes.empty() && stream.Read(bytes.data(), bytes.size()) != bytes.size()) return Chunks::kStatusBadRecord;
  return 0;
}

}  // namespace

void GenericZoltFill::WriteChunk(IArchiverStream& stream) const { WriteRecord(stream, m_type, m_bytes); }

std::uint32_t GenericZoltFill::ReadChunk(IArchiverStream& stream, unsigned long long endPos) {
  return ReadRecord(stream, endPos, m_type, m_bytes);
}

std::unique_ptr<IZoltFill> GenericZoltFill::Clone() const {
  return std::make_unique<GenericZoltFill>(m_type, m_bytes);
}

bool GenericZoltFill::Equals(const IZoltFill* other) const {
  // A null pointer or another implementation gives null here and so compares as different.
  const auto* o = dynamic_cast<const GenericZoltFill*>(other);
  // Compares the whole type value, not just the byte that is stored.
  return o != nullptr && o->m_type == m_type && o->m_bytes == m_bytes;
}

void GenericZoltLine::WriteChunk(IArchiverStream& stream) const { WriteRecord(stream, m_type, m_bytes); }

std::uint32_t GenericZoltLine::ReadChunk(IArchiverStream& stream, unsigned long long endPos) {
  return ReadRecord(stream, endPos, m_type, m_bytes);
}

std::unique_ptr<IZoltLine> GenericZoltLine::Clone() const {
  return std::make_unique<GenericZoltLine>(m_type, m_bytes);
}

bool GenericZoltLine::Equals(const IZoltLine* other) const {
  const auto* o = dynamic_cast<const GenericZoltLine*>(other);
  return o != nullptr && o->m_type == m_type && o->m_bytes == m_bytes;
}

std::pair<std::uint32_t, std::unique_ptr<IZoltFill>> ReadChunk_ZoltFill(IArchiverStream& stream,
                                                                        unsigned long long endPos) {
  auto fill = std::make_unique<GenericZoltFill>();
  const std::uint32_t status = fill->ReadChunk(stream, endPos);
  // The object is handed over even when reading failed, so the status has to be looked at first.
  return {status, std::move(fill)};
}

std::pair<std::uint32_t, std::unique_ptr<IZoltLine>> ReadChunk_ZoltLine(IArchiverStream& stream,
                                                                        unsigned long long endPos) {
  auto line = std::make_unique<GenericZoltLine>();
  const std::uint32_t status = line->ReadChunk(stream, endPos);
  return {status, std::move(line)};
}

// Callers get a null pointer and must test it before use.
std::unique_ptr<IZoltLine> MakeDefaultZoltLine() { return nullptr; }

}  // namespace KyvSoftware::RorodIdev
