#pragma once
// Static picture operations, most on colour maps changed in place. Pixels have red in bits 0-7,
// green 8-15, blue 16-23, alpha 24-31. Computed levels are rounded half away from zero
// unless an operation says otherwise; luminance weighs red 0.3086, green 0.6094, blue 0.082.
// Null maps and maps of width or height 0 are left alone.
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColorMatrix.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/RotateCropScale.h"

namespace KyvSoftware::Graphics {

class CRgn;

// One colour-map pixel: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
using RGBA = std::uint32_t;

// A 3 x 3 integer kernel: out = clamp(sum(weight * channel) / divisor + offset, 0, 255),
// the quotient truncated toward zero.
struct CConvMatrix {
  // Row by row from the top left: (x-1, y-1), (x, y-1), (x+1, y-1), (x-1, y), ...
  std::int32_t weights[9];
  std::int32_t divisor;
  std::int32_t offset;
};

class CImageEnhance {
 public:
  // Kernels 1-13 of the built-in table; 0 does nothing, above 13 is the identity.
  enum ConvFilterType : std::uint32_t {};

  // Photo correction; a field equal to its neutral value is skipped (NaN never is neutral).
  struct ImageEnhanceParams {
    double sharpness = 0;   // -100..100: below 0 softens, above 0 sharpens
    double contrast = 0;    // -100..100
    double brightness = 0;  // levels added to every colour channel
    double saturation = 1;  // 0 grey, 1 unchanged
    double hue = 0;         // rotation in degrees
    double gamma = 1;       // exponent of the power curve
  };

  // --- Resampling and dithering (ResampleAndDither.cpp) ---
  // Resizing works in a gamma-1.75 linear space; palettes are colour-map words (red in
  // bits 0-7, blue in bits 16-23) and colours are matched by CIE94 distance.

  // A resized copy; with fit the source's shape fitted into size. Smooth picks "b-spline"
  // when either side grows and "tent" otherwise; without smooth "box". A target equal to
  // the source size gives an exact copy; any real resampling gives straight alpha.
  // Null for a null or empty source, a side above 16384, an empty target, or a refused line;
  // with fit also for a requested side of 0 or less, or one whose product with the source's
  // other side exceeds 32 bits. A target too large to hold throws std::bad_alloc.
  static std::unique_ptr<CColourMap32bit> ResampleBitmap(const CColourMap32bit* source, CommonTypes::SizeI size,
                                                         bool fit, bool smooth);
  // Floyd-Steinberg dithering in place onto the palette; alpha is never changed. With
  // skipTransparent alpha-0 pixels keep their colour (plus any error spread into them) and
  // get index -1. indices, when given, receives one palette index per pixel. An empty
  // palette does nothing.
  static void ColourErrorDiffusion(CColourMap32bit* map, const unsigned int* colours, int colourCount,
                                   bool skipTransparent, std::vector<int>* indices);
  // Every pixel becomes its nearest palette colour, opaque. Nothing for count <= 0.
  static void RemapNearestColour(CColourMap32bit* map, const unsigned int* colours, int colourCount);

  // --- Flood fill (FloodFill.cpp) ---

  // Fills the area 4-connected to the seed pixel with colour: with tolerance 0 the pixels
  // equal to the seed's value, otherwise those whose four channels each lie within
  // floor(tolerance / 100 * 255) of the seed's. A null map or a seed outside it does nothing.
  static void FloodFill(CColourMap32bit* map, std::uint32_t x, std::uint32_t y, RGBA colour, std::int32_t tolerance);

  // --- Distance marking, dilation and outline offsetting (DistanceMarking.cpp) ---
  // Bitmaps are width x height 32-bit integers row by row from the top; on input 1 marks a
  // source pixel and any other value is background.

  // One quadrant's neighbour step of a chamfer distance; the marking mirrors it into all four.
  struct DilateDiff {
    std::int32_t dx;      // >= 0
    std::int32_t dy;      // >= 0
    std::int32_t weight;  // distance added by the step
  };

  enum DilateStyle : std::int32_t {
    eDilateCircular = 0,  // 23 steps of up to 5 pixels, weighted 100 x their length
    eDilateSquare = 1,    // chessboard distance
    eDilateDiamond = 2,   // city-block distance
  };

  // Every pixel becomes its city-block distance to the nearest source pixel (width + height
  // when there is none). Nothing for an empty size or a vector shorter than the size.
  static void TwoPassDilateDistanceMarking(std::vector<std::int32_t>& bitmap, std::uint32_t width,
                                           std::uint32_t height);
  // The same on width x height values at bitmap (none for a null pointer).
  static void TwoPassDilateDistanceMarking(std::int32_t* bitmap, std::uint32_t width, std::uint32_t height);
  // The same with the given steps; a pixel with no source becomes scale x (width + height).
  // Nothing for no steps, an empty size or a vector shorter than the size.
  static void FourPassDilateDistanceMarking(std::vector<std::int32_t>& bitmap, std::uint32_t width,
                                            std::uint32_t height, const std::vector<DilateDiff>& offsets,
                                            std::int32_t scale);
  // Grows the source pixels by n pixels of the style's distance: 1 inside, 0 outside.
  // Nothing for an empty size, n = 0 or a vector whose size is not width x height.
  static void DilateBWBitmapByN(std::vector<std::int32_t>& bitmap, std::uint32_t width, std::uint32_t height,
                                std::uint32_t n, DilateStyle style);
  // Grows (n > 0) or shrinks (n < 0) the shapes of closed pixel outlines (back to back,
  // a point count per outline) by |n| pixels and replaces them by the traced outlines of the
  // result (each region's outer outline, then its holes). Growing adds the pixels closer
  // than |n| to the outlines; shrinking keeps the inside pixels at least |n| away.
  static void OffsetShapePixelLines6D(std::vector<CommonTypes::PointI>& points, std::vector<std::int32_t>& counts,
                                      std::int32_t n, DilateStyle style);

  // --- Red-eye correction (RedEye.cpp) ---
  // Within a rectangle (left and top inclusive, right and bottom exclusive) the reddest
  // pixels make a soft mask, and every masked pixel turns grey, strongly red ones dark.
  // Alpha stays. A rectangle not wholly on the map does nothing.

  // Limited to the ellipse inscribed in the rectangle.
  static void RemoveRedEyeEllipseSelection(CColourMap32bit& map, const CommonTypes::RectI& rect);
  // Limited to the polygon; no points correct nothing.
  static void RemoveRedEyeFreehandSelection(CColourMap32bit& map, const CommonTypes::RectI& rect,
                                            const CommonTypes::PointI* points, std::int32_t count);
  // Limited to the region when one is given.
  static void ApplyRedEyeCorrection(CColourMap32bit& map, const CommonTypes::RectI& rect, const CRgn* region);

  // --- Convolution, blur and edge filters ---

  // Colour channels of the interior pixels only; border pixels and alpha stay.
  // False, map unchanged, when the divisor is 0.
  static bool Conv3x3(CColourMap32bit* map, CConvMatrix matrix);
  // With luminance only, the kernel filters the grey level and each colour channel moves
  // by the change of its pixel's grey level, so hues stay.
  static void ApplyConvolutionFilters(CColourMap32bit* map, ConvFilterType type, bool luminanceOnly);
  static void MakeGrayscaleBitmap(CColourMap32bit* map);
  // Opaque black up to and including the threshold grey level, opaque white above.
  static void MakeMonochromeBitmap(CColourMap32bit* map, unsigned char threshold);
  // Separable blur over three standard deviations; pixels within that radius of an edge
  // keep their values. Sigma <= 0 (or NaN) leaves the map as it is.
  static void GaussianBlur(CColourMap32bit& map, float sigma);
  // The picture less its (clamped) response to an edge kernel, never below 0.
  static void ApplyEdgeEnhance1(CColourMap32bit* map);
  static void ApplyEdgeEnhance2(CColourMap32bit* map);
  // Interior colour channels d become s - d when d < s, else 0; border pixels become the
  // source's. With onlyOpaque, transparent source pixels leave the destination alone.
  // Maps of different sizes are left alone.
  static void BitmapSubstractFrom(CColourMap32bit* destination, const CColourMap32bit* source,
                                  bool onlyOpaque);

  // --- Tone and colour correction ---

  // Contrast, brightness, saturation and hue in one matrix pass, then gamma, then the
  // sharpening kernel.
  static void ProcessImage(CColourMap32bit* map, const ImageEnhanceParams& params);
  static void ApplyColorMatrix(CColourMap32bit* map, const ColorMatrix* matrix);
  // Each colour level c becomes 255 * (c / 255)^gamma, at most 255. NaN does nothing.
  static void ApplyGammaCorrection(CColourMap32bit* map, double gamma);
  // Stretches the levels between the 1 % darkest and 1 % brightest opaque-enough pixels
  // (alpha not 0), per channel or on the grey level.
  static void ApplyAutoColour(CColourMap32bit* map, bool perChannel);
  // Tints towards rgb (red in bits 0-7; alpha ignored) in a gamma-2.2 linear space:
  // multiply blended towards overlay by blendMultiplyOverlay, then towards the solid colour
  // by blendSolid. Premultiplied maps are tinted on their straight colours. Alpha stays.
  static void Colorize(CColourMap32bit& image, std::uint32_t rgb, float blendMultiplyOverlay,
                       float blendSolid);

  // --- Rotation, cropping and scaling (RotateCropScale.cpp) ---
  // Angles are degrees, positive counter-clockwise on screen.

  // The colour argument of these is the background with its alpha byte inverted (the
  // background pixel is colour XOR 0xFF000000), so a top byte of 0 means opaque. Pixels with
  // alpha below 255 become the background first. The result has the size of the turned
  // rectangle and straight alpha, except that an angle which, brought into 0..360, lies
  // below 0.01 copies the source with its flag (so 0.005 copies and -0.005 does not).
  // Null for a null source, a non-finite angle or a failed allocation.
  static std::unique_ptr<CColourMap32bit> RotateBitmap(const CColourMap32bit* source, std::uint32_t colour,
                                                       float angle);
  static std::unique_ptr<CColourMap32bit> RotateBitmap2(const CColourMap32bit& source,
                                                        RotateBitmapBackgroundColour background, float angle);
  // Pixels with alpha below 255 are first composited over flatteningColour (red in bits 0-7).
  static std::unique_ptr<CColourMap32bit> RotateBitmapWithPreFlatten(const CColourMap32bit& source,
                                                                     std::uint32_t flatteningColour,
                                                                     std::uint32_t colour, float angle);
  // Width and height of the bounding box of the size turned by angle, in single precision.
  static CommonTypes::SizeF GetRotateSize(CommonTypes::SizeF size, float angle);
  // Edges rounded half away from zero and clamped to the map. Null for a null or empty
  // source and for a rectangle whose right or bottom lies before its left or top.
  static std::unique_ptr<CColourMap32bit> CropBitmap(const CColourMap32bit* source, const BitmapRatioRect& ratios);
  // Rotates (angle not 0), crops (crop in fractions of the rotated size, (0, 0, 1, 1) the
  // whole) and resizes by scale with the box filter, in that order. A step that yields
  // nothing leaves the later ones working on the source; with no map produced the result is
  // a copy of the source. Null only for a null source.
  static std::unique_ptr<CColourMap32bit> ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                                  std::uint32_t colour, CommonTypes::RectF crop,
                                                                  float scale);
  // The same with the scale that brings both sides within maximum, or up to minimum where
  // the maximum allows.
  static std::unique_ptr<CColourMap32bit> ScaleRotateAndCropImage(const CColourMap32bit* source, float angle,
                                                                  std::uint32_t colour, CommonTypes::RectF crop,
                                                                  std::int32_t minimum, std::int32_t maximum);
};

}  // namespace KyvSoftware::Graphics
