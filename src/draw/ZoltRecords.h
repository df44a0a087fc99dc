#pragma once
// Quilting-robot fill and line parameters. The system does not interpret them: it keeps
// the robot type byte and the parameter bytes so that robot drawings survive loading,
// editing and saving unchanged.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "fundamentals/ArchiverStream.h"

namespace KyvSoftware::RorodIdev {

class IZoltFill {
 public:
  virtual ~IZoltFill() = default;
  virtual void WriteChunk(IArchiverStream& stream) const = 0;
  // Reads the record, which ends at stream position endPos; answers a read status.
  virtual std::uint32_t ReadChunk(IArchiverStream& stream, unsigned long long endPos) = 0;
  virtual std::uint8_t GetType() const = 0;
  virtual std::unique_ptr<IZoltFill> Clone() const = 0;
  virtual bool Equals(const IZoltFill* other) const = 0;
  // How far a fill reaches beyond its outline, in drawing units.
  virtual float GetAdditionalFillMargin() const = 0;
};

class IZoltLine {
 public:
  virtual ~IZoltLine() = default;
  virtual void WriteChunk(IArchiverStream& stream) const = 0;
  virtual std::uint32_t ReadChunk(IArchiverStream& stream, unsigned long long endPos) = 0;
  virtual std::uint8_t GetType() const = 0;
  virtual std::unique_ptr<IZoltLine> Clone() const = 0;
  virtual bool Equals(const IZoltLine* other) const = 0;
  // The width the robot line covers, in drawing units.
  virtual float GetEffectiveLineWidth() const = 0;
};

// Record: the robot type byte, then the parameter bytes up to the end of the enclosing
// record. Reading fails (Chunks::kStatusBadRecord) when that end lies before the type
// byte's successor or beyond the data.
class GenericZoltFill : public IZoltFill {
 public:
  GenericZoltFill() = default;
  GenericZoltFill(std::int32_t type, std::vector<std::uint8_t> bytes) : m_type(type), m_bytes(std::move(bytes)) {}

  void WriteChunk(IArchiverStream& stream) const override;
  std::uint32_t ReadChunk(IArchiverStream& stream, unsigned long long endPos) override;
  std::uint8_t GetType() const override { return static_cast<std::uint8_t>(m_type); }
  std::unique_ptr<IZoltFill> Clone() const override;
  bool Equals(const IZoltFill* other) const override;
  float GetAdditionalFillMargin() const override { return 0; }

  std::int32_t m_type = 0xF8;  // the low byte is the robot type
  std::vector<std::uint8_t> m_bytes;
};

class GenericZoltLine : public IZoltLine {
 public:
  GenericZoltLine() = default;
  GenericZoltLine(std::int32_t type, std::vector<std::uint8_t> bytes) : m_type(type), m_bytes(std::move(bytes)) {}

  void WriteChunk(IArchiverStream& stream) const override;
  std::uint32_t ReadChunk(IArchiverStream& stream, unsigned long long endPos) override;
  std::uint8_t GetType() const override { return static_cast<std::uint8_t>(m_type); }
  std::unique_ptr<IZoltLine> Clone() const override;
  bool Equals(const IZoltLine* other) const override;
  float GetEffectiveLineWidth() const override { return 0; }

  std::int32_t m_type = 0xFB;
  std::vector<std::uint8_t> m_bytes;
};

// A generic record read from the stream up to endPos, with the read status.
std::pair<std::uint32_t, std::unique_ptr<IZoltFill>> ReadChunk_ZoltFill(IArchiverStream& stream,
                                                                        unsigned long long endPos);
std::pair<std::uint32_t, std::unique_ptr<IZoltLine>> ReadChunk_ZoltLine(IArchiverStream& stream,
                                                                        unsigned long long endPos);
// Empty: there is no default robot line.
std::unique_ptr<IZoltLine> MakeDefaultZoltLine();

}  // namespace KyvSoftware::RorodIdev
