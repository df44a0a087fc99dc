/*
 * Gives sub-designs their last shape before they go to a machine or a preview. Turning and
 * mirroring first transform the stitches, then walk the colour blocks and replace the threads
 * whose needles depend on the direction. These two and the hiding work in place, so
 * PrepareDesignForDrawingPreview first clones each design, or builds placement stitches from it,
 * and leaves its input as it was.
 */
#include "stitchexport/ExportPreparation.h"

#include <cstdint>

#include "designobjects/beads/BeadStitches.h"
#include "maths/AffineTransform.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchFormats {

using Zr4::CE_CutworkNeedle;
using Zr4::CE_FeltingNeedle;
using Zr4::CE_TwinNeedle;
using Zr4::CEmbStitch;
using Zr4::CEmbThread;
using Zr4::IEmbSubDesign;

namespace {

// The program's single-precision cos 90 degrees; kept so positions round as they always did.
constexpr float kCos90 = -2.0510343e-10f;

// The thread is taken from the effect before the effect is moved into it. Nothing of the block's
// former thread survives but the needle number passed in.
CEmbThread CutworkThread(std::uint8_t needle) {
  auto effect = std::make_shared<CE_CutworkNeedle>();
  effect->needle = needle;
  CEmbThread thread = effect->AsEmbThread();
  thread.colourEffect = std::move(effect);
  return thread;
}

}  // namespace

bool ContainFeltingNeedleColourEffect(const IEmbSubDesign& design) {
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
    const CEmbThread thread = design.GetColour(i);
    if (thread.colourEffect && thread.colourEffect->Type() == CE_FeltingNeedle::kType) return true;
  }
  return false;
}

bool ContainBeadsDesign(const std::vector<std::shared_ptr<IEmbSubDesign>>& designs) {
  for (const auto& design : designs)
    if (design->GetType() == Zr4::EmbSubDesignType::Beads) return true;
  return false;
}

void RotateDesignBy90ForExport(IEmbSubDesign& design) {
  Maths::AffineTransform t;
  // With the cosine next to zero, a stitch at (100, 0) lands at (0, 100) and one at (0, 100) at
  // (-100, 0).
  t.a = kCos90;
  t.b = 1.0f;
  t.c = -1.0f;
  t.d = kCos90;
  Zr4::StitchAlgorithms::Transform(design, t);
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
    std::uint8_t needle = 0;
    if (!Zr4::HasThreadCutworkNeedle(design.GetColour(i), &needle)) continue;
    // Other numbers keep their thread, since the formula would map them too: 0 would become 2.
    // Within the range it steps two on and wraps, so 3 gives (4 & 3) + 1 = 1.
    if (needle < 1 || needle > 4) continue;
    design.SetColour(i, CutworkThread(static_cast<std::uint8_t>(((needle + 1) & 3) + 1)));
  }
}

void FlipDesignForExport(IEmbSubDesign& design) {
  Maths::AffineTransform t;
  // Only a is set, so y staying as it is relies on the other fields starting out as the identity.
  t.a = -1.0f;
  Zr4::StitchAlgorithms::Transform(design, t);
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
    const CEmbThread thread = design.GetColour(i);
    if (!thread.colourEffect) continue;
    std::uint8_t needle = 0;
    if (Zr4::HasThreadCutworkNeedle(thread, &needle)) {
      // Needle 1 gives 4 - 1 = 3, 2 stays 2 and 3 gives 1. The mask turns 4 into 0, so 4 stays 4.
      design.SetColour(i, CutworkThread(static_cast<std::uint8_t>(4 - (needle & 3))));
    } else if (const auto* twin = dynamic_cast<const CE_TwinNeedle*>(thread.colourEffect.get())) {
      auto swapped = std::make_shared<CE_TwinNeedle>();
      swapped->distanceBetweenNeedles = twin->distanceBetweenNeedles;
      // The block's own thread becomes the inner colour and the former inner colour becomes the
      // block's thread. The effect is cleared from the inner copy, which would otherwise keep the
      // old twin effect alive inside the new one. Mirroring twice restores the first arrangement.
      swapped->colour = thread;
      swapped->colour.colourEffect.reset();
      CEmbThread first = twin->colour;
      first.colourEffect = std::move(swapped);
      design.SetColour(i, std::move(first));
    }
  }
}

void HideAllStitchesInDesign(IEmbSubDesign& design) {
  design.MutateStitches([](CEmbStitch& stitch, unsigned, unsigned) {
    // Answering No for a stitch that is hidden already reports a change only where one was made.
    if (!stitch.visible) return Zr4::MutateDidChange::No;
    stitch.visible = false;
    return Zr4::MutateDidChange::Yes;
  });
}

std::unique_ptr<IEmbSubDesign> CreatePlacementStitchesForDecorations(const IEmbSubDesign& design,
                                                                     bool line) {
  if (design.GetType() != Zr4::EmbSubDesignType::Beads) return nullptr;
  const auto params = design.GetRecreationParams();
  if (!params) return nullptr;
  // beads points into this copy, so the copy has to live until the stitches are made; only then is
  // it handed on to the placement.
  std::shared_ptr<const libZr4::RecreationParameters> copy = params->Clone();
  const auto* beads = dynamic_cast<const Zr4::RecreationParams::CEmbBeadParam*>(copy.get());
  if (beads == nullptr) return nullptr;
  auto placement = StitchCreation::Beads::StitchesForBeads(*beads, line, kPlacementTrimDistance);
  if (placement) placement->SetRecreationParams(std::move(copy));
  return placement;
}

void PrepareDesignForDrawingPreview(const std::vector<std::shared_ptr<IEmbSubDesign>>& designs,
                                    std::vector<std::shared_ptr<IEmbSubDesign>>& out,
                                    Export::ProcessingSettings::Decoration decoration, bool rotate90,
                                    bool flipDesign) {
  using Settings = Export::ProcessingSettings;
  for (const auto& design : designs) {
    if (!design) continue;
    std::unique_ptr<IEmbSubDesign> prepared;
    if (design->GetType() == Zr4::EmbSubDesignType::Beads) {
      if (decoration == Settings::kDecorationHidden) {
        prepared = design->Clone();
        HideAllStitchesInDesign(*prepared);
      } else if (decoration == Settings::kDecorationLines) {
        prepared = CreatePlacementStitchesForDecorations(*design, true);
      } else if (decoration == Settings::kDecorationCentreCrosses) {
        prepared = CreatePlacementStitchesForDecorations(*design, false);
      }
    } else {
      prepared = design->Clone();
    }
    // Decorations that are left out or lack bead parameters end here, so out may grow by fewer
    // entries than designs holds.
    if (!prepared) continue;
    // The order matters: (10, 0) mirrored and then turned ends at (0, -10), turned and then
    // mirrored at (0, 10).
    if (flipDesign) FlipDesignForExport(*prepared);
    if (rotate90) RotateDesignBy90ForExport(*prepared);
    out.push_back(std::move(prepared));
  }
}

}  // namespace KyvSoftware::StitchFormats
