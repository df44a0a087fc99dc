#pragma once
// A typed binary archive over a stream: one class reads and writes, chosen by the
// storing flag. Numbers go out as their raw little-endian host bytes, nothing between.
#include <cstdint>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"

namespace KyvSoftware {

class CBaseArchiver {
 public:
  // Thrown by record readers for a schema they do not know; caught by type.
  struct BadSchema {};

  CBaseArchiver(IArchiverStream* stream, bool storing) : m_stream(stream), m_storing(storing) {}
  CBaseArchiver(const CBaseArchiver&) = delete;
  CBaseArchiver& operator=(const CBaseArchiver&) = delete;
  virtual ~CBaseArchiver() = default;

  virtual CBaseArchiver& operator<<(std::uint8_t v);
  virtual CBaseArchiver& operator<<(std::uint16_t v);
  virtual CBaseArchiver& operator<<(std::uint32_t v);
  virtual CBaseArchiver& operator<<(std::uint64_t v);
  virtual CBaseArchiver& operator<<(std::int8_t v);
  virtual CBaseArchiver& operator<<(std::int16_t v);
  virtual CBaseArchiver& operator<<(std::int32_t v);
  virtual CBaseArchiver& operator<<(std::int64_t v);
  virtual CBaseArchiver& operator<<(float v);
  virtual CBaseArchiver& operator<<(double v);

  // A short read leaves the undelivered bytes of the variable as they were.
  virtual CBaseArchiver& operator>>(std::uint8_t& v);
  virtual CBaseArchiver& operator>>(std::uint16_t& v);
  virtual CBaseArchiver& operator>>(std::uint32_t& v);
  virtual CBaseArchiver& operator>>(std::uint64_t& v);
  virtual CBaseArchiver& operator>>(std::int8_t& v);
  virtual CBaseArchiver& operator>>(std::int16_t& v);
  virtual CBaseArchiver& operator>>(std::int32_t& v);
  virtual CBaseArchiver& operator>>(std::int64_t& v);
  virtual CBaseArchiver& operator>>(float& v);
  virtual CBaseArchiver& operator>>(double& v);

  virtual std::size_t Write(std::size_t count, const void* data);
  // With a null buffer, skips up to count bytes without passing the end and returns
  // how far it moved.
  virtual std::size_t Read(std::size_t count, void* buffer);
  virtual std::uint64_t GetPos() const;
  virtual void SetPos(std::uint64_t position);
  // 0 when the position lies at or beyond the end.
  virtual std::uint64_t BytesRemaining();
  virtual std::uint32_t GetState() const { return m_state; }
  virtual void SetState(std::uint32_t state) { m_state = state; }
  virtual bool IsStoring() const { return m_storing; }

  // The stream read or written, for records that are laid straight onto it.
  IArchiverStream* GetStream() const { return m_stream; }

 private:
  IArchiverStream* m_stream;  // not owned
  std::uint32_t m_state = 0;  // bit 0: a record was skipped for an unknown schema
  bool m_storing;
};

// A storing archiver that owns its growable memory stream.
template <class Archiver = CBaseArchiver>
class MemoryWriteArchiverT : public Archiver {
 public:
  MemoryWriteArchiverT() : Archiver(&m_memory, true) { m_memory.Bytes().reserve(16384); }

  const std::vector<std::uint8_t>& Bytes() const { return m_memory.Bytes(); }
  std::vector<std::uint8_t> TakeBytes() { return std::move(m_memory.Bytes()); }

 private:
  Archivers::MemoryStreamRW<> m_memory;  // only its address is used before construction
};

// A reading archiver over its own copy of the bytes.
template <class Archiver = CBaseArchiver>
class MemoryReadArchiverT : public Archiver {
 public:
  explicit MemoryReadArchiverT(std::vector<std::uint8_t> bytes)
      : Archiver(&m_memory, false), m_memory(std::move(bytes)) {}
  MemoryReadArchiverT(const std::uint8_t* data, std::size_t size)
      : MemoryReadArchiverT(std::vector<std::uint8_t>(data, data + size)) {}

 private:
  Archivers::MemoryStreamRW<> m_memory;
};

// Reads a string stored as a count (uint16_t or uint32_t) followed by that many bytes.
// Checked: throws Archivers::ReadRanOutOfBytes when the count or the bytes are missing.
// Unchecked: never throws; a missing count reads as 0, and a count beyond the end gives
// the bytes that are there.
template <class Count>
std::string ReadStdStringAsCountAndBytes(CBaseArchiver& archiver, bool checked);

extern template std::string ReadStdStringAsCountAndBytes<std::uint16_t>(CBaseArchiver&, bool);
extern template std::string ReadStdStringAsCountAndBytes<std::uint32_t>(CBaseArchiver&, bool);

}  // namespace KyvSoftware
