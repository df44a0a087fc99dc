#pragma once
// A seekable byte stream beneath every binary reader and writer.
#include <cstddef>
#include <cstdint>

namespace KyvSoftware {

class IArchiverStream {
 public:
  virtual ~IArchiverStream() = default;
  // Returns the number of bytes copied into the buffer.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Returns the number of bytes written.
  virtual std::size_t Write(const void* data, std::size_t count) = 0;
  virtual std::uint64_t GetPos() = 0;
  // Positions are stored as given, never clamped.
  virtual void SetPos(std::uint64_t position) = 0;
  virtual bool Flush() = 0;
  virtual std::uint64_t GetSize() = 0;
  virtual bool IsEOF() = 0;
};

}  // namespace KyvSoftware
