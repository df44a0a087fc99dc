#include "designobjects/base/ColourDataArchive.h"

#include <algorithm>
#include <string>

#include "designobjects/base/PointArchive.h"

namespace KyvSoftware {

namespace {

using ShapeListObjects::CheckCountFits;
using ShapeListObjects::ReadFieldChecked;
using ShapeListObjects::ReadVarintUnsigned;
using ShapeListObjects::WriteVarintUnsigned;

template <std::size_t N>
void WriteText(CBaseArchiver& archiver, const char (&field)[N]) {
  const std::string text = ColourDataText(field);
  WriteVarintUnsigned(archiver, static_cast<std::uint32_t>(text.size()));
  archiver.Write(text.size(), text.data());
}

// A text may fill its field without a terminating zero.
template <std::size_t N>
void ReadText(CBaseArchiver& archiver, char (&field)[N]) {
  const std::uint32_t count = ReadVarintUnsigned(archiver);
  // Checked before the skip, which would otherwise go on a byte at a time for as many
  // bytes as a damaged count says.
  if (count > archiver.BytesRemaining()) throw Archivers::ReadRanOutOfBytes{};
  const std::size_t kept = std::min<std::size_t>(count, N);
  archiver.Read(kept, field);
  archiver.Read(count - kept, nullptr);
}

}  // namespace

void Write(CBaseArchiver& archiver, const ColourData& record) {
  const std::uint32_t count = std::min(record.count, ColourData::kMaxColours);
  WriteVarintUnsigned(archiver, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    archiver << record.colours[i];
    WriteVarintUnsigned(archiver, record.lengths[i]);
  }
  WriteVarintUnsigned(archiver, static_cast<std::uint32_t>(record.material));
  WriteVarintUnsigned(archiver, static_cast<std::uint32_t>(record.weight));
  archiver << static_cast<std::uint8_t>(record.blended ? 1 : 0);
  WriteText(archiver, record.code);
  WriteText(archiver, record.name);
  WriteText(archiver, record.manufacturer);
}

void Read(CBaseArchiver& archiver, ColourData& record) {
  ColourData read;
  const std::uint32_t count = ReadVarintUnsigned(archiver);
  // A run takes at least five bytes: its colour and a one-byte length.
  CheckCountFits(archiver, count, 5);
  read.count = std::min(count, ColourData::kMaxColours);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto colour = ReadFieldChecked<std::uint32_t>(archiver);
    const std::uint32_t length = ReadVarintUnsigned(archiver);
    if (i < ColourData::kMaxColours) {
      read.colours[i] = colour;
      read.lengths[i] = length;
    }
  }
  read.material = static_cast<Cd_MaterialType>(ReadVarintUnsigned(archiver));
  read.weight = static_cast<Cd_ThreadWeight>(ReadVarintUnsigned(archiver));
  read.blended = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  ReadText(archiver, read.code);
  ReadText(archiver, read.name);
  ReadText(archiver, read.manufacturer);
  record = read;
}

}  // namespace KyvSoftware
