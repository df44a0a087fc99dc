#pragma once
// Resizing a colour map with a named filter in a gamma-1.75 linear space, and reducing its
// colours to a palette (CIE94 nearest colour, with or without Floyd-Steinberg error
// diffusion). Palettes are colour-map words (red in bits 0-7, blue in bits 16-23).
#include <cstdint>
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"

namespace KyvSoftware::Graphics::ImageEnhance {

// A resized copy; with fit the source's shape fitted into size. Smooth picks "b-spline"
// when either side grows and "tent" otherwise; without smooth "box". A target equal to
// the source size gives an exact copy; any real resampling gives straight alpha.
// Null for a null or empty source, a side above 16384, an empty target, or a refused line.
std::unique_ptr<CColourMap32bit> ResampleBitmap(const CColourMap32bit* source, CommonTypes::SizeI size,
                                                bool fit, bool smooth);

// Dithers the map in place onto the palette; alpha is never changed. With skipTransparent
// alpha-0 pixels keep their colour (plus any error spread into them) and get index -1.
// indices, when given, receives one palette index per pixel. An empty palette does nothing.
void ColourErrorDiffusion(CColourMap32bit* map, const unsigned int* colours, int colourCount,
                          bool skipTransparent, std::vector<int>* indices);

// Every pixel becomes its nearest palette colour, opaque. Nothing for count <= 0.
void RemapNearestColour(CColourMap32bit* map, const unsigned int* colours, int colourCount);

}  // namespace KyvSoftware::Graphics::ImageEnhance
