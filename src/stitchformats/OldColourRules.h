#pragma once
// Classic stitches and their threads brought to the colour rules of the machine formats.
#include <vector>

#include "stitchformats/AbsStitch.h"
#include "zr4/emb/ColourData.h"

namespace KyvSoftware::StitchAlgorithms {

// Rewrites the list in place. Designs of this system already follow those rules, one
// thread per colour change in order, so nothing changes.
void ConvertStitchesToOldColourRules(std::vector<CAbsStitch>& stitches,
                                     std::vector<ColourData>& colours);

}  // namespace KyvSoftware::StitchAlgorithms
