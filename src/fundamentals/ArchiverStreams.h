#pragma once
// The three byte streams: a read-only view of a caller's buffer, a growable owned buffer
// and a stdio file handle. Templates over their base so that other formats can derive
// their own streams (member bodies in ArchiverStreamsImpl.h); the system uses them over
// IArchiverStream.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::Archivers {

// Thrown by checked reads that need more bytes than remain. Caught by type.
struct ReadRanOutOfBytes {};

// The byte-vector work of the memory streams, shared with streams of other bases.
// Copies what lies between pos and size, at most count bytes, and advances pos.
std::size_t ReadFromBytes(const std::uint8_t* data, std::uint64_t size, std::uint64_t& pos,
                          void* buffer, std::size_t count);
// Overwrites from pos, then appends; a gap left by a position beyond the end is filled with
// zero bytes. Returns count.
std::size_t WriteToBytes(std::vector<std::uint8_t>& bytes, std::uint64_t& pos, const void* data,
                         std::size_t count);

template <class Base = IArchiverStream>
class MemStreamReadFromBuf : public Base {
 public:
  // The buffer must outlive the stream.
  MemStreamReadFromBuf(const std::uint8_t* data, std::uint64_t size) : m_data(data), m_size(size) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  // Always throws std::runtime_error: the stream is read-only.
  std::size_t Write(const void* data, std::size_t count) override;
  std::uint64_t GetPos() override { return m_pos; }
  void SetPos(std::uint64_t position) override { m_pos = position; }
  bool Flush() override { return true; }
  std::uint64_t GetSize() override { return m_size; }
  bool IsEOF() override { return m_pos == m_size; }

 private:
  const std::uint8_t* m_data;
  std::uint64_t m_size;
  std::uint64_t m_pos = 0;
};

template <class Base = IArchiverStream>
class MemoryStreamRW : public Base {
 public:
  MemoryStreamRW() = default;
  explicit MemoryStreamRW(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  // Overwrites from the position, then appends; a gap left by SetPos beyond the end is
  // filled with zero bytes.
  std::size_t Write(const void* data, std::size_t count) override;
  std::uint64_t GetPos() override { return m_pos; }
  void SetPos(std::uint64_t position) override { m_pos = position; }
  bool Flush() override { return true; }
  std::uint64_t GetSize() override { return m_bytes.size(); }
  bool IsEOF() override { return m_pos == m_bytes.size(); }

  std::vector<std::uint8_t>& Bytes() { return m_bytes; }
  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_pos = 0;
};

// Every operation on a null handle throws std::invalid_argument.
template <class Base = IArchiverStream>
class FileStreamRW : public Base {
 public:
  FileStreamRW(std::FILE* file, bool closeOnDestruction) : m_file(file), m_close(closeOnDestruction) {}
  FileStreamRW(const FileStreamRW&) = delete;
  FileStreamRW& operator=(const FileStreamRW&) = delete;
  ~FileStreamRW() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  std::size_t Write(const void* data, std::size_t count) override;
  std::uint64_t GetPos() override;
  void SetPos(std::uint64_t position) override;
  bool Flush() override;
  std::uint64_t GetSize() override;
  bool IsEOF() override;

 private:
  std::FILE* Checked() const;

  std::FILE* m_file;
  bool m_close;
};

extern template class MemStreamReadFromBuf<IArchiverStream>;
extern template class MemoryStreamRW<IArchiverStream>;
extern template class FileStreamRW<IArchiverStream>;

}  // namespace KyvSoftware::Archivers
