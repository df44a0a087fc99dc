#pragma once
// The cut route finder over a Zr4 sub-design: where the design is best cut in two within
// an area, through stitch-free gaps where it can and across the thinnest stitching
// otherwise (see CutRouteFinderCore.h).
#include "zr4/designcutter/CutRouteFinderCore.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

class CCutRouteFinderFast : public CutRouteFinding::CCutRouteFinderCore {
 public:
  // Builds the sections of the design's stitch lines over the area (left to right - 1,
  // top to bottom - 1); topToBottom false turns the image so that the route runs from the
  // area's left edge to its right. An empty area, or one above kMaxPixels, gets none.
  void CreateStitchesBitmap(const RectI& area, const Zr4::IEmbSubDesign& design, bool topToBottom);

  // Stamps the visible stitch lines; a colour change places the pen, a plain stitch moves
  // it (drawing its line when visible and the pen is placed), other stitches leave it.
  // False, the image empty, for an empty or too large area.
  static bool MakeStitchIntensityImage(const RectI& area, const SizeI& offset,
                                       const Zr4::IEmbSubDesign& design, CIntensityImage& image);
};

}  // namespace KyvSoftware::StitchAlgorithmsZr4
