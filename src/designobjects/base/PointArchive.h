#pragma once
// The archive forms that object records share: point coordinates as zig-zag base-128
// varints, one byte at a time, and fixed-width fields whose reads are bounded by the
// bytes the archive still holds.
#include <cstdint>

#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

// Base-128, lowest seven bits first, the high bit of a byte set when more follow; five
// bytes at most. 127 -> 7F, 128 -> 80 01.
void WriteVarintUnsigned(KyvSoftware::CBaseArchiver& archiver, std::uint32_t value);
// Throws Archivers::ReadRanOutOfBytes when the data ends inside the value or the value
// runs past five bytes. Bits beyond 32 of a five-byte value are dropped.
std::uint32_t ReadVarintUnsigned(KyvSoftware::CBaseArchiver& archiver);

// Zig-zag over the unsigned form: 0 -> 00, -1 -> 01, 64 -> 80 01.
void WriteVarintCoordinate(KyvSoftware::CBaseArchiver& archiver, std::int32_t value);
// Throws as ReadVarintUnsigned does.
std::int32_t ReadVarintCoordinate(KyvSoftware::CBaseArchiver& archiver);

// A little-endian field; throws Archivers::ReadRanOutOfBytes when fewer bytes remain.
template <class T>
T ReadFieldChecked(KyvSoftware::CBaseArchiver& archiver) {
  if (archiver.BytesRemaining() < sizeof(T)) throw KyvSoftware::Archivers::ReadRanOutOfBytes{};
  T value{};
  archiver >> value;
  return value;
}

// Throws Archivers::ReadRanOutOfBytes unless the archive still holds count items of at
// least minimumBytes each; called before anything is allocated for a stored count.
void CheckCountFits(KyvSoftware::CBaseArchiver& archiver, std::int64_t count,
                    unsigned minimumBytes);

}  // namespace ShapeListObjects
