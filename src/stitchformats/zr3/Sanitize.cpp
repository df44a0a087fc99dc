/*
 * Drops the colour blocks of a design that hold no normal stitch, together with their colours, and
 * renumbers the rest. The design is rewritten only when something was dropped, which is also when
 * the answer is true. If nothing remains, the caller's pointer is reset, so it must be tested
 * after a true result.
 */
#include "stitchformats/zr3/Sanitize.h"

#include <cstddef>
#include <vector>

#include "zr4/emb/ColourData.h"

namespace KyvSoftware::StitchAlgorithms {

bool Sanitize(std::shared_ptr<IDesign>& design) {
  if (!design) return false;
  std::vector<CAbsStitch> stitches;
  std::vector<ColourData> colours;
  stitches.reserve(design->GetStitchCount());
  std::size_t nextColour = 0;
  std::size_t blockStart = 0;  // where the last colour change stands in stitches
  bool inBlock = false;
  bool blockSews = false;
  bool removed = false;

  const auto closeBlock = [&] {
    if (inBlock && !blockSews) {
      stitches.resize(blockStart);
      colours.pop_back();
      removed = true;
    }
  };
  for (auto reader = design->GetStitchReader(); !reader->IsDone(); reader->Next()) {
    CAbsStitch stitch = reader->GetCurrentItem();
    if (stitch.type == kAbsStitchColourChange) {
      closeBlock();
      // Colours pair with colour changes by order, so nextColour also counts blocks dropped later.
      colours.push_back(design->GetColour(nextColour++));
      blockStart = stitches.size();
      inBlock = true;
      blockSews = false;
    } else if (stitch.type == kAbsStitchNormal) {
      blockSews = true;
    }
    // With the second of three blocks dropped, the third gets index 1. Stitches before the first
    // colour change get -1.
    stitch.colourIndex = static_cast<std::int32_t>(colours.size()) - 1;
    stitches.push_back(stitch);
  }
  // No colour change follows the last block, so it is closed here.
  closeBlock();

  if (!removed) return false;
  if (stitches.empty()) {
    design.reset();
    return true;
  }
  design->ClearStitchesAndColours();
  std::size_t colour = 0;
  for (const CAbsStitch& stitch : stitches) {
    if (stitch.type == kAbsStitchColourChange)
      design->AddColourStitch(colours[colour++], stitch.position, stitch.flag != 0);
    else
      design->AddStitch(stitch);
  }
  return true;
}

}  // namespace KyvSoftware::StitchAlgorithms
