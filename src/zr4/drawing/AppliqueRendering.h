#pragma once
// Appliques in the realistic picture: the fabric, printed picture or colour of an
// applique laid over the renderer's buffer inside its outline.
#include "fundamentals/Optional.h"
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/emb/AppliqueData.h"

namespace KyvSoftware::Zr4 {

// Draws one applique under the transform; cut-outs show the fill's fabric. A colour
// (red in the lowest byte), when given, replaces the picture.
void RenderTex(Drawing::DibPmaRenderer& renderer, const AppliqueData& applique,
               const BitmapFromDesignTransform& t, const Drawing::CutOutFill& fill,
               optional<unsigned> colour);

}  // namespace KyvSoftware::Zr4
