#pragma once
#include <cstdint>
#include <memory>

#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::RorodIdev {

// Corner-aligned nearest-neighbour scaling, no filtering: target column c takes source
// column trunc(c * (sw - 1) / (width - 1) + 0.5) in single precision, so the first and last
// target rows and columns take the source's first and last; a target side of 1 takes
// index 0. The premultiplied flag is carried over. An empty source gives a target of zeros;
// null when the target would have more than the image service's kMaxDecodedPixels.
std::unique_ptr<Graphics::CColourMap32bit> NearestNeighbourScale(const Graphics::CColourMap32bit& source,
                                                                 std::uint32_t width, std::uint32_t height);

}  // namespace KyvSoftware::RorodIdev
