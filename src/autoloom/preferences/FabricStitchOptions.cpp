/*
 * Turns the fabric type, the underlay choice and the fill-to-satin bias into stitch parameters by
 * table lookup. The bias alone sets the widest satin, while fabric type and underlay choice
 * together pick one row for everything else. The two steps write different fields, so either can
 * be run without the other.
 */
#include "autoloom/preferences/FabricStitchOptions.h"

#include <algorithm>
#include <iterator>

#include "autoloom/lxcommon/ITCParameters.h"

namespace StitchParameters {

namespace {

// The widest satin for each fill-to-satin bias, tenths of a millimetre.
constexpr std::uint32_t s_SatinFillBiases[9] = {30, 42, 55, 67, 80, 90, 100, 110, 120};

// underlayMode and packingFillDensity count only when underlayGiven is not 0; otherwise fixed
// values are written in their place.
struct FabricRow {
  std::uint32_t fillCompensation;
  std::uint32_t fillUnderlay;
  std::uint32_t satinCompensation;
  std::uint32_t satinUnderlays;  // 1 zig-zag, 2 edge walk
  std::uint32_t underlayGiven;
  std::uint32_t underlayMode;
  std::uint32_t packingFillDensity;
};

constexpr FabricRow s_SheerSettings = {5, 1, 12, 1, 0, 0, 0};
constexpr FabricRow s_WovenSettingsWv = {5, 1, 12, 2, 1, 2, 40};
constexpr FabricRow s_WovenSettingsNo = {5, 2, 12, 2, 0, 0, 0};
constexpr FabricRow s_KnitSettingsWv = {8, 1, 18, 2, 1, 2, 40};
// A satinUnderlays value of 3 has both bits set, so it turns on zig-zag and edge walk together.
constexpr FabricRow s_KnitSettingsNo = {8, 3, 18, 3, 0, 0, 0};
constexpr FabricRow s_FleeceSettingsWv = {8, 1, 24, 2, 1, 2, 25};
constexpr FabricRow s_FleeceSettingsNo = {8, 3, 24, 3, 0, 0, 0};
constexpr FabricRow s_TowellingSettingsWv = {6, 1, 14, 2, 1, 2, 15};
constexpr FabricRow s_TowellingSettingsNo = {6, 3, 14, 3, 0, 0, 0};
constexpr FabricRow s_BestAppearance = {0, 0, 0, 0, 0, 0, 0};

// Two rows per fabric type: without design underlay, then with it.
constexpr const FabricRow* s_FabricSettings[12] = {
    &s_SheerSettings,      &s_SheerSettings,      &s_WovenSettingsNo,     &s_WovenSettingsWv,
    &s_KnitSettingsNo,     &s_KnitSettingsWv,     &s_FleeceSettingsNo,    &s_FleeceSettingsWv,
    &s_TowellingSettingsNo, &s_TowellingSettingsWv, &s_BestAppearance,     &s_BestAppearance,
};

// Indexed by fabric type. BestAppearance has no entry, so its name comes out empty.
constexpr const char* s_FabricNames[5] = {"Sheer", "Woven", "Knit", "Fleece", "Terrycloth"};

}  // namespace

void CFabricStitchOptions::SetupParameters(KyvSoftware::CITCParameters& parameters) const {
  SetupSatinFillBiases(parameters);
  SetupFabricBasedProperties(parameters);
}

void CFabricStitchOptions::SetupSatinFillBiases(KyvSoftware::CITCParameters& parameters) const {
  parameters.maxSatinWidth = static_cast<int>(GetMaxSatinWidth());
}

void CFabricStitchOptions::SetupFabricBasedProperties(KyvSoftware::CITCParameters& parameters) const {
  // This must come before the lookup, since the type is a plain integer and would otherwise index
  // outside the table.
  if (fabricType < Sheer || fabricType > BestAppearance) return;
  // Knit with design underlay gives 2 * 2 + 1 = 5, which is s_KnitSettingsWv.
  const FabricRow& row = *s_FabricSettings[2 * fabricType + (designUnderlay ? 1 : 0)];
  parameters.fillCompensation = static_cast<int>(row.fillCompensation);
  parameters.fillUnderlay = static_cast<int>(row.fillUnderlay);
  parameters.satinCompensation = static_cast<int>(row.satinCompensation);
  parameters.zigZagUnderlay = (row.satinUnderlays & 1) != 0;
  parameters.edgeWalkUnderlay = (row.satinUnderlays & 2) != 0;
  if (row.underlayGiven != 0) {
    parameters.underlayMode = static_cast<int>(row.underlayMode);
    parameters.packingFillDensity = static_cast<int>(row.packingFillDensity);
  } else {
    // Written even when the row gives no underlay, so values from an earlier setup do not linger.
    parameters.packingFillDensity = 5;
    parameters.underlayMode = 0;
  }
}

std::uint32_t CFabricStitchOptions::GetMaxSatinWidth() const {
  // A bias of 12 is clamped to 8 and gives 120, or 12 mm; a bias of -3 gives 30.
  return s_SatinFillBiases[std::clamp(fillSatinBias, 0, 8)];
}

void CFabricStitchOptions::GetBiasValues(const std::uint32_t*& values, std::uint32_t& count) {
  // Points the caller at the static table itself, which stays valid for the whole run and must not
  // be freed.
  values = s_SatinFillBiases;
  count = GetNumBiasValues();
}

std::uint32_t CFabricStitchOptions::GetNumBiasValues() { return std::size(s_SatinFillBiases); }

std::string CFabricStitchOptions::GetFabricTypeName(int type) {
  return type >= 0 && type < static_cast<int>(std::size(s_FabricNames)) ? s_FabricNames[type] : "";
}

}  // namespace StitchParameters
