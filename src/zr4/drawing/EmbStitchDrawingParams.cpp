/*
 * Packs the settings of a shaded picture and measures sub-designs under the needle angle those
 * settings hold, leaving the measuring to GetBoundsIncludingOtherDrawables.
 */
#include "zr4/drawing/EmbStitchDrawingParams.h"

#include "zr4/drawing/DrawablesBounds.h"

namespace KyvSoftware::Zr4::Drawing {

EmbStitchDrawingParams EmbStitchDrawingParams::Make3D(CutOutFill fill, float ambient,
                                                      EmbStitchDrawingFlags flags,
                                                      EmbStitchDrawOp drawOp) {
  EmbStitchDrawingParams params;
  // Stored unclamped, so the "keep 0.5" value -1 survives.
  params.ambient = ambient;
  params.flags = flags;
  params.drawOp = std::move(drawOp);
  params.cutOutFill = fill;
  return params;
}

// Depends on needleAngle alone: fixed bounds, clip and beadsMode do not change the result.
CommonTypes::RectI EmbStitchDrawingParams::CalculateBoundsRect3D(const IEmbSubDesign& design) const {
  return GetBoundsIncludingOtherDrawables(design, needleAngle);
}

// An empty list gives the inverted rectangle, left 536870911 and right -536870912, hence a
// negative width.
CommonTypes::RectI EmbStitchDrawingParams::CalculateBoundsRect3D(
    const std::vector<std::shared_ptr<IEmbSubDesign>>& designs) const {
  return GetBoundsIncludingOtherDrawables(designs, needleAngle);
}

}  // namespace KyvSoftware::Zr4::Drawing
