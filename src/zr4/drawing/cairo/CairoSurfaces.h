#pragma once
// Prepared Cairo image surfaces of the bead and applique rendering, as kept in surface
// caches, and the makers of them. Cairo's CAIRO_FORMAT_ARGB32 word is 0xAARRGGBB,
// premultiplied; the rendering's pixels are 0xAABBGGRR: red and blue swap at every crossing.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/ColourMap32bit.h"
#include "graphics/PlatformImageConversions.h"
#include "zr4/drawing/CachedSurface.h"

namespace KyvSoftware::Zr4::Graphics {

using KyvSoftware::Graphics::CairoSurfacePtr;

class CachedCairoSurface final : public ICachedSurface {
 public:
  // surface must not be null.
  explicit CachedCairoSurface(CairoSurfacePtr surface) : m_surface(std::move(surface)) {}
  cairo_surface_t* Get() const { return m_surface.get(); }
  int Width() const { return cairo_image_surface_get_width(m_surface.get()); }
  int Height() const { return cairo_image_surface_get_height(m_surface.get()); }

 private:
  CairoSurfacePtr m_surface;
};

// The Cairo surface held, or null for none or a surface of another kind.
cairo_surface_t* CairoSurfaceOf(const ICachedSurface* surface);

// The picture (0xAABBGGRR, top row first) as a surface; null for an empty picture.
std::unique_ptr<ICachedSurface> MakeCachedCairoImageSurface(
    const KyvSoftware::Graphics::CColourMap32bit& picture);
// A 1 x 1 opaque surface of the colour (red in the lowest byte).
std::unique_ptr<ICachedSurface> MakeCachedCairoSurfaceOnColour(std::uint32_t colour);
// The encoded picture (PNG, JPEG) decoded; null when it does not decode.
std::unique_ptr<ICachedSurface> MakeCachedCairoSurface(const std::uint8_t* bytes, std::size_t count);

// A transparent ARGB32 surface; null for an empty size or one Cairo refuses.
CairoSurfacePtr CreateImageSurface(unsigned width, unsigned height);
// The first word of a row of an ARGB32 image surface.
std::uint32_t* data(cairo_surface_t* surface, unsigned row);

// Cairo's words to the rendering's and back: red and blue exchanged.
void SwapRedAndBlue(std::uint32_t* pixels, std::size_t count);

}  // namespace KyvSoftware::Zr4::Graphics
