#pragma once
// Argument types of the rotation, cropping and scaling operations of CImageEnhance
// (ImageEnhance.h).
#include <cstdint>

namespace KyvSoftware::Graphics {

// Fractions of the width (left, right) and height (top, bottom).
struct BitmapRatioRect {
  float left;
  float top;
  float right;
  float bottom;
};

// The background pixel of RotateBitmap2, used as it is.
enum RotateBitmapBackgroundColour : std::uint32_t {};

}  // namespace KyvSoftware::Graphics
