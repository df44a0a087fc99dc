#pragma once
// Which colours of a sub-design are sewn with special needles or materials (twin and
// dual needles, puffy foam, felting), and the per-colour draw data the realistic
// picture draws them with; the glow test against the alternative colours; the preset
// needle distances and foam heights.
#include <cstdint>
#include <memory>
#include <vector>

#include "zr4/drawing/DrawEmbDesign3D.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4::Drawing {

class CThreadEffectInfo {
 public:
  // The rendering effect of one colour. Wing and cutwork needles draw as plain thread.
  enum Effect : std::uint32_t {
    kNone = 0,
    kPuffyFoam = 1,
    kDualNeedle = 2,
    kTwinNeedle = 3,
    kFeltingNeedle = 4,
  };

  // Bits of DesignContainsGlowThread.
  static constexpr std::uint8_t kGlowing = 1;
  static constexpr std::uint8_t kAlternativeNotGlowing = 2;

  // One entry per colour; none when onlyWithEffects is set and no colour has an effect.
  static std::unique_ptr<CThreadEffectInfo> PrepareNewThreadEffectInfo(const IEmbSubDesign& design,
                                                                       bool onlyWithEffects);
  // Fills the drawer's draw data, one entry per colour of the design: the threads to
  // draw for each stitch, their offsets (along the needle angle, degrees) and order.
  static void DrawDesign(const IEmbSubDesign* design, const CThreadEffectInfo* info,
                         CDrawEmbDesign3D& drawer, int needleAngle);
  // kGlowing when a thread of the design (or a second needle's thread) glows,
  // kAlternativeNotGlowing when one has an alternative colour that does not; 0 without
  // alternative colours.
  static std::uint8_t DesignContainsGlowThread(const IEmbSubDesign* design,
                                               const CThreadEffectInfo* info);
  static std::unique_ptr<CThreadEffectInfo> Clone(const CThreadEffectInfo* info);
  static void Release(std::unique_ptr<CThreadEffectInfo> info) { info.reset(); }

  // The twin-needle distances and foam heights offered, tenths of a millimetre. Indexes
  // outside the lists answer 0.
  static int GetGapCount() { return 7; }
  static int GetGapSize(int i);
  static int GetPfSizeCount() { return 5; }
  static int GetPfSize(int i);
  // The index of a preset foam height, 5 for any other height.
  static int GetPfIndex(int height);

  static constexpr int ms_presetGaps[7] = {16, 20, 25, 30, 40, 60, 80};
  static constexpr int ms_presetPuffyFoam[5] = {20, 30, 40, 50, 60};

  std::vector<Effect> effects;
  // Foam height, needle distance, or 30 for the other colours.
  std::vector<int> sizes;
  // The second needle's thread, the felt-coloured thread, or the colour's own.
  std::vector<CEmbThread> threads;
};

}  // namespace KyvSoftware::Zr4::Drawing
