#pragma once
// Splitting a bead decoration: its bead elements are shared out between the inside and
// the outside of a cut polygon, a row with beads on both sides becoming single beads, and
// each side's share is stitched anew.
//
// The bead stitches are made by a later library in the layers; it installs its
// generator here at start-up. Until one is installed a decoration does not split.
#include <functional>
#include <memory>

#include "fundamentals/Optional.h"
#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/EmbBeadParam.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

// Makes the placement stitches of every bead of the parameters as a new sub-design:
// (parameters, line placement, trim distance).
using StitchesForBeadsFunction = std::function<std::unique_ptr<Zr4::IEmbSubDesign>(
    const Zr4::RecreationParams::CEmbBeadParam&, bool, const optional<unsigned>&)>;

// Installs the generator (an empty function removes it). Not synchronised: install it
// before any split runs.
void SetStitchesForBeads(StitchesForBeadsFunction generator);
const StitchesForBeadsFunction& GetStitchesForBeads();

// Splits a decoration by its beads along the closed cut line: first is the inside part,
// second the outside part, each a new decoration with the source's texts and its share of
// the bead parameters, null when no bead lies on that side. Null when the design carries
// no bead parameters, no bead lies on either side, or no generator is installed.
std::unique_ptr<SplitDesignResult> SplitDesignDeco(const Zr4::IEmbSubDesign& design,
                                                   const PointI* cutLine, int count);

}  // namespace KyvSoftware::StitchAlgorithmsZr4
