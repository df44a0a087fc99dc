#pragma once
// The cut route finder over a classic design (see CutRouteFinderCore.h); it differs from
// the Zr4 finder only in how it reads the stitches.
#include "zr4/designcutter/CutRouteFinderCore.h"
#include "stitchformats/Design.h"

namespace KyvSoftware::StitchAlgorithms {

class CCutRouteFinderFast : public CutRouteFinding::CCutRouteFinderCore {
 public:
  // As the Zr4 finder's: the sections of the design's stitch lines over the area.
  void CreateStitchesBitmap(const RectI& area, const IDesign& design, bool topToBottom);

  // A colour change places the pen; a plain stitch moves it, drawing its line when it is
  // visible or, right after jumps, when the first jump of the run is visible (a run of
  // jumps draws as one line from the pen); jumps leave the pen, so do stops and trims.
  // False, the image empty, for an empty or too large area.
  static bool MakeStitchIntensityImage(const RectI& area, const SizeI& offset, const IDesign& design,
                                       CIntensityImage& image);
};

}  // namespace KyvSoftware::StitchAlgorithms
