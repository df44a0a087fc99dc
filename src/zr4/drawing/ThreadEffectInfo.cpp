/*
 * Finds out which needle or material effect each colour of a design carries and translates it into
 * drawing data. PrepareNewThreadEffectInfo reads the colours into parallel lists of effects, sizes
 * and threads; DrawDesign takes them up by the same colour index and fills the drawer's
 * specialDrawData, without painting. DesignContainsGlowThread uses the lists too, to include
 * second threads in its search.
 */
#include "zr4/drawing/ThreadEffectInfo.h"

#include <algorithm>
#include <cmath>

#include "maths/Angles.h"
#include "maths/Rounding.h"
#include "zr4/drawing/AlternativeColourLookup.h"
#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::Zr4::Drawing {

std::unique_ptr<CThreadEffectInfo> CThreadEffectInfo::PrepareNewThreadEffectInfo(
    const IEmbSubDesign& design, bool onlyWithEffects) {
  auto info = std::make_unique<CThreadEffectInfo>();
  const std::uint64_t colours = design.GetColourCount();
  int special = 0;
  for (std::uint64_t i = 0; i < colours; ++i) {
    CEmbThread thread = design.GetColour(i);
    Effect effect = kNone;
    // Stays for effects without a size of their own; DrawDesign reads sizes only for twin needles
    // and foam.
    int size = 30;
    // Begins as the colour's own thread, so plain and foam colours also have a valid entry.
    CEmbThread drawn = thread;
    if (const IColourEffect* e = thread.colourEffect.get()) {
      if (const auto* foam = dynamic_cast<const CE_PuffyFoam*>(e)) {
        effect = kPuffyFoam;
        size = foam->height;
      } else if (const auto* twin = dynamic_cast<const CE_TwinNeedle*>(e)) {
        effect = kTwinNeedle;
        size = twin->distanceBetweenNeedles;
        drawn = twin->colour;
      } else if (const auto* dual = dynamic_cast<const CE_DualNeedle*>(e)) {
        effect = kDualNeedle;
        drawn = dual->colour;
      } else if (const auto* felting = dynamic_cast<const CE_FeltingNeedle*>(e)) {
        effect = kFeltingNeedle;
        // The felt keeps the thread's other properties but gets a single colour.
        drawn.colours = {CEmbThread::RGB_Length{felting->colour, 1}};
      }
    }
    if (effect != kNone) ++special;
    // The three lists grow together, so one index serves them all.
    info->effects.push_back(effect);
    info->sizes.push_back(size);
    info->threads.push_back(std::move(drawn));
  }
  // Null tells the caller that ordinary drawing will do.
  if (onlyWithEffects && special == 0) return nullptr;
  return info;
}

void CThreadEffectInfo::DrawDesign(const IEmbSubDesign* design, const CThreadEffectInfo* info,
                                   CDrawEmbDesign3D& drawer, int needleAngle) {
  if (design == nullptr) return;
  const std::uint64_t colours = design->GetColourCount();
  // One entry for each colour, at the colour's own index.
  drawer.specialDrawData.resize(colours);
  for (std::uint64_t i = 0; i < colours; ++i) {
    SpecialDrawData& d = drawer.specialDrawData[i];
    // Information made for another design may be shorter: the rest draws plainly.
    const bool known = info != nullptr && i < info->effects.size() && i < info->sizes.size() &&
                       i < info->threads.size();
    const Effect effect = known ? info->effects[i] : kNone;
    switch (effect) {
      case kDualNeedle:
      case kTwinNeedle:
        d.threadCount = 2;
        d.shuffle = effect == kDualNeedle;
        d.threads[0] = design->GetColour(i);
        d.threads[1] = info->threads[i];
        d.offsets[0] = d.offsets[1] = PointI{0, 0};
        if (effect == kTwinNeedle) {
          // Gaps above 80 are cut to 80. The two threads lie half the gap to either side of the
          // needle points: gap 30 gives (-15, 0) and (15, 0) at angle 0, and (0, 15) and (0, -15)
          // at 90. Halves round away from zero, so gap 25 puts them at -13 and 13, 26 apart.
          const int gap = std::min(info->sizes[i], 80);
          // Negated in double: the negation of the lowest int would overflow.
          const double theta = -static_cast<double>(needleAngle) * Maths::kDegreesToRadiansTenDigitPi;
          const float cosine = static_cast<float>(std::cos(theta));
          const float sine = static_cast<float>(std::sin(theta));
          const float half = static_cast<float>(gap) * 0.5f;
          const float rest = static_cast<float>(gap) - half;
          d.offsets[0] = PointI{Maths::RoundHalfAwayFromZero(-half * cosine),
                                Maths::RoundHalfAwayFromZero(-half * sine)};
          d.offsets[1] = PointI{Maths::RoundHalfAwayFromZero(rest * cosine),
                                Maths::RoundHalfAwayFromZero(rest * sine)};
        }
        break;
      case kFeltingNeedle:
        d.threadCount = 1;
        d.shuffle = true;
        d.felting = true;
        d.threads[0] = info->threads[i];
        d.offsets[0] = PointI{0, 0};
        break;
      default:  // plain thread, and puffy foam, whose raised profile the drawer makes
        d.threadCount = 1;
        d.shuffle = false;
        d.threads[0] = design->GetColour(i);
        d.offsets[0] = PointI{0, 0};
        // A tenth of the size, but at least 2: 30 gives about 3, while 10 would give 1 and becomes
        // 2.
        if (effect == kPuffyFoam) d.foamHeight = std::max(2.0, info->sizes[i] * 0.1);
        break;
    }
  }
}

std::uint8_t CThreadEffectInfo::DesignContainsGlowThread(const IEmbSubDesign* design,
                                                         const CThreadEffectInfo* info) {
  if (design == nullptr) return 0;
  const CAlternativeColourLookup lookup;
  // Findings of all threads are combined, so one design can report both kinds.
  std::uint8_t result = 0;
  const auto check = [&](const CEmbThread& thread) {
    unsigned colour = 0;
    bool glow = false;
    if (lookup.LookupAlternativeColour(thread, colour, glow))
      result |= glow ? kGlowing : kAlternativeNotGlowing;
  };
  const std::uint64_t colours = design->GetColourCount();
  for (std::uint64_t i = 0; i < colours; ++i) {
    check(design->GetColour(i));
    // Only dual and twin needles sew with a second thread of their own; for other effects the
    // design's colour alone is looked up.
    if (info != nullptr && i < info->effects.size() && i < info->threads.size() &&
        (info->effects[i] == kDualNeedle || info->effects[i] == kTwinNeedle))
      check(info->threads[i]);
  }
  return result;
}

// A copy independent of the source; null stays null.
std::unique_ptr<CThreadEffectInfo> CThreadEffectInfo::Clone(const CThreadEffectInfo* info) {
  return info == nullptr ? nullptr : std::make_unique<CThreadEffectInfo>(*info);
}

// An index outside the table gives 0 rather than reading past it.
int CThreadEffectInfo::GetGapSize(int i) { return i >= 0 && i < 7 ? ms_presetGaps[i] : 0; }

int CThreadEffectInfo::GetPfSize(int i) { return i >= 0 && i < 5 ? ms_presetPuffyFoam[i] : 0; }

// Only an exact match counts. 5 stands for a height without a preset, and GetPfSize answers 0 for
// it.
int CThreadEffectInfo::GetPfIndex(int height) {
  for (int i = 0; i < 5; ++i)
    if (ms_presetPuffyFoam[i] == height) return i;
  return 5;
}

}  // namespace KyvSoftware::Zr4::Drawing
