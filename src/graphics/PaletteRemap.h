#pragma once
// Mapping every pixel of a picture onto a palette: by descending a median-cut tree built
// over the palette, by error diffusion, or by the CIE94-nearest palette colour. Palettes
// are colour ranges (colour with red in bits 16-23, and a 32-bit value per entry); some
// forms write the entry's value instead of its colour, which makes an index map.
#include <memory>

#include "fundamentals/CommonTypes.h"
#include "graphics/ARGBu32le.h"
#include "graphics/ColourMap32bit.h"
#include "graphics/MedianQuant.h"

namespace KyvSoftware::Graphics {

// Same size, straight alpha. Each pixel goes down the median-cut tree of the palette (the
// values weigh the means and splits) to a leaf, and becomes the leaf's mean colour, opaque,
// with outputColours, else the sum of the leaf's values. With opaqueOnly pixels whose
// alpha is not 255 stay 0.
std::unique_ptr<CColourMap32bit> RemapToNewPalette(const CColourMap32bit& source, bool opaqueOnly,
                                                   const ColourRange& palette, bool outputColours);
// The same, written over the picture itself (a pixel left out by opaqueOnly becomes 0).
void RemapToNewPaletteInPlace(CColourMap32bit& picture, bool opaqueOnly, const ColourRange& palette,
                              bool outputColours);

// RemapToNewPalette writing colours; null for a null source. optimization is not used.
std::unique_ptr<CColourMap32bit> RemapToColourRangeMedianQuant(const CColourMap32bit* source,
                                                               const ColourRange& palette,
                                                               ECICRMedianQuantOptimization optimization,
                                                               bool opaqueOnly);
// The same over the quantizer's picture and opaque-only flag; null without a picture.
std::unique_ptr<CColourMap32bit> RemapToColourRangeMedianQuant(const CICRMedianQuant* quantizer,
                                                               const ColourRange& palette);

// A dithered copy, first shrunk to fit maxSize when given and smaller than the source.
// colours are colour-map words. Null for a null source, a maximum with a side of 0 or less
// that would shrink the picture, or a refused resampling.
std::unique_ptr<CColourMap32bit> RemapToColourRangeErrorDiffusion(const CColourMap32bit* source,
                                                                  const unsigned int* colours, int colourCount,
                                                                  const CommonTypes::SizeI* maxSize);
std::unique_ptr<CColourMap32bit> RemapToColourRangeErrorDiffusion(const CColourMap32bit* source,
                                                                  const ColourRange& palette,
                                                                  const CommonTypes::SizeI* maxSize);

// A dithered copy shrunk so that neither side exceeds 350 pixels (never enlarged). Null
// only when the shrinking is refused.
std::unique_ptr<CColourMap32bit> RemapSrcBmpToDestBmpWithColourBlending(const CColourMap32bit& source,
                                                                        const ColourRange& palette);

// Opaque pixels become the value of the CIE94-nearest entry (the first of equal ones);
// other pixels are copied. An empty palette gives a plain copy.
std::unique_ptr<CColourMap32bit> RemapSrcBmpToDestBmpByNearestColour(const CColourMap32bit& source,
                                                                     const ColourRange& palette);
// The same, written over the picture itself (an empty palette leaves it as it is).
void RemapByNearestColourInPlace(CColourMap32bit& picture, const ColourRange& palette);
// RemapByNearestColourInPlace onto nearest, then RemapToNewPaletteInPlace with the rest, in
// one pass over the picture: each pixel the answer of the two steps in turn.
void RemapByNearestColourThenToPaletteInPlace(CColourMap32bit& picture, const ColourRange& nearest,
                                              bool opaqueOnly, const ColourRange& palette, bool outputColours);

}  // namespace KyvSoftware::Graphics
