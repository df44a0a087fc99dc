/*
 * Renders the stitches of a design into the intensity image the cut route finder works on.
 * CreateStitchesBitmap does so between BeginBitmap and FinishBitmap, while
 * MakeStitchIntensityImage turns the stitch sequence into pen moves and lines of the stamper.
 */
#include "stitchalgorithms/designcutter/CutRouteFinder.h"

#include <memory>
#include <utility>

namespace KyvSoftware::StitchAlgorithms {

void CCutRouteFinderFast::CreateStitchesBitmap(const RectI& area, const IDesign& design,
                                               bool topToBottom) {
  BeginBitmap(area, topToBottom);
  CIntensityImage image;
  if (!MakeStitchIntensityImage(area, {0, 0}, design, image)) return;
  FinishBitmap(std::move(image));
}

bool CCutRouteFinderFast::MakeStitchIntensityImage(const RectI& area, const SizeI& offset,
                                                   const IDesign& design, CIntensityImage& image) {
  if (!MakeEmptyImage(area, image)) return false;
  CIntensityStamper stamper(image, area, offset);
  int jumps = 0;
  bool jumpVisible = false;
  const std::unique_ptr<IIterator<const CAbsStitch>> reader = design.GetStitchReader();
  if (!reader) return true;
  for (reader->First(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch stitch = reader->GetCurrentItem();
    switch (stitch.type) {
      case kAbsStitchNormal: {
        // A visible jump, a hidden jump, then a hidden stitch: jumps is 2 and jumpVisible true, so
        // one line runs from the pen to the stitch.
        const bool draws = jumps == 0 ? stitch.visible != 0 : jumpVisible;
        if (draws)
          stamper.LineTo(stitch.position);
        else
          stamper.MoveTo(stitch.position);
        jumps = 0;
        break;
      }
      case kAbsStitchJump:
        if (jumps == 0) jumpVisible = stitch.visible != 0;
        ++jumps;
        break;
      case kAbsStitchColourChange:
        jumps = 0;
        stamper.MoveTo(stitch.position);
        break;
      // Ends the run of jumps, so the next plain stitch goes by its own visibility.
      default:
        jumps = 0;
        break;
    }
  }
  return true;
}

}  // namespace KyvSoftware::StitchAlgorithms
