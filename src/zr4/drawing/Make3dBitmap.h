#pragma once
// Realistic pictures of sub-designs: every stitch drawn as lit thread, with appliques and
// beads, into premultiplied pixels (bytes red, green, blue, alpha; 0xAABBGGRR as 32-bit
// values), row 0 at the top, transparent where nothing is sewn.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/LargePages.h"
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/OneOrManyDesigns.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware {

// A picture of (bounds width + 8) x scale by (bounds height + 8) x scale pixels,
// truncated; size receives its size and transform, when given, the mapping between design
// coordinates and its pixels. Bounds without any point (no design, nothing drawn, or
// inverted fixed bounds), or a size below one pixel, give an empty picture of 0 x 0 and
// leave the transform alone.
void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const Zr4::Drawing::EmbStitchDrawingParams& params, float scale,
                             std::vector<std::uint32_t>& pixels, CommonTypes::SizeI& size,
                             unsigned background, Zr4::BitmapFromDesignTransform* transform);
void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const Zr4::Drawing::EmbStitchDrawingParams& params, float scale,
                             PixelStore& pixels, CommonTypes::SizeI& size, unsigned background,
                             Zr4::BitmapFromDesignTransform* transform);

// The designs merged, fitted and centred into width x height pixels with at least two
// design units of room on every side; later designs are laid over earlier ones. Nothing
// to draw gives width x height background pixels and leaves the transform alone. Throws
// std::length_error for pictures wider than 536870911 pixels, and the design model's
// std::out_of_range for a colour change without a thread of its own.
void Make3dBitmapFromDesigns(const Zr4::COneOrManyDesigns& designs,
                             const Zr4::Drawing::EmbStitchDrawingParams& params, int width,
                             int height, std::vector<std::uint32_t>& pixels, unsigned background,
                             Zr4::BitmapFromDesignTransform* transform);

// One sub-design into width x height pixels filled with background first: design point
// p lands on (p + origin - half size) x scale + the picture's centre.
void Make3dBitmapFromDesign_(const Zr4::IEmbSubDesign& design,
                             const Zr4::Drawing::EmbStitchDrawingParams& params, float scale,
                             int width, int height, const float& halfWidth,
                             const float& halfHeight, const CommonTypes::PointI& origin,
                             std::vector<std::uint32_t>& pixels, unsigned background,
                             Zr4::BitmapFromDesignTransform* transform);

namespace Zr4::Drawing {

// Fixes the parameters' bounds to the designs' bounds widened by (factor - 1) times
// their size on every side, whatever the needle angle.
void PrepareDrawingParamsForEmptySpaceDrawing(EmbStitchDrawingParams& params, float factor,
                                              const COneOrManyDesigns& designs);

}  // namespace Zr4::Drawing

}  // namespace KyvSoftware
