/*
 * Wraps a colour map's pixels in a QImage, with a heap-held shared pointer as the link that keeps
 * the map alive.
 */
#include "ui/controls/BitmapImageRep.h"

#include <limits>

#include <QColorSpace>

namespace KyvSoftware {

namespace {

using SharedMap = std::shared_ptr<const Graphics::CColourMap32bit>;

// Qt calls this when the last image sharing the pixels goes; deleting the holder gives up its
// share of the map.
void ReleaseMap(void* holder) { delete static_cast<SharedMap*>(holder); }

}  // namespace

QImage MakeBitmapImageRepOnCm32(SharedMap map, EBitmapImageRepColorspace colourSpace) {
  if (!map) return {};
  const CommonTypes::SizeI size = map->GetSize();
  const std::uint32_t* pixels = map->GetData();
  if (pixels == nullptr || size.width <= 0 || size.height <= 0) return {};
  // Qt counts the bytes of a row in an int.
  if (size.width > std::numeric_limits<int>::max() / 4) return {};
  const QImage::Format format =
      map->IsPremultiplied() ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
  // Qt's cleanup function takes a bare pointer, so the shared pointer moves to the heap. The pixel
  // pointer read earlier stays valid, as the map itself does not move.
  auto* holder = new SharedMap(std::move(map));
  // The const pixel pointer makes Qt copy the data before any write, so painting on the image
  // leaves the map unchanged.
  QImage image(reinterpret_cast<const uchar*>(pixels), size.width, size.height, size.width * 4, format, ReleaseMap,
               holder);
  if (image.isNull()) {
    // Qt did not take the holder.
    delete holder;
    return {};
  }
  if (colourSpace == EBitmapImageRepColorspace::sRGB) image.setColorSpace(QColorSpace::SRgb);
  return image;
}

}  // namespace KyvSoftware
