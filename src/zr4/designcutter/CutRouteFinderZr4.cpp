/*
 * Reads a Zr4 sub-design's stitches into the intensity image that the shared core works on.
 * CreateStitchesBitmap resets the core's sections, area and orientation, fills an image through
 * the static MakeStitchIntensityImage, and hands it to the core to be turned if needed and cut
 * into sections.
 */
#include "zr4/designcutter/CutRouteFinderZr4.h"

#include <utility>

namespace KyvSoftware::StitchAlgorithmsZr4 {

using Zr4::CEmbStitch;
using Zr4::EmbStitchType;
using Zr4::IEmbSubDesign;

void CCutRouteFinderFast::CreateStitchesBitmap(const RectI& area, const IEmbSubDesign& design,
                                               bool topToBottom) {
  BeginBitmap(area, topToBottom);
  CIntensityImage image;
  // BeginBitmap has already dropped the earlier sections, so returning here leaves none and a
  // later GetOptimalRoute gives false.
  if (!MakeStitchIntensityImage(area, {0, 0}, design, image)) return;
  FinishBitmap(std::move(image));
}

bool CCutRouteFinderFast::MakeStitchIntensityImage(const RectI& area, const SizeI& offset,
                                                   const IEmbSubDesign& design,
                                                   CIntensityImage& image) {
  if (!MakeEmptyImage(area, image)) return false;
  CIntensityStamper stamper(image, area, offset);
  design.VisitStitches([&stamper](const CEmbStitch& stitch, unsigned, unsigned) {
    if (stitch.type == EmbStitchType::ColourChange) {
      stamper.MoveTo(stitch.position);
    } else if (stitch.type == EmbStitchType::Normal) {
      // Before any colour change the pen is nowhere, so a first visible stitch only
      // places it.
      if (stitch.visible)
        stamper.LineTo(stitch.position);
      else
        stamper.MoveTo(stitch.position);
    }
    return IEmbSubDesign::VisitContinuation::Continue;
  });
  return true;
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4
