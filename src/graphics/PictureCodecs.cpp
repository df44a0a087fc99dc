/*
 * Turns a decoded picture into a descriptor of packed 8-bit device RGB rows, pointing at the
 * samples instead of copying them.
 */
#include "graphics/PictureCodecs.h"

namespace KyvSoftware::Graphics {

BitmapImageDesc DecodedBitmap::Describe() const {
  BitmapImageDesc bitmap;
  bitmap.data = samples.empty() ? nullptr : samples.data();
  bitmap.pixelsWide = width;
  bitmap.pixelsHigh = height;
  bitmap.samplesPerPixel = samplesPerPixel;
  bitmap.bitsPerSample = 8;
  bitmap.bitsPerPixel = 8 * samplesPerPixel;
  bitmap.bytesPerRow = width * samplesPerPixel;
  bitmap.format = samplesPerPixel == 4 ? kBitmapFormatAlphaNonpremultiplied : 0;
  bitmap.colourSpace = EBitmapColourSpace::DeviceRGB;
  // A point is 1/72 inch: 300 pixels at 150 dots per inch make 144 points.
  bitmap.pointsWide = width * 72.0 / xDpi;
  bitmap.pointsHigh = height * 72.0 / yDpi;
  return bitmap;
}

}  // namespace KyvSoftware::Graphics
