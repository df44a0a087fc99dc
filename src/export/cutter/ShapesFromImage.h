#pragma once
// Cut shapes recognised in a picture rather than taken from the drawing's own paths.
#include <vector>

#include "draw/Matrix3x3.h"
#include "fundamentals/Optional.h"
#include "graphics/ColourMap32bit.h"
#include "vectors/VectorShape.h"

namespace KyvSoftware::RorodIdev {

// The line work of the picture traced as constant-width satin lines, each answered as its
// centre line: one shape with a black line and no fill. Points are the picture's pixel
// positions, mapped through the first two rows of transform when one is given. Empty when
// no line is found. The picture is only read.
std::vector<Graphics::VectorShape> ObtainLinesFromImage(const Graphics::CColourMap32bit& picture,
                                                        optional<CMatrix3x3> transform);

}  // namespace KyvSoftware::RorodIdev
