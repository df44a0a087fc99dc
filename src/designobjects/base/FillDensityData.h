#pragma once
// Density across a fill or continuous satin: a base density and markers along a
// normalised position from 0 to 1, each with a density relative to the base and a thread
// (used when the data is multi-colour).
#include <array>
#include <cstdint>
#include <vector>

#include "fundamentals/BaseArchiver.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects::Properties {

struct FillDensityMarker {
  float position = 0;         // 0 to 1
  float halfWayPosition = 0;  // archived like the position; 0 in every marker made here
  float density = 1;          // the absolute density is density * base density
  KyvSoftware::Zr4::CEmbThread thread;
};

class FillDensityData2 {
 public:
  enum DensityType : std::uint32_t {
    eSingleDensity = 0,
    eMultiDensity = 1,
    eMultiColour = 2,
  };

  // Single density, base 2, markers at 0 (density 1, Goldenlite) and 1 (density 4, Hazel).
  FillDensityData2();

  // The default markers with base density d and single density.
  static FillDensityData2 FromSingleDensity(int d);
  static void Initialize(FillDensityMarker& marker, float position, float density, float halfway,
                         const KyvSoftware::Zr4::CEmbThread& thread);

  // Multi-density over count values spread evenly from position 0 to 1, the base being the
  // smallest value; one value is single density. Throws std::invalid_argument for no
  // values.
  void SetMultiDensity(const int* densities, int count);
  // Two equal markers of density 1 over base d, single density.
  void SetSingleDensity(int d);
  void SetSingleDensity(std::array<int, 2> densities);
  // Clamps every marker to an absolute density from 2 to 40.
  void FixDensityOutOfRange();
  // Ascending; markers at equal positions keep no particular order.
  void SortByPosition();

  // Write or read as the archiver is storing; threads as classic colour records, or as
  // Zr4 thread chunks. Reading replaces the data and throws Archivers::ReadRanOutOfBytes
  // when the data ends early or its marker count is more than the bytes left can hold;
  // the chunk reader's libZr4::Zr4Exception passes through.
  void SerializeCD(KyvSoftware::CBaseArchiver& archiver);
  void SerializeEmb(KyvSoftware::CBaseArchiver& archiver);

  std::vector<FillDensityMarker> markers;
  std::uint32_t type = eSingleDensity;
  int baseDensity = 2;
};

// The form handed to the gradient and spiral engines; begins with the density data.
class FillDensityData2Ex : public FillDensityData2 {
 public:
  FillDensityData2Ex() = default;
  FillDensityData2Ex(const FillDensityData2& data) : FillDensityData2(data) {}
};

}  // namespace ShapeListObjects::Properties
