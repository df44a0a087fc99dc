#pragma once
// Appliques in the realistic picture: the fabric, printed picture or colour of an
// applique, clipped to its outline and laid over the renderer's buffer; its hit test; and
// the decoding of applique pictures ahead of drawing.
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/drawing/BitmapFromDesignTransform.h"
#include "zr4/drawing/DibPmaRenderer.h"
#include "zr4/drawing/EmbStitchDrawingParams.h"
#include "zr4/drawing/LTRB.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/EmbSubDesign.h"

namespace KyvSoftware::Zr4 {

// The surface-cache entry of an applique's decoded picture.
inline constexpr char kCachedAppliqueImage[] = "cached_cgbitmap_image";

// One poly cubic Bezier (first point, then three per segment) per outline shape, curve
// points at tension 0.6.
std::vector<std::vector<CommonTypes::PointF>> BeziersFromCardinal(const AppliqueData& applique);

// Draws the applique into pixels (rect's width per row) and sets rect to the pixels it
// covers. Fabric and quick appliques tile their picture, printed ones fit it into the
// outline, cut-outs tile the fill's fabric (none for a fabric value above 7). A colour
// (red in the lowest byte), when given, replaces a picture not yet decoded in the cache.
// False without a picture to draw; true, possibly with no pixels, otherwise.
bool MakeImageOfAppliqueDrawing(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                                std::vector<std::uint32_t>& pixels, LTRB& rect,
                                const Drawing::CutOutFill& fill, optional<unsigned> colour);

// The two fillings. Tiles of the rendering size from the applique's position, turned by
// its rotation; a printed picture as large as fits the outline's extent, centred, its
// proportions kept. Nothing for an image type other than PNG or JPEG, or for a rendering
// size without extent.
void RenderTex_Tiled(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                     const std::vector<std::uint8_t>& bytes, AppliqueData::ImageType type,
                     std::vector<std::uint32_t>& pixels, LTRB& rect, optional<unsigned> colour);
void RenderTex_Printed(const AppliqueData& applique, const BitmapFromDesignTransform& t,
                       const std::vector<std::uint8_t>& bytes, std::vector<std::uint32_t>& pixels,
                       LTRB& rect, optional<unsigned> colour);

// Draws one applique under the transform into the renderer's buffer.
void RenderTex(Drawing::DibPmaRenderer& renderer, const AppliqueData& applique,
               const BitmapFromDesignTransform& t, const Drawing::CutOutFill& fill,
               optional<unsigned> colour);

// RenderTex in two steps: the applique's picture as RenderTex makes it for a renderer of
// width x height pixels, then that picture laid over the rows the renderer paints.
struct AppliqueImage {
  std::vector<std::uint32_t> pixels;
  LTRB rect;
  bool made = false;
  // The pixels in Cairo's order, red and blue exchanged against the map's.
  bool redBlueExchanged = false;
};
AppliqueImage MakeAppliqueImage(int width, int height, const AppliqueData& applique,
                                const BitmapFromDesignTransform& t, const Drawing::CutOutFill& fill,
                                optional<unsigned> colour);
void LayAppliqueImage(Drawing::DibPmaRenderer& renderer, const AppliqueImage& image);

// Rows first ... last of the picture that hold every row the applique's picture may
// cover under the transform; false when that cannot be told (no finite outline).
bool AppliqueRows(const AppliqueData& applique, const BitmapFromDesignTransform& t, double& first,
                  double& last);

// Whether the point (design units), or one of the 5 x 5 points around it up to tolerance
// away on either axis, lies inside the outline (non-zero winding).
bool HitTestApplique(const AppliqueData& applique, float x, float y, float tolerance);

namespace Graphics {

// Gives every applique of the sub-design a decoded picture in its surface cache, so that
// later drawings do not decode it again. The payloads are replaced by clones.
void SetupImageSurfacesInAppliqueDatas(IEmbSubDesign& design);

}  // namespace Graphics

}  // namespace KyvSoftware::Zr4
