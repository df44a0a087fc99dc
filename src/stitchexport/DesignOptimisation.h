#pragma once
// Optimising designs before export: overlap removal, merging, colour sort, short-stitch
// removal, bead decoration handling, mirroring and renewed needle threads. The answer
// names the step that failed, so that a caller can run again without it.
#include <memory>
#include <vector>

#include "stitchexport/ProcessingSettings.h"
#include "stitchformats/Design.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithms {

enum OptimizeResult : int {
  kOptimizeSucceeded = 0,
  kOptimizeOverlapFailed = 1,
  kOptimizeColourSortFailed = 2,
  kOptimizeShortStitchesFailed = 3,
};

// designs may hold nulls; sub-designs without stitches are left out. out is emptied
// first and holds nothing unless the answer is kOptimizeSucceeded. Mind the order:
// flipDesign comes before optimizeStitchLength.
int OptimizeDesignsZR4(const std::vector<const Zr4::IEmbSubDesign*>& designs,
                       std::vector<std::unique_ptr<Zr4::IEmbSubDesign>>& out, bool combine,
                       bool removeOverlap, bool colorSort,
                       Export::ProcessingSettings::Decoration decoration, bool flipDesign,
                       bool optimizeStitchLength, int removalSensitivity, int minLength);

// The classic twin, without decorations, mirroring or needle threads; nulls are skipped.
int OptimizeDesignsZR3(std::vector<const IDesign*> designs, std::vector<std::unique_ptr<IDesign>>& out,
                       bool combine, bool removeOverlap, bool colorSort, bool optimizeStitchLength,
                       int removalSensitivity, int minLength);

}  // namespace KyvSoftware::StitchAlgorithms
