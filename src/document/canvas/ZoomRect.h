#pragma once
// The canvas rectangles the view zooms to.
#include <cstdint>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class IDocument;

enum class EZoomType : std::int32_t {
  Canvas = 0,
  Designs = 1,
};

// In canvas coordinates (tenths of a millimetre). The canvas is the document size centred
// on the origin. The designs are the selected paths with their lines when any is selected,
// else all paths, answered only when wider and taller than 0.01. Nothing for other types.
optional<CommonTypes::RectF> GetZoomRect(IDocument& document, EZoomType type);

}  // namespace KyvSoftware::RorodIdev
