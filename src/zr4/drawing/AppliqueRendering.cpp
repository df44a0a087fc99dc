#include "zr4/drawing/AppliqueRendering.h"

namespace KyvSoftware::Zr4 {

// Applique fabrics and pictures are not drawn yet: their platform drawing comes next.
void RenderTex(Drawing::DibPmaRenderer&, const AppliqueData&, const BitmapFromDesignTransform&,
               const Drawing::CutOutFill&, optional<unsigned>) {}

}  // namespace KyvSoftware::Zr4
