#pragma once
// Preparing single sub-designs for a machine: turning and mirroring (with the needle
// threads that depend on the stitching direction), hiding, and placement stitches for
// bead decorations.
#include <memory>
#include <vector>

#include "stitchexport/ProcessingSettings.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchFormats {

// True when a colour block's thread carries a felting-needle effect.
bool ContainFeltingNeedleColourEffect(const Zr4::IEmbSubDesign& design);
// True when a sub-design of the list is a bead decoration; entries must not be null.
bool ContainBeadsDesign(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs);

// (x, y) becomes (-y, x); cutwork needles 1 to 4 become 3, 4, 1, 2.
void RotateDesignBy90ForExport(Zr4::IEmbSubDesign& design);
// (x, y) becomes (-x, y); cutwork needles 1 and 3 swap, twin-needle threads swap.
void FlipDesignForExport(Zr4::IEmbSubDesign& design);
// Clears the visibility flag of every stitch.
void HideAllStitchesInDesign(Zr4::IEmbSubDesign& design);

// The largest distance (0.1 mm) from the previous stitch to a placement stitch without a
// trim between.
inline constexpr unsigned kPlacementTrimDistance = 300;

// Placement stitches for a bead decoration, carrying a copy of its bead parameters; null
// for anything else.
std::unique_ptr<Zr4::IEmbSubDesign> CreatePlacementStitchesForDecorations(
    const Zr4::IEmbSubDesign& design, bool line);

// Appends prepared copies of the designs to out (not emptied): decorations as the
// decoration value asks, mirrored first, then turned.
void PrepareDesignForDrawingPreview(const std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& designs,
                                    std::vector<std::shared_ptr<Zr4::IEmbSubDesign>>& out,
                                    Export::ProcessingSettings::Decoration decoration, bool rotate90,
                                    bool flipDesign);

}  // namespace KyvSoftware::StitchFormats
