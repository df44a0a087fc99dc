#include "designobjects/base/PointArchive.h"

namespace ShapeListObjects {

using KyvSoftware::Archivers::ReadRanOutOfBytes;

void WriteVarintUnsigned(KyvSoftware::CBaseArchiver& archiver, std::uint32_t value) {
  while (value >= 0x80) {
    archiver << static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  archiver << static_cast<std::uint8_t>(value);
}

namespace {

// Up to 35 bits of a varint of at most five bytes.
std::uint64_t ReadVarintBits(KyvSoftware::CBaseArchiver& archiver) {
  std::uint64_t z = 0;
  for (unsigned shift = 0;; shift += 7) {
    // A 32-bit value never needs a sixth byte; a longer run is damage, not data.
    if (shift > 28 || archiver.BytesRemaining() == 0) throw ReadRanOutOfBytes{};
    std::uint8_t byte = 0;
    archiver >> byte;
    z |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return z;
}

}  // namespace

std::uint32_t ReadVarintUnsigned(KyvSoftware::CBaseArchiver& archiver) {
  return static_cast<std::uint32_t>(ReadVarintBits(archiver));
}

void WriteVarintCoordinate(KyvSoftware::CBaseArchiver& archiver, std::int32_t value) {
  // 2|v| - 1 for negatives fits 32 bits even for INT32_MIN.
  const std::uint32_t u = static_cast<std::uint32_t>(value);
  WriteVarintUnsigned(archiver, (u << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

std::int32_t ReadVarintCoordinate(KyvSoftware::CBaseArchiver& archiver) {
  const std::uint64_t z = ReadVarintBits(archiver);
  const std::uint64_t magnitude = z >> 1;
  const std::uint64_t decoded = (z & 1) != 0 ? ~magnitude : magnitude;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(decoded));
}

void CheckCountFits(KyvSoftware::CBaseArchiver& archiver, std::int64_t count,
                    unsigned minimumBytes) {
  if (count < 0) throw ReadRanOutOfBytes{};
  const std::uint64_t remaining = archiver.BytesRemaining();
  if (static_cast<std::uint64_t>(count) > remaining / minimumBytes) throw ReadRanOutOfBytes{};
}

}  // namespace ShapeListObjects
