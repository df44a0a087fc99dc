#pragma once
// The byte streams under the Zr4 archiver. IStream has the operations of the archivers'
// stream in the same order; the file and buffer streams are those templates over it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::libZr4 {

class IStream {
 public:
  virtual ~IStream() = default;
  // Fewer bytes than asked at the end of the data.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  virtual std::size_t Write(const void* data, std::size_t count) = 0;
  virtual std::uint64_t GetPos() = 0;
  // Not checked against the size.
  virtual void SetPos(std::uint64_t position) = 0;
  virtual bool Flush() = 0;
  virtual std::uint64_t GetSize() = 0;
  virtual bool IsEOF() = 0;
};

// Reads a caller's bytes, which must outlive it; writing accepts nothing.
class BufferStreamRO final : public Archivers::MemStreamReadFromBuf<IStream> {
 public:
  using MemStreamReadFromBuf::MemStreamReadFromBuf;
  std::size_t Write(const void*, std::size_t) override { return 0; }
};

// Reads and writes a caller's byte vector, which must outlive it: writing overwrites from
// the position and appends at the end.
class MemoryStreamWrapper final : public IStream {
 public:
  explicit MemoryStreamWrapper(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}

  std::size_t Read(void* buffer, std::size_t count) override {
    return Archivers::ReadFromBytes(m_bytes.data(), m_bytes.size(), m_pos, buffer, count);
  }
  // A position beyond the end first pads the vector with zero bytes.
  std::size_t Write(const void* data, std::size_t count) override {
    Archivers::WriteToBytes(m_bytes, m_pos, data, count);
    return count;
  }
  std::uint64_t GetPos() override { return m_pos; }
  void SetPos(std::uint64_t position) override { m_pos = position; }
  bool Flush() override { return true; }
  std::uint64_t GetSize() override { return m_bytes.size(); }
  bool IsEOF() override { return m_pos == m_bytes.size(); }

 private:
  std::vector<std::uint8_t>& m_bytes;
  std::uint64_t m_pos = 0;
};

// A stdio file, closed on destruction when owned.
using FileStreamRW = Archivers::FileStreamRW<IStream>;

}  // namespace KyvSoftware::libZr4

namespace KyvSoftware::Archivers {
extern template class MemStreamReadFromBuf<libZr4::IStream>;
extern template class FileStreamRW<libZr4::IStream>;
}  // namespace KyvSoftware::Archivers
