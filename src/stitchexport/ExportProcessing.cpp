/*
 * Takes designs through optimisation, an optional split for two hoopings and optional alignment
 * stitches, and replaces out only at the very end. The ExportProcessing overloads that take
 * settings unpack them and call their longer twins. There a robust wrapper passes the optimiser to
 * RunWithRetries, which switches off whatever step failed. Given a single hoop area, the optimised
 * designs are divided into parts, and TakeParts decides whether these or the undivided designs
 * become the output. A part's place in the list decides which alignment stitches it gets.
 */
#include "stitchexport/ExportProcessing.h"

#include "designobjects/beads/BeadStitches.h"
#include "zr4/designcutter/DecorationSplitZr4.h"
#include "stitchexport/CleanupSteps.h"
#include "stitchexport/DesignOptimisation.h"
#include "stitchformats/SimpleDesign.h"

namespace KyvSoftware::StitchAlgorithms {

using CommonTypes::PointI;
using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;

namespace {

// Three steps can be switched off, one for each failure, so the fourth attempt can still run with
// none of them left.
constexpr int kAttempts = 4;
constexpr int kCrossArm = 40;  // 4 mm either side of the origin

CEmbStitch AlignmentStitch(PointI at) { return CEmbStitch(at, EmbStitchType::Normal, true, true); }

}  // namespace

namespace Private {

bool RunWithRetries(bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                    const std::function<int(bool, bool, bool)>& attempt) {
  // Each failure clears its own flag, so the next attempt differs from the last. Starting with all
  // three on, a failed overlap removal and then a failed colour sort give the calls (true, true,
  // true), (false, true, true) and (false, false, true). An attempt must build its output afresh,
  // as the optimisers do by clearing out and cloning their inputs.
  for (int i = 0; i < kAttempts; ++i) {
    switch (attempt(removeOverlap, colorSort, optimizeStitchLength)) {
      case kOptimizeSucceeded:
        return true;
      case kOptimizeOverlapFailed:
        removeOverlap = false;
        break;
      case kOptimizeColourSortFailed:
        colorSort = false;
        break;
      case kOptimizeShortStitchesFailed:
        optimizeStitchLength = false;
        break;
      // An unknown answer changes no flag and just uses up an attempt.
      default:
        break;
    }
  }
  return false;
}

}  // namespace Private

bool OptimizeDesignsZR4_Robust(const std::vector<const IEmbSubDesign*>& designs,
                               std::vector<std::unique_ptr<IEmbSubDesign>>& out, bool combine,
                               bool removeOverlap, bool colorSort,
                               Export::ProcessingSettings::Decoration decoration, bool flipDesign,
                               bool optimizeStitchLength, int removalSensitivity, int minLength) {
  // Capturing by reference is enough here, because RunWithRetries makes its calls before it
  // returns and does not keep the function.
  return Private::RunWithRetries(
      removeOverlap, colorSort, optimizeStitchLength, [&](bool overlap, bool sort, bool shorten) {
        return OptimizeDesignsZR4(designs, out, combine, overlap, sort, decoration, flipDesign,
                                  shorten, removalSensitivity, minLength);
      });
}

bool OptimizeDesignsZR3_Robust(std::vector<const IDesign*> designs,
                               std::vector<std::unique_ptr<IDesign>>& out, bool combine,
                               bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                               int removalSensitivity, int minLength) {
  return Private::RunWithRetries(
      removeOverlap, colorSort, optimizeStitchLength, [&](bool overlap, bool sort, bool shorten) {
        return OptimizeDesignsZR3(designs, out, combine, overlap, sort, shorten, removalSensitivity,
                                  minLength);
      });
}

void AppendTurnableHoopCross(IEmbSubDesign& design, CommonTypes::SizeI size) {
  const int cx = size.width;
  const int cy = size.height;
  // The path runs along the vertical arm, back to the centre and then along the horizontal one.
  // The size is measured from the centre, so a width of 40 sews from -40 to 40.
  for (const PointI p : {PointI{0, 0}, PointI{0, cy}, PointI{0, -cy}, PointI{0, 0}, PointI{-cx, 0},
                         PointI{cx, 0}, PointI{0, 0}})
    design.AddStitch(AlignmentStitch(p));
}

void AddAlignmentForTurnableHoopDesign(IEmbSubDesign& design, bool first, bool last) {
  // The closing cross is added before the opening point, so in a middle part the stitch count
  // tested below already includes these nine stitches.
  if (!last) {
    design.AddStitch(AlignmentStitch({0, 0}));
    AppendTurnableHoopCross(design, {kCrossArm, kCrossArm});
    design.AddStitch(AlignmentStitch({0, 0}));
  }
  if (!first && design.GetStitchCount() >= 2) {
    const auto reader = design.GetStitchReader();
    // The first stitch is moved to the origin with its other values kept, and a copy at the old
    // position follows it as a normal stitch. A part that starts (120, 30), (130, 30) becomes (0,
    // 0), (120, 30), (130, 30). A part with fewer than two stitches is left as it is.
    reader->First();
    CEmbStitch start = reader->GetCurrentItem();
    CEmbStitch atOrigin = start;
    atOrigin.position = {0, 0};
    reader->SetCurrentItem(atOrigin);
    // The type is changed only after atOrigin was copied from start, so the stitch at the origin
    // keeps the original type.
    start.type = EmbStitchType::Normal;
    design.InsertStitchesAt(&start, 1, 1);
  }
}

void AddAlignmentForTurnableHoopDesign(IDesign& design, bool first, bool last) {
  if (!last) {
    // The same nine points as in the Zr4 version, written out in full: the origin, the cross and
    // the origin again.
    for (const PointI p : {PointI{0, 0}, PointI{0, 0}, PointI{0, kCrossArm}, PointI{0, -kCrossArm},
                           PointI{0, 0}, PointI{-kCrossArm, 0}, PointI{kCrossArm, 0}, PointI{0, 0},
                           PointI{0, 0}})
      CSimpleDesign::AddNeedlePoint(p, design, true, true, false);
  }
  if (!first) {
    // The stitches are edited in a list of their own and then assigned back as a whole. The size
    // test also keeps begin() + 1 within that list.
    CSimpleDesign copy;
    CSimpleDesign::Copy(design, copy, true);
    std::vector<CAbsStitch> stitches = copy.Stitches();
    if (stitches.size() >= 2) {
      stitches.insert(stitches.begin() + 1, CAbsStitch({0, 0}, 0, kAbsStitchNormal, 0, 0, 0));
      CSimpleDesign::AssignStitchesUsingExistingColours(design, stitches.begin(), stitches.end());
    }
  }
}

}  // namespace KyvSoftware::StitchAlgorithms

namespace KyvSoftware::StitchFormats {

using Zr4::IEmbSubDesign;

namespace {

// A null pointer or a list of any other length means no split, so front() may be used only after
// this has answered true.
bool SplitsAt(const std::vector<CommonTypes::RectI>* hoopAreas) {
  return hoopAreas != nullptr && hoopAreas->size() == 1;
}

// Steps shared by both models once the parts are known: with a split, or with alignment
// asked for and at least two parts, the parts (aligned when asked) become the output.
template <class Design>
bool TakeParts(std::vector<std::unique_ptr<Design>>& parts, bool split, bool alignment,
               std::vector<std::shared_ptr<Design>>& out) {
  // Without a split the parts are mere clones, worth taking only if there is something to align:
  // one undivided part answers false, two with alignment answer true. On false neither parts nor
  // out has changed, and the caller falls back on the optimised designs.
  if (!split && !(alignment && parts.size() >= 2)) return false;
  // First and last refer to the whole list, not to one split pair. Two sub-designs cut in two give
  // four parts: part 0 gets only the cross, 1 and 2 get both marks and 3 only the start at the
  // origin. A single part is first and last at once and gets neither.
  if (alignment)
    for (std::size_t i = 0; i < parts.size(); ++i)
      StitchAlgorithms::AddAlignmentForTurnableHoopDesign(*parts[i], i == 0, i + 1 == parts.size());
  // The move leaves parts holding null pointers; out is assigned only once the new list is
  // complete.
  std::vector<std::shared_ptr<Design>> result(std::make_move_iterator(parts.begin()),
                                              std::make_move_iterator(parts.end()));
  out = std::move(result);
  return true;
}

template <class Design>
void TakeOptimised(std::vector<std::unique_ptr<Design>>& optimised,
                   std::vector<std::shared_ptr<Design>>& out) {
  std::vector<std::shared_ptr<Design>> result(std::make_move_iterator(optimised.begin()),
                                              std::make_move_iterator(optimised.end()));
  out = std::move(result);
}

}  // namespace

void InstallStitchesForBeads() {
  if (!StitchAlgorithmsZr4::GetStitchesForBeads())
    StitchAlgorithmsZr4::SetStitchesForBeads(&StitchCreation::Beads::StitchesForBeads);
}

bool ExportProcessing(const std::vector<std::shared_ptr<IEmbSubDesign>>& designs,
                      std::vector<std::shared_ptr<IEmbSubDesign>>& out, bool combine,
                      bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                      Export::ProcessingSettings::Decoration decoration, bool flipDesign,
                      int removalSensitivity, int minLength, int splitMethod,
                      int intelligentTolerance, int straightLineCompensation,
                      bool alignmentStitchesForTurnableHoop,
                      const std::vector<CommonTypes::RectI>* hoopAreas) {
  if (designs.empty()) return false;
  std::vector<const IEmbSubDesign*> input;
  // The raw pointers borrow from designs, which outlives their use here. Null entries may pass, as
  // the optimiser skips them.
  for (const auto& design : designs) input.push_back(design.get());

  std::vector<std::unique_ptr<IEmbSubDesign>> optimised;
  if (!StitchAlgorithms::OptimizeDesignsZR4_Robust(input, optimised, combine, removeOverlap, colorSort,
                                                   decoration, flipDesign, optimizeStitchLength,
                                                   removalSensitivity, minLength))
    return false;

  if (SplitsAt(hoopAreas)) {
    // The split of bead decorations draws on the installed generator, so this has to come before
    // splitZr4. Repeated calls change nothing.
    InstallStitchesForBeads();
    // The area is applied to the optimised sub-designs, so with flipDesign set it is compared with
    // mirrored positions.
    const CommonTypes::RectI area = hoopAreas->front();
    std::vector<std::unique_ptr<IEmbSubDesign>> parts;
    bool split = false;
    for (const auto& design : optimised) {
      auto pair = StitchAlgorithms::GetCleanupSteps().splitZr4(
          *design, area, splitMethod, intelligentTolerance, straightLineCompensation);
      // A pair without either half would lose the sub-design: it goes out whole.
      if (!pair || (!pair->first && !pair->second)) {
        // Cloned rather than moved, because optimised has to stay whole in case TakeParts answers
        // false.
        parts.push_back(design->Clone());
        continue;
      }
      // One sub-design that splits is enough to make the parts the output. A missing half is
      // simply left out, so one sub-design cut in two and another with only a second half give
      // three parts.
      split = true;
      if (pair->first) parts.push_back(std::move(pair->first));
      if (pair->second) parts.push_back(std::move(pair->second));
    }
    if (TakeParts(parts, split, alignmentStitchesForTurnableHoop, out)) return true;
  }
  // Reached without a single hoop area, or when nothing was split and there was nothing to align.
  // The list can be empty although the answer is true, since the optimiser drops sub-designs
  // without stitches.
  TakeOptimised(optimised, out);
  return true;
}

bool ExportProcessing(const std::vector<std::shared_ptr<IDesign>>& designs,
                      std::vector<std::shared_ptr<IDesign>>& out, bool combine, bool removeOverlap,
                      bool colorSort, bool optimizeStitchLength, int removalSensitivity,
                      int minLength, int splitMethod, int intelligentTolerance,
                      int straightLineCompensation, bool alignmentStitchesForTurnableHoop,
                      const std::vector<CommonTypes::RectI>* hoopAreas) {
  if (designs.empty()) return false;
  std::vector<const IDesign*> input;
  for (const auto& design : designs) input.push_back(design.get());

  std::vector<std::unique_ptr<IDesign>> optimised;
  if (!StitchAlgorithms::OptimizeDesignsZR3_Robust(input, optimised, combine, removeOverlap, colorSort,
                                                   optimizeStitchLength, removalSensitivity, minLength))
    return false;

  if (SplitsAt(hoopAreas)) {
    const CommonTypes::RectI area = hoopAreas->front();
    std::vector<std::unique_ptr<IDesign>> parts;
    bool split = false;
    for (const auto& design : optimised) {
      // The classic split fills two designs handed to it and answers whether it did so; both then
      // become parts. On false they are discarded and a clone takes their place, which again
      // leaves optimised whole for the fallback.
      auto first = std::make_unique<CSimpleDesign>();
      auto second = std::make_unique<CSimpleDesign>();
      if (StitchAlgorithms::GetCleanupSteps().split(*design, area, splitMethod, intelligentTolerance,
                                                    straightLineCompensation, *first, *second)) {
        split = true;
        parts.push_back(std::move(first));
        parts.push_back(std::move(second));
      } else if (auto clone = design->Clone()) {
        parts.push_back(std::move(clone));
      }
    }
    if (TakeParts(parts, split, alignmentStitchesForTurnableHoop, out)) return true;
  }
  TakeOptimised(optimised, out);
  return true;
}

bool ExportProcessing(const std::vector<std::shared_ptr<IEmbSubDesign>>& designs,
                      std::vector<std::shared_ptr<IEmbSubDesign>>& out,
                      const Export::ProcessingSettings& settings,
                      const std::vector<CommonTypes::RectI>* hoopAreas) {
  const Export::ProcessingSettings& p = settings;
  // Mind the argument order: optimizeStitchLength stands before decoration and flipDesign here,
  // while the optimiser takes it after them. The three flags before decoration are all bool, so
  // swapping two of them would still compile.
  return ExportProcessing(designs, out, p.combine, p.removeOverlap, p.colorSort, p.optimizeStitchLength,
                          p.decoration, p.flipDesign,
                          Export::ProcessingSettings::RemovalSensitivity(p.optimizerOptions.removalSensChoice),
                          p.optimizerOptions.minLength, p.splitMethod, p.splitOptions.intelligentTolerance,
                          static_cast<int>(p.splitOptions.straightLineCompensation),
                          p.splitOptions.alignmentStitchesForTurnableHoop, hoopAreas);
}

bool ExportProcessing(const std::vector<std::shared_ptr<IDesign>>& designs,
                      std::vector<std::shared_ptr<IDesign>>& out,
                      const Export::ProcessingSettings& settings,
                      const std::vector<CommonTypes::RectI>* hoopAreas) {
  const Export::ProcessingSettings& p = settings;
  // removalSensChoice has to go through RemovalSensitivity, since the optimiser expects the
  // resulting value and not the choice.
  return ExportProcessing(designs, out, p.combine, p.removeOverlap, p.colorSort, p.optimizeStitchLength,
                          Export::ProcessingSettings::RemovalSensitivity(p.optimizerOptions.removalSensChoice),
                          p.optimizerOptions.minLength, p.splitMethod, p.splitOptions.intelligentTolerance,
                          static_cast<int>(p.splitOptions.straightLineCompensation),
                          p.splitOptions.alignmentStitchesForTurnableHoop, hoopAreas);
}

}  // namespace KyvSoftware::StitchFormats
