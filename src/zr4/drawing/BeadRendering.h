#pragma once
// Beads in the realistic picture: the bead pictures of a bead sub-design laid over the
// renderer's buffer.
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/emb/EmbBeadParam.h"

namespace KyvSoftware::Zr4 {

// Draws every bead of the parameters at its place under the transform.
void RenderBeads(Drawing::DibPmaRenderer& renderer, const BitmapFromDesignTransform& t,
                 const RecreationParams::CEmbBeadParam& beads);

}  // namespace KyvSoftware::Zr4
