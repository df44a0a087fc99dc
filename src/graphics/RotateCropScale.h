#pragma once
// Turning a colour map by any angle, cutting out a part given in fractions of its size,
// and scaling, singly or as one rotate-crop-scale step. Angles are degrees, positive
// counter-clockwise on screen.
#include <cstdint>
#include <memory>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"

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

namespace ImageEnhance {

// The colour argument of these is the background with its alpha byte inverted (the
// background pixel is colour XOR 0xFF000000), so a top byte of 0 means opaque. Pixels with
// alpha below 255 become the background first. The result has the size of the turned
// rectangle and straight alpha; an angle within 0.01 of a whole turn copies the source.
// Null for a null source, a non-finite angle or a failed allocation.
std::unique_ptr<CColourMap32bit> RotateBitmap(const CColourMap32bit* source, std::uint32_t colour, float angle);
std::unique_ptr<CColourMap32bit> RotateBitmap2(const CColourMap32bit& source, RotateBitmapBackgroundColour background,
                                               float angle);
// Pixels with alpha below 255 are first composited over flatteningColour (red in bits 0-7).
std::unique_ptr<CColourMap32bit> RotateBitmapWithPreFlatten(const CColourMap32bit& source,
                                                            std::uint32_t flatteningColour, std::uint32_t colour,
                                                            float angle);
// Width and height of the bounding box of the size turned by angle, in single precision.
CommonTypes::SizeF GetRotateSize(CommonTypes::SizeF size, float angle);

// Edges rounded half away from zero and clamped to the map. Null for a null or empty
// source and for a rectangle whose right or bottom lies before its left or top.
std::unique_ptr<CColourMap32bit> CropBitmap(const CColourMap32bit* source, const BitmapRatioRect& ratios);

// Rotates (angle not 0), crops (crop in fractions of the rotated size, (0, 0, 1, 1) the
// whole) and resizes by scale with the box filter, in that order. A step that yields
// nothing leaves the later ones working on the source; with no map produced the result is
// a copy of the source. Null only for a null source.
std::unique_ptr<CColourMap32bit> ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                         std::uint32_t colour, CommonTypes::RectF crop, float scale);
// The same with the scale that brings both sides within maximum, or up to minimum where
// the maximum allows.
std::unique_ptr<CColourMap32bit> ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                         std::uint32_t colour, CommonTypes::RectF crop,
                                                         std::int32_t minimum, std::int32_t maximum);

}  // namespace ImageEnhance
}  // namespace KyvSoftware::Graphics
