/*
 * Does the byte copying behind the memory streams: both functions work on a position the caller
 * owns and advance it by what they copied. The instantiations at the end supply the one compiled
 * copy that the extern declarations in the stream header rely on.
 */
#include "fundamentals/ArchiverStreams.h"

#include <algorithm>
#include <cstring>

#include "fundamentals/ArchiverStreamsImpl.h"

namespace KyvSoftware::Archivers {

std::size_t ReadFromBytes(const std::uint8_t* data, std::uint64_t size, std::uint64_t& pos,
                          void* buffer, std::size_t count) {
  if (pos >= size || count == 0) return 0;
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - pos));
  std::memcpy(buffer, data + pos, n);
  pos += n;
  return n;
}

std::size_t WriteToBytes(std::vector<std::uint8_t>& bytes, std::uint64_t& pos, const void* source,
                         std::size_t count) {
  if (count == 0) return 0;
  const auto* data = static_cast<const std::uint8_t*>(source);
  if (pos > bytes.size()) bytes.resize(static_cast<std::size_t>(pos), 0);
  // With 10 bytes, pos 8 and count 5, two bytes are overwritten and three appended. The resize
  // above keeps this subtraction from wrapping.
  const std::size_t overwrite = std::min<std::size_t>(count, bytes.size() - pos);
  if (overwrite > 0) std::memcpy(bytes.data() + pos, data, overwrite);
  bytes.insert(bytes.end(), data + overwrite, data + count);
  pos += count;
  return count;
}

template class MemStreamReadFromBuf<IArchiverStream>;
template class MemoryStreamRW<IArchiverStream>;
template class FileStreamRW<IArchiverStream>;

}  // namespace KyvSoftware::Archivers
