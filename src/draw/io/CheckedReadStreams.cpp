/*
 * Wraps a file stream and a memory stream so that a reader can go on without testing each count:
 * Read passes the request to the base class and throws when fewer bytes come back, so a count that
 * is returned is never below the one asked for.
 */
#include "draw/io/CheckedReadStreams.h"

#include <climits>

namespace KyvSoftware::RorodIdev {

std::size_t CheckedFileReadStream::Read(void* buffer, std::size_t count) {
  const std::size_t read = FileStreamRW::Read(buffer, count);
  if (read < count) throw CheckedReadStreamException("Read past end of file during CheckedFileReadStream::Read(..)");
  return read;
}

void CheckedFileReadStream::SetPos(std::uint64_t position) {
  if (m_file == nullptr) throw std::invalid_argument("FileStreamRW file op - m_file (FILE*) cannot be nullptr.");
  // The range test comes first, since the cast to long would change a larger value; where long has
  // 32 bits, position 3000000000 is refused here.
  if (position > static_cast<std::uint64_t>(LONG_MAX) ||
      std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0)
    throw CheckedReadStreamException("Read past end of file during CheckedFileReadStream::SetPos(..)");
}

bool CheckedFileReadStream::IsEOF() {
  if (m_file == nullptr) throw std::invalid_argument("FileStreamRW file op - m_file (FILE*) cannot be nullptr.");
  const int c = std::fgetc(m_file);
  if (c == EOF) return true;
  // Puts the character back, so that the next Read still starts with it.
  std::ungetc(c, m_file);
  return false;
}

std::size_t CheckedMemReadFromBufferStream::Read(void* buffer, std::size_t count) {
  const std::size_t read = MemStreamReadFromBuf::Read(buffer, count);
  if (read < count) throw CheckedReadStreamException("CheckedMemReadFromBufferStream::Read(..) read past end of file.");
  return read;
}

void CheckedMemReadFromBufferStream::SetPos(std::uint64_t position) {
  if (position > GetSize())
    throw CheckedReadStreamException("CheckedMemReadFromBufferStream::SetPos(..) moved past end of file.");
  MemStreamReadFromBuf::SetPos(position);
}

bool CheckedMemReadFromBufferStream::IsEOF() { return GetPos() >= GetSize(); }

}  // namespace KyvSoftware::RorodIdev
