/*
 * Stores coordinates as variable-length integers, so that values near zero take one byte, and
 * guards reads against damaged counts. Bad input ends in ReadRanOutOfBytes.
 */
#include "designobjects/PointArchive.h"

namespace ShapeListObjects {

using KyvSoftware::Archivers::ReadRanOutOfBytes;

void WriteVarintCoordinate(KyvSoftware::CBaseArchiver& archiver, std::int32_t value) {
  // Widened first because negating the smallest 32-bit value would overflow. Signs alternate: 0,
  // -1, 1, -2 become 0, 1, 2, 3. For 300, z is 600, written low bits first as D8 04.
  const std::int64_t wide = value;
  std::uint64_t z = wide >= 0 ? static_cast<std::uint64_t>(wide) * 2
                              : static_cast<std::uint64_t>(-wide) * 2 - 1;
  while (z >= 0x80) {
    archiver << static_cast<std::uint8_t>((z & 0x7F) | 0x80);
    z >>= 7;
  }
  archiver << static_cast<std::uint8_t>(z);
}

std::int32_t ReadVarintCoordinate(KyvSoftware::CBaseArchiver& archiver) {
  std::uint64_t z = 0;
  for (unsigned shift = 0;; shift += 7) {
    // A 32-bit value never needs a sixth byte; a longer run is damage, not data.
    if (shift > 28 || archiver.BytesRemaining() == 0) throw ReadRanOutOfBytes{};
    std::uint8_t byte = 0;
    archiver >> byte;
    z |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  const std::uint64_t magnitude = z >> 1;
  const std::uint64_t decoded = (z & 1) != 0 ? ~magnitude : magnitude;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(decoded));
}

void CheckCountFits(KyvSoftware::CBaseArchiver& archiver, std::int64_t count,
                    unsigned minimumBytes) {
  if (count < 0) throw ReadRanOutOfBytes{};
  const std::uint64_t remaining = archiver.BytesRemaining();
  // Dividing avoids overflow in count * minimumBytes, which must not be zero. With 9 bytes left
  // and 2 per item, 5 items are refused.
  if (static_cast<std::uint64_t>(count) > remaining / minimumBytes) throw ReadRanOutOfBytes{};
}

}  // namespace ShapeListObjects
