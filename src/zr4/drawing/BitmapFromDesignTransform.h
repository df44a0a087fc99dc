#pragma once
// The mapping between design coordinates and the pixels of a realistic picture, both ways.
namespace KyvSoftware::Zr4 {

struct BitmapFromDesignTransform {
  // Design to bitmap: pixel x = x * sx + ox, pixel y = y * sy + oy.
  float sx = 1, sy = 1, ox = 0, oy = 0;
  // Bitmap to design: x = pixel x * isx + iox, y = pixel y * isy + ioy.
  float isx = 1, isy = 1, iox = 0, ioy = 0;
};

}  // namespace KyvSoftware::Zr4
