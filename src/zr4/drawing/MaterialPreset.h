#pragma once
// The look of each thread material in the shaded stitch picture: how rough the thread
// is, the height profile across a stitch (shoulders and crown, in design units) and the
// strength and sharpness of its highlight.
#include <cstdint>

namespace KyvSoftware::Zr4::Drawing {

// 0 ... 10, the thread's material byte. 0, 1, 10 cotton; 2 fluorescent; 3 metallic;
// 4, 5 metallic sliver; 6 metallic sparkle; 7 poly; 8, 9 rayon.
using MaterialType = std::uint8_t;

// Values above 10 become 0 (cotton).
inline MaterialType FromZr4Material(MaterialType material) { return material > 10 ? 0 : material; }

struct CMaterialPreset {
  float bumpiness;
  int shoulderStart;
  int shoulderEnd;
  int crown;
  float specularStrength;
  int specularPower;

  // Any value without a preset of its own is rayon.
  static CMaterialPreset GetMaterialPreset(MaterialType material);
};

}  // namespace KyvSoftware::Zr4::Drawing
