#pragma once
// Read streams that throw instead of answering short: a read that cannot be filled, or a
// seek past the end, raises CheckedReadStreamException, so that a reader of a damaged
// file stops at the first byte it lacks.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::RorodIdev {

class CheckedReadStreamException : public std::runtime_error {
 public:
  explicit CheckedReadStreamException(const std::string& message) : std::runtime_error(message) {}
};

// Owns the file and closes it on destruction.
class CheckedFileReadStream : public Archivers::FileStreamRW<> {
 public:
  explicit CheckedFileReadStream(std::FILE* file) : FileStreamRW(file, true), m_file(file) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  // From the start of the file. No file: std::invalid_argument.
  void SetPos(std::uint64_t position) override;
  // Looks one character ahead.
  bool IsEOF() override;

 private:
  std::FILE* m_file;
};

// A read-only view of a caller's buffer, which must outlive the stream.
class CheckedMemReadFromBufferStream : public Archivers::MemStreamReadFromBuf<> {
 public:
  CheckedMemReadFromBufferStream(const std::uint8_t* data, std::uint64_t size) : MemStreamReadFromBuf(data, size) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  // The end itself is a valid position.
  void SetPos(std::uint64_t position) override;
  bool IsEOF() override;
};

}  // namespace KyvSoftware::RorodIdev
