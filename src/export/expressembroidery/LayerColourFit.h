#pragma once
// A layer's index map made to fit the area search, which takes at most 255 distinct
// values in one picture: past that, colours sewn in the same chart thread share one index,
// then the nearest threads are joined until the colours fit.
#include <cstdint>
#include <span>

#include "export/expressembroidery/Embroidery.h"
#include "export/expressembroidery/ExpressEmbroideryBitmaps.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// indices holds the layer's colour indices, one per pixel (LayerIndexMap). Absent, and
// nothing changed, when they fit as they are; otherwise every colour index becomes that of
// the colour whose thread its pixels are now sewn in. The background index and index 1
// (the base thread, met only by pixels of no drawing colour) are never joined.
optional<ExpressColourMerge> FitLayerColours(std::span<std::uint32_t> indices, const Layer& layer,
                                             std::uint32_t backgroundIndex);

}  // namespace KyvSoftware::RorodIdev
