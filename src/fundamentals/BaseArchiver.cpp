/*
 * Moves numbers, blocks and counted strings between callers and the stream, asking the stream for
 * position and size each time instead of keeping its own. The typed operators go through the
 * virtual Read and Write, so a derived archiver that overrides those two changes the operators as
 * well.
 */
#include "fundamentals/BaseArchiver.h"

#include <algorithm>

namespace KyvSoftware {

// The byte counts returned by Read and Write are dropped here, so a caller that must notice a
// short read checks BytesRemaining first, as the string reader does.
#define FYX_ARCHIVE_VALUE(Type)                             \
  CBaseArchiver& CBaseArchiver::operator<<(Type v) {        \
    Write(sizeof v, &v);                                    \
    return *this;                                           \
  }                                                         \
  CBaseArchiver& CBaseArchiver::operator>>(Type& v) {       \
    Read(sizeof v, &v);                                     \
    return *this;                                           \
  }

FYX_ARCHIVE_VALUE(std::uint8_t)
FYX_ARCHIVE_VALUE(std::uint16_t)
FYX_ARCHIVE_VALUE(std::uint32_t)
FYX_ARCHIVE_VALUE(std::uint64_t)
FYX_ARCHIVE_VALUE(std::int8_t)
FYX_ARCHIVE_VALUE(std::int16_t)
FYX_ARCHIVE_VALUE(std::int32_t)
FYX_ARCHIVE_VALUE(std::int64_t)
FYX_ARCHIVE_VALUE(float)
FYX_ARCHIVE_VALUE(double)

#undef FYX_ARCHIVE_VALUE

std::size_t CBaseArchiver::Write(std::size_t count, const void* data) {
  return m_stream->Write(data, count);
}

std::size_t CBaseArchiver::Read(std::size_t count, void* buffer) {
  if (buffer != nullptr) return m_stream->Read(buffer, count);
  const std::uint64_t size = m_stream->GetSize();
  const std::uint64_t pos = m_stream->GetPos();
  // Beyond the end a skip would move backwards.
  if (pos >= size) return 0;
  // With size 100, pos 90 and count 25 the inner minimum is 10, so the skip ends at 100 and
  // returns 10. Limiting count before the addition keeps the sum from overflowing.
  const std::uint64_t to = std::min<std::uint64_t>(pos + std::min<std::uint64_t>(count, size - pos), size);
  m_stream->SetPos(to);
  return static_cast<std::size_t>(to - pos);
}

std::uint64_t CBaseArchiver::GetPos() const { return m_stream->GetPos(); }

void CBaseArchiver::SetPos(std::uint64_t position) { m_stream->SetPos(position); }

std::uint64_t CBaseArchiver::BytesRemaining() {
  const std::uint64_t size = m_stream->GetSize();
  const std::uint64_t pos = m_stream->GetPos();
  // Past the end the plain subtraction would wrap to a huge number.
  return pos < size ? size - pos : 0;
}

template <class Count>
std::string ReadStdStringAsCountAndBytes(CBaseArchiver& archiver, bool checked) {
  if (checked && archiver.BytesRemaining() < sizeof(Count)) throw Archivers::ReadRanOutOfBytes{};
  // Unchecked, a missing count leaves this zero in place and the result is an empty string.
  Count count = 0;
  archiver >> count;
  if (count == 0) return {};
  // Taken after the count is read, so it covers only what follows it.
  const std::uint64_t remaining = archiver.BytesRemaining();
  if (checked && remaining < count) throw Archivers::ReadRanOutOfBytes{};
  // Never allocate for bytes that a short or hostile file does not have.
  std::string text(static_cast<std::size_t>(std::min<std::uint64_t>(count, remaining)), '\0');
  // Shrinks to what Read delivered, dropping unfilled zero bytes.
  if (!text.empty()) text.resize(archiver.Read(text.size(), text.data()));
  return text;
}

// The template body is visible only here, so another Count type needs its own instantiation.
template std::string ReadStdStringAsCountAndBytes<std::uint16_t>(CBaseArchiver&, bool);
template std::string ReadStdStringAsCountAndBytes<std::uint32_t>(CBaseArchiver&, bool);

}  // namespace KyvSoftware
