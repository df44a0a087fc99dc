#include "autoloom/lxcommon/ImageArea.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "designobjects/base/ColourDataArchive.h"
#include "fundamentals/BaseArchiver.h"
#include "fundamentals/LargePages.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

namespace {

constexpr char kHeader[12] = "CImageArea";  // and two zeros
constexpr std::uint16_t kVersion = 3;

// The smallest records a count can promise: an empty mask and a version-1 area; a colour
// with no runs and empty texts.
constexpr std::uint64_t kMinAreaBytes = 12 + 12 + 2 + 8 + 8 + 4 + 4;
constexpr std::uint64_t kMinColourBytes = 7;

// The count ahead of a list, or nothing when the stream ends before it or its entries
// could not fit in the bytes left.
bool ReadCount(CBaseArchiver& archiver, std::uint64_t minEntryBytes, std::uint32_t& count) {
  std::uint8_t bytes[4];
  if (archiver.Read(sizeof bytes, bytes) != sizeof bytes) return false;
  count = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
          std::uint32_t(bytes[3]) << 24;
  return count <= archiver.BytesRemaining() / minEntryBytes;
}

bool WriteArea(const CImageArea& area, CBaseArchiver& archiver) {
  if (area.mask == nullptr) return false;
  area.mask->Serialize(archiver);
  archiver.Write(sizeof kHeader, kHeader);
  archiver << kVersion << area.position.x << area.position.y << area.seedPoint.x << area.seedPoint.y
           << std::uint8_t(area.noInteriorSeed ? 1 : 0) << area.colourIndex << area.pixelCount << area.flags;
  return true;
}

bool ReadArea(CImageArea& area, CBaseArchiver& archiver) {
  if (area.mask == nullptr) area.mask = std::make_unique<Graphics::BWMap>();
  try {
    area.mask->Serialize(archiver);
  } catch (const std::runtime_error&) {
    return false;
  }
  char header[sizeof kHeader];
  if (archiver.Read(sizeof header, header) != sizeof header) return false;
  if (header[11] != 0 || std::strcmp(header, kHeader) != 0) return false;
  std::uint16_t version = 0;
  archiver >> version;
  if (version < 1 || version > 3) return false;
  // Fields cut off by the end of the bytes would keep stale values behind a true answer.
  const std::uint64_t fieldBytes = 16 + (version >= 2 ? 1 : 0) + 4 + 4 + (version >= 3 ? 8 : 0);
  if (archiver.BytesRemaining() < fieldBytes) return false;
  archiver >> area.position.x >> area.position.y >> area.seedPoint.x >> area.seedPoint.y;
  if (version == 1) {
    area.noInteriorSeed = true;
  } else {
    std::uint8_t noInteriorSeed = area.noInteriorSeed ? 1 : 0;
    archiver >> noInteriorSeed;
    area.noInteriorSeed = noInteriorSeed != 0;
  }
  archiver >> area.colourIndex >> area.pixelCount;
  if (version >= 3) archiver >> area.flags;
  return true;
}

// What writing and reading back an area with a well-formed mask leaves, copied straight:
// the background's mask alone is megabytes. Nothing for any other mask, which goes
// through the record.
std::shared_ptr<CImageArea> CopyOfWellFormed(const CImageArea& from) {
  const Graphics::BWMap& mask = *from.mask;
  const std::uint64_t perRow = (std::uint64_t{mask.width} + 7) / 8;
  if (mask.width == 0 || mask.height == 0 || mask.rows != mask.height || mask.bytesPerRow != perRow ||
      mask.bits.size() != perRow * mask.height || mask.bits.size() > std::numeric_limits<std::uint32_t>::max())
    return nullptr;
  auto area = std::make_shared<CImageArea>();
  area->mask = std::make_unique<Graphics::BWMap>();
  CopyMaskFaultedInOnCores(mask, *area->mask);
  area->position = from.position;
  area->seedPoint = from.seedPoint;
  area->noInteriorSeed = from.noInteriorSeed;
  area->colourIndex = from.colourIndex;
  area->pixelCount = from.pixelCount;
  area->flags = from.flags;
  return area;
}

bool WriteList(const ImageAreaList& areas, CBaseArchiver& archiver) {
  archiver << static_cast<std::uint32_t>(areas.size());
  for (const std::shared_ptr<CImageArea>& area : areas)
    if (area == nullptr || !WriteArea(*area, archiver)) return false;
  return true;
}

}  // namespace

void CopyMaskFaultedInOnCores(const Graphics::BWMap& from, Graphics::BWMap& to) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::size_t bytes = from.bits.size();
  if (bytes < 2 * kPiece || bytes <= to.bits.capacity() || WorkPool::Shared().Threads() < 2) {
    to = from;
    return;
  }
  std::vector<std::uint8_t> bits;
  bits.reserve(bytes);
  FaultInOnCores(bits.data(), bytes, kPiece);
  bits.assign(from.bits.begin(), from.bits.end());
  to.bits = std::move(bits);
  to.width = from.width;
  to.height = from.height;
  to.bytesPerRow = from.bytesPerRow;
  to.rows = from.rows;
}

bool CImageArea::Serialize(CBaseArchiver& archiver) {
  return archiver.IsStoring() ? WriteArea(*this, archiver) : ReadArea(*this, archiver);
}

bool Serialize(ImageAreaList& areas, CBaseArchiver& archiver) {
  if (archiver.IsStoring()) return WriteList(areas, archiver);
  std::uint32_t count = 0;
  if (!ReadCount(archiver, kMinAreaBytes, count)) return false;
  areas.assign(count, nullptr);
  for (std::shared_ptr<CImageArea>& entry : areas) {
    auto area = std::make_shared<CImageArea>();
    area->mask = std::make_unique<Graphics::BWMap>();
    if (!area->Serialize(archiver)) return false;
    entry = std::move(area);
  }
  return true;
}

bool Serialize(ImageAreaList& areas, std::vector<ColourData>& colours, CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    archiver << static_cast<std::uint32_t>(colours.size());
    for (const ColourData& colour : colours) Write(archiver, colour);
    return WriteList(areas, archiver);
  }
  std::uint32_t count = 0;
  if (!ReadCount(archiver, kMinColourBytes, count)) return false;
  colours.resize(count);
  try {
    for (ColourData& colour : colours) Read(archiver, colour);
  } catch (const Archivers::ReadRanOutOfBytes&) {
    return false;
  }
  return Serialize(areas, archiver);
}

bool CopyImageAreas(const ImageAreaList& from, ImageAreaList& to) {
  // What the list's record would refuse to write is refused before anything changes.
  for (const std::shared_ptr<CImageArea>& area : from)
    if (area == nullptr || area->mask == nullptr) return false;
  // Each area goes through its own record, on the cores: an area's record is read back
  // alone just as it is from the list's.
  std::vector<std::shared_ptr<CImageArea>> copies(from.size());
  ForEachOnCoresLargestFirst(
      from.size(),
      [&](std::size_t i) {
        const CommonTypes::SizeI size = from[i]->mask->GetSize();
        return static_cast<std::uint64_t>(std::max(0, size.width)) * static_cast<std::uint64_t>(std::max(0, size.height));
      },
      [&](std::size_t i) {
        if (std::shared_ptr<CImageArea> area = CopyOfWellFormed(*from[i])) {
          copies[i] = std::move(area);
          return;
        }
        MemoryWriteArchiverT<> writer;
        WriteArea(*from[i], writer);
        MemoryReadArchiverT<> reader(writer.Bytes());
        auto area = std::make_shared<CImageArea>();
        area->mask = std::make_unique<Graphics::BWMap>();
        if (area->Serialize(reader)) copies[i] = std::move(area);
      });
  // As the list's reading leaves it: filled up to the first refused area.
  to.assign(from.size(), nullptr);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (copies[i] == nullptr) return false;
    to[i] = std::move(copies[i]);
  }
  return true;
}

bool CopyImageAreasAndColours(const ImageAreaList& areas, const std::vector<ColourData>& colours,
                              ImageAreaList& areasTo, std::vector<ColourData>& coloursTo) {
  for (const std::shared_ptr<CImageArea>& area : areas)
    if (area == nullptr || area->mask == nullptr) return false;
  MemoryWriteArchiverT<> writer;
  writer << static_cast<std::uint32_t>(colours.size());
  for (const ColourData& colour : colours) Write(writer, colour);
  MemoryReadArchiverT<> reader(writer.Bytes());
  std::uint32_t count = 0;
  if (!ReadCount(reader, kMinColourBytes, count)) return false;
  coloursTo.resize(count);
  try {
    for (ColourData& colour : coloursTo) Read(reader, colour);
  } catch (const Archivers::ReadRanOutOfBytes&) {
    return false;
  }
  return CopyImageAreas(areas, areasTo);
}

}  // namespace KyvSoftware
