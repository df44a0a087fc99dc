#pragma once
// Static picture operations on colour maps, changed in place. Pixels have red in bits 0-7,
// green 8-15, blue 16-23, alpha 24-31. Computed levels are rounded half away from zero
// unless an operation says otherwise; luminance weighs red 0.3086, green 0.6094, blue 0.082.
// Null maps and maps of width or height 0 are left alone.
#include <cstdint>

#include "graphics/ColorMatrix.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::Graphics {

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
};

}  // namespace KyvSoftware::Graphics
