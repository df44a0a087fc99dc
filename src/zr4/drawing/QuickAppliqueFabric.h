#pragma once
// The fabric picture of a quick applique: the 128 x 128 texture of a fabric kind in a
// colour, as the PNG bytes a file stores, promised rather than encoded, together with the
// picture those bytes decode to, which drawing uses instead. Recent pictures are shared,
// so that the many appliques of one colour make one texture and encode at most once.
#include <cstdint>

#include "zr4/emb/AppliqueImageBytes.h"

namespace KyvSoftware::Zr4 {

// colour holds red in the low byte, as the texture maker takes it; fabric is a
// Graphics::FabricTypes value. The bytes are exactly those of the texture saved as PNG.
AppliqueImageBytes QuickAppliqueFabricPicture(std::uint32_t colour, std::uint16_t fabric);

}  // namespace KyvSoftware::Zr4
