#pragma once
// A colour map shown as a Qt image without copying its pixels.
#include <memory>

#include <QImage>

#include "graphics/ColourMap32bit.h"

namespace KyvSoftware {

enum class EBitmapImageRepColorspace : int {
  Untagged = 0,
  sRGB = 1,
};

// An RGBA8888 image over the map's pixels (premultiplied when the map is), which keeps
// the map alive until the image and its copies are gone; colour space 1 tags it sRGB. A
// null image for a null or empty map, or one whose rows Qt cannot address.
QImage MakeBitmapImageRepOnCm32(std::shared_ptr<const Graphics::CColourMap32bit> map,
                                EBitmapImageRepColorspace colourSpace);

}  // namespace KyvSoftware
