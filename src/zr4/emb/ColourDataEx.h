#pragma once
// A classic thread record made in one call: one colour run of length 1.
#include <string>

#include "zr4/emb/ColourData.h"

namespace KyvSoftware {

// Only a constructor over ColourData, so it converts to the record with nothing lost.
struct ColourDataEx : ColourData {
  // The texts' bytes are copied unchanged, at most 39, 13 and 29 of them.
  ColourDataEx(unsigned char red, unsigned char green, unsigned char blue, Cd_ThreadWeight weight,
               Cd_MaterialType material, const std::string& manufacturer, const std::string& code,
               const std::string& name) {
    count = 1;
    colours[0] = static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                 static_cast<std::uint32_t>(blue) << 16;
    lengths[0] = 1;
    this->material = material;
    this->weight = weight;
    SetColourDataText(this->manufacturer, manufacturer);
    SetColourDataText(this->code, code);
    SetColourDataText(this->name, name);
  }

  // The fallback thread of designs and design objects that name none.
  static ColourDataEx MakeSoldierBlue() {
    return ColourDataEx(0, 67, 177, kCd_Weight40, kCd_MaterialRayon, "Robison-Anton Rayon 40",
                        "2527", "Soldier Blue");
  }
};

static_assert(sizeof(ColourDataEx) == sizeof(ColourData));

}  // namespace KyvSoftware
