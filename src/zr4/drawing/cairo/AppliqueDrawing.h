#pragma once
// The drawing of an applique's fabric or printed picture on Cairo: the outline curves
// clip, a repeating pattern or one picture fills. Pixels are 0xAABBGGRR premultiplied,
// top row first.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "zr4/drawing/cairo/CairoSurfaces.h"

namespace KyvSoftware::Zr4::Graphics {

struct DrawAppliqueInfo {
  int imageType = 0;  // 1 PNG, 2 JPEG; the decoder tells them apart by the bytes
  bool tiled = false;
  const std::uint8_t* bytes = nullptr;  // the encoded picture
  std::uint32_t byteCount = 0;
  const ICachedSurface* decoded = nullptr;  // what the bytes decode to, when known without them
  CommonTypes::SizeF tileSize{0, 0};  // pixels, tiled only
  CommonTypes::PointF origin{0, 0};   // pixel origin of the tile grid, tiled only
  float angle = 0;                    // radians, tiled only; positive turns clockwise on screen
  std::vector<std::vector<CommonTypes::PointF>> curves;  // poly cubic Beziers, pixels
  optional<std::uint32_t> colour;  // fills instead of the picture; red in the lowest byte
};

// While one lives on a thread, the pictures appliques share are drawn there from copies of
// their own: Cairo keeps counts in a source picture that two threads must not change at
// once. The same pixels come out.
class PrivateAppliquePictures {
 public:
  PrivateAppliquePictures();
  ~PrivateAppliquePictures();
  PrivateAppliquePictures(const PrivateAppliquePictures&) = delete;
  PrivateAppliquePictures& operator=(const PrivateAppliquePictures&) = delete;

  // The thread's copy of a shared picture; the picture itself when it cannot be copied.
  static cairo_surface_t* Of(cairo_surface_t* shared);

 private:
  PrivateAppliquePictures* m_outer;
  std::map<cairo_surface_t*, cairo_surface_t*> m_copies;
};

// The target over the pixels (width x height, no copy) with the device origin at
// (left, top) of the drawing's coordinates; null when Cairo refuses it.
cairo_t* CreateDestinationCairoContext(std::vector<std::uint32_t>& pixels, int left, int top,
                                       int width, int height);
// The outline as the clip: per curve with points a move to the first, one cubic per full
// group of three following points, a close; the non-zero winding rule.
void SetupClipping(cairo_t* cr, const DrawAppliqueInfo& info);

// Tiles the picture over the outline into pixels, sized width x height for the drawing's
// pixels from (left, top) on: tile (i, j) starts at origin + (i x tile width, j x tile
// height), turned by the angle about the origin, each tile the whole picture upright. The
// surface, when given, is used as the picture; otherwise the colour, or the bytes decoded.
// False when there is no picture, or the tiles or the target cannot be made. Without
// mapOrder the pixels stay as Cairo drew them, red and blue exchanged against the map's.
bool DrawImageForApplique(std::vector<std::uint32_t>& pixels, int left, int top, int width,
                          int height, const DrawAppliqueInfo& info, const ICachedSurface* surface,
                          bool mapOrder = true);
// Draws the picture once, upright, into the pixel columns x ... x + w and rows
// height - y - h ... height - y of a width x height buffer, inside the outline.
bool DrawImageForAppliqueWithRect(std::vector<std::uint32_t>& pixels, unsigned width,
                                  unsigned height, float x, float y, float w, float h,
                                  const DrawAppliqueInfo& info, const ICachedSurface* surface);
// The same for the part (left, top, width, height) of that buffer alone.
bool DrawImageForAppliqueWithRectPart(std::vector<std::uint32_t>& pixels, unsigned bufferHeight,
                                      int left, int top, int width, int height, float x, float y,
                                      float w, float h, const DrawAppliqueInfo& info,
                                      const ICachedSurface* surface, bool mapOrder = true);

}  // namespace KyvSoftware::Zr4::Graphics
