/*
 * Maps a material byte to one of seven fixed presets, built on the first call and returned by
 * copy.
 */
#include "zr4/drawing/MaterialPreset.h"

namespace KyvSoftware::Zr4::Drawing {

CMaterialPreset CMaterialPreset::GetMaterialPreset(MaterialType material) {
  // Values stand in field order: bumpiness 1, shoulders 7 and 7, crown 9, highlight strength 1,
  // power 64.
  static const CMaterialPreset cotton{1.0f, 7, 7, 9, 1.0f, 64};
  static const CMaterialPreset fluorescent{0.0f, 11, 7, 15, 2.5f, 8};
  static const CMaterialPreset metallicNormal{1.8f, 8, 7, 15, 7.5f, 36};
  static const CMaterialPreset metallicSliver{0.0f, 12, 12, 12, 10.0f, 64};
  static const CMaterialPreset metallicSparkle{3.0f, 15, 15, 19, 10.0f, 64};
  static const CMaterialPreset poly{0.5f, 15, 15, 20, 1.0f, 128};
  static const CMaterialPreset rayon{0.5f, 16, 15, 22, 1.0f, 100};
  switch (material) {
    case 0:
    case 1:
    case 10:
      return cotton;
    case 2:
      return fluorescent;
    case 3:
      return metallicNormal;
    case 4:
    case 5:
      return metallicSliver;
    case 6:
      return metallicSparkle;
    case 7:
      return poly;
    // Takes 8, 9 and anything above 10; FromZr4Material would turn the latter into cotton
    // beforehand.
    default:
      return rayon;
  }
}

}  // namespace KyvSoftware::Zr4::Drawing
