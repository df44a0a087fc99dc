/*
 * Turns a list of designs into cleaned-up copies for export, either merged into one or kept apart.
 * OptimizeDesignsZR4 clones what it takes, sorts the clones by role, hands them to Merging or
 * Separate and then renews the needle threads of whatever reached out. Overlap removal, colour
 * sort and short-stitch removal are called through the table from GetCleanupSteps and answer false
 * on failure, which ends the run with that step's code. Since only clones are changed, a caller
 * can run again on the same inputs with the failed step switched off. OptimizeDesignsZR3 follows
 * the same course for classic designs with fewer steps.
 */
#include "stitchexport/DesignOptimisation.h"

#include "stitchexport/CleanupSteps.h"
#include "stitchexport/ExportPreparation.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/ColourEffects.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/SubDesignAlgorithms.h"

namespace KyvSoftware::StitchAlgorithms {

using Export::ProcessingSettings;
using Zr4::EmbSubDesignType;
using Zr4::IEmbSubDesign;

namespace {

using OwnedList = std::vector<std::unique_ptr<IEmbSubDesign>>;

// Cutwork and felting needles get their threads made anew from their effects, so that
// the machine formats meet the current pseudo-threads.
void RenewNeedleThreads(IEmbSubDesign& design) {
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i) {
    // This copy of the thread shares ownership of the effect, so the felting pointer below stays
    // valid even after SetColour has replaced the block's thread.
    const Zr4::CEmbThread thread = design.GetColour(i);
    if (!thread.colourEffect) continue;
    std::uint8_t needle = 0;
    if (Zr4::HasThreadCutworkNeedle(thread, &needle)) {
      auto effect = std::make_shared<Zr4::CE_CutworkNeedle>();
      effect->needle = needle;
      // AsEmbThread has to run before the effect is moved into the thread, as effect is empty
      // afterwards. Of the old cutwork effect only the needle number is carried over, whereas the
      // felting branch copies the whole effect.
      Zr4::CEmbThread renewed = effect->AsEmbThread();
      renewed.colourEffect = std::move(effect);
      design.SetColour(i, std::move(renewed));
    } else if (const auto* felting =
                   dynamic_cast<const Zr4::CE_FeltingNeedle*>(thread.colourEffect.get())) {
      auto effect = std::make_shared<Zr4::CE_FeltingNeedle>(*felting);
      Zr4::CEmbThread renewed = effect->AsEmbThread();
      renewed.colourEffect = std::move(effect);
      design.SetColour(i, std::move(renewed));
    }
  }
}

bool HasBeadParams(const IEmbSubDesign& design) {
  // Null parameters cast to null and so count as having no bead parameters.
  return dynamic_cast<const Zr4::RecreationParams::CEmbBeadParam*>(
             design.GetRecreationParams().get()) != nullptr;
}

int Merging(OwnedList& ordinary, OwnedList& decorations, std::unique_ptr<IEmbSubDesign> first,
            std::unique_ptr<IEmbSubDesign> last, OwnedList& out, bool removeOverlap,
            bool colorSort, ProcessingSettings::Decoration decoration, bool flipDesign,
            bool optimizeStitchLength, int removalSensitivity, int minLength) {
  const CleanupSteps& steps = GetCleanupSteps();
  // A single ordinary design has no partner in the list, so the step is skipped and cannot fail.
  if (removeOverlap && ordinary.size() >= 2) {
    std::vector<IEmbSubDesign*> list;
    for (auto& design : ordinary) list.push_back(design.get());
    if (!steps.removeOverlapZr4(list)) return kOptimizeOverlapFailed;
  }

  std::unique_ptr<IEmbSubDesign> merged = std::make_unique<Zr4::CEmbSubDesign>();
  for (auto& design : ordinary) Zr4::StitchAlgorithms::MergeDesign(*merged, *design, true);

  // Beads stay apart from merged until the end, so that overlap and short-stitch removal do not
  // touch them and the colour sort orders them on their own.
  std::unique_ptr<IEmbSubDesign> beads;
  if (decoration != ProcessingSettings::kDecorationLeftOut && !decorations.empty()) {
    beads = std::make_unique<Zr4::CEmbSubDesign>();
    for (auto& design : decorations) Zr4::StitchAlgorithms::MergeDesign(*beads, *design, true);
    // Placement stitches can come back null, for instance when the merged decorations carry no
    // bead parameters; hence the tests of beads further down.
    if (decoration == ProcessingSettings::kDecorationHidden)
      StitchFormats::HideAllStitchesInDesign(*beads);
    else
      beads = StitchFormats::CreatePlacementStitchesForDecorations(
          *beads, decoration == ProcessingSettings::kDecorationLines);
  }

  // The two alignment designs are left out here, so their colours keep the order they came in.
  if (colorSort) {
    if (!steps.colourSortZr4(*merged)) return kOptimizeColourSortFailed;
    if (beads && !steps.colourSortZr4(*beads)) return kOptimizeColourSortFailed;
  }

  if (optimizeStitchLength) {
    for (IEmbSubDesign* design : {first.get(), last.get(), merged.get()})
      if (design && !steps.removeShortZr4(*design, removalSensitivity, minLength))
        return kOptimizeShortStitchesFailed;
  }

  std::unique_ptr<IEmbSubDesign> result;
  // The final order is first, ordinary, beads, last. If there is a first design it becomes the
  // container for all the others, so its type no longer fits and is set to Ordinary.
  if (first) {
    Zr4::StitchAlgorithms::MergeDesign(*first, *merged, true);
    first->SetType(EmbSubDesignType::Ordinary);
    result = std::move(first);
  } else {
    result = std::move(merged);
  }
  if (beads) Zr4::StitchAlgorithms::MergeDesign(*result, *beads, true);
  if (last) Zr4::StitchAlgorithms::MergeDesign(*result, *last, true);

  // Mirroring waits until everything is merged, so ordinary stitches, beads and both alignments
  // are mirrored together and exactly once.
  if (flipDesign) StitchFormats::FlipDesignForExport(*result);
  // Nothing to sew counts as success with out left empty, so a succeeded answer does not promise a
  // design.
  if (result->GetStitchCount() == 0) return kOptimizeSucceeded;
  if (result->GetRecreationParams() && !HasBeadParams(*result)) result->SetRecreationParams(nullptr);
  out.push_back(std::move(result));
  return kOptimizeSucceeded;
}

int Separate(OwnedList& ordinary, OwnedList& out, bool colorSort,
             ProcessingSettings::Decoration decoration, bool flipDesign, bool optimizeStitchLength,
             int removalSensitivity, int minLength) {
  const CleanupSteps& steps = GetCleanupSteps();
  const std::size_t n = ordinary.size();
  // This pass changes the designs in place before any is handed over. A failure midway leaves some
  // of them changed, which does not matter to a second run because they are clones made for this
  // one.
  for (std::size_t i = 0; i < n; ++i) {
    IEmbSubDesign& design = *ordinary[i];
    const EmbSubDesignType type = design.GetType();
    if (colorSort) {
      // Positions count within the filtered list, so null or empty entries ahead of an
      // AlignmentFirst design do not cost it its place. Elsewhere in the list an alignment design
      // is colour sorted like the rest: of three entries, only index 0 as AlignmentFirst and index
      // 2 as AlignmentLast are spared.
      const bool pinned = (i == 0 && type == EmbSubDesignType::AlignmentFirst) ||
                          (i + 1 == n && type == EmbSubDesignType::AlignmentLast);
      if (!pinned && !steps.colourSortZr4(design)) return kOptimizeColourSortFailed;
    }
    if (optimizeStitchLength && type != EmbSubDesignType::Beads &&
        !steps.removeShortZr4(design, removalSensitivity, minLength))
      return kOptimizeShortStitchesFailed;
  }

  // Built apart so that out stays empty should anything throw.
  OwnedList result;
  for (auto& design : ordinary) {
    std::unique_ptr<IEmbSubDesign> added;
    if (design->GetType() == EmbSubDesignType::Beads) {
      if (decoration == ProcessingSettings::kDecorationLeftOut) continue;
      // A decoration without usable bead parameters gives null and drops out of the result.
      added = StitchFormats::CreatePlacementStitchesForDecorations(
          *design, decoration == ProcessingSettings::kDecorationLines);
      if (!added) continue;
    } else {
      added = std::move(design);
    }
    if (flipDesign) StitchFormats::FlipDesignForExport(*added);
    result.push_back(std::move(added));
  }
  for (auto& design : result) out.push_back(std::move(design));
  return kOptimizeSucceeded;
}

}  // namespace

int OptimizeDesignsZR4(const std::vector<const IEmbSubDesign*>& designs, OwnedList& out, bool combine,
                       bool removeOverlap, bool colorSort, ProcessingSettings::Decoration decoration,
                       bool flipDesign, bool optimizeStitchLength, int removalSensitivity,
                       int minLength) {
  out.clear();
  OwnedList ordinary, decorations;
  std::unique_ptr<IEmbSubDesign> first, last;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    const IEmbSubDesign* design = designs[i];
    if (design == nullptr || design->GetStitchCount() == 0) continue;
    const EmbSubDesignType type = design->GetType();
    // Roles are sorted out only for merging; otherwise the clones stay in one list in input order
    // and Separate looks at the types itself. The positions tested here are those of the input
    // list, skipped entries included, so an AlignmentFirst design at index 1 behind a null entry
    // is treated as ordinary.
    if (!combine)
      ordinary.push_back(design->Clone());
    else if (i == 0 && type == EmbSubDesignType::AlignmentFirst)
      first = design->Clone();
    else if (i + 1 == designs.size() && type == EmbSubDesignType::AlignmentLast)
      last = design->Clone();
    else if (type == EmbSubDesignType::Beads)
      decorations.push_back(design->Clone());
    else
      ordinary.push_back(design->Clone());
  }

  const int result =
      combine ? Merging(ordinary, decorations, std::move(first), std::move(last), out, removeOverlap,
                        colorSort, decoration, flipDesign, optimizeStitchLength, removalSensitivity,
                        minLength)
              : Separate(ordinary, out, colorSort, decoration, flipDesign, optimizeStitchLength,
                         removalSensitivity, minLength);
  if (result != kOptimizeSucceeded) return result;
  // Comes last so that it sees the needle numbers as mirrored: a cutwork needle 1 that became 3 is
  // renewed as 3.
  for (auto& design : out) RenewNeedleThreads(*design);
  return kOptimizeSucceeded;
}

int OptimizeDesignsZR3(std::vector<const IDesign*> designs, std::vector<std::unique_ptr<IDesign>>& out,
                       bool combine, bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                       int removalSensitivity, int minLength) {
  out.clear();
  const CleanupSteps& steps = GetCleanupSteps();
  std::vector<std::unique_ptr<IDesign>> clones;
  for (const IDesign* design : designs)
    if (design)
      if (auto clone = design->Clone()) clones.push_back(std::move(clone));

  if (combine) {
    if (removeOverlap && clones.size() >= 2) {
      std::vector<IDesign*> list;
      for (auto& clone : clones) list.push_back(clone.get());
      if (!steps.removeOverlap(list)) return kOptimizeOverlapFailed;
    }
    auto merged = std::make_unique<CSimpleDesign>();
    for (auto& clone : clones) CSimpleDesign::MergeDesign(*merged, *clone, true, false);
    if (colorSort && !steps.colourSort(*merged)) return kOptimizeColourSortFailed;
    if (optimizeStitchLength && !steps.removeShort(*merged, removalSensitivity, minLength))
      return kOptimizeShortStitchesFailed;
    // One design goes out even if no clone was made or none has stitches, as this version does not
    // test the stitch count.
    out.push_back(std::move(merged));
    return kOptimizeSucceeded;
  }

  for (auto& clone : clones) {
    if (colorSort && !steps.colourSort(*clone)) return kOptimizeColourSortFailed;
    if (optimizeStitchLength && !steps.removeShort(*clone, removalSensitivity, minLength))
      return kOptimizeShortStitchesFailed;
  }
  // Handing over only after every clone has passed keeps out empty when a later design fails.
  for (auto& clone : clones) out.push_back(std::move(clone));
  return kOptimizeSucceeded;
}

}  // namespace KyvSoftware::StitchAlgorithms
