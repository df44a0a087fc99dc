#include "designobjects/base/FillDensityData.h"

#include <algorithm>
#include <stdexcept>

#include "designobjects/base/ColourDataArchive.h"
#include "designobjects/base/DefaultThreads.h"
#include "designobjects/base/PointArchive.h"
#include "maths/Rounding.h"
#include "zr4/emb/ClassicConversions.h"
#include "zr4/emb/EmbIO.h"

namespace ShapeListObjects::Properties {

namespace {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::LookupThread7D;
using KyvSoftware::Zr4::CEmbThread;

// Positions are stored as signed 16-bit values with 14 fraction bits.
constexpr float kFixedOne = 16384.0f;

std::int16_t ToFixed(float value) {
  const int fixed = KyvSoftware::Maths::RoundHalfAwayFromZero(value * kFixedOne);
  return static_cast<std::int16_t>(std::clamp(fixed, -32768, 32767));
}

void WriteThreadCD(CBaseArchiver& archiver, const CEmbThread& thread) {
  KyvSoftware::Write(archiver, KyvSoftware::Zr4::ConvertEmbThreadToColourData(thread));
}

void ReadThreadCD(CBaseArchiver& archiver, CEmbThread& thread) {
  KyvSoftware::ColourData record;
  KyvSoftware::Read(archiver, record);
  thread = KyvSoftware::Zr4::ConvertColourDataToEmbThread(record);
}

void WriteThreadEmb(CBaseArchiver& archiver, const CEmbThread& thread) {
  KyvSoftware::Zr4::SerializeWriteAsChunk(thread, *archiver.GetStream());
}

// A chunk of another kind leaves the default thread.
void ReadThreadEmb(CBaseArchiver& archiver, CEmbThread& thread) {
  thread = KyvSoftware::Zr4::MakeSoldierBlue();
  KyvSoftware::Zr4::SerializeReadAsChunk(thread, *archiver.GetStream());
}

// The fewest bytes of a marker: two positions, the density and the smallest thread (a
// classic record of empty texts takes 7 bytes, a chunk header more).
constexpr unsigned kMinimumMarkerBytes = 2 + 2 + 4 + 7;

template <class WriteThread, class ReadThread>
void Serialize(FillDensityData2& data, CBaseArchiver& archiver, WriteThread writeThread,
               ReadThread readThread) {
  if (archiver.IsStoring()) {
    archiver << static_cast<std::uint8_t>(data.type != FillDensityData2::eSingleDensity ? 1 : 0)
             << static_cast<std::uint8_t>(data.type == FillDensityData2::eMultiColour ? 1 : 0)
             << static_cast<std::uint32_t>(data.baseDensity)
             << static_cast<std::uint32_t>(data.markers.size());
    for (const FillDensityMarker& marker : data.markers) {
      archiver << ToFixed(marker.position) << ToFixed(marker.halfWayPosition) << marker.density;
      writeThread(archiver, marker.thread);
    }
    return;
  }

  FillDensityData2 read;
  const bool varies = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  const bool colours = ReadFieldChecked<std::uint8_t>(archiver) != 0;
  read.type = !varies ? FillDensityData2::eSingleDensity
                      : colours ? FillDensityData2::eMultiColour : FillDensityData2::eMultiDensity;
  read.baseDensity = static_cast<int>(ReadFieldChecked<std::uint32_t>(archiver));
  const auto count = ReadFieldChecked<std::int32_t>(archiver);
  read.markers.clear();
  if (count > 0) {
    CheckCountFits(archiver, count, kMinimumMarkerBytes);
    read.markers.resize(static_cast<std::size_t>(count));
    for (FillDensityMarker& marker : read.markers) {
      marker.position = ReadFieldChecked<std::int16_t>(archiver) / kFixedOne;
      marker.halfWayPosition = ReadFieldChecked<std::int16_t>(archiver) / kFixedOne;
      marker.density = ReadFieldChecked<float>(archiver);
      readThread(archiver, marker.thread);
    }
  }
  data = std::move(read);
}

}  // namespace

FillDensityData2::FillDensityData2() {
  markers.resize(2);
  Initialize(markers[0], 0.0f, 2.0f / static_cast<float>(baseDensity), 0.0f,
             LookupThread7D(KyvSoftware::eLookupGoldenlite));
  Initialize(markers[1], 1.0f, 8.0f / static_cast<float>(baseDensity), 0.0f,
             LookupThread7D(KyvSoftware::eLookupHazel));
}

FillDensityData2 FillDensityData2::FromSingleDensity(int d) {
  FillDensityData2 data;
  data.baseDensity = d;
  data.type = eSingleDensity;
  return data;
}

void FillDensityData2::Initialize(FillDensityMarker& marker, float position, float density,
                                  float halfway, const CEmbThread& thread) {
  marker.position = position;
  marker.density = density;
  marker.halfWayPosition = halfway;
  marker.thread = thread;
}

void FillDensityData2::SetMultiDensity(const int* densities, int count) {
  if (densities == nullptr || count < 1)
    throw std::invalid_argument("SetMultiDensity needs at least one density");
  if (count == 1) {
    const int pair[2] = {densities[0], densities[0]};
    SetMultiDensity(pair, 2);
    type = eSingleDensity;
    return;
  }
  type = eMultiDensity;
  baseDensity = *std::min_element(densities, densities + count);
  markers.resize(static_cast<std::size_t>(count));
  const CEmbThread& first = LookupThread7D(KyvSoftware::eLookupGoldenlite);
  const CEmbThread& later = LookupThread7D(KyvSoftware::eLookupHazel);
  for (int i = 0; i < count; ++i) {
    Initialize(markers[static_cast<std::size_t>(i)],
               static_cast<float>(i) / static_cast<float>(count - 1),
               static_cast<float>(densities[i]) / static_cast<float>(baseDensity), 0.0f,
               i == 0 ? first : later);
  }
}

void FillDensityData2::SetSingleDensity(int d) { SetSingleDensity(std::array<int, 2>{d, d}); }

void FillDensityData2::SetSingleDensity(std::array<int, 2> densities) {
  SetMultiDensity(densities.data(), 2);
  type = eSingleDensity;
}

void FillDensityData2::FixDensityOutOfRange() {
  const float lowest = 2.0f / static_cast<float>(baseDensity);
  const float highest = 40.0f / static_cast<float>(baseDensity);
  for (FillDensityMarker& marker : markers)
    marker.density = std::min(std::max(marker.density, lowest), highest);
}

void FillDensityData2::SortByPosition() {
  std::sort(markers.begin(), markers.end(),
            [](const FillDensityMarker& a, const FillDensityMarker& b) {
              return a.position < b.position;
            });
}

void FillDensityData2::SerializeCD(CBaseArchiver& archiver) {
  Serialize(*this, archiver, WriteThreadCD, ReadThreadCD);
}

void FillDensityData2::SerializeEmb(CBaseArchiver& archiver) {
  Serialize(*this, archiver, WriteThreadEmb, ReadThreadEmb);
}

}  // namespace ShapeListObjects::Properties
