/*
 * Forwards the memory streams' reads and writes to the shared byte functions, passing the stream's
 * own position by reference so that it advances there, and the file stream's calls to stdio. The
 * file operations take their handle through Checked, so a null one throws before stdio sees it.
 * The destructor tests for null itself, since a throw there would end the process.
 */
#pragma once
// The member bodies of the stream templates, for libraries that instantiate them over a
// base of their own. Include only from a source file that names the instantiations.
#include <cstdio>
#include <stdexcept>

#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware::Archivers {

template <class Base>
std::size_t MemStreamReadFromBuf<Base>::Read(void* buffer, std::size_t count) {
  return ReadFromBytes(m_data, m_size, m_pos, buffer, count);
}

template <class Base>
std::size_t MemStreamReadFromBuf<Base>::Write(const void*, std::size_t) {
  throw std::runtime_error("Write is not implemented.");
}

template <class Base>
std::size_t MemoryStreamRW<Base>::Read(void* buffer, std::size_t count) {
  return ReadFromBytes(m_bytes.data(), m_bytes.size(), m_pos, buffer, count);
}

template <class Base>
std::size_t MemoryStreamRW<Base>::Write(const void* source, std::size_t count) {
  return WriteToBytes(m_bytes, m_pos, source, count);
}

template <class Base>
FileStreamRW<Base>::~FileStreamRW() {
  if (m_close && m_file != nullptr) std::fclose(m_file);
}

template <class Base>
std::FILE* FileStreamRW<Base>::Checked() const {
  if (m_file == nullptr)
    throw std::invalid_argument("FileStreamRW file op - m_file (FILE*) cannot be nullptr.");
  return m_file;
}

template <class Base>
std::size_t FileStreamRW<Base>::Read(void* buffer, std::size_t count) {
  // With an element size of 1 the result is a byte count, also for a short read.
  return std::fread(buffer, 1, count, Checked());
}

template <class Base>
std::size_t FileStreamRW<Base>::Write(const void* data, std::size_t count) {
  return std::fwrite(data, 1, count, Checked());
}

template <class Base>
std::uint64_t FileStreamRW<Base>::GetPos() {
  const long pos = std::ftell(Checked());
  // ftell gives -1 on failure, which the cast alone would turn into a huge position.
  return pos < 0 ? 0 : static_cast<std::uint64_t>(pos);
}

template <class Base>
void FileStreamRW<Base>::SetPos(std::uint64_t position) {
  std::fseek(Checked(), static_cast<long>(position), SEEK_SET);
}

template <class Base>
bool FileStreamRW<Base>::Flush() {
  return std::fflush(Checked()) == 0;
}

template <class Base>
std::uint64_t FileStreamRW<Base>::GetSize() {
  // The size is found by seeking to the end and back, so buffered writes are counted too.
  std::FILE* f = Checked();
  const long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  const long end = std::ftell(f);
  // A successful fseek also clears the end-of-file flag, so IsEOF gives false afterwards.
  if (here >= 0) std::fseek(f, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

template <class Base>
bool FileStreamRW<Base>::IsEOF() {
  // Turns true only once a read has tried to pass the end; the memory streams instead compare
  // position with size.
  return std::feof(Checked()) != 0;
}

}  // namespace KyvSoftware::Archivers
