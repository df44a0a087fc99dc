#include "zr4/drawing/BeadRendering.h"

namespace KyvSoftware::Zr4 {

// Bead pictures are not drawn yet: the bead lookup and its picture cache come next.
void RenderBeads(Drawing::DibPmaRenderer&, const BitmapFromDesignTransform&,
                 const RecreationParams::CEmbBeadParam&) {}

}  // namespace KyvSoftware::Zr4
