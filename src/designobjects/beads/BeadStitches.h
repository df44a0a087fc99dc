#pragma once
// The placement stitches that hold the beads of a bead sub-design: one colour change in
// the beads' thread, then for every bead a small cross about its centre or a stitch along
// its length, with a short lead-in before the first bead of a row, a tie-off after its
// last, and trims before beads that lie far from the stitch before.
#include <memory>

#include "fundamentals/Optional.h"
#include "zr4/emb/BeadPlacement.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchCreation::Beads {

// A new sub-design with the placement stitches of every bead of the parameters; empty
// when they give no bead. With linePlacement each bead gets two stitches along its length,
// otherwise a cross of 0.5 mm about its centre. A bead (or a row's lead-in) whose first
// stitch lies more than trimDistance (tenths of a millimetre) from the last stitch is
// preceded by a trim there; without a value nothing is trimmed.
std::unique_ptr<Zr4::IEmbSubDesign> StitchesForBeads(
    const Zr4::RecreationParams::CEmbBeadParam& params, bool linePlacement,
    const optional<unsigned>& trimDistance);

// The cross about centre: the centre itself hidden, then 0.5 mm up and down, right and
// left, and the centre again; preceded by a trim when centre is too far.
void MakeCenterPlacementStitches(Zr4::IEmbSubDesign& design, const optional<unsigned>& trimDistance,
                                 const CommonTypes::PointI& centre);

// Two visible stitches at the ends of the bead, along its angle; preceded by a trim when
// the first end is too far.
void MakeLinePlacementStitches(Zr4::IEmbSubDesign& design, const optional<unsigned>& trimDistance,
                               const PlacementAndAngle& placement);

}  // namespace KyvSoftware::StitchCreation::Beads
