#pragma once
// The fabric options of automatic design: a fabric type, an underlay choice and a
// fill-to-satin bias turned into compensation, underlay and satin-width values from
// fixed tables.
#include <cstdint>
#include <string>

namespace KyvSoftware {
class CITCParameters;
}

namespace StitchParameters {

struct CFabricStitchOptions {
  enum EFabricType : std::int32_t {
    Sheer = 0,
    Woven = 1,
    Knit = 2,
    Fleece = 3,
    Terrycloth = 4,
    BestAppearance = 5,  // no fabric rule
  };

  std::int32_t fabricType = Sheer;
  std::int32_t fillSatinBias = 0;  // 0 favours fill, 8 favours satin
  bool designUnderlay = false;

  // The widest satin, then the fabric row.
  void SetupParameters(KyvSoftware::CITCParameters& parameters) const;
  void SetupSatinFillBiases(KyvSoftware::CITCParameters& parameters) const;
  // Fill and satin compensation, fill underlay, satin underlays, underlay mode and packing
  // density from the row of fabricType and designUnderlay; a type outside 0 to 5 writes
  // nothing.
  void SetupFabricBasedProperties(KyvSoftware::CITCParameters& parameters) const;
  // Tenths of a millimetre; a bias outside 0 to 8 counts as the nearer end.
  std::uint32_t GetMaxSatinWidth() const;

  static void GetBiasValues(const std::uint32_t*& values, std::uint32_t& count);
  static std::uint32_t GetNumBiasValues();
  // "" for a type without a fabric.
  static std::string GetFabricTypeName(int type);
};

}  // namespace StitchParameters
